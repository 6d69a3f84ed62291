// DwgExchangeContext: the working context of one exported call of the DWG
// library (layout counter and choice, break-up buffer, mesh settings and the
// progress callback), and the mesh settings read from "mesh.ini".
#ifndef VOK_DWG_DWGEXCHANGECONTEXT_H
#define VOK_DWG_DWGEXCHANGECONTEXT_H

#include <cstdint>
#include <memory>
#include <vector>

struct DwgEntity;

typedef int32_t(__cdecl* DwgProgressCallback)(double percent, void* user);

struct MeshSurfaceSettings
{
    uint32_t MinSubDivInU = 0;
    uint32_t MaxSubDivInV = 1000000;
    uint32_t MaxSubDiv = 1000000;
    double MaxNodeSpacing = 1000000;
    double AngTol = 0;
    double DistTol = 0.5;
    double MaxAspectRatio = 1000000;
};

enum MeshSurfaceKind
{
    MeshPlane,
    MeshSphere,
    MeshTorus,
    MeshCylinder,
    MeshCone,
    MeshNurbSurface,
    MeshEllipCylinder,
    MeshEllipCone,
    MeshSurfaceKinds
};

struct DwgExchangeContext
{
    DwgExchangeContext();

    uint32_t layoutCounter = 0;
    int32_t selectedLayout = -1;
    std::vector<std::unique_ptr<DwgEntity>> explodeBuffer;
    MeshSurfaceSettings meshSettings[MeshSurfaceKinds];
    DwgProgressCallback progress = nullptr;
    void* progressUser = nullptr;

    // The callback's answer; 0 (go on) without a callback.
    int32_t ReportProgress(double percent);
    // Fills the mesh settings from the settings file; a missing file, section
    // or key gives the defaults.
    void ReadMeshSettings(const char16_t* iniPath);
};

// "mesh.ini" beside the running program.
void DwgMeshSettingsPath(char16_t* out, int capacity);

#endif
