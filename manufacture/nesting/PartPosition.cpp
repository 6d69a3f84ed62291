#include "manufacture/nesting/PartPosition.h"

#include <new>

PartPosition::PartPosition(const Point2D& point, double angle) : IslandPositions(true)
{
    Reset(point, angle);
}

PartPosition::~PartPosition()
{
    IslandPositions.DeleteAll();
}

uint32_t PartPosition::ClassId() const
{
    return ClassIdValue;
}

void PartPosition::Reset(const Point2D& point, double angle)
{
    Excluded = 0;
    Copies = 1;
    Position = point;
    Angle = angle;
    Mirrored = 0;
    CopySpacing = 0;
    Extra = 1;
    NoStock = 0;
    ItemIndex = StoredPartIndex = -1;
}

PartPosition* PartPosition::Clone() const
{
    PartPosition* copy = new (std::nothrow) PartPosition(Point2D(), 0);
    if (!copy)
        return nullptr;
    copy->Position = Position;
    copy->Angle = Angle;
    copy->Mirrored = Mirrored;
    copy->Copies = Copies;
    copy->CopySpacing = CopySpacing;
    copy->Extra = Extra;
    copy->NoStock = NoStock;
    copy->Excluded = Excluded;
    for (int32_t i = 0; i < IslandPositions.Count(); ++i)
        if (const IslandPosition* island = IslandPositions.Items()[i])
            if (IslandPosition* same = island->Clone())
                copy->IslandPositions.InsertAt(same, -1);
    return copy;
}

IslandPosition* PartPosition::FindIslandPosition(int32_t linkId) const
{
    for (int32_t i = 0; i < IslandPositions.Count(); ++i) {
        IslandPosition* island = IslandPositions.Items()[i];
        if (island && island->Link.Id == linkId)
            return island;
    }
    return nullptr;
}

VokText PartPosition::SourceName() const
{
    VokText name;
    if (ItemIndex >= 0)
        name.Format(u"%i.%i", ItemIndex, StoredPartIndex);
    return name;
}
