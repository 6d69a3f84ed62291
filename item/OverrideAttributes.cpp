/*
 * Keeps display overrides as records keyed by kind, with one routine that both saves and loads
 * them. Set looks a kind up through Find before adding, so a list filled only through Set holds
 * one record per kind.
 */
#include "item/OverrideAttributes.h"

#include <new>

#include "persist/StoreArchive.h"

OverrideAttributes::OverrideAttributes(int32_t k, int32_t v, RGBColour c, double n,
                                       const VokText& t)
    : kind(k), value(v), colour(c), number(n), text(t)
{
}

Storable* OverrideAttributes::Create()
{
    return new (std::nothrow) OverrideAttributes();
}

void OverrideAttributes::Serialise(StoreArchive& archive)
{
    // The order of these transfers is the stored layout for both directions; reordering them would
    // misread data already saved.
    archive.Transfer(kind);
    archive.Transfer(value);
    uint32_t word = colour.Word();
    archive.Transfer(word);
    if (archive.IsReading())
        colour = RGBColour(word);
    archive.TransferDouble(number);
    archive.TransferText(text);
    archive.EndObject();
}

OverrideAttributes* OverrideAttributes::Find(const DynPtrArray<OverrideAttributes>& list,
                                             int32_t kind)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        OverrideAttributes* record = list.Items()[i];
        // Empty slots are skipped, and the earliest match wins if a kind occurs twice.
        if (record && record->kind == kind)
            return record;
    }
    return nullptr;
}

OverrideAttributes* OverrideAttributes::Set(DynPtrArray<OverrideAttributes>& list, int32_t kind,
                                            int32_t value, RGBColour colour, double number,
                                            const VokText& text)
{
    OverrideAttributes* record = Find(list, kind);
    if (!record) {
        record = new (std::nothrow) OverrideAttributes(kind, value, colour, number, text);
        if (record)
            list.InsertAt(record, -1);
        // Null here means the allocation failed and the list is unchanged.
        return record;
    }
    record->value = value;
    record->colour = colour;
    record->number = number;
    record->text = text;
    return record;
}
