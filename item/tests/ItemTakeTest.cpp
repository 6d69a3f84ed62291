/*
 * Tests what an item answers once its pattern has been developed into parts or built as a 3D
 * model. The probes are small patterns with known geometry. An item gets one through its pattern
 * pointer and SetItem; then UpdateItem moves the developed parts into storedParts, or MakeModel3D
 * supplies the end markers and the face behind end points and boxes. The fixture holds the
 * database that connector numbers refer to and makes it current before a test body runs. The last
 * test needs no pattern and reads folds straight from the decoiler records.
 */
#include "testing/VokTest.h"

#include <cmath>

#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "estimating/LatheCutInfo.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Rect3D.h"
#include "item/ConnDef.h"
#include "item/DecoilerInfo.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "patterns/tests/ProbePattern.h"
#include "persist/KeptRecord.h"

namespace {

// A rectangular straight whose developed part gets a lathe cut record and,
// when asked, a rotary pipe model.
class LatheProbe : public ProbeStraight
{
public:
    LatheProbe() : ProbeStraight(4731)
    {
        // The end pairs and codes set up by the base are dropped, so the two ends declared in
        // SetUpConnectors do not come on top of them.
        DeleteEndDimPairs();
        endCodes.RemoveAll();
        category = CategoryRectangular;
    }
    void SetUpConnectors() override
    {
        AddConnector(0, 1, 1, 11, u"End", 1);
        AddConnector(0, 1, 1, 12, u"End", 1);
    }
    void Develop() override
    {
        // The base has to develop first, because the lathe record and the pipe are attached to the
        // part it makes.
        ProbeStraight::Develop();
        SetPartLatheCut(250, 90, 1);
        // A second record replaces the first.
        SetPartLatheCut(300, 45, 2);
        // Develop reads the switch, so a test must set withPipe before it calls UpdateItem. The
        // new record is left with the part; nothing here deletes it.
        if (withPipe)
            if (Part* part = GetWorkPart(-1))
                part->rotaryPipe = new KeptRecord(Part::RotaryPipeClassId, 0);
    }

    bool withPipe = false;
};

// A straight along y of length dim 2: end 0 at the origin facing -y, end 1
// at (0, length, 0) facing +y with its base point 20 behind it. The end
// length dim is 2, kept in the long length unit when asked.
class EndProbe : public ProbeStraight
{
public:
    EndProbe() : ProbeStraight(4732) { category = CategoryRectangular; }
    void Build3D(Pattern3D* model) override
    {
        // One sloping quad is enough to span the box in three axes: x from -250 to 250, y from 0
        // to the length, z from -150 to 150. The box tests rely on these limits.
        const double l = GetDimValue(2);
        model->AddQuad(Point3D(-250, 0, -150), Point3D(250, 0, -150), Point3D(250, l, 150),
                       Point3D(-250, l, 150), 15);
        model->AddEndMarker(new CADEndInfo3D(Point3D(0, 0, 0), 180, 0, Point3D(0, 0, 0), 0, 0, 0));
        // At length 1200 the base point lies at y 1180. That gap of 20 is what the expected
        // allowances of end 1 contain.
        model->AddEndMarker(
            new CADEndInfo3D(Point3D(0, l, 0), 0, 1, Point3D(0, l - 20, 0), 0, 0, 0));
    }
    int32_t GetEndCode(int32_t) override { return 2; }
    int32_t CheckDims(int32_t) override { return -1; }
    bool IsDimInLongUnit(int32_t dim) override { return longUnit && dim == 2; }
    // A non-zero answer needs both the switch and code -3, so a 3 from GetEndShape proves that the
    // item asked the pattern with that code.
    int32_t ConvertEndShape(int32_t code) override { return wall && code == -3 ? 3 : 0; }

