/*
 * Presents the current item's cost variations as numbered report lines: an optional base line
 * first, then the item's entries that point at a variation of the job. LineAt maps an index to a
 * line for the count, the numbers and the texts, so all three agree on the numbering. LineKind
 * then sorts a line into a kind, which decides the cost column it appears in and the choice text
 * shown for it.
 */
#include "reports/layout/ItemVariationObject.h"

#include <cmath>

#include "core/UiText.h"
#include "estimating/CostVariation.h"
#include "estimating/ItemCostVariation.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "reports/layout/ReportContext.h"
#include "reports/layout/ReportProperties.h"

TextObject* ItemVariationObject::Clone() const
{
    return new ItemVariationObject(Id(), caption.CStr(), Name().CStr(), formatFlags);
}

ItemStruct* ItemVariationObject::Item() const
{
    return context ? static_cast<ItemStruct*>(context->GetObject()) : nullptr;
}

bool ItemVariationObject::HasBaseLine(const ItemStruct& item) const
{
    const ItemCostVariation* record = item.costVariation;
    // The base line exists unless the first entry is present and names a variation other than 0.
    return !record || record->entries.Count() == 0 || !record->entries.Items()[0] ||
           record->entries.Items()[0]->variation == 0;
}

// A null result has two meanings: with *base true it is the base line, with *base false there is
// no such line. Callers must test both.
const ItemVariationEntry* ItemVariationObject::LineAt(const ItemStruct& item, int32_t index,
                                                      bool* base) const
{
    *base = false;
    if (index < 0)
        index = 0;
    if (HasBaseLine(item)) {
        if (index == 0) {
            *base = true;
            return nullptr;
        }
        // The base line took index 0, so the remaining indexes count usable entries from 0.
        --index;
    }
    const ItemCostVariation* record = item.costVariation;
    const ManualNestJob* job = context ? static_cast<const ManualNestJob*>(context->GetJob()) : nullptr;
    if (!record || !job)
        return nullptr;
    for (int32_t i = 0; i < record->entries.Count(); ++i) {
        const ItemVariationEntry* entry = record->entries.Items()[i];
        // Variation numbers are 1-based positions in the job's list. Unusable entries are passed
        // over without using up an index. With 5 job variations and entries 0, 3 and 9, index 0 is
        // the base line, index 1 gives entry 3, and index 2 finds nothing.
        if (!entry || entry->variation <= 0 || entry->variation > job->costVariations.Count())
            continue;
        if (index-- == 0)
            return entry;
    }
    return nullptr;
}

int32_t ItemVariationObject::GetValueCount(int32_t) const
{
    ItemStruct* item = Item();
    if (!item || !context->GetJob())
        return 0;
    // Counting starts past the base line because LineAt returns null for it, which would end the
    // loop at once.
    int32_t count = HasBaseLine(*item) ? 1 : 0;
    bool base = false;
    while (LineAt(*item, count, &base))
        ++count;
    return count;
}

int32_t ItemVariationObject::LineKind(const ItemVariationEntry* line) const
{
    if (!line)
        return 1;
    // The flag outranks the sign: a difference of -2 is kind 2, but kind 3 when flagged. The
    // stored kind counts just when the difference is zero.
    if (line->replacementFlag)
        return 3;
    if (line->costDifference < 0)
        return 2;
    if (line->costDifference > 0)
        return 1;
    return line->kind;
}

uint32_t ItemVariationObject::GetUnit(int32_t field) const
{
    switch (OwnField(field)) {
    case FieldAddedCost:
    case FieldRemovedCost: return 0x40000;
    case FieldQuantity: return 0x100;
    default: return NoUnit;
    }
}

int32_t ItemVariationObject::NumberFormatOf(int32_t field, int32_t) const
{
    ItemStruct* item = Item();
    if (OwnField(field) != FieldQuantity || !item)
        return 0;
    // The quantity's format depends on how the item is costed, so it is looked up per item.
    return item->IsCostedByLength() ? 128 : 1;
}

