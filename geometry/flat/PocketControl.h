// PocketControl: the pocket machining settings of an Island whose inside is
// cleared: the finishing and roughing tools, overlap, method and raster angle.
#ifndef VOK_GEOMETRY_FLAT_POCKETCONTROL_H
#define VOK_GEOMETRY_FLAT_POCKETCONTROL_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class MachineInfo;

class PocketControl : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 110042501;
    enum { MethodRaster = 0, MethodContour = 1 };

    // Both tool names become name (empty for null).
    PocketControl(double pocketValue, const char16_t* name, int method, double rasterAngle,
                  double overlap);
    ~PocketControl() override;
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    static Storable* Create();
    static void RegisterStoredClass();

    // Every field, the unstored rough diameter included.
    void Assign(const PocketControl& source);
    // Diameter ("TI133") of the named tool on the machine; 0 when unknown.
    double RefreshFinishDiameter(MachineInfo& machine);
    double RefreshRoughDiameter(MachineInfo& machine);

    double pocketValue;
    double finishDiameter;
    double roughDiameter;       // not stored
    VokText finishTool;
    DynArray<double> passValues;
    VokText roughTool;
    double overlap;
    int32_t method;
    double rasterAngle;

private:
    PocketControl(const PocketControl&) = delete;
    PocketControl& operator=(const PocketControl&) = delete;
};

#endif
