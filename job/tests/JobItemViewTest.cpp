// The job item view on a job of plain items under the X server: its rows
// follow the job, sub-assemblies open and close, and its commands reach the
// owner as job events.
#include "gui/tests/ControlFixture.h"
#include "gui/tests/ModalSteps.h"
#include "job/jobviews/CostBreakdownDialog.h"
#include "job/jobviews/ItemOrgEditor.h"
#include "job/jobviews/ItemOrgView.h"
#include "database/DatabaseUserFolder.h"
#include "gui/resources/VokResources.h"

#include <commctrl.h>

#include <memory>
#include <vector>

#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "gui/window/VokMessages.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "job/batch/BatchProcess.h"
#include "job/document/ManualNestJob.h"
#include "job/events/JobEvents.h"
#include "database/SpecCombo.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "job/itemprops/EnterItemSpecs.h"
#include "job/jobviews/DuplicateItemOptions.h"
#include "job/jobviews/FilterPrompt.h"
#include "reports/engine/FilterCondition.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/TextObject.h"
#include "reports/tasks/FilterPromptEntry.h"
#include "reports/layout/ReportContext.h"
#include "job/jobviews/SwapOutPrompt.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceCombo.h"
#include "database/services/SystemDef.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "job/jobviews/JobItemView.h"
#include "testing/VokTestFolder.h"
#include "app/Timer.h"
#include "core/VokPath.h"
#include "testing/VokTestPicture.h"
#include "core/UiMessage.h"
#include "database/DbLockEditor.h"
#include "database/DbLocker.h"
#include "database/VokDatabase.h"
#include "patterns/tests/ProbePattern.h"

#include <functional>
#include <string>

namespace {

// Keeps every job event it receives and answers the user-context question.
class ItemViewOwner : public DialogFrame
{
public:
    // Registers for the job event message during construction, so that the owner is ready to
    // receive before a view is given to it.
    explicit ItemViewOwner(const DialogTemplate* dialogTemplate)
        : DialogFrame(nullptr, dialogTemplate, false, false)
    {
        AddHandler(Bind(this, &ItemViewOwner::OnJobEvent), VokMsgJobEvent);
    }
    // The message carries a heap object in lParam, and this handler becomes its owner: a question
    // is deleted at once, and any other event moves into the vector. A null event gives 0 and a
    // stored one gives 1.
    LRESULT OnJobEvent(const WinMessage& message)
    {
        JobEventInfo* event = reinterpret_cast<JobEventInfo*>(message.lParam);
        if (!event)
            return 0;
        // The view asks this question while it prepares commands and menus. It is answered but not
        // stored, so the event counts in the tests cover just the events that ask the owner to do
        // something.
        if (event->code == JobEventUserContext) {
            delete event;
            return answer;
        }
        events.emplace_back(event);
        return 1;
    }
    // Looks at the newest event alone and gives nullptr when there is none or its code differs.
    // The cast is unchecked, so T must be the type that belongs to the code. The pointer stays
    // owned by the vector and dies when events is cleared.
    template <class T> T* Last(int32_t code)
    {
        return !events.empty() && events.back()->code == code ? static_cast<T*>(events.back().get())
                                                               : nullptr;
    }

    // Kept in order of arrival, which the swap-out tests rely on when they expect the deletion
    // before the addition.
    std::vector<std::unique_ptr<JobEventInfo>> events;
    // The reply to the user-context question. Tests set it to 1 to play an owner that handles the
    // user's context itself, which greys menu entries and stops edit and delete.
    LRESULT answer = 0x40000004;
};

// Gives a heap item with quantity 1, the starting point the quantity and duplicate tests count
// from. The caller has to place it in a job or delete it.
ItemStruct* NewItem(const char16_t* number, const char16_t* description)
{
    ItemStruct* item = new ItemStruct();
    item->number = number;
    item->description = description;
    item->quantity = 1;
    return item;
}

// The menu (or submenu) that holds the entry.
Menu* MenuOf(Menu* menu, int32_t id)
{
    // Walks depth first and returns the innermost menu that directly holds the id, not the menu
    // the search started from. A part that opens a submenu is searched through and never compared
    // by its own id.
    for (int32_t i = 0; i < menu->GetPartCount(); ++i) {
        MenuBarPart* part = menu->GetPart(i);
        if (part->SubMenu()) {
            if (Menu* found = MenuOf(part->SubMenu(), id))
                return found;
        } else if (part->CommandId() == id) {
            return menu;
        }
    }
    return nullptr;
}

// The same walk as MenuOf, but it returns the entry itself, so that a test can ask whether it is
// enabled. A missing id gives nullptr, which the callers check before they use the entry.
MenuBarPart* FindEntry(Menu* menu, int32_t id)
{
    for (int32_t i = 0; i < menu->GetPartCount(); ++i) {
        MenuBarPart* part = menu->GetPart(i);
        if (part->SubMenu()) {
            if (MenuBarPart* found = FindEntry(part->SubMenu(), id))
                return found;
        } else if (part->CommandId() == id) {
            return part;
        }
    }
    return nullptr;
}

// Sets up a dialog for the view, a separate hidden owner window for its events, and a job of three
// items. The view is not made here, because many tests change the job first and then call MakeView
// themselves.
class JobItemViewTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        m_template.Begin(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 400, 220, u"Items");
        Open();
        // Makes the dialog larger than the 800 by 380 view placed in it, so that the columns and
        // the pictures taken of the window are not cut off.
        MoveWindow(m_dialog->Handle(), 0, 0, 820, 420, TRUE);
        owner.reset(new ItemViewOwner(&m_template));
        // The owner runs without blocking, since SetUp has to go on. Hiding the window afterwards
        // does not stop it from receiving messages.
        owner->Run(false);
        ShowWindow(owner->Handle(), SW_HIDE);
        job.isOpen = 1;
        for (const char16_t* n : { u"1", u"2", u"3" })
            job.items.InsertAt(NewItem(n, u"Straight duct"), -1);
        // One note shared by the three items. It identifies the last column in the list test and
        // shows in the duplicate and swap-out tests that notes are carried over.
        for (int32_t i = 0; i < job.items.Count(); ++i)
            job.items.At(i)->notes = u"Riser";
    }
    // The order matters: the view was given pointers to the owner, the job and the process list,
    // so it goes first, then the owner, and the base fixture's windows last. The job and the list
    // are members and outlive all of this.
    void TearDown() override
    {
        delete view;
        view = nullptr;
        owner.reset();
        ControlFixture::TearDown();
    }
    // Every feature but variation mode.
    JobItemView* MakeView(uint32_t features = 0xFFFFFFF7u)
    {
        // The default feature mask 0xFFFFFFF7 has every bit set but the one worth 8, which is
        // variation mode. The swap-out test for sub-assemblies passes 0xFFFFFFFF to turn that on
        // as well, and passing 0 takes all features away.
        view = new JobItemView(m_dialog, 7211, WS_CHILD | WS_VISIBLE | LVS_REPORT, owner.get(), &job,
                               features, &processes);
        MoveWindow(view->Handle(), 0, 0, 800, 380, TRUE);
        view->Refresh();
        return view;
    }
    // Posts the command as a menu would and pumps until it has been handled. For a command that
    // opens a modal dialog, the ModalSteps must already be set up, because this call does not come
    // back until they have closed the dialog.
    void Command(int32_t id)
    {
        PostMessageW(view->Handle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
        Pump();
    }
    // A row that does not exist gives nullptr, so a wrong row shows up as a failed comparison and
    // not as a crash.
    ItemStruct* RowItem(int32_t row) { return view->Row(row) ? view->Row(row)->Item() : nullptr; }

    ManualNestJob job;
    BatchList processes;
    std::unique_ptr<ItemViewOwner> owner;
    JobItemView* view = nullptr;
};

} // namespace

// The rows are the job's items with the default columns, and they follow
// items added to and deleted from the job.
TEST_F(JobItemViewTest, ListsTheJobsItemsAndFollowsAddingAndDeleting)
{
    MakeView();
    ASSERT_EQ(3, view->GetItemCount());
    ASSERT_GE(view->GetColumnCount(), 3);
    EXPECT_EQ(VokText(u"2"), view->GetItemText(1, 0));
    // The last column holds the notes, and column 0 the item number.
    EXPECT_EQ(VokText(u"Riser"), view->GetItemText(1, view->GetColumnCount() - 1));

    ItemStruct* added = NewItem(u"4", u"Bend");
    job.items.InsertAt(added, -1);
    // Refresh notices the new item by itself, adds its row at the end and leaves it as the sole
    // selection, which the next checks confirm with row 3.
    view->Refresh();
    ASSERT_EQ(4, view->GetItemCount());
    EXPECT_EQ(added, RowItem(3));
    ASSERT_EQ(1, view->GetSelectedCount());
    EXPECT_EQ(3, view->GetSelectedIndex(0));

    // With true the array deletes the item as it removes it, while the removal with false further
    // down leaves the item to the test.
    job.items.RemoveAt(0, true);
    view->Refresh();
    ASSERT_EQ(3, view->GetItemCount());
    EXPECT_EQ(VokText(u"2"), view->GetItemText(0, 0));

    // An item that left the job without a refresh shows empty cells.
    ItemStruct* gone = job.items.RemoveAt(0, false);
    EXPECT_TRUE(view->GetItemText(0, 0).IsEmpty());
    // The item is still alive here. It is deleted after this refresh has dropped its row, so the
    // view never reaches through a dangling pointer.
    view->Refresh();
    EXPECT_EQ(2, view->GetItemCount());
    delete gone;

    // An explicit list of listed items adds and selects nothing.
    view->SelectItems(job.items);
    // Made with false because the job already owns the item; this array just points to it.
    DynPtrArray<ItemStruct> listed(false);
    listed.InsertAt(job.items.At(0), -1);
    // Both rows were selected before the call and the list names one item that already has a row.
    // The two rows and the two selections must both survive.
    view->UpdateItems(&listed, true);
    EXPECT_EQ(2, view->GetItemCount());
    EXPECT_EQ(2, view->GetSelectedCount());

    // Paints the pending areas at once and then handles what is still queued, so that the picture
    // shows the finished view.
    UpdateWindow(m_dialog->Handle());
    Pump();
    EXPECT_TRUE(VokTestWritePicture(m_dialog->Handle(), "job-item-view.png"));
}

// Sub-items show only below their open sub-assembly, directly after it.
TEST_F(JobItemViewTest, ASubAssemblyOpensAndClosesBelowItself)
{
    ItemStruct* assembly = NewItem(u"10", u"Assembly");
    assembly->MakeSubAssembly(true);
    // The member is also in the job's own list, so the sub-assembly must not claim to own it.
    assembly->subAssembly->ownsSubItems = 0;
    ItemStruct* part = NewItem(u"11", u"Member");
    // Placed in the middle while its member goes to the end, at index 4 of the job. When opened,
    // the member must still appear at row 2, so the test tells tree order from job order.
    job.items.InsertAt(assembly, 1);
    job.items.InsertAt(part, -1);
    assembly->subAssembly->AddSubItem(part);
    ASSERT_TRUE(assembly->LinkSubItem(part));

    MakeView();
    // The job has five items, but the member of the closed sub-assembly gets no row.
    ASSERT_EQ(4, view->GetItemCount());
    EXPECT_LT(view->FindItemByData(part), 0);
    EXPECT_EQ(6, view->GetItemImage(assembly));

    const int32_t row = view->FindItemByData(assembly);
    view->SelectOnly(row, false);
    Command(JobItemView::CmdToggleExpand);
    ASSERT_EQ(5, view->GetItemCount());
    EXPECT_EQ(part, RowItem(row + 1));
    // Activating the open sub-assembly closes it.
    view->SelectOnly(row, false);
    view->OnActivate();
    EXPECT_EQ(4, view->GetItemCount());
    EXPECT_LT(view->FindItemByData(part), 0);
    // Opening and closing concerns the view alone, so nothing may reach the owner.
    EXPECT_TRUE(owner->events.empty());
}

