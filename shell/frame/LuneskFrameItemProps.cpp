// The frame's editing of one job item in the item property dialog.
#include "shell/frame/LuneskFrame.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemPropertyPages.h"

// Runs the property dialog for one item or for a list, and applies the edits only when the dialog
// reports its pages accepted. The job is then marked as changed and the views are refreshed.
// EditItem asks first when the item has stored parts, and stops if the user cancels.
void LuneskFrame::EditItem(ItemStruct* item)
{
    if (!item)
        return;
    if (item->storedParts.Count() > 0) {
        VokText text;
        text.Format(u"%s \"%s\" %s\n\n%s", UiText(239), item->GetDisplayName().CStr(), UiText(755),
                    UiText(3337));
        if (UiMessageBox(text.CStr(), UiText(251), MB_ICONERROR | MB_OKCANCEL, 0, Handle()) ==
            IDCANCEL)
            return;
    } else {
        // The warning is all: an unlocked job is still edited.
        m_job.MayModify(this);
    }
    EditItemProperties(item);
}

int32_t LuneskFrame::EditItemProperties(ItemStruct* item)
{
    if (!item)
        return 0;
    ItemPropertyPages* dialog = new ItemPropertyPages(this, item, nullptr, -1, u"", 0, 0, 0);
    dialog->Run(true);
    int32_t changed = 0;
    if (dialog->AllPagesAccepted()) {
        // The dialog applies its own edits, so it may be deleted only after this call.
        dialog->ApplyToItems(this);
        NoteJobChanged();
        RefreshItemViews();
        changed = 1;
    }
    delete dialog;
    return changed;
}

// Returns 1 when edits were applied, and 0 for an empty list or a dialog not accepted.
int32_t LuneskFrame::EditItemsProperties(DynPtrArray<ItemStruct>& items)
{
    if (items.Count() == 0)
        return 0;
    ItemPropertyPages* dialog = new ItemPropertyPages(this, items, -1, 0, 0);
    dialog->Run(true);
    int32_t changed = 0;
    if (dialog->AllPagesAccepted()) {
        dialog->ApplyToItems(this);
        NoteJobChanged();
        RefreshItemViews();
        changed = 1;
    }
    delete dialog;
    return changed;
}
