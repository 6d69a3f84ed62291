// Pricing in the job: a new item is priced as it joins, an item alike an
// earlier one takes its cost factors, and the whole job can be priced again.
#include "testing/VokTest.h"

#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/ItemCost.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/elements/LineDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "job/tests/JobTestSupport.h"

namespace {

// A sheet of w x h mm as one outer contour, clockwise.
Part* Sheet(double w, double h)
{
    Section* s = new Section(u"CT1", 1);
    // The first corner is repeated at the end so that the four lines from point i to point i + 1
    // close the contour. For 1000 x 500 they run up to (0, 500), across to (1000, 500), down to
    // (1000, 0) and back to (0, 0).
    const double xy[5][2] = {{0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        s->InsertElement(new LineDef(xy[i][0], xy[i][1], xy[i + 1][0], xy[i + 1][1], 0));
    Island* island = new Island(Island::Outer);
    island->InsertSection(s);
    Part* part = new Part();
    part->InsertIsland(island);
    return part;
}

// A database of its own in use, with one sheet material priced per kg.
class JobCostingTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        RegisterItemClasses();
        // Remembered before this fixture's own database is made current, so that TearDown can put
        // it back.
        m_previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        MaterialDef* galv = new MaterialDef(MaterialDef::KindSheet);
        galv->name = u"Galv";
        galv->density = 8000;
        GaugeDef* gauge = new GaugeDef(1.0, 0);
        gauge->price = 2.5;
        galv->AddGauge(gauge);
        // The index returned here is what the items carry as their material; Panel pairs it with
        // gauge 0, the only gauge added.
        m_material = m_database.materials.AddMaterial(galv);
        m_database.estimating->Reset();
        m_database.estimating->materialMethod = 0;
    }
    void TearDown() override
    {
        // The database is a member and dies with the fixture, so it must stop being the current
        // one before that.
        VokDatabase::SetCurrent(m_previous);
        JobTestEnvironment::TearDown();
    }

    // Gives back an item that has a part but no price yet. The material is set before the part is
    // added because the call passes it on. The tests hand the item to a job and do not delete it
    // themselves.
    ItemStruct* Panel(double w, double h, const char16_t* description)
    {
        ItemStruct* item = new ItemStruct();
        item->quantity = 1;
        item->material = m_material;
        item->gauge = 0;
        item->description = description;
        item->AddStoredPart(Sheet(w, h), item->material, 0, 1, false, false, false, false);
        return item;
    }

    static double Price(ItemStruct* item) { return item->GetTotalCost(ItemCost::PriceMask, nullptr); }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
    int32_t m_material = -1;
};

} // namespace

TEST_F(JobCostingTest, AnItemIsPricedAsItJoinsTheJob)
{
    ManualNestJob job;
    ItemStruct* small = Panel(1000, 500, u"Small");
    ItemStruct* large = Panel(1000, 1000, u"Large");
    // A price of zero before joining shows that the price found afterwards comes from AddItem.
    ASSERT_EQ(0, Price(small));
    job.AddItem(small, true, 1, nullptr);
    job.AddItem(large, true, 1, nullptr);
    EXPECT_GT(Price(small), 0);
    EXPECT_GT(small->cost.Get(ItemCost::MaterialValue), 0);
    // Twice the sheet, twice the material.
    EXPECT_NEAR(2 * small->cost.Get(ItemCost::MaterialValue),
                large->cost.Get(ItemCost::MaterialValue), 1e-6);
}

TEST_F(JobCostingTest, AnItemAlikeAnEarlierOneTakesItsFactorsElseTheJobsFactor)
{
    ManualNestJob job;
    job.costFactor = 1.25;
    ItemStruct* first = Panel(1000, 500, u"Panel");
    // Set before the item joins: the job supplies the overall factor of 1.25 and leaves this 1.5
    // alone.
    first->cost.factors[ItemCost::MaterialFactor] = 1.5;
    job.AddItem(first, true, 1, nullptr);
    EXPECT_EQ(1.25, first->cost.factors[ItemCost::OverallFactor]);
    EXPECT_EQ(1.5, first->cost.factors[ItemCost::MaterialFactor]);

    ItemStruct* twin = Panel(1000, 500, u"Panel");
    job.AddItem(twin, true, 1, nullptr);
    // The twin has the same size and description as the first panel, so it takes both 1.5 and
    // 1.25. The panel named Other matches nothing and gets a material factor of 1.0 with the job's
    // 1.25.
    EXPECT_TRUE(twin->cost.SameFactors(first->cost));

    ItemStruct* other = Panel(800, 500, u"Other");
    job.AddItem(other, true, 1, nullptr);
    EXPECT_EQ(1.0, other->cost.factors[ItemCost::MaterialFactor]);
    EXPECT_EQ(1.25, other->cost.factors[ItemCost::OverallFactor]);
}

TEST_F(JobCostingTest, RecostingFollowsAChangedPriceAndSkipsNothing)
{
    ManualNestJob job;
    job.AddItem(Panel(1000, 500, u"A"), true, 1, nullptr);
    job.AddItem(Panel(500, 500, u"B"), true, 1, nullptr);
    const double before = job.items.At(0)->cost.Get(ItemCost::MaterialValue);
    ASSERT_GT(before, 0);
    // The price per kg goes from 2.5 to 5.0, so the material value must double. Items keep their
    // stored cost until RecostAll runs; it returns the number of items priced, here both.
    m_database.materials.GetGauge(m_material, 0)->price = 5.0;
    EXPECT_EQ(2, job.RecostAll(true));
    EXPECT_NEAR(2 * before, job.items.At(0)->cost.Get(ItemCost::MaterialValue), 1e-6);
    EXPECT_EQ(0u, job.costedItems.Count());
    // Two items have the indices 0 and 1, so 2 is just past the end and -1 before the start; both
    // are refused with false.
    EXPECT_FALSE(job.UpdateItem(2, nullptr, false));
    EXPECT_FALSE(job.UpdateItem(-1, nullptr, false));
}
