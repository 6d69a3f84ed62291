#include "testing/VokTest.h"

#include <cmath>
#include <vector>

#include "core/Box2D.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/cad/MelquorInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/StiffenerDef.h"
#include "item/SubAssemblyDim.h"
#include "item/SubAssemblyInfo.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// A 500 x 300 straight of length 1200 (dim 2) along z: end 0 at the origin
// facing -z, end 1 at the far end facing +z. Both ends are lengthened
// through dim 2; lengths above maxLength fail the check, and every value
// the check sees is recorded.
class ResizeProbe : public ProbeStraight
{
public:
    ResizeProbe() : ProbeStraight(4720) { category = CategoryRectangular; }
    int32_t GetEndCode(int32_t) override { return 2; }
    int32_t CheckDims(int32_t) override
    {
        seen.push_back(GetDimValue(2));
        return GetDimValue(2) > maxLength ? 2 : -1;
    }

    double maxLength = 1e9;
    std::vector<double> seen;
};

// The same with end 1 offset across by dim 3; dim 4 (70) is a second
// offset dim that moves nothing. Both ends carry width axis x and third
// axis y.
class OffsetProbe : public ResizeProbe
{
public:
    OffsetProbe()
    {
        number = 4723;
        for (double v : {0.0, 70.0}) {
            PatternDim* dim = new PatternDim(-1, v, 304, PatternDim::UnitLength);
            dim->id = nextDimId++;
            dims.InsertAt(dim, -1);
        }
    }
    bool GetOffsetDims(int32_t* first, int32_t* second) override
    {
        *first = 3;
        *second = 4;
        return true;
    }
    void Build3D(Pattern3D* model) override
    {
        const double l = GetDimValue(2);
        AddMarker(model, 0, Point3D(0, 0, 0), Point3D(0, 0, -1));
        AddMarker(model, 1, Point3D(GetDimValue(3), 0, l), Point3D(0, 0, 1));
    }

private:
    static void AddMarker(Pattern3D* model, int32_t n, const Point3D& p, const Point3D& facing)
    {
        CADEndInfo3D* marker = new CADEndInfo3D(n, p, facing);
        marker->SetSecondPoint(Point3D(1, 0, 0), true);
        marker->SetThirdPoint(Point3D(0, 1, 0), true);
        model->AddEndMarker(marker);
    }
};

// One end, owned by sub-item 0 as its end 1.
class SubAssemblyProbe : public ResizeProbe
{
public:
    SubAssemblyProbe() { number = 4722; }
    void Build3D(Pattern3D* model) override
    {
        CADEndInfo3D* marker = new CADEndInfo3D(1, Point3D(0, 0, 0), Point3D(0, 0, -1));
        marker->SetMemberIndex(0);
        model->AddEndMarker(marker);
    }
};

const char16_t* ResizeTestText(int32_t id)
{
    return id == 3 ? u"Length" : u"";
}

class ItemResizingTest : public ::testing::Test
{
protected:
    void SetUp() override { Attach(new ResizeProbe()); }

    void Attach(ResizeProbe* made)
    {
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        RegisterItemClasses();
        RegisterProbe();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        // Setting 7 (end sizes into the current size pair) kept locally.
        const bool local[LocalSettings::SettingCount] = {false, false, false, false,
                                                         false, false, false, true};
        database.localSettings.SetLocalIds(local);
        sizeSetting = new LocalSettingGuard(7, 1);

        probe = made;
        item.pattern = probe;
        probe->SetItem(&item);
        item.categoryFlags = Pattern::CategoryRectangular;
        for (int32_t i = 0; i < 2; ++i) {
            ConnDef* c = new ConnDef();
            c->shape = 1;
            item.connectors.InsertAt(c, -1);
        }
        probe->MakeModel3D();
        probe->seen.clear();
    }
    void TearDown() override
    {
        delete sizeSetting;
        VokDatabase::SetCurrent(previous);
    }

    double Length() { return probe->GetDimNumber(2); }

    static void ExpectPoint(const Point3D& p, double x, double y, double z)
    {
        EXPECT_NEAR(p.x, x, 1e-6);
        EXPECT_NEAR(p.y, y, 1e-6);
        EXPECT_NEAR(p.z, z, 1e-6);
    }

