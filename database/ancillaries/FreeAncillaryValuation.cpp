// A free ancillary valued for its item: the size and length it takes from
// the item's ends and centre line (or as typed), through its ancillary.
#include "database/ancillaries/FreeAncillaryEntry.h"

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

AncillaryPart* FreeAncillaryEntry::GetAncillary() const
{
    // A database must exist here; only its ancillaries section may be absent, and the valuations
    // below then give 0.
    AncillaryDatabase* parts = VokDatabase::Get()->ancillaries;
    return parts ? parts->GetAncillary(ancillaryIndex) : nullptr;
}

Size2D FreeAncillaryEntry::GetSize(ItemStruct* item) const
{
    // Source -1 is the typed size, and sources 1 to 3 are the item's connectors 0 to 2. Without an
    // item or that connector, and for other codes, the size is empty.
    if (sizeSource == -1)
        return size;
    if (sizeSource >= 1 && sizeSource <= 3 && item)
        if (const ConnDef* c = item->GetConnector(sizeSource - 1, false))
            return Size2D(c->width, c->depth);
    return Size2D();
}

double FreeAncillaryEntry::GetAmount(ItemStruct* item) const
{
    // Source -2 measures the centre line, -1 takes the typed length, and 1 to 3 take a connector's
    // perimeter. Whatever cannot be measured counts as length 0, so the amount is 0 too.
    SetupInfo& setup = VokDatabase::Get()->setup;
    double value = 0;
    int32_t unit = 0;
    if (lengthSource == -2) {
        value = item && item->pattern ? item->pattern->GetCentreLineLength() : 0;
    } else if (lengthSource == -1) {
        value = length;
        // Only a typed length brings its own unit; measured lengths keep unit code 0 for the
        // conversion.
        unit = lengthUnit.Get();
    } else if (lengthSource >= 1 && lengthSource <= 3 && item) {
        const ConnDef* c = item->GetConnector(lengthSource - 1, false);
        value = c ? c->Perimeter() : 0;
    }
    // The result covers all pieces: a converted length of 2.5 with quantity 3 gives 7.5.
    return quantity * setup.ConvertUnits(value, unit, 0x100);
}

double FreeAncillaryEntry::Cost(ItemStruct* item, CostBreakdownLine* breakdown) const
{
    AncillaryPart* part = GetAncillary();
    if (!part)
        return 0;
    const Size2D s = GetSize(item);
    // The ancillary receives the quantity and an amount that already contains it, so a change to
    // GetAmount reaches each valuation here.
    return part->Cost(quantity, GetAmount(item), s.Width(), s.Height(), breakdown);
}

double FreeAncillaryEntry::Weight(ItemStruct* item, CostBreakdownLine* breakdown) const
{
    AncillaryPart* part = GetAncillary();
    if (!part)
        return 0;
    const Size2D s = GetSize(item);
    // The weight uses the same size and amount as the cost, so both follow one choice of sources.
    return part->Weight(quantity, GetAmount(item), s.Width(), s.Height(), breakdown);
}

double FreeAncillaryEntry::FabTime(ItemStruct* item, CostBreakdownLine* breakdown) const
{
    AncillaryPart* part = GetAncillary();
    if (!part)
        return 0;
    const Size2D s = GetSize(item);
    // No rate goes along for the time; the rate index matters only in FabCost.
    return part->FabTime(quantity, GetAmount(item), s.Width(), s.Height(), breakdown);
}

double FreeAncillaryEntry::FabCost(ItemStruct* item, CostBreakdownLine* breakdown) const
{
    AncillaryPart* part = GetAncillary();
    if (!part)
        return 0;
    const Size2D s = GetSize(item);
    // The fabrication rate is passed as an index, and this entry does not look it up.
    return part->FabCost(quantity, GetAmount(item), fabRateIndex, s.Width(), s.Height(), breakdown);
}

double FreeAncillaryEntry::InstallTime(ItemStruct* item, double factor, double percentage,
                                       CostBreakdownLine* breakdown, int32_t rate) const
{
    // This lets a caller collect time for one rate. With installRateIndex 2, a rate of 2 or -1
    // gives the time, and a rate of 3 gives 0 before the ancillary is asked, so the breakdown
    // stays untouched.
    if (rate >= 0 && rate != installRateIndex)
        return 0;
    AncillaryPart* part = GetAncillary();
    if (!part)
        return 0;
    const Size2D s = GetSize(item);
    return part->InstallTime(quantity, GetAmount(item), s.Width(), s.Height(), factor, percentage,
                             breakdown);
}

double FreeAncillaryEntry::InstallCost(ItemStruct* item, double factor, double percentage,
                                       CostBreakdownLine* breakdown) const
{
    AncillaryPart* part = GetAncillary();
    if (!part)
        return 0;
    const Size2D s = GetSize(item);
    // Unlike InstallTime there is no rate filter: the cost is always asked for with the entry's
    // own installation rate.
    return part->InstallCost(quantity, GetAmount(item), installRateIndex, s.Width(), s.Height(),
                             factor, percentage, breakdown);
}