    bool longUnit = false;
    bool wall = false;
};

// Holds a database with one rectangular and one round connector entry. They answer to the numbers
// 1 and 2, the same values the tests use for the end shapes, while number 0 stands for no entry.
class ItemTakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered so that TearDown can put it back. The database is a member of the fixture and
        // must not stay current after the fixture is destroyed.
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        RegisterItemClasses();
        RegisterProbe();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        // The pointer is kept beside the database's list so that a test can change the draw values
        // of the entry between cases.
        rect = new RectangularConnector(u"Frame");
        database.connectors.AddEntry(rect);
        round = new CircularConnector(u"Spigot");
        database.connectors.AddEntry(round);
    }
    void TearDown() override { VokDatabase::SetCurrent(previous); }

    // Gives the entry one band for every size with the draw values 3 to 8.
    static void SetDrawValues(ConnectorInfo& entry, int32_t style, double v3, double v5, double v6,
                              double v7, double v8)
    {
        entry.drawStyle = style;
        // The same entry serves several cases in a row, so the band of the case before has to go
        // first.
        entry.drawSpec.DeleteRules();
        SpecCauseEffect* band = entry.drawSpec.AddRule(-1);
        // Values 1 and 2 are the size limits of the band. 99999 lies far above the 500 by 300 and
        // 500 by 500 ends used here, so the band applies to them.
        band->ValueOf(1) = 99999;
        band->ValueOf(2) = 99999;
        band->ValueOf(3) = v3;
        band->ValueOf(5) = v5;
        band->ValueOf(6) = v6;
        band->ValueOf(7) = v7;
        band->ValueOf(8) = v8;
    }

    // The end probe on an item with two connectors of the shape (connector
    // number 0: none), its model built.
    EndProbe* AttachEndProbe(ItemStruct& item, int32_t shape, int32_t number)
    {
        // The caller gets a plain pointer for changing dims and switches; the item holds the probe
        // as its pattern.
        EndProbe* probe = new EndProbe();
        item.pattern = probe;
        probe->SetItem(&item);
        item.categoryFlags = Pattern::CategoryRectangular;
        for (int32_t i = 0; i < 2; ++i) {
            ConnDef* c = new ConnDef(number, nullptr, shape, 1);
            c->width = 500;
            c->depth = shape == 2 ? 500 : 300;
            item.connectors.InsertAt(c, -1);
        }
        // Built last, when the item and its connectors are in place. End points and the box are
        // answered from this model, so a later dim change needs another call.
        probe->MakeModel3D();
        return probe;
    }

    VokDatabase database;
    VokDatabase* previous = nullptr;
    RectangularConnector* rect = nullptr;
    CircularConnector* round = nullptr;
};

} // namespace

// ---- taking a developed pattern ------------------------------------------------------------

TEST_F(ItemTakeTest, TakenPartsCarryTheItemsLatheAndRotarySettings)
{
    struct Case
    {
        int32_t latheCut, rotary;
        bool pipe;
        int32_t mode, kind;
    };
    // The lathe mode follows latheCut alone, while a rotary part needs both rotary 2 and a pipe.
    // The last two rows each lack one of these, rotary 1 with a pipe and rotary 2 without, and
    // stay ordinary.
    const Case cases[] = {
        {0, 0, false, LatheCutInfo::ModePlain, StoredPart::KindOrdinary},
        {1, 0, false, LatheCutInfo::ModeCounted, StoredPart::KindOrdinary},
        {1, 2, true, LatheCutInfo::ModeCounted, StoredPart::KindRotary},
        {0, 1, true, LatheCutInfo::ModePlain, StoredPart::KindOrdinary},
        {0, 2, false, LatheCutInfo::ModePlain, StoredPart::KindOrdinary},
    };
    for (const Case& c : cases) {
        ItemStruct item;
        item.quantity = 1;
        item.latheCut = c.latheCut;
        item.rotary = c.rotary;
        LatheProbe* probe = new LatheProbe();
        probe->withPipe = c.pipe;
        item.pattern = probe;
        probe->SetItem(&item);
        ASSERT_TRUE(item.UpdateItem(false, 0));
        ASSERT_EQ(1, item.storedParts.Count());
        const StoredPart* stored = item.storedParts.Items()[0];
        ASSERT_NE(nullptr, stored->part);
        const LatheCutInfo* lathe = dynamic_cast<const LatheCutInfo*>(stored->part->latheCut);
        ASSERT_NE(nullptr, lathe) << c.latheCut << " " << c.rotary;
        // 300, 45 and 2 are the figures of the second SetPartLatheCut call; the first would give
        // 250, 90 and 1.
        EXPECT_EQ(300.0, lathe->GetDiameter());
        EXPECT_EQ(45.0, lathe->GetAngle());
        EXPECT_EQ(2, lathe->GetKind());
        EXPECT_EQ(c.mode, lathe->GetMode()) << c.latheCut << " " << c.rotary;
        EXPECT_EQ(c.kind, stored->partKind) << c.latheCut << " " << c.rotary << " " << c.pipe;
        // Taking the parts empties the pattern's own list, so a part is not held by both the
        // pattern and the item.
        EXPECT_TRUE(!probe->parts || probe->parts->Count() == 0);
        // The outline was measured before it was stored.
        EXPECT_NE(0, stored->part->areaValid);
    }
}

