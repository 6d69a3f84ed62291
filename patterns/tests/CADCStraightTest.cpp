/*
 * Builds items by number, writes their dims and options, runs the calculation or the development,
 * and compares the resulting members with figures worked out by hand. Derived values such as the
 * body increase or the end length are read only after Calculate, so each change of a dim or option
 * is followed by a new call. The coupling test instead goes through the development and measures
 * the flat part it leaves in the pattern's part list. Each test declares its bench database before
 * it makes items.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/designitems/CADCStraight.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The cast is unchecked, so the item must come from a number that makes this class.
CADCStraight* CcOf(BenchItem& item)
{
    return static_cast<CADCStraight*>(item.GetPattern());
}

constexpr double kCcPi = 3.14159265358979323846;

} // namespace

// Each number sets up to the last version as its variant wants.
TEST(CADCStraight, EveryNumberIsSetUpForItsVariant)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        int32_t category;
        int32_t itemKind;
        bool doubleWall;
        bool endSpigotDims;   // dims 4 and 5 in use
        bool oval;
    };
    const Case cases[] = {
        {522, 12, 9, true, false, false},   {530, 12, 9, false, false, false},
        {555, 12, 9, true, false, false},   {556, 12, 9, true, false, false},
        {984, 512, 9, false, false, false}, {995, 12, 9, false, false, false},
        {1112, 4, 1, true, false, false},   {1113, 8, 1, true, false, true},
        {1522, 12, 9, true, false, false},  {2522, 256, 9, true, true, false},
        {3522, 256, 9, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        ASSERT_TRUE(item.IsMade());
        CADCStraight* s = CcOf(item);
        s->Calculate(0);
        EXPECT_EQ(1330u, s->ClassId());
        EXPECT_EQ(CADCStraight::CurrentVersion, s->paramVersion);
        EXPECT_EQ(c.category, s->GetCategory());
        // 3522 is the one number here whose second category differs from its first.
        EXPECT_EQ(c.number == 3522 ? 512 : c.category, s->GetCategory2());
        EXPECT_EQ(c.itemKind, s->GetItemKind());
        EXPECT_EQ(c.doubleWall, s->CanDoubleWall());
        EXPECT_EQ(c.endSpigotDims, s->IsDimUsed(4) && s->IsDimUsed(5));
        EXPECT_EQ(c.oval, s->ovalEnds);
        EXPECT_EQ(c.number != 555, s->IsDimUsed(3));
        // Round rows must have a depth equal to their main size, while the oval 1113 starts at a
        // depth of 200.
        EXPECT_EQ(c.number == 1113 ? 200 : c.oval ? 0 : s->mainSize, s->depthSize);
        EXPECT_DOUBLE_EQ(50, s->GetLength());
        EXPECT_EQ("", item.RoundTrip());
    }
    // 1112 stays round whatever dim 6 held.
    BenchItem coupling(1112);
    // The 150 goes in before SetUpParameters runs again, so the set-up itself has to cope with a
    // leftover depth, and Calculate then has to leave the coupling round.
    CcOf(coupling)->GetDim(6)->value = 150;
    CcOf(coupling)->SetUpParameters();
    CcOf(coupling)->Calculate(0);
    EXPECT_FALSE(CcOf(coupling)->ovalEnds);
    EXPECT_FALSE(CcOf(coupling)->IsDimInput(6));
}

// The body increase, the spigot choices and the sector body.
TEST(CADCStraight, CalculateResolvesTheBodyAndSpigots)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        double dim3;
        double option1;
        double increase;
    };
    // With dim 3 at 50, option 1 turns the increase into -50 for 522 and 2522, but 1522 keeps +50.
    // ChoiceBase in dim 3 stands for a choice instead of a typed size, and for 995 it resolves to
    // the body length.
    const Case cases[] = {
        {"plain", 522, 50, 0, 50},
        {"smaller body", 522, 50, 1, -50},
        {"smaller pipework body", 2522, 50, 1, -50},
        {"as long as the body", 995, PatternDim::ChoiceBase, 0, 80},
        {"not negated", 1522, 50, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CADCStraight* s = CcOf(item);
        // The 80 differs from the 50 in dim 3, so an increase of 80 can only have come from the
        // body length.
        s->GetDimValue(2) = 80;
        s->GetDim(3)->value = c.dim3;
        s->GetOptionValue(1) = c.option1;
        s->Calculate(0);
        EXPECT_DOUBLE_EQ(c.increase, s->bodyIncrease);
        EXPECT_DOUBLE_EQ(80, s->bodyLength);
        // Calculate must not reset the option, even for 1522, where it has no effect on the sign.
        EXPECT_EQ(c.option1, s->GetOptionValue(1));
    }
    // The end spigot follows the start spigot on its choice.
    BenchItem item(2522);
    CADCStraight* s = CcOf(item);
    // Dim 4 has not been typed yet and still holds its choice, so the 70 written to dim 1 must
    // reach the end length. The 30 typed below then replaces it.
    s->GetDimValue(1) = 70;
    s->Calculate(0);
    EXPECT_DOUBLE_EQ(70, s->endLength);
    s->GetDim(4)->value = 30;
    s->Calculate(0);
    EXPECT_DOUBLE_EQ(30, s->endLength);
    // A sector body needs a count, a length and an increase.
    s->GetOptionValue(4) = 3;
    s->Calculate(0);
    EXPECT_TRUE(s->hasSectorBody);
    EXPECT_EQ(3, s->sectorCount);
    // The count of 3 stays set, so losing the increase alone must be enough to drop the sector
    // body.
    s->GetDim(3)->value = 0;
    s->Calculate(0);
    EXPECT_FALSE(s->hasSectorBody);
}

// The couplings develop as one rectangle of the run's length and the
// profile's perimeter, the oval one marked where flat meets round; the
// other numbers develop nothing.
TEST(CADCStraight, CouplingsDevelopTheirPerimeter)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        double size, depth;   // depth 0: round
        double body;
    };
    const Case cases[] = {
        {"round default", 1112, 300, 0, 50},  {"round small", 1112, 10, 0, 5},
        {"round large", 1112, 2500, 0, 3000}, {"oval", 1113, 400, 200, 50},
        {"oval flat", 1113, 2000, 100, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CADCStraight* s = CcOf(item);
        s->GetDimValue(0) = c.size;
        // Round rows leave dim 6 alone, and their depth of 0 only selects the round formula below.
        if (c.depth > 0)
            s->GetDimValue(6) = c.depth;
        s->GetDimValue(2) = c.body;
        ASSERT_TRUE(item.Develop());
        // The profile is two half circles across the smaller size joined by two flats as long as
        // the difference of the sizes. For 400 x 200 that is 2 * 200 + 200 pi, about 1028.3; a
        // round profile has no flats and gives pi times its diameter.
        const double small = c.depth > 0 ? std::fmin(c.size, c.depth) : c.size;
        const double flat = c.depth > 0 ? std::fabs(c.size - c.depth) : 0;
        const double perimeter = 2 * flat + kCcPi * small;
        const double length = c.body + 100;   // two spigots of 50
        DevelopmentCheckInput input;
        // The part is a plain rectangle, so its area is the product: the 400 x 200 oval with a
        // body of 50 gives about 1028.3 * 150.
        input.surfaceArea = perimeter * length;
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*s, input)));
        // An assertion rather than an expectation, because the next lines index the first part.
        ASSERT_EQ(1, s->parts->Count());
        Box2D box;
        s->parts->At(0)->GetBounds(box, 0);
        // The part lies with the run along x and the perimeter along y, which is why the marks
        // further down are compared by their y values.
        EXPECT_NEAR(perimeter, box.Height(), 1e-6);
        EXPECT_NEAR(length, box.Width(), 1e-6);
        std::string file = std::string("design_coupling_") + c.name + ".png";
        // Case names contain spaces, so "round small" is written as
        // design_coupling_round_small.png.
        for (char& ch : file)
            if (ch == ' ')
                ch = '_';
        EXPECT_TRUE(WritePartsPicture(s->parts, file.c_str()));
    }
    // The oval coupling of 400 x 200 is marked at y = 200, 200 + 100 pi and
    // 400 + 100 pi; a round one is not marked.
    {
        BenchItem item(1113);
        CADCStraight* s = CcOf(item);
        s->GetDimValue(0) = 400;
        s->GetDimValue(6) = 200;
        ASSERT_TRUE(item.Develop());
        Part& part = *s->parts->At(0);
        // The second island holds the marks; the round coupling below has a single island.
        ASSERT_EQ(2, part.Count());
        Island& marks = *part.IslandAt(1);
        ASSERT_EQ(3, marks.Count());
        // Going up the perimeter, a flat of 200 ends at 200, a half circle of radius 100 adds 100
        // pi, and the second flat adds another 200. The last half circle runs on to the edge at
        // 400 + 200 pi, so it needs no mark.
        const double expected[3] = {200, 200 + 100 * kCcPi, 400 + 100 * kCcPi};
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_NEAR(expected[i], marks.SectionAt(i)->GetStartPoint().Y(), 1e-6) << i;
        BenchItem round(1112);
        ASSERT_TRUE(round.Develop());
        EXPECT_EQ(1, CcOf(round)->parts->At(0)->Count());
    }
    // Either no part list or an empty one counts as nothing developed, so the pointer is tested
    // before the count.
    for (int32_t n : {522, 995, 2522}) {
        BenchItem item(n);
        CcOf(item)->Develop();
        EXPECT_TRUE(!CcOf(item)->parts || CcOf(item)->parts->Count() == 0) << n;
    }
    // A coupling of no size develops nothing.
    BenchItem empty(1112);
    CcOf(empty)->GetDimValue(0) = 0;
    CcOf(empty)->Develop();
    EXPECT_TRUE(!CcOf(empty)->parts || CcOf(empty)->parts->Count() == 0);
}
