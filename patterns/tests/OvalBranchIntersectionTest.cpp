/*
 * Exercises OvalBranchOnStraight with its intersection development switched on. A table row picks
 * a pattern number and a list of settings; OiFitting turns these into a prepared fitting,
 * CheckDims runs before the development, and OiSort then splits the flat parts into branch pieces
 * and body panels. The central comparison is between a branch's summed root edge and the hole cut
 * for it in the body. Further rows cover how branches are divided into pieces and how refused or
 * out-of-range values are handled.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/ovals/OvalBranchOnStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The index counts in one of two separate tables: with option true {13, 5} is option 13, with
// option false it is dim 13.
struct OiSetting
{
    int32_t index;
    double value;
    bool option;
};

// Options are written straight to their slot. Dims go through SetInputDimValue first, and only
// when that returns false is the slot overwritten directly, so a case can also plant a value the
// input path does not accept.
void OiApply(Pattern* p, const std::vector<OiSetting>& settings)
{
    for (const OiSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else if (!p->SetInputDimValue(s.index, s.value))
            p->GetDimValue(s.index) = s.value;   // as a file may hold it
    }
}

// Returns null when the item's pattern is of another class, so callers assert on it before use.
// Option 12 is set before the case's own settings, which lets a case turn the intersection
// development off again with {12, 0, true}.
OvalBranchOnStraight* OiFitting(BenchItem& item, const std::vector<OiSetting>& settings)
{
    OvalBranchOnStraight* f = dynamic_cast<OvalBranchOnStraight*>(item.GetPattern());
    if (!f)
        return nullptr;
    f->SetUpConnectors();
    f->GetOptionValue(12) = 1;
    OiApply(f, settings);
    return f;
}

// A developed part seen as a branch piece (its edge on the body has no
// connector) or a body panel, with the holes it carries.
struct OiParts
{
    std::map<int32_t, int32_t> branchPieces;   // by the branch's end number
    std::map<int32_t, double> rootLength;
    std::vector<double> holes;
    int32_t bodyParts = 0;
};

// A null list gives an empty result. Lengths are summed by end number, so a branch cut into
// several pieces still yields one root length to hold against its hole.
OiParts OiSort(DynPtrArray<Part>* parts)
{
    OiParts out;
    for (int32_t i = 0; parts && i < parts->Count(); ++i) {
        Part& part = *parts->At(i);
        double root = 0;
        int32_t end = 0;
        for (const PartEdge& edge : OuterEdges(part)) {
            if (edge.kind != 1)
                continue;
            // A number of zero or less marks an edge without a connector, which is the root.
            // Numbers from 3 up are branch ends; 1 and 2 match neither test and leave the part
            // unassigned.
            if (edge.number <= 0)
                root += edge.length;
            else if (edge.number >= 3)
                end = edge.number;
        }
        // Without any root length the part counts as a body part, whatever connectors its other
        // edges have.
        if (root > 0) {
            out.branchPieces[end] += 1;
            out.rootLength[end] += root;
        } else {
            out.bodyParts += 1;
        }
        for (int32_t k = 0; k < part.Count(); ++k)
            if (part.IslandAt(k)->cutSide == Island::Inner)
                out.holes.push_back(ContourLength(*part.IslandAt(k)));
    }
    return out;
}

} // namespace

// Over a table of dims with the intersection development on, the parts pass
// the development checks, every branch's root edge is as long as the hole it
// cuts in the body, the model is finite and the item streams back equal.
TEST(OvalBranchIntersection, DevelopsBranchesAndHolesFromOneIntersection)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<OiSetting> settings;
    };
    const Case cases[] = {
        {"defaults", 831, {}},
        {"round branches on an oval body", 359, {}},
        {"a round and a flat-oval branch", 357, {}},
        {"round body made oval", 355, {}},
        {"upright", 831, {{8, 90, false}, {16, 90, false}}},
        {"steep and shallow", 831, {{8, 80, false}, {16, 30, false}}},
        {"on the round ends", 831, {{11, 0, false}, {19, 180, false}, {6, 150, false},
                                    {14, 150, false}}},
        {"offset on the flat", 831, {{10, 40, false}, {18, -40, false}}},
        {"small", 831, {{0, 60, false}, {1, 30, false}, {2, 100, false}, {5, 20, false},
                        {6, 10, false}, {13, 20, false}, {14, 10, false},
                        {9, 1000000, false}, {17, 1000000, false}}},
        {"large", 831, {{0, 3000, false}, {1, 1500, false}, {2, 4000, false}}},
        {"extreme ratios", 831, {{0, 3000, false}, {1, 100, false}, {5, 80, false},
                                 {6, 60, false}, {13, 600, false}, {14, 90, false},
                                 {17, 1000000, false}}},
        {"body deeper than wide", 831, {{0, 300, false}, {1, 400, false}, {6, 150, false},
                                        {14, 150, false}}},
        {"branches in two", 357, {{1, 2, true}}},
        {"branches in four, body in four on the minor flat", 358,
         {{1, 3, true}, {0, 3, true}, {4, 1000004, true}}},
        {"seam at an angle", 358, {{4, 30, true}}},
        {"with an offset", 831, {{13, 5, true}}},
        {"reducer", 889, {}},
        {"no body", 114, {{0, 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        OvalBranchOnStraight* f = OiFitting(item, c.settings);
        ASSERT_NE(nullptr, f);
        ASSERT_EQ(-1, f->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = f->SurfaceArea();
        // A zero area stops the case here, so the area handed to CheckDevelopment is a real one.
        ASSERT_GT(input.surfaceArea, 0);
        EXPECT_EQ("", FaultText(CheckDevelopment(*f, input)));
        const OiParts sorted = OiSort(f->parts);
        const int32_t branches = f->branches[1].made ? 2 : 1;
        // One entry per branch is expected however many pieces it has. A piece whose branch edge
        // was not recognised would land under end 0 and add an entry.
        EXPECT_EQ(branches, int32_t(sorted.rootLength.size()));
        // Holes can be expected only when the body is both part of the fitting and developed;
        // otherwise a single hole is already an error.
        if (f->IncludesBody() && f->bodyPieces > 0) {
            ASSERT_GE(sorted.holes.size(), size_t(branches));
            // Holes carry no branch number, so each root is held against the nearest hole length.
            // The tolerance is relative: a root of 1000 must find a hole less than 1 away.
            for (const auto& root : sorted.rootLength) {
                double best = 1e300;
                for (double h : sorted.holes)
                    best = std::min(best, std::fabs(h - root.second));
                EXPECT_LT(best, 1e-3 * root.second) << "branch of end " << root.first;
            }
        } else {
            EXPECT_TRUE(sorted.holes.empty());
        }
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        ModelCheckInput check;
        check.declaredEnds = f->endCodes.Count();
        CheckModel(*model, check, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_GT(ModelSurfaceArea(*model), 0);
        EXPECT_EQ("", item.RoundTrip());
        // The row number comes from the distance between &c and the table's start, so the loop
        // variable has to stay a reference into the table.
        const std::string picture =
            "oval-branch-intersection-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(f->parts, picture.c_str()));
    }
}

// The first round and the first flat-oval branch take the branch pieces;
// a later branch of the same kind is developed in one piece. Without the
// intersection development every branch takes them.
TEST(OvalBranchIntersection, OnlyTheFirstBranchOfEachKindIsSplit)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<OiSetting> settings;
        int32_t first, second;
    };
    // The last two numbers are the pieces expected for ends 3 and 4. Option 1 at 2 asks for two
    // pieces and at 3 for four, so two round branches give 4 and 1.
    const Case cases[] = {
        {"two flat-oval branches in two", 358, {{1, 2, true}}, 2, 1},
        {"a round and a flat-oval branch in two", 357, {{1, 2, true}}, 2, 2},
        {"two round branches in four", 359, {{1, 3, true}}, 4, 1},
        {"ordinary development", 358, {{1, 2, true}, {12, 0, true}}, 2, 2},
        {"no branch pieces", 358, {{1, 0, true}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        OvalBranchOnStraight* f = OiFitting(item, c.settings);
        ASSERT_NE(nullptr, f);
        ASSERT_EQ(-1, f->CheckDims(0));
        f->Develop();
        OiParts sorted = OiSort(f->parts);
        // Indexing the map adds a zero for an end that has no pieces, which is how the row without
        // branch pieces reads 0 and 0.
        EXPECT_EQ(c.first, sorted.branchPieces[3]);
        EXPECT_EQ(c.second, sorted.branchPieces[4]);
        EXPECT_EQ(1, sorted.bodyParts);
        // Both holes are expected even when no branch piece is developed.
        EXPECT_EQ(2u, sorted.holes.size());
    }
}

// An offset read from a file that is no number, or beyond the option's
// range, develops finite parts; a branch off the body is refused and still
// develops nothing that is not finite.
TEST(OvalBranchIntersection, BadValuesAreRefusedOrBounded)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<OiSetting> settings;
        int32_t check;
        double offset;
    };
    // An offset that is no number becomes 0 and 1e12 becomes 1000, both with CheckDims still
    // returning -1. The other rows expect the index of the refused dim.
    const Case cases[] = {
        {"offset not a number", {{13, std::nan(""), true}}, -1, 0},
        {"offset beyond its range", {{13, 1e12, true}}, -1, 1000},
        {"offset below its range", {{13, -1e12, true}}, -1, -1000},
        {"branch off the body", {{10, 400, false}}, 10, 0},
        {"branch wider than the body is long", {{5, 5000, false}, {6, 100, false}}, 5, 0},
        {"branch past the body's end", {{9, 900, false}}, 9, 0},
        {"branch deeper than the body", {{6, 350, false}}, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(831);
        OvalBranchOnStraight* f = OiFitting(item, c.settings);
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(c.check, f->CheckDims(0));
        EXPECT_EQ(c.offset, f->intersectionOffset);
        // Runs even after CheckDims has refused the dims, because the development must cope with
        // them too.
        f->Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(f->parts)));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
}