    VokDatabase database;
    VokDatabase* previous = nullptr;
    LocalSettingGuard* sizeSetting = nullptr;  // before the item: set up first, undone last
    ItemStruct item;
    ResizeProbe* probe = nullptr;
};

TEST_F(ItemResizingTest, EndQueriesReadTheModelThroughThePlacement)
{
    ASSERT_EQ(item.GetEndCount(), 2);
    int32_t start = -1, finish = -1;
    item.GetMainEnds(start, finish);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(finish, 1);

    Matrix3D moved;
    moved.SetIdentity();
    moved.SetOrigin(Point3D(10, 20, 30));
    item.SetTransform(moved);
    ExpectPoint(item.GetEndPoint(1), 10, 20, 1230);
    // Directions take the rotation only.
    ExpectPoint(item.GetEndUpPoint(1), 0, 0, 1);

    // Ends out of range answer their neutral values.
    for (int32_t bad : {-1, 2}) {
        EXPECT_EQ(item.GetEndInfo(bad), nullptr);
        EXPECT_EQ(item.GetEndNumber(bad), -1);
        EXPECT_EQ(item.GetEndConnDef(bad, false), nullptr);
        ExpectPoint(item.GetEndPoint(bad), 0, 0, 0);
    }

    // Frozen ends stay where they were when the item moves.
    item.FreezeEnds(true);
    moved.SetOrigin(Point3D(0, 0, 0));
    item.SetTransform(moved);
    ExpectPoint(item.GetEndPoint(1), 10, 20, 1230);

    // Copies keep the frozen points, each its own.
    ItemStruct assigned;
    assigned.Assign(item, true, false);
    ExpectPoint(assigned.GetEndPoint(1), 10, 20, 1230);
    ItemStruct* cloned = ItemStruct::Clone(&item, true, false);
    ASSERT_NE(cloned, nullptr);
    item.FreezeEnds(false);
    ExpectPoint(item.GetEndPoint(1), 0, 0, 1200);
    ExpectPoint(cloned->GetEndPoint(1), 10, 20, 1230);
    ExpectPoint(assigned.GetEndPoint(1), 10, 20, 1230);
    ExpectPoint(assigned.GetEndPoint(2), 0, 0, 0);
    delete cloned;
}

TEST_F(ItemResizingTest, EndStiffenerGivesThePatternItsEdgeHoles)
{
    StiffenerDef* record = new StiffenerDef();
    StiffenerPos* end = new StiffenerPos();
    end->kind = StiffenerPos::KindEnd;
    end->endNumber = 2;
    end->section.axis1.rodCount = 3;
    end->section.axis1.holeDiameter = 10;
    end->section.axis1.rodOffset = 20;
    end->section.axis2.rodCount = 2;  // rods on the other side, but no holes
    record->positions.InsertAt(end, -1);
    item.stiffeners.InsertAt(record, -1);

    probe->StartPart();
    probe->StartIsland(Island::Outer, 1);
    probe->StartSection(1, 0);
    probe->MoveTo(50, 0);
    probe->AddConnectorEdgeHoles(1, 1, 400, 0);  // no stiffener at end 1
    probe->AddConnectorEdgeHoles(2, 0, 400, 0);
    probe->AddConnectorEdgeHoles(2, 1, 400, 0);
    Part* part = probe->currentPart;
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        Box2D box;
        part->IslandAt(i)->GetBounds(box, 0);
        EXPECT_NEAR((box.MinX() + box.MaxX()) / 2, 50 + 100 * (i + 1), 1e-6) << i;
        EXPECT_NEAR((box.MinY() + box.MaxY()) / 2, -20, 1e-6) << i;
        EXPECT_NEAR(box.MaxX() - box.MinX(), 10, 1e-6) << i;
    }
}

