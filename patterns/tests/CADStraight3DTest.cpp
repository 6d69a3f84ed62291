#include "testing/VokTest.h"

#include <cmath>
#include <string>

#include "geometry/model3d/Def3D.h"
#include "item/ItemStruct.h"
#include "patterns/designitems/CADStraight.h"
#include "patterns/elements/HoleForStraight.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/ModelPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct Cs3Setting
{
    int32_t option;  // -1 ends the list
    double value;
};

struct Cs3Box
{
    Point3D min, max;
};

CADStraight* Cs3Make(BenchItem& item, double w, double d, double l, const Cs3Setting* settings)
{
    CADStraight* s = static_cast<CADStraight*>(item.GetPattern());
    s->Calculate(0);
    s->GetDimValue(0) = w;
    s->GetDimValue(1) = d;
    s->GetDimValue(2) = l;
    for (const Cs3Setting* o = settings; o && o->option >= 0; ++o)
        s->GetOptionValue(o->option) = o->value;
    return s;
}

// Faces, lines and arcs only: end markers and labels are not the body.
Cs3Box Cs3Extents(const Pattern3D& m)
{
    Cs3Box b{Point3D(1e300, 1e300, 1e300), Point3D(-1e300, -1e300, -1e300)};
    auto take = [&](const Point3D& p) {
        b.min = Point3D(std::fmin(b.min.x, p.x), std::fmin(b.min.y, p.y), std::fmin(b.min.z, p.z));
        b.max = Point3D(std::fmax(b.max.x, p.x), std::fmax(b.max.y, p.y), std::fmax(b.max.z, p.z));
    };
    for (int32_t i = 0; i < m.Faces().Count(); ++i)
        for (int32_t k = 0; k < 4; ++k)
            take(m.Faces().Items()[i]->GetCorner(k));
    for (int32_t i = 0; i < m.Primitives().Count(); ++i) {
        const Def3D* d = m.Primitives().At(i);
        const int32_t kind = d->GetKind();
        if (kind != Def3D::KindLine && kind != Def3D::KindArc)
            continue;
        for (int32_t k = 0; k < d->PointCount(); ++k)
            take(d->PointAt(k));
    }
    return b;
}

int32_t Cs3Lines(const Pattern3D& m)
{
    int32_t n = 0;
    for (int32_t i = 0; i < m.Primitives().Count(); ++i)
        if (m.Primitives().At(i)->GetKind() == Def3D::KindLine)
            ++n;
    return n;
}

} // namespace

