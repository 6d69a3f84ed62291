// IfcStepFile: one import from (or export to) an IFC STEP physical file:
// the units of the program and the file, the messages, the export keys, and
// the readers that turn a loaded STEP model into shells.
#ifndef VOK_EXCHANGE_IFC_IFCSTEPFILE_H
#define VOK_EXCHANGE_IFC_IFCSTEPFILE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "exchange/ifc/IfcNameTable.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"

class bStepInstance;
class bStepModel;
class bStepParam;
class Island;
class Part;
class Shell3D;
class VokProperty;
class VokPropertySet;

class IfcStepFile
{
public:
    // All bits set: no colour.
    static constexpr uint32_t NoColour = 0xffffffffu;

    explicit IfcStepFile(const char16_t* path);
    ~IfcStepFile();
    IfcStepFile(const IfcStepFile&) = delete;
    IfcStepFile& operator=(const IfcStepFile&) = delete;

    // ---- keys and messages ------------------------------------------------------
    void SetValue(const char16_t* key, const char16_t* value);
    VokText GetValue(const char16_t* key) const;
    int32_t FindKey(const char16_t* key) const;
    void ReportWarning(const char16_t* message, bStepModel* model, bStepInstance* instance,
                       const char16_t* detail);
    void ReportError(const char16_t* message, bStepModel* model, bStepInstance* instance,
                     const char16_t* detail);
    VokText ErrorText() const;
    bool HasError() const { return errorFlag != 0; }

    // ---- import ----------------------------------------------------------------------
    // The shells read are appended to the list (which owns them); the count of
    // shells afterwards, 0 after an error or a failed load. The cancel flag
    // may be null.
    int32_t Read(void* ignored, DynPtrArray<Shell3D>& shells, int32_t* cancel);
    int32_t ImportModel(bStepModel& model, DynPtrArray<Shell3D>& shells, int32_t* cancel);
    static void LoadProgress(double position, int32_t* stop, void* context);

    // ---- geometry primitives ---------------------------------------------------------
    Point3D ReadPoint(bStepInstance* instance);
    Point3D ReadDirection(bStepInstance* instance);
    int32_t ReadFaceOuterLoop(bStepModel& model, bStepInstance* face, DynArray<Point3D>& points);
    Matrix3D ReadTransformationOperator(bStepModel& model, bStepInstance* instance);
    Matrix3D ReadAxis2Placement3D(bStepModel& model, bStepInstance* instance);
    Matrix3D ReadLocalPlacement(bStepModel& model, bStepInstance* instance);
    Island* ReadPolyline(bStepModel& model, bStepInstance* instance, int32_t islandKind);
    Part* ReadProfile(bStepModel& model, bStepInstance* instance);

    // ---- representation items and products ---------------------------------------------
    bool ReadRepresentationItem(bStepModel& model, bStepInstance* instance, Shell3D& target);
    bool ReadShapeRepresentation(bStepModel& model, bStepInstance* instance, Shell3D& target);
    Shell3D* ReadProduct(bStepModel& model, bStepInstance* instance);

    // ---- units, properties, colours ----------------------------------------------------
    int32_t ReadUnit(bStepModel& model, bStepInstance* instance);
    uint32_t ReadColour(bStepInstance* instance);
    uint32_t ReadSurfaceColour(bStepModel& model, bStepInstance* instance);
    VokProperty* ReadProperty(bStepModel& model, bStepInstance* instance);
    VokPropertySet* ReadPropertySet(bStepModel& model, bStepInstance* instance);

    static Shell3D* FindShellByReference(DynPtrArray<Shell3D>& shells, int32_t number);
    static Shell3D* FindShellByIdTag(DynPtrArray<Shell3D>& shells, int32_t number);

    IfcNameTable names;
    VokText path;
    int32_t programUnit;
    int32_t fileUnit;
    DynArray<VokText> messages;
    int32_t errorFlag;
    DynArray<VokText> keys;
    DynArray<VokText> values;
    uint64_t globalIdCounter;

private:
    bool Is(bStepInstance* instance, IfcName::Id type) const;
    double Length(double x) const;
    void Report(bool error, const char16_t* message, bStepModel* model, bStepInstance* instance,
                const char16_t* detail);
    void AddFaces(bStepModel& model, bStepInstance* set, Shell3D& target, bool& added);
    bool ReadFaceBasedSurfaceModel(bStepModel& model, bStepInstance* instance, Shell3D& target);
    bool ReadShellModel(bStepModel& model, bStepInstance* instance, Shell3D& target);
    bool ReadExtrudedAreaSolid(bStepModel& model, bStepInstance* instance, Shell3D& target);
    bool ReadMappedItem(bStepModel& model, bStepInstance* instance, Shell3D& target);
    bool ReadClippingResult(bStepModel& model, bStepInstance* instance, Shell3D& target);

    int32_t depth; // nesting of placements and items; a cycle is refused
};

#endif