double ItemVariationObject::GetNumber(int32_t field, int32_t index,
                                      const ObjectProperties* properties) const
{
    ItemStruct* item = Item();
    if (!item)
        return 0;
    bool base = false;
    const ItemVariationEntry* line = LineAt(*item, index, &base);
    if (!base && !line)
        return 0;
    const int32_t kind = LineKind(line);
    const int32_t own = OwnField(field);
    switch (own) {
    case FieldKind: return kind;
    case FieldIndex: return line ? line->variation : 0;
    case FieldQuantity: {
        const double whole = item->ScaleToItem(1, true);
        double value = line ? line->costDifference : whole;
        // A zero difference stands for the whole item, negative for kind 2: with a whole of 4 it
        // gives -4.
        if (line && value == 0)
            value = kind == 2 ? -whole : whole;
        return value;
    }
    case FieldAddedCost:
    case FieldRemovedCost: {
        // Added cost shows kind 1 and removed cost kind 2; kind 3 gives 0 in both columns.
        if (kind != (own == FieldAddedCost ? 1 : 2))
            return 0;
        double value = item->GetTotalCost(0xffffff, nullptr);
        const uint32_t ownBasis = formatFlags & 0xF000;
        const uint32_t wanted = uint32_t(GetReportProperties(properties)->valueBasis) & 0xF000;
        // Conversion happens just when both bases are set and differ. From 0x1000 to 0x3000, a
        // cost of 12 with a difference of -5 becomes 12 * 5 = 60; the absolute value keeps the
        // sign out of the cost.
        if (ownBasis != 0 && wanted != 0 && wanted != ownBasis) {
            const double f = line ? std::fabs(line->costDifference) : 1;
            if (ownBasis == 0x3000 && f != 0)
                value /= f;
            if (wanted == 0x3000)
                value *= f;
        }
        return value;
    }
    default: return 0;
    }
}

VokText ItemVariationObject::GetText(int32_t field, int32_t index,
                                     const ObjectProperties* properties) const
{
    ItemStruct* item = Item();
    if (!item)
        return VokText();
    bool base = false;
    const ItemVariationEntry* line = LineAt(*item, index, &base);
    const ManualNestJob* job = static_cast<const ManualNestJob*>(context->GetJob());
    // LineAt has already checked the number against the job's list, so subtracting 1 gives a valid
    // position.
    const CostVariation* variation =
        line && job ? job->costVariations.Items()[line->variation - 1] : nullptr;
    switch (OwnField(field)) {
    case FieldName:
        if (base)
            return VokText(UiText(3039));
        return variation ? variation->name : VokText();
    case FieldText:
        // The base line has no variation to describe, so it shows the job's date.
        if (base)
            return job ? job->info.date.DateText(false, false) : VokText();
        return variation ? variation->description : VokText();
    case FieldKind:
        // A missing line must stop here: its number 0 would pass through ValueToChoice unchanged
        // and print the first choice's text.
        if (!base && !line)
            return VokText();
        return GetChoiceText(ValueToChoice(int32_t(GetNumber(field, index, properties))));
    default:
        if (!base && !line)
            return VokText();
        return FormatNumber(GetNumber(field, index, properties), properties,
                            NumberFormatOf(field, index));
    }
}

int32_t ItemVariationObject::GetChoiceCount() const
{
    return Id() == FieldKind ? 3 : 0;
}

VokText ItemVariationObject::GetChoiceText(int32_t choice) const
{
    // Ordered by choice, so the entries match kinds 1, 2 and 3.
    static const int32_t texts[] = {1945, 2977, 333};
    if (Id() != FieldKind || choice < 0 || choice > 2)
        return VokText();
    return VokText(UiText(texts[choice]));
}

int32_t ItemVariationObject::ValueToChoice(int32_t value) const
{
    // Kinds 1 to 3 become choices 0 to 2; other values pass unchanged. ChoiceToValue reverses this
    // and must stay in step.
    return Id() == FieldKind && value >= 1 && value <= 3 ? value - 1 : value;
}

int32_t ItemVariationObject::ChoiceToValue(int32_t choice) const
{
    return Id() == FieldKind && choice >= 0 && choice <= 2 ? choice + 1 : choice;
}
