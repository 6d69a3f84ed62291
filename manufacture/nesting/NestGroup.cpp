#include "manufacture/nesting/NestGroup.h"

NestGroup::NestGroup() : NextLinkId(1), Positions(true) {}

NestGroup::~NestGroup()
{
    CutOrder.Clear();
    Positions.DeleteAll();
}

uint32_t NestGroup::ClassId() const
{
    return ClassIdValue;
}

NestGroup& NestGroup::AssignFrom(const NestGroup& other)
{
    Positions.DeleteAll();
    for (int32_t i = 0; i < other.Positions.Count(); ++i)
        if (const PartPosition* position = other.Positions.Items()[i])
            if (PartPosition* copy = position->Clone())
                Positions.InsertAt(copy, -1);
    CutOrder.Assign(other.CutOrder);
    NextLinkId = other.NextLinkId;
    return *this;
}

void NestGroup::Clear()
{
    CutOrder.Clear();
    Positions.DeleteAll();
    NextLinkId = 1;
}

int32_t NestGroup::AddPosition(PartPosition* position)
{
    if (!position)
        return -1;
    for (int32_t i = 0; i < position->IslandPositions.Count(); ++i) {
        IslandPosition* island = position->IslandPositions.Items()[i];
        if (island && !island->Link.IsSet())
            island->Link.Id = NextLinkId++;
    }
    Positions.InsertAt(position, -1);
    return Positions.Count() - 1;
}

PartPosition* NestGroup::FindPositionOfLink(int32_t linkId) const
{
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        PartPosition* position = Positions.Items()[i];
        if (position && position->FindIslandPosition(linkId))
            return position;
    }
    return nullptr;
}
