/*
 * Checks pattern 344, a circular three-way whose two diagonal legs each turn into an outlet at an
 * elbow mitre. A test makes a BenchItem, sets dims and options through Cm3Made, then calculates,
 * develops or builds the model and compares angles, lengths and areas with values known from
 * geometry. The BenchDatabase is made before the items in every test, so it is also destroyed
 * after them. Option 1 chooses between three parts and five, option 2 the notch marks.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundmultiways/CircMitred3Way.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// Dims and options are numbered separately, so the flag decides what index means: {2, 25, false}
// sets dim 2, while {2, 1, true} sets option 2.
struct Cm3Setting
{
    int32_t index;
    double value;
    bool option;
};

// Gives null when the item's pattern is of another class, so that a caller can stop before using
// it. Settings go in after SetUpConnectors and in list order. No Calculate follows them, so a test
// that reads derived values has to calculate, check or develop first.
CircMitred3Way* Cm3Made(BenchItem& item, const std::vector<Cm3Setting>& settings = {})
{
    CircMitred3Way* w = dynamic_cast<CircMitred3Way*>(item.GetPattern());
    if (!w)
        return nullptr;
    w->SetUpConnectors();
    for (const Cm3Setting& s : settings) {
        if (s.option)
            w->GetOptionValue(s.index) = s.value;
        else
            w->SetInputDimValue(s.index, s.value);
    }
    return w;
}

// Connector edge lengths by end number over all parts.
double Cm3Edges(DynPtrArray<Part>* parts, int32_t number, bool central = false)
{
    double total = 0;
    for (int32_t i = 0; parts && i < parts->Count(); ++i) {
        Part* part = parts->At(i);
        if (!central) {
            for (const PartEdge& e : OuterEdges(*part))
                if (e.kind == 1 && e.number == number)
                    total += e.length;
            continue;
        }
        // A cut inside a part is not among its outer edges, so the islands are walked instead and
        // null ones passed over.
        for (int32_t k = 0; k < part->Count(); ++k)
            if (Island* island = part->IslandAt(k))
                if (island->cutSide == Island::Central)
                    total += ContourLength(*island);
    }
    return total;
}

TEST(CircMitred3Way, DefaultLayout)
{
    BenchDatabase database;
    BenchItem item(344);
    CircMitred3Way* w = Cm3Made(item);
    ASSERT_NE(nullptr, w);
    // The angles and the centre-line length are derived, so they are read after this call. The
    // elbow takes half the leg's turn: 45 / 2 = 22.5 degrees.
    w->Calculate(0);
    EXPECT_NEAR(45, w->legAngle, 1e-9);
    EXPECT_NEAR(22.5, w->mitreAngle, 1e-9);
    EXPECT_NEAR(22.5, w->elbowAngle, 1e-9);
    EXPECT_NEAR(1350, w->GetCentreLineLength(), 1e-9);
    w->BuildEnds(false);
    ASSERT_NE(nullptr, w->rightElbowEnd);
    // The expected heights are rounded to three decimals, hence the wider tolerance. Inlet and
    // elbow centres are 267.157 + 182.843 = 450 apart in y, as far as each outlet lies from the
    // middle in x.
    EXPECT_NEAR(267.157, w->rightElbowEnd->Centre.y, 1e-3);
    EXPECT_NEAR(-182.843, w->inletEnd->Centre.y, 1e-3);
    EXPECT_NEAR(450, w->rightOutletEnd->Centre.x, 1e-9);
    EXPECT_NEAR(-450, w->leftOutletEnd->Centre.x, 1e-9);
    // Releasing clears the pointer, so the ends have to be read before this call.
    w->ReleaseEnds();
    EXPECT_EQ(nullptr, w->inletEnd);
}

// Over a table of layouts each elbow mitre halves its turn (so the outlet
// and diagonal legs are one cylinder folded at the elbow), both
// developments cover the surface with paired seams and joints, the model
// is finite with a marker per end and the item streams back equal.
TEST(CircMitred3Way, DevelopsAndBuildsOverATableOfLayouts)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<Cm3Setting> settings;
    };
    const Case cases[] = {
        {"defaults", {}},
        {"wide", {{3, 900, false}}},
        {"steep", {{4, 600, false}, {3, 350, false}}},
        {"small", {{0, 25, false}, {1, 25, false}, {2, 25, false}, {3, 40, false},
                   {4, 60, false}}},
        {"large", {{0, 2000, false}, {1, 500, false}, {2, 500, false}, {3, 2000, false},
                   {4, 2500, false}}},
        {"no extensions, notch marks", {{5, 0, false}, {6, 0, false}, {2, 1, true}}},
    };
    for (const Case& c : cases) {
        for (int32_t pieces : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (pieces ? " five pieces" : " halves"));
            BenchItem item(344);
            CircMitred3Way* w = Cm3Made(item, c.settings);
            ASSERT_NE(nullptr, w);
            // Written after the case's own settings, so the loop decides option 1 whatever the
            // table holds: 0 makes three parts, 1 makes five.
            w->GetOptionValue(1) = pieces;
            // -1 means that no dim failed. A failure here ends the whole test, as the comparisons
            // below hold for valid dims.
            ASSERT_EQ(-1, w->CheckDims(0));
            EXPECT_NEAR(w->legAngle / 2, w->elbowAngle, 1e-9);
            // Faults come back as text, and an empty text means none. The loop itself does not
            // call Develop; it reads the parts present after CheckDevelopment.
            DevelopmentCheckInput input;
            input.surfaceArea = w->SurfaceArea();
            EXPECT_EQ("", FaultText(CheckDevelopment(*w, input)));
            ASSERT_NE(nullptr, w->parts);
            // The order counts as well as the names, because the elbow check below tells outlets
            // from diagonal legs by index. Both lists start with 1353 and end with 1189 and 1191.
            const std::vector<int32_t> names =
                pieces ? std::vector<int32_t>{1353, 1182, 1183, 1189, 1191}
                       : std::vector<int32_t>{1353, 1189, 1191};
            ASSERT_EQ(int32_t(names.size()), w->parts->Count());
            for (size_t i = 0; i < names.size(); ++i)
                EXPECT_EQ(names[i], w->parts->At(int32_t(i))->nameTextId);
            // Edges of kind 2 are seams, and the two sides of a seam must be equally long, so the
            // totals by side must agree. The tolerance grows with size: a diameter of 2000 allows
            // about 0.002.
            double sides[2] = {0, 0};
            for (int32_t i = 0; i < w->parts->Count(); ++i)
                for (const PartEdge& e : OuterEdges(*w->parts->At(i)))
                    if (e.kind == 2)
                        sides[e.side == 0 ? 0 : 1] += e.length;
            const double tolerance = 1e-6 * (1 + w->diameter);
            EXPECT_NEAR(sides[0], sides[1], tolerance);
            // The elbow joint: the outlets' edges against the diagonal legs'
            // (five pieces), or the cut inside each half of that length.
            if (pieces) {
                // Part 0 is left out; parts 1 and 2 count as diagonal legs, 3 and 4 as outlets.
                // The outlets' total must be above 0, or two empty sums would pass as equal.
                double outlets = 0, diagonals = 0;
                for (int32_t i = 1; i < 5; ++i)
                    for (const PartEdge& e : OuterEdges(*w->parts->At(i)))
                        if (e.kind == 1 && e.number == 1)
                            (i >= 3 ? outlets : diagonals) += e.length;
                EXPECT_GT(outlets, 0);
                EXPECT_NEAR(outlets, diagonals, tolerance);
            }
            // The case's position in the table makes the file name, so spaces and commas in case
            // names stay out of it: case 1 in five pieces gives circ-mitred-3way-1-five.png.
            const std::string picture = "circ-mitred-3way-" + std::to_string(&c - cases) +
                                        (pieces ? "-five" : "-halves") + ".png";
            EXPECT_TRUE(WritePartsPicture(w->parts, picture.c_str()));
            Pattern3D* model = item.Build3D();
            ASSERT_NE(nullptr, model);
            ModelCheckInput check;
            check.declaredEnds = 5;
            ModelCheckResult result;
            CheckModel(*model, check, result);
            EXPECT_EQ(0, result.nonFinite);
            EXPECT_TRUE(result.endsMatch);
            // SurfaceArea leaves out the straight extensions but the model has them, so one inlet
            // tube and two outlet tubes are added, each of pi times diameter times length.
            const double whole = input.surfaceArea +
                                 M_PI * w->diameter * (w->inletExtension + 2 * w->outletExtension);
            EXPECT_NEAR(whole, ModelSurfaceArea(*model), 0.02 * whole);
            EXPECT_EQ("", item.RoundTrip());
        }
    }
    // The halves and the five pieces make the same joints.
    BenchItem halves(344), five(344);
    // Both items get a span of 700 and differ in option 1 alone, so a difference in joint length
    // can come only from how the pieces are cut.
    CircMitred3Way* h = Cm3Made(halves, {{3, 700, false}});
    CircMitred3Way* f = Cm3Made(five, {{3, 700, false}, {1, 1, true}});
    h->Develop();
    f->Develop();
    EXPECT_NEAR(Cm3Edges(f->parts, 5), Cm3Edges(h->parts, 5), 1e-6 * Cm3Edges(f->parts, 5));
    // In five pieces the elbow joint is two edges, one on the outlet and one on the diagonal leg.
    // In a half it is one central cut, counted once, hence the factor of 2.
    EXPECT_NEAR(Cm3Edges(f->parts, 1), 2 * Cm3Edges(h->parts, 1, true),
                1e-6 * Cm3Edges(f->parts, 1));
}

// Notch marks only when option 2 is exactly 1, in both developments.
TEST(CircMitred3Way, NotchMarksByOption)
{
    BenchDatabase database;
    // Goes down through islands and sections to each element, so notches on inner contours count
    // too. Null parts or islands add nothing.
    auto notches = [](DynPtrArray<Part>* parts) {
        int32_t count = 0;
        for (int32_t p = 0; parts && p < parts->Count(); ++p)
            for (int32_t i = 0; i < parts->At(p)->Count(); ++i) {
                Island* island = parts->At(p)->IslandAt(i);
                for (int32_t s = 0; island && s < island->Count(); ++s)
                    for (int32_t e = 0; e < island->SectionAt(s)->Count(); ++e)
                        if (island->SectionAt(s)->ElementAt(e)->kind == Def::KindVNotch)
                            ++count;
            }
        return count;
    };
    for (int32_t pieces : {0, 1}) {
        SCOPED_TRACE(pieces);
        int32_t marked = 0;
        // The order matters: marked is overwritten in each round, so after the loop it holds the
        // count for option 1, which must be above 0.
        for (double option : {0.0, 2.0, 1.0}) {
            BenchItem item(344);
            CircMitred3Way* w = Cm3Made(item, {{1, double(pieces), true}, {2, option, true}});
            w->Develop();
            EXPECT_EQ("", FaultText(CheckParts(w->parts, DevelopmentCheckInput())));
            marked = notches(w->parts);
            if (option != 1) {
                EXPECT_EQ(0, marked);
            }
        }
        EXPECT_GT(marked, 0);
    }
}

// The failing column is what CheckDims returns: -1 for sound dims, the index of a dim that fails
// by itself, or -2 when dims do not fit together, such as a rise of 100 against the inlet
// straight.
TEST(CircMitred3Way, BadDimsAreReportedAndMakeNothingUnsound)
{
    for (bool imperial : {false, true}) {
        BenchDatabase database(imperial);
        // Half of this, 0.5 in imperial or 12.5 in metric, must be refused as a diameter.
        const double unit = imperial ? 1 : 25;
        struct Case
        {
            const char* name;
            std::vector<Cm3Setting> settings;
            int32_t failing;
        };
        const Case cases[] = {
            {"extensions of 0 pass", {{5, 0, false}, {6, 0, false}}, -1},
            {"diameter below the unit", {{0, unit / 2, false}}, 0},
            {"span not a number", {{3, std::nan(""), false}}, 3},
            {"negative extension", {{5, -1, false}}, 5},
            {"rise no higher than the inlet straight", {{4, 100, false}}, -2},
            {"outlets inside the legs' reach", {{3, 105, false}, {4, 1000, false}}, -2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (imperial ? " imperial" : ""));
            BenchItem item(344);
            CircMitred3Way* w = Cm3Made(item, c.settings);
            EXPECT_EQ(c.failing, w->CheckDims(0));
            // Development runs even where CheckDims has failed, so Develop has to cope with such
            // dims itself and leave no NaN or infinite value in the parts.
            w->Develop();
            EXPECT_EQ("", FaultText(NonFiniteFaults(w->parts)));
            // No model at all is accepted here; one that is built must be finite.
            if (Pattern3D* model = item.Build3D()) {
                ModelCheckResult result;
                CheckModel(*model, ModelCheckInput(), result);
                EXPECT_EQ(0, result.nonFinite);
            }
        }
    }
}

} // namespace
