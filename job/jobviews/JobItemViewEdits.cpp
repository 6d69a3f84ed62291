// JobItemView: the commands that change the selected items themselves before
// the owner is told: the take-off scale and the content records.
#include "job/jobviews/JobItemView.h"

#include <cmath>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/DbLockEditor.h"
#include "database/DbLocker.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/controls/EditTextPrompt.h"
#include "item/ItemStruct.h"
#include "job/events/JobEvents.h"
#include "patterns/base/Pattern.h"

namespace {

// The scale the prompt starts at when the items' scales differ; answering it
// changes nothing.
constexpr double kMixedScales = -100000;

VokText EditCaption(int32_t id)
{
    const char16_t* text = UiText(id);
    return VokText(text ? text : u"");
}

} // namespace

bool JobItemView::SetItemScale(ItemStruct* item, double scale)
{
    if (!item || scale == item->scale)
        return false;
    const double old = item->scale;
    item->scale = scale;
    // A length-costed item keeps its drawn size: its length follows the scale.
    if (item->IsCostedByLength() && item->pattern && old != 0) {
        item->pattern->SetLength(item->GetLength() * scale / old);
        item->UpdateItem(false, 0);
    }
    return true;
}

bool JobItemView::HasTakeOffScale()
{
    DynPtrArray<ItemStruct> items(false);
    CollectSelectedItems(items);
    for (int32_t i = 0; i < items.Count(); ++i)
        if (items.Items()[i]->scale != 0)
            return true;
    return false;
}

int32_t JobItemView::SetScale()
{
    DynPtrArray<ItemStruct> selected(false), items(false);
    CollectSelectedItems(selected);
    for (int32_t i = 0; i < selected.Count(); ++i)
        if (selected.Items()[i]->scale != 0)
            items.InsertAt(selected.Items()[i], -1);
    const VokText caption = EditCaption(6194);
    int32_t changed = 0;
    if (items.Count() > 0) {
        double common = items.Items()[0]->scale;
        for (int32_t i = 1; i < items.Count(); ++i)
            if (items.Items()[i]->scale != common)
                common = kMixedScales;
        double answer = common;
        EditTextPrompt prompt(this, caption.CStr(), EditCaption(6195).CStr(), &answer, 0, 4, 0, 0);
        if (VokDatabase* database = VokDatabase::Get()) {
            SetupInfo& setup = database->setup;
            for (int32_t i = 0; i < setup.GetScaleCount(-2); ++i) {
                const double factor = setup.GetScaleFactor(i, -2);
                prompt.AddOption(setup.FormatScale(factor, -2).CStr(), factor);
            }
        }
        if (!prompt.Run(true) || !prompt.IsAccepted() || answer == kMixedScales)
            return 0;
        const double scale = std::fabs(answer);
        if (scale != common)
            for (int32_t i = 0; i < items.Count(); ++i)
                if (SetItemScale(items.Items()[i], scale))
                    ++changed;
    }
    VokText message;
    if (changed > 0)
        message.Format(u"%i %s", int(changed), EditCaption(6196).CStr());
    else
        message = EditCaption(6197);
    UiMessageBox(message.CStr(), caption.CStr(), MB_OK | MB_ICONINFORMATION, 0, Handle());
    if (changed > 0) {
        JobUpdateInfo* update = new JobUpdateInfo(items);
        update->reserved = 0;
        update->refresh = 1;
        PostEvent(update);
    }
    return changed;
}

int32_t JobItemView::EditContentRecords()
{
    DynPtrArray<ItemStruct> items(false);
    CollectSelectedItems(items);
    if (items.Count() == 0)
        return 0;
    DynPtrArray<DbLocker> records(false);
    for (int32_t i = 0; i < items.Count(); ++i)
        records.InsertAt(&items.Items()[i]->locker, -1);
    DbLockEditor editor(this, records, false, 0);
    return editor.Run(true) && editor.IsAccepted() ? 1 : 0;
}
