/*
 * Puts a job list view through its commands, menus, owner events and stored details, using live
 * windows in the fixture's dialog. MakeList builds a TextJobList with four columns. Command posts
 * WM_COMMAND and empties the queue, so the view has acted by the time a test looks at it. Events
 * go through NotifyOwner to an EventOwner, which records and deletes them. The storage tests write
 * with one StoreArchive and read with another; small Storable classes produce bytes that the real
 * details would not write. Columns have to be in the list before SetUpColumns, which comes before
 * Refresh.
 */
#include "gui/tests/ControlFixture.h"

#include <commctrl.h>

#include <vector>

#include "core/ByteBuffer.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "gui/window/VokMessages.h"
#include "job/events/JobEvents.h"
#include "job/jobviews/JobListView.h"
#include "job/jobviews/JobViewDetails.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/designers/ReportColumn.h"

namespace {

// A job list with report columns from its column list and rows of plain texts.
class TextJobList : public JobListView
{
public:
    TextJobList(Window* parent, Window* owner, uint32_t features)
        : JobListView(parent, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT, 300, owner, nullptr,
                      features)
    {
    }
    // Reads the column list as it stands, so columns added later do not appear until this runs
    // again. Widths are kept in hundreds of pixels: 1.4 becomes 140.5 and is cut to 140. The added
    // 0.5 rounds to the nearest pixel, so a product that lands just under a whole number does not
    // lose one.
    void SetUpColumns() override
    {
        ++setUps;
        for (int32_t i = 0; i < Columns().Count(); ++i)
            InsertColumn(i, Columns().Items()[i]->GetTitle().CStr(), LVCFMT_LEFT,
                         static_cast<int32_t>(Columns().Items()[i]->width * 100.0 + 0.5));
    }
    void Refresh() override
    {
        DeleteAllItems(false);
        for (const char16_t* text : rows)
            InsertItem(new ListViewItem(this, VokText(text), -1, nullptr));
        // Marks the view as filled. Column widths are taken from the screen only after this, so a
        // list that never ran Refresh keeps the widths its columns came with.
        m_filled = 1;
    }
    // Ignores the column argument, so a sort by any column orders the rows by their text.
    int32_t CompareItems(ListViewItem* a, ListViewItem* b, int32_t) override
    {
        return a->text.CompareNatural(b->text, false, false);
    }

