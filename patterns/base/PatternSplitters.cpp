// Splitter vanes and airturns of a fitting built from the item's records,
// and hole elements cut into developed Parts.
#include "patterns/base/Pattern.h"

#include <new>

#include "core/Point2D.h"
#include "database/SplitterInfo.h"
#include "geometry/flat/Island.h"
#include "item/AirturnDef.h"
#include "item/ItemStruct.h"
#include "item/SplitterDef.h"
#include "patterns/elements/Airturn.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/Splitter.h"

// Turns the splitter and airturn records held by the item into elements of the pattern, and puts
// holes into developed parts. The two getters answer null for an absent item or an index out of
// range, and the builders rely on that. Building also writes back: a splitter record receives the
// positions of the vanes kept, an airturn record the sizes it was called with. Hole islands are
// temporary and are deleted once added.
SplitterDef* Pattern::GetItemSplitter(int32_t index) const
{
    if (!item || index < 0 || index >= item->splitters.Count())
        return nullptr;
    return item->splitters.At(index);
}

AirturnDef* Pattern::GetItemAirturn(int32_t index) const
{
    if (!item || index < 0 || index >= item->airturns.Count())
        return nullptr;
    return item->airturns.At(index);
}

int32_t Pattern::BuildSplitters(DynPtrArray<Splitter>& out, const SplitterArgs& args)
{
    const double m = Splitter::ReferenceSize(args.sizeA, args.sizeB);
    out.DeleteAll(true);
    SplitterDef* record = GetItemSplitter(args.defIndex);
    SplitterInfo* entry = record && record->splitter > 0 ? record->GetSplitterInfo() : nullptr;
    // The entry needs a ratio strictly above its minimum: m = 400 with a throat radius of 100
    // gives 4. A radius of 0 or less is never divided by.
    const double ratio = args.throatRadius > 0 ? m / args.throatRadius : NotGiven;
    int32_t n = 0;
    if (entry && args.bendAngle >= entry->minAngle && ratio > entry->minRatio) {
        DynArray<double> positions;
        n = entry->SplitterPositions(m, positions);
    }
    // Cleared even when no vanes follow, so positions of an earlier build do not stay in the
    // record.
    if (record)
        record->positions.RemoveAll();
    for (int32_t j = 0; j < n; ++j) {
        Splitter* vane = new (std::nothrow) Splitter(this, args, j);
        if (!vane)
            continue;
        vane->SetSingleFixing(entry->optionC);
        if (args.dropInverted && vane->startAngle > vane->endAngle) {
            delete vane;
            continue;
        }
        out.InsertAt(vane, -1);
        if (record)
            record->positions.InsertAt(Point2D(vane->GetDevelopedLength(), vane->offsetA), -1);
    }
    // Counts the positions, so dropped vanes are included and out may hold fewer.
    return n;
}

void Pattern::BuildAirturn(Airturn*& slot, double a, double b, double c, double e,
                           int32_t index)
{
    delete slot;
    slot = nullptr;
    AirturnDef* record = GetItemAirturn(index);
    if (!record)
        return;
    // Stored before the info lookup, so the record has the sizes even when no airturn is made.
    record->sideA = a;
    record->sideB = b;
    record->span = c;
    record->angle = e;
    if (record->GetAirturnInfo())
        slot = new (std::nothrow) Airturn(this, a, b, c, e, index);
}

void Pattern::AddHoleToPartAt(int32_t index, HoleOnFlat* hole)
{
    if (!hole || !parts || index < 0 || index >= parts->Count() || !parts->Items()[index])
        return;
    if (Island* island = hole->BuildIsland(0)) {
        AddIslandToPartAt(index, island, hole->posX, hole->posY, 0);
        delete island;
    }
}

void Pattern::AddHoleOnFlat(HoleOnFlat* hole)
{
    if (!hole)
        return;
    if (Island* island = hole->BuildIsland(0)) {
        AddIslandToPart(island, hole->posX, hole->posY, 0);
        delete island;
    }
}
