/*
 * Runs a property page on which the user ticks the item values to be maintained and customises the
 * list of item properties. The constructor copies the switches and properties into working copies,
 * the tick rows write into those, and only acceptance copies them back to the targets. Rows for
 * custom data are rebuilt on each activation from the kept ids and collected into ids again when
 * the page is left. The item and the takeoff specs opened from the buttons are different: their
 * own dialogs change them at once, whatever becomes of this page.
 */
#include "job/itemprops/EditMaintainedInfo.h"

#include <windows.h>
#include <commctrl.h>

#include <new>

#include "app/UserInfo.h"
#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/views/TickListView.h"
#include "item/CustomDataDef.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "job/itemprops/EnterItemSpecs.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "job/itemprops/ViewMaintainedInfo.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/EditCustomOrderList.h"
#include "reports/layout/DataDictionary.h"

namespace {

const int32_t kMaintainedCaption = 2562;
const int32_t kDatabaseItemText = 4810;
const int32_t kCustomRowText = 5967;
// Needed to change the switches held in the database setup; SetUpControls checks it.
const uint32_t kEditDatabaseRight = 0x2;

// The switch rows in list order: row text, switch, and the data-dictionary
// field that must be defined (0: always shown).
struct SwitchRow
{
    int32_t text;
    int32_t keep;
    int32_t field;
};
// The order matters beyond the display: switchRows gets one entry for each line here, and
// RowOfSwitch matches the two by index. Both pallet switches hang on field 174, so they appear or
// vanish together.
const SwitchRow kSwitchRows[] = {
    {2555, MaintainedInfo::KeepNumber, 0},
    {2559, MaintainedInfo::KeepNotes, 8},
    {2560, MaintainedInfo::KeepInsulation, 9},
    {4691, MaintainedInfo::KeepFacing, 433},
    {9180, MaintainedInfo::KeepInsulationSetting, 330},
    {2558, MaintainedInfo::KeepOrder, 17},
    {2556, MaintainedInfo::KeepPallet, 174},
    {2557, MaintainedInfo::CountPallet, 174},
    {2722, MaintainedInfo::KeepSection, 229},
    {3449, MaintainedInfo::KeepField359, 359},
    {4803, MaintainedInfo::KeepService, 5026},
    {4804, MaintainedInfo::KeepStatus, 5019},
    {5283, MaintainedInfo::KeepDoubleWall, 5028},
    {5963, MaintainedInfo::KeepDrawing, 5110},
    {5964, MaintainedInfo::KeepSpool, 5113},
    {5965, MaintainedInfo::KeepZone, 5111},
    {8951, MaintainedInfo::KeepEtag, 5302},
    {5966, MaintainedInfo::KeepAlternate, 5112},
    {6562, MaintainedInfo::KeepStructureType, 5148},
    {5583, MaintainedInfo::KeepExtraSetting, 0},
};

// Built at the first call and shared by all later pages, so the texts stay as they were at that
// moment. Being static, the template outlives the pages that use it.
const DialogTemplate* EditMaintainedTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 212, 202, UiText(kMaintainedCaption));
    t.Item(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 4, 4, 204,
           174, EditMaintainedInfo::IdList, u"");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 4, 184, 66, 14,
           EditMaintainedInfo::IdOpenItem, UiText(2561));
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 73, 184, 66, 14,
           EditMaintainedInfo::IdTakeoffSpecs, UiText(3448));
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 142, 184, 66, 14,
           EditMaintainedInfo::IdCustomise, UiText(4017));
    return &t;
}

VokDatabase* MaintainedDatabase()
{
    return VokDatabase::Get();
}

// Makes the target a deep copy that owns its entries. The target is emptied first, so both
// arguments must not be the same list. Null entries and failed allocations are skipped, which can
// leave the copy shorter.
void CopyProperties(const DynPtrArray<CustomTakeOffInfo>& from, DynPtrArray<CustomTakeOffInfo>& to)
{
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i) {
        const CustomTakeOffInfo* info = from.Items()[i];
        if (!info)
            continue;
        CustomTakeOffInfo* copy = new (std::nothrow) CustomTakeOffInfo();
        if (!copy)
            continue;
        copy->Assign(*info);
        to.InsertAt(copy, -1);
    }
}