    // Holds bare pointers, so the texts must outlive the view; the tests pass string literals.
    std::vector<const char16_t*> rows;
    int setUps = 0;
};

// The owner: records each job event's kind and answers, then deletes it.
class EventOwner : public DialogFrame
{
public:
    EventOwner(const DialogTemplate* dialogTemplate) : DialogFrame(nullptr, dialogTemplate, false, false)
    {
        AddHandler(Bind(this, &EventOwner::OnJobEvent), VokMsgJobEvent);
    }
    // The kind arrives in wParam and the event itself in lParam. Both are recorded, so a test can
    // see that they agree; a null event is noted as -1. The receiver deletes the event, so whoever
    // sent or posted it must not touch it afterwards.
    LRESULT OnJobEvent(const WinMessage& message)
    {
        JobEventInfo* event = reinterpret_cast<JobEventInfo*>(message.lParam);
        kinds.push_back(static_cast<int32_t>(message.wParam));
        eventKinds.push_back(event ? event->code : -1);
        delete event;
        return answer;
    }
    std::vector<int32_t> kinds;
    std::vector<int32_t> eventKinds;
    // Differs from the 0 that NotifyOwner gives when nothing goes out, so a returned 7 proves that
    // the handler's answer came back.
    LRESULT answer = 7;
};

ReportColumn* Column(const char16_t* title, double width)
{
    ReportColumn* column = new ReportColumn(0, width, 0, 0, 0, 0);
    column->title = title;
    return column;
}

class JobViewsTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // ReadNewObject can make details from stored bytes only once the registry knows their
        // class.
        JobViewDetails::RegisterStoredClass();
        Open();
    }

    // The columns come to 140, 80, 60 and 100 pixels, 380 in all, which fits the 400-pixel window.
    // Tests count on exactly four columns, for the sort command range and for the stored column
    // count.
    TextJobList* MakeList(std::vector<const char16_t*> rows, Window* owner = nullptr,
                          uint32_t features = 0)
    {
        TextJobList* view = new TextJobList(m_dialog, owner, features);
        MoveWindow(view->Handle(), 0, 0, 400, 300, TRUE);
        view->Columns().InsertAt(Column(u"Name", 1.4), -1);
        view->Columns().InsertAt(Column(u"Size", 0.8), -1);
        view->Columns().InsertAt(Column(u"Cost", 0.6), -1);
        view->Columns().InsertAt(Column(u"Service", 1.0), -1);
        view->rows = rows;
        view->SetUpColumns();
        view->Refresh();
        return view;
    }

    // The command as the menu hands it over: posted, then taken off the queue.
    static void Command(Window* view, int32_t id)
    {
        // The high word of wParam and the whole of lParam are 0, as Windows sends them for a menu
        // choice rather than for a control.
        PostMessageW(view->Handle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
        Pump();
    }

    // Searches depth first. An entry with a submenu is searched but not compared itself. The
    // result is null when no entry has the id, so a test that uses the result directly also
    // depends on the entry being there.
    static MenuBarPart* FindCommand(Menu* menu, int32_t id)
    {
        for (int32_t i = 0; i < menu->GetPartCount(); ++i) {
            MenuBarPart* part = menu->GetPart(i);
            if (part->SubMenu()) {
                if (MenuBarPart* found = FindCommand(part->SubMenu(), id))
                    return found;
            } else if (part->CommandId() == id) {
                return part;
            }
        }
        return nullptr;
    }

    static bool WriteDetails(JobViewDetails& details, ByteBuffer& bytes)
    {
        StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        return writer.WriteObjectToBuffer(&details, bytes);
    }
    // Stricter than the archive's own result: a read that returns true but leaves error bits
    // counts as failed.
    static bool ReadDetails(JobViewDetails& details, const ByteBuffer& bytes)
    {
        StoreArchive reader(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
        return reader.ReadIntoObjectFromBuffer(&details, bytes) && reader.ErrorBits() == 0;
    }
};

} // namespace

TEST_F(JobViewsTest, EventsCarryTheirKindAndSenderDefaults)
{
    // Only a non-null address is needed here. It points to no item and must never be followed.
    ItemStruct* item = reinterpret_cast<ItemStruct*>(0x10);
    JobDeleteItems deletion;
    EXPECT_EQ(deletion.code, 7);
    EXPECT_EQ(deletion.outright, 0);
    EXPECT_EQ(deletion.confirm, 1);
    EXPECT_EQ(deletion.refresh, 1);
    JobDXFExport dxf;
    EXPECT_EQ(dxf.option, 1);
    JobExeScript script(u"a.scr");
    EXPECT_EQ(script.option, 0);
    EXPECT_EQ(script.edit, 0);

    // The same made-up address goes in twice, so the list must neither drop duplicates nor delete
    // its entries; the count of 2 below covers the first.
    DynPtrArray<ItemStruct> changed(false);
    changed.InsertAt(item, -1);
    changed.InsertAt(item, -1);
    JobUpdateInfo fromList(changed);
    JobUpdateInfo fromOne(item);
    // The cast picks the single-item constructor. A null item has to give an empty list, not a
    // list with one null in it.
    JobUpdateInfo fromNone(static_cast<ItemStruct*>(nullptr));
    EXPECT_EQ(fromList.items.Count(), 2);
    EXPECT_EQ(fromOne.items.Count(), 1);
    EXPECT_EQ(fromNone.items.Count(), 0);
    for (JobUpdateInfo* update : {&fromList, &fromOne, &fromNone}) {
        EXPECT_EQ(update->code, 25);
        EXPECT_EQ(update->refresh, 1);
        EXPECT_EQ(update->reserved, 0);
    }

    DynArray<int32_t> indexes;
    indexes.InsertAt(4, -1);
    indexes.InsertAt(2, -1);
    JobPrintEvent print(3, indexes, 1, 0);
    // Emptying the source after the event is built shows that the event holds its own copy. Index
    // -1 appends, so the copy reads 4, 2 and position 1 holds 2.
    indexes.RemoveAll();
    ASSERT_EQ(print.indexes.Count(), 2);
    EXPECT_EQ(print.indexes.At(1), 2);

    JobViewItemStruct view;
    JobEditItemStruct edit(item, 1);
    JobCreateItemFiles create;
    JobViewNC nc(u"a.nc", nullptr);
    JobAutoNest nest;
    JobExportData exportData(2);
    JobReplaceItem replace(item, item, 1);
    JobNestLink link(item);
    JobBatchProcess batch(3);
    JobSyncEvent sync;
    // The kinds are written as plain numbers, so a change to the value of an event constant fails
    // here even if the code still builds.
    const struct { JobEventInfo* event; int32_t kind; } rows[] = {
        {&view, 3}, {&edit, 4}, {&create, 9}, {&nc, 13}, {&dxf, 14}, {&nest, 19},
        {&exportData, 20}, {&replace, 21}, {&print, 22}, {&link, 28}, {&batch, 29},
        {&script, 30}, {&sync, 32},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.event->code, row.kind);
}

