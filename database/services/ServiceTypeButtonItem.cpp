// Making an item from a service button: the button's cached entries that fit
// the asked size are tried in order until one item file loads and sets up.
#include <new>

#include "core/DynPtrArray.h"
#include "core/UiText.h"
#include "database/services/ButtonItemRequest.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "database/services/TemplateSizeBands.h"
#include "item/ItemStruct.h"

namespace {

constexpr int32_t kButtonItemNoCodeText = 5824;
constexpr int32_t kButtonItemNoButtonText = 5825;
constexpr int32_t kButtonItemNothingMadeText = 5826;
constexpr int32_t kButtonItemNotReadText = 4577;

// The button's entries to try: all of them without a size, else those that
// are loaded and whose group band takes the size (the working size comes
// back before returning).
void ButtonItemCandidates(const ButtonItemRequest& request, const SystemDef& systemDef,
                          ScriptCmds& button, DynPtrArray<CacheItem>& out)
{
    if (request.sizeIndex < 0) {
        for (int32_t i = 0; i < button.items.Count(); ++i)
            if (CacheItem* entry = button.items.Items()[i])
                out.InsertAt(entry, -1);
        return;
    }
    double width = 0;
    double depth = 0;
    if (!request.GetSize(request.sizeIndex, width, depth))
        return;
    WorkingSizeSaver saver;
    saver.Set(width, depth);
    for (int32_t i = 0; i < button.items.Count(); ++i) {
        CacheItem* entry = button.items.Items()[i];
        if (entry && entry->IsLoaded() && systemDef.ItemFitsSize(entry, false))
            out.InsertAt(entry, -1);
    }
}

// Narrows several candidates to the one of the preferred name, unless a
// candidate of a bounded product group is met first.
void ButtonItemPreferName(const ButtonItemRequest& request, const SystemDef& systemDef,
                          DynPtrArray<CacheItem>& candidates)
{
    if (candidates.Count() < 2 || request.preferredName.IsEmpty())
        return;
    CacheItem* preferred = nullptr;
    for (int32_t i = 0; i < candidates.Count(); ++i) {
        CacheItem* entry = candidates.Items()[i];
        ProductGroupSpec* group = systemDef.FindGroup(entry->productGroupId);
        if (group && !group->IsUnrestricted())
            return;
        if (entry->name.EqualsExact(request.preferredName))
            preferred = entry;
    }
    if (!preferred)
        return;
    candidates.Clear();
    candidates.InsertAt(preferred, -1);
}

} // namespace

ItemStruct* ServiceType::CreateItemForButton(const ButtonItemRequest& request,
                                             const SystemDef* systemDef, VokText* message) const
{
    if (!systemDef)
        return nullptr;
    if (request.code.IsEmpty()) {
        if (message)
            *message = UiText(kButtonItemNoCodeText);
        return nullptr;
    }
    int32_t buttonsSeen = 0;
    for (ScriptCmds* button = systemDef->NextButtonWithCode(request.code.CStr(), nullptr); button;
         button = systemDef->NextButtonWithCode(request.code.CStr(), button)) {
        ++buttonsSeen;
        if (button->items.Count() > 0 && button->AnyItemChanged() != 0) {
            // An entry whose file does not read keeps its old summary.
            for (int32_t i = 0; i < button->items.Count(); ++i) {
                CacheItem* entry = button->items.Items()[i];
                if (!entry || entry->isProductEntry)
                    continue;
                CacheItem* before = entry->Clone();
                entry->RefreshFromFile(false, nullptr, 0);
                if (before && !entry->IsLoaded())
                    entry->Assign(*before);
                delete before;
            }
        }

        DynPtrArray<CacheItem> candidates(false);
        ButtonItemCandidates(request, *systemDef, *button, candidates);
        ButtonItemPreferName(request, *systemDef, candidates);

        for (int32_t i = 0; i < candidates.Count(); ++i) {
            const CacheItem* entry = candidates.Items()[i];
            ItemStruct* item = new (std::nothrow) ItemStruct();
            if (!item)
                return nullptr;
            if (!item->LoadFile(entry->path.CStr(), 0xFFFFFFFFu, 0, false, nullptr)) {
                if (message)
                    message->Format(u"%s \"%s\"", UiText(kButtonItemNotReadText), entry->path.CStr());
                delete item;
                continue;
            }
            if (ApplyToItem(systemDef, item, request.takeOff) &&
                item->Update(true, request.takeOff, true, false, nullptr) &&
                request.ApplyValues(*item)) {
                item->buttonCode = request.code;
                return item;
            }
            delete item;
        }
    }
    if (message && message->IsEmpty()) {
        if (buttonsSeen > 0)
            message->Format(u"%i %s", buttonsSeen, UiText(kButtonItemNothingMadeText));
        else
            *message = UiText(kButtonItemNoButtonText);
    }
    return nullptr;
}