// Each command hands the selection to the owner as its job event.
TEST_F(JobItemViewTest, CommandsPostTheirEventsWithTheSelection)
{
    processes.processes.InsertAt(new BatchConfig(u"NC only"), -1);
    MakeView();
    // Rows 0 and 2 leave a gap, so that a selection position cannot pass for a job index: the
    // second selected entry must be item 2.
    view->Select(0, false);
    view->Select(2, false);

    Command(JobItemView::CmdAutoNest);
    JobAutoNest* nest = owner->Last<JobAutoNest>(JobEventAutoNest);
    ASSERT_NE(nullptr, nest);
    ASSERT_EQ(2, nest->items.Count());
    EXPECT_EQ(job.items.At(2), nest->items.At(1));

    // The two commands share one event type and differ in its direct flag alone. Printing hands
    // over job indexes, where nesting hands over item pointers.
    for (int32_t id : { (int32_t)JobItemView::CmdPrint, (int32_t)JobItemView::CmdPrintDirect }) {
        Command(id);
        JobPrintEvent* print = owner->Last<JobPrintEvent>(JobEventPrint);
        ASSERT_NE(nullptr, print);
        EXPECT_EQ(id == JobItemView::CmdPrintDirect ? 1 : 0, print->direct);
        EXPECT_EQ(1, print->printKind);
        ASSERT_EQ(2, print->indexes.Count());
        EXPECT_EQ(2, print->indexes.At(1));
    }

    // The process in the event counts from this first command id, so the first id means process 0,
    // the one named "NC only".
    Command(JobItemView::CmdProcessFirst);
    JobBatchProcess* batch = owner->Last<JobBatchProcess>(JobEventBatchProcess);
    ASSERT_NE(nullptr, batch);
    EXPECT_EQ(0, batch->process);
    EXPECT_EQ(2, batch->items.Count());

    // Without variation mode, omitting removes outright.
    Command(JobItemView::CmdOmit);
    JobDeleteItems* deletion = owner->Last<JobDeleteItems>(JobEventDeleteItems);
    ASSERT_NE(nullptr, deletion);
    EXPECT_EQ(1, deletion->outright);
    ASSERT_EQ(2, deletion->items.Count());
    EXPECT_EQ(0, deletion->items.At(0));

    // Editing needs one row.
    const size_t before = owner->events.size();
    Command(JobItemView::CmdEdit);
    EXPECT_EQ(before, owner->events.size());
    view->SelectOnly(1, false);
    Command(JobItemView::CmdEdit);
    JobEditItemStruct* edit = owner->Last<JobEditItemStruct>(JobEventEditItemStruct);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(job.items.At(1), edit->item);
    EXPECT_EQ(0, edit->mode);

    // An owner that handles the user's context itself gets no edit or delete.
    owner->answer = 1;
    // One row is selected and an edit worked a moment ago, so the changed answer is the sole
    // reason why both commands stay silent now.
    const size_t handled = owner->events.size();
    Command(JobItemView::CmdEdit);
    Command(JobItemView::CmdDelete);
    EXPECT_EQ(handled, owner->events.size());
}

// Commands whose feature the view lacks do nothing, even when sent by id.
TEST_F(JobItemViewTest, CommandsWithoutTheirFeatureDoNothing)
{
    MakeView(0);
    // Selects a row, so that an empty selection cannot be what keeps the commands quiet.
    view->Select(0, false);
    for (int32_t id : { (int32_t)JobItemView::CmdAutoNest, (int32_t)JobItemView::CmdExportData,
                        (int32_t)JobItemView::CmdDxfExport, (int32_t)JobItemView::CmdCreateItemFiles })
        Command(id);
    EXPECT_TRUE(owner->events.empty());
}

// The sixty processes go in from 60 down to 1. Once the menu is filled the list has to be in order
// by number, with "Proc 2" right after "Proc 1"; plain text order would put "Proc 10" there. The
// submenu stops at fifty entries.
TEST_F(JobItemViewTest, TheMenuGreysWhatTheOwnerHandlesAndListsFiftyProcesses)
{
    for (int32_t i = 60; i >= 1; --i) {
        VokText name;
        name.Format(u"Proc %i", i);
        processes.processes.InsertAt(new BatchConfig(name.CStr()), -1);
    }
    MakeView();
    view->SelectOnly(0, false);

    Menu menu(nullptr);
    EXPECT_EQ(6, view->FillItemMenu(&menu));
    // Found through its first entry, because the processes sit in a submenu of their own and their
    // count must not include the outer menu's parts.
    Menu* submenu = MenuOf(&menu, JobItemView::CmdProcessFirst);
    ASSERT_NE(nullptr, submenu);
    EXPECT_EQ(50, submenu->GetPartCount());
    EXPECT_EQ(VokText(u"Proc 1"), processes.At(0)->name);
    EXPECT_EQ(VokText(u"Proc 2"), processes.At(1)->name);
    ASSERT_NE(nullptr, FindEntry(&menu, JobItemView::CmdDelete));
    EXPECT_TRUE(FindEntry(&menu, JobItemView::CmdDelete)->IsEnabled());

    // From here the owner handles the context itself. The entries must still be in a newly filled
    // menu, but disabled, so the test first makes sure each one was found.
    owner->answer = 1;
    Menu handled(nullptr);
    view->FillItemMenu(&handled);
    for (int32_t id : { (int32_t)JobItemView::CmdDelete, (int32_t)JobItemView::CmdView,
                        (int32_t)JobItemView::CmdExportData, (int32_t)JobItemView::CmdOversize,
                        (int32_t)JobItemView::CmdAutoNest }) {
        MenuBarPart* entry = FindEntry(&handled, id);
        ASSERT_NE(nullptr, entry) << id;
        EXPECT_FALSE(entry->IsEnabled()) << id;
    }
}

// A recent script runs with the selection and moves to the front; the list
// keeps each script once and its ten newest.
TEST_F(JobItemViewTest, RecentScriptsRunWithTheSelectionAndStayTen)
{
    MakeView();
    // A reference to the view's own list, so that the reordering done by the command is visible
    // here.
    DynPtrArray<VokText>& recent = view->Details().recentScripts;
    for (int32_t i = 1; i <= 10; ++i) {
        VokText name;
        name.Format(u"s%i.COD", i);
        recent.InsertAt(new VokText(name), -1);
    }
    view->Select(1, false);
    // Offset 3 stands for the third script, s3.COD, which sits at index 2 of the list.
    Command(JobItemView::CmdScriptFirst + 3);
    JobExeScript* script = owner->Last<JobExeScript>(JobEventExeScript);
    ASSERT_NE(nullptr, script);
    EXPECT_EQ(0, script->edit);
    EXPECT_EQ(1, script->items.Count());
    // Compares the file name alone, without regard to case, since the event may carry the script
    // with a folder in front.
    VokText name = FileNameOf(script->script.CStr(), false);
    EXPECT_TRUE(name.EqualsNoCase(u"s3.COD"));
    ASSERT_EQ(10, recent.Count());
    // The list now runs s3, s1, s2, s4 and so on to s10. Moving s3 forward shifts s1 and s2 by one
    // place and leaves s4 at index 3.
    EXPECT_EQ(VokText(u"s3.COD"), *recent.At(0));
    EXPECT_EQ(VokText(u"s4.COD"), *recent.At(3));

    // An eleventh name goes to the front and pushes out the last one: s10 is dropped, and s9 moves
    // to index 9.
    view->RememberScript(VokText(u"new.COD"));
    ASSERT_EQ(10, recent.Count());
    EXPECT_EQ(VokText(u"new.COD"), *recent.At(0));
    EXPECT_EQ(VokText(u"s9.COD"), *recent.At(9));
}

// The breakdown lists each selected item with its cost lines and a blank
// line after it; items that left the job are left out.
TEST_F(JobItemViewTest, TheCostBreakdownListsTheSelectedItems)
{
    MakeView();
    view->Select(0, false);
    view->Select(2, false);
    // Filled in while the dialog is open and checked after it has closed, because the list's
    // window no longer exists by then.
    int32_t rows = 0;
    std::u16string first;
    std::vector<std::u16string> labels;
    int32_t valuesEnd = 0, listWidth = 0;
    // The step runs from inside the dialog's own message loop. It therefore has to read everything
    // it needs and then press OK, or the command would never return.
    ModalSteps steps({ [&] {
        HWND dialog = ModalSteps::FindDialogWithItem(CostBreakdownDialog::IdLines);
        HWND list = GetDlgItem(dialog, CostBreakdownDialog::IdLines);
        rows = static_cast<int32_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        // Reads the first block alone: the item's name and its four cost labels.
        for (int32_t row = 0; row < 5; ++row) {
            WCHAR text[128] = {};
            LVITEMW item = {};
            item.pszText = text;
            item.cchTextMax = 128;
            SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
            labels.push_back(reinterpret_cast<const char16_t*>(text));
        }
        first = labels[0];
        // The two columns together give the right edge of the values. It must not lie beyond the
        // list's client width, or the figures could be seen only after scrolling.
        valuesEnd = int32_t(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) +
                            SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
        RECT client = {};
        GetClientRect(list, &client);
        listWidth = client.right;
        ModalSteps::Click(dialog, IDOK);
    } });
    steps.WaitFor([] { return ModalSteps::FindDialogWithItem(CostBreakdownDialog::IdLines) != nullptr; });
    PostMessageW(view->Handle(), WM_COMMAND, JobItemView::CmdCostBreakdown, 0);
    Pump();
    EXPECT_TRUE(steps.AllDone());
    // Two items at six lines each: the name, four cost lines and the blank line.
    EXPECT_EQ(12, rows);
    EXPECT_EQ(std::u16string(job.items.At(0)->GetDisplayName().CStr()), first);
    // Each item's figures by what they price, their values in sight.
    const std::vector<std::u16string> parts = {u"    Material", u"    Fabrication",
                                               u"    Installation", u"    Insulation"};
    EXPECT_EQ(parts, std::vector<std::u16string>(labels.begin() + 1, labels.end()));
    EXPECT_LE(valuesEnd, listWidth);
}

