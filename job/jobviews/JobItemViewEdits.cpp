// JobItemView: the commands that change the selected items themselves before
// the owner is told: a length-costed item's length, the take-off scale, the
// specifications, duplicates, a sub-assembly made of the selection, the
// content records and the hidden marks.
#include "job/jobviews/JobItemView.h"

#include <cmath>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/DbLockEditor.h"
#include "database/DbLocker.h"
#include "database/SetupInfo.h"
#include "database/UnitCode.h"
#include "database/VokDatabase.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "gui/controls/EditTextPrompt.h"
#include "gui/dialogs/ReportMessage.h"
#include "estimating/ItemCostVariation.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "item/SubAssemblyInfo.h"
#include "job/events/JobEvents.h"
#include "job/itemprops/EnterItemSpecs.h"
#include "job/jobviews/DuplicateItemOptions.h"
#include "job/jobviews/FilterPrompt.h"
#include "job/jobviews/ItemOrgEditor.h"
#include "job/jobviews/SwapOutPrompt.h"
#include "database/services/ServicingInfo.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "item/ItemSwapKey.h"
#include "patterns/base/Pattern.h"

namespace {

// The scale the prompt starts at when the items' scales differ; answering it
// changes nothing.
constexpr double kMixedScales = -100000;

// A text id without a text gives an empty string, so the callers can chain CStr() without a null
// test. The string is returned by value: a CStr() pointer taken from the call lasts to the end of
// that full expression and must not be stored.
VokText EditCaption(int32_t id)
{
    const char16_t* text = UiText(id);
    return VokText(text ? text : u"");
}

// Compares addresses, not contents: a copy of an item in the list does not count as held. A linear
// search, run once per item by its callers.
bool Holds(const DynPtrArray<ItemStruct>& items, const ItemStruct* item)
{
    for (int32_t i = 0; i < items.Count(); ++i)
        if (items.Items()[i] == item)
            return true;
    return false;
}

// A missing database or an unknown number gives an empty name, so a report line still comes out,
// with empty quotes.
VokText SpecName(SpecDatabase* specs, int32_t number)
{
    SpecInfo* spec = specs ? specs->GetSpec(number, true) : nullptr;
    return spec ? spec->name : VokText();
}

// One report line: "name": text "specification".
void AddSpecLine(VokText& report, ItemStruct* item, const VokText& spec)
{
    report.AppendFormat(u"\"%s\": %s \"%s\"\n", item->GetDisplayName().CStr(),
                        EditCaption(3439).CStr(), spec.CStr());
}

// The next name of a comma-separated list; the list loses it.
VokText TakeListName(VokText& list)
{
    // Empty pieces are skipped: from "A,,B" the calls give A, then B. Once the list is used up
    // each further call gives the fixed text 4247, so there may be more copies than names.
    while (!list.IsEmpty()) {
        VokText piece;
        list.TakeUntil(piece, u',', 0, true);
        if (!piece.IsEmpty())
            return piece;
    }
    return EditCaption(4247);
}

} // namespace