TEST_F(ItemResizingTest, EndShapeAndSizeKeepTheCurrentSizePair)
{
    EXPECT_EQ(item.GetEndShape(0), 3);
    item.connectors.Items()[1]->shape = 2;
    EXPECT_EQ(item.GetEndShape(1), 4);  // the connector wins over the category
    item.categoryFlags = 512;
    item.connectors.Items()[0]->shape = 0;
    EXPECT_EQ(item.GetEndShape(0), 0);

    database.workingWidth = 11;
    database.workingDepth = 22;
    double w = 0, d = 0;
    item.GetEndSize(0, w, d);
    EXPECT_DOUBLE_EQ(w, 500);
    EXPECT_DOUBLE_EQ(d, 300);
    EXPECT_DOUBLE_EQ(database.workingWidth, 11);
    EXPECT_DOUBLE_EQ(database.workingDepth, 22);
    item.SetSizeFromEndRecord(1);
    EXPECT_DOUBLE_EQ(database.workingWidth, 500);
    EXPECT_DOUBLE_EQ(database.workingDepth, 300);
    database.workingWidth = 11;
    database.workingDepth = 22;
    {
        LocalSettingGuard off(7, 0);
        item.GetEndSize(0, w, d);
        EXPECT_DOUBLE_EQ(w, 11);
        EXPECT_DOUBLE_EQ(d, 22);
    }
}

TEST_F(ItemResizingTest, SetEndSizeOnARectangularEnd)
{
    int32_t wd = -1, dd = -1;
    ASSERT_TRUE(item.GetEndSizeDims(1, wd, dd));
    EXPECT_EQ(wd, 0);
    EXPECT_EQ(dd, 1);

    // Check-only compares and changes nothing.
    EXPECT_TRUE(item.SetEndSize(1, 500, 300, 0, true, 0));
    EXPECT_FALSE(item.SetEndSize(1, 600, 300, 0, true, 0));
    EXPECT_DOUBLE_EQ(probe->GetDimNumber(0), 500);

    // A rectangular end never becomes round; no sizes, nothing to do.
    EXPECT_FALSE(item.SetEndSize(1, 600, 400, 0, false, 4));
    EXPECT_FALSE(item.SetEndSize(1, 0, 0, 250, false, 0));

    ASSERT_TRUE(item.SetEndSize(1, 600, 400, 0, false, 0));
    EXPECT_DOUBLE_EQ(probe->GetDimNumber(0), 600);
    EXPECT_DOUBLE_EQ(probe->GetDimNumber(1), 400);
    EXPECT_TRUE(item.SetEndSize(1, 600, 400, 0, true, 0));

    // A locked depth refuses the whole change: the width is put back.
    probe->GetDim(1)->lockInfo.locked = 1;
    EXPECT_FALSE(item.SetEndSize(1, 700, 450, 0, false, 0));
    EXPECT_DOUBLE_EQ(probe->GetDimNumber(0), 600);
    EXPECT_DOUBLE_EQ(probe->GetDimNumber(1), 400);

    // A former catalogue item refuses a change but accepts its own size.
    probe->GetDim(1)->lockInfo.locked = 0;
    item.wasCatalogue = 1;
    EXPECT_FALSE(item.SetEndSize(1, 700, 450, 0, false, 0));
    EXPECT_TRUE(item.SetEndSize(1, 600, 400, 0, false, 0));
}

TEST_F(ItemResizingTest, SetEndSizeOnARoundEndTakesOnlyADiameter)
{
    item.connectors.Items()[1]->shape = 2;
    int32_t wd = -1, dd = -1;
    ASSERT_TRUE(item.GetEndSizeDims(1, wd, dd));
    EXPECT_EQ(wd, 0);
    EXPECT_EQ(dd, 0);

    EXPECT_FALSE(item.SetEndSize(1, 250, 250, 0, false, 0));
    EXPECT_DOUBLE_EQ(probe->GetDimNumber(0), 500);
    ASSERT_TRUE(item.SetEndSize(1, 0, 0, 250, false, 0));
    EXPECT_DOUBLE_EQ(probe->GetDimNumber(0), 250);
    EXPECT_DOUBLE_EQ(probe->GetDimNumber(1), 300);
}