// A new quantity reaches the owner as a replacement by a copy; Cancel and an
// unchanged number send nothing.
TEST_F(JobItemViewTest, ChangingTheQuantityReplacesTheItemByACopy)
{
    MakeView();
    view->SelectOnly(1, false);
    ItemStruct* item = RowItem(1);
    // Builds a step that finds the prompt's edit by its window class, replaces the text and
    // presses the given button. With a null text the edit keeps what it shows.
    auto answer = [](const char16_t* text, int32_t button) {
        return [text, button] {
            HWND dialog = ModalSteps::FindDialogWithItem(IDCANCEL);
            HWND edit = FindWindowExW(dialog, nullptr, u"Edit", nullptr);
            if (edit && text)
                SetWindowTextW(edit, text);
            ModalSteps::Click(dialog, button);
        };
    };
    // Three rounds on an item of quantity 1: 7 is cancelled, 1 changes nothing, and 4 is accepted.
    // One event in total therefore proves that the first two rounds sent none.
    for (const auto& step : { answer(u"7", IDCANCEL), answer(u"1", IDOK), answer(u"4", IDOK) }) {
        ModalSteps steps({ step });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(IDCANCEL) != nullptr; });
        Command(JobItemView::CmdChangeQuantity);
        EXPECT_TRUE(steps.AllDone());
    }
    ASSERT_EQ(1u, owner->events.size());
    JobReplaceItem* replace = owner->Last<JobReplaceItem>(JobEventReplaceItem);
    ASSERT_NE(nullptr, replace);
    // The event names the job's own item as the old one and brings a new object with quantity 4.
    // The original stays at 1, since the owner is the one to make the exchange.
    EXPECT_EQ(item, replace->oldItem);
    ASSERT_NE(nullptr, replace->newItem);
    EXPECT_EQ(4, replace->newItem->quantity);
    EXPECT_EQ(1, item->quantity);
    // The event does not own the copy in this test's use of it, so it is deleted here before later
    // commands add more events.
    delete replace->newItem;

    // None left: the owner is asked to delete the item.
    ModalSteps none({ answer(u"0", IDOK) });
    none.WaitFor([] { return ModalSteps::FindDialogWithItem(IDCANCEL) != nullptr; });
    Command(JobItemView::CmdChangeQuantity);
    JobDeleteItems* deletion = owner->Last<JobDeleteItems>(JobEventDeleteItems);
    ASSERT_NE(nullptr, deletion);
    ASSERT_EQ(1, deletion->items.Count());
    // The event holds an index into the job and not a pointer, so it is resolved through the job
    // before the comparison. A confirm of 1 asks the owner to question the user first.
    EXPECT_EQ(job.items.At(deletion->items.At(0)), item);
    EXPECT_EQ(1, deletion->confirm);
}

namespace {

// Keeps messages, timers among them, running for the given time, where a plain Sleep would hold
// them up. The unsigned subtraction stays right when the tick count wraps, and the short sleep
// keeps the loop from using a whole processor.
void PumpFor(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

} // namespace

// A run of appended items stops the picture pass and starts it again once,
// a while after the last of them.
TEST_F(JobItemViewTest, ARunOfAppendsRestartsThePicturesOnce)
{
    MakeView();
    // The refresh in MakeView has started the first pass, so the counts below start from 1.
    ASSERT_EQ(1, view->PicturePassesStarted());
    ASSERT_TRUE(view->PicturesRunning());
    for (int32_t i = 0; i < 10; ++i) {
        VokText number;
        number.Format(u"%i", 20 + i);
        ItemStruct* item = NewItem(number.CStr(), u"Tee");
        job.items.InsertAt(item, -1);
        // Appends one row directly instead of refreshing the view. Each call must leave the
        // pictures stopped, also while the restart from an earlier append is still waiting.
        view->AppendItem(item);
        EXPECT_FALSE(view->PicturesRunning());
    }
    EXPECT_EQ(13, view->GetItemCount());
    EXPECT_EQ(1, view->GetSelectedCount());
    // After one second the pass has not started again, and after 1.6 more it has, once for the ten
    // items. The waits bracket the delay, so a changed delay needs changed waits here.
    PumpFor(1000);
    EXPECT_EQ(1, view->PicturePassesStarted());
    PumpFor(1600);
    EXPECT_EQ(2, view->PicturePassesStarted());
    // The restart timer has to be off after firing, or it would start further passes with nothing
    // new to draw.
    EXPECT_FALSE(view->RestartTimer()->IsRunning());
    Pump();
    EXPECT_FALSE(view->PicturesRunning());
}

namespace {

// Global because the message handler is a plain function and cannot capture anything. Tests that
// count messages clear it first, as it carries over from one test to the next.
std::vector<std::u16string> g_told;

// Stands in for the message box: it records the text, a null one as an empty string, and answers
// OK, so that no real box waits for a click. Tests put the previous handler back when they finish.
int32_t TellTest(const UiMessageRequest& request)
{
    g_told.push_back(request.text ? request.text : u"");
    return IDOK;
}

// A straight whose length follows what it is asked, up to a limit; its own
// class, so that copies of it are made of it.
class ScaledProbe : public ProbeStraight
{
public:
    static constexpr uint32_t ScaledId = 97000077;

    ScaledProbe() : ProbeStraight(866) { length = 1000; }
    uint32_t ClassId() const override { return ScaledId; }
    // Refuses a length above the limit and leaves the old one in place. An accepted length is
    // stored as it is, so a test can work out the result by hand.
    bool SetLength(double wanted) override
    {
        if (wanted > s_limit)
            return false;
        length = wanted;
        return true;
    }
    static Storable* Create() { return new ScaledProbe(); }
    static void Register()
    {
        RegisterProbe();
        StorableRegistry* registry = StorableRegistry::Instance();
        // The registry is shared by all tests in the program, so the class is added once and later
        // calls leave it alone. The base probe is registered first.
        if (!registry->FindById(ScaledId))
            RegisterStorableClass(registry, &ScaledProbe::Create, ScaledId, u"ScaledProbe");
    }

    // Static, so that it also binds the copies a command makes for itself, which a test cannot
    // reach beforehand. A test that lowers it has to raise it again for the tests that follow.
    static inline double s_limit = 1e12;
};

// Answers the one prompt: what it showed, then the typed text and the button.
std::function<void()> AnswerPrompt(std::u16string* shown, const char16_t* text, int button)
{
    return [shown, text, button] {
        HWND dialog = ModalSteps::FindDialogWithItem(IDCANCEL);
        // The real prompt with offered values is a combo box with an edit.
        HWND edit = GetDlgItem(dialog, 1273);
        // Holds 63 characters and the terminator, matching the limit passed below. It stays empty
        // when the control is not found.
        char16_t buffer[64] = {};
        if (edit) {
            GetWindowTextW(edit, reinterpret_cast<LPWSTR>(buffer), 63);
            // The text goes to the edit inside the combo box. It is selected as a whole and then
            // typed over character by character, so the box sees the same messages as from a
            // keyboard.
            HWND typed = FindWindowExW(edit, nullptr, u"Edit", nullptr);
            if (text && typed) {
                SetFocus(typed);
                SendMessageW(typed, EM_SETSEL, 0, -1);
                for (const char16_t* c = text; *c; ++c)
                    SendMessageW(typed, WM_CHAR, WPARAM(*c), 1);
            }
        }
        if (shown)
            *shown = buffer;
        ModalSteps::Click(dialog, button);
    };
}

} // namespace

// Scales 50 and 100 start the prompt at the mixed value, which changes
// nothing; a new scale reaches every scaled item, a length-costed one keeps
// its drawn length, and the owner hears of the changed items.
TEST_F(JobItemViewTest, TheTakeOffScaleReachesTheScaledItems)
{
    // The previous handler is kept and put back at the end, so that later tests do not write into
    // this test's list.
    const UiMessageHandler previous = SetUiMessageHandler(&TellTest);
    g_told.clear();
    // Scales of 50 and 100 make the selection mixed. The third item has scale 0 and stands for one
    // without a scale, which the command must leave alone.
    job.items.At(0)->scale = 50;
    job.items.At(1)->scale = 100;
    job.items.At(2)->scale = 0;
    ItemStruct* costed = NewItem(u"4", u"Flexible");
    costed->scale = 50;
    // The probe starts at length 1000, which makes the scaled length easy to check later.
    ScaledProbe* probe = new ScaledProbe();
    probe->SetItem(costed);
    costed->pattern = probe;
    costed->cost.lengthCosted = 1;
    job.items.InsertAt(costed, -1);
    // The other items are set to be not length-costed, so that the probe's item is the single one
    // whose length should follow the scale.
    for (int32_t i = 0; i < job.items.Count(); ++i)
        if (job.items.At(i) != costed)
            job.items.At(i)->cost.lengthCosted = 0;
    MakeView();
    // An index of -1 selects every row.
    view->Select(-1, false);

    Menu menu(nullptr);
    view->FillItemMenu(&menu);
    EXPECT_NE(nullptr, FindEntry(&menu, JobItemView::CmdTakeOffScale));

    std::u16string shown;
    {
        // Presses OK without typing, so the prompt's starting value is what gets accepted.
        ModalSteps steps({ AnswerPrompt(&shown, nullptr, IDOK) });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(IDCANCEL) != nullptr; });
        Command(JobItemView::CmdTakeOffScale);
        EXPECT_TRUE(steps.AllDone());
    }
    // The mixed value is offered by its name, not as a scale.
    EXPECT_FALSE(shown.empty());
    // A name without any digit cannot be mistaken for one of the scales 50 or 100.
    EXPECT_EQ(std::u16string::npos, shown.find_first_of(u"0123456789"));
    EXPECT_TRUE(owner->events.empty());
    EXPECT_TRUE(g_told.empty());
    EXPECT_EQ(50, job.items.At(0)->scale);

    {
        ModalSteps steps({ AnswerPrompt(nullptr, u"100", IDOK) });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(IDCANCEL) != nullptr; });
        Command(JobItemView::CmdTakeOffScale);
        EXPECT_TRUE(steps.AllDone());
    }
    EXPECT_EQ(100, job.items.At(0)->scale);
    EXPECT_EQ(100, job.items.At(1)->scale);
    EXPECT_EQ(0, job.items.At(2)->scale);
    EXPECT_EQ(100, costed->scale);
    // The scale went from 50 to 100, so the length doubles from 1000 to 2000 and the line keeps
    // its size on the drawing.
    EXPECT_DOUBLE_EQ(2000, costed->GetLength());
    ASSERT_EQ(1u, g_told.size());
    // The message begins with 2 while the event carries three items. The two numbers count
    // different things, so one cannot be used to check the other.
    EXPECT_EQ("2 ", VokTestNarrow(g_told[0].c_str()).substr(0, 2));
    JobUpdateInfo* update = owner->Last<JobUpdateInfo>(JobEventUpdateInfo);
    ASSERT_NE(nullptr, update);
    EXPECT_EQ(3, update->items.Count());
    EXPECT_EQ(1, update->refresh);
    SetUiMessageHandler(previous);
}

// The selected items' content records are edited together: a typed version
// reaches both on OK, Cancel leaves them.
TEST_F(JobItemViewTest, ContentRecordsOfTheSelectionAreEditedTogether)
{
    const UiMessageHandler previous = SetUiMessageHandler(&TellTest);
    MakeView();
    view->SelectOnly(0, false);
    view->Select(2, false);
    // Builds a step that types a version over the old one through key messages and then presses
    // the given button.
    auto typeVersion = [](const char16_t* version, int button) {
        return [version, button] {
            HWND dialog = ModalSteps::FindDialogWithItem(DbLockEditor::IdVersion);
            HWND edit = GetDlgItem(dialog, DbLockEditor::IdVersion);
            SetFocus(edit);
            SendMessageW(edit, EM_SETSEL, 0, -1);
            for (const char16_t* c = version; *c; ++c)
                SendMessageW(edit, WM_CHAR, WPARAM(*c), 1);
            ModalSteps::Click(dialog, button);
        };
    };
    // Cancel comes first, while the versions are still 0. In the other order a wrongly applied
    // Cancel could not be told from the result of OK.
    for (int button : { IDCANCEL, IDOK }) {
        ModalSteps steps({ typeVersion(u"7", button) });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(DbLockEditor::IdVersion) != nullptr; });
        Command(JobItemView::CmdLockInfo);
        EXPECT_TRUE(steps.AllDone());
        const int32_t expected = button == IDOK ? 7 : 0;
        EXPECT_EQ(expected, job.items.At(0)->locker.GetVersion()) << button;
        EXPECT_EQ(expected, job.items.At(2)->locker.GetVersion()) << button;
        // The middle item is not selected and has to stay at 0 in both rounds.
        EXPECT_EQ(0, job.items.At(1)->locker.GetVersion()) << button;
    }
    SetUiMessageHandler(previous);
}