TEST_F(JobViewsTest, NotifyOwnerPostsOrSendsTheEventToTheOwner)
{
    // Run(false) returns while the dialog stays open, so the test goes on with a live owner window
    // to receive the events.
    EventOwner owner(&m_template);
    owner.Run(false);
    TextJobList* view = MakeList({u"a"}, &owner);

    view->NotifyOwner(new JobAutoNest, false);
    EXPECT_TRUE(owner.kinds.empty()); // posted: not handled before the queue runs
    Pump();
    ASSERT_EQ(owner.kinds.size(), 1u);
    EXPECT_EQ(owner.kinds[0], JobEventAutoNest);
    EXPECT_EQ(owner.eventKinds[0], JobEventAutoNest);

    // A sent event is handled inside the call: the owner's 7 comes back and the record is there
    // without a Pump.
    EXPECT_EQ(view->NotifyOwner(new JobUserContext, true), 7);
    ASSERT_EQ(owner.kinds.size(), 2u);
    EXPECT_EQ(owner.kinds[1], JobEventUserContext);

    // A null event must not reach the owner at all; otherwise a third record, with event kind -1,
    // would appear.
    EXPECT_EQ(view->NotifyOwner(nullptr, true), 0);
    EXPECT_EQ(owner.kinds.size(), 2u);

    // Without an owner nothing goes out, and nothing is left behind.
    TextJobList* orphan = MakeList({u"a"});
    EXPECT_EQ(orphan->NotifyOwner(new JobAutoNest, true), 0);
    Pump();
    EXPECT_EQ(owner.kinds.size(), 2u);
}

TEST_F(JobViewsTest, ColumnWidthsAreTakenOnlyInDetailsAndSurviveARefresh)
{
    TextJobList* view = MakeList({u"b", u"a"});
    EXPECT_EQ(view->GetColumnWidth(0), 140);
    view->SetColumnWidth(0, 170);
    // The refresh takes the width on screen into the column before rebuilding: 170 pixels become
    // 1.7. Without that step the user's change would be lost and the column would go back to 140.
    Command(view, JobListView::CmdRefresh);
    EXPECT_DOUBLE_EQ(view->Columns().Items()[0]->width, 1.7);
    EXPECT_EQ(view->GetColumnWidth(0), 170);
    EXPECT_EQ(view->GetItemCount(), 2);

    // In list mode the widths on screen are not those of the columns.
    Command(view, JobListView::CmdListMode);
    EXPECT_EQ(view->GetViewMode(), 2);
    // A refresh in this mode must leave 1.7 and 0.8 alone, although it takes widths in details
    // mode.
    Command(view, JobListView::CmdRefresh);
    EXPECT_DOUBLE_EQ(view->Columns().Items()[0]->width, 1.7);
    EXPECT_DOUBLE_EQ(view->Columns().Items()[1]->width, 0.8);

    // A view that was never filled keeps its widths as well.
    TextJobList* fresh = new TextJobList(m_dialog, nullptr, 0);
    fresh->Columns().InsertAt(Column(u"Name", 1.4), -1);
    fresh->SetUpColumns();
    // Had these 50 pixels been taken, the column would read 0.5. Refresh never ran on this view,
    // so StoreColumnWidths has to leave 1.4 in place.
    fresh->SetColumnWidth(0, 50);
    fresh->StoreColumnWidths();
    EXPECT_DOUBLE_EQ(fresh->Columns().Items()[0]->width, 1.4);
    EXPECT_EQ(fresh->ApplyColumnChange(true), 0);
}