// Adds to the values already in the target without clearing it, and leaves out null entries.
void ListToValues(const DynPtrArray<CustomTakeOffInfo>& from, DynArray<CustomTakeOffInfo>& to)
{
    for (int32_t i = 0; i < from.Count(); ++i)
        if (const CustomTakeOffInfo* info = from.Items()[i]) {
            CustomTakeOffInfo copy;
            copy.Assign(*info);
            to.InsertAt(copy, -1);
        }
}

} // namespace

// A null target, property list or definition set is replaced by the one in the database setup, so
// the page then edits the database defaults. Without a database they stay null, and the later
// steps skip them.
EditMaintainedInfo::EditMaintainedInfo(PropertyDialog* editor, ManualNestJob* jobIn,
                                       MaintainedInfo* targetIn,
                                       DynPtrArray<CustomTakeOffInfo>* targetPropertiesIn,
                                       CustomDataDef* definitionsIn, int32_t modeIn)
    : PropertyPage(editor, EditMaintainedTemplate(), UiText(kMaintainedCaption), nullptr),
      job(jobIn), target(targetIn), targetProperties(targetPropertiesIn),
      definitions(definitionsIn), mode(modeIn)
{
    SetCaption(UiText(kMaintainedCaption));
    VokDatabase* db = MaintainedDatabase();
    if (db) {
        if (!target)
            target = &db->setup.maintained;
        if (!targetProperties)
            targetProperties = &db->setup.customTakeOffColumns;
        // The cast gives null when the kept record is of another type; the page then shows no
        // custom rows.
        if (!definitions)
            definitions =
                dynamic_cast<CustomDataDef*>(db->setup.keptRecords[SetupInfo::KeptItemCustomData]);
    }
    if (target)
        working.Assign(*target);
    if (targetProperties)
        CopyProperties(*targetProperties, workingProperties);
}

EditMaintainedInfo::~EditMaintainedInfo() = default;

bool EditMaintainedInfo::FieldDefined(int32_t fieldId) const
{
    return DataDictionary::Instance().Knows(fieldId);
}

// Gives the list row of a switch, or -1 if the switch is not in the table, its row was left out,
// or SetUpControls has not yet filled switchRows.
int32_t EditMaintainedInfo::RowOfSwitch(int32_t keep) const
{
    const int32_t n = int32_t(sizeof(kSwitchRows) / sizeof(kSwitchRows[0]));
    for (int32_t i = 0; i < n && i < switchRows.Count(); ++i)
        if (kSwitchRows[i].keep == keep)
            return const_cast<DynArray<int32_t>&>(switchRows).At(i);
    return -1;
}

LRESULT EditMaintainedInfo::SetUpControls(const WinMessage&)
{
    list = new TickListView(this, IdList);
    list->InsertColumn(0, UiText(4960), LVCFMT_LEFT, 200);
    for (const SwitchRow& row : kSwitchRows) {
        if (row.field != 0 && !FieldDefined(row.field)) {
            // A value the dictionary does not know is never handed on.
            working.keep[row.keep] = 0;
            // The value -1 stands in for the missing row, so that switchRows keeps the same
            // indexes as kSwitchRows.
            switchRows.InsertAt(-1, -1);
            continue;
        }
        // The row is tied to the address of its switch in the working copy, so ticking does not
        // touch the target.
        switchRows.InsertAt(list->AddTickItem(UiText(row.text), &working.keep[row.keep]), -1);
    }
    new PushButton(this, IdOpenItem);
    new PushButton(this, IdTakeoffSpecs);
    new PushButton(this, IdCustomise);
    LoadControls();

    VokDatabase* db = MaintainedDatabase();
    // The right is checked only when the page edits the database's own switches, not for a
    // separate set passed in by the caller.
    if (db && target == &db->setup.maintained && !CurrentUser().HasRights(kEditDatabaseRight)) {
        EnableWindow(list->Handle(), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdCustomise), FALSE);
    }
    Arrange();
    return 1;
}

