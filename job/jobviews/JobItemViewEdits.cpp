// JobItemView: the commands that change the selected items themselves before
// the owner is told: a length-costed item's length, the take-off scale and the
// content records.
#include "job/jobviews/JobItemView.h"

#include <cmath>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/DbLockEditor.h"
#include "database/DbLocker.h"
#include "database/SetupInfo.h"
#include "database/UnitCode.h"
#include "database/VokDatabase.h"
#include "gui/controls/EditTextPrompt.h"
#include "estimating/ItemCostVariation.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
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

void JobItemView::ChangeLength(ItemStruct* item)
{
    if (!item || !m_job)
        return;
    // Lengths are asked in the display unit and kept in the internal one.
    constexpr int32_t kDisplayLength = 256;
    VokDatabase* database = VokDatabase::Get();
    SetupInfo* setup = database ? &database->setup : nullptr;
    auto shown = [setup](double x) { return setup ? setup->ConvertUnits(x, 0, kDisplayLength) : x; };
    const int32_t quantity = item->quantity > 0 ? item->quantity : 1;
    const double old = shown(item->GetLength() * quantity);
    int32_t places = 2, most = 2;
    if (setup)
        setup->GetDecimalPlaces(places, most);
    VokText prompt;
    prompt.Format(u"%s %s", EditCaption(4795).CStr(), UnitCode(kDisplayLength).GetText().CStr());
    double value = old;
    EditTextPrompt ask(this, EditCaption(4794).CStr(), prompt.CStr(), &value, places, most, 0,
                       2147483647.0);
    if (!ask.Run(true) || !ask.IsAccepted())
        return;
    const double tolerance = shown(setup ? setup->GetTolerance() : 0.001);
    if (std::fabs(value - old) <= tolerance)
        return;
    const double total = setup ? setup->ConvertUnits(value, kDisplayLength, 0) : value;
    if (total <= 0) {
        // No length left: the item goes, through the owner's deletion.
        JobDeleteItems* deletion = new JobDeleteItems();
        deletion->items.InsertAt(JobIndexOf(item), -1);
        deletion->outright = 1;
        PostEvent(deletion);
        return;
    }
    // The typed length is the total over the item's pieces: each piece takes
    // its share, so that the total is what was typed.
    ItemStruct* replacement = m_job->MakeItemOfLength(item, total / quantity);
    if (replacement && !replacement->ChangeQuantity(quantity - replacement->quantity, this)) {
        delete replacement;
        replacement = nullptr;
    }
    if (!replacement) {
        UiMessageBox(EditCaption(4811).CStr(), EditCaption(251).CStr(), MB_OK | MB_ICONERROR, 0,
                     Handle());
        return;
    }
    delete replacement->costVariation;
    replacement->costVariation = nullptr;
    PostEvent(new JobReplaceItem(item, replacement, 1));
}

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
