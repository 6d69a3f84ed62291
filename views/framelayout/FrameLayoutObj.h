// FrameLayoutObj: a multiple-service frame layout: a frame of a given size
// whose cross-section surface carries the services, boundaries and marks
// placed side by side in it. FrameProperties is its name and outer size.
#ifndef VOK_VIEWS_FRAMELAYOUT_FRAMELAYOUTOBJ_H
#define VOK_VIEWS_FRAMELAYOUT_FRAMELAYOUTOBJ_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "core/wFileTime.h"
#include "geometry/kernel/Matrix3D.h"
#include "persist/Storable.h"

class ConstraintPatch;
class Surface;
class SurfaceObject;

class FrameProperties
{
public:
    FrameProperties() = default;
    FrameProperties* Clone() const { return new FrameProperties(*this); }

    VokText name;
    double width = 200;
    double height = 100;
    double depth = 400;
};

class FrameLayoutObj : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1220609;
    static constexpr int32_t SurfaceSlots = 6;
    static constexpr int32_t FaceSlot = 4;

    FrameLayoutObj(int32_t entryNumber, const FrameProperties& properties);
    ~FrameLayoutObj() override;
    FrameLayoutObj(const FrameLayoutObj&) = delete;
    FrameLayoutObj& operator=(const FrameLayoutObj&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    // The factory's layout: entry number -1, default properties.
    static Storable* Create();

    int64_t GetId() const { return jobObjectId; }
    void SetId(int64_t id) { jobObjectId = id; }
    int32_t GetFlat() const { return flat; }
    void SetFlat(int32_t value);
    // Creating mode fills the face slot; updating mode re-places it.
    void RebuildSurfaces(bool creating);

    Surface* GetSurface(int32_t slot) const;
    FrameProperties& Properties() const { return *properties; }

    // A new object with the next object id; the caller inserts it.
    SurfaceObject* NewObject(int32_t surfaceIndex);
    void AddObjectCopies(const DynPtrArray<SurfaceObject>& objects, DynPtrArray<SurfaceObject>* added,
                         int64_t* previousNextId);
    void RemoveObjects(const DynPtrArray<SurfaceObject>& objects, const int64_t* nextId);
    void ApplyConstraintPatches(const DynPtrArray<ConstraintPatch>& patches);

    VokText DisplayName() const;
    bool IsSameName(const FrameLayoutObj* other) const;
    bool IsSameEntry(const FrameLayoutObj* other, int32_t checkTime) const;
    // Everything but the flat and skip flags.
    void Assign(const FrameLayoutObj& other);
    FrameLayoutObj* Clone() const;

    int64_t jobObjectId = 0;
    Matrix3D placement;
    int64_t nextObjectId = 1;
    int32_t skipEntryFields = 0;
    int32_t entryNumber = -1;
    VokText description;
    wFileTime timeStamp;

private:
    FrameProperties* properties;
    Surface* surfaces[SurfaceSlots] = {};
    int32_t flat = 0;
};

void RegisterFrameLayoutClasses();

#endif
