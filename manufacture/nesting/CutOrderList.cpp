#include "manufacture/nesting/CutOrderList.h"

#include <new>

#include "geometry/flat/Part.h"

CutOrderList::CutOrderList() : Positions(true), SheetPart(nullptr), SheetSplit(0) {}

CutOrderList::~CutOrderList()
{
    Clear();
}

uint32_t CutOrderList::ClassId() const
{
    return ClassIdValue;
}

void CutOrderList::Clear()
{
    delete SheetPart;
    SheetPart = nullptr;
    Positions.DeleteAll();
}

void CutOrderList::Assign(const CutOrderList& source)
{
    Clear();
    for (int32_t i = 0; i < source.Positions.Count(); ++i) {
        const CutOrderPos* from = source.Positions.Items()[i];
        CutOrderPos* step = from ? new (std::nothrow) CutOrderPos() : nullptr;
        if (!step)
            continue;
        step->Assign(*from);
        Positions.InsertAt(step, -1);
    }
    if (source.SheetPart)
        SheetPart = source.SheetPart->Clone(0);
}

CutOrderPos* CutOrderList::GetPos(int32_t index)
{
    if (index >= 0 && index < Positions.Count())
        return Positions.Items()[index];
    static CutOrderPos empty;
    empty.Ids.RemoveAll();
    empty.AttachedIsle = nullptr;
    return &empty;
}

int32_t CutOrderList::AddPosition(const NestLink& link, Island* island)
{
    CutOrderPos* step = new (std::nothrow) CutOrderPos(link, island);
    if (!step)
        return 0;
    Positions.InsertAt(step, -1);
    return 1;
}

int32_t CutOrderList::IndexOfNest(int32_t linkId) const
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (Positions.Items()[i] && Positions.Items()[i]->HoldsId(linkId))
            return i;
    return -1;
}

int32_t CutOrderList::IndexOfIsland(const Island* island) const
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (Positions.Items()[i] && Positions.Items()[i]->AttachedIsle == island)
            return i;
    return -1;
}