// A length-costed item of two pieces is asked for its total length: a new
// total gives a copy whose pieces share it, an unchanged one posts nothing,
// and a length the pattern refuses is reported and posts nothing.
TEST_F(JobItemViewTest, ALengthCostedItemChangesByItsTotalLength)
{
    const UiMessageHandler previous = SetUiMessageHandler(&TellTest);
    g_told.clear();
    // The command works on a copy of the item, and the pattern's copy is made through its
    // registered class, so the class has to be known first.
    ScaledProbe::Register();
    ScaledProbe::s_limit = 1e12;
    ItemStruct* run = NewItem(u"4", u"Duct run");
    ScaledProbe* probe = new ScaledProbe();
    probe->SetItem(run);
    run->pattern = probe;
    run->cost.lengthCosted = 1;
    // With two pieces the prompt's total and the length of one piece are different numbers, which
    // is what this test is about.
    run->quantity = 2;
    job.items.InsertAt(run, -1);
    MakeView();
    view->SelectOnly(3, false);
    ASSERT_EQ(run, RowItem(3));

    // The prompt's edit, found by its place in the prompt.
    auto answer = [](std::u16string* shown, std::function<std::u16string(double)> typed) {
        // The step reads the number on show and lets the caller derive the new one from it. That
        // way the test does not need to know in which unit or format the prompt shows the total.
        return [shown, typed] {
            HWND dialog = ModalSteps::FindDialogWithItem(IDCANCEL);
            HWND edit = FindWindowExW(dialog, nullptr, u"Edit", nullptr);
            char16_t buffer[64] = {};
            GetWindowTextW(edit, reinterpret_cast<LPWSTR>(buffer), 63);
            *shown = buffer;
            const std::u16string text = typed(std::stod(VokTestNarrow(buffer)));
            SetWindowTextW(edit, reinterpret_cast<LPCWSTR>(text.c_str()));
            ModalSteps::Click(dialog, IDOK);
        };
    };
    // std::to_string writes six decimals in plain ASCII, so its characters can be widened one by
    // one.
    auto number = [](double x) {
        const std::string s = std::to_string(x);
        return std::u16string(s.begin(), s.end());
    };
    std::u16string shown;
    // The first round types the same total back and must post nothing. The second types one and a
    // half times the total.
    for (auto typed : std::vector<std::function<std::u16string(double)>>{
             [&](double old) { return number(old); },
             [&](double old) { return number(old * 1.5); } }) {
        ModalSteps steps({ answer(&shown, typed) });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(IDCANCEL) != nullptr; });
        Command(JobItemView::CmdChangeQuantity);
        EXPECT_TRUE(steps.AllDone());
    }
    ASSERT_EQ(1u, owner->events.size());
    JobReplaceItem* replace = owner->Last<JobReplaceItem>(JobEventReplaceItem);
    ASSERT_NE(nullptr, replace);
    EXPECT_EQ(run, replace->oldItem);
    ASSERT_NE(nullptr, replace->newItem);
    EXPECT_EQ(2, replace->newItem->quantity);
    // The total is shared by two pieces, so each goes from 1000 to 1500. The tolerance covers what
    // the trip through the prompt's text rounds off.
    EXPECT_NEAR(1500.0, replace->newItem->GetLength(), 0.01);
    EXPECT_DOUBLE_EQ(1000.0, run->GetLength());
    delete replace->newItem;
    owner->events.clear();

    // Too long for the pattern: the user is told, nothing is posted.
    ScaledProbe::s_limit = 1200;
    // Twice the total asks for 2000 a piece, above the limit of 1200, so the pattern refuses it.
    ModalSteps steps({ answer(&shown, [&](double old) { return number(old * 2); }) });
    steps.WaitFor([] { return ModalSteps::FindDialogWithItem(IDCANCEL) != nullptr; });
    Command(JobItemView::CmdChangeQuantity);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_TRUE(owner->events.empty());
    // The list was cleared at the start of the test, so a single message also shows that the two
    // earlier rounds reported nothing.
    EXPECT_EQ(1u, g_told.size());
    ScaledProbe::s_limit = 1e12;
    SetUiMessageHandler(previous);
}

namespace {

// Recognises the dialog by its copies edit, so it also answers whether the options are open at
// all; it gives null when they are not.
HWND OptionsDialog()
{
    return ModalSteps::FindDialogWithItem(DuplicateItemOptions::IdCopies);
}

void SetItemText(HWND dialog, int id, const char16_t* text)
{
    SetDlgItemTextW(dialog, id, reinterpret_cast<LPCWSTR>(text));
}

// Fills the duplicate options as a user would: copies, a naming button and
// its text, then the button that ends the dialog.
std::function<void()> Duplicate(const char16_t* copies, int naming, const char16_t* name,
                                int button)
{
    return [=] {
        HWND dialog = OptionsDialog();
        SetItemText(dialog, DuplicateItemOptions::IdCopies, copies);
        // Chooses the naming first, because that decides which of the two edits the text belongs
        // to. A null name, as with kept names, leaves both edits alone.
        SendMessageW(GetDlgItem(dialog, naming), BM_CLICK, 0, 0);
        if (name)
            SetItemText(dialog, naming == DuplicateItemOptions::IdOneName
                                    ? DuplicateItemOptions::IdName
                                    : DuplicateItemOptions::IdNames,
                        name);
        ModalSteps::Click(dialog, button);
    };
}

} // namespace

// NextSeriesName changes the text in place and returns the number it ended on. Without a trailing
// number it appends start plus step: "Duct" with step 1 gives "Duct1", and "B" with step 0 and
// start 5 gives "B5".
TEST(ItemSeriesNames, TheTrailingNumberStepsWithItsZeros)
{
    // The rows with 09 show what keepWidth does. After a letter, "A09" becomes "A10" with it and
    // "A010" without, where the zero stays in front of the new number. After a dot, as in "A.09",
    // the width is kept even without the flag.
    const struct { const char16_t* text; int32_t step; bool keepWidth; int32_t start;
                   const char16_t* next; int32_t answer; } cases[] = {
        { u"Duct 007", 1, false, 0, u"Duct 008", 8 },
        { u"Duct", 1, false, 0, u"Duct1", 1 },
        { u"Duct1", 1, false, 0, u"Duct2", 2 },
        { u"A.09", 1, false, 0, u"A.10", 10 },
        { u"A09", 1, true, 0, u"A10", 10 },
        { u"A09", 1, false, 0, u"A010", 10 },
        { u"B12", 0, false, 0, u"B12", 12 },
        { u"B", 0, false, 5, u"B5", 5 },
        { u"", 1, false, 0, u"1", 1 },
    };
    for (const auto& c : cases) {
        VokText text(c.text);
        // This call has to come before the comparison of the text below, since it is what changes
        // it.
        EXPECT_EQ(c.answer, ManualNestJob::NextSeriesName(text, c.step, c.keepWidth, c.start))
            << VokTestNarrow(c.text);
        EXPECT_EQ(VokText(c.next), text) << VokTestNarrow(c.text);
    }
}

// Two items copied three times keep their names and take the job's next
// numbers item by item within each pass; each copy equals its source but
// for the number. Cancel sends nothing.
TEST_F(JobItemViewTest, DuplicatesAreNumberedOnFromTheJobsNextNumber)
{
    // The sections and the second description differ from what a new item gets, so that the checks
    // below can tell a real copy from a fresh item.
    job.items.At(0)->section = 3;
    job.items.At(2)->section = 3;
    job.items.At(2)->description = u"Bend";
    MakeView();
    view->SelectOnly(0, false);
    view->Select(2, false);
    for (int button : { IDCANCEL, IDOK }) {
        ModalSteps steps({ Duplicate(u"3", DuplicateItemOptions::IdKeepNames, nullptr, button) });
        steps.WaitFor([] { return OptionsDialog() != nullptr; });
        Command(JobItemView::CmdDuplicate);
        EXPECT_TRUE(steps.AllDone());
    }
    ASSERT_EQ(1u, owner->events.size());
    JobAddItemStructs* added = owner->Last<JobAddItemStructs>(JobEventAddItemStructs);
    ASSERT_NE(nullptr, added);
    // Two sources times three copies, counting just the OK round; the cancelled one must not have
    // added an event.
    ASSERT_EQ(6, added->items.Count());
    const char16_t* names[] = { u"Straight duct", u"Bend" };
    for (int32_t i = 0; i < 6; ++i) {
        ItemStruct* copy = added->items.At(i);
        // The job ends at number 3, so the copies run from 4 to 9. Index i modulo 2 names the
        // source, as each pass takes both items before the next pass starts.
        EXPECT_EQ(VokText().Format(u"%i", int(4 + i)), copy->number) << i;
        EXPECT_EQ(VokText(names[i % 2]), copy->description) << i;
        EXPECT_EQ(VokText(u"Riser"), copy->notes) << i;
        EXPECT_EQ(3, copy->section) << i;
        EXPECT_EQ(1, copy->quantity) << i;
        // The copies travel in the event alone. Neither the view nor the job may hold them before
        // the owner takes them in.
        EXPECT_FALSE(view->FindItemByData(copy) >= 0);
    }
    EXPECT_EQ(3, job.items.Count());
    EXPECT_EQ(VokText(u"1"), job.items.At(0)->number);
    // No owner takes these copies into a job here, so the test deletes them.
    for (int32_t i = 0; i < 6; ++i)
        delete added->items.At(i);
}

// One name for all continues its trailing number; names from a list are
// taken in turn, and too few names keep the dialog open.
TEST_F(JobItemViewTest, DuplicateNamesFollowTheSeriesOrTheList)
{
    MakeView();
    view->SelectOnly(1, false);
    {
        // The first copy gets the typed name unchanged and the count goes on from there, so three
        // copies end at 009.
        ModalSteps steps({ Duplicate(u"3", DuplicateItemOptions::IdOneName, u"Riser 007", IDOK) });
        steps.WaitFor([] { return OptionsDialog() != nullptr; });
        Command(JobItemView::CmdDuplicate);
        EXPECT_TRUE(steps.AllDone());
    }
    JobAddItemStructs* added = owner->Last<JobAddItemStructs>(JobEventAddItemStructs);
    ASSERT_NE(nullptr, added);
    ASSERT_EQ(3, added->items.Count());
    EXPECT_EQ(VokText(u"Riser 007"), added->items.At(0)->description);
    EXPECT_EQ(VokText(u"Riser 008"), added->items.At(1)->description);
    EXPECT_EQ(VokText(u"Riser 009"), added->items.At(2)->description);
    for (int32_t i = 0; i < 3; ++i)
        delete added->items.At(i);
    // Removes the old event, whose items were just deleted, so that the next look at the last
    // event cannot find it.
    owner->events.clear();

    // Two items twice need four names: three refuse OK, four pass.
    const UiMessageHandler previous = SetUiMessageHandler(&TellTest);
    g_told.clear();
    view->Select(2, false);
    bool refused = false;
    {
        // The blank between two commas does not count, so the first list has three names for four
        // copies and OK is refused. The second step checks that the dialog is still there, and the
        // third adds the missing name.
        ModalSteps steps({ Duplicate(u"2", DuplicateItemOptions::IdNameList, u"a, b, , c", IDOK),
                           [&] { refused = OptionsDialog() != nullptr; },
                           Duplicate(u"2", DuplicateItemOptions::IdNameList, u"a, b, , c,d", IDOK) });
        steps.WaitFor([] { return OptionsDialog() != nullptr; });
        Command(JobItemView::CmdDuplicate);
        EXPECT_TRUE(steps.AllDone());
    }
    SetUiMessageHandler(previous);
    EXPECT_TRUE(refused);
    // One refusal gives one message, and the accepted list adds none.
    EXPECT_EQ(1u, g_told.size());
    added = owner->Last<JobAddItemStructs>(JobEventAddItemStructs);
    ASSERT_NE(nullptr, added);
    ASSERT_EQ(4, added->items.Count());
    const char16_t* names[] = { u"a", u"b", u"c", u"d" };
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(VokText(names[i]), added->items.At(i)->description) << i;
        delete added->items.At(i);
    }
}