void JobItemView::ChangeLength(ItemStruct* item)
{
    if (!item || !m_job)
        return;
    // Lengths are asked in the display unit and kept in the internal one.
    constexpr int32_t kDisplayLength = 256;
    // The setup record holds the unit conversion, decimals and tolerance. Without a database the
    // method goes on with unconverted values and a tolerance of 0.001.
    VokDatabase* database = VokDatabase::Get();
    SetupInfo* setup = database ? &database->setup : nullptr;
    auto shown = [setup](double x) { return setup ? setup->ConvertUnits(x, 0, kDisplayLength) : x; };
    // A quantity of 0 or less counts as one piece, which keeps the division by quantity further
    // down valid.
    const int32_t quantity = item->quantity > 0 ? item->quantity : 1;
    // The user sees the total over all pieces, not the piece length: 4 pieces of 3 are shown as
    // 12.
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
    // The tolerance is converted as well, because both lengths compared here are in the display
    // unit. An answer within it counts as unchanged, and no replacement is built for mere rounding
    // in the prompt.
    const double tolerance = shown(setup ? setup->GetTolerance() : 0.001);
    if (std::fabs(value - old) <= tolerance)
        return;
    // Back to the internal unit before anything is built from the value; the zero test and the
    // item's new length both use this figure.
    const double total = setup ? setup->ConvertUnits(value, kDisplayLength, 0) : value;
    if (total <= 0) {
        // No length left: the item goes, through the owner's deletion.
        JobDeleteItems* deletion = new JobDeleteItems();
        // The deletion event names items by their index in the job, not by pointer, hence the
        // lookup.
        deletion->items.InsertAt(JobIndexOf(item), -1);
        deletion->outright = 1;
        PostEvent(deletion);
        return;
    }
    // The typed length is the total over the item's pieces: each piece takes
    // its share, so that the total is what was typed.
    ItemStruct* replacement = m_job->MakeItemOfLength(item, total / quantity);
    // ChangeQuantity takes a difference, not a target: a copy with quantity 1 standing in for 4
    // pieces is given 3. A copy that refuses the change is deleted here, since no event has taken
    // it yet, and the null pointer leads to the error message below.
    if (replacement && !replacement->ChangeQuantity(quantity - replacement->quantity, this)) {
        delete replacement;
        replacement = nullptr;
    }
    if (!replacement) {
        UiMessageBox(EditCaption(4811).CStr(), EditCaption(251).CStr(), MB_OK | MB_ICONERROR, 0,
                     Handle());
        return;
    }
    // The replacement goes to the owner without a cost variation. The pointer is cleared along
    // with the delete so that the item does not keep a dangling one.
    delete replacement->costVariation;
    replacement->costVariation = nullptr;
    // The event carries both items: the old one stays in the job until the owner handles it, and
    // the new one must not be used here after this call.
    PostEvent(new JobReplaceItem(item, replacement, 1));
}

bool JobItemView::SetItemScale(ItemStruct* item, double scale)
{
    // An equal scale returns early, which lets SetScale count the items that really changed.
    if (!item || scale == item->scale)
        return false;
    // Kept before the new scale overwrites it, because the length is corrected by the ratio of the
    // two.
    const double old = item->scale;
    item->scale = scale;
    // A length-costed item keeps its drawn size: its length follows the scale.
    if (item->IsCostedByLength() && item->pattern && old != 0) {
        // A length of 10 at scale 50 becomes 20 at scale 100. The test for an old scale of 0 above
        // guards this division; an item without a scale takes the new one and keeps its length.
        // UpdateItem then brings the item in line with its changed pattern.
        item->pattern->SetLength(item->GetLength() * scale / old);
        item->UpdateItem(false, 0);
    }
    return true;
}

bool JobItemView::HasTakeOffScale()
{
    // The list borrows the items, so it is created with false and leaves them alone when it goes.
    // A scale of 0 means that the item has none; SetScale picks its items by the same test.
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
        // One differing scale turns the common value into the marker, and it stays there because
        // the following items differ from the marker too. Scales 50, 50 and 100 end as mixed.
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
        // An untouched prompt over mixed scales still holds the marker and is treated like a
        // cancel. This has to be tested before the sign is dropped below, as fabs would turn the
        // marker into a usable scale of 100000.
        if (!prompt.Run(true) || !prompt.IsAccepted() || answer == kMixedScales)
            return 0;
        // The sign of the answer is ignored: -50 is taken as 50.
        const double scale = std::fabs(answer);
        // With mixed scales the common value is negative, so a non-negative answer differs from it
        // and the loop runs. Answering 100 for items at 50, 50 and 100 then counts two changes.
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
        // Built from all the items that were offered the scale, including those that already had
        // it, while the count covers the changed ones.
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
    // These are addresses of members inside the items, so the list must not own them, and the
    // items have to outlive the modal editor.
    DynPtrArray<DbLocker> records(false);
    for (int32_t i = 0; i < items.Count(); ++i)
        records.InsertAt(&items.Items()[i]->locker, -1);
    DbLockEditor editor(this, records, false, 0);
    return editor.Run(true) && editor.IsAccepted() ? 1 : 0;
}

bool JobItemView::IsHidden(const ItemStruct* item)
{
    return item && item->TestOptionBit(HiddenBit);
}

