#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/designers/ReportColumn.h"
#include "reports/engine/ReportMaker.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/LinearNestObject.h"
#include "testing/VokTestFolder.h"

namespace {

// A straight of pattern 2040 whose length is kept in whole millimetres.
class BarStraight : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 990204001;
    static Storable* Create() { return new BarStraight(); }
    BarStraight() { number = 2040; }
    uint32_t ClassId() const override { return ClassIdValue; }
    double GetCentreLineLength() override { return trailerValue; }
    bool SetLength(double length) override
    {
        trailerValue = int32_t(std::lround(length));
        return true;
    }
};

std::vector<std::string>* g_messages = nullptr;

int32_t KeepMessage(const UiMessageRequest& request)
{
    if (g_messages)
        g_messages->push_back(VokTestNarrow(request.text));
    return IDOK;
}

} // namespace

// A job of four items: Galv straights of 1000 mm (two of them) and 1200 mm,
// an Alu straight of 800 mm, and a Galv item without a pattern. Bars are
// 3000 mm with 10 mm kept at the start, 20 mm at the end and 5 mm cut
// between pieces.
class BarReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_messages = &messages;
        oldHandler = SetUiMessageHandler(KeepMessage);
        RegisterItemClasses();
        ReportMaker::RegisterStoredClasses();
        StorableRegistry* registry = StorableRegistry::Instance();
        if (!registry->HasClass(BarStraight::ClassIdValue))
            RegisterStorableClass(registry, &BarStraight::Create, BarStraight::ClassIdValue,
                                  u"BarStraight");
        BuildDataDictionary(0x1 | 0x4);
        VokDatabase& db = installed.Database();
        const char16_t* names[] = {u"Galv", u"Alu"};
        for (int32_t m = 0; m < 2; ++m) {
            MaterialDef* material = new MaterialDef(MaterialDef::KindSheet);
            material->name = names[m];
            material->AddGauge(new GaugeDef(1.0, 0));
            materials[m] = db.materials.AddMaterial(material);
        }
        const struct { const char16_t* name; int32_t length, quantity, material; } rows[] = {
            {u"S1000", 1000, 2, 0}, {u"S1200", 1200, 1, 0}, {u"S800", 800, 1, 1}, {u"Panel", 0, 1, 0}};
        for (const auto& row : rows) {
            ItemStruct* item = new ItemStruct();
            item->description = row.name;
            item->quantity = row.quantity;
            item->material = materials[row.material];
            item->gauge = 0;
            if (row.length > 0) {
                item->pattern = new BarStraight();
                item->pattern->item = item;
                item->pattern->SetLength(row.length);
            }
            job.items.InsertAt(item, -1);
        }
    }
    void TearDown() override
    {
        SetUiMessageHandler(oldHandler);
        g_messages = nullptr;
        DataDictionary::Instance().Clear();
    }

    ReportMaker* NewReport()
    {
        ReportMaker* maker = new ReportMaker(&job);
        ReportTable* table = new ReportTable();
        table->AddColumn(new ReportColumn(LinearNestObject::FieldBars, 10, -1, 0, 0, 0));
        table->AddColumn(new ReportColumn(JobItemObject::FieldDescription, 20, -1, 0, 0, 0));
        table->AddColumn(new ReportColumn(JobItemObject::FieldNumber, 20, -1, 0, 0, 0));
        table->AddColumn(new ReportColumn(JobItemObject::FieldQuantity, 10, -1, 0, 1, 0));
        maker->AddTable(table);
        LinearNestProperties* settings =
            static_cast<LinearNestProperties*>(table->Column(0)->GetProperties());
        settings->mode = 1;
        settings->values[0] = 3000;
        settings->values[1] = 10;
        settings->values[2] = 20;
        settings->values[3] = 5;
        return maker;
    }

    // Per data row: bars, description and number, joined by "|".
    static std::vector<std::string> Rows(ReportMaker& maker)
    {
        std::vector<std::string> out;
        for (int32_t l = 0; l < maker.LineCount(); ++l) {
            ReportLine* line = maker.Line(l);
            for (int32_t r = 0; line->kind == ReportLine::Data && r < line->list.Count(); ++r) {
                ReportRow* row = maker.Row(line->list.At(r));
                out.push_back(VokTestNarrow(row->Cell(0)->text.CStr()) + "|" +
                              VokTestNarrow(row->Cell(1)->text.CStr()) + "|" +
                              VokTestNarrow(row->Cell(2)->text.CStr()));
            }
        }
        return out;
    }

    InstalledDatabase installed;
    ManualNestJob job;
    int32_t materials[2] = {-1, -1};
    std::vector<std::string> messages;
    UiMessageHandler oldHandler = nullptr;
};

