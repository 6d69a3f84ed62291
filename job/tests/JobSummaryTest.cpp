/*
 * Tests the job totals at three levels: the computed sums, the stored column set and the dialog
 * page that shows them. A JobTotalsInfo holds the columns, and ComputeTotals fills an array with
 * one value per column at the same index, which the page shows as rows. The fixture gives the
 * sample items known quantities, so the expected sums can be worked out apart from the code under
 * test.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "job/browser/JobSummary.h"
#include "job/document/JobClasses.h"
#include "job/document/ManualNestJob.h"
#include "job/tests/JobArchiveFixture.h"
#include "job/tests/JobTestSupport.h"
#include "reports/designers/ReportColumn.h"
#include "testing/patternbench/PatternBench.h"

namespace {

class JobSummaryTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        InstallPatternBench();
        RegisterJobClasses();
        RegisterTestNestClasses();
        JobTotalsInfo::RegisterStoredClass();
        m_database = new BenchDatabase(false);
        m_database->Database().SetArchived(false);
        FillSampleJob(m_job, 0);
        // Items get the quantities 2, 3, 4 and so on, so a sum cannot be mistaken for a count and
        // leaving out one item always shows. Null entries are skipped and use up no number.
        int32_t q = 2;
        for (int32_t i = 0; i < m_job.items.Count(); ++i)
            if (ItemStruct* item = m_job.items.At(i))
                item->quantity = q++;
    }
    void TearDown() override
    {
        delete m_database;
        JobTestEnvironment::TearDown();
    }

    // Finds the first column that shows the field, or returns -1. Several columns may share a
    // field, and the later ones are not found.
    int32_t IndexOf(JobTotalsInfo& totals, int32_t field)
    {
        for (int32_t i = 0; i < totals.columns.Count(); ++i)
            if (totals.columns.At(i)->FieldId() == field)
                return i;
        return -1;
    }

    // Adds up the quantities without using JobTotalsInfo, leaving out the item at one index.
    // Passing -1 matches no index and so sums all items: with three of them that is 2 + 3 + 4 = 9,
    // and skipping index 1 gives 6.
    double QuantitySum(int32_t skipped)
    {
        double sum = 0;
        for (int32_t i = 0; i < m_job.items.Count(); ++i)
            if (m_job.items.At(i) && i != skipped)
                sum += m_job.items.At(i)->quantity;
        return sum;
    }

    BenchDatabase* m_database = nullptr;
    ManualNestJob m_job;
};

} // namespace

TEST_F(JobSummaryTest, TotalsAreTheSumsOverTheItemsTheVariationKeeps)
{
    JobTotalsInfo totals;
    const int32_t quantity = IndexOf(totals, JobItemObject::FieldQuantity);
    ASSERT_GE(quantity, 0);
    EXPECT_EQ(0, quantity);    // the table's first shown column
    // Guards the use of item 1 further down and leaves other items to be summed when that one is
    // removed.
    ASSERT_GE(m_job.items.Count(), 3);
    DynArray<double> values;
    totals.ComputeTotals(m_job, values);
    ASSERT_EQ(totals.columns.Count(), values.Count());
    EXPECT_DOUBLE_EQ(QuantitySum(-1), values.At(quantity));

    // The line weight total is the sum of the items' own line weights.
    const int32_t weight = IndexOf(totals, JobItemObject::FieldLineWeight);
    // The weight column is checked only if the default column set has one.
    if (weight >= 0) {
        ReportColumn* column = totals.columns.At(weight);
        double sum = 0;
        for (int32_t i = 0; i < m_job.items.Count(); ++i) {
            // A column takes its value from the object in the shared context, so the item has to
            // be set before GetValue is called.
            totals.columns.context.SetObject(m_job.items.At(i), 0);
            sum += column->GetValue(column->GetEntryIndex());
        }
        // Compared with a tolerance, as sums of fractions may differ in the last bits when they
        // are built up differently.
        EXPECT_NEAR(sum, values.At(weight), 1e-9);
    }

    // An item the current variation removed counts nowhere.
    m_job.items.At(1)->AddCostVariationRemoval(m_job.currentCostVariation, 0, 0);
    // Confirms that the removal took hold, so that a wrong total below points to the summing and
    // not to the setup.
    ASSERT_TRUE(m_job.items.At(1)->IsExcludedInVariation(m_job.currentCostVariation));
    // The same array is used again, so this also shows that old values are replaced: with three
    // items the result must be 6, not 9 + 6 = 15.
    totals.ComputeTotals(m_job, values);
    EXPECT_DOUBLE_EQ(QuantitySum(1), values.At(quantity));

    // A job without items or sheets totals 0 everywhere.
    ManualNestJob empty;
    totals.ComputeTotals(empty, values);
    for (int32_t i = 0; i < values.Count(); ++i)
        EXPECT_EQ(0.0, values.At(i)) << i;
}

TEST_F(JobSummaryTest, ColumnSetSurvivesSaveAndLoad)
{
    const std::u16string file = Path(u"jtotals.vok");
    JobTotalsInfo mine;
    // The number of default columns. It serves as the index of the column appended next and as the
    // count expected once a load has failed.
    const int32_t before = mine.columns.Count();
    // Only the item fields are known in this build: one more quantity column.
    mine.columns.columns.InsertAt(new ReportColumn(JobItemObject::FieldQuantity, 10, 1, 0, 0, 0), -1);
    // Title and level are set on the new column so that the comparison after loading has values of
    // its own to find.
    mine.columns.At(before)->title = u"Count again";
    mine.columns.At(before)->summaryLevel = JobTotalsInfo::GroupItems;
    ASSERT_TRUE(mine.Save(file.c_str()));
    JobTotalsInfo theirs;
    ASSERT_TRUE(theirs.Load(file.c_str()));
    EXPECT_EQ(before + 1, theirs.columns.Count());
    // Bounded by both counts, because a failed EXPECT_EQ does not stop the test and At must stay
    // within each set.
    for (int32_t i = 0; i < theirs.columns.Count() && i < mine.columns.Count(); ++i) {
        EXPECT_EQ(mine.columns.At(i)->FieldId(), theirs.columns.At(i)->FieldId()) << i;
        EXPECT_EQ(mine.columns.At(i)->summaryLevel, theirs.columns.At(i)->summaryLevel) << i;
        EXPECT_EQ(VokTestNarrow(mine.columns.At(i)->title.CStr()),
                  VokTestNarrow(theirs.columns.At(i)->title.CStr())) << i;
    }
    // A damaged file gives the defaults.
    WriteFile(file, "damaged");
    // The object still holds the loaded columns, one more than the default, so the count below
    // proves that a failed load resets it rather than leaving it as it was.
    EXPECT_FALSE(theirs.Load(file.c_str()));
    EXPECT_EQ(before, theirs.columns.Count());
}

TEST_F(JobSummaryTest, PageShowsEachTotalAndHidesRowsThatDoNotFit)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    JobTotalsInfo totals;
    // Eight extra columns make the list long enough that it cannot fit once the page is cut down.
    for (int k = 0; k < 8; ++k)
        totals.columns.columns.InsertAt(new ReportColumn(JobItemObject::FieldQuantity, 10, 1, 0, 0, 0), -1);
    DynArray<double> values;
    totals.ComputeTotals(m_job, values);
    StandardPropertyDialog dialog(nullptr, u"Job", 0, true, true, u"Job Summary Test");
    JobSummary* page = new JobSummary(&dialog, &m_job, &totals);
    dialog.AddPage(page, 0);
    // Filled in while the dialog is open and checked after Run, when the windows can no longer be
    // asked.
    std::string shownQuantity, expectedQuantity;
    int32_t rows = 0, visibleLarge = 0, visibleSmall = 0;
    ModalSteps steps({
        [&] {
            rows = page->RowCount();
            // Zero-filled, so if no text can be read the string stays empty and the check after
            // Run fails.
            WCHAR text[64] = {};
            GetWindowTextW(page->Value(0), text, 63);
            shownQuantity = VokTestNarrow(reinterpret_cast<const char16_t*>(text));
            expectedQuantity = VokTestNarrow(totals.columns.At(0)->FormatValue(values.At(0), false).CStr());
            for (int32_t i = 0; i < rows; ++i)
                visibleLarge += IsWindowVisible(page->Value(i)) ? 1 : 0;
            RECT r;
            GetClientRect(page->Handle(), &r);
            // Keeps the width and cuts the height to 90 pixels; the zero position is ignored
            // because of SWP_NOMOVE. The size change is handled before the call returns, so the
            // rows can be counted again at once.
            SetWindowPos(page->Handle(), nullptr, 0, 0, r.right, 90, SWP_NOMOVE | SWP_NOZORDER);
            for (int32_t i = 0; i < rows; ++i)
                visibleSmall += IsWindowVisible(page->Value(i)) ? 1 : 0;
            ModalSteps::Click(dialog.Handle(), IDCANCEL);
        },
        [&] {},
    }, 100);
    dialog.Run(true);
    delete app;
    EXPECT_EQ(totals.columns.Count(), rows);
    EXPECT_FALSE(shownQuantity.empty());
    EXPECT_EQ(expectedQuantity, shownQuantity);
    EXPECT_EQ(rows, visibleLarge);
    EXPECT_LT(visibleSmall, visibleLarge);
}