TEST_F(JobViewsTest, SortCommandRemembersTheColumnUntilRefresh)
{
    TextJobList* view = MakeList({u"b", u"c", u"a"});
    // Command offsets count from 0 and the sort key from 1, leaving key 0 for no sort. Offset 3 is
    // the fourth column and gives key 4; offset 4 further down is past the last column and must
    // leave the key at 0.
    Command(view, JobListView::CmdSortFirst + 3);
    EXPECT_EQ(view->GetSortKey(), 4);
    EXPECT_EQ(view->GetItem(0)->text, VokText(u"a"));
    Command(view, JobListView::CmdRefresh);
    EXPECT_EQ(view->GetSortKey(), 0);
    // Beyond the columns the command is not a sort.
    Command(view, JobListView::CmdSortFirst + 4);
    EXPECT_EQ(view->GetSortKey(), 0);
}

TEST_F(JobViewsTest, SelectionCommands)
{
    TextJobList* view = MakeList({u"a", u"b", u"c"});
    Command(view, JobListView::CmdSelectAll);
    EXPECT_EQ(view->GetSelectedCount(), 3);
    Command(view, JobListView::CmdSelectNone);
    EXPECT_EQ(view->GetSelectedCount(), 0);
    // Nothing is selected at this point, so row 1 is the only one selected and inverting leaves
    // rows 0 and 2.
    view->Select(1, false);
    Command(view, JobListView::CmdInvertSelection);
    ASSERT_EQ(view->GetSelectedCount(), 2);
    EXPECT_FALSE(view->IsSelected(1));
    EXPECT_TRUE(view->IsSelected(0));
    EXPECT_TRUE(view->IsSelected(2));
}

TEST_F(JobViewsTest, ViewMenuEntriesFollowTheViewAndItsRows)
{
    TextJobList* view = MakeList({u"a", u"b"});
    // A single & in a menu label marks the access key and is not drawn, so the entry must double
    // it for the title to read correctly.
    view->Columns().Items()[1]->title = u"Size & Gauge";
    Menu menu(nullptr);
    EXPECT_EQ(view->FillBackgroundMenu(&menu), 4);
    MenuBarPart* sort = FindCommand(&menu, JobListView::CmdSortFirst + 1);
    ASSERT_TRUE(sort);
    EXPECT_NE(sort->GetLabel().Find(u"Size && Gauge"), -1);
    ASSERT_TRUE(FindCommand(&menu, JobListView::CmdDetails));
    EXPECT_TRUE(FindCommand(&menu, JobListView::CmdDetails)->Checked());
    EXPECT_FALSE(FindCommand(&menu, JobListView::CmdListMode)->Checked());
    for (int32_t id : {JobListView::CmdSelectByFilter, JobListView::CmdShowHidden,
                       JobListView::CmdEditColumns})
        EXPECT_TRUE(FindCommand(&menu, id)) << id;
    EXPECT_TRUE(FindCommand(&menu, JobListView::CmdSelectAll)->IsEnabled());
    EXPECT_FALSE(FindCommand(&menu, JobListView::CmdSelectNone)->IsEnabled());

    // Index -1 stands for every row. The entries get their state when a menu is filled, so the
    // changed selection is checked on a second menu.
    view->Select(-1, false);
    Menu allSelected(nullptr);
    view->FillBackgroundMenu(&allSelected);
    EXPECT_FALSE(FindCommand(&allSelected, JobListView::CmdSelectAll)->IsEnabled());
    EXPECT_TRUE(FindCommand(&allSelected, JobListView::CmdSelectNone)->IsEnabled());

    TextJobList* simple = MakeList({}, nullptr, 0x10000 | 0x20);
    ASSERT_TRUE(simple->IsSimpleView());
    Menu short_(nullptr);
    simple->FillBackgroundMenu(&short_);
    for (int32_t id : {JobListView::CmdSelectByFilter, JobListView::CmdShowHidden,
                       JobListView::CmdEditColumns})
        EXPECT_FALSE(FindCommand(&short_, id)) << id;
    // With no rows the selection commands stay in the menu but are disabled, unlike the three
    // entries above, which are left out altogether.
    for (int32_t id : {JobListView::CmdSelectAll, JobListView::CmdSelectNone,
                       JobListView::CmdInvertSelection})
        EXPECT_FALSE(FindCommand(&short_, id)->IsEnabled()) << id;
    // 0x18000 contains the 0x10000 bit used for the simple view above, plus 0x8000. It must still
    // not match, so the simple view has to be tested as a masked value and not as a single bit.
    EXPECT_FALSE(JobListView::SimpleValue == (0x18000u & JobListView::SimpleMask));
}