// Over numbers, sizes and the options that change the construction, the
// model is finite and spans the straight's size; what sticks out (a door,
// a side marker, a base box, an upright plate) does so by its own size.
TEST(CADStraight3D, ModelSpansTheStraightsSize)
{
    BenchDatabase database;
    const Cs3Setting none[] = {{-1, 0}};
    const Cs3Setting sixBlades[] = {{4, 2}, {-1, 0}};
    const Cs3Setting door[] = {{0, 4}, {-1, 0}};
    const Cs3Setting boxes[] = {{0, 1}, {-1, 0}};
    const Cs3Setting boss[] = {{0, 3}, {-1, 0}};
    const Cs3Setting upper[] = {{1, 0}, {8, 3}, {-1, 0}};
    const Cs3Setting outlet[] = {{1, 4}, {-1, 0}};
    const Cs3Setting wave[] = {{17, 1}, {-1, 0}};
    const Cs3Setting hatch[] = {{17, 2}, {21, 1}, {22, 50}, {-1, 0}};
    const Cs3Setting fine[] = {{17, 3}, {-1, 0}};
    const Cs3Setting frames[] = {{17, 4}, {-1, 0}};
    const Cs3Setting open[] = {{2, 0}, {-1, 0}};
    const Cs3Setting ladder[] = {{2, 1}, {-1, 0}};
    const Cs3Setting closed[] = {{2, 2}, {5, 1}, {11, 60}, {-1, 0}};
    const Cs3Setting basket[] = {{2, 3}, {-1, 0}};
    const Cs3Setting wires[] = {{2, 4}, {-1, 0}};
    const Cs3Setting plates[] = {{2, 5}, {-1, 0}};
    const Cs3Setting slots[] = {{2, 0}, {5, 2}, {6, 20}, {7, 10}, {-1, 0}};
    const Cs3Setting floorLines[] = {{2, 0}, {5, 4}, {-1, 0}};
    const Cs3Setting upright[] = {{2, 2}, {13, 1}, {-1, 0}};
    struct Case
    {
        const char* name;
        int32_t number;
        double w, d, l;
        const Cs3Setting* settings;
        // Beyond the body box (0..L, +-W/2, +-D/2): -Y, +Y, -Z.
        double outMinusY, outPlusY, outMinusZ;
        bool rotated;  // turned 90 about X: Y and Z exchanged
        double slack = 0;  // wires drawn as lines lie on their centre lines
    };
    const Case cases[] = {
        {"rings", 166, 400, 300, 1000, none, 0, 0, 0, false},
        {"blades", 507, 400, 300, 1000, none, 0, 0, 0, false},
        {"six_blades", 507, 400, 300, 1000, sixBlades, 0, 0, 0, false},
        // The door's projection, then the handle's shaft and knob.
        {"door", 507, 400, 300, 1000, door, 40 + 5 + 10, 0, 0, false},
        {"door_automatic_handle", 507, 400, 300, 1000, door, 40 + 10 + 20, 0, 0, false},
        {"three_boxes", 507, 400, 300, 1000, boxes, 300.0 / 8, 0, 0, false},
        {"boss", 514, 400, 300, 1000, boss, 300.0 / 8, 0, 0, false},
        {"circle_chevrons", 518, 400, 300, 1000, upper, 0, 0, 0, false},
        {"outlet", 518, 400, 300, 1000, outlet, 0, 0, 0, false},
        {"zigzag", 519, 400, 300, 1000, none, 0, 0, 0, false},
        {"wave", 519, 400, 300, 1000, wave, 0, 0, 0, false},
        {"hatch", 535, 400, 300, 1000, hatch, 0, 0, 0, false},
        {"fine_hatch", 535, 400, 300, 1000, fine, 0, 0, 0, false},
        {"frames", 535, 400, 300, 1000, frames, 0, 0, 0, false},
        {"open_tray", 877, 400, 100, 3000, open, 0, 0, 0, false},
        {"ladder", 877, 400, 700, 3000, ladder, 25, 25, 0, false},
        {"closed_base", 877, 400, 100, 3000, closed, 0, 0, 60, false},
        {"basket", 877, 400, 100, 3000, basket, 0, 0, 0, false},
        {"basket_lines", 877, 400, 100, 3000, wires, 0, 0, 0, false, 2.5},
        {"plates", 877, 400, 100, 3000, plates, 0, 25, 0, false},
        {"slots", 877, 400, 100, 3000, slots, 0, 0, 0, false},
        {"floor_lines", 877, 400, 300, 3000, floorLines, 0, 0, 0, false},
        {"upright", 877, 400, 100, 3000, upright, 0, 0, 0, true},
        {"small", 507, 10, 10, 10, none, 0, 0, 0, false},
        {"large", 519, 5000, 3000, 100000, none, 0, 0, 0, false},
        {"thin_and_long", 514, 20, 2000, 50000, none, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        ASSERT_TRUE(item.IsMade());
        CADStraight* s = Cs3Make(item, c.w, c.d, c.l, c.settings);
        // Every handle size on the automatic choice: 40, 20, 20, 10 from the
        // door's 80 x 40 x 160; or given: knob 40 across, 10 high on a
        // shaft 10 across and 5 long.
        const double handle[4] = {40, 10, 10, 5};
        for (int32_t i = 16; i <= 19; ++i)
            if (std::string(c.name) == "door_automatic_handle")
                s->GetDimValue(i) = 1000000;
            else if (std::string(c.name) == "door")
                s->GetDimValue(i) = handle[i - 16];
        ASSERT_TRUE(item.Check());
        Pattern3D* m = item.Build3D();
        ASSERT_TRUE(m);
        ModelCheckInput input;
        ModelCheckResult result;
        CheckModel(*m, input, result);
        EXPECT_EQ(0, result.nonFinite);
        const Cs3Box b = Cs3Extents(*m);
        const double tol = 1e-6 * (c.l + c.w + c.d) + c.slack;
        // The rings' straight runs on by its extension at both ends.
        const double extension = c.number == 166 ? item.GetPattern()->GetDimValue(3) : 0;
        EXPECT_NEAR(0, b.min.x, tol);
        EXPECT_NEAR(c.l + 2 * extension, b.max.x, tol);
        const double y0 = -c.w / 2 - c.outMinusY, y1 = c.w / 2 + c.outPlusY;
        const double z0 = -c.d / 2 - c.outMinusZ, z1 = c.d / 2;
        EXPECT_NEAR(c.rotated ? -z1 : y0, b.min.y, tol);
        EXPECT_NEAR(c.rotated ? -z0 : y1, b.max.y, tol);
        EXPECT_NEAR(c.rotated ? y0 : z0, b.min.z, tol);
        EXPECT_NEAR(c.rotated ? y1 : z1, b.max.z, tol);
        EXPECT_TRUE(WriteModelPicture(
            *m, (std::string("design_straight_3d_") + std::to_string(c.number) + "_" + c.name +
                 ".png")
                    .c_str()));
    }
}

// What the body carries at its ends: connector pieces for every number but
// the tray, end markers for the tray (none on the body for the plated
// tray, whose markers sit on the floor), and end pieces alone with no
// blades.
TEST(CADStraight3D, EndsOfTheBody)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        int32_t option2;
        int32_t option4;
        int32_t faces;
        double markerZ;
    };
    const Case cases[] = {
        {"plain", 519, -1, -1, 4, 0},        {"end pieces only", 507, -1, 0, 2, 0},
        {"tray", 877, 2, -1, 4, 0},          {"plated tray", 877, 5, -1, 8, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CADStraight* s = Cs3Make(item, 400, 100, 1000, nullptr);
        // The item declares its two run ends.
        s->endCodes.InsertAt(2, -1);
        s->endCodes.InsertAt(2, -1);
        if (c.option2 >= 0)
            s->GetOptionValue(2) = c.option2;
        if (c.option4 >= 0)
            s->GetOptionValue(4) = c.option4;
        Pattern3D* m = item.Build3D();
        ASSERT_TRUE(m);
        EXPECT_EQ(c.faces, m->Faces().Count());
        ASSERT_EQ(2, m->EndMarkers().Count());
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_NEAR(c.markerZ, m->EndMarkers().Items()[i]->GetPosition().z, 1e-6);
    }
}