TEST_F(ItemResizingTest, SetEndExtensionKeepsToTheStretchLimits)
{
    EXPECT_DOUBLE_EQ(item.GetEndExtension(1), 1200);
    EXPECT_DOUBLE_EQ(item.SetEndExtension(1, 1500), 1500);
    ExpectPoint(item.GetEndPoint(1), 0, 0, 1500);

    item.minStretch = 800;
    item.maxStretch = 1000;
    EXPECT_DOUBLE_EQ(item.SetEndExtension(1, 5000), 1000);
    EXPECT_DOUBLE_EQ(item.SetEndExtension(1, 10), 800);

    // A maximum below the minimum means no maximum.
    item.maxStretch = 500;
    EXPECT_DOUBLE_EQ(item.SetEndExtension(1, 5000), 5000);

    // The limits do not hold for a former catalogue item, yet a length is
    // never set below 0.
    item.wasCatalogue = 1;
    probe->seen.clear();
    EXPECT_DOUBLE_EQ(item.SetEndExtension(1, -50), 0);
    for (double v : probe->seen)
        EXPECT_GE(v, 0);
}

TEST_F(ItemResizingTest, SetEndExtensionBacksOffAndFailsCleanly)
{
    // Refused at first, the value backs off until the check passes.
    probe->maxLength = 1000;
    const double reached = item.SetEndExtension(1, 2000);
    EXPECT_GT(reached, 0);
    EXPECT_LE(reached, 1000);
    EXPECT_DOUBLE_EQ(Length(), reached);

    // Always refused, lengthening or shortening: at most ten checks, all of
    // finite values, then failure with the dim as it was.
    probe->maxLength = -1;
    for (double wanted : {2000.0, 100.0}) {
        probe->GetDimValue(2) = 1200;
        probe->seen.clear();
        EXPECT_DOUBLE_EQ(item.SetEndExtension(1, wanted), 0) << wanted;
        ASSERT_GE(probe->seen.size(), 10u);
        for (double v : probe->seen)
            EXPECT_TRUE(std::isfinite(v)) << wanted;
        EXPECT_DOUBLE_EQ(Length(), 1200) << wanted;
    }

    // Falling below the minimum a second time ends the attempt early.
    item.minStretch = 1900;
    probe->seen.clear();
    EXPECT_DOUBLE_EQ(item.SetEndExtension(1, 2000), 0);
    EXPECT_LT(probe->seen.size(), 10u);
    EXPECT_DOUBLE_EQ(Length(), 1200);
}

TEST_F(ItemResizingTest, AccessLengthReadsAndSetsTheLengthDim)
{
    double value = 1600;
    EXPECT_DOUBLE_EQ(item.AccessLength(value, false), 1200);
    EXPECT_DOUBLE_EQ(Length(), 1200);
    EXPECT_DOUBLE_EQ(item.AccessLength(value, true), 1200);
    EXPECT_DOUBLE_EQ(Length(), 1600);
    ExpectPoint(item.GetEndPoint(1), 0, 0, 1600);

    // Without a named length dim the dim called by the length word is used.
    UiTextSource old = SetUiTextSource(ResizeTestText);
    probe->lengthDim = -1;
    EXPECT_DOUBLE_EQ(item.AccessLength(value, false), -1);
    probe->GetDim(2)->name = u"LENGTH";
    EXPECT_DOUBLE_EQ(item.AccessLength(value, false), 1600);
    SetUiTextSource(old);
}

TEST_F(ItemResizingTest, MoveEndToKeepsTheOtherEndInPlace)
{
    ASSERT_TRUE(item.MoveEndTo(1, Point3D(0, 0, 1300)));
    EXPECT_DOUBLE_EQ(Length(), 1300);
    ExpectPoint(item.GetEndPoint(0), 0, 0, 0);
    ExpectPoint(item.GetEndPoint(1), 0, 0, 1300);

    ASSERT_TRUE(item.MoveEndTo(0, Point3D(0, 0, -100)));
    EXPECT_DOUBLE_EQ(Length(), 1400);
    ExpectPoint(item.GetEndPoint(0), 0, 0, -100);
    ExpectPoint(item.GetEndPoint(1), 0, 0, 1300);

    // A length the pattern refuses: false, and the item stays.
    probe->maxLength = 1400;
    probe->GetDim(2)->lockInfo.locked = 1;
    EXPECT_FALSE(item.MoveEndTo(1, Point3D(0, 0, 2000)));
    ExpectPoint(item.GetEndPoint(0), 0, 0, -100);
    ExpectPoint(item.GetEndPoint(1), 0, 0, 1300);
}