// Galv goes first: bar 1 holds the 1200 mm straight and one 1000 mm piece
// with the cut between them, bar 2 the other 1000 mm piece; Alu's 800 mm
// straight is on bar 3. Each group's allowances are one item, listed where
// they were first placed.
TEST_F(BarReportTest, StraightsAreListedByTheBarsTheyAreCutFrom)
{
    std::unique_ptr<ReportMaker> maker(NewReport());
    ASSERT_EQ(LinearNestProperties::KindLinearNest, maker->Table(0)->Column(0)->GetProperties()->kind);
    const std::string start = VokTestNarrow(UiText(9534));
    const std::string end = VokTestNarrow(UiText(9535));
    const std::string cut = VokTestNarrow(UiText(126));
    ASSERT_EQ(8, maker->Run(ReportMaker::KindItems, nullptr, 0, -1));
    EXPECT_EQ((std::vector<std::string>{"1, 2|S1000|" + start, "1|S1200|", "1|S1000|" + cut,
                                        "1, 2|S1000|", "1, 2|S1000|" + end, "3|S800|" + start,
                                        "3|S800|", "3|S800|" + end}),
              Rows(*maker));
    // Every allowance piece counts once, the job's items by their quantity.
    EXPECT_DOUBLE_EQ(9, maker->Table(0)->Column(3)->tableTotal);
    EXPECT_TRUE(messages.empty());
    // After the run the job's items carry no bars and the pieces are gone.
    EXPECT_EQ(4, job.items.Count());
    for (int32_t i = 0; i < job.items.Count(); ++i)
        EXPECT_EQ(0, job.items.At(i)->barList.Count()) << i;

    // The range numbers its bars from 1 again.
    ASSERT_EQ(3, maker->Run(ReportMaker::KindItems, nullptr, 2, 3));
    EXPECT_EQ("1|S800|", Rows(*maker)[1]);
}

TEST_F(BarReportTest, NothingToNestOrNoStockGivesNoRows)
{
    std::unique_ptr<ReportMaker> maker(NewReport());
    LinearNestProperties* settings =
        static_cast<LinearNestProperties*>(maker->Table(0)->Column(0)->GetProperties());
    // Mode 2 takes only pattern 877.
    settings->mode = 2;
    EXPECT_EQ(0, maker->Run(ReportMaker::KindItems, nullptr, 0, -1));
    EXPECT_TRUE(messages.empty());
    // A bar no longer than its two end allowances is not offered: the
    // nesting says so once per group.
    settings->mode = 1;
    settings->values[0] = 30;
    EXPECT_EQ(0, maker->Run(ReportMaker::KindItems, nullptr, 0, -1));
    EXPECT_EQ(1u, messages.size());

    ReportMaker jobless;
    jobless.AddTable(new ReportTable());
    jobless.Table(0)->AddColumn(new ReportColumn(LinearNestObject::FieldBars, 10, -1, 0, 0, 0));
    jobless.SetItems(&job.items);
    EXPECT_EQ(0, jobless.Run(ReportMaker::KindItems, nullptr, 0, -1));
}

// Without the bar column every item of the range is reported; the items
// that the job's current cost variation leaves out only when asked.
TEST_F(BarReportTest, VariationExcludedItemsOnlyWhenAsked)
{
    ReportMaker maker(&job);
    maker.AddTable(new ReportTable());
    maker.Table(0)->AddColumn(new ReportColumn(JobItemObject::FieldDescription, 20, -1, 0, 0, 0));
    maker.Table(0)->AddColumn(new ReportColumn(JobItemObject::FieldQuantity, 10, -1, 0, 1, 0));
    // Added in variation 1: not in the base variation the job is on.
    job.items.At(1)->AddCostVariation(1, 80.0, 0);
    job.currentCostVariation = 0;
    EXPECT_EQ(3, maker.Run(ReportMaker::KindItems, nullptr, 0, -1));
    EXPECT_DOUBLE_EQ(4, maker.Table(0)->Column(1)->tableTotal);
    maker.includeExcluded = 1;
    EXPECT_EQ(4, maker.Run(ReportMaker::KindItems, nullptr, 0, -1));
    EXPECT_DOUBLE_EQ(5, maker.Table(0)->Column(1)->tableTotal);
    job.currentCostVariation = 1;
    maker.includeExcluded = 0;
    EXPECT_EQ(4, maker.Run(ReportMaker::KindItems, nullptr, 0, -1));
}

TEST(LinearNestPropertiesTest, SettingsSurviveTheReportFile)
{
    ReportMaker::RegisterStoredClasses();
    BuildDataDictionary(0x1);
    VokTestFolder folder("bars");
    ASSERT_TRUE(folder.Made());
    const VokText path(folder.Path(u"BARS.IRP").c_str());
    {
        ReportMaker maker;
        maker.AddTable(new ReportTable());
        maker.Table(0)->AddColumn(new ReportColumn(LinearNestObject::FieldBars, 10, -1, 0, 0, 0));
        LinearNestProperties* settings =
            static_cast<LinearNestProperties*>(maker.Table(0)->Column(0)->GetProperties());
        settings->mode = 2;
        settings->values[0] = 4500;
        settings->values[3] = 3.5;
        settings->captionText = u"Bar";
        ASSERT_TRUE(maker.Save(path, false));
    }
    ReportMaker loaded;
    ASSERT_TRUE(loaded.Load(path));
    ObjectProperties* read = loaded.Table(0)->Column(0)->GetProperties();
    ASSERT_EQ(LinearNestProperties::KindLinearNest, read->kind);
    const LinearNestProperties& settings = *static_cast<LinearNestProperties*>(read);
    EXPECT_EQ(2, settings.mode);
    EXPECT_DOUBLE_EQ(4500, settings.values[0]);
    EXPECT_DOUBLE_EQ(3.5, settings.values[3]);
    EXPECT_EQ(u"Bar", std::u16string(settings.captionText.CStr()));
    DataDictionary::Instance().Clear();
}