// Rings every unit scale, by count, by spacing; a spacing of 0 or a count
// of 0 draws none instead of dividing by zero.
TEST(CADStraight3D, RingsByLengthCountAndSpacing)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        double length;
        double kind, value;
        int32_t rings;
    };
    const Case cases[] = {
        {"every unit", 1000, 0, 0, 39},     {"shorter than a unit", 20, 0, 0, 0},
        {"count 4", 1000, 1, 4, 4},         {"count 0", 1000, 1, 0, 0},
        {"spacing 300", 1000, 2, 300, 2},   {"spacing 0", 1000, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(166);
        CADStraight* s = Cs3Make(item, 400, 300, c.length, nullptr);
        s->GetDimValue(3) = 0;
        s->GetOptionValue(15) = c.kind;
        s->GetOptionValue(16) = c.value;
        Pattern3D* m = item.Build3D();
        ASSERT_TRUE(m);
        EXPECT_EQ(4 * c.rings, Cs3Lines(*m));
    }
}

// Bad dims build nothing at all.
TEST(CADStraight3D, BadDimsBuildNothing)
{
    BenchDatabase database;
    for (double bad : {0.0, -5.0, std::nan(""), 1e12}) {
        SCOPED_TRACE(bad);
        BenchItem item(519);
        CADStraight* s = Cs3Make(item, 400, 300, 1000, nullptr);
        s->GetDimValue(1) = bad;
        EXPECT_EQ(1, s->CheckDims(0));
        Pattern3D model(s);
        s->Build3D(&model);
        EXPECT_EQ(0, model.Faces().Count());
        EXPECT_EQ(0, model.Primitives().Count());
    }
}

