/*
 * Resolves a button name to the buttons that carry it, then gathers their items. CollectButtons
 * has to run first, since CollectEntries reads only the list it leaves.
 */
#include "design/ButtonName.h"

#include "database/services/CacheItem.h"
#include "database/services/SystemDef.h"

int32_t ButtonName::CollectButtons(const SystemDef* systemDef)
{
    buttons.Clear();
    if (systemDef && !name.IsEmpty())
        systemDef->CollectButtonsWithCode(name.CStr(), buttons);
    return buttons.Count();
}

int32_t ButtonName::CollectEntries(DynPtrArray<CacheItem>& entries, int32_t shape,
                                   int32_t kind) const
{
    for (int32_t b = 0; b < buttons.Count(); ++b) {
        ScriptCmds* button = buttons.Items()[b];
        for (int32_t i = 0; button && i < button->items.Count(); ++i) {
            CacheItem* entry = button->items.Items()[i];
            if (!entry || entry->path.IsEmpty())
                continue;
            // An entry that reports no shape passes whatever shape is asked for.
            if (shape > 0 && entry->GetShape() > 0 && entry->GetShape() != shape)
                continue;
            if (kind >= 0 && entry->GetKind() != kind)
                continue;
            // Marks the entry itself, so the last button to collect it stays recorded.
            entry->sourceButton = button;
            entries.InsertAt(entry, -1);
        }
    }
    return entries.Count();
}