void JobItemView::SetHidden(ItemStruct* item, bool hidden)
{
    if (item)
        item->SetOptionBit(hidden, HiddenBit);
}

int32_t JobItemView::EditSpecifications()
{
    DynPtrArray<ItemStruct> selected(false), items(false);
    CollectSelectedItems(selected);
    // The old values run parallel to the items list: index i means the same item in all three.
    // They are filled together, after the pattern test, and before the dialog, which works on the
    // items themselves.
    DynArray<int32_t> oldSpecs, oldInsulation;
    for (int32_t i = 0; i < selected.Count(); ++i) {
        ItemStruct* item = selected.Items()[i];
        if (!item->HasPattern())
            continue;
        items.InsertAt(item, -1);
        oldSpecs.InsertAt(item->specification, -1);
        oldInsulation.InsertAt(item->insSpec, -1);
    }
    if (items.Count() == 0)
        return 0;
    {
        EnterItemSpecs dialog(this, items);
        if (!dialog.Run(true) || !dialog.IsAccepted())
            return 0;
    }
    VokDatabase* database = VokDatabase::Get();
    SpecDatabase* specs = database ? &database->specs : nullptr;
    SpecDatabase* insulationSpecs = database ? &database->insulationSpecs : nullptr;
    HCURSOR before = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    VokText report;
    int32_t failed = 0;
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        // The dialog has put the new specifications on the item; this call finds out whether the
        // item can take them. On failure the saved values go back and the item is updated once
        // more, so that its state matches the restored numbers.
        if (!item->UpdateItem(false, 0)) {
            AddSpecLine(report, item, SpecName(specs, item->specification));
            if (item->specification != oldSpecs.At(i)) {
                AddSpecLine(report, item, SpecName(specs, item->specification));
                item->specification = oldSpecs.At(i);
            }
            if (item->insSpec != oldInsulation.At(i)) {
                AddSpecLine(report, item, SpecName(insulationSpecs, item->insSpec));
                item->insSpec = oldInsulation.At(i);
            }
            // The item takes its old specifications again.
            item->UpdateItem(false, 0);
            ++failed;
        }
        // Costs are worked out for the failed items too, since those have also been through an
        // update.
        item->CalculateCosts(nullptr);
    }
    UpdateItems(&items, true);
    ::SetCursor(before);
    if (failed > 0) {
        VokText title;
        title.Format(u"%s.", EditCaption(3441).CStr());
        ReportMessageCall message(this, title.CStr(), report.CStr(), EditCaption(290).CStr(),
                                  MB_OK | MB_ICONWARNING);
    }
    // With 5 patterned items of which 2 kept their old specifications, the result is 3. Selected
    // items without a pattern are not counted.
    return items.Count() - failed;
}