// A sub-assembly copied with one of its own sub-items is copied once,
// bringing its sub-items.
TEST_F(JobItemViewTest, ASubAssemblyIsDuplicatedOnceWithItsSubItems)
{
    ItemStruct* assembly = NewItem(u"10", u"Assembly");
    assembly->MakeSubAssembly(true);
    assembly->subAssembly->ownsSubItems = 0;
    ItemStruct* part = NewItem(u"11", u"Member");
    job.items.InsertAt(assembly, -1);
    job.items.InsertAt(part, -1);
    assembly->subAssembly->AddSubItem(part);
    ASSERT_TRUE(assembly->LinkSubItem(part));
    MakeView();
    const int32_t row = view->FindItemByData(assembly);
    view->SelectOnly(row, false);
    // The member has a row only while its sub-assembly is open, so it must be opened before both
    // can be selected.
    Command(JobItemView::CmdToggleExpand);
    view->SelectOnly(row, false);
    view->Select(view->FindItemByData(part), false);
    ASSERT_EQ(2, view->GetSelectedCount());
    ModalSteps steps({ Duplicate(u"1", DuplicateItemOptions::IdKeepNames, nullptr, IDOK) });
    steps.WaitFor([] { return OptionsDialog() != nullptr; });
    Command(JobItemView::CmdDuplicate);
    EXPECT_TRUE(steps.AllDone());
    JobAddItemStructs* added = owner->Last<JobAddItemStructs>(JobEventAddItemStructs);
    ASSERT_NE(nullptr, added);
    // Both rows are selected, but the member already comes along inside its sub-assembly. A second
    // entry here would mean it was copied twice.
    ASSERT_EQ(1, added->items.Count());
    ItemStruct* copy = added->items.At(0);
    ASSERT_TRUE(copy->IsSubAssembly());
    ASSERT_EQ(1, copy->subAssembly->Count());
    ItemStruct* copiedPart = copy->subAssembly->GetSubItem(0);
    ASSERT_NE(nullptr, copiedPart);
    // The copy needs a member of its own. Sharing the original would tie the two sub-assemblies to
    // one item.
    EXPECT_NE(part, copiedPart);
    EXPECT_EQ(VokText(u"Member"), copiedPart->description);
    delete copy;
}

// The selection becomes one sub-assembly, a sub-item per unit, handed over
// to be written; the item file it makes reads back into the same items.
TEST_F(JobItemViewTest, TheSelectionBecomesASubAssemblyItemFile)
{
    // Two units of the first item must become two separate sub-items, which together with the bend
    // makes three.
    job.items.At(0)->quantity = 2;
    job.items.At(1)->description = u"Bend";
    MakeView();
    view->SelectOnly(0, false);
    view->Select(1, false);
    Menu menu(nullptr);
    view->FillItemMenu(&menu);
    ASSERT_NE(nullptr, FindEntry(&menu, JobItemView::CmdCreateSubAssemblyFile));
    Command(JobItemView::CmdCreateSubAssemblyFile);
    JobCreateItemFiles* files = owner->Last<JobCreateItemFiles>(JobEventCreateItemFiles);
    ASSERT_NE(nullptr, files);
    EXPECT_TRUE(files->target.IsEmpty());
    EXPECT_EQ(1, files->options[0]);
    EXPECT_EQ(0, files->options[1]);
    EXPECT_EQ(0, files->options[2]);
    ASSERT_EQ(1, files->items.Count());
    ItemStruct* assembly = files->items.At(0);
    ASSERT_TRUE(assembly->IsSubAssembly());
    EXPECT_EQ(1, assembly->quantity);
    const char16_t* expected[] = { u"Straight duct", u"Straight duct", u"Bend" };
    ASSERT_EQ(3, assembly->subAssembly->Count());
    for (int32_t i = 0; i < 3; ++i) {
        // The sub-items are copies stripped for use inside the new sub-assembly: no number,
        // quantity 1 and no parent link. The job's items keep their quantity and number, which is
        // checked after the loop.
        ItemStruct* part = assembly->subAssembly->GetSubItem(i);
        EXPECT_EQ(VokText(expected[i]), part->description);
        EXPECT_TRUE(part->number.IsEmpty());
        EXPECT_EQ(1, part->quantity);
        EXPECT_EQ(nullptr, part->parentItem);
    }
    EXPECT_EQ(2, job.items.At(0)->quantity);
    EXPECT_EQ(VokText(u"1"), job.items.At(0)->number);

    VokTestFolder folder("subassembly");
    ASSERT_TRUE(folder.Made());
    const UiMessageHandler previousBox = SetUiMessageHandler(&TellTest);
    g_told.clear();
    RegisterItemClasses();
    // Saving and reading run against a database made for this test. It is a local object, so the
    // former one has to be current again before this one goes out of scope.
    VokDatabase database;
    VokDatabase* previous = VokDatabase::Get();
    VokDatabase::SetCurrent(&database);
    const std::u16string path = folder.Path(u"Assembly.ITM");
    // The results are kept and checked later. An ASSERT that failed right here would leave the
    // test with the local database still current and the test's message handler still in place.
    const bool saved = assembly->SaveFile(path.c_str(), 0);
    ItemStruct read;
    const bool readBack = read.ReadFile(path.c_str(), 0, 0);
    VokDatabase::SetCurrent(previous);
    SetUiMessageHandler(previousBox);
    // Any message shown while saving or reading counts as a failure and is printed with its text.
    for (const auto& told : g_told)
        ADD_FAILURE() << VokTestNarrow(told.c_str());
    ASSERT_TRUE(saved);
    ASSERT_TRUE(readBack);
    ASSERT_TRUE(read.IsSubAssembly());
    ASSERT_EQ(3, read.subAssembly->Count());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(VokText(expected[i]), read.subAssembly->GetSubItem(i)->description);
    // The sub-items are written inside the one item file and not as files of their own.
    EXPECT_EQ(1, folder.FileCount());

    // A sub-assembly alone makes nothing.
    owner->events.clear();
    // This selection holds a sub-assembly and nothing else, which the command must turn down
    // without an event.
    ItemStruct* other = NewItem(u"9", u"Group");
    other->MakeSubAssembly(true);
    job.items.InsertAt(other, -1);
    view->Refresh();
    view->SelectOnly(view->FindItemByData(other), false);
    Command(JobItemView::CmdCreateSubAssemblyFile);
    EXPECT_TRUE(owner->events.empty());
}

// Hidden items have no row; showing the hidden entries brings them back
// and tells the owner about exactly those.
TEST_F(JobItemViewTest, HiddenItemsShowAgain)
{
    // Hidden before the view exists, so that its first filling already has to leave the item out.
    JobItemView::SetHidden(job.items.At(1), true);
    MakeView();
    ASSERT_EQ(2, view->GetItemCount());
    EXPECT_LT(view->FindItemByData(job.items.At(1)), 0);
    Command(JobListView::CmdShowHidden);
    EXPECT_EQ(3, view->GetItemCount());
    EXPECT_FALSE(JobItemView::IsHidden(job.items.At(1)));
    JobUpdateInfo* update = owner->Last<JobUpdateInfo>(JobEventUpdateInfo);
    ASSERT_NE(nullptr, update);
    // The two items that were visible all along must not be listed, or the owner would update more
    // than has changed.
    ASSERT_EQ(1, update->items.Count());
    EXPECT_EQ(job.items.At(1), update->items.At(0));
    EXPECT_EQ(1, update->refresh);
    // Nothing hidden: nothing to tell.
    owner->events.clear();
    Command(JobListView::CmdShowHidden);
    EXPECT_TRUE(owner->events.empty());
}

namespace {

// A sub-assembly whose update refuses one specification.
class RefusingProbe : public ProbeStraight
{
public:
    RefusingProbe() : ProbeStraight(866) {}
    // Refuses when the item carries the refused specification and accepts anything else, also when
    // the pattern has no item. The command has to set the new specification before it calls this.
    bool UpdateSubAssembly(VokText*) override
    {
        return !GetItem() || GetItem()->specification != s_refused;
    }
    static inline int32_t s_refused = 3;
};

// Called once for each child window. The LPARAM carries the address of the string that collects
// the texts, and returning TRUE keeps the enumeration going.
BOOL CALLBACK AddChildText(HWND child, LPARAM p)
{
    char16_t buffer[1024] = {};
    GetWindowTextW(child, reinterpret_cast<LPWSTR>(buffer), 1023);
    *reinterpret_cast<std::u16string*>(p) += buffer;
    return TRUE;
}

// All the texts of a window's controls, one after the other.
std::u16string TextsOf(HWND window)
{
    // The texts are joined without separators, so a search is reliable within one control's text
    // but can also match across the border of two.
    std::u16string all;
    EnumChildWindows(window, AddChildText, reinterpret_cast<LPARAM>(&all));
    return all;
}

} // namespace

// A specification chosen for the selected items reaches those with a
// pattern; one whose update refuses it keeps its old one and is reported.
// Cancel changes nothing.
TEST_F(JobItemViewTest, NewSpecificationsReachTheItemsOrAreReported)
{
    const UiMessageHandler previousBox = SetUiMessageHandler(&TellTest);
    g_told.clear();
    VokDatabase database;
    database.InitDefaults();
    VokDatabase* previous = VokDatabase::GetCurrentOverride();
    VokDatabase::SetCurrent(&database);
    // The items use ids 1 to 3 for these in the order they are added. Choosing id 3 must therefore
    // bring "S3" into the report, and 3 is also the value the refusing probe turns down.
    for (const char16_t* name : { u"S1", u"S2", u"S3" })
        database.specs.Add(new SpecInfo(SpecDatabase::KindItem, name));
    ItemStruct* plain = NewItem(u"4", u"Duct");
    ItemStruct* assembly = NewItem(u"5", u"Plenum");
    assembly->MakeSubAssembly(true);
    // Both items start alike, with the rectangular kind and specification 1. Their patterns make
    // the difference: the plain duct accepts the change, while the plenum's probe refuses it.
    for (ItemStruct* item : { plain, assembly }) {
        item->pattern = item == plain ? static_cast<Pattern*>(new ProbeStraight(866))
                                      : new RefusingProbe();
        item->pattern->SetItem(item);
        item->categoryFlags = EnterItemSpecs::KindRect;
        item->specification = 1;
        job.items.InsertAt(item, -1);
    }
    MakeView();
    view->Select(-1, false);

    // Builds a step that picks a specification through the dialog's own combo box. The list is
    // filled first, because the id can be selected only once its row is there.
    auto choose = [](int32_t spec, int button) {
        return [spec, button] {
            HWND handle = ModalSteps::FindDialogWithItem(EnterItemSpecs::IdRect);
            EnterItemSpecs* dialog = dynamic_cast<EnterItemSpecs*>(Window::FromHandle(handle));
            ASSERT_NE(nullptr, dialog);
            SpecCombo* combo = dialog->Combo(EnterItemSpecs::Rect);
            combo->FillList();
            combo->SelectByIdNotify(spec);
            ModalSteps::Click(handle, button);
        };
    };
    std::u16string report;
    // The report is a box with an OK button, read as one text and then closed, so that the command
    // can return.
    auto readReport = [&report] {
        HWND box = ModalSteps::FindDialogWithItem(IDOK);
        report = TextsOf(box);
        ModalSteps::Click(box, IDOK);
    };
    {
        // Chooses the refused specification but cancels, so both items must still have
        // specification 1 afterwards.
        ModalSteps steps({ choose(3, IDCANCEL) });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(EnterItemSpecs::IdRect) != nullptr; });
        Command(JobItemView::CmdSpecifications);
        EXPECT_TRUE(steps.AllDone());
    }
    EXPECT_EQ(1, plain->specification);
    EXPECT_EQ(1, assembly->specification);
    // The rows' pictures set the items up; the assembly is set up anew.
    assembly->catalogue = 0;
    {
        // Two steps in a row: the dialog is accepted, and then the report that the refusal brings
        // up is read and closed.
        ModalSteps steps({ choose(3, IDOK), readReport });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(IDOK) != nullptr; });
        Command(JobItemView::CmdSpecifications);
        EXPECT_TRUE(steps.AllDone());
    }
    EXPECT_EQ(3, plain->specification);
    EXPECT_EQ(1, assembly->specification);
    // The report has to name the refused item and the specification it was meant to get, and must
    // not mention the duct, which took the change.
    EXPECT_NE(std::u16string::npos, report.find(u"Plenum")) << VokTestNarrow(report.c_str());
    EXPECT_NE(std::u16string::npos, report.find(u"\"S3\"")) << VokTestNarrow(report.c_str());
    EXPECT_EQ(std::u16string::npos, report.find(u"Duct")) << VokTestNarrow(report.c_str());
    for (const auto& told : g_told)
        ADD_FAILURE() << VokTestNarrow(told.c_str());
    VokDatabase::SetCurrent(previous);
    SetUiMessageHandler(previousBox);
}

