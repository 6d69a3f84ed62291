// The template's equivalent of an item of another service: the first button
// entry of the item's name and of its main end sizes whose file reads.
#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "item/ItemStruct.h"
#include "item/ItemSwapKey.h"

namespace {

constexpr int32_t kSwapNoEntryText = 5859;
constexpr int32_t kSwapNotReadText = 4577;
constexpr int32_t kSwapNoSizeText = 9873;

double SwapAbs(double x)
{
    return x < 0 ? -x : x;
}

// The entry's size of that kind: 1 found (value set), 0 none recorded.
int32_t SwapEntryValue(const CacheItem& entry, int32_t kind, double& value)
{
    for (int32_t i = 0; i < entry.dims.Count(); ++i) {
        const DimInfo* dim = entry.dims.Items()[i];
        if (dim && dim->kind == kind) {
            value = dim->value;
            return 1;
        }
    }
    return 0;
}

// One value of the entry against the key's; -1 in the entry takes any size.
bool SwapValueFits(double entryValue, double wanted, double tolerance)
{
    return entryValue < 0 || SwapAbs(entryValue - wanted) <= tolerance;
}

// The key's main end against the entry's sizes at its start or finish. A
// round end needs a diameter, another end a width and depth; an entry that
// records nothing for that end takes any size.
bool SwapEndFits(const CacheItem& entry, const ItemSwapEnd& end, bool atStart, double tolerance)
{
    double width = 0, depth = 0, diameter = 0;
    const bool hasWidth =
        SwapEntryValue(entry, atStart ? DimInfo::WidthStart : DimInfo::WidthFinish, width) != 0;
    const bool hasDepth =
        SwapEntryValue(entry, atStart ? DimInfo::DepthStart : DimInfo::DepthFinish, depth) != 0;
    const bool hasDiameter = SwapEntryValue(
        entry, atStart ? DimInfo::DiameterStart : DimInfo::DiameterFinish, diameter) != 0;
    if (!hasWidth && !hasDepth && !hasDiameter)
        return true;
    if (end.shape == ItemSwapKey::ShapeRound)
        return hasDiameter && SwapValueFits(diameter, end.width, tolerance);
    if (hasDiameter && !hasWidth)
        return false;
    return (!hasWidth || SwapValueFits(width, end.width, tolerance)) &&
           (!hasDepth || SwapValueFits(depth, end.depth, tolerance));
}

// The entry is of the item's size: its first main end (and its second, when
// the key and the entry have one) match the entry's sizes. A key without
// ends and an entry without sizes fit any.
bool SwapSizesFit(const CacheItem& entry, const ItemSwapKey& key)
{
    const int32_t first = key.FindEndByRole(1);
    if (first < 0 || !entry.HasSizes() || entry.dims.Count() == 0)
        return true;
    const VokDatabase* db = VokDatabase::Get();
    const double tolerance = db ? db->setup.GetTolerance() : 0.001;
    if (!SwapEndFits(entry, key.EndAt(first), true, tolerance))
        return false;
    const int32_t second = key.FindEndByRole(2);
    return second < 0 || SwapEndFits(entry, key.EndAt(second), false, tolerance);
}

// Entry names may carry the item file's extension.
bool SwapNameMatches(const VokText& entryName, const VokText& wanted)
{
    if (wanted.IsEmpty())
        return false;
    if (entryName.EqualsNoCase(wanted.CStr()))
        return true;
    VokText withExtension = wanted;
    withExtension += u".ITM";
    return entryName.EqualsNoCase(withExtension.CStr());
}

} // namespace

ItemStruct* SystemDef::FindSwapItem(const ItemSwapKey& key, VokText* reason) const
{
    VokText notRead;
    bool sizeMissed = false;
    for (int32_t t = 0; t < tabs.Count(); ++t) {
        const ButtonTab* tab = tabs.Items()[t];
        if (!tab)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            const ScriptCmds* button = tab->buttons.Items()[b];
            if (!button)
                continue;
            for (int32_t i = 0; i < button->items.Count(); ++i) {
                const CacheItem* entry = button->items.Items()[i];
                if (!entry || entry->isProductEntry || !SwapNameMatches(entry->name, key.name))
                    continue;
                if (!SwapSizesFit(*entry, key)) {
                    sizeMissed = true;
                    continue;
                }
                ItemStruct* item = new (std::nothrow) ItemStruct();
                if (!item)
                    return nullptr;
                if (item->LoadFile(entry->path.CStr(), 0xFFFFFFFFu, 0, false, nullptr))
                    return item;
                delete item;
                if (notRead.IsEmpty())
                    notRead.Format(u"%s \"%s\"", UiText(kSwapNotReadText), entry->path.CStr());
            }
        }
    }
    if (reason) {
        if (!notRead.IsEmpty())
            *reason = notRead;
        else if (sizeMissed)
            reason->Format(u"%s \"%s\"", UiText(kSwapNoSizeText), key.name.CStr());
        else
            reason->Format(u"%s \"%s\"", UiText(kSwapNoEntryText), key.name.CStr());
    }
    return nullptr;
}