int32_t JobItemView::DuplicateSelected()
{
    if (!m_job)
        return 0;
    DynPtrArray<ItemStruct> selected(false), sources(false);
    CollectSelectedItems(selected);
    // Here -2 means no item seen yet and -1 means the sections differ. Sections 3 and 3 give 3; 3
    // and 4 give -1, and a further 4 leaves it at -1.
    int32_t section = -2;
    for (int32_t i = 0; i < selected.Count(); ++i) {
        ItemStruct* item = selected.Items()[i];
        if (!IsJobItem(item))
            continue;
        section = section == -2 || section == item->section ? item->section : -1;
        sources.InsertAt(item, -1);
    }
    // A sub-assembly's copy brings its sub-items along.
    for (int32_t i = sources.Count() - 1; i >= 0; --i)
        if (sources.Items()[i]->parentItem && Holds(sources, sources.Items()[i]->parentItem))
            sources.RemoveAt(i, false);
    if (sources.Count() == 0)
        return 0;
    // The numbering, naming, section and count are starting values: the options dialog gets their
    // addresses and what it leaves in them drives the loop.
    int32_t number = m_job->NextItemNumber();
    int32_t naming = DuplicateItemOptions::KeepNames;
    int32_t copies = 1;
    VokText name = sources.Items()[0]->description;
    {
        DuplicateItemOptions options(this, m_features, &section, &naming, &name, &number,
                                     &copies, sources.Count());
        if (!options.Run(true) || !options.IsAccepted())
            return 0;
    }
    HCURSOR before = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    JobAddItemStructs* event = new JobAddItemStructs();
    // A copy that cannot be made (memory) ends the run: a count typed too
    // large does not go on for ever.
    bool failed = false;
    for (int32_t pass = 0; pass < copies && !failed; ++pass) {
        for (int32_t i = 0; i < sources.Count(); ++i) {
            ItemStruct* source = sources.Items()[i];
            ItemStruct* copy = ItemStruct::Clone(source, true, true);
            if (!copy) {
                failed = true;
                break;
            }
            copy->number.Format(u"%i", int(number));
            // The number stops at the largest int32_t instead of overflowing. Normally 2 sources
            // copied 3 times from 10 get 10 to 15, in the order of the passes.
            if (number < INT32_MAX)
                ++number;
            if (naming == DuplicateItemOptions::NameSeries) {
                copy->description = name;
                ManualNestJob::NextSeriesName(name, 1, false, 0);
            } else if (naming == DuplicateItemOptions::NamesFromList) {
                copy->description = TakeListName(name);
            }
            // A section of -1, the mark for differing sections, is not written to the copies; they
            // keep what cloning gave them.
            if (section != -1)
                copy->section = section;
            event->items.InsertAt(copy, -1);
            // The next pass copies the copy.
            sources.Items()[i] = copy;
        }
    }
    ::SetCursor(before);
    // Count and pointers are taken before the event is handed over, because it is not touched
    // afterwards. Copies made before a failed one are in it and are still delivered.
    const int32_t made = event->items.Count();
    DynPtrArray<ItemStruct> added(false);
    for (int32_t i = 0; i < made; ++i)
        added.InsertAt(event->items.Items()[i], -1);
    NotifyOwner(event, true);
    if (naming != DuplicateItemOptions::KeepNames)
        m_job->AdvanceNumberingPast(added);
    return made;
}

int32_t JobItemView::SwapOut()
{
    if (!m_job)
        return 0;
    DynPtrArray<ItemStruct> selected(false), items(false);
    CollectSelectedItems(selected);
    // Here -1 means no item seen yet and 0 means mixed: services 2 and 2 start the prompt at 2,
    // services 2 and 5 at 0.
    int32_t service = -1;
    for (int32_t i = 0; i < selected.Count(); ++i) {
        ItemStruct* item = selected.Items()[i];
        if (item->parentItem)
            item = item->parentItem;
        // Only a job item can be deleted in exchange for its equivalent.
        if (Holds(items, item) || !IsJobItem(item))
            continue;
        // Two selected sub-items of one parent arrive here once, as that parent, because the Holds
        // test above drops the second.
        items.InsertAt(item, -1);
        service = service == -1 || service == item->service ? item->service : 0;
    }
    if (service < 0)
        service = 0;
    // Stays 0 when the prompt is cancelled. The exchange is then skipped, and the summary reads 0
    // out of the number of items.
    int32_t chosen = 0;
    {
        int32_t edited = service;
        SwapOutPrompt prompt(this, &edited);
        if (prompt.Run(true) && prompt.IsAccepted())
            chosen = edited;
    }

    VokText details;
    DynArray<int32_t> gone;
    DynPtrArray<ItemStruct> swapped(false);
    VokDatabase* database = VokDatabase::Get();
    ServicingInfo* services = database ? database->services : nullptr;
    const ServiceType* target = chosen > 0 && services ? services->GetService(chosen) : nullptr;
    // A target exists only if the services do, and a template only if there is a target. So an
    // item found below implies a valid target. When either is missing, every item ends up in the
    // details as not swapped.
    SystemDef* systemDef = target ? services->GetServiceTemplate(chosen) : nullptr;
    if (chosen > 0) {
        for (int32_t i = 0; i < items.Count(); ++i) {
            ItemStruct* old = items.Items()[i];
            const ItemSwapKey key = ItemSwapKey::Of(*old);
            VokText reason;
            ItemStruct* found = systemDef ? systemDef->FindSwapItem(key, &reason) : nullptr;
            // The new item must take the service before it stands in.
            if (found && !target->ApplyToItem(systemDef, found, false)) {
                delete found;
                found = nullptr;
            }
            if (!found) {
                details.AppendFormat(u"\n%s \"%s\"", EditCaption(5856).CStr(),
                                     old->GetDisplayName().CStr());
                if (!reason.IsEmpty())
                    details.AppendFormat(u" [%s]", reason.CStr());
                continue;
            }
            found->quantity = old->quantity;
            found->number = old->number;
            found->section = old->section;
            found->notes = old->notes;
            found->customData.Assign(old->customData);
            found->description = key.description.IsEmpty() ? found->description : key.description;
            // An item is marked for deletion only once its equivalent is ready, so one without an
            // equivalent stays in the job. The indexes are looked up before any event goes out,
            // while they still fit the job's list.
            gone.InsertAt(JobIndexOf(old), -1);
            swapped.InsertAt(found, -1);
        }
    }
    // The deletion goes out ahead of the additions, as its indexes describe the list before the
    // new items join it.
    if (gone.Count() > 0) {
        JobDeleteItems* event = new JobDeleteItems();
        for (int32_t i = 0; i < gone.Count(); ++i)
            event->items.InsertAt(gone.At(i), -1);
        event->confirm = 0;
        event->outright = VariationMode() ? 0 : 1;
        NotifyOwner(event, true);
    }
    if (swapped.Count() > 0) {
        JobAddItemStructs* event = new JobAddItemStructs();
        for (int32_t i = 0; i < swapped.Count(); ++i)
            event->items.InsertAt(swapped.Items()[i], -1);
        NotifyOwner(event, true);
        UpdateItems(&swapped, true);
    }
    VokText summary;
    summary.Format(u"%i/%i %s", int(swapped.Count()), int(items.Count()),
                   EditCaption(5857).CStr());
    ReportMessageCall message(this, summary.CStr(), details.CStr(), EditCaption(5820).CStr(),
                              MB_OK | MB_ICONWARNING);
    return swapped.Count();
}