// The swap-out prompt offers "none" only when it starts at no service, and
// writes the chosen service back on OK alone.
TEST_F(JobItemViewTest, TheSwapOutPromptChoosesAService)
{
    VokDatabase database;
    VokDatabase* previous = VokDatabase::GetCurrentOverride();
    VokDatabase::SetCurrent(&database);
    // A list of the test's own with two services, whose ids are whatever AddNew returned. It takes
    // the place of the database's list for the prompts and is exchanged again before either object
    // goes out of scope.
    ServicingInfo services;
    services.ClearContent();
    int32_t ids[2] = {};
    int32_t n = 0;
    for (const char16_t* name : { u"Supply", u"Extract" }) {
        ids[n] = services.services.AddNew();
        services.GetService(ids[n++])->name = name;
    }
    ServicingInfo* kept = database.services;
    database.services = &services;

    // A pick of 0 means that the step selects nothing. The last field tells whether the "none" row
    // should be offered, which depends on the starting service alone.
    struct Run { int32_t start; int32_t pick; int button; int32_t after; bool none; };
    const Run runs[] = {
        { 0, 0, IDOK, 0, true },
        { 0, ids[1], IDCANCEL, 0, true },
        { 0, ids[1], IDOK, ids[1], true },
        { ids[0], ids[1], IDOK, ids[1], false },
    };
    for (const Run& run : runs) {
        int32_t service = run.start;
        bool offeredNone = false;
        ModalSteps steps({ [&] {
            HWND handle = ModalSteps::FindDialogWithItem(SwapOutPrompt::IdService);
            SwapOutPrompt* prompt = dynamic_cast<SwapOutPrompt*>(Window::FromHandle(handle));
            ASSERT_NE(nullptr, prompt);
            ServiceCombo* combo = prompt->Combo();
            // Opens the list so that its rows can be counted, looks for id 0, the "none" row, and
            // closes it again before choosing.
            combo->DropDown();
            for (int32_t i = 0; i < combo->RowCount(); ++i)
                offeredNone = offeredNone || combo->IdAt(i) == 0;
            combo->CloseUp();
            if (run.pick)
                combo->SelectByIdNotify(run.pick);
            ModalSteps::Click(handle, run.button);
        } });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SwapOutPrompt::IdService) != nullptr; });
        // This test makes no view, so the prompt runs without a parent. It writes to the local
        // variable through the pointer, which is how the result after OK or Cancel can be seen.
        SwapOutPrompt prompt(view ? static_cast<Window*>(view) : nullptr, &service);
        prompt.Run(true);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_EQ(run.after, service) << run.start << " " << run.button;
        EXPECT_EQ(run.none, offeredNone) << run.start;
    }
    database.services = kept;
    VokDatabase::SetCurrent(previous);
}

namespace {

// Three items to filter: descriptions and quantities.
void MakeFilterItems(ManualNestJob& job)
{
    // The descriptions mix "Bend" and "bend" to show that case is ignored, and the quantities 1, 5
    // and 12 lie on, inside and outside the limits used in the expressions.
    const char16_t* names[] = { u"Straight duct", u"Bend 90", u"bend 45" };
    const int32_t counts[] = { 1, 5, 12 };
    for (int32_t i = 0; i < 3; ++i) {
        job.items.At(i)->description = names[i];
        job.items.At(i)->quantity = counts[i];
    }
}

// Puts the numbers of the passing items one after the other, so "23" means items 2 and 3. The
// items are tested even when parsing failed, because a broken expression has a defined outcome
// too: it lets them all pass.
std::string Matching(ManualNestJob& job, const char16_t* expression, bool* parsed = nullptr)
{
    FilterCondition root;
    const bool ok = root.Parse(expression);
    if (parsed)
        *parsed = ok;
    ReportContext context(&job);
    std::string numbers;
    for (int32_t i = 0; i < job.items.Count(); ++i) {
        // The condition reads its fields from the context, so each item has to be set there before
        // it is tested.
        context.SetObject(job.items.At(i), 0);
        if (root.TestObject(&context))
            numbers += VokTestNarrow(job.items.At(i)->number.CStr());
    }
    return numbers;
}

} // namespace

// Conditions on text and number fields, lists, ranges, and and or.
TEST_F(JobItemViewTest, FilterExpressionsSelectTheItemsThatPass)
{
    MakeFilterItems(job);
    MakeView();
    // Field 3 is the description and field 29 the quantity. In these rows = compares without
    // regard to case and takes a trailing star, @ finds a part of the text, ! negates, and ->
    // gives a range with both ends included: "#29!1->5" leaves only the 12 of item 3. A comma adds
    // alternatives.
    const struct { const char16_t* expression; const char* numbers; bool parses; } cases[] = {
        { u"", "123", true },
        { u"#3=bend*", "23", true },
        { u"#3 = BEND 90", "2", true },
        { u"#3@duct", "1", true },
        { u"#3!bend*", "1", true },
        { u"#3=a->c", "23", true },
        { u"#3=z->a", "", true },
        { u"#29>4", "23", true },
        { u"#29<5", "1", true },
        { u"#29=5", "2", true },
        { u"#29=1->5, 12", "123", true },
        { u"#29!1->5, 12", "", true },
        { u"#29!1->5", "3", true },
        { u"#3=bend*&#29>10", "3", true },
        { u"#3=straight*|#29=5", "12", true },
        { u"#3=bend*&#29>10|#29=1", "13", true },
        { u"#3=\"a&b\"", "", true },
        { u"no field here", "123", true },
        { u"#3=", "123", false },
        { u"#3 bend", "123", false },
    };
    // The and sign binds tighter than the or sign: "#3=bend*&#29>10|#29=1" passes item 3 through
    // its first half and item 1 through its second, which gives "13". If or came first, item 1
    // would fail on its description.
    for (const auto& c : cases) {
        bool parsed = false;
        EXPECT_EQ(c.numbers, Matching(job, c.expression, &parsed)) << VokTestNarrow(c.expression);
        EXPECT_EQ(c.parses, parsed) << VokTestNarrow(c.expression);
    }
    // Inside quotes the and sign belongs to the value, so there is one condition and not two.
    FilterCondition quoted(u"#3=\"a&b\"");
    ASSERT_EQ(1, quoted.children.Count());
    EXPECT_EQ(VokText(u"a&b"), quoted.children.At(0)->value);
    // Terms joined by and hang below one another, so three of them make a chain three levels deep.
    // Terms joined by or stand side by side under the root, as the next expression shows.
    FilterCondition chain(u"#3=a&#3=b&#3=c");
    EXPECT_EQ(3, chain.CommonFieldId());
    ASSERT_EQ(1, chain.children.Count());
    ASSERT_EQ(1, chain.children.At(0)->children.Count());
    EXPECT_EQ(1, chain.children.At(0)->children.At(0)->children.Count());
    FilterCondition either(u"#3=a|#29=1");
    EXPECT_EQ(2, either.children.Count());
    // The two terms ask for different fields, so there is no common one and the result is -1.
    EXPECT_EQ(-1, either.CommonFieldId());
}

// Selecting by filter with hide-others: the matching rows are selected, the
// other shown items are hidden and reported, an item hidden before stays out
// of the report; the expression heads the history. No match is told and
// changes nothing; Cancel changes nothing.
TEST_F(JobItemViewTest, SelectingByFilterSelectsAndHidesTheRest)
{
    const UiMessageHandler previous = SetUiMessageHandler(&TellTest);
    g_told.clear();
    MakeFilterItems(job);
    ItemStruct* hidden = NewItem(u"4", u"Bend 30");
    // Hidden from the start although it would match the filter on bends. It must neither come back
    // into view nor appear among the items the filter has hidden.
    JobItemView::SetHidden(hidden, true);
    job.items.InsertAt(hidden, -1);
    ItemStruct* extra = NewItem(u"5", u"Tee");
    job.items.InsertAt(extra, -1);
    MakeView();
    ASSERT_EQ(4, view->GetItemCount());
    // Selects an item that no filter below on bends or pipes matches, so that a selection left
    // alone can be told from a new one.
    view->SelectOnly(view->FindItemByData(extra), false);

    // Builds a step that clears the expression, types the new one through key messages and, when
    // asked, clicks the hide-others box once.
    auto filter = [](const char16_t* expression, bool hide, int button) {
        return [=] {
            HWND dialog = ModalSteps::FindDialogWithItem(FilterPrompt::IdExpression);
            HWND edit = GetDlgItem(dialog, FilterPrompt::IdExpression);
            SetFocus(edit);
            SendMessageW(edit, EM_SETSEL, 0, -1);
            SendMessageW(edit, WM_CLEAR, 0, 0);
            for (const char16_t* c = expression; *c; ++c)
                SendMessageW(edit, WM_CHAR, WPARAM(*c), 1);
            if (hide)
                SendMessageW(GetDlgItem(dialog, FilterPrompt::IdHideOthers), BM_CLICK, 0, 0);
            ModalSteps::Click(dialog, button);
        };
    };
    auto run = [&](const char16_t* expression, bool hide, int button) {
        ModalSteps steps({ filter(expression, hide, button) });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(FilterPrompt::IdExpression) != nullptr; });
        Command(JobListView::CmdSelectByFilter);
        EXPECT_TRUE(steps.AllDone());
    };

    run(u"#3=bend*", true, IDCANCEL);
    EXPECT_TRUE(owner->events.empty());
    EXPECT_EQ(4, view->GetItemCount());
    // A cancelled prompt must not leave its expression in the history either.
    EXPECT_EQ(0, view->Details().filterHistory.Count());

    // Nothing matches: one message, the four rows and the single selection stay as they were. The
    // expression is still remembered, which is why the history holds two entries after the next
    // run.
    run(u"#3=pipe*", true, IDOK);
    EXPECT_EQ(1u, g_told.size());
    EXPECT_TRUE(owner->events.empty());
    EXPECT_EQ(4, view->GetItemCount());
    EXPECT_EQ(1, view->GetSelectedCount());

    run(u"#3=bend*", true, IDOK);
    ASSERT_EQ(2, view->GetItemCount());
    ASSERT_EQ(2, view->GetSelectedCount());
    for (int32_t row = 0; row < 2; ++row) {
        ItemStruct* item = RowItem(row);
        EXPECT_TRUE(item == job.items.At(1) || item == job.items.At(2));
    }
    JobUpdateInfo* update = owner->Last<JobUpdateInfo>(JobEventUpdateInfo);
    ASSERT_NE(nullptr, update);
    // Five items less two matches and the one hidden before leaves two newly hidden ones, the
    // straight duct and the tee, listed in the job's order.
    ASSERT_EQ(2, update->items.Count());
    EXPECT_EQ(job.items.At(0), update->items.At(0));
    EXPECT_EQ(extra, update->items.At(1));
    EXPECT_EQ(1, update->refresh);
    EXPECT_TRUE(JobItemView::IsHidden(extra));
    ASSERT_EQ(2, view->Details().filterHistory.Count());
    EXPECT_EQ(VokText(u"#3=bend*"), *view->Details().filterHistory.At(0));
    UpdateWindow(m_dialog->Handle());
    Pump();
    EXPECT_TRUE(VokTestWritePicture(m_dialog->Handle(), "job-item-view-filtered.png"));

    // Without hiding, the selection alone follows the filter.
    Command(JobListView::CmdShowHidden);
    // All five items have rows again, those hidden by the filter and the one hidden at the start.
    ASSERT_EQ(5, view->GetItemCount());
    owner->events.clear();
    run(u"#29>4", false, IDOK);
    EXPECT_TRUE(owner->events.empty());
    EXPECT_EQ(5, view->GetItemCount());
    // Quantities of 5 and 12 pass; the other three items have 1.
    EXPECT_EQ(2, view->GetSelectedCount());
    SetUiMessageHandler(previous);
}