// ---- end points, connector allowances and the box ------------------------------------------

TEST_F(ItemTakeTest, EndPointsMoveByTheConnectorAllowance)
{
    // reach: how far the connection point of end 1 lies beyond its
    // position; its base point is 20 behind the position.
    struct Case
    {
        const char* what;
        int32_t shape, style;
        double v3, v5, v6, v7, v8;
        double reach;
    };
    // The round piece counts from the base point: 1180 plus value 8 (10) plus half of value 3 (15)
    // gives 1205, a reach of 5. The other rows count from the position at 1200, so value 7 of 40
    // gives 1240 and value 6 of 7 gives 1193.
    const Case cases[] = {
        {"rect, second frame", 1, 2, 0, 0, -1, 40, 0, 40},
        {"rect, no second frame", 1, 0, 0, 0, -1, 40, 0, 0},
        {"rect, value 6 not negative", 1, 2, 0, 0, 1, 40, 0, 0},
        {"round piece from the base", 2, 0, 30, 0, 0, 0, 10, -20 + 10 + 15},
        {"round by value 8", 2, 0, 0, 5, 0, 0, 10, 10},
        {"round closed style", 2, 1, 0, 0, 0, 0, 12, 12},
        {"round set back by value 6", 2, 0, 0, 0, 7, 0, 0, -7},
        {"round, style 3 ignores value 6", 2, 3, 0, 0, 7, 0, 0, 0},
        {"round, nothing to draw", 2, 0, 0, 0, 0, 0, 10, 0},
    };
    for (const Case& c : cases) {
        // The cast gives both branches the common base type, which the conditional operator needs
        // to yield one reference.
        ConnectorInfo& entry = c.shape == 1 ? static_cast<ConnectorInfo&>(*rect) : *round;
        SetDrawValues(entry, c.style, c.v3, c.v5, c.v6, c.v7, c.v8);
        ItemStruct item;
        AttachEndProbe(item, c.shape, c.shape);
        // A shift along x alone shows that end points come back moved by the transform, without
        // disturbing the y values under test.
        item.EnsureTransform()->SetOrigin(Point3D(100, 0, 0));

        const Point3D p = item.GetEndPoint(1);
        EXPECT_NEAR(100, p.x, 1e-9) << c.what;
        EXPECT_NEAR(1200 + c.reach, p.y, 1e-9) << c.what;
        EXPECT_NEAR(0, p.z, 1e-9) << c.what;
        // The allowance is measured from the base point, so it is the reach plus 20: the round
        // piece gives 25, and a row with no reach still gives 20.
        EXPECT_NEAR(c.reach + 20, item.GetEndAllowance(1), 1e-9) << c.what;
        // End 0 has its base point at its position and faces -y.
        EXPECT_NEAR(c.shape == 2 && c.v3 != 0 ? -(c.v8 + c.v3 / 2) : -(c.reach), item.GetEndPoint(0).y,
                    1e-9)
            << c.what;
    }
}

TEST_F(ItemTakeTest, EndsWithoutConnectorEntryOrRecordStayPut)
{
    ItemStruct item;
    AttachEndProbe(item, 1, 0);
    // A connector without a database entry adds nothing.
    EXPECT_NEAR(1200, item.GetEndPoint(1).y, 1e-9);
    // With a connector record but no entry, the distance of 20 from base point to position
    // remains.
    EXPECT_NEAR(20, item.GetEndAllowance(1), 1e-9);
    // Without a connector record there is no allowance at all.
    item.connectors.DeleteAll();
    EXPECT_NEAR(1200, item.GetEndPoint(1).y, 1e-9);
    EXPECT_EQ(0.0, item.GetEndAllowance(1));
    EXPECT_EQ(0.0, item.GetEndAllowance(5));
}