// Rebuilds the custom rows each time the page comes up, so changes made to the definitions in the
// meantime show. The tick states come from keptProperties, which OnKillActive brought up to date.
int32_t EditMaintainedInfo::OnSetActive(int32_t)
{
    if (!list)
        return 1;
    customTicks.RemoveAll();
    customDefinitions.Clear();
    // Deleting from the highest row down keeps the remaining row numbers valid.
    for (int32_t i = customRows.Count() - 1; i >= 0; --i)
        list->DeleteItem(customRows.At(i));
    customRows.RemoveAll();

    // The ticks first: the rows hold pointers into the list of them.
    for (int32_t i = 0; definitions && i < definitions->Count(); ++i) {
        UniDataDef* def = definitions->defs.Items()[i];
        if (!def || def->optional)
            continue;
        customDefinitions.InsertAt(def, -1);
        customTicks.InsertAt(working.keptProperties.Find(def->Id()) >= 0 ? 1 : 0, -1);
    }
    // From here on customTicks must not grow, as that could move the elements the rows point to.
    for (int32_t i = 0; i < customDefinitions.Count(); ++i) {
        VokText text;
        text.Format(u"%s \"%s\"", UiText(kCustomRowText), customDefinitions.At(i)->name.CStr());
        customRows.InsertAt(list->AddTickItem(text.CStr(), &customTicks.At(i)), -1);
    }
    list->AutoSizeColumns(0, 0);
    return 1;
}

// The next activation rebuilds the ticks from keptProperties, so ticks not collected here would be
// lost.
int32_t EditMaintainedInfo::OnKillActive(int32_t)
{
    CollectCustomTicks();
    return 1;
}

// Rebuilds keptProperties from the custom rows; the id of a definition without a row drops out.
// Before the list exists, the ids stay as loaded.
void EditMaintainedInfo::CollectCustomTicks()
{
    if (!list)
        return;
    working.keptProperties.RemoveAll();
    // Brings the states shown in the list into the bound integers, so it has to come before
    // customTicks is read.
    list->Save();
    for (int32_t i = 0; i < customDefinitions.Count(); ++i)
        if (customTicks.At(i))
            working.keptProperties.InsertAt(customDefinitions.At(i)->Id(), -1);
}

// A nonzero result from the base class is a refusal and is passed on with both targets untouched.
// Otherwise the custom ticks are collected first, because they are part of the working switches
// copied next.
int32_t EditMaintainedInfo::Accept()
{
    const int32_t refused = PropertyPage::Accept();
    if (refused)
        return refused;
    CollectCustomTicks();
    if (target)
        target->Assign(working);
    if (targetProperties)
        CopyProperties(workingProperties, *targetProperties);
    return 0;
}

LRESULT EditMaintainedInfo::OnCommand(const WinMessage& message)
{
    if (HIWORD(message.wParam) == BN_CLICKED) {
        switch (LOWORD(message.wParam)) {
        case IdOpenItem: OpenMaintainedItem(); return 1;
        case IdTakeoffSpecs: OpenTakeoffSpecs(); return 1;
        case IdCustomise: CustomiseProperties(); return 1;
        default: break;
        }
    }
    return PropertyPage::OnCommand(message);
}

// Opens the job's item template, or the one kept in the database setup if the job has none. The
// ticks are collected first because the dialog gets a pointer to the working switches and should
// go by what is ticked now.
void EditMaintainedInfo::OpenMaintainedItem()
{
    ValidateControls();
    CollectCustomTicks();
    VokDatabase* db = MaintainedDatabase();
    ItemStruct* shown = job ? job->ItemTemplate() : nullptr;
    const bool databaseItem = shown == nullptr;
    if (!shown && db)
        shown = dynamic_cast<ItemStruct*>(db->setup.keptRecords[SetupInfo::KeptTemplateItem]);
    if (!shown)
        return;
    VokText title(UiText(kMaintainedCaption));
    if (databaseItem) {
        VokText tail;
        tail.Format(u" [%s]", UiText(kDatabaseItemText));
        title.Append(tail);
    }
    // The page edits a copy: Cancel leaves the maintained item as it was.
    ItemStruct copy;
    copy = *shown;
    {
        StandardPropertyDialog dialog(this, title.CStr(), 128, true, true, u"Item Entry");
        dialog.AddPage(new ViewMaintainedInfo(&dialog, &copy, &working, mode), 0);
        dialog.Run(true);
        if (!dialog.AllPagesAccepted())
            return;
    }
    // The item keeps its own cid, whatever the copy holds after editing.
    copy.cid = shown->cid;
    *shown = copy;
}

// Edits the database's specs directly and saves them to file once accepted, without waiting for
// this page's Accept.
void EditMaintainedInfo::OpenTakeoffSpecs()
{
    VokDatabase* db = MaintainedDatabase();
    if (!db)
        return;
    EnterItemSpecs specs(this, &db->takeOff);
    if (specs.Run(true) && specs.IsAccepted())
        db->takeOff.SaveToFile();
}

