// The template's equivalent of an item of another service: the first button
// entry of the item's name whose file reads.
#include <new>

#include "core/UiText.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "item/ItemStruct.h"
#include "item/ItemSwapKey.h"

namespace {

constexpr int32_t kSwapNoEntryText = 5859;
constexpr int32_t kSwapNotReadText = 4577;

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
        else
            reason->Format(u"%s \"%s\"", UiText(kSwapNoEntryText), key.name.CStr());
    }
    return nullptr;
}
