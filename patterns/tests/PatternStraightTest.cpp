/*
 * Checks straight duct pieces in two forms: end pieces placed in space, and round bodies developed
 * into flat parts. For the first, an EndPlacement is filled from arguments or a hole, and Place
 * returns the far point, profiles, faces and dimensions that are asked for. For the second, a
 * CircStraightElement takes its seams, taper or flat first, then DevelopStraight makes the parts,
 * holes are cut into those parts, and SplitAtSeams divides them last. Stock lengths come from the
 * decoiler record on the item, which a test attaches before developing and removes again. Flat
 * parts have the length along X and the girth along Y.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <vector>
#include <windows.h>

#include "core/Box2D.h"
#include "core/UiMessage.h"
#include "estimating/LatheCutInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/rotary/RotaryPipe.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/elements/EndPlacement.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model3d/Dimension3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const double kStrPi = 3.14159265358979323846;

// Answers a message box with OK at once, so a test that triggers one does not wait for a user.
int32_t StrQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

Box2D StrBounds(Island& island)
{
    // The cached box is dropped first so that the bounds come from the island's present shape.
    island.ClearBoxCache(1);
    Box2D box;
    island.GetBounds(box, 0);
    return box;
}

// Lists the islands of one cut side, outlines or holes, in the order the part holds them. A null
// part gives an empty list, and the pointers still belong to the part.
std::vector<Island*> StrIslands(Part* part, int32_t side)
{
    std::vector<Island*> out;
    for (int32_t i = 0; part && i < part->Count(); ++i)
        if (Island* island = part->IslandAt(i))
            if (island->cutSide == side)
                out.push_back(island);
    return out;
}

bool StrNear(const Point3D& a, const Point3D& b)
{
    return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6 &&
           std::fabs(a.z - b.z) < 1e-6;
}

// A piece of the length and sizes at the point, 16 facets, turned by the
// angles and rolled; trimmed against the model when one is given.
EndPlacementArgs StrPiece(double length, const Point3D& at, double width, double depth,
                          double radius, double ax, double ay, double az, double roll,
                          Pattern3D* trim = nullptr, double trimDistance = 0)
{
    // Place works from these values alone unless axes or end profiles are set on the placement
    // afterwards.
    EndPlacementArgs args;
    args.length = length;
    args.position = at;
    args.width = width;
    args.depth = depth;
    args.cornerRadius = radius;
    args.facets = 16;
    args.angleX = ax;
    args.angleY = ay;
    args.angleZ = az;
    args.rollAngle = roll;
    args.trimModel = trim;
    args.trimDistance = trimDistance;
    return args;
}

class StraightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUiQuiet(true);
        // The earlier handler is kept so that TearDown can put it back; the handler is global and
        // outlives the fixture.
        previousSink = SetUiQuietSink(&StrQuietBox);
        p = new ProbeStraight(500);
        held = new BenchItem(p);
        item = held->GetItem();
        item->material = bench.material;
        item->gauge = 0;
    }
    void TearDown() override
    {
        delete held;
        SetUiQuietSink(previousSink);
        SetUiQuiet(false);
    }

    // A developed round body of the size; its seam angles given first.
    std::unique_ptr<CircStraightElement> Body(double diameter, double length,
                                              std::vector<double> seams = {})
    {
        // The two zeros are the start and end extensions. The element has no parts yet: callers
        // first set a taper, allowance or flat depth where they need one, then call
        // DevelopStraight themselves.
        std::unique_ptr<CircStraightElement> body(
            new CircStraightElement(p, diameter, length, 0, 0, nullptr));
        for (double a : seams)
            body->seamAngles.InsertAt(a, -1);
        return body;
    }

    BenchDatabase bench;
    ProbeStraight* p = nullptr;
    BenchItem* held = nullptr;
    ItemStruct* item = nullptr;
    UiMessageHandler previousSink = nullptr;
};

TEST_F(StraightTest, EndPlacementFarPointFollowsAnglesAxesAndGivenEnds)
{
    struct Case
    {
        double ax, ay, az;
        Point3D tip;
    };
    const Point3D at(10, 20, 30);
    // With no angles the piece runs 50 along +Y, from 20 to 70. The X and Z angles turn that
    // direction, and the start point stays where it is.
    const Case cases[] = {
        {0, 0, 0, Point3D(10, 70, 30)},     // along +Y
        {90, 0, 0, Point3D(10, 20, 80)},    // +Y turned onto +Z about X
        {0, 0, 90, Point3D(-40, 20, 30)},   // +Y turned onto -X about Z
        {0, 0, -90, Point3D(60, 20, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.az + 1000 * c.ax);
        EndPlacement placement(StrPiece(50, at, 100, 60, 0, c.ax, c.ay, c.az, 0));
        Point3D tip;
        const Point3D result = placement.Place(tip, nullptr, nullptr, nullptr, 0, nullptr, 0);
        EXPECT_TRUE(StrNear(c.tip, tip));
        EXPECT_TRUE(StrNear(c.tip, result));
    }

    EndPlacement laid(StrPiece(50, at, 100, 60, 0, 0, 0, 0, 0));
    // The first axis has length 2 but the tip moves by 50, from 10 to 60, so the direction is
    // brought to unit length before use.
    laid.SetAxes(Point3D(2, 0, 0), Point3D(0, 0, 1));
    Point3D tip;
    laid.Place(tip, nullptr, nullptr, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(StrNear(Point3D(60, 20, 30), tip));

    // Between two given profiles the piece runs from one centre to the other.
    std::unique_ptr<DuctEnd> a(DuctEnd::MakeForSize(Point3D(0, 0, 0), 100, 100, 50, 0, 16, 0,
                                                    nullptr));
    std::unique_ptr<DuctEnd> b(DuctEnd::MakeForSize(Point3D(5, 6, 7), 100, 100, 50, 0, 16, 0,
                                                    nullptr));
    EndPlacement between(StrPiece(1, at, 100, 100, 50, 0, 0, 0, 0));
    // The given profiles replace both the position and the length of 1. They remain owned by the
    // test, which passes plain pointers.
    between.UseEnds(a.get(), b.get());
    EndReference reference;
    reference.offset = 0;
    between.Place(tip, nullptr, nullptr, nullptr, 0x18, &reference, 0);
    EXPECT_TRUE(StrNear(Point3D(5, 6, 7), tip));
    EXPECT_TRUE(StrNear(Point3D(0, 0, 0), reference.point));
}

TEST_F(StraightTest, EndPlacementProfilesStandAtBothEndsRolledAboutTheAxis)
{
    EndPlacement placement(StrPiece(40, Point3D(1, 2, 3), 100, 50, 0, 0, 0, 0, 90));
    DuctEnd* root = nullptr;
    DuctEnd* outer = nullptr;
    EndReference reference;
    reference.offset = 20;
    Point3D tip;
    placement.Place(tip, nullptr, &root, &outer, 0, &reference, 0);
    // Place hands over the profiles it makes through the two pointers, and the caller has to
    // delete them.
    std::unique_ptr<DuctEnd> holdRoot(root), holdOuter(outer);
    ASSERT_TRUE(root && outer);
    // A profile asked for with 16 facets holds 9 more points than that.
    EXPECT_EQ(16 + 9, root->Count());
    EXPECT_TRUE(StrNear(Point3D(1, 2, 3), root->Centre));
    EXPECT_TRUE(StrNear(Point3D(1, 42, 3), outer->Centre));
    // Point 0, the middle of the top side, turns by the roll of 90 degrees
    // about +Y from +Z onto +X.
    EXPECT_TRUE(StrNear(Point3D(1 + 25, 42, 3), *outer->PointAt(0)));
    // The reference point lies at its offset along the piece: 2 + 20 = 22 in Y.
    EXPECT_TRUE(StrNear(Point3D(1, 22, 3), reference.point));
    EXPECT_DOUBLE_EQ(40, reference.length);

    // A negative length builds nothing: the tip point is the position.
    EndPlacement none(StrPiece(-1, Point3D(1, 2, 3), 100, 50, 0, 0, 0, 0, 0));
    // Deliberately bad pointers, so that the test fails if Place returns early without setting
    // both to null. The earlier profiles are already held by the smart pointers.
    root = outer = reinterpret_cast<DuctEnd*>(1);
    const Point3D result = none.Place(tip, nullptr, &root, &outer, 7, nullptr, 0);
    EXPECT_TRUE(StrNear(Point3D(1, 2, 3), result));
    EXPECT_EQ(nullptr, root);
    EXPECT_EQ(nullptr, outer);
}

TEST_F(StraightTest, EndPlacementDrawsItsSkinOnlyWhenThePieceHasASize)
{
    struct Case
    {
        double length, width;
        bool skin;
    };
    const Case cases[] = {
        {50, 100, true},
        {0, 100, false},    // too short for an ordinary item
        {50, 0, false},     // no width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length + c.width);
        Pattern3D model(p);
        EndPlacement placement(
            StrPiece(c.length, Point3D(0, 0, 0), c.width, 60, 0, 0, 0, 0, 0));
        Point3D tip;
        DuctEnd* root = nullptr;
        // DrawSkin needs a model to draw into; without the flag or the model just the geometry is
        // worked out.
        placement.Place(tip, &model, &root, nullptr, EndPlacement::DrawSkin, nullptr, 0);
        std::unique_ptr<DuctEnd> hold(root);
        EXPECT_EQ(c.skin, model.Faces().Count() > 0);
        EXPECT_NE(nullptr, root);   // the profiles are made either way
    }
}

TEST_F(StraightTest, EndPlacementAnnotatesTheDimsItIsGiven)
{
    struct Case
    {
        int32_t a, b, c;
        std::vector<double> measured;
    };
    // The three numbers belong to width, depth and length in that order, and -1 leaves one out.
    // The 0 is a dim number and not a size: the values measured are the piece's own 100, 60 and
    // 40.
    const Case cases[] = {
        {0, -1, -1, {100}},
        {-1, 0, 0, {60, 40}},
        {-1, -1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a * 100 + c.b * 10 + c.c);
        Pattern3D model(p);
        EndPlacement placement(StrPiece(40, Point3D(0, 0, 0), 100, 60, 0, 0, 0, 30, 0));
        placement.SetDimNumbers(c.a, c.b, c.c);
        Point3D tip;
        // One primitive is added for each dim given, in a fixed order, so the count is asserted
        // before the entries are read by index.
        placement.Place(tip, &model, nullptr, nullptr, EndPlacement::AddDimensions, nullptr, 0);
        ASSERT_EQ(static_cast<int32_t>(c.measured.size()), model.Primitives().Count());
        for (size_t i = 0; i < c.measured.size(); ++i) {
            // A primitive of another kind gives null here and stops the test before it is used.
            auto* dim = dynamic_cast<Dimension3D*>(model.Primitives().At(int32_t(i)));
            ASSERT_NE(nullptr, dim);
            EXPECT_NEAR(c.measured[i], dim->GetMeasuredValue(), 1e-9);
        }
    }
}

TEST_F(StraightTest, EndPlacementTrimsTheRootOntoTheBody)
{
    struct Case
    {
        double halfSize;   // of the body's face at y = -10
        double rootY;
    };
    // The profile reaches 50 in X and 30 in Z. A face of half size 1000 covers it, so each root
    // point moves from y = 0 to -10, well within the trim distance of 100. A face of half size 20
    // is missed by the outer points, and then the whole root stays rather than being trimmed in
    // part.
    const Case cases[] = {
        {1000, -10},   // every line meets the face: the root lies on it
        {20, 0},       // the profile overhangs the face: no trim
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfSize);
        Pattern3D body(p);
        const double h = c.halfSize;
        const Point3D corners[4] = {Point3D(-h, -10, -h), Point3D(h, -10, -h),
                                    Point3D(h, -10, h), Point3D(-h, -10, h)};
        body.AddPolygonFaces(corners, 4);
        // The body is passed as the model to trim against, not as one to draw into; Place gets
        // null for the drawing.
        EndPlacement placement(
            StrPiece(50, Point3D(0, 0, 0), 100, 60, 0, 0, 0, 0, 0, &body, 100));
        Point3D tip;
        DuctEnd* root = nullptr;
        placement.Place(tip, nullptr, &root, nullptr, 0, nullptr, 0);
        std::unique_ptr<DuctEnd> hold(root);
        ASSERT_NE(nullptr, root);
        for (int32_t i = 0; i < root->Count(); ++i)
            EXPECT_NEAR(c.rootY, root->PointAt(i)->y, 1e-6);
        EXPECT_NEAR(0, root->Centre.y, 1e-9);   // the centre stays without flag 0x100
    }
}

TEST_F(StraightTest, EndPieceInAModelCarriesTheEndPieceTag)
{
    Pattern3D model(p);
    Point3D tip;
    // Place is not called directly here: this helper places the piece, draws it and tags its faces
    // in one call.
    Pattern::AddEndPiece3D(&model, tip, 30, Point3D(0, 0, 0), 80, 80, 40, 16, 0, 0, 0, 0, 0,
                           nullptr, 0, 2, p);
    EXPECT_TRUE(StrNear(Point3D(0, 30, 0), tip));
    ASSERT_GT(model.Faces().Count(), 0);
    // Faces are found again by their tag, so a single face without it would be lost to the end
    // piece with number 2.
    for (int32_t i = 0; i < model.Faces().Count(); ++i)
        EXPECT_EQ(static_cast<int32_t>(p->EndPieceTag(2)), model.Faces().Items()[i]->GetTag());
}

TEST_F(StraightTest, HoleCopiesAndTakesItsEndProfiles)
{
    HoleOnFlat hole(p, 100, 60, 0, 0, 10, 20, 1, -1, 0, 0);
    // A placement made from a hole takes its sizes from the hole, and atLeastMinimum comes out as
    // 1.
    EndPlacement placement(hole, Point3D(0, 0, 0), 16, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(1, placement.atLeastMinimum);
    placement.keptEndA = DuctEnd::MakeForSize(Point3D(0, 0, 0), 100, 60, 0, 0, 16, 0, nullptr);
    placement.keptEndB = DuctEnd::MakeForSize(Point3D(0, 9, 0), 100, 60, 0, 0, 16, 0, nullptr);
    // Ownership moves: A becomes the inner end and B the outer one, and the placement's pointers
    // are set to null so that each profile has a single owner.
    hole.TakeEnds(&placement);
    EXPECT_EQ(nullptr, placement.keptEndA);
    EXPECT_EQ(nullptr, placement.keptEndB);
    ASSERT_NE(nullptr, hole.outerEnd);

    std::unique_ptr<HoleOnFlat> copy(hole.Clone());
    ASSERT_TRUE(copy && copy->innerEnd && copy->outerEnd);
    EXPECT_NE(hole.outerEnd, copy->outerEnd);
    // Deleting the first hole's profiles before reading the copy shows that Clone made profiles of
    // its own and did not share these.
    hole.DeleteEnds();
    EXPECT_DOUBLE_EQ(9, copy->outerEnd->Centre.y);
    EXPECT_EQ(16 + 9, copy->outerEnd->Count());

    hole.TakeEnds(nullptr);   // nothing to take: stays without profiles
    EXPECT_EQ(nullptr, hole.innerEnd);
}

TEST_F(StraightTest, RoundBodyDevelopsOneWrapOfItsGirth)
{
    struct Case
    {
        double taper;
        double farLow, farHigh;
    };
    // The girth of a body 200 across, about 628.32.
    const double g = kStrPi * 200;
    // A taper of 20 leaves the far end 180 across, with a girth of about 565.49. The difference of
    // 62.83 is split evenly, so the far edge runs from 31.42 to 596.90.
    const Case cases[] = {
        {0, 0, g},
        {20, 20 * kStrPi / 2, g - 20 * kStrPi / 2},   // the tip end is centred on the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taper);
        auto body = Body(200, 1000);
        // The taper has to be set before DevelopStraight, which reads it when it lays out the
        // wrap.
        body->SetTaper(c.taper);
        body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
        ASSERT_EQ(1, body->parts->Count());
        EXPECT_NEAR(g, body->girth, 1e-9);
        auto outer = StrIslands(body->GetPart(0), Island::Outer);
        ASSERT_EQ(1u, outer.size());
        Box2D box = StrBounds(*outer[0]);
        // The bounds cover the wider start end, so they are the same for both cases; the taper
        // shows up just in the far edge measured below.
        EXPECT_NEAR(0, box.MinX(), 1e-6);
        EXPECT_NEAR(1000, box.MaxX(), 1e-6);
        EXPECT_NEAR(0, box.MinY(), 1e-6);
        EXPECT_NEAR(g, box.MaxY(), 1e-6);
        // Start values beyond any real coordinate, so the first far element found replaces both.
        double farLow = 1e9, farHigh = -1e9;
        for (int32_t i = 0; i < outer[0]->Count(); ++i) {
            Section* s = outer[0]->SectionAt(i);
            for (int32_t k = 0; s && k < s->Count(); ++k) {
                Def* e = s->ElementAt(k);
                if (!e)
                    continue;
                Point2D a = e->StartPoint(), b = e->EndPoint();
                // Both ends at X = 1000 means the element lies on the far edge. The long edges
                // touch that line with one end and are skipped.
                if (std::fabs(a.X() - 1000) < 1e-6 && std::fabs(b.X() - 1000) < 1e-6) {
                    farLow = std::fmin(farLow, std::fmin(a.Y(), b.Y()));
                    farHigh = std::fmax(farHigh, std::fmax(a.Y(), b.Y()));
                }
            }
        }
        EXPECT_NEAR(c.farLow, farLow, 1e-6);
        EXPECT_NEAR(c.farHigh, farHigh, 1e-6);
        // Only the untapered wrap is a tube for the lathe.
        auto* lathe = dynamic_cast<LatheCutInfo*>(body->GetPart(0)->latheCut);
        EXPECT_EQ(c.taper == 0, lathe != nullptr);
        if (lathe) {
            EXPECT_DOUBLE_EQ(200, lathe->GetDiameter());
        }
        EXPECT_DOUBLE_EQ(90, body->GetPart(0)->grainAngle);
    }
}

TEST_F(StraightTest, GirthAllowanceGoesOnTheUpperSeamEdgeAlone)
{
    const double g = kStrPi * 200;
    auto body = Body(200, 1000);
    body->SetGirthAllowancePercent(5);
    body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
    auto outer = StrIslands(body->GetPart(0), Island::Outer);
    ASSERT_EQ(1u, outer.size());
    int32_t upper = 0, lower = 0;
    for (int32_t i = 0; i < outer[0]->Count(); ++i) {
        Section* s = outer[0]->SectionAt(i);
        Def* e = s ? s->ElementAt(0) : nullptr;
        // Keeps the edges that run along the length and skips the two round ends, whose Y changes.
        if (!e || std::fabs(e->StartPoint().Y() - e->EndPoint().Y()) > 1e-6)
            continue;
        const double allowance = s->GetAllowance(0, true);
        if (std::fabs(e->StartPoint().Y() - g) < 1e-6) {
            ++upper;
            // 5 percent of 628.32 is about 31.42. With the allowance on one seam edge the overlap
            // is counted once.
            EXPECT_NEAR(0.05 * g, allowance, 1e-9);
        } else {
            ++lower;
            EXPECT_NEAR(0, allowance, 1e-9);
        }
    }
    // Guards the loop above: without these counts the test would pass even if no seam edge had
    // been found.
    EXPECT_EQ(1, upper);
    EXPECT_EQ(1, lower);
}

TEST_F(StraightTest, RoundBodyDividesIntoStockLengths)
{
    struct Case
    {
        double length;
        int32_t parts, count;
        double remainder;
    };
    // 6000 holds two stock lengths of 2450, or 4900, and leaves 1100 as a third part. 4900.5
    // leaves 0.5, which is dropped. 1000 is shorter than one stock length, so the count is 0 and
    // the remainder is the whole body.
    const Case cases[] = {
        {6000, 3, 2, 1100},
        {4900.5, 2, 2, 0},   // 0.5 is below the smallest piece
        {1000, 1, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The slot is returned by reference, so assigning to it attaches the record to the item.
        // DevelopStraight reads the coil width from it and writes the quantity and short length
        // back.
        item->GetDecoilerSlot(true) = new DecoilerInfo();
        item->GetDecoilerSlot(true)->coilWidth = 2450;
        auto body = Body(200, c.length);
        // Set after the element is built and before it develops; DevelopStraight is the step that
        // divides.
        p->number = 40;
        body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
        ASSERT_TRUE(body->parts);
        EXPECT_EQ(c.parts, body->parts->Count());
        EXPECT_EQ(c.count, item->GetDecoilerSlot(true)->standardQuantity);
        EXPECT_DOUBLE_EQ(c.remainder, item->GetDecoilerSlot(true)->shortLength);
        delete item->GetDecoilerSlot(true);
        // Set to null at once, so that neither the next case nor the release of the item meets a
        // deleted record.
        item->GetDecoilerSlot(true) = nullptr;
    }
}

TEST_F(StraightTest, StockPiecesAreAllKeptAndTakeTheirHoles)
{
    // Three stock pieces of 2450, 2450 and 1100, split at two seams each.
    item->GetDecoilerSlot(true) = new DecoilerInfo();
    item->GetDecoilerSlot(true)->coilWidth = 2450;
    // The seam angles are given before developing. They stay pending on the body until
    // SplitAtSeams is called.
    auto body = Body(200, 6000, {0, 180});
    p->number = 40;
    DevelopPasser passer;
    passer.AddEndNumber(0);
    passer.AddEndNumber(0);
    passer.AddEdgeCode(1);
    // The passer brings two end numbers and one edge code for the seams to be cut.
    body->DevelopStraight(&passer, 0, 0, 0, 0, 0);
    ASSERT_EQ(3, body->parts->Count());
    // A hole at 3000 lies 550 into the second piece; one at 5500 600 into the third.
    body->CutRoundHole(20, 3000, 90);
    body->CutRoundHole(20, 5500, 90);
    // The first entry is not compared, because the first piece must have no hole.
    const double expected[3] = {0, 550, 600};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto holes = StrIslands(body->GetPart(i), Island::Inner);
        ASSERT_EQ(i == 0 ? 0u : 1u, holes.size());
        if (!holes.empty()) {
            Box2D box = StrBounds(*holes[0]);
            EXPECT_NEAR(expected[i], (box.MinX() + box.MaxX()) / 2, 1e-6);
        }
    }
    body->SplitAtSeams();
    ASSERT_EQ(6, body->parts->Count());
    // Halves of one stock piece follow each other, so part i belongs to piece i / 2. Each is half
    // the girth high, about 314.16.
    const double lengths[3] = {2450, 2450, 1100};
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Box2D box = StrBounds(*StrIslands(body->GetPart(i), Island::Outer)[0]);
        EXPECT_NEAR(lengths[i / 2], box.MaxX() - box.MinX(), 1e-6);
        EXPECT_NEAR(kStrPi * 100, box.MaxY() - box.MinY(), 1e-6);
    }
    delete item->GetDecoilerSlot(true);
    item->GetDecoilerSlot(true) = nullptr;

    // A stock length asked for without a coil record is refused.
    DevelopPasser ends;
    ends.AddEndNumber(1);
    ends.AddEndNumber(2);
    // A length of -1 asks for the stock length. The slot was emptied just above, so there is none
    // to take: the length becomes 0 and developing makes no part.
    CircStraightElement stock(p, 200, -1, 10, 20, &ends);
    EXPECT_DOUBLE_EQ(0, stock.length);
    stock.DevelopStraight(nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(0, stock.GetPartCount());

    DynArray<double> values;
    for (double v : {3.0, 1.0, 2.0, 1.0})
        values.InsertAt(v, -1);
    // Equal values are both kept, so the two entries of 1 come first.
    SortAscending(values);
    EXPECT_EQ(1.0, values.At(0));
    EXPECT_EQ(1.0, values.At(1));
    EXPECT_EQ(3.0, values.At(3));
}

TEST_F(StraightTest, HolesLandRoundTheGirthFromTheSeam)
{
    const double r = 100, g = kStrPi * 200;
    struct Case
    {
        double seam, angle, x;
        double y;
        size_t copies;
    };
    // The angle counts from the seam, wrapping below zero: 90 - 270 = -180 is the same as 180,
    // half of 628.32, or 314.16. With the seam at 0, 90 degrees is a quarter, 157.08.
    const Case cases[] = {
        {270, 90, 500, kStrPi * r, 1},       // half way round from the seam
        {0, 90, 300, kStrPi * r / 2, 1},
        {0, 0, 500, 0, 2},                   // on the seam: wrapped one girth up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle + c.seam);
        auto body = Body(200, 1000, {c.seam});
        body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
        body->CutRoundHole(20, c.x, c.angle);
        auto holes = StrIslands(body->GetPart(0), Island::Inner);
        // A hole on the seam would be cut in two by the edge of the wrap, so it is laid at both
        // edges, first at y = 0 and then one girth higher.
        ASSERT_EQ(c.copies, holes.size());
        Box2D box = StrBounds(*holes[0]);
        EXPECT_NEAR(c.x, (box.MinX() + box.MaxX()) / 2, 1e-6);
        EXPECT_NEAR(c.y, (box.MinY() + box.MaxY()) / 2, 1e-6);
        if (c.copies == 2) {
            Box2D other = StrBounds(*holes[1]);
            EXPECT_NEAR(c.y + g, (other.MinY() + other.MaxY()) / 2, 1e-6);
        }
    }

    // A slot of 80 x 40 turned round the body.
    auto body = Body(200, 1000);
    body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
    // The body has no seam angle of its own here, and 180 degrees lands half way up the wrap. The
    // 80 lies along the length and the 40 round the girth.
    body->CutHoleOfSize(80, 40, 250, 180, 1);
    auto holes = StrIslands(body->GetPart(0), Island::Inner);
    ASSERT_EQ(1u, holes.size());
    Box2D box = StrBounds(*holes[0]);
    EXPECT_NEAR(80, box.MaxX() - box.MinX(), 1e-6);
    EXPECT_NEAR(40, box.MaxY() - box.MinY(), 1e-6);
    EXPECT_NEAR(kStrPi * r, (box.MinY() + box.MaxY()) / 2, 1e-6);
}

TEST_F(StraightTest, UnusableSizesDevelopOrCutNothing)
{
    struct Case
    {
        double diameter, length, coil;
    };
    // Each row must end with an empty list of parts, not a missing one. The last asks for 6000 /
    // 0.1 = 60000 pieces, which is refused as a whole instead of being developed up to some limit.
    const Case cases[] = {
        {0, 1000, 0},            // no girth
        {200, NAN, 0},           // no length
        {200, 6000, 0.1},        // 60000 stock pieces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coil + c.diameter);
        if (c.coil > 0) {
            item->GetDecoilerSlot(true) = new DecoilerInfo();
            item->GetDecoilerSlot(true)->coilWidth = c.coil;
        }
        auto body = Body(c.diameter, c.length);
        p->number = 40;
        body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
        ASSERT_TRUE(body->parts);
        EXPECT_EQ(0, body->parts->Count());
        // Rows without a coil have a null slot here, and deleting null does nothing.
        delete item->GetDecoilerSlot(true);
        item->GetDecoilerSlot(true) = nullptr;
    }

    // A hole set off the axis by more than the radius misses the body.
    auto body = Body(200, 1000);
    body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
    std::unique_ptr<HoleOnFlat> hole(new HoleOnFlat(p, 40, 40, 1, 0));
    std::unique_ptr<Island> island(hole->BuildIsland(0));
    ASSERT_TRUE(island);
    // The offset of 150 is outside the radius of 100, so nothing is cut and the part stays as it
    // was. With 50 the same island meets the surface. CutHole does not take the island over, as
    // the test goes on using and then frees it.
    body->CutHole(island.get(), 500, 150, 90);
    EXPECT_TRUE(StrIslands(body->GetPart(0), Island::Inner).empty());
    body->CutHole(island.get(), 500, 50, 90);
    EXPECT_EQ(1u, StrIslands(body->GetPart(0), Island::Inner).size());

    // More facets than MaxNSC allows gives null, so a caller that passes a count from outside has
    // to check the result.
    EXPECT_EQ(nullptr, DuctEnd::MakeForSize(Point3D(0, 0, 0), 10, 10, 5, 0,
                                            DuctEnd::MaxNSC + 4, 0, nullptr));
}

TEST_F(StraightTest, RoundBodySplitsAtItsFurtherSeams)
{
    const double g = kStrPi * 200;
    // The item's seam 1 is database seam 7: every cut edge is a seam of 7.
    p->AddItemSeam(1, 2, u"S", -1);
    ASSERT_TRUE(p->GetItemSeam(1));
    // The join index on a cut edge is this database number and not the item's own seam number.
    p->GetItemSeam(1)->seam = 7;
    // Seams 120 degrees apart cut the girth into thirds of about 209.44. The first angle is where
    // the wrap begins, so two further cuts give three parts.
    auto body = Body(200, 1000, {90, 210, 330});
    DevelopPasser passer;
    passer.AddEndNumber(0);
    passer.AddEndNumber(0);
    passer.AddEdgeCode(1);
    body->DevelopStraight(&passer, 0, 0, 0, 0, 0);
    body->SplitAtSeams();
    ASSERT_EQ(3, body->parts->Count());
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto outer = StrIslands(body->GetPart(i), Island::Outer);
        ASSERT_EQ(1u, outer.size());
        Box2D box = StrBounds(*outer[0]);
        // The parts keep their place on the wrap and are not moved back to y = 0 after the split.
        EXPECT_NEAR(i * g / 3, box.MinY(), 1e-6);
        EXPECT_NEAR((i + 1) * g / 3, box.MaxY(), 1e-6);
        EXPECT_NEAR(1000, box.MaxX() - box.MinX(), 1e-6);
        int32_t seams = 0;
        // Counts the long-seam sections of the outline. A part has two long edges, each of which
        // must carry the seam, and further sections are allowed.
        for (int32_t k = 0; k < outer[0]->Count(); ++k)
            if (Section* section = outer[0]->SectionAt(k))
                if (section->joinKind == Section::LongSeam) {
                    EXPECT_EQ(7, section->joinIndex);
                    ++seams;
                }
        EXPECT_LE(2, seams);
    }
    EXPECT_EQ(2, body->seamAngles.Count());   // consumed: the first is gone
}

// An owner whose bodies can be cut on a rotary machine.
class StrRotaryProbe : public ProbeStraight
{
public:
    explicit StrRotaryProbe(int32_t n) : ProbeStraight(n) {}
    bool CanRotary() override { return true; }
};

TEST_F(StraightTest, RotaryBodiesKeepATubeWithTheirHoles)
{
    StrRotaryProbe* owner = new StrRotaryProbe(500);
    // Uses an owner and an item of its own, since the fixture's probe does not override CanRotary.
    BenchItem rotaryItem(owner);
    ItemStruct* its = rotaryItem.GetItem();
    its->material = bench.material;
    its->gauge = 0;
    DevelopPasser passer;
    passer.AddEndNumber(0);
    passer.AddEndNumber(0);
    passer.AddEdgeCode(1);

    // Without the item asking for rotary cutting no tube is kept.
    {
        // The owner can be cut on the machine, but the item has not asked for it, so both
        // conditions are needed for a tube.
        CircStraightElement plain(owner, 200, 1000, 10, 20, &passer);
        plain.DevelopStraight(nullptr, 0, 0, 0, 0, 0);
        ASSERT_EQ(1, plain.GetPartCount());
        EXPECT_EQ(nullptr, plain.GetPart(0)->rotaryPipe);
    }

    // Read when a body develops, so it has to be set before the next element does.
    its->rotary = 1;
    CircStraightElement body(owner, 200, 1000, 10, 20, &passer);
    body.seamAngles.InsertAt(270, -1);
    body.DevelopStraight(nullptr, 0, 0, 0, 0, 0);
    ASSERT_EQ(1, body.GetPartCount());
    RotaryPipe* pipe = body.GetRotaryPipe(0);
    ASSERT_TRUE(pipe);
    EXPECT_DOUBLE_EQ(200, pipe->Diameter);
    // The tube includes both extensions, 1030 in all. Anything placed along it is therefore 10
    // further on than on the body.
    EXPECT_DOUBLE_EQ(10 + 1000 + 20, pipe->Length);
    EXPECT_EQ(body.GetDefaultNSC(), pipe->NSC);
    EXPECT_EQ(pipe->NSC, pipe->End2.GetProfileCount());
    EXPECT_TRUE(pipe->End1.IsFlat() && pipe->End2.IsFlat());
    EXPECT_EQ(RotaryEnd::TreatConnector, pipe->End1.treatmentKind);

    // A hole at 90 degrees with the seam at 270 lies half way round; the
    // pipe holds it along the tube from its start extension.
    body.CutRoundHole(20, 500, 90);
    ASSERT_EQ(1, pipe->Holes.Count());
    // X is a length, 500 + 10 = 510. Y is an angle in degrees from the seam and not a distance
    // round the girth.
    EXPECT_NEAR(510, pipe->Holes.Items()[0]->Inset.X(), 1e-9);
    EXPECT_NEAR(180, pipe->Holes.Items()[0]->Inset.Y(), 1e-9);
    // An opening of the owner's own goes in at its start point, in degrees.
    std::unique_ptr<HoleOnFlat> maker(new HoleOnFlat(owner, 40, 20, 0, 0));
    std::unique_ptr<Island> slot(maker->BuildIsland(0));
    ASSERT_TRUE(slot);
    Point2D start;
    slot->GetStartPoint(start, 751);
    // The two calls differ in the last argument and add one tube hole between them, which together
    // with the round hole makes two.
    body.AddIslandAndRotaryHole(slot.get(), 0, 0, 0);
    body.AddIslandAndRotaryHole(slot.get(), 0, 0, 1);
    ASSERT_EQ(2, pipe->Holes.Count());
    EXPECT_NEAR(start.X() + 10, pipe->Holes.Items()[1]->Inset.X(), 1e-9);
    // Turns the distance round the girth into degrees: one full girth of 628.32 is 360.
    EXPECT_NEAR(start.Y() * 360 / (kStrPi * 200), pipe->Holes.Items()[1]->Inset.Y(), 1e-9);
    // The part reports the tube's surface.
    EXPECT_NEAR(pipe->GetArea(), body.GetPart(0)->GetArea(), 1e-6);

    // Every stock piece is a tube of its own length with its own holes.
    its->GetDecoilerSlot(true) = new DecoilerInfo();
    // With a coil record attached, the body below divides as in the stock length test, and each
    // part gets its own tube.
    its->GetDecoilerSlot(true)->coilWidth = 2450;
    owner->number = 40;
    CircStraightElement stock(owner, 200, 6000, 0, 0, &passer);
    stock.DevelopStraight(nullptr, 0, 0, 0, 0, 0);
    ASSERT_EQ(3, stock.GetPartCount());
    const double lengths[3] = {2450, 2450, 1100};
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(stock.GetRotaryPipe(i)) << i;
        EXPECT_NEAR(lengths[i], stock.GetRotaryPipe(i)->Length, 1e-6) << i;
    }
    stock.CutRoundHole(20, 5500, 90);
    EXPECT_EQ(0, stock.GetRotaryPipe(1)->Holes.Count());
    ASSERT_EQ(1, stock.GetRotaryPipe(2)->Holes.Count());
    // There is no start extension this time, so the position is just 5500 - 4900 = 600 along the
    // third tube.
    EXPECT_NEAR(600, stock.GetRotaryPipe(2)->Holes.Items()[0]->Inset.X(), 1e-9);
    // Removed before rotaryItem goes out of scope, so the item is not left holding a deleted
    // record.
    delete its->GetDecoilerSlot(true);
    its->GetDecoilerSlot(true) = nullptr;
}

TEST_F(StraightTest, FlatSidedBodyBulgesAtBothEnds)
{
    auto body = Body(200, 1000);
    body->SetFlatDepth(20);
    // The flat lies 100 - 20 = 80 from the axis. Half its angle has a cosine of 0.8, which is
    // 36.87 degrees, and doubled that is 73.74.
    EXPECT_NEAR(73.7398, body->GetFlatAngle(), 1e-4);
    body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
    ASSERT_EQ(1, body->parts->Count());
    auto outer = StrIslands(body->GetPart(0), Island::Outer);
    ASSERT_EQ(1u, outer.size());
    Box2D box = StrBounds(*outer[0]);
    // The outline reaches 20, the flat depth, beyond each end: 1000 + 2 * 20 = 1040.
    EXPECT_NEAR(1040, box.MaxX() - box.MinX(), 1e-6);
    const double f = 2 * std::acos(0.8);
    // The flat replaces its arc by the chord. The arc is f * 100, about 128.70, and the chord is 2
    // * 100 * 0.6 = 120, so the girth falls from 628.32 to about 619.62.
    EXPECT_NEAR(kStrPi * 200 - f * 100 + 120, box.MaxY() - box.MinY(), 1e-6);

    // A negative depth is stored as 0, which means no flat.
    body->SetFlatDepth(-3);
    EXPECT_DOUBLE_EQ(0, body->flatDepth);
}

} // namespace