// Changes only workingProperties, so the result reaches the target through Accept. An empty
// working list stands for the default columns, which is why it is loaded by a reset.
void EditMaintainedInfo::CustomiseProperties()
{
    CustomOrderList properties;
    properties.SetDefaultTable(ItemPropertyPages::MultiPropertyTable(), 0);
    if (workingProperties.Count() > 0) {
        DynArray<CustomTakeOffInfo> values;
        ListToValues(workingProperties, values);
        properties.ReadTakeOffInfo(values);
    } else {
        properties.ResetToDefaults();
    }
    {
        StandardPropertyDialog dialog(this, UiText(4016), 0, true, true,
                                      u"Customise Multiple Item Properties");
        RECT start = {0, 0, 246, 148};
        RECT least = {0, 0, 128, 132};
        // Turns dialog units into pixels by this page's font; with left and top at zero, right and
        // bottom serve as width and height.
        MapDialogRect(Handle(), &start);
        MapDialogRect(Handle(), &least);
        dialog.SetInitialSize(SIZE{start.right, start.bottom});
        dialog.SetMinimumSize(SIZE{least.right, least.bottom});
        dialog.AddPage(new EditCustomOrderList(&dialog, &properties, UiText(2019), false, false),
                       0);
        dialog.Run(true);
        if (!dialog.AllPagesAccepted())
            return;
    }
    // A fresh default list is built for comparison, as the dialog has been working on the other
    // one. Storing defaults as empty lets them follow the default table if it changes.
    CustomOrderList defaults;
    defaults.SetDefaultTable(ItemPropertyPages::MultiPropertyTable(), 0);
    defaults.ResetToDefaults();
    workingProperties.DeleteAll();
    // The default list is kept as an empty one.
    if (properties.SameColumns(defaults))
        return;
    DynArray<CustomTakeOffInfo> values;
    properties.WriteTakeOffInfo(values);
    for (int32_t i = 0; i < values.Count(); ++i) {
        CustomTakeOffInfo* info = new (std::nothrow) CustomTakeOffInfo();
        if (!info)
            continue;
        info->Assign(values.At(i));
        workingProperties.InsertAt(info, -1);
    }
}

LRESULT EditMaintainedInfo::OnSize(const WinMessage& message)
{
    const LRESULT result = PropertyPage::OnSize(message);
    Arrange();
    return result;
}

// Keeps the list filling the page above a row of three buttons. Sizing can happen before the
// controls exist, hence the test at the start.
void EditMaintainedInfo::Arrange()
{
    if (!Handle() || !list || !list->Handle())
        return;
    RECT client;
    ::GetClientRect(Handle(), &client);
    // Not a real rectangle: it carries margin 4, button height 14 and button width 66 through one
    // conversion from dialog units.
    RECT units = {4, 14, 66, 0};
    MapDialogRect(Handle(), &units);
    const int32_t margin = units.left;
    const int32_t buttonHeight = units.top;
    const int32_t buttonWidth = units.right;
    const int32_t buttonsTop = client.bottom - margin - buttonHeight;
    const int32_t listHeight = buttonsTop - 2 * margin;
    // A page too small for the list leaves the controls where they were.
    if (listHeight <= 0 || client.right <= 2 * margin)
        return;
    MoveWindow(list->Handle(), margin, margin, client.right - 2 * margin, listHeight, TRUE);
    // The buttons spread along the bottom edge.
    const int32_t spare = client.right - 2 * margin - 3 * buttonWidth;
    // At two pixels a unit, a client width of 424 leaves 424 - 16 - 396 = 12 spare and a gap of 6,
    // so the buttons start at 8, 146 and 284. On a narrower page the gap stops at 0 instead of
    // letting buttons overlap.
    const int32_t gap = spare > 0 ? spare / 2 : 0;
    const int32_t ids[] = {IdOpenItem, IdTakeoffSpecs, IdCustomise};
    for (int32_t i = 0; i < 3; ++i)
        if (HWND button = GetDlgItem(Handle(), ids[i]))
            MoveWindow(button, margin + i * (buttonWidth + gap), buttonsTop, buttonWidth,
                       buttonHeight, TRUE);
}
