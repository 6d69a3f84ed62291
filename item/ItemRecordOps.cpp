// Small upkeep operations of the item record: its 3D model, per-unit
// placements, an end's width axis in the world, the silencer record and the
// placements of its annotations.
#include "item/ItemStruct.h"

#include <new>

#include "geometry/kernel/Point3D.h"
#include "item/DisplayableInformation.h"
#include "item/SilencerDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

// The pattern's own model comes before the first one in the holder; null when there is neither.
Pattern3D* ItemStruct::GetModel3D() const
{
    if (pattern && pattern->model3D)
        return pattern->model3D;
    if (modelHolder && modelHolder->Count() > 0)
        return modelHolder->Items()[0];
    return nullptr;
}

void ItemStruct::SetUsePlacements(bool on)
{
    usePlacements = on ? 1 : 0;
    // Must follow the flag: switching on creates the identity placements, switching off frees
    // them.
    ResizePlacements();
}

Point3D ItemStruct::GetEndDirection(int32_t end) const
{
    const CADEndInfo3D* record = GetEndInfo(end);
    if (!record)
        return Point3D();
    // Both points are transformed before the subtraction, so the result is a direction in the
    // item's placed position. It is not scaled to unit length here.
    return TransformPoint(record->GetSecondPoint()).Minus(TransformPoint(record->GetPosition()));
}

void ItemStruct::ReplaceSilencer(int32_t dimA, int32_t dimB, int32_t dimC)
{
    // The old record is gone before the new one is allocated, so a failed allocation leaves the
    // item without a silencer.
    delete silencer;
    silencer = new (std::nothrow) SilencerDef(dimA, dimB, dimC, 1);
    ResizeSilencer();
}

DisplayableInformation* ItemStruct::AddDisplayInfo(uint64_t layout, int32_t annotation,
                                                   const Point3D& a, const Point3D& b, double size,
                                                   int32_t variant, const Point3D& c, double value,
                                                   const VokText& text, const VokText& text2)
{
    DisplayableInformation* record = nullptr;
    for (int32_t i = 0; i < displayInfo.Count() && !record; ++i) {
        DisplayableInformation* held = displayInfo.Items()[i];
        // Only a record with the same annotation and variant 0 is reused, and it keeps variant 0
        // whatever the caller passes. If annotation 5 is held only with variant 2, another record
        // is added.
        if (held && held->annotation == annotation && held->variant == 0)
            record = held;
    }
    if (!record) {
        record = new (std::nothrow) DisplayableInformation(annotation, variant);
        if (!record)
            return nullptr;
        displayInfo.InsertAt(record, -1);
    }
    // New and reused records alike take all their placement values from this call.
    record->SetPlacement(layout, size, a, b, c, value, text, text2);
    return record;
}