// The duplicate options on their own: the caption counts names against
// copies times items, switching from the list to one name moves the text and
// stores only the name edit's, and the first number is fixed without its
// feature bit.
TEST_F(JobItemViewTest, DuplicateOptionsCountCopiesAndMoveTheNameText)
{
    MakeView();
    // Starting values handed to the dialog by pointer. The 7 is there to show that a disabled
    // number edit hands it back unchanged, and the -1 does the same for the section.
    int32_t section = -1, naming = DuplicateItemOptions::NamesFromList, first = 7, copies = 1;
    VokText name(u"a, b");
    std::u16string caption;
    bool numberEnabled = true;
    ModalSteps steps({ [&] {
        HWND dialog = OptionsDialog();
        numberEnabled = IsWindowEnabled(GetDlgItem(dialog, DuplicateItemOptions::IdFirstNumber));
        SetItemText(dialog, DuplicateItemOptions::IdCopies, u"3");
        char16_t buffer[128] = {};
        // Reads the caption right after the copies were set, while the list of names is still the
        // chosen way.
        GetDlgItemTextW(dialog, DuplicateItemOptions::IdNameList, reinterpret_cast<LPWSTR>(buffer), 127);
        caption = buffer;
        // Changes the list's edit and then switches to one name. Nothing is typed into the name
        // edit, so the text found there at the end can only have been moved by the switch.
        SetItemText(dialog, DuplicateItemOptions::IdNames, u"Riser 01");
        SendMessageW(GetDlgItem(dialog, DuplicateItemOptions::IdOneName), BM_CLICK, 0, 0);
        SetItemText(dialog, DuplicateItemOptions::IdCopies, u"3");
        ModalSteps::Click(dialog, IDOK);
    } });
    steps.WaitFor([] { return OptionsDialog() != nullptr; });
    // The 0 passes no feature bits, which is why the first number is disabled. The final 2 is the
    // number of items, so three copies want 3 * 2 = 6 names.
    DuplicateItemOptions options(view, 0, &section, &naming, &name, &first, &copies, 2);
    options.Run(true);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_TRUE(options.IsAccepted());
    // Two names of six wanted.
    EXPECT_NE(std::u16string::npos, caption.find(u"(2/6")) << VokTestNarrow(caption.c_str());
    EXPECT_FALSE(numberEnabled);
    EXPECT_EQ(DuplicateItemOptions::NameSeries, naming);
    EXPECT_EQ(VokText(u"Riser 01"), name);
    EXPECT_EQ(7, first);
    EXPECT_EQ(3, copies);
    EXPECT_EQ(-1, section);
    // Finds the number behind other characters, so "x3" gives 3.
    EXPECT_EQ(3, DuplicateItemOptions::FirstInteger(VokText(u"x3")));
    // The blank between the commas is not a name, so this counts a, b and c.
    EXPECT_EQ(3, DuplicateItemOptions::CountNames(VokText(u"a, b, , c")));
}

namespace {

// An enumerated field over the item's quantity: values 10, 20, 30 and 40
// with a repeated and two empty labels.
class KindField : public TextObject
{
public:
    // An id of its own, used in the expressions below as #97001.
    static constexpr int32_t Id = 97001;
    KindField() : TextObject(Id, u"Kind", u"Kind", 0) {}
    TextObject* Clone() const override { return new KindField(); }
    // The item's quantity serves as the stored code, so a test chooses the value by setting a
    // quantity. Without a context or an object the value is 0, which none of the four choices has.
    double GetNumber(int32_t, int32_t, const ObjectProperties*) const override
    {
        const ItemStruct* item = context ? static_cast<const ItemStruct*>(context->GetObject()) : nullptr;
        return item ? item->quantity : 0;
    }
    int32_t GetChoiceCount() const override { return 4; }
    VokText GetChoiceText(int32_t choice) const override
    {
        const char16_t* labels[] = { u"Round", u"", u"ROUND", u"" };
        return VokText(choice >= 0 && choice < 4 ? labels[choice] : u"");
    }
    // Makes the codes differ from the positions: choice 1 has the value 20. A filter that compared
    // positions with stored values would therefore be found out.
    int32_t ChoiceToValue(int32_t choice) const override { return (choice + 1) * 10; }
};

} // namespace

// Enumerated values are tested by their codes, repeated labels carry their
// number, and the questions of an expression are collected once each.
TEST_F(JobItemViewTest, FilterFieldsAndQuestions)
{
    // The dictionary is shared by the whole program, so the field is added just once, also when
    // the test runs repeatedly.
    if (!DataDictionary::Instance().Knows(KindField::Id))
        DataDictionary::Instance().Add(new KindField());
    const int32_t counts[] = { 10, 20, 30 };
    for (int32_t i = 0; i < 3; ++i)
        job.items.At(i)->quantity = counts[i];
    MakeView();
    // In the expression #1 means choice 1, whose code is 20. That is item 2; items 1 and 3 have 10
    // and 30, so they pass the negated test, and only 30 is greater.
    EXPECT_EQ("2", Matching(job, u"#97001=#1"));
    EXPECT_EQ("13", Matching(job, u"#97001!#1"));
    EXPECT_EQ("3", Matching(job, u"#97001>#1"));

    FilterField field(KindField::Id);
    ASSERT_NE(nullptr, field.labels);
    ASSERT_EQ(4, field.labels->Count());
    EXPECT_EQ(VokText(u"Round"), *field.labels->At(0));
    EXPECT_EQ(VokText(u""), *field.labels->At(1));
    // Labels are compared without regard to case, so "ROUND" repeats "Round" and gets its count
    // added, while the first of them stays as it is.
    EXPECT_EQ(VokText(u"ROUND (2)"), *field.labels->At(2));
    EXPECT_EQ(VokText(u""), *field.labels->At(3));
    EXPECT_EQ(VokText(u"Kind"), field.GetName());
    // An id that the dictionary does not know leaves the field without labels or a name, but it
    // can still be made.
    FilterField unknown(97999);
    EXPECT_EQ(nullptr, unknown.labels);
    EXPECT_TRUE(unknown.GetName().IsEmpty());

    // Three terms ask a question, which is the number returned, but "<Name>" and "<name>" are the
    // same one, so two entries remain and the first belongs to two terms. The unclosed "<open" is
    // not a question.
    FilterCondition root(u"#3=<Name>&#29><Count>|#8=<name>, <open");
    DynPtrArray<FilterPromptEntry> prompts(true);
    EXPECT_EQ(3, root.CollectPrompts(prompts));
    ASSERT_EQ(2, prompts.Count());
    EXPECT_EQ(VokText(u"<Name>"), prompts.At(0)->placeholder);
    EXPECT_EQ(2, prompts.At(0)->terms.Count());
    EXPECT_EQ(VokText(u"<Count>"), prompts.At(1)->placeholder);
}

namespace {

// A service "Extract" whose template places the item files Straight and Bend
// (written into the folder, each with its name as alias); Tee has no entry.
struct SwapService
{
    // Makes its own database current and puts its own services into it. While the object lives,
    // both swap-out tests find exactly the supply and extract services set up here.
    explicit SwapService(VokTestFolder& folder)
    {
        RegisterItemClasses();
        VokDatabase::SetCurrent(&database);
        services.ClearContent();
        supply = services.services.AddNew();
        services.GetService(supply)->name = u"Supply";
        extract = services.services.AddNew();
        ServiceType* service = services.GetService(extract);
        service->name = u"Extract";
        SystemDef* systemDef = new SystemDef(0, u"T", nullptr, true);
        // The same template number on the service and on the definition is what ties the two
        // together; without a match the service would have no buttons to search.
        systemDef->templateId = 41;
        service->templateId = 41;
        ScriptCmds* button = new ScriptCmds();
        button->code = u"DUCT";
        systemDef->AddTab(u"Ducts")->buttons.InsertAt(button, -1);
        // Writes a real item file for each name and lists it under the button. The number NEW and
        // the description New mark what comes from the file, so a test can see which fields the
        // swap replaces with the old item's.
        for (const char16_t* name : { u"Straight", u"Bend" }) {
            const std::u16string path = folder.Path(name) + u".ITM";
            ItemStruct item;
            item.number = u"NEW";
            item.description = u"New";
            item.alias = name;
            EXPECT_TRUE(item.SaveFile(path.c_str(), 0));
            CacheItem* entry = new CacheItem();
            entry->name = name;
            entry->path = path.c_str();
            button->items.InsertAt(entry, -1);
        }
        services.scripts.templates.InsertAt(systemDef, -1);
        kept = database.services;
        database.services = &services;
    }
    // Puts back the database's own services and the former current database while the members
    // still exist, so neither is left pointing at one of them.
    ~SwapService()
    {
        database.services = kept;
        VokDatabase::SetCurrent(previous);
    }

    VokDatabase database;
    // Initialised before the constructor's body runs, so it holds the former database and not the
    // one the body makes current.
    VokDatabase* previous = VokDatabase::GetCurrentOverride();
    ServicingInfo services;
    ServicingInfo* kept = nullptr;
    int32_t supply = 0;
    int32_t extract = 0;
};

} // namespace