TEST_F(JobViewsTest, DetailsRoundTripWithTheView)
{
    TextJobList* source = MakeList({u"a"});
    // These 120 pixels would be stored as 1.2, but no refresh takes them before the view leaves
    // details mode, so the column keeps 0.8.
    source->SetColumnWidth(1, 120);
    source->Details().filterHistory.InsertAt(new VokText(u"NAME=*"), -1);
    source->Details().recentScripts.InsertAt(new VokText(u"one.scr"), -1);
    source->Details().recentScripts.InsertAt(new VokText(u"two.scr"), -1);
    source->Details().sectionBar = 0;
    source->SetAutoArrange(false, false);
    source->SetViewMode(0);
    ByteBuffer bytes;
    ASSERT_TRUE(WriteDetails(source->Details(), bytes));

    TextJobList* target = MakeList({});
    // Reading must replace the list rather than add to it: two scripts are expected below, not
    // three.
    target->Details().recentScripts.InsertAt(new VokText(u"old.scr"), -1);
    ASSERT_TRUE(ReadDetails(target->Details(), bytes));
    JobViewDetails& read = target->Details();
    ASSERT_EQ(read.columns.Count(), 4);
    // Written in icon mode: the widths are those last taken in details.
    EXPECT_DOUBLE_EQ(read.columns.At(1)->width, 0.8);
    EXPECT_EQ(read.columns.At(1)->title, VokText(u"Size"));
    // Reading the details also changes the window they belong to: the view mode and the arranging
    // are asked of the view itself, not just of the stored values.
    EXPECT_EQ(target->GetViewMode(), 0);
    EXPECT_EQ(read.sectionBar, 0);
    EXPECT_EQ(read.autoArrange, 0);
    EXPECT_FALSE(target->IsAutoArranged());
    ASSERT_EQ(read.filterHistory.Count(), 1);
    EXPECT_EQ(*read.filterHistory.Items()[0], VokText(u"NAME=*"));
    ASSERT_EQ(read.recentScripts.Count(), 2);
    EXPECT_EQ(*read.recentScripts.Items()[1], VokText(u"two.scr"));
}

namespace {

// A details body written by hand: columns of any class, then a view mode.
class ForgedDetails : public Storable
{
public:
    // Uses the id of the real details, so a reader takes these bytes for a JobViewDetails body.
    // The order of the writes below therefore has to follow the order in which JobViewDetails
    // reads.
    uint32_t ClassId() const override { return JobViewDetails::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t count = columns.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i)
            archive.WriteObject(columns.Items()[i]);
        int32_t none = 0;
        archive.Transfer(none);
        archive.NextSection();
        archive.Transfer(mode);
        int32_t words[2] = {1, 1};
        archive.Transfer(words[0]);
        archive.Transfer(words[1]);
        archive.Transfer(none);
        archive.EndObject();
    }
    DynPtrArray<Storable> columns{true};
    // Not a mode the view accepts; the reader has to pass over it and keep the current one.
    int32_t mode = 7;
};