// Each added end gets a stub out of its own wall, of the end's size and
// length, with the marker of its end number at the stub's far end facing
// out of the wall.
TEST(CADStraight3D, AddedEndsStandOutOfTheirWalls)
{
    BenchDatabase database;
    BenchItem item(519);
    CADStraight* s = Cs3Make(item, 600, 300, 1000, nullptr);
    for (int32_t choice = 0; choice < 4; ++choice)
        ASSERT_TRUE(s->AddEnd(choice));
    s->Calculate(0);
    ASSERT_EQ(4, s->holes.Count());
    Pattern3D* m = item.Build3D();
    ASSERT_TRUE(m);
    // Outward directions of the walls: top, +Y, bottom, -Y.
    const Point3D outward[4] = {Point3D(0, 0, 1), Point3D(0, 1, 0), Point3D(0, 0, -1),
                                Point3D(0, -1, 0)};
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const HoleForStraight* h = s->holes.At(k);
        const CADEndInfo3D* marker = nullptr;
        for (int32_t i = 0; i < m->EndMarkers().Count(); ++i)
            // Markers count ends from 0: added end k is end k + 3.
            if (m->EndMarkers().Items()[i]->GetEndNumber() == k + 2)
                marker = m->EndMarkers().Items()[i];
        ASSERT_TRUE(marker);
        const Point3D out = outward[h->side];
        const Point3D p = marker->GetPosition();
        // Distance out of the wall: the wall's half size plus the stub.
        const double half = h->side == 0 || h->side == 2 ? 150 : 300;
        EXPECT_NEAR(half + h->value1, p.x * out.x + p.y * out.y + p.z * out.z, 1e-6);
        EXPECT_NEAR(h->position, p.x, 1e-6);
        const Point3D dir = marker->GetOutward(true);
        EXPECT_NEAR(1, dir.x * out.x + dir.y * out.y + dir.z * out.z, 1e-6);
    }
    EXPECT_TRUE(WriteModelPicture(*m, "design_straight_3d_519_added_ends.png"));
}

// Symbols come only with the number and choice that have them, and the
// inner skin of a double-wall straight carries its body alone.
TEST(CADStraight3D, SymbolsByNumberChoiceAndSkin)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        int32_t option;
        double value;
        int32_t secondSkin;
        bool symbols;  // any line or arc beside the body
    };
    const Case cases[] = {
        {"519 fine hatch is 535's", 519, 17, 3, 0, false},
        {"519 frames are 535's", 519, 17, 4, 0, false},
        {"535 frames", 535, 17, 4, 0, true},
        {"518 choice 2 draws nothing", 518, 1, 2, 0, false},
        {"518 choice 3 draws nothing", 518, 1, 3, 0, false},
        {"518 circle", 518, 1, 1, 0, true},
        {"514 blades", 514, 0, 0, 0, true},
        {"514 blades, inner skin", 514, 0, 0, 1, false},
        {"166 rings, inner skin", 166, 15, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CADStraight* s = Cs3Make(item, 400, 300, 1000, nullptr);
        s->GetOptionValue(c.option) = c.value;
        // Chevrons off: they are a choice of their own.
        if (c.number == 518)
            s->GetOptionValue(8) = 0;
        s->secondSkinPass = c.secondSkin;
        Pattern3D model(s);
        s->Build3D(&model);
        s->secondSkinPass = 0;
        EXPECT_EQ(4, model.Faces().Count());
        int32_t drawn = 0;  // lines and arcs; labels and dimensions aside
        for (int32_t i = 0; i < model.Primitives().Count(); ++i) {
            const int32_t kind = model.Primitives().At(i)->GetKind();
            drawn += kind == Def3D::KindLine || kind == Def3D::KindArc;
        }
        EXPECT_EQ(c.symbols, drawn > 0);
    }
}
