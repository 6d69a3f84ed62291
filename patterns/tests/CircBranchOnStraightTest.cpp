/*
 * Exercises round branches on a straight round body through bench items: variants by number, flat
 * parts, 3D models, measures, volumes, insulation and value lists. Small helpers write settings
 * into the stored dims and options and measure seams, holes and root edges on the developed parts.
 * The main test then compares those lengths, because pieces that join must have edges of equal
 * length. Dims and options are written in place, so a value that depends on them is read only
 * after a Calculate, CheckDims or Develop that follows the writing.
 */
#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "item/ItemStruct.h"
#include "geometry/flat/Part.h"
#include "patterns/elements/BranchOnCirc.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundbranches/CircBranchOnStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// A value for one dim, or for one option when the flag is true. The same index means different
// things in the two sets, so the flag must agree with it.
struct CbSetting
{
    int32_t index;
    double value;
    bool option;
};

// Writes the settings in order, so a later entry for the same index replaces an earlier one.
// Nothing is recalculated, and an index must exist in the pattern.
void CbApply(Pattern* p, const std::vector<CbSetting>& settings)
{
    for (const CbSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->GetDimValue(s.index) = s.value;
    }
}

// Gives null when the item holds a pattern of another class. The pointer is borrowed from the
// item.
CircBranchOnStraight* CbOf(BenchItem& item)
{
    return dynamic_cast<CircBranchOnStraight*>(item.GetPattern());
}

// Each seam's two sides, summed over the parts by seam number, meet.
void CbExpectSeamsPairUp(DynPtrArray<Part>* parts)
{
    // The lengths are keyed by seam number because the two sides of a seam can lie on different
    // parts, and one side can be made of several edges.
    std::map<int32_t, double> sides[2];
    for (int32_t i = 0; parts && i < parts->Count(); ++i)
        for (const PartEdge& edge : OuterEdges(*parts->At(i)))
            if (edge.kind == 2)
                sides[edge.side == 0 ? 0 : 1][edge.number] += edge.length;
    for (const auto& entry : sides[0]) {
        SCOPED_TRACE("seam " + std::to_string(entry.first));
        // Looking up a number absent on the other side adds it with length 0, so a one-sided seam
        // of length 500 is compared with 0 and fails.
        EXPECT_NEAR(entry.second, sides[1][entry.first], 1e-6 * (1 + entry.second));
    }
    // The loop walks side 0 only. Seams found on side 1 alone are caught here, as they leave that
    // map larger.
    EXPECT_EQ(sides[0].size(), sides[1].size());
}

// The traced lengths of the holes of a part.
std::vector<double> CbHoleLengths(Part& part)
{
    // Only inner islands count. A hole crossed by a seam becomes part of the outline and is
    // missing from the result, so callers must not expect one entry per branch in that case.
    std::vector<double> out;
    for (int32_t i = 0; i < part.Count(); ++i)
        if (part.IslandAt(i)->cutSide == Island::Inner)
            out.push_back(ContourLength(*part.IslandAt(i)));
    return out;
}

// The branch piece's edge on the body: its edge of no connector.
double CbRootEdge(Part& part)
{
    double total = 0;
    // End edges on a connector have a positive number, such as the 1 and 5 used for the body's
    // joints, so the test on the number leaves out the branch's free end.
    for (const PartEdge& edge : OuterEdges(part))
        if (edge.kind == 1 && edge.number <= 0)
            total += edge.length;
    return total;
}

} // namespace

