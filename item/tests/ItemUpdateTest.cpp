/*
 * Tests how an item keeps its dependent data in step with its pattern, its quantity and the
 * descriptions it is fitted to. Most tests attach a probe pattern with SetItem, change a dim,
 * count or setting, call the item's update method and then check connectors, stored parts,
 * stiffeners, supports or placements. Failure cases check as well that values changed on the way
 * are put back. The fixture makes its own database current and installs a stiffener calculation
 * through a static hook, and TearDown undoes both. Other static hooks and handlers are restored by
 * the tests that replace them.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <vector>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "design/DesignEndRecord.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/cad/CatItemEntry.h"
#include "database/cad/CatLibList.h"
#include "database/cad/DimOptDef.h"
#include "geometry/flat/StoredPart.h"
#include "item/ConnDef.h"
#include "item/DecoilerInfo.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/StiffenerDef.h"
#include "item/SubAssemblyInfo.h"
#include "item/SupportDef.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// A straight whose two ends are declared with the item's set-up; its
// destructor is counted.
class UpdateProbe : public ProbeStraight
{
public:
    // Clears the ends of the base, so that the two from SetUpConnectors are the ones the item
    // gets.
    explicit UpdateProbe(int32_t n = 4712) : ProbeStraight(n)
    {
        DeleteEndDimPairs();
        endCodes.RemoveAll();
        category = CategoryRectangular;
    }
    // The count lets a test see whether the item deleted its pattern, and that it did so just
    // once.
    ~UpdateProbe() override { ++deleted; }
    bool ResetsEndsOnAttach() override { return true; }
    int32_t GetStiffenerCount() override { return stiffenedSections; }
    void SetUpConnectors() override
    {
        // Both ends use dims 0 and 1, so changing one dim resizes both ends, and two different
        // widths for the ends conflict.
        AddConnector(0, 1, 1, 11, u"End", 1);
        AddConnector(0, 1, 1, 12, u"End", 1);
    }

    // Static, because it is read after the probe itself is gone. SetUp sets it back to 0 for the
    // next test.
    static int32_t deleted;
    int32_t stiffenedSections = 0;
};
int32_t UpdateProbe::deleted = 0;

// A straight with its own dims for each end: width and depth of end 1
// (dims 0, 1), of end 2 (dims 3, 4), length in dim 2.
class TaperProbe : public ProbeStraight
{
public:
    TaperProbe(int32_t category_, double w1, double d1, double w2, double d2)
        : ProbeStraight(4713)
    {
        category = category_;
        GetDim(0)->value = w1;
        GetDim(1)->value = d1;
        // The base brings dims 0 to 2, so the two appended here become dims 3 and 4. The AppendEnd
        // call for end 2 depends on that order.
        for (double v : {w2, d2}) {
            PatternDim* dim = new PatternDim(-1, v, 301, PatternDim::UnitLength);
            // Taking the next id keeps the new dims distinct from the ones the base created.
            dim->id = nextDimId++;
            dims.InsertAt(dim, -1);
        }
        // The pairs of the base must go before the ends are appended, or they would be counted
        // along with the two new ones.
        DeleteEndDimPairs();
        endCodes.RemoveAll();
        AppendEnd(0, 1, 11);
        AppendEnd(3, 4, 12);
        // ApplyStiffener takes this over as the section length of the stiffener record.
        length = 1000;
    }
};

// Every position is stiffened once on the first axis.
void UpdateTestCalc(DbEntry*, const Size2D&, const Size2D&, int32_t, bool, StiffenPos& out)
{
    // The entry and sizes passed in are ignored, so the number of positions in the tests depends
    // on length, spacing and piece length alone.
    out.axis1.rodCount = 1;
}

// Common ground for the update tests: a database with one stiffener entry, the calculation hook
// and the counter of deleted probes. Each test gets a new database, so entries and switches set in
// one test do not reach the next.
class ItemUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        RegisterItemClasses();
        RegisterProbe();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        DbEntry* angle = new DbEntry();
        angle->name = u"Angle";
        // The first stiffener entry, which the records refer to as number 1. Number 7 is used
        // where a missing entry is wanted.
        database.stiffeners.AddEntry(angle);
        // The hook is static and outlives the fixture, so TearDown has to clear it. Tests that
        // clear it themselves do so to check that existing positions are kept.
        StiffenerDef::calcSection = &UpdateTestCalc;
        UpdateProbe::deleted = 0;
    }
    void TearDown() override
    {
        StiffenerDef::calcSection = nullptr;
        VokDatabase::SetCurrent(previous);
    }

    // An item with two ends of the shape (1-3) from a taper probe.
    ItemStruct* MakeTaperItem(int32_t category, int32_t shape, double w1, double d1, double w2,
                              double d2)
    {
        // Made on the heap; the caller deletes it. The pattern, connectors and stiffener record
        // are left to the item.
        ItemStruct* item = new ItemStruct();
        item->pattern = new TaperProbe(category, w1, d1, w2, d2);
        item->pattern->SetItem(item);
        item->categoryFlags = category;
        for (int32_t i = 0; i < 2; ++i) {
            ConnDef* c = new ConnDef();
            // Only the shape is filled in. The sizes that the stiffener tests expect are those of
            // the pattern's dims.
            c->shape = shape;
            item->connectors.InsertAt(c, -1);
        }
        // One empty record, so that stiffener index 0 can be used straight away.
        item->stiffeners.InsertAt(new StiffenerDef(), -1);
        return item;
    }

    static StoredPart* MakeStoredPart(ItemStruct& item, int32_t perItem, int32_t total)
    {
        // The total becomes the part's remaining count, and the per-item figure is what one unit
        // of quantity adds or takes. There is no geometry: the part pointer is null.
        StoredPart* part = new StoredPart(&item, nullptr, 0, 0, 0, perItem, total, 0);
        item.storedParts.InsertAt(part, -1);
        return part;
    }

    VokDatabase database;
    VokDatabase* previous = nullptr;
};

// ---- update and fitting -------------------------------------------------------------------

TEST_F(ItemUpdateTest, UpdateAfterDimChangeRefitsEndsAndRedevelops)
{
    ItemStruct item;
    UpdateProbe* probe = new UpdateProbe();
    item.pattern = probe;
    probe->SetItem(&item);

    // The first update does the whole set-up: it marks the item as catalogued, fills two
    // connectors from the dims and stores one developed part.
    ASSERT_TRUE(item.UpdateItem(false, 0));
    EXPECT_EQ(1, item.catalogue);
    ASSERT_EQ(2, item.connectors.Count());
    EXPECT_DOUBLE_EQ(500, item.connectors.Items()[1]->width);
    EXPECT_DOUBLE_EQ(300, item.connectors.Items()[1]->depth);
    ASSERT_EQ(1, item.storedParts.Count());
    StoredPart* first = item.storedParts.Items()[0];
    ASSERT_NE(nullptr, first->part);
    // Read now as a plain number, since the next update replaces the stored part and the pointer
    // must not be used after that. The absolute value keeps the comparison independent of the
    // area's sign.
    const double firstArea = std::fabs(first->part->GetArea());
    EXPECT_TRUE(!probe->parts || probe->parts->Count() == 0);

    probe->GetDim(0)->value = 800;
    ASSERT_TRUE(item.UpdateItem(false, 0));
    ASSERT_EQ(2, item.connectors.Count());
    EXPECT_DOUBLE_EQ(800, item.connectors.Items()[0]->width);
    EXPECT_DOUBLE_EQ(800, item.connectors.Items()[1]->width);
    // The parts developed again replace the old ones.
    ASSERT_EQ(1, item.storedParts.Count());
    ASSERT_NE(nullptr, item.storedParts.Items()[0]->part);
    EXPECT_GT(std::fabs(item.storedParts.Items()[0]->part->GetArea()), firstArea);
    EXPECT_EQ(0, UpdateProbe::deleted);   // the item's pattern is kept
}

TEST_F(ItemUpdateTest, PartsInNestsAreNotDevelopedAgain)
{
    ItemStruct item;
    UpdateProbe* probe = new UpdateProbe();
    item.pattern = probe;
    probe->SetItem(&item);
    ASSERT_TRUE(item.UpdateItem(false, 0));
    ASSERT_EQ(1, item.storedParts.Count());
    StoredPart* nested = item.storedParts.Items()[0];
    // A part counted in a nest is in use elsewhere, so the update must keep the very same object.
    // It still reports success for the changed width.
    nested->nestedCount = 1;

    probe->GetDim(0)->value = 800;
    EXPECT_TRUE(item.UpdateItem(false, 0));
    ASSERT_EQ(1, item.storedParts.Count());
    EXPECT_EQ(nested, item.storedParts.Items()[0]);
    EXPECT_EQ(1, nested->nestedCount);

    // With the catalogue mark taken away, the same update is refused while the part is nested.
    item.catalogue = 0;
    EXPECT_FALSE(item.UpdateItem(false, 0));
}

TEST_F(ItemUpdateTest, UpdateWithoutPatternFailsAndStaysUncatalogued)
{
    ItemStruct item;
    EXPECT_FALSE(item.UpdateItem(false, 0));
    EXPECT_EQ(0, item.catalogue);
}

// The applier is a plain function pointer and cannot carry state, so the kinds it was called with
// are collected here. They have to be cleared before each run.
std::vector<int32_t> appliedSpecKinds;

int32_t UpdateTestApplySpec(ItemStruct*, const SpecInfo* spec)
{
    appliedSpecKinds.push_back(spec->kind);
    // Two different answers show whose result comes back. When both specs are applied, the
    // insulation comes first and the item's 7 is returned; with insulation alone it is 3.
    return spec->kind == SpecInfo::KindItem ? 7 : 3;
}

TEST_F(ItemUpdateTest, ApplySpecificationsAppliesNamedSpecsOnlyWhenAsked)
{
    // Add returns the number under which the item refers to the spec, so the number after it can
    // serve as one without an entry.
    const int32_t itemSpec = database.specs.Add(new SpecInfo(SpecInfo::KindItem, u"Galv"));
    const int32_t insSpec =
        database.insulationSpecs.Add(new SpecInfo(SpecInfo::KindInsulation, u"Wrap"));
    // The applier is static and shared by all items, so it is kept here and put back at the end of
    // the test.
    const auto defaultApplier = ItemStruct::specApplier;
    ItemStruct::specApplier = &UpdateTestApplySpec;
    struct Case {
        bool apply;
        int32_t specification;
        std::vector<int32_t> kinds;
        int32_t answer;
        bool skinSized;  // second-skin end sizes reset
    };
    // When not asked to apply, the call runs no applier, answers 0 and resets the second-skin end
    // sizes. When asked, the skin sizes stay and an item spec of 0 or without an entry is passed
    // over, while the insulation spec is still applied.
    const Case cases[] = {
        {false, itemSpec, {}, 0, true},
        {true, itemSpec, {SpecInfo::KindInsulation, SpecInfo::KindItem}, 7, false},
        {true, 0, {SpecInfo::KindInsulation}, 3, false},
        {true, itemSpec + 1, {SpecInfo::KindInsulation}, 3, false},  // no such entry
    };
    for (const Case& c : cases) {
        ItemStruct* item = MakeTaperItem(Pattern::CategoryRectangular, 1, 500, 300, 500, 300);
        item->specification = c.specification;
        item->insSpec = insSpec;
        ConnDef* skin = new ConnDef();
        // A recognisable size: it is still there afterwards unless the call replaced it with
        // NoEndSize.
        skin->endSize = 5;
        item->skinConnectors.InsertAt(skin, -1);
        appliedSpecKinds.clear();
        EXPECT_EQ(c.answer, item->ApplySpecifications(c.apply)) << c.apply << c.specification;
        EXPECT_EQ(c.kinds, appliedSpecKinds) << c.apply << c.specification;
        EXPECT_EQ(c.skinSized, skin->endSize == ConnDef::NoEndSize) << c.apply;
        delete item;
    }
    // Nothing is applied without an applier.
    ItemStruct::specApplier = nullptr;
    ItemStruct* item = MakeTaperItem(Pattern::CategoryRectangular, 1, 500, 300, 500, 300);
    item->specification = itemSpec;
    appliedSpecKinds.clear();
    EXPECT_EQ(0, item->ApplySpecifications(true));
    EXPECT_TRUE(appliedSpecKinds.empty());
    delete item;
    ItemStruct::specApplier = defaultApplier;
}

TEST_F(ItemUpdateTest, StiffenerListFollowsThePattern)
{
    ItemStruct item;
    UpdateProbe* probe = new UpdateProbe();
    item.pattern = probe;
    probe->SetItem(&item);
    probe->stiffenedSections = 3;
    // The list grows from empty to three, then shrinks to one and to none, so both adding and
    // removing are covered.
    item.SyncStiffeners();
    EXPECT_EQ(3, item.stiffeners.Count());
    probe->stiffenedSections = 1;
    item.SyncStiffeners();
    EXPECT_EQ(1, item.stiffeners.Count());
    probe->stiffenedSections = 0;
    item.SyncStiffeners();
    EXPECT_EQ(0, item.stiffeners.Count());
}

// ---- fitting to a description ---------------------------------------------------------

class ItemFitTest : public ItemUpdateTest
{
protected:
    // The base has to run first, because the probe is attached and updated against the current
    // database. The item starts as 500 by 300 with material 1 and gauge 1, and the tests look for
    // changes from these values.
    void SetUp() override
    {
        ItemUpdateTest::SetUp();
        probe = new UpdateProbe();
        item.pattern = probe;
        probe->SetItem(&item);
        ASSERT_TRUE(item.UpdateItem(false, 0));
        item.material = 1;
        item.gauge = 1;
    }
    void AddEnd(DesignEndRecord& d, int32_t shape, double w, double h)
    {
        // Using the present count as the index appends the end, so the order of the calls is the
        // order of the ends.
        d.AddEnd(d.EndCount(), Size2D(w, h), shape, 0);
    }

    // As a member, the item is destroyed after TearDown has run but before the database of the
    // base class goes.
    ItemStruct item;
    UpdateProbe* probe = nullptr;
};

TEST_F(ItemFitTest, FitsEndSizesAndTakesTheNames)
{
    DesignEndRecord d;
    d.name = u"B-42";
    d.secondText = u"alias";
    d.material = 3;
    d.gauge = 2;
    // Shape 0 and shape 1 both fit the ends of this item, and the sizes agree because both ends
    // share the same dims.
    AddEnd(d, 0, 800, 400);
    AddEnd(d, 1, 800, 400);
    VokText why;
    ASSERT_TRUE(item.FitToDescription(d, &why)) << VokTestNarrow(why.CStr());
    EXPECT_DOUBLE_EQ(800, probe->GetDim(0)->value);
    EXPECT_DOUBLE_EQ(400, probe->GetDim(1)->value);
    EXPECT_DOUBLE_EQ(800, item.connectors.Items()[0]->width);
    EXPECT_EQ(VokText(u"B-42"), item.buttonCode);
    EXPECT_EQ(VokText(u"alias"), item.buttonAlias);
    EXPECT_EQ(3, item.material);

    // What an item describes of itself fits an item like it.
    DesignEndRecord own;
    // The answer is the number of ends described. The record must carry enough for a second item,
    // still at 500 by 300, to be brought to the same size.
    EXPECT_EQ(2, item.FillDesignEnds(own));
    EXPECT_EQ(VokText(u"B-42"), own.name);
    ItemStruct other;
    UpdateProbe* otherProbe = new UpdateProbe();
    other.pattern = otherProbe;
    otherProbe->SetItem(&other);
    ASSERT_TRUE(other.UpdateItem(false, 0));
    // The reason text is optional; a null pointer is accepted.
    EXPECT_TRUE(other.FitToDescription(own, nullptr));
    EXPECT_DOUBLE_EQ(800, otherProbe->GetDim(0)->value);
}

TEST_F(ItemFitTest, FailuresLeaveTheDimsAsTheyWere)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<double>> ends;   // shape, width, depth
        VokText expected;
        bool materialTaken;
    };
    VokText shapeText;
    // Ends are numbered from 1 in the message, so the 2 is the second end.
    shapeText.Format(u"%s %i", UiText(5947), 2);
    // A wrong number of ends is refused before the material is taken. In the other rows the
    // material has already been taken when an end fails, and it stays at 5. In the conflict row
    // the first end sets dim 0 to 800, the second asks for 600, and the dims go back to 500 by
    // 300.
    const Case cases[] = {
        {"three ends for two", {{0, 800, 400}, {0, 800, 400}, {0, 800, 400}}, VokText(UiText(5944)),
         false},
        {"second end conflicts", {{0, 800, 400}, {0, 600, 400}},
         VokText(u"Value conflict on dim \"") + probe->GetDim(0)->GetDisplayName(false) +
             VokText(u"\""),
         true},
        {"second end of another shape", {{0, 800, 400}, {3, 800, 400}}, shapeText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in each round, since a case that takes the material leaves it at 5.
        item.material = 1;
        DesignEndRecord d;
        d.material = 5;
        for (const std::vector<double>& e : c.ends)
            AddEnd(d, int32_t(e[0]), e[1], e[2]);
        VokText why;
        EXPECT_FALSE(item.FitToDescription(d, &why));
        EXPECT_EQ(c.expected, why);
        EXPECT_DOUBLE_EQ(500, probe->GetDim(0)->value);
        EXPECT_DOUBLE_EQ(300, probe->GetDim(1)->value);
        EXPECT_EQ(c.materialTaken ? 5 : 1, item.material);
        // The names are taken only by a fit that succeeds.
        EXPECT_TRUE(item.buttonCode.IsEmpty());
    }
}

TEST_F(ItemFitTest, ProductLinkedItemTakesTheMatchingOrTheNamedEntry)
{
    // Entries keyed by the width dim.
    CatLibList* list = new CatLibList();
    // The definition refers to the dim by its id, not its index. The one value inserted into each
    // entry below belongs to this definition.
    list->dimDefs.InsertAt(new DimOptDef(probe->GetDim(0)->id, 1), -1);
    for (double width : {300.0, 800.0}) {
        CatItemEntry* entry = new CatItemEntry();
        entry->name.Format(u"Grille %i", int32_t(width));
        entry->dimValues.InsertAt(width, -1);
        list->entries.InsertAt(entry, -1);
    }
    item.SetProduct(list, true);
    // Set together with the product, so that the fit picks an entry of the list instead of
    // assigning the sizes freely.
    item.productLinked = 1;

    DesignEndRecord d;
    AddEnd(d, 0, 800, 300);
    AddEnd(d, 0, 800, 300);
    // Width 800 equals the value of the second entry, so that entry is taken and its name becomes
    // the description.
    EXPECT_TRUE(item.FitToDescription(d, nullptr));
    EXPECT_EQ(VokText(u"Grille 800"), item.description);

    // No entry of that width: the entry the description names is taken.
    DesignEndRecord other;
    // The capitals differ from the entry's own name, so the search by name must ignore case.
    other.productName = u"GRILLE 300";
    AddEnd(other, 0, 650, 300);
    AddEnd(other, 0, 650, 300);
    VokText why;
    EXPECT_TRUE(item.FitToDescription(other, &why));
    EXPECT_TRUE(why.IsEmpty());
    EXPECT_EQ(VokText(u"Grille 300"), item.description);
    // The width comes from the entry, not from the 650 that the description asked for.
    EXPECT_DOUBLE_EQ(300, probe->GetDim(0)->value);

    other.productName = u"Grille 999";
    // Neither the width nor the name finds an entry. The call fails with its own message and the
    // width stays at 300 from the fit before.
    EXPECT_FALSE(item.FitToDescription(other, &why));
    EXPECT_EQ(VokText(UiText(5949)), why);
    EXPECT_DOUBLE_EQ(300, probe->GetDim(0)->value);
    item.SetProduct(nullptr, false);
}

TEST_F(ItemFitTest, SingleWallTakesInsulationMaterialAndGauge)
{
    DesignEndRecord d;
    d.insulationMaterial = 4;
    d.insulationGauge = 2;
    d.inside = 1;
    AddEnd(d, 0, 500, 300);
    AddEnd(d, 0, 500, 300);
    // The ends match the present 500 by 300, so the fit changes no size and the insulation fields
    // are what is being tested.
    ASSERT_TRUE(item.FitToDescription(d, nullptr));
    EXPECT_EQ(4, item.insulation.material);
    EXPECT_EQ(2, item.insulation.gauge);
    EXPECT_EQ(InsulationInfo::StatusInside, item.insulation.status);
}

TEST_F(ItemFitTest, LockedDimTakesOnlyItsOwnValue)
{
    PatternDim* width = probe->GetDim(0);
    // The two lists carry what has been assigned so far from one call to the next, so that a later
    // value for the same dim can be compared with it.
    DynArray<int32_t> numbers;
    DynArray<double> values;
    width->lockInfo.locked = 1;
    VokText why;
    // Half a thousandth off the locked 500 counts as equal. 600 does not, and the refusal gives a
    // reason.
    EXPECT_TRUE(width->AssignChecked(500.0005, &numbers, &values, &why));
    EXPECT_TRUE(why.IsEmpty());
    EXPECT_FALSE(width->AssignChecked(600, &numbers, &values, &why));
    EXPECT_FALSE(why.IsEmpty());
    width->lockInfo.locked = 0;
    EXPECT_TRUE(width->AssignChecked(600, &numbers, &values, nullptr));
    // Now the earlier assignment of 600 is the yardstick: 600.0005 passes as the same value and
    // 601 is a conflict. The dim ends up at exactly 600, so the near value did not overwrite it.
    EXPECT_TRUE(width->AssignChecked(600.0005, &numbers, &values, nullptr));
    EXPECT_FALSE(width->AssignChecked(601, &numbers, &values, nullptr));
    EXPECT_DOUBLE_EQ(600, width->value);
}

// ---- stiffeners ------------------------------------------------------------------------------

TEST_F(ItemUpdateTest, StiffenerPositionsForLengthAndSpacing)
{
    struct Case
    {
        double length, spacing, piece;
        int32_t quantity;
        std::vector<double> offsets;   // intermediate positions in order
        int32_t endPositions;
        double pitch;
    };
    // The spacing is an upper limit, and the length is split into equal fields no wider than that.
    // 1000.2 by 250 needs five fields of 200.04, hence four stiffeners. With pieces of 1200, a
    // length of 3000 gives 1200, 1200 and 600: the full pieces take three fields of 400, and the
    // rest takes two of 300, which puts a stiffener at 2400 + 300 = 2700. Three pieces have six
    // ends, and the pitch is that of the full pieces.
    const Case cases[] = {
        {1000, 250, 0, 3, {250, 500, 750}, 2, 250},
        {1000.2, 250, 0, 4, {200.04, 400.08, 600.12, 800.16}, 2, 200.04},
        {3000, 500, 1200, 5, {400, 800, 1600, 2000, 2700}, 6, 400},
        {1000, 0, 0, 0, {}, 0, 0},
        {3000, 1500, 1200, 0, {}, 0, 0},
        {1000, 1500, 0, 0, {}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " by " << c.spacing << " piece " << c.piece);
        StiffenerDef record;
        record.stiffenerEntry = 1;
        record.pitch = 0;
        record.sectionLength = c.length;
        record.spacing = c.spacing;
        record.pieceLength = c.piece;
        // Both ends get the same size, so the end sizes have no part in the differences between
        // the cases.
        for (int32_t e : {1, 2}) {
            record.endNumbers.InsertAt(e, -1);
            record.endSizesA.InsertAt(Size2D(500, 300), -1);
            record.endSizesB.InsertAt(Size2D(500, 300), -1);
        }
        record.RecalcBySpacing(nullptr);
        EXPECT_EQ(c.quantity, record.quantity);
        EXPECT_NEAR(c.pitch, record.pitch, 1e-9);
        std::vector<double> offsets;
        int32_t ends = 0;
        for (int32_t i = 0; i < record.positions.Count(); ++i) {
            // End positions and intermediate ones share one list; the kind tells them apart, and
            // quantity counts only the intermediate ones.
            const StiffenerPos* p = record.positions.Items()[i];
            if (p->kind == StiffenerPos::KindEnd)
                ++ends;
            else
                offsets.push_back(p->offset);
        }
        // Must stop the test when the counts differ, since the loop below indexes both lists by
        // the same number.
        ASSERT_EQ(c.offsets.size(), offsets.size());
        for (size_t i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR(c.offsets[i], offsets[i], 1e-9);
        EXPECT_EQ(c.endPositions, ends);
    }
}

TEST_F(ItemUpdateTest, StiffenerPlacingIsBoundedAndNeedsAnEntry)
{
    StiffenerDef record;
    record.stiffenerEntry = 1;
    record.sectionLength = 1000;
    // 1000 divided by 1e-9 would ask for about 1e12 positions; the list has to stop at its limit.
    record.spacing = 1e-9;
    record.RecalcBySpacing(nullptr);
    EXPECT_LE(record.positions.Count(), StiffenerDef::MaxListEntries);

    // So are pieces times stiffeners.
    record.sectionLength = 1e9;
    // 1e9 in pieces of 1e4 makes 100000 pieces, each with ten million spacings. The limit has to
    // hold for the product as well as for a single piece.
    record.pieceLength = 1e4;
    record.spacing = 1e-3;
    record.RecalcBySpacing(nullptr);
    EXPECT_LE(record.positions.Count(), StiffenerDef::MaxListEntries);
    // Back to one undivided section for the checks that follow.
    record.pieceLength = 0;

    // Without an installed calculation the positions read are kept.
    record.spacing = 250;
    record.sectionLength = 1000;
    record.RecalcBySpacing(nullptr);
    const int32_t placed = record.positions.Count();
    ASSERT_GT(placed, 0);
    StiffenerDef::calcSection = nullptr;
    record.RecalcBySpacing(nullptr);
    EXPECT_EQ(placed, record.positions.Count());
    // Put back before the next check, because without it the call would keep the old positions and
    // the missing entry would not show.
    StiffenerDef::calcSection = &UpdateTestCalc;

    // A missing entry places nothing.
    record.stiffenerEntry = 7;
    record.spacing = 250;
    EXPECT_EQ(0, record.RecalcBySpacing(nullptr));
    EXPECT_EQ(0, record.positions.Count());
    EXPECT_EQ(0, record.quantity);
}

TEST_F(ItemUpdateTest, StiffenerQuantityGivesSpacingThatPlacesItAgain)
{
    ItemStruct* item = MakeTaperItem(Pattern::CategoryRectangular, 1, 500, 300, 500, 300);
    StiffenerDef* record = item->stiffeners.Items()[0];
    item->ApplyStiffener(0, 1);
    // Set after ApplyStiffener, which fills in the pattern's length of 1000 and would overwrite
    // this value.
    record->sectionLength = 2000;
    item->SetStiffenerQuantity(0, 3);
    // Three stiffeners divide 2000 into four fields of 500. Feeding that spacing back must give
    // three again, not one more or less through rounding.
    EXPECT_DOUBLE_EQ(500, record->spacing);
    EXPECT_EQ(3, record->quantity);
    item->SetStiffenerSpacing(0, record->spacing);
    EXPECT_EQ(3, record->quantity);
    EXPECT_EQ(3, item->CountIntermediateStiffeners());
    // There is no stiffener record at index 5; the answer is 0 and nothing else is touched.
    EXPECT_EQ(0, item->SetStiffenerSpacing(5, 100));
    // Without an installed calculation an update keeps the positions.
    const int32_t placed = record->positions.Count();
    StiffenerDef::calcSection = nullptr;
    item->UpdateStiffeners();
    EXPECT_EQ(placed, record->positions.Count());
    EXPECT_EQ(3, record->quantity);
    delete item;
}

TEST_F(ItemUpdateTest, StiffenerEndsTakeTheLargerEndFirst)
{
    struct Case
    {
        double w1, w2;
        int32_t first, second;
    };
    // Width and depth are equal because these ends are round. The order of the ends follows their
    // size: with 400 first and 500 second, end number 2 comes first.
    for (const Case& c : {Case{500, 400, 1, 2}, Case{400, 500, 2, 1}}) {
        ItemStruct* item = MakeTaperItem(Pattern::CategoryRound, 2, c.w1, c.w1, c.w2, c.w2);
        item->ApplyStiffener(0, 1);
        const StiffenerDef* record = item->stiffeners.Items()[0];
        ASSERT_EQ(2, record->endNumbers.Count());
        // The const is cast away to call At; the record is only read.
        EXPECT_EQ(c.first, const_cast<StiffenerDef*>(record)->endNumbers.At(0));
        EXPECT_EQ(c.second, const_cast<StiffenerDef*>(record)->endNumbers.At(1));
        EXPECT_DOUBLE_EQ(1000, record->sectionLength);
        EXPECT_EQ(1, record->stiffenerEntry);
        delete item;
    }
    // Flat oval: size B has the larger side less the smaller.
    ItemStruct* oval = MakeTaperItem(Pattern::CategoryFlatOval, 3, 800, 300, 800, 300);
    // For 800 by 300, size B is 800 - 300 = 500 wide and 300 high, while size A keeps the full
    // width of 800.
    oval->ApplyStiffener(0, 1);
    StiffenerDef* record = oval->stiffeners.Items()[0];
    EXPECT_DOUBLE_EQ(500, record->endSizesB.At(0).Width());
    EXPECT_DOUBLE_EQ(300, record->endSizesB.At(0).Height());
    EXPECT_DOUBLE_EQ(800, record->endSizesA.At(0).Width());
    // A locked record keeps its entry.
    record->locked = 1;
    // Asks for entry 0, which must not replace entry 1 while the record is locked.
    oval->ApplyStiffener(0, 0);
    EXPECT_EQ(1, record->stiffenerEntry);
    delete oval;
}

// ---- supports and coil figures -----------------------------------------------------------

TEST_F(ItemUpdateTest, SupportSpacingSwitchKeepsSpacingOnlyOnSupportItems)
{
    // With this switch on, a spacing is kept only for pattern number 838. For 4712 the spacing and
    // quantity stay 0, although the length is still filled in.
    database.supportSpacingOnSupports = 1;
    for (int32_t number : {4712, 838}) {
        SCOPED_TRACE(number);
        ItemStruct item;
        ProbeStraight* probe = new ProbeStraight(number);
        probe->length = 5000;
        item.pattern = probe;
        probe->SetItem(&item);
        item.support = new SupportDef();
        item.SetSupportSpacing(1200);
        EXPECT_DOUBLE_EQ(5000, item.support->length);
        if (number == 838) {
            EXPECT_DOUBLE_EQ(1200, item.support->spacing);
            // 5000 divided by 1200 is a little over 4, and the count is rounded up to 5.
            EXPECT_EQ(5, item.support->quantity);
        } else {
            EXPECT_DOUBLE_EQ(0, item.support->spacing);
            EXPECT_EQ(0, item.support->quantity);
        }
    }
}

TEST_F(ItemUpdateTest, SyncSupportCreatesForLengthItemsOnly)
{
    ItemStruct item;
    ProbeStraight* probe = new ProbeStraight(4712);
    item.pattern = probe;
    probe->SetItem(&item);
    // Starts with a support record in place, to show that the call removes it for a pattern number
    // that should have none. With number 1 the same call creates one.
    item.support = new SupportDef();
    item.SyncSupport();
    EXPECT_EQ(nullptr, item.support);
    probe->number = 1;   // a straight
    item.SyncSupport();
    EXPECT_NE(nullptr, item.support);
}

TEST_F(ItemUpdateTest, SmallLengthRatio)
{
    ItemStruct item;
    ProbeStraight* probe = new ProbeStraight(1);
    probe->length = 2000;
    item.pattern = probe;
    probe->SetItem(&item);
    // Without a decoiler record the first kind of length takes the whole ratio and the other gets
    // nothing.
    EXPECT_DOUBLE_EQ(1, item.GetSmallLengthRatio(true, false));
    EXPECT_DOUBLE_EQ(0, item.GetSmallLengthRatio(false, false));
    item.cutType = 2;
    item.decoiler = new DecoilerInfo();
    item.decoiler->shortLength = 500;
    // The short length of 500 out of 2000 is a quarter, and the other flag value answers the
    // remaining three quarters.
    EXPECT_DOUBLE_EQ(0.25, item.GetSmallLengthRatio(true, false));
    EXPECT_DOUBLE_EQ(0.75, item.GetSmallLengthRatio(false, false));
    EXPECT_DOUBLE_EQ(500, item.GetSmallLength(true, false));
    EXPECT_DOUBLE_EQ(1, item.GetCoilFigure(true, false, false));
}

// ---- quantity, placements and sub-items ---------------------------------------------------

int32_t g_updateBoxes = 0;
// Counts the requests in place of showing a box, so a test can check that the user is told once
// without a window opening.
int32_t UpdateCountBox(const UiMessageRequest&)
{
    ++g_updateBoxes;
    return 1;
}

TEST_F(ItemUpdateTest, QuantityChangeIsAllOrNothing)
{
    ItemStruct item;
    item.quantity = 2;
    StoredPart* a = MakeStoredPart(item, 2, 4);
    StoredPart* b = MakeStoredPart(item, 1, 2);

    // The change is relative. One more item adds two to a (4 to 6) and one to b (2 to 3),
    // following their per-item figures.
    EXPECT_TRUE(item.ChangeQuantity(1, nullptr));
    EXPECT_EQ(3, item.quantity);
    EXPECT_EQ(6, a->remaining);
    EXPECT_EQ(3, b->remaining);

    // b would go below zero: a is put back, nothing changes.
    g_updateBoxes = 0;
    UiMessageHandler old = SetUiMessageHandler(&UpdateCountBox);
    // Only its address is used, as a window pointer that is not null. The installed handler does
    // not look at the request, so nothing treats it as a real window.
    int dummyWindow = 0;
    EXPECT_FALSE(item.ChangeQuantity(-4, &dummyWindow));
    // Restored before the checks, so that a failing expectation cannot leave the counting handler
    // installed.
    SetUiMessageHandler(old);
    EXPECT_EQ(1, g_updateBoxes);
    EXPECT_EQ(3, item.quantity);
    EXPECT_EQ(6, a->remaining);
    EXPECT_EQ(3, b->remaining);
}

TEST_F(ItemUpdateTest, SubItemsFollowTheQuantityOrAreChangedBack)
{
    ItemStruct parent;
    parent.subAssembly = new SubAssemblyInfo();
    ItemStruct* first = new ItemStruct();
    ItemStruct* second = new ItemStruct();
    parent.subAssembly->AddSubItem(first);
    parent.subAssembly->AddSubItem(second);
    parent.quantity = first->quantity = second->quantity = 1;
    StoredPart* secondPart = MakeStoredPart(*second, 1, 1);

    // The same change goes to the sub-items and on to their parts: the part of the second goes
    // from 1 to 3.
    EXPECT_TRUE(parent.ChangeQuantity(2, nullptr));
    EXPECT_EQ(3, first->quantity);
    EXPECT_EQ(3, second->quantity);
    EXPECT_EQ(3, secondPart->remaining);

    // The second sub-item fails: the first is changed back.
    secondPart->remaining = 0;
    // The part has nothing left, so taking one away fails in the second sub-item, after the first
    // has already been changed.
    EXPECT_FALSE(parent.ChangeQuantity(-1, nullptr));
    EXPECT_EQ(3, first->quantity);
    EXPECT_EQ(3, second->quantity);
    EXPECT_EQ(3, parent.quantity);

    // The parent's own part fails after the sub-items changed.
    secondPart->remaining = 10;
    // One per item with nothing remaining, so the parent's own part cannot give up one. The 10 set
    // above lets both sub-items succeed first, which makes them subject to being changed back.
    MakeStoredPart(parent, 1, 0);
    EXPECT_FALSE(parent.ChangeQuantity(-1, nullptr));
    EXPECT_EQ(3, first->quantity);
    EXPECT_EQ(3, second->quantity);
    EXPECT_EQ(10, secondPart->remaining);
}

TEST_F(ItemUpdateTest, PlacementsFollowTheQuantity)
{
    ItemStruct item;
    item.usePlacements = 1;
    item.quantity = 2;
    item.ResizePlacements();
    ASSERT_EQ(2, item.placementCount);
    // A mark in the first placement, to show that later resizing keeps the placements already
    // there.
    item.placements[0].origin[0] = 42;

    // A change by zero succeeds and leaves the placements as they are.
    EXPECT_TRUE(item.ChangeQuantity(0, nullptr));
    EXPECT_EQ(2, item.placementCount);

    EXPECT_TRUE(item.ChangeQuantity(3, nullptr));
    ASSERT_EQ(5, item.placementCount);
    EXPECT_DOUBLE_EQ(42, item.placements[0].origin[0]);
    // Placements added by the growth from 2 to 5 start with unit axes at the origin.
    for (int32_t i = 2; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(1, item.placements[i].xAxis[0]);
        EXPECT_DOUBLE_EQ(1, item.placements[i].yAxis[1]);
        EXPECT_DOUBLE_EQ(1, item.placements[i].zAxis[2]);
        EXPECT_DOUBLE_EQ(0, item.placements[i].origin[0]);
    }

    // The number at the start of the text is taken and the rest, including the second line, is
    // ignored. This sets the quantity itself rather than adding to it.
    item.SetQuantityFromText(VokText(u"1 off\nsecond line"));
    EXPECT_EQ(1, item.quantity);
    EXPECT_EQ(1, item.placementCount);
    // The capacity shrinks with the count, and the first placement still survives the move.
    EXPECT_EQ(1, item.placementCapacity);
    EXPECT_DOUBLE_EQ(42, item.placements[0].origin[0]);

    item.usePlacements = 0;
    // With placements switched off, the array is released and the pointer cleared.
    item.ResizePlacements();
    EXPECT_EQ(nullptr, item.placements);
}

TEST_F(ItemUpdateTest, SubItemEntryOutOfRangeIsEmpty)
{
    ItemStruct item;
    // The entry is used without a null check: an item without a sub-assembly still answers an
    // entry, with no sub-item in it.
    EXPECT_EQ(nullptr, item.GetSubItemEntry(0)->item);
    item.subAssembly = new SubAssemblyInfo();
    ItemStruct* sub = new ItemStruct();
    item.subAssembly->AddSubItem(sub);
    EXPECT_EQ(sub, item.GetSubItemEntry(0)->item);
    SubItemEntry* none = item.GetSubItemEntry(1);
    EXPECT_EQ(nullptr, none->item);
    // Writes into the empty entry on purpose. The next request out of range must give an empty one
    // again, so nothing left by a caller may show through.
    none->item = sub;
    EXPECT_EQ(nullptr, item.GetSubItemEntry(-1)->item);
}

TEST_F(ItemUpdateTest, MakeSubAssemblyReleasesTheOldPatternOnce)
{
    // An item that was no sub-assembly keeps no pattern it does not own.
    ItemStruct item;
    item.pattern = new UpdateProbe();
    item.pattern->SetItem(&item);
    // The old pattern is deleted once, and the item becomes an empty sub-assembly, already marked
    // as catalogued.
    item.MakeSubAssembly(true);
    EXPECT_EQ(1, UpdateProbe::deleted);
    EXPECT_EQ(Pattern::CategorySubAssembly, item.categoryFlags);
    EXPECT_EQ(9, item.cutType);
    EXPECT_EQ(1, item.catalogue);
    ASSERT_NE(nullptr, item.subAssembly);
    EXPECT_EQ(0, item.subAssembly->Count());

    // Its owned sub-items go with the old sub-assembly.
    ItemStruct* sub = new ItemStruct();
    sub->pattern = new UpdateProbe();
    sub->pattern->SetItem(sub);
    item.subAssembly->AddSubItem(sub);
    // Whatever pattern the item holds now is deleted by hand before the pointer is overwritten.
    // The counter is reset after this, so the deletion is not counted.
    delete item.pattern;
    item.pattern = new UpdateProbe();
    item.pattern->SetItem(&item);
    UpdateProbe::deleted = 0;
    item.MakeSubAssembly(false);
    // One deletion is the sub-item's pattern, which goes with the sub-assembly, and the other is
    // the item's own.
    EXPECT_EQ(2, UpdateProbe::deleted);
    EXPECT_EQ(nullptr, item.subAssembly);
    EXPECT_EQ(nullptr, item.pattern);
    EXPECT_EQ(0, item.categoryFlags);
    EXPECT_EQ(0, item.cutType);
}

TEST_F(ItemUpdateTest, FindImageFileLooksBesideTheNameAndByBitmap)
{
    char16_t temp[MAX_PATH];
    // WCHAR and char16_t are both 16 bits wide on Windows, so the buffer can be passed with a
    // cast.
    GetTempPathW(MAX_PATH, reinterpret_cast<WCHAR*>(temp));
    VokText folder(temp);
    // The expected names are built with forward slashes, so the folder has to use them too for the
    // texts to compare equal.
    folder.ReplaceChar(u'\\', u'/');
    // The process id keeps test runs at the same time out of each other's folder.
    folder.AppendFormat(u"itemupdate_images_%u/", unsigned(GetCurrentProcessId()));
    CreateDirectoryW(reinterpret_cast<const WCHAR*>(folder.CStr()), nullptr);
    // The files are created empty, since only their existence and names matter to the search.
    const VokText made[] = {folder + u"duct.bmp", folder + u"photo.png"};
    for (const VokText& file : made)
        CloseHandle(CreateFileW(reinterpret_cast<const WCHAR*>(file.CStr()), GENERIC_WRITE, 0,
                                nullptr, CREATE_ALWAYS, 0, nullptr));

    ItemStruct item;
    EXPECT_EQ(folder + u"duct.bmp", item.FindImageFile(folder + u"duct.ITM"));
    // When no picture exists beside the name, the answer is still a file name, with png as its
    // ending. A caller cannot conclude from it that the file is there.
    EXPECT_EQ(folder + u"none.png", item.FindImageFile(folder + u"none.ITM"));
    EXPECT_EQ(VokText(), item.FindImageFile(VokText()));
    item.bitmap = u"photo.png";
    // An existing bitmap in the same folder wins over the picture that shares the item's name.
    EXPECT_EQ(folder + u"photo.png", item.FindImageFile(folder + u"duct.ITM"));
    // A bitmap that is missing falls back to the picture beside the name.
    item.bitmap = u"gone.png";
    EXPECT_EQ(folder + u"duct.bmp", item.FindImageFile(folder + u"duct.ITM"));

    for (const VokText& file : made)
        DeleteFileW(reinterpret_cast<const WCHAR*>(file.CStr()));
    // Comes after the files are deleted, because Windows removes only an empty folder.
    RemoveDirectoryW(reinterpret_cast<const WCHAR*>(folder.CStr()));
}

} // namespace