int32_t JobItemView::CreateSubAssemblyFile()
{
    DynPtrArray<ItemStruct> selected(false);
    CollectSelectedItems(selected);
    ItemStruct* assembly = new ItemStruct();
    assembly->quantity = 1;
    assembly->MakeSubAssembly(true);
    if (!assembly->subAssembly) {
        delete assembly;
        return 0;
    }
    assembly->subAssembly->ownsSubItems = 1;
    for (int32_t i = 0; i < selected.Count(); ++i) {
        ItemStruct* item = selected.Items()[i];
        if (item->IsSubAssembly())
            continue;
        // One part per unit: items with quantities 3 and 2 give 5 sub-items. A quantity of 0 adds
        // nothing, and a failed clone ends the work on that item but not on the next ones.
        for (int32_t n = 0; n < item->quantity; ++n) {
            ItemStruct* part = ItemStruct::Clone(item, true, false);
            if (!part)
                break;
            part->number = VokText();
            // A selected item may itself be a sub-item; its copy must not keep pointing to the old
            // parent. The quantity is set to 1 because the loop already makes a copy for each
            // unit, and 3 copies of 3 would count as 9.
            part->parentHandle = 0;
            part->parentItem = nullptr;
            part->quantity = 1;
            assembly->subAssembly->AddSubItem(part);
        }
    }
    const int32_t count = assembly->subAssembly->Count();
    // An empty selection, or one of nothing but sub-assemblies, ends here. The assembly has not
    // been given to an event yet, so it is deleted here.
    if (count == 0) {
        delete assembly;
        return 0;
    }
    JobCreateItemFiles* event = new JobCreateItemFiles(assembly);
    event->options[0] = 1;
    event->options[1] = 0;
    event->options[2] = 0;
    PostEvent(event);
    return count;
}