TEST_F(ItemResizingTest, SubAssemblyEndIsSizedByItsLinkedDims)
{
    ItemStruct* sub = new ItemStruct();
    sub->pattern = new ProbeStraight(4721);
    sub->pattern->SetItem(sub);
    for (int32_t i = 0; i < 2; ++i) {
        ConnDef* c = new ConnDef();
        c->shape = 1;
        sub->connectors.InsertAt(c, -1);
    }
    ItemStruct assembly;
    assembly.pattern = new SubAssemblyProbe();
    assembly.pattern->SetItem(&assembly);
    assembly.subAssembly = new SubAssemblyInfo();
    assembly.subAssembly->AddSubItem(sub);
    // Linked dims 0-2 drive the sub-item's length, depth and width.
    for (int32_t subDim : {2, 1, 0}) {
        SubAssemblyDim* linked = new SubAssemblyDim();
        linked->links.InsertAt(new SubAssemblyDimLink(0, sub->pattern->GetDim(subDim)->id), -1);
        assembly.subAssembly->dims.InsertAt(linked, -1);
    }
    assembly.pattern->MakeModel3D();

    int32_t wd = -1, dd = -1;
    ASSERT_TRUE(assembly.GetEndSizeDims(0, wd, dd));
    EXPECT_EQ(wd, 2);
    EXPECT_EQ(dd, 1);
    EXPECT_EQ(assembly.GetEndConnDef(0, false), sub->connectors.Items()[1]);

    sub->connectors.Items()[1]->shape = 2;
    ASSERT_TRUE(assembly.GetEndSizeDims(0, wd, dd));
    EXPECT_EQ(wd, 2);
    EXPECT_EQ(dd, 2);

    // The size pair from the end record, and from the chosen second end.
    sub->connectors.Items()[1]->SetEndSize(321, 123);
    assembly.SetSizeFromEndRecord(0);
    EXPECT_DOUBLE_EQ(database.workingWidth, 321);
    EXPECT_DOUBLE_EQ(database.workingDepth, 123);
    sub->connectors.Items()[0]->SetEndSize(654, 456);
    assembly.subAssembly->freeEnds.InsertAt(SubEndIndex(0, 0), -1);
    assembly.subAssembly->secondEnd = 0;
    assembly.SetSizeFromMainEnd();
    EXPECT_DOUBLE_EQ(database.workingWidth, 654);
    EXPECT_DOUBLE_EQ(database.workingDepth, 456);

    // A record of no sub-item has no owner.
    assembly.GetEndInfo(0)->SetMemberIndex(-1);
    EXPECT_EQ(assembly.GetEndConnDef(0, false), nullptr);
    EXPECT_FALSE(assembly.GetEndSizeDims(0, wd, dd));
}

TEST_F(ItemResizingTest, CanExtendEndToKeepsFittingLengthLimits)
{
    probe->GetDimValue(2) = 400;
    probe->MakeModel3D();
    struct Case
    {
        int32_t number;
        double z;
        bool expected;
    } cases[] = {
        {2, 600, false},   // a taper: transition maximum 550
        {2, 500, true},
        {4720, 600, true},  // other fittings: 750
        {4720, 800, false},
        {4720, 40, false},  // below the minimum of 50
        {40, 500, false},  // a straight is never stretched this way
    };
    for (const Case& c : cases) {
        probe->number = c.number;
        EXPECT_EQ(item.CanExtendEndTo(1, Point3D(0, 0, c.z)), c.expected) << c.number << " " << c.z;
    }
    probe->number = 4720;
    probe->GetDim(2)->lockInfo.locked = 1;
    EXPECT_FALSE(item.CanExtendEndTo(1, Point3D(0, 0, 500)));
}