// Swapping three items of which one has no equivalent: the two found come
// from the chosen service with the old items' quantities, numbers, sections
// and notes, the old two go without a question, and the summary says 2/3
// with one detail line. Cancel swaps nothing but still shows the summary.
TEST_F(JobItemViewTest, SwapOutReplacesItemsByTheServicesEquivalents)
{
    VokTestFolder folder{"SwapOut"};
    ASSERT_TRUE(folder.Made());
    SwapService swap(folder);
    const char16_t* names[] = { u"Straight", u"Bend", u"Tee" };
    // Quantities of 2, 3 and 4 differ between the items, so that a swapped item with the wrong
    // source is noticed. All three start at the supply service, and Tee is the name without an
    // equivalent.
    for (int32_t i = 0; i < 3; ++i) {
        ItemStruct* item = job.items.At(i);
        item->fileName = names[i];
        item->service = swap.supply;
        item->quantity = 2 + i;
        item->section = 7;
    }
    job.items.At(2)->description = u"Tee piece";
    MakeView();
    view->Select(-1, false);

    // Builds a step that chooses a service in the prompt and then presses the given button.
    auto pick = [](int32_t service, int button) {
        return [service, button] {
            HWND handle = ModalSteps::FindDialogWithItem(SwapOutPrompt::IdService);
            SwapOutPrompt* prompt = dynamic_cast<SwapOutPrompt*>(Window::FromHandle(handle));
            ASSERT_NE(nullptr, prompt);
            prompt->Combo()->SelectByIdNotify(service);
            ModalSteps::Click(handle, button);
        };
    };
    std::u16string report;
    auto readReport = [&report] {
        HWND box = ModalSteps::FindDialogWithItem(IDOK);
        ASSERT_NE(nullptr, box);
        // The prompt has an OK button as well, so the step makes sure that this box is the summary
        // and not the prompt still being open.
        ASSERT_EQ(nullptr, GetDlgItem(box, SwapOutPrompt::IdService));
        report = TextsOf(box);
        ModalSteps::Click(box, IDOK);
    };

    {
        // Chooses a service and then cancels. The summary still comes up and has to be closed by
        // the second step, with 0 of 3 swapped.
        ModalSteps steps({ pick(swap.extract, IDCANCEL), readReport });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SwapOutPrompt::IdService) != nullptr; });
        Command(JobItemView::CmdSwapOut);
        EXPECT_TRUE(steps.AllDone());
    }
    EXPECT_TRUE(owner->events.empty());
    EXPECT_NE(std::u16string::npos, report.find(u"0/3")) << VokTestNarrow(report.c_str());
    EXPECT_EQ(3, job.items.Count());

    report.clear();
    {
        ModalSteps steps({ pick(swap.extract, IDOK), readReport });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SwapOutPrompt::IdService) != nullptr; });
        Command(JobItemView::CmdSwapOut);
        EXPECT_TRUE(steps.AllDone());
    }
    EXPECT_NE(std::u16string::npos, report.find(u"2/3")) << VokTestNarrow(report.c_str());
    // The detail line names the item that was not found by its description and its file name. The
    // items that were swapped must not be mentioned.
    EXPECT_NE(std::u16string::npos, report.find(u"(Tee piece)\" [")) << VokTestNarrow(report.c_str());
    EXPECT_NE(std::u16string::npos, report.find(u"\"Tee\"]")) << VokTestNarrow(report.c_str());
    EXPECT_EQ(std::u16string::npos, report.find(u"Straight duct")) << VokTestNarrow(report.c_str());

    // The deletion comes first and the addition second. The indexes in the deletion refer to the
    // job as it was, so they hold only while nothing has been added or removed.
    ASSERT_EQ(2u, owner->events.size());
    ASSERT_EQ(JobEventDeleteItems, owner->events[0]->code);
    JobDeleteItems* deleted = static_cast<JobDeleteItems*>(owner->events[0].get());
    ASSERT_EQ(2, deleted->items.Count());
    EXPECT_EQ(0, deleted->items.At(0));
    EXPECT_EQ(1, deleted->items.At(1));
    EXPECT_EQ(0, deleted->confirm);
    EXPECT_EQ(1, deleted->outright);

    JobAddItemStructs* added = owner->Last<JobAddItemStructs>(JobEventAddItemStructs);
    ASSERT_NE(nullptr, added);
    ASSERT_EQ(2, added->items.Count());
    for (int32_t i = 0; i < 2; ++i) {
        // The number, quantity, section, notes and description come from the old item. The alias
        // is what the file brought along, so it proves which file each new item was made from.
        ItemStruct* made = added->items.Items()[i];
        EXPECT_EQ(swap.extract, made->service);
        EXPECT_EQ(2 + i, made->quantity);
        EXPECT_EQ(7, made->section);
        EXPECT_EQ(job.items.At(i)->number, made->number);
        EXPECT_EQ(VokText(u"Riser"), made->notes);
        EXPECT_EQ(VokText(u"Straight duct"), made->description);
        EXPECT_EQ(VokText(i == 0 ? u"Straight" : u"Bend"), made->alias);
    }
    // The owner would take them into the job.
    for (int32_t i = 0; i < added->items.Count(); ++i)
        job.items.InsertAt(added->items.Items()[i], -1);
}

// A selected sub-item is swapped through its sub-assembly, once; the prompt
// starts at the items' common service, and with a mixed selection at none,
// so that OK then swaps nothing. In variation mode the old items only leave
// the current variation.
TEST_F(JobItemViewTest, SwapOutTakesTheSubAssemblyAndStartsAtTheCommonService)
{
    VokTestFolder folder{"SwapOutParent"};
    ASSERT_TRUE(folder.Made());
    SwapService swap(folder);
    ItemStruct* assembly = NewItem(u"10", u"Assembly");
    assembly->MakeSubAssembly(true);
    assembly->subAssembly->ownsSubItems = 0;
    ItemStruct* part = NewItem(u"11", u"Member");
    job.items.InsertAt(assembly, -1);
    job.items.InsertAt(part, -1);
    assembly->subAssembly->AddSubItem(part);
    ASSERT_TRUE(assembly->LinkSubItem(part));
    job.items.At(0)->fileName = u"Straight";
    assembly->fileName = u"Bend";
    // The sub-assembly and its member share the service with the plain item, so the prompt can
    // start there and OK without choosing is enough.
    for (ItemStruct* item : { job.items.At(0), assembly, part })
        item->service = swap.extract;
    // With a current variation and the full feature mask the view is in variation mode, which is
    // what turns outright off in the deletion checked below.
    job.currentCostVariation = 1;
    MakeView(0xFFFFFFFFu);
    const int32_t row = view->FindItemByData(assembly);
    view->SelectOnly(row, false);
    Command(JobItemView::CmdToggleExpand);
    // The member is selected first and the plain item second; this order comes back in the events.
    // The sub-assembly itself is not selected.
    view->SelectOnly(view->FindItemByData(part), false);
    view->Select(view->FindItemByData(job.items.At(0)), false);
    ASSERT_EQ(2, view->GetSelectedCount());

    std::u16string report;
    auto run = [&] {
        report.clear();
        // Presses OK in the prompt without choosing anything, so the result depends on the service
        // the prompt started with.
        ModalSteps steps({ [] {
                              ModalSteps::Click(ModalSteps::FindDialogWithItem(SwapOutPrompt::IdService), IDOK);
                          },
                           [&report] {
                               HWND box = ModalSteps::FindDialogWithItem(IDOK);
                               ASSERT_NE(nullptr, box);
                               ASSERT_EQ(nullptr, GetDlgItem(box, SwapOutPrompt::IdService));
                               report = TextsOf(box);
                               ModalSteps::Click(box, IDOK);
                           } });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SwapOutPrompt::IdService) != nullptr; });
        Command(JobItemView::CmdSwapOut);
        EXPECT_TRUE(steps.AllDone());
    };
    run();
    // Two and not three: the member counts as its sub-assembly, which is swapped once as a whole.
    EXPECT_NE(std::u16string::npos, report.find(u"2/2")) << VokTestNarrow(report.c_str());
    ASSERT_EQ(2u, owner->events.size());
    JobDeleteItems* deleted = static_cast<JobDeleteItems*>(owner->events[0].get());
    ASSERT_EQ(JobEventDeleteItems, deleted->code);
    ASSERT_EQ(2, deleted->items.Count());
    // In the selection's order: the sub-item's row was selected first.
    EXPECT_EQ(3, deleted->items.At(0));   // the sub-assembly, after the three plain items
    EXPECT_EQ(0, deleted->items.At(1));
    EXPECT_EQ(0, deleted->outright);
    JobAddItemStructs* added = owner->Last<JobAddItemStructs>(JobEventAddItemStructs);
    ASSERT_NE(nullptr, added);
    ASSERT_EQ(2, added->items.Count());
    // The first new item has the alias Bend and number 10, so it replaces the sub-assembly and not
    // the selected member, whose number is 11.
    EXPECT_EQ(VokText(u"Bend"), added->items.Items()[0]->alias);
    EXPECT_EQ(VokText(u"10"), added->items.Items()[0]->number);
    for (int32_t i = 0; i < added->items.Count(); ++i)
        job.items.InsertAt(added->items.Items()[i], -1);
    owner->events.clear();

    // Gives the first item another service than the second one has. With no service in common the
    // prompt starts at none, and OK then swaps neither of the two.
    job.items.At(0)->service = swap.supply;
    view->Refresh();
    view->SelectOnly(view->FindItemByData(job.items.At(0)), false);
    view->Select(view->FindItemByData(job.items.At(1)), false);
    ASSERT_EQ(2, view->GetSelectedCount());
    run();
    EXPECT_NE(std::u16string::npos, report.find(u"0/2")) << VokTestNarrow(report.c_str());
    EXPECT_TRUE(owner->events.empty());
}

// The organise command opens the item organiser on the view's job: a value
// given there stays when it closes with OK and is dropped when it is
// closed otherwise.
TEST_F(JobItemViewTest, TheOrganiseCommandOpensTheItemOrganiser)
{
    // Gives the organiser a user folder of the test's own, so that nothing it keeps there touches
    // the real one. It is taken back at the end.
    VokTestFolder user("orguser");
    SetDatabaseUserFolder(VokText(user.Folder().c_str()).CStr());
    MakeView();
    ItemStruct* first = job.items.At(0);
    auto organiser = [] { return ModalSteps::FindDialogWithItem(ItemOrgEditor::IdGroupBy); };
    // One round for each way of closing. The value is set back to 1 at the start of both, so the
    // second does not begin with what the first one left.
    for (const int32_t close : {int32_t(ItemOrgEditor::IdClose), int32_t(IDCANCEL)}) {
        first->structureType = 1;
        ModalSteps steps({ [&] {
            HWND list = GetDlgItem(organiser(), ItemOrgEditor::IdView);
            ItemOrgView* orgView = static_cast<ItemOrgView*>(Window::FromHandle(list));
            ASSERT_NE(nullptr, orgView);
            // Looks for the item's row instead of assuming one, since the organiser arranges its
            // rows in its own way.
            for (int32_t r = 0; r < orgView->GetRowCount(); ++r)
                if (orgView->RowItem(r) == first)
                    orgView->Select(r, 0);
            // Posted and not sent: the command opens a prompt of its own, and a sent message would
            // keep this step from ending while the prompt waits for the next one.
            PostMessageW(list, WM_COMMAND, ItemOrgView::CmdMoveTo, 0);
        }, [] {
            HWND prompt = ModalSteps::FindDialogWithItem(IDC_VALUEPROMPT_PROMPT);
            SetWindowTextW(GetDlgItem(prompt, IDC_VALUEPROMPT_COMBO), reinterpret_cast<const WCHAR*>(u"5"));
            ModalSteps::Click(prompt, IDOK);
        }, [&] {
            // The value is already in the item while the organiser is open. Closing it with Cancel
            // therefore has to put the old one back, not merely skip a change.
            EXPECT_EQ(5, first->structureType);
            ModalSteps::Click(organiser(), close);
        } });
        steps.WaitFor([&] { return organiser() != nullptr; });
        Command(JobItemView::CmdOrganiseItems);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
        // Cancel must return to 1, and the close button must keep the 5.
        EXPECT_EQ(close == IDCANCEL ? 1 : 5, first->structureType);
    }
    SetDatabaseUserFolder(nullptr);
}
