/*
 * Resolves a fitting code to an index in the database's resistance set, then reads either that
 * entry's own table or one from its variant set. The set is fetched anew for each call, so no
 * table pointer outlives a lookup.
 */
#include "database/losses/FittingLoss.h"

#include "core/VokText.h"
#include "database/BreakpointTable.h"
#include "database/VokDatabase.h"
#include "database/losses/ResistanceInfo.h"

double LookupFittingLoss(VokText& codeOut, const char16_t* code, const char16_t* variant,
                         double x, double y, double key)
{
    if (!code)
        return 0;
    codeOut = code;
    const ResistanceInfo& set = VokDatabase::Get()->resistance;
    const int32_t index = set.FindTable(code);
    if (index < 0)
        return 0;
    BreakpointTable* table = nullptr;
    if (!variant || set.GetVariantName(index).EqualsNoCase(variant)) {
        table = set.GetTable(index);
    } else if (const ResistanceInfo* variants = set.GetVariants(index)) {
        table = key == NoLossValue ? variants->FindVariant(variant)
                                   : variants->FindVariantNearest(variant, key);
    }
    return table ? table->Interpolate(x, y, true) : 0;
}

int32_t GetLossValueKind(const char16_t* code)
{
    if (!code)
        return 0;
    const ResistanceInfo& set = VokDatabase::Get()->resistance;
    // An unknown code makes FindTable return -1, which GetValueKind answers with 0.
    return set.GetValueKind(set.FindTable(code));
}
