// Printing and nesting that the job views ask of the main frame: the tasks a
// view's print runs, the items it prints, and the events as the item page
// posts them.
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "item/ItemStruct.h"
#include "job/events/JobEvents.h"
#include "job/document/ManualNestJob.h"
#include "reports/engine/ReportMaker.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"
#include "reports/tests/TestReportsFolder.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"

namespace {

std::string Tasks(PrintSettings& set)
{
    std::string out;
    for (int32_t i = 0; i < set.Tasks().Count(); ++i) {
        JobPrintJob* task = set.Tasks().At(i);
        out += VokTestNarrow(task->title.CStr()) + (task->selected ? "+" : "-") + " ";
    }
    return out;
}

} // namespace

// The item report of the shipped configuration is a task of the frame's
// print set: the program reads report files.
TEST_F(FrameFixture, TheFramesPrintSetOffersTheShippedItemReport)
{
    ASSERT_TRUE(StartFrame());
    PrintSettings* set = m_frame->PrintSet();
    ASSERT_NE(nullptr, set);
    set->Refresh(true);
    JobPrintJob* report = set->FindTask(PrintKindItemReport, u"Item Costs");
    ASSERT_NE(nullptr, report) << Tasks(*set);
    EXPECT_TRUE(report->IsPrintable());
}

// A view's print takes copies of the item tasks only, all marked to print;
// counted-only leaves out the tasks without copies; 255 is the set itself.
TEST(FramePrint, AViewsPrintTakesTheItemTasksOfTheSet)
{
    TestReportsFolder folder("FramePrint");
    ASSERT_TRUE(folder.Made());
    ReportMaker::RegisterStoredClasses();
    PrintSettings set(nullptr, false);
    DynPtrArray<JobPrintJob>& tasks = set.Tasks();
    const struct { const char16_t* title; const char16_t* file; int32_t copies; } reports[] = {
        { u"Items", u"items.IRP", 2 }, { u"Parts", u"parts.PRP", 1 },
        { u"Spares", u"spares.ARP", 0 }, { u"Sheets", u"sheets.NRP", 3 } };
    for (const auto& r : reports) {
        ReportMaker report;
        report.title = r.title;
        ASSERT_TRUE(report.Save(folder.reports + r.file, false));
        ReportPrintJob* task = new ReportPrintJob(&set, VokText(r.title), folder.reports + r.file, 1.0);
        task->copies = r.copies;
        task->selected = 0;
        tasks.InsertAt(task, -1);
    }

    PrintSettings* all = LuneskFrame::PrintSelection(set, 1, false);
    EXPECT_EQ("Items+ Spares+ ", Tasks(*all));
    delete all;
    PrintSettings* counted = LuneskFrame::PrintSelection(set, 1, true);
    EXPECT_EQ("Items+ ", Tasks(*counted));
    EXPECT_EQ(2, counted->Tasks().At(0)->copies);
    delete counted;
    EXPECT_EQ(&set, LuneskFrame::PrintSelection(set, 255, true));
    // The set itself is left as it was.
    EXPECT_EQ("Items- Parts- Spares- Sheets- ", Tasks(set));
}

// The items at the indexes in list order; an index without an item is
// skipped; no list is every item.
TEST(FramePrint, ThePrintedItemsAreTheJobsOwnAtTheIndexes)
{
    ManualNestJob job;
    for (int32_t i = 0; i < 4; ++i) {
        ItemStruct* item = new ItemStruct();
        item->quantity = 1;
        job.AddItem(item, false, 0, nullptr);
    }
    DynArray<int32_t> indexes;
    for (int32_t index : { 2, 9, -1, 0 })
        indexes.InsertAt(index, -1);
    DynPtrArray<ItemStruct> items(false);
    EXPECT_EQ(2, LuneskFrame::ItemsAt(job, &indexes, items));
    EXPECT_EQ(job.items.At(2), items.At(0));
    EXPECT_EQ(job.items.At(0), items.At(1));
    DynPtrArray<ItemStruct> every(false);
    EXPECT_EQ(4, LuneskFrame::ItemsAt(job, nullptr, every));
}

class FramePrintEventsTest : public FrameFixture
{
};

// Posted as the item page posts them: a print of counted tasks when none has
// copies prints nothing and leaves the job's items; an auto-nest tells the
// user that nothing was nested. Both events are freed.
TEST_F(FramePrintEventsTest, PrintAndNestRequestsOfTheItemPage)
{
    ASSERT_TRUE(StartFrame());
    ManualNestJob& job = m_frame->Job();
    ItemStruct* item = new ItemStruct();
    item->quantity = 1;
    job.AddItem(item, false, 0, nullptr);
    const int32_t count = job.items.Count();
    for (int32_t i = 0; i < m_frame->PrintSet()->Tasks().Count(); ++i)
        m_frame->PrintSet()->Tasks().At(i)->copies = 0;
    DynArray<int32_t> indexes;
    indexes.InsertAt(count - 1, -1);
    ASSERT_TRUE(PostJobEvent(m_frame, new JobPrintEvent(1, indexes, 0, 1)));
    const size_t boxes = Boxes().size();
    JobAutoNest* nest = new JobAutoNest();
    nest->items.InsertAt(item, -1);
    ASSERT_TRUE(PostJobEvent(m_frame, nest));
    EXPECT_TRUE(PumpUntil([&] { return Boxes().size() > boxes; }));
    EXPECT_EQ(count, job.items.Count());
    EXPECT_EQ(item, job.items.At(count - 1));
}