TEST_F(ItemResizingTest, CanExtendEndToReadsTheCadSettings)
{
    ASSERT_NE(database.cadInfo, nullptr);
    MelquorInfo& cad = *database.cadInfo;
    probe->GetDimValue(2) = 400;
    probe->MakeModel3D();
    struct Case
    {
        const char* why;
        double minimum, maximum, alternative;
        int32_t neverStretch, number;
        double z;
        bool expected;
    } cases[] = {
        {"set maximum", MelquorInfo::Unset, 900, MelquorInfo::Unset, 0, 4720, 800, true},
        {"set maximum exceeded", MelquorInfo::Unset, 700, MelquorInfo::Unset, 0, 4720, 720, false},
        {"set minimum", 100, MelquorInfo::Unset, MelquorInfo::Unset, 0, 4720, 80, false},
        {"set transition maximum", MelquorInfo::Unset, MelquorInfo::Unset, 650, 0, 2, 600, true},
        {"transition ignores the maximum", MelquorInfo::Unset, 900, MelquorInfo::Unset, 0, 2, 600,
         false},
        {"never stretched", MelquorInfo::Unset, MelquorInfo::Unset, MelquorInfo::Unset, 1, 4720, 500,
         false},
    };
    for (const Case& c : cases) {
        cad.minItemLength = c.minimum;
        cad.maxItemLength = c.maximum;
        cad.maxItemLengthAlt = c.alternative;
        cad.flag5750 = c.neverStretch;
        probe->number = c.number;
        EXPECT_EQ(item.CanExtendEndTo(1, Point3D(0, 0, c.z)), c.expected) << c.why;
    }
    // Imperial defaults: 2 to 30.
    cad.flag5750 = 0;
    cad.minItemLength = cad.maxItemLength = cad.maxItemLengthAlt = MelquorInfo::Unset;
    database.setup.unitSystem = SetupInfo::UnitsImperial;
    probe->number = 4720;
    EXPECT_FALSE(item.CanExtendEndTo(1, Point3D(0, 0, 500)));
}

TEST_F(ItemResizingTest, FlexPathRunsThroughSixPoints)
{
    probe->number = 873;
    item.connectors.Items()[0]->width = 5;
    item.SetFlexPath(Point3D(0, 0, 0), Point3D(0, 0, 1), Point3D(100, 0, 0), Point3D(0, 0, 1));
    ASSERT_EQ(probe->pathPoints.Count(), 6);
    // 100 apart with a width of 5: the control distance is 100 / 4.
    const double z[6] = {0, 6.25, 25, 25, 6.25, 0};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(probe->pathPoints.At(i).z, z[i]) << i;
        EXPECT_DOUBLE_EQ(probe->pathPoints.At(i).x, i < 3 ? 0 : 100) << i;
    }
    EXPECT_DOUBLE_EQ(probe->GetDimNumber(1), 100);
}

class ItemOffsetTest : public ItemResizingTest
{
protected:
    void SetUp() override { Attach(new OffsetProbe()); }
};

TEST_F(ItemOffsetTest, MoveEndToFitsTheOffsetAcross)
{
    ASSERT_TRUE(item.MoveEndTo(1, Point3D(100, 0, 1200)));
    EXPECT_NEAR(probe->GetDimNumber(3), 100, 1e-6);
    EXPECT_DOUBLE_EQ(Length(), 1200);
    ExpectPoint(item.GetEndPoint(0), 0, 0, 0);
    ExpectPoint(item.GetEndPoint(1), 100, 0, 1200);

    // Across and along at once; the start end stays put.
    ASSERT_TRUE(item.MoveEndTo(1, Point3D(-50, 0, 1500)));
    EXPECT_NEAR(probe->GetDimNumber(3), -50, 1e-6);
    ExpectPoint(item.GetEndPoint(0), 0, 0, 0);
    ExpectPoint(item.GetEndPoint(1), -50, 0, 1500);
    EXPECT_DOUBLE_EQ(probe->GetDimNumber(4), 70);

    double across = 0, up = 0;
    item.GetRunOffsets(across, up);
    EXPECT_NEAR(across, -50, 1e-6);
    EXPECT_NEAR(up, 0, 1e-6);
}

} // namespace
