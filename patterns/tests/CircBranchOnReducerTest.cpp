/*
 * Builds reducers with round branches from pattern numbers and checks their dims, flat parts, 3D
 * models and conversions. A test makes a bench item under a live database, takes its pattern
 * through the setup helper, which also writes the case's settings, and then calculates, checks or
 * develops it. Settings go straight into the stored dims and options, so derived values such as
 * seams and branch elements are right only after a later calculating step. Expected results sit in
 * tables beside the inputs, so a changed default or dim index shows up as a mismatch in the named
 * case.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundmultiways/CircBranchOnReducer.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One value to write before a test runs. With option true the index counts among the options,
// otherwise among the dims, so {5, 75, true} and {5, 75, false} change different things.
struct CboSetting
{
    int32_t index;
    double value;
    bool option;
};

// Returns the item's pattern as this class, or null if the number made another class. The pattern
// still belongs to the item, so the pointer must not outlive it. Settings are written after the
// connectors are set up, and nothing is recalculated here; callers do that through Calculate,
// CheckDims or Develop.
CircBranchOnReducer* CboMade(BenchItem& item, const std::vector<CboSetting>& settings = {})
{
    CircBranchOnReducer* r = dynamic_cast<CircBranchOnReducer*>(item.GetPattern());
    if (!r)
        return nullptr;
    r->SetUpConnectors();
    for (const CboSetting& s : settings) {
        if (s.option)
            r->GetOptionValue(s.index) = s.value;
        else
            r->GetDimValue(s.index) = s.value;
    }
    return r;
}

TEST(CircBranchOnReducer, NumbersMakeTheirVariants)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, branches, category;
        double seam;
        bool offsets;
        std::vector<double> rolls;
    };
    // The rolls are listed in branch order, so their count matches the branch count. Where the
    // seam angle equals a roll, as with 341 at 90, the body seam runs through that branch's hole.
    const Case cases[] = {
        {52, 1, 4, 270, false, {90}},           {53, 1, 2052, 270, true, {90}},
        {54, 2, 2052, 270, false, {90, 270}},   {92, 4, 4, 45, false, {90, 0, 270, 180}},
        {169, 3, 4, 0, true, {90, 180, 270}},   {173, 1, 4, 270, false, {90}},
        {323, 2, 4, 180, false, {90, 270}},     {341, 1, 4, 90, false, {90}},
        {811, 4, 4, 45, true, {90, 180, 270, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        CircBranchOnReducer* r = CboMade(item);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(CircBranchOnReducer::ClassIdValue, r->ClassId());
        EXPECT_EQ(c.category, r->GetCategory());
        EXPECT_EQ(c.branches, r->BranchCount());
        EXPECT_EQ(2 + c.branches, r->endCodes.Count());
        EXPECT_EQ(c.seam, r->GetOptionValue(5));
        for (int32_t k = 0; k < 4; ++k) {
            // Each branch takes seven dims after the five of the cone, so the branches start at
            // dims 5, 12, 19 and 26. The offset is the fifth of the seven and the roll the sixth:
            // for the second branch these are dims 16 and 17.
            const int32_t b = 5 + 7 * k;
            EXPECT_EQ(k < c.branches, r->IsDimUsed(b)) << k;
            if (k < c.branches) {
                EXPECT_EQ(c.rolls[size_t(k)], r->GetDimValue(b + 5)) << k;
                EXPECT_EQ(c.offsets, r->IsDimInput(b + 4)) << k;
                // The first two ends are the cone's, so branch k is end k + 2. Its code is one
                // above its first dim: 6 for the first branch, 13 for the second.
                EXPECT_EQ(7 * (k + 2) - 8, r->GetEndCode(k + 2));
            }
        }
        // Dim 9 is the first branch's offset. Of these numbers 53 alone starts with one; 169 and
        // 811 accept an offset but start at 0.
        EXPECT_EQ(c.number == 53 ? 50 : 0, r->GetDimValue(9));
    }
}

// Over the variants and a table of sizes and options: the body and branch
// pieces cover their surfaces with the holes cut, the body's seam edges
// pair up, each branch's edge at the cone is as long as its hole in the
// body, the model is finite with a marker per end and the item streams
// back equal.
TEST(CircBranchOnReducer, DevelopsAndBuildsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CboSetting> settings;
        // Expected body pieces after equal seams are merged, which can be fewer than option 0 asks
        // for. The four-piece case has seams at 45, 45, 100 and 300, so three pieces remain.
        int32_t bodyParts;
    };
    // In a dim or option this value selects a choice, such as centred or worked out, instead of
    // giving a size.
    const double choice = 1000000;
    const Case cases[] = {
        {"52", 52, {}, 1},
        {"53 offset", 53, {}, 1},
        {"54 two", 54, {}, 1},
        {"92 four", 92, {}, 1},
        {"169 three", 169, {}, 1},
        {"173 to the surface", 173, {}, 1},
        {"323 worked-out lengths", 323, {}, 1},
        {"341 seam through the hole", 341, {}, 1},
        {"811 free", 811, {{9, 40, false}, {23, -30, false}}, 1},
        {"seam off the hole's middle", 52, {{5, 75, true}}, 1},
        {"two body pieces, a seam through a hole", 92, {{0, 2, true}, {2, 180, true}}, 2},
        {"four body pieces, one seam twice", 811,
         {{0, 4, true}, {2, 45, true}, {3, 100, true}, {4, 300, true}}, 3},
        {"branches in three pieces", 54, {{1, 3, true}, {14, 30, true}}, 1},
        {"no branches developed", 92, {{1, 0, true}}, 1},
        {"no body developed", 92, {{0, 0, true}}, 0},
        {"centred, worked-out length", 52, {{8, choice, false}, {6, choice, false}}, 1},
        {"steep branch", 52, {{7, 80, false}, {8, 300, false}}, 1},
        {"shallow branch", 52, {{7, 25, false}, {8, 50, false}, {5, 120, false}}, 1},
        {"large", 811, {{0, 3000, false}, {1, 2000, false}, {2, 4000, false},
                        {5, 600, false}, {8, 800, false}}, 1},
        {"small", 52, {{0, 100, false}, {1, 60, false}, {2, 150, false}, {5, 30, false},
                       {8, 40, false}, {6, 30, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircBranchOnReducer* r = CboMade(item, c.settings);
        ASSERT_NE(nullptr, r);
        ASSERT_EQ(-1, r->CheckDims(0));
        DevelopmentCheckInput input;
        // The test never calls Develop itself here, so the parts are read only after
        // CheckDevelopment has run on the pattern.
        input.surfaceArea = r->SurfaceArea();
        EXPECT_EQ("", FaultText(CheckDevelopment(*r, input)));
        ASSERT_NE(nullptr, r->parts);
        // Branch pieces come before body pieces in the part list, so this count is also the index
        // of the first body piece. Two branches in three pieces each take indexes 0 to 5 and the
        // body starts at 6.
        const int32_t branchParts = r->branchPieces * r->branchElements.Count();
        EXPECT_EQ(branchParts + c.bodyParts, r->parts->Count());
        // Lengths summed over the parts: the two sides of the body's seams, the branches' edges on
        // the cone, and the cuts in the body that they fit.
        double sides[2] = {0, 0}, foot = 0, hole = 0;
        for (int32_t i = 0; i < r->parts->Count(); ++i) {
            Part* part = r->parts->At(i);
            const bool body = i >= branchParts;
            for (const PartEdge& e : OuterEdges(*part)) {
                if (body && e.kind == 2)
                    sides[e.side == 0 ? 0 : 1] += e.length;
                // An end edge without a connector number is the one that meets the cone; the
                // branch's free end carries a connector and is left out.
                if (!body && e.kind == 1 && e.number <= 0)
                    foot += e.length;
                // A seam that crosses a hole opens it into the body's outline, so that part of the
                // cut is found among the outer edges.
                if (body && e.kind == 0)
                    hole += e.length;
            }
            // Holes that no seam crosses are separate inner islands. Adding both kinds gives the
            // full cut however the seams fall.
            for (int32_t k = 0; body && k < part->Count(); ++k)
                if (part->IslandAt(k) && part->IslandAt(k)->cutSide == Island::Inner)
                    hole += ContourLength(*part->IslandAt(k));
        }
        // The added 1 keeps a tolerance when the sum is zero, as when no body is developed.
        EXPECT_NEAR(sides[0], sides[1], 1e-6 * (1 + sides[0]));
        // With either the branches or the body left out there is nothing to compare, and one sum
        // would be zero.
        if (r->branchPieces > 0 && r->bodyPieces > 0) {
            EXPECT_GT(foot, 0);
            EXPECT_NEAR(foot, hole, 0.005 * foot);
        }
        // The case's place in the table numbers the picture, so the first case writes
        // circ-branch-reducer-0.png. This needs the loop variable to be a reference into the
        // array, not a copy.
        const std::string picture = "circ-branch-reducer-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(r->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput check;
        // The cone's two ends plus one for each branch must be marked in the model.
        check.declaredEnds = r->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, check, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(CircBranchOnReducer, BadDimsAreReportedAndMakeNothingUnsound)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CboSetting> settings;
        // What CheckDims returns: the index of the dim it reports, or -2 where a branch does not
        // fit the cone. The reported dim need not be the changed one; a small end of 400 in dim 1
        // is reported against dim 0.
        int32_t failing;
    };
    const double choice = 1000000;
    const Case cases[] = {
        {"small end as large as the large", 52, {{1, 400, false}}, 0},
        {"small end larger", 52, {{1, 500, false}}, 0},
        {"no length", 52, {{2, 0, false}}, 2},
        {"branch as wide as the cone", 52, {{5, 400, false}}, -2},
        {"branch past the small end", 52, {{8, 650, false}}, -2},
        {"branch behind the large end", 52, {{8, -100, false}}, -2},
        {"branch end inside the cone", 52, {{6, 0, false}, {7, 20, false}}, -2},
        {"offset off the cone", 811, {{9, 250, false}}, -2},
        {"upright with its length worked out", 52, {{6, choice, false}, {7, 90, false}}, 7},
        {"angle 0", 52, {{7, 0, false}}, 7},
        {"branch diameter not a number", 92, {{12, std::nan(""), false}}, 12},
        {"negative branch extension", 92, {{25, -1, false}}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircBranchOnReducer* r = CboMade(item, c.settings);
        EXPECT_EQ(c.failing, r->CheckDims(0));
        // Developing goes on after the failed check on purpose, since bad dims must still not put
        // infinite or NaN values into the parts.
        r->Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(r->parts)));
        // A null model is an accepted outcome for bad dims; a model that is made must be finite.
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

TEST(CircBranchOnReducer, SeamsConventionsAndValueList)
{
    BenchDatabase database;
    // With four pieces the seam angles after the main one are added once.
    BenchItem pieces(811);
    // The main seam of 811 is at 45, so option 2 repeats it and option 4 repeats option 3. Two
    // seams are left, 45 and 100.
    CircBranchOnReducer* p = CboMade(pieces, {{0, 4, true}, {2, 45, true}, {3, 100, true},
                                              {4, 100, true}});
    p->Calculate(0);
    ASSERT_EQ(2, p->bodySeams.Count());
    EXPECT_EQ(45, p->bodySeams.At(0));
    EXPECT_EQ(100, p->bodySeams.At(1));
    // The main seam by its choices: under branch 1, or opposite it.
    p->GetOptionValue(5) = 1000000;
    p->Calculate(0);
    EXPECT_NEAR(90, p->bodySeams.At(0), 1e-9);
    // Branch 1 stands at roll 90, so the opposite side is 90 + 180 = 270. The seam list changes
    // only when Calculate runs again.
    p->GetOptionValue(5) = 1000001;
    p->Calculate(0);
    EXPECT_NEAR(270, p->bodySeams.At(0), 1e-9);

    // Sizes as a share of the large end follow it.
    BenchItem share(54);
    // Option 16 set to 50 makes the small end and both branch diameters half the large end: 200
    // from 400, then 300 once dim 0 is 600.
    CircBranchOnReducer* sh = CboMade(share, {{16, 50, true}});
    sh->Calculate(0);
    EXPECT_EQ(200, sh->GetDimValue(1));
    EXPECT_EQ(200, sh->GetDimValue(12));
    sh->GetDimValue(0) = 600;
    sh->Calculate(0);
    EXPECT_EQ(300, sh->GetDimValue(1));
    EXPECT_EQ(300, sh->GetDimValue(5));

    // A clearance of 10 takes 5 off each hole's cut.
    BenchItem cleared(92);
    CircBranchOnReducer* c = CboMade(cleared, {{12, 10, true}});
    c->Develop();
    ASSERT_NE(nullptr, c->parts);
    int32_t holes = 0;
    // The single body piece is last. The seam of 92 is at 45 and its branches at 0, 90, 180 and
    // 270, so no hole is opened by the seam and four inner islands are expected.
    Part* body = c->parts->At(c->parts->Count() - 1);
    for (int32_t k = 0; k < body->Count(); ++k) {
        Island* island = body->IslandAt(k);
        if (!island || island->cutSide != Island::Inner)
            continue;
        ++holes;
        for (int32_t s = 0; s < island->Count(); ++s)
            for (int32_t a = 0; a < island->SectionAt(s)->allowances.Count(); ++a)
                EXPECT_EQ(-5, island->SectionAt(s)->allowances.At(a));
    }
    EXPECT_EQ(4, holes);

    // The conversions come back to where they started.
    BenchItem item(811);
    CircBranchOnReducer* r = CboMade(item, {{9, 30, false}});
    std::vector<double> before;
    // The 33 dims are the cone's five and seven for each of four branches.
    for (int32_t i = 0; i < 33; ++i)
        before.push_back(r->GetDimValue(i));
    r->Calculate(0);
    std::vector<Point3D> ends;
    for (int32_t i = 0; i < r->branchElements.Count(); ++i)
        ends.push_back(r->branchElements.Items()[i]->endCentre);
    // The conversion rewrites the dims in place, so the values and branch ends to compare with are
    // saved before it.
    r->ToAlternateDims();
    EXPECT_NE(before[8], r->GetDimValue(8));
    // Centre-line dims in use give the same branches.
    item.GetItem()->fixCentreLine = 1;
    r->Calculate(0);
    ASSERT_EQ(int32_t(ends.size()), r->branchElements.Count());
    for (int32_t i = 0; i < r->branchElements.Count(); ++i) {
        const Point3D e = r->branchElements.Items()[i]->endCentre;
        EXPECT_NEAR(ends[size_t(i)].x, e.x, 1e-6) << i;
        EXPECT_NEAR(ends[size_t(i)].y, e.y, 1e-6) << i;
    }
    item.GetItem()->fixCentreLine = 0;
    r->FromAlternateDims();
    for (int32_t i = 0; i < 33; ++i)
        EXPECT_NEAR(before[size_t(i)], r->GetDimValue(i), 1e-6) << i;

    // The value list by number.
    std::vector<double> list(Pattern::ValueListSize, Pattern::ValueListAbsent);
    list[0] = 500;
    list[2] = 300;
    list[4] = 800;
    list[3] = 150;
    list[30] = 1;
    BenchItem one(52);
    CircBranchOnReducer* a = CboMade(one);
    EXPECT_TRUE(a->SetFromValueList(list.data()));
    EXPECT_EQ(500, a->GetDimValue(0));
    EXPECT_EQ(300, a->GetDimValue(1));
    EXPECT_EQ(800, a->GetDimValue(2));
    EXPECT_EQ(150, a->GetDimValue(5));
    // Slot 30 set to 1 puts the main seam at 90, under the branch, where 52 starts at 270.
    EXPECT_EQ(90, a->GetOptionValue(5));
    BenchItem two(54);
    CircBranchOnReducer* b = CboMade(two);
    // With two branches the same slots land on other dims: slot 2 gives the branch diameter in dim
    // 5 instead of the small end, and slot 4 gives dim 7 instead of the cone's length.
    list[1] = 250;
    list[11] = 900;
    EXPECT_TRUE(b->SetFromValueList(list.data()));
    EXPECT_EQ(250, b->GetDimValue(1));
    EXPECT_EQ(900, b->GetDimValue(2));
    EXPECT_EQ(300, b->GetDimValue(5));
    EXPECT_EQ(150, b->GetDimValue(6));
    EXPECT_EQ(800, b->GetDimValue(7));
}

// A reducer with branches stored before its later options gains them at
// their defaults; a piece count beyond the choices is held to four.
TEST(CircBranchOnReducer, OlderItemsGainTheirOptions)
{
    BenchDatabase database;
    int32_t known = 0;
    std::unique_ptr<Pattern> made(CreatePatternByNumber(811, 0, known));
    ASSERT_TRUE(made);
    // Options are taken off the end, so the remaining twelve keep their indexes.
    while (made->GetOptionCount() > 12)
        made->RemoveOption(made->GetOptionCount() - 1, false);
    made->paramVersion = 1;
    // The unique_ptr gives up the pattern here and is null afterwards.
    BenchItem item(made.release());
    CircBranchOnReducer* r = CboMade(item);
    EXPECT_EQ(20, r->GetOptionCount());
    EXPECT_EQ(30, r->GetOptionValue(19));
    EXPECT_EQ(1000000, r->GetOptionValue(16));
    EXPECT_EQ(-1, r->CheckDims(0));
    EXPECT_TRUE(item.Develop());
    r->GetOptionValue(0) = 5000;
    r->GetOptionValue(1) = -3;
    r->Calculate(0);
    EXPECT_EQ(4, r->bodyPieces);
    EXPECT_EQ(1, r->branchPieces);
}

} // namespace