TEST_F(ItemTakeTest, FrozenBoxOutlivesModelChangesAndMoves)
{
    ItemStruct item;
    EndProbe* probe = AttachEndProbe(item, 1, 0);
    Rect3D live = item.GetBox(false);
    EXPECT_NEAR(-250, live.xMin, 1e-6);
    EXPECT_NEAR(250, live.xMax, 1e-6);
    EXPECT_NEAR(0, live.yMin, 1e-6);
    EXPECT_NEAR(1200, live.yMax, 1e-6);
    EXPECT_NEAR(-150, live.zMin, 1e-6);

    // Frozen at length 1200 with no shift. The length of 2000 and the move by 500 in z that follow
    // must both leave the frozen answers alone.
    item.FreezeEnds(true);
    probe->GetDim(2)->value = 2000;
    ASSERT_TRUE(item.UpdateItem(false, 0));
    probe->MakeModel3D();
    item.EnsureTransform()->SetOrigin(Point3D(0, 0, 500));

    const Rect3D frozen = item.GetBox(false);
    EXPECT_NEAR(1200, frozen.yMax, 1e-6);
    EXPECT_NEAR(-150, frozen.zMin, 1e-6);
    EXPECT_NEAR(1200, item.GetEndPoint(1).y, 1e-6);
    // The model frame box follows the model, not the frozen data.
    const Rect3D model = item.GetBox(true);
    EXPECT_NEAR(2000, model.yMax, 1e-6);
    // The model frame ignores the transform, so zMin stays at -150 although the item has been
    // moved up by 500.
    EXPECT_NEAR(-150, model.zMin, 1e-6);

    // A copy keeps the frozen box; thawing answers from the model again,
    // moved by the transform.
    ItemStruct copy;
    copy.Assign(item, true, false);
    EXPECT_NEAR(1200, copy.GetBox(false).yMax, 1e-6);
    item.FreezeEnds(false);
    const Rect3D thawed = item.GetBox(false);
    EXPECT_NEAR(2000, thawed.yMax, 1e-6);
    // The transform counts again after thawing: -150 + 500 = 350.
    EXPECT_NEAR(350, thawed.zMin, 1e-6);
}

TEST_F(ItemTakeTest, EndShapeOfOtherProfilesComesFromThePattern)
{
    ItemStruct item;
    EndProbe* probe = AttachEndProbe(item, 0, 0);
    // Replaces the rectangular flag set by AttachEndProbe. Together with connector shape 0 this
    // leaves the pattern as the source of the shape.
    item.categoryFlags = 512;
    EXPECT_EQ(0, item.GetEndShape(0));
    probe->wall = true;
    EXPECT_EQ(3, item.GetEndShape(0));
    // A connector shape still wins.
    item.connectors.Items()[0]->shape = 2;
    EXPECT_EQ(4, item.GetEndShape(0));
}

TEST_F(ItemTakeTest, EndLengthInTheLongUnitIsConverted)
{
    ItemStruct item;
    EndProbe* probe = AttachEndProbe(item, 1, 0);
    probe->longUnit = true;
    // The dim holds 1.2 long units, which the item answers as 1200. Setting 1500 goes the other
    // way and stores 1.5.
    probe->GetDim(2)->value = 1.2;
    EXPECT_NEAR(1200, item.GetEndExtension(1), 1e-9);
    EXPECT_NEAR(1500, item.SetEndExtension(1, 1500), 1e-9);
    EXPECT_NEAR(1.5, probe->GetDimNumber(2), 1e-12);
}

// ---- decoiler folds ------------------------------------------------------------------------

TEST_F(ItemTakeTest, DecoilerFoldsAnswerTheirBlankLengths)
{
    ItemStruct item;
    // An item without a decoiler record answers 0.
    EXPECT_EQ(0.0, item.GetDecoilerFold(0, false));
    item.decoiler = new DecoilerInfo();
    DynArray<double> positions;
    positions.InsertAt(120.0, -1);
    item.decoiler->AddFold(1570.8, positions, 1);
    item.decoiler->AddFold(980, positions, 2);
    item.skinDecoiler = new DecoilerInfo();
    item.skinDecoiler->AddFold(1633.6, positions, 1);

    // Normal and skin folds are counted separately: index 1 exists for the normal decoiler but not
    // for the skin. An index outside the list, negative or too high, gives 0. The values are
    // handed through without arithmetic, so they are compared exactly.
    const struct
    {
        int32_t index;
        bool skin;
        double value;
    } cases[] = {{0, false, 1570.8}, {1, false, 980}, {2, false, 0},    {-1, false, 0},
                 {0, true, 1633.6},  {1, true, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.value, item.GetDecoilerFold(c.index, c.skin)) << c.index << " " << c.skin;
}