int32_t JobItemView::ShowHiddenEntries()
{
    if (!m_job)
        return 0;
    JobUpdateInfo* update = new JobUpdateInfo();
    // Goes through the job's items rather than the rows, since a hidden item may have no row.
    for (int32_t i = 0; i < m_job->items.Count(); ++i) {
        ItemStruct* item = m_job->items.Items()[i];
        if (IsHidden(item)) {
            SetHidden(item, false);
            update->items.InsertAt(item, -1);
        }
    }
    const int32_t shown = update->items.Count();
    if (shown == 0) {
        delete update;
        return 0;
    }
    // The rows are brought up to date while the event still belongs to this method; once posted,
    // its item list is not used again.
    UpdateItems(&update->items, true);
    update->reserved = 0;
    update->refresh = 1;
    PostEvent(update);
    return shown;
}

const int32_t* JobItemView::FilterFields()
{
    // Static, so that the returned pointer stays valid after the call. The closing 0 is the end
    // mark and has to stay last when fields are added.
    static const int32_t fields[] = {
        43, 40, 480, 5105, 5109, 5108, 20, 286, 39, 107, 3, 41, 23, 22, 5137, 26, 27, 29, 8, 30,
        500, 501, 138, 550, 19, 5171, 142, 143, 145, 146, 420, 5027, 174, 5178, 9, 176, 178, 177,
        179, 330, 433, 229, 5133, 5132, 341, 359, 387, 230, 300, 76, 77, 17, 5044, 5019, 5148,
        5025, 5026, 491, 492, 448, 5074, 5110, 5111, 5302, 5112, 5113, 5167, 5168, 5169, 5170,
        5156, 5157, 0 };
    return fields;
}

int32_t JobItemView::SelectByFilter()
{
    if (IsSimpleView() || !m_job)
        return 0;
    DynPtrArray<VokText>& history = m_details.filterHistory;
    // The prompt opens with the first filter of the history, or empty when there is none.
    VokText expression = history.Count() > 0 && history.Items()[0] ? *history.Items()[0] : VokText();
    FilterPrompt prompt(this, FilterFields(), &expression, &history, 0, 0);
    if (!prompt.Run(true) || !prompt.IsAccepted())
        return 0;
    DynPtrArray<ItemStruct> matches(false);
    // No match returns before any hidden mark or the selection is touched.
    if (prompt.SelectItems(matches, m_job) == 0) {
        UiMessageBox(EditCaption(5194).CStr(), EditCaption(3049).CStr(), MB_OK | MB_ICONINFORMATION,
                     0, Handle());
        return 0;
    }
    if (prompt.OptionA()) {
        JobUpdateInfo* update = new JobUpdateInfo();
        for (int32_t i = 0; i < m_job->items.Count(); ++i) {
            ItemStruct* item = m_job->items.Items()[i];
            // Items that are hidden already are passed over, so the event lists just those whose
            // mark changes here.
            if (item && !IsHidden(item) && !Holds(matches, item)) {
                SetHidden(item, true);
                update->items.InsertAt(item, -1);
            }
        }
        if (update->items.Count() > 0) {
            UpdateItems(nullptr, false);
            update->reserved = 0;
            update->refresh = 1;
            PostEvent(update);
        } else {
            delete update;
        }
    }
    DynArray<int32_t> rows;
    // The row numbers are collected first and deselected afterwards, so the list being walked does
    // not change under the loop.
    GetSelectedRows(rows, false);
    for (int32_t i = 0; i < rows.Count(); ++i)
        Deselect(rows.At(i));
    m_selection.RemoveAll();
    int32_t selected = 0;
    int32_t last = -1;
    for (int32_t i = 0; i < matches.Count(); ++i) {
        // A match can be without a row, for instance when it is hidden itself. It is skipped, so
        // the result can be lower than the number of matches.
        const int32_t row = RowOfItem(matches.Items()[i]);
        if (row < 0)
            continue;
        Select(row, false);
        last = row;
        ++selected;
    }
    if (last >= 0)
        EnsureVisible(last, false);
    return selected;
}

int32_t JobItemView::OrganiseItems()
{
    ItemOrgEditor editor(this, Job());
    if (!editor.Run(true) || !editor.IsAccepted())
        return 0;
    DynPtrArray<ItemStruct> changed(false);
    // Asked while the editor still exists. A cancelled editor returns earlier, without any row
    // being updated.
    const int32_t count = editor.GetChangedItems(changed);
    if (count > 0)
        UpdateItems(&changed, true);
    return count;
}