TEST(CircBranchOnStraight, NumbersMakeTheirVariants)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, category;
        // What the number includes. Each flag is read back through a query or through a dim that
        // is in use only with that feature: dim 11 for the second branch and dim 18 for the
        // reducer.
        bool body, rotary, secondBranch, reducer;
    };
    const Case cases[] = {
        {42, 4, true, false, false, false},  {43, 4, true, true, false, false},
        {44, 4, true, false, true, false},   {49, 4, true, false, true, false},
        {70, 4, true, false, false, false},  {80, 4, true, true, false, false},
        {160, 4, true, false, true, true},   {392, 4, true, false, false, false},
        {807, 2052, true, false, true, false}, {830, 4, true, false, true, false},
        {875, 4, false, false, false, false}, {2044, 256, true, false, true, false},
        {2160, 256, true, false, true, true}, {2875, 256, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int32_t known = 0;
        std::unique_ptr<Pattern> made(CreatePatternByNumber(c.number, 0, known));
        ASSERT_TRUE(made);
        // The class is checked before the pattern goes to the item, because the cast in CbOf gives
        // null for any other class.
        EXPECT_EQ(CircBranchOnStraight::ClassIdValue, made->ClassId());
        BenchItem item(made.release());
        CircBranchOnStraight* p = CbOf(item);
        EXPECT_EQ(c.category, p->GetCategory());
        EXPECT_EQ(c.body, p->IncludesRun());
        EXPECT_EQ(c.rotary, p->CanRotary());
        EXPECT_EQ(c.secondBranch && c.number != 392, p->IsDimUsed(11));
        EXPECT_EQ(c.reducer, p->IsDimUsed(18));
        // Dim 21 belongs to the third branch, which of these numbers 830 alone offers.
        EXPECT_EQ(c.number == 830, p->IsDimUsed(21));
        // The defaults of a number must pass its own check before any setting is made.
        EXPECT_EQ(-1, p->CheckDims(0));
    }
}