// Its id is not registered, so the reader cannot make the object. It has to step over the stored
// word to find the column that follows.
class UnknownColumn : public Storable
{
public:
    uint32_t ClassId() const override { return 990001; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t junk = 5;
        archive.Transfer(junk);
        archive.EndObject();
    }
};

// Writes details and a word after them, to see where reading stops.
class DetailsHolder : public Storable
{
public:
    explicit DetailsHolder(Storable* inner) : details(inner) {}
    uint32_t ClassId() const override { return 990002; }
    void Serialise(StoreArchive& archive) override
    {
        archive.WriteObject(details);
        archive.Transfer(after);
        archive.EndObject();
    }
    // Borrowed: it points to details that belong to a view, and the holder does not delete them.
    Storable* details;
    int32_t after = 0;
};

// Reads what DetailsHolder wrote, the details made through the registry.
class HolderReader : public Storable
{
public:
    static Storable* Create() { return new HolderReader; }
    uint32_t ClassId() const override { return 990002; }
    void Serialise(StoreArchive& archive) override
    {
        Storable* made = archive.ReadNewObject();
        // The cast also covers a null result: read stays false, the counts stay at -1, and the
        // delete below does nothing.
        read = dynamic_cast<JobViewDetails*>(made) != nullptr;
        if (read) {
            columns = static_cast<JobViewDetails*>(made)->columns.Count();
            history = static_cast<JobViewDetails*>(made)->filterHistory.Count();
        }
        delete made;
        archive.Transfer(after);
        archive.EndObject();
    }
    bool read = false;
    int32_t columns = -1;
    int32_t history = -1;
    int32_t after = 0;
};

} // namespace

TEST_F(JobViewsTest, DetailsDropColumnsThatDoNotReadAndIgnoreABadMode)
{
    ForgedDetails forged;
    forged.columns.InsertAt(Column(u"First", 1.0), -1);
    forged.columns.InsertAt(new UnknownColumn, -1);
    forged.columns.InsertAt(Column(u"Third", 1.0), -1);
    ByteBuffer bytes;
    {
        StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        ASSERT_TRUE(writer.WriteObjectToBuffer(&forged, bytes));
    }
    TextJobList* target = MakeList({});
    // Differs from the forged 7, so the last check can tell an ignored mode from one that was
    // applied.
    target->SetViewMode(1);
    StoreArchive reader(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    ASSERT_TRUE(reader.ReadIntoObjectFromBuffer(&target->Details(), bytes));
    // Three columns were written and one is dropped. The gap closes, so the third column moves to
    // position 1.
    ASSERT_EQ(target->Details().columns.Count(), 2);
    EXPECT_EQ(target->Details().columns.At(0)->title, VokText(u"First"));
    EXPECT_EQ(target->Details().columns.At(1)->title, VokText(u"Third"));
    EXPECT_EQ(target->GetViewMode(), 1);
}

TEST_F(JobViewsTest, DetailsWithoutAViewReadNothingAndSkipTheirBody)
{
    TextJobList* source = MakeList({u"a"});
    source->Details().filterHistory.InsertAt(new VokText(u"x"), -1);
    ByteBuffer bytes;
    {
        // The details inside another object, with a word behind them.
        DetailsHolder holder(&source->Details());
        // If the reader stopped anywhere but at the end of the details, this word would come out
        // as something else.
        holder.after = 4242;
        StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        ASSERT_TRUE(writer.WriteObjectToBuffer(&holder, bytes));
    }
    // The registry makes the details without a view.
    StorableRegistry* registry = StorableRegistry::Instance();
    // The registry is shared by the whole process, so the class may already be there when the test
    // runs again.
    if (!registry->HasClass(990002))
        RegisterStorableClass(registry, &HolderReader::Create, 990002, u"TestDetailsHolder");
    HolderReader reader;
    StoreArchive archive(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    ASSERT_TRUE(archive.ReadIntoObjectFromBuffer(&reader, bytes));
    EXPECT_TRUE(reader.read);
    // The source had four columns and one history entry. Details without a view keep none of them,
    // yet count as made.
    EXPECT_EQ(reader.columns, 0);
    EXPECT_EQ(reader.history, 0);
    EXPECT_EQ(reader.after, 4242);
}