// Over a table of sizes and options each fitting develops closed parts
// covering its surface, its seams pair up, the root edge of each branch
// fits its hole in the body, the model is finite and the item streams back
// equal.
TEST(CircBranchOnStraight, DevelopsAndBuildsOverATableOfDims)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CbSetting> settings;
        // Total number of parts: body, branch, reducer and plate pieces together.
        int32_t parts;
        // True when each branch's hole is whole in one body piece and has the branch's own size.
        // It is false, for example, where a seam crosses a hole, where the hole is widened, or
        // where no branch is made.
        bool rootFitsHole;
    };
    // Option 0 gives the body pieces, option 1 the pieces of each branch and option 30 those of
    // the reducer. Four body pieces and one branch make 5 parts; two of each make 4. Number 160
    // has a body, two branches and a reducer, so 4 parts, and 5 with the reducer in two.
    const Case cases[] = {
        {"defaults 42", 42, {}, 2, false},   // the body seam runs through the hole
        {"defaults 48", 48, {}, 2, true},
        {"small", 48, {{0, 50, false}, {1, 120, false}, {4, 30, false}, {7, 20, false}}, 2, true},
        {"large", 48, {{0, 3000, false}, {1, 6000, false}, {4, 2500, false}, {7, 500, false}}, 2,
         true},
        {"thin branch on a wide body", 48,
         {{0, 2000, false}, {4, 40, false}, {6, 30, false}}, 2, true},
        {"branch nearly as wide as the body", 48,
         {{0, 300, false}, {4, 290, false}, {6, 90, false}}, 2, true},
        {"steep and offset", 851, {{6, 120, false}, {8, 40, false}, {9, 60, false}, {5, 200, true}},
         2, true},
        {"two branches", 50, {{14, 500, false}, {1, 1200, false}}, 3, true},
        {"two branches, seam in the first hole", 46,
         {{16, 200, false}, {14, 500, false}, {1, 1200, false}}, 3, false},
        {"two seams each", 48, {{0, 2, true}, {2, 200, true}, {1, 2, true}}, 4, true},
        {"four body seams", 48, {{0, 4, true}, {2, 180, true}, {3, 200, true}, {4, 330, true}}, 5,
         true},
        {"plate round the hole", 48, {{15, 40, true}, {20, 60, true}}, 3, true},
        {"plate margin along equal", 48, {{15, 40, true}}, 3, true},
        {"plate on its own", 70, {}, 2, false},
        {"elliptical hole", 80, {{21, 30, true}, {22, 60, true}}, 2, false},
        {"reducer", 160, {}, 4, true},
        {"reducer in two", 160, {{30, 2, true}, {32, 180, true}}, 5, true},
        {"hole only", 44, {{29, 1, true}, {1, 0, true}}, 1, false},
        {"three of twenty", 830, {{21, 150, false}, {24, 450, false}, {26, 200, false}}, 4, true},
        {"casing", 392, {}, 1, false},
        {"branch alone", 875, {}, 1, false},
        {"automatic length", 48, {{5, PatternDim::ChoiceBase, false}, {6, 90, false}}, 2, true},
        {"centred", 48, {{7, PatternDim::ChoiceBase, false}}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircBranchOnStraight* p = CbOf(item);
        ASSERT_NE(nullptr, p);
        p->SetUpConnectors();
        CbApply(p, c.settings);
        ASSERT_EQ(-1, p->CheckDims(0));
        DevelopmentCheckInput input;
        // Handed to the check so that the developed area can be held against the surface the
        // fitting really has.
        input.surfaceArea = p->SurfaceArea();
        EXPECT_EQ("", FaultText(CheckDevelopment(*p, input)));
        ASSERT_NE(nullptr, p->parts);
        EXPECT_EQ(c.parts, p->parts->Count());
        CbExpectSeamsPairUp(p->parts);
        if (c.rootFitsHole) {
            // Branch pieces first, the body after them with one hole each.
            const int32_t branches = p->branchElements.Count();
            Part* body = nullptr;
            // With several body pieces only one holds the holes, so the body piece is found by its
            // number of holes and not by its index. The last match is kept.
            for (int32_t i = 0; i < p->parts->Count(); ++i)
                if (CbHoleLengths(*p->parts->At(i)).size() == size_t(branches))
                    body = p->parts->At(i);
            ASSERT_NE(nullptr, body);
            const std::vector<double> holes = CbHoleLengths(*body);
            const int32_t perBranch = int32_t(p->GetOptionValue(1));
            for (int32_t b = 0; b < branches; ++b) {
                double root = 0;
                // The pieces of a branch lie together: with two pieces each, branch 1 would be
                // parts 2 and 3. Their root edges add up to one whole hole.
                for (int32_t k = 0; k < perBranch; ++k)
                    root += CbRootEdge(*p->parts->At(b * perBranch + k));
                // Holes keep no order of their own: the one of the same size.
                double best = 1e300;
                for (double h : holes)
                    best = std::min(best, std::fabs(h - root));
                // Both lengths are traced along curves, so they agree within 0.2 percent and not
                // exactly: a root edge of 600 may differ by 1.2.
                EXPECT_LT(best, 2e-3 * root) << "branch " << b;
            }
        }
        if (p->hasReducer) {
            // The joint between the straight and the reducer: the body's edge
            // and the reducer's, each the girth of the body.
            double bodySide = 0, reducerSide = 0;
            for (int32_t i = 0; i < p->parts->Count(); ++i) {
                double joint = 0;
                bool startsRun = false;
                // Connector 5 is the joint and connector 1 the far end of the body. A part that
                // also has an edge at 1 is therefore a body piece, and its joint length goes to
                // the body's side. Branch pieces have no edge at 5 and add nothing to the other
                // sum.
                for (const PartEdge& edge : OuterEdges(*p->parts->At(i))) {
                    if (edge.kind == 1 && edge.number == 5)
                        joint += edge.length;
                    startsRun = startsRun || (edge.kind == 1 && edge.number == 1);
                }
                (startsRun ? bodySide : reducerSide) += joint;
            }
            // For a diameter of 300 the girth is about 942.5, and the joint may be off by about
            // 0.94.
            EXPECT_NEAR(M_PI * p->bodyDiameter, bodySide, 1e-3 * bodySide);
            EXPECT_NEAR(bodySide, reducerSide, 1e-3 * bodySide);
        }
        // Numbered by the case's place in the table, which works because the loop variable refers
        // to the array element itself.
        const std::string picture = "circ-branch-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(p->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        // Tells the check how many end markers the model must have for endsMatch to hold.
        modelInput.declaredEnds = p->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        // An empty model has no infinite values either, so the area shows that something was
        // built.
        EXPECT_GT(ModelSurfaceArea(*model), 0);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(CircBranchOnStraight, BadDimsAreReportedWithoutFaults)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CbSetting> settings;
        // The return of CheckDims: a dim index, -2 where no single dim is named, or -1 when the
        // dims are accepted, as in the case of a third branch square by 0.
        int32_t failing;
    };
    const double nan = std::nan("");
    // A branch that does not fit the body is reported at its diameter, whichever dim caused it:
    // moving dim 7 off the end gives 4, and moving dim 14 for the second branch gives 11. NaN has
    // a case of its own because it compares false with every limit, so a plain range test can let
    // it through.
    const Case cases[] = {
        {"no body diameter", 42, {{0, 0, false}}, 0},
        {"body diameter not a number", 42, {{0, nan, false}}, 0},
        {"no body length", 42, {{1, 0, false}}, 1},
        {"negative extension", 42, {{2, -5, false}}, 2},
        {"flat branch angle", 42, {{6, 0.5, false}}, 6},
        {"branch angle beyond", 42, {{6, 180, false}}, 6},
        {"second branch angle", 46, {{13, 0, false}}, 13},
        {"no branch", 42, {{4, 0, false}}, -2},
        {"branch wider than the body", 48, {{4, 400, false}, {6, 90, false}}, 4},
        {"branch off the end", 48, {{7, 600, false}}, 4},
        {"branch off the start", 48, {{7, -10, false}}, 4},
        {"offset beyond the body", 851, {{8, 200, false}}, 4},
        {"second branch off the body", 46, {{14, 650, false}}, 11},
        {"branch into the body", 48, {{5, -200, false}, {6, 90, false}}, 4},
        {"third branch angle", 830, {{21, 100, false}, {23, 200, false}}, 23},
        {"third branch square by 0", 830, {{21, 100, false}, {23, 0, false}, {24, 400, false}}, -1},
        {"reducer wider than the body", 160, {{18, 400, false}}, 18},
        {"casing without pieces", 392, {{0, 0, true}}, -2},
        {"casing narrower than the duct", 392, {{0, 500, false}}, 4},
        {"duct offset in the casing", 392, {{8, 120, false}}, 8},
        {"duct too steep for the casing", 392, {{0, 380, false}, {6, 60, false}}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircBranchOnStraight* p = CbOf(item);
        p->SetUpConnectors();
        CbApply(p, c.settings);
        EXPECT_EQ(c.failing, p->CheckDims(0));
        // Developed or built regardless, nothing goes wrong.
        p->Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(p->parts)));
        // No model is also a valid answer to bad dims, so only one that was made is examined.
        if (Pattern3D* model = item.Build3D()) {
            ModelCheckResult result;
            CheckModel(*model, ModelCheckInput(), result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

// The branch's length and position in the centre-line measure, as the
// surface-measure dims convert to them, develop the same pieces.
TEST(CircBranchOnStraight, CentreLineMeasureDevelopsTheSamePieces)
{
    BenchDatabase database;
    // The angles cover a leaning branch on either side of square, where the tangent term changes
    // sign, and the square one, where it vanishes.
    for (double angle : {45.0, 90.0, 120.0}) {
        SCOPED_TRACE(angle);
        BenchItem surface(48), centre(48);
        CircBranchOnStraight* s = CbOf(surface);
        CircBranchOnStraight* c = CbOf(centre);
        s->GetDimValue(6) = angle;
        c->GetDimValue(6) = angle;
        // On dims in surface measure this call gives the centre-line ones, and ToAlternateDims
        // below leads back.
        c->FromAlternateDims();
        // The item's flag says how the dims are to be read. Without it the converted lengths would
        // be taken as surface lengths and the two developments would differ.
        centre.GetItem()->storedOption1 = 1;
        // The length to the centre line grows by the branch radius 100 over the tangent and the
        // body radius 150 over the sine. At 45 degrees dim 5 becomes 50 + 100 + 212.1 = 362.1, at
        // 90 it is 200, and at 120 it is 50 - 57.7 + 173.2 = 165.5.
        const double t = 100 / TanDeg(angle), r = 150 / SinDeg(angle);
        EXPECT_NEAR(50 + t + r, c->GetDimValue(5), 1e-9);
        ASSERT_EQ(-1, s->CheckDims(0));
        ASSERT_EQ(-1, c->CheckDims(0));
        s->Develop();
        c->Develop();
        ASSERT_EQ(s->parts->Count(), c->parts->Count());
        EXPECT_NEAR(DevelopedArea(s->parts), DevelopedArea(c->parts), 1e-6);
        c->ToAlternateDims();
        // The defaults 50 and 200 must return, so the round trip loses nothing.
        EXPECT_NEAR(50, c->GetDimValue(5), 1e-9);
        EXPECT_NEAR(200, c->GetDimValue(7), 1e-9);
    }
}

TEST(CircBranchOnStraight, AutomaticLengthRunsToTheEndOfTheBody)
{
    BenchDatabase database;
    BenchItem item(48);
    CircBranchOnStraight* p = CbOf(item);
    p->GetDimValue(6) = 90;
    p->GetDimValue(5) = PatternDim::ChoiceBase;
    p->Calculate(0);
    ASSERT_EQ(1, p->branchElements.Count());
    // The body is 700 long and the branch starts at 200 with a diameter of 200, so 300 remains
    // beyond it, and that becomes the branch's length.
    EXPECT_NEAR(700 - 200 - 200, p->branchElements.At(0)->length, 1e-9);
    // The worked-out length is read from resolvedValue, since the dim itself was given the choice
    // and not a size.
    EXPECT_NEAR(300, p->GetDim(5)->resolvedValue, 1e-9);
}

TEST(CircBranchOnStraight, QueriesFollowTheNumber)
{
    BenchDatabase database;
    BenchItem tee(160), alone(875), one(42);
    EXPECT_EQ(800, CbOf(tee)->GetLength());
    // Codes of neighbouring branches are seven apart, 12 and 19, as are the angle dims 6 and 13
    // below.
    EXPECT_EQ(19, CbOf(tee)->GetEndCode(4));
    EXPECT_EQ(1, CbOf(tee)->GetEndCode(1));
    EXPECT_EQ(5, CbOf(tee)->GetEndCode(2));
    EXPECT_EQ(12, CbOf(tee)->GetEndCode(3));
    EXPECT_EQ(6, CbOf(tee)->GetAngleDim(2));
    EXPECT_EQ(13, CbOf(tee)->GetAngleDim(3));
    EXPECT_EQ(200, CbOf(alone)->GetLength());
    // Number 875 has no body, so its run ends are not the 1 and 2 that the options give number 42
    // further down.
    EXPECT_EQ(0, CbOf(alone)->GetFirstRunEnd());
    EXPECT_EQ(2, CbOf(alone)->GetSecondRunEnd());
    double value = -1;
    EXPECT_EQ(8, CbOf(alone)->GetLengthDim(&value));
    // With -1 the pattern says that it has no such dim.
    EXPECT_EQ(-1, CbOf(one)->GetLengthDim(&value));
    // Options 24 and 25 pick the run's ends counting from one higher than the result: 2 gives end
    // 1 and 3 gives end 2.
    CbOf(one)->GetOptionValue(24) = 2;
    CbOf(one)->GetOptionValue(25) = 3;
    EXPECT_EQ(1, CbOf(one)->GetFirstRunEnd());
    EXPECT_EQ(2, CbOf(one)->GetSecondRunEnd());
    EXPECT_TRUE(CbOf(one)->SetSizeByRole(0, 400, 0, 1));
    EXPECT_EQ(400, CbOf(one)->GetDimValue(0));
    EXPECT_TRUE(CbOf(one)->SetSizeByRole(3, 150, 1, 1));
    EXPECT_EQ(150, CbOf(one)->GetDimValue(5));
    // Number 42 has a single branch, so a size for branch 2 is refused, where the same call for
    // branch 1 sets dim 5.
    EXPECT_FALSE(CbOf(one)->SetSizeByRole(3, 150, 2, 1));
}

// The pipework tees develop no flat parts; their volume is the body's
// cylinders plus each branch between its profiles and its extension; the
// insulation pass gives the body, reducer and branch wraps by name.
TEST(CircBranchOnStraight, PipeworkVolumeAndInsulation)
{
    BenchDatabase database;
    BenchItem pipe(2042);
    CircBranchOnStraight* p = CbOf(pipe);
    p->Develop();
    EXPECT_EQ(0, p->GetPartCount());
    // In cubic metres.
    const double body = M_PI * 150 * 150 * (50 + 700 + 50) * 1e-9;
    const double volume = p->GetVolume();
    EXPECT_GT(volume, body);
    // The branch is only bounded, as it ends on the curved body. A full cylinder of radius 100 and
    // length 450 adds about 0.0141 and must be more than the real branch.
    EXPECT_LT(volume, body + M_PI * 100 * 100 * (50 + 400) * 1e-9);
    EXPECT_TRUE(std::isfinite(volume));

    BenchItem tee(2160);
    CircBranchOnStraight* t = CbOf(tee);
    t->DevelopAlternative(0);
    // In this pass the body comes first, then the reducer and the branches, whereas the sheet
    // parts in the table test start with the branch pieces.
    ASSERT_EQ(4, t->GetPartCount());
    EXPECT_EQ("Body Insulation", VokTestNarrow(t->GetPart(0)->name.CStr()));
    EXPECT_EQ("Reducer Insulation", VokTestNarrow(t->GetPart(1)->name.CStr()));
    EXPECT_EQ("Branch 1 Insulation", VokTestNarrow(t->GetPart(2)->name.CStr()));
    EXPECT_EQ("Branch 2 Insulation", VokTestNarrow(t->GetPart(3)->name.CStr()));
    EXPECT_EQ("", FaultText(NonFiniteFaults(t->parts)));
}

// An item stored before the later parameter steps gains their dims and
// options at their defaults and keeps what it held.
TEST(CircBranchOnStraight, OlderItemsGainTheirLaterParameters)
{
    BenchDatabase database;
    int32_t known = 0;
    std::unique_ptr<Pattern> made(CreatePatternByNumber(160, 0, known));
    ASSERT_TRUE(made);
    // These two differ from what a new pattern is likely to be given by the update, so they show
    // that stored values survive it.
    made->GetDimValue(0) = 400;
    made->GetOptionValue(0) = 2;
    // Removal goes from the end, so dims 0 to 17 and options 0 to 12 keep their places and look
    // like a shorter stored set.
    while (made->GetDimCount() > 18)
        made->RemoveDim(made->GetDimCount() - 1, false);
    while (made->GetOptionCount() > 13)
        made->RemoveOption(made->GetOptionCount() - 1, false);
    // The stored step number must agree with the shortened lists, as it tells which parameters are
    // still to be added.
    made->paramVersion = 6;
    // From here the item has the pattern, and the released pointer is null.
    BenchItem item(made.release());
    Pattern* p = item.GetPattern();
    EXPECT_EQ(CircBranchOnStraight::DimCount, p->GetDimCount());
    EXPECT_EQ(CircBranchOnStraight::OptionCount, p->GetOptionCount());
    EXPECT_EQ(400, p->GetDimValue(0));
    // Dim 18, the reducer's, was removed above and comes back at its default.
    EXPECT_EQ(150, p->GetDimValue(18));
    // The reducer's pieces follow the body's as they were.
    EXPECT_EQ(2, p->GetOptionValue(30));
    EXPECT_EQ(-1, p->CheckDims(0));
    EXPECT_TRUE(item.Develop());
}

TEST(CircBranchOnStraight, ValueListSetsDimsAndOptions)
{
    BenchDatabase database;
    BenchItem item(46);
    CircBranchOnStraight* p = CbOf(item);
    // The list is passed as a bare pointer without a length, so it has to be long enough for each
    // slot the pattern reads. Slots without a number of their own keep the choice value.
    std::vector<double> values(40, PatternDim::ChoiceBase);
    values[0] = 500;    // dim 0
    values[4] = 250;    // dim 1
    values[3] = 220;    // dim 4
    values[20] = 2;     // option 0
    values[22] = 1;     // dim 7 centred
    values[23] = 1;     // dim 14 centred (group A)
    EXPECT_TRUE(p->SetFromValueList(values.data()));
    EXPECT_EQ(500, p->GetDimValue(0));
    EXPECT_EQ(250, p->GetDimValue(1));
    EXPECT_EQ(220, p->GetDimValue(4));
    EXPECT_EQ(2, p->GetOptionValue(0));
    // The 1 in slots 22 and 23 is a switch and not a length: the dims receive the centred choice,
    // not the value 1.
    EXPECT_EQ(PatternDim::ChoiceBase, p->GetDimValue(7));
    EXPECT_EQ(PatternDim::ChoiceBase, p->GetDimValue(14));
}

// A branch angle along the body (0 or 180) divides nothing when the dims
// change measure or are adjusted for a skin.
TEST(CircBranchOnStraight, MeasuresOfABranchAlongTheBodyStayFinite)
{
    BenchDatabase database;
    // The conversion divides by the sine and tangent of the branch angle, which vanish at 0 and
    // 180.
    for (double angle : {0.0, 180.0}) {
        SCOPED_TRACE(angle);
        BenchItem item(48);
        CircBranchOnStraight* p = CbOf(item);
        p->GetDimValue(6) = angle;
        p->GetDimValue(7) = PatternDim::ChoiceBase;
        // The three calls work on the same dims one after the other, so an infinite value from an
        // early one would still be seen in the loop below.
        p->FromAlternateDims();
        p->ToAlternateDims();
        p->AdjustSizesForThickness();
        for (int32_t i = 0; i < 21; ++i)
            EXPECT_TRUE(std::isfinite(p->GetDimValue(i))) << "dim " << i;
        // Staying finite does not make the angle acceptable; it is still reported as dim 6.
        EXPECT_EQ(6, p->CheckDims(0));
    }
}

// The elliptical hole: the branch radius widened by half of option 21 along
// the body and half of option 22 round it; the body is cut by it.
TEST(CircBranchOnStraight, EllipticalHoleIsWidenedByItsOptions)
{
    BenchDatabase database;
    BenchItem item(80);
    CircBranchOnStraight* p = CbOf(item);
    p->SetUpConnectors();
    // On a body this wide the hole unrolls almost undistorted: a chord of 300 on a diameter of
    // 3000 has an arc of about 300.5, which the tolerance of 2 allows for.
    p->GetDimValue(0) = 3000;
    p->GetDimValue(1) = 1000;
    p->GetDimValue(6) = 90;
    p->GetOptionValue(21) = 40;
    p->GetOptionValue(22) = 100;
    ASSERT_EQ(-1, p->CheckDims(0));
    ASSERT_TRUE(item.Develop());
    // The body is the last part, after the branch.
    Part* body = p->parts->At(p->parts->Count() - 1);
    Island* hole = nullptr;
    for (int32_t i = 0; i < body->Count(); ++i)
        if (body->IslandAt(i)->cutSide == Island::Inner)
            hole = body->IslandAt(i);
    ASSERT_NE(nullptr, hole);
    // The measuring is done on an owned copy, which leaves the part's own island as it was
    // developed.
    std::unique_ptr<Island> copy(Island::Clone(*hole));
    ASSERT_TRUE(copy);
    Box2D box;
    copy->GetBounds(box, 0);
    // Along the body the radius is 100 + 40 / 2 = 120, so the hole is 240 wide; round it 100 + 100
    // / 2 = 150 gives 300.
    EXPECT_NEAR(240, box.MaxX() - box.MinX(), 1);
    EXPECT_NEAR(300, box.MaxY() - box.MinY(), 2);
    // Centred where the branch stands: from the position on.
    EXPECT_NEAR(200 - 20, box.MinX(), 1);
    copy->ClearBoxCache(1);
    // The area of an ellipse with radii 120 and 150 is about 56549. The sign is dropped so that
    // the contour's direction does not matter.
    EXPECT_NEAR(M_PI * 120 * 150, std::fabs(copy->GetArea()), 0.01 * M_PI * 120 * 150);
}

// The pipework tees show their volume in dim 147 while the take-off setting
// asks for it; otherwise the dim is fixed and the other numbers never show it.
TEST(CircBranchOnStraight, VolumeShowsInItsDisplayDim)
{
    BenchDatabase database;
    for (int32_t shown : {0, 1}) {
        SCOPED_TRACE(shown);
        // The setting is shared by all patterns, so it is held by a scoped object for one pass of
        // the loop and set before the items are made.
        ScopedValue<int32_t> setting(PatternShowVolumeSetting(), shown);
        BenchItem pipe(2044), sheet(44);
        CircBranchOnStraight* p = CbOf(pipe);
        p->Calculate(1);
        EXPECT_EQ(shown ? PatternDim::Display : PatternDim::Fixed, p->GetDim(147)->status);
        // The elements are made again after the volume's.
        EXPECT_EQ(2, p->branchElements.Count());
        if (shown) {
            EXPECT_GT(p->GetDimValue(147), 0);
            EXPECT_NEAR(p->GetVolume(), p->GetDimValue(147), 1e-12);
        }
        CircBranchOnStraight* s = CbOf(sheet);
        s->Calculate(1);
        EXPECT_EQ(PatternDim::Fixed, s->GetDim(147)->status);
    }
}
