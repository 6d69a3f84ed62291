/*
 * Tests the pattern bench with the probe fittings 90001 to 90003, then runs its checks over every
 * bound pattern. A BenchItem makes a pattern by number or takes one that is passed in, sets dims
 * and options by name, builds the 3D model and compares a stream copy; each test that uses one
 * first sets up a BenchDatabase. CheckDevelopment returns its findings as lines, which Joined
 * turns into failure text. Two local subclasses of ProbeDuct give wrong results on purpose, to
 * show that the checks notice. The class table is shared by the process, so rows added here stay
 * for later tests.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternClassTable.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/StorableRegistry.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartDump.h"
#include "testing/patternbench/PatternBench.h"
#include "testing/patternbench/probe/ProbeBend.h"
#include "testing/patternbench/probe/ProbeDuct.h"
#include "testing/patternbench/probe/ProbeTee.h"

namespace {

// Each line gets its own line break, so no findings give an empty string and a single finding "no
// parts" compares as "no parts\n".
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Matches on a fragment of the joined text, so the expected strings need not repeat the full
// wording of a finding.
bool Mentions(const std::vector<std::string>& lines, const std::string& what)
{
    return Joined(lines).find(what) != std::string::npos;
}

} // namespace

// ---- the probe family and the class table ---------------------------------------

TEST(PatternBench, ProbeFamilyIsBoundFromItsOwnFolder)
{
    // Called by both table tests, so that each can run on its own; calling it again in the same
    // process must change nothing.
    InstallPatternBench();
    const std::vector<int32_t> numbers = BoundPatternNumbers();
    for (int32_t n : {90001, 90002, 90003}) {
        EXPECT_NE(numbers.end(), std::find(numbers.begin(), numbers.end(), n)) << n;
    }
    struct Case { int32_t number; uint32_t classId; };
    const Case cases[] = {{90001, ProbeDuct::ClassIdValue},
                          {90002, ProbeBend::ClassIdValue},
                          {90003, ProbeTee::ClassIdValue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int32_t known = 0;
        std::unique_ptr<Pattern> made(CreatePatternByNumber(c.number, 0, known));
        // known says that the number is in the table, which is separate from getting an object:
        // 90099 in the next test is known and still gives null.
        EXPECT_EQ(1, known);
        ASSERT_TRUE(made);
        EXPECT_EQ(c.classId, made->ClassId());
        EXPECT_EQ(c.number, made->number);
        EXPECT_TRUE(StorableRegistry::Instance()->HasClass(c.classId));
    }
    // The probe rows follow the table's own and leave its count alone.
    PatternClassTable& table = PatternClassTable::Instance();
    // Test rows are found at places from Count() upwards, so a loop that runs up to Count() does
    // not meet them.
    EXPECT_GE(table.FindById(ProbeDuct::ClassIdValue), table.Count());
}

TEST(PatternBench, TestRowsJoinTheTableAllOrNothing)
{
    InstallPatternBench();
    PatternClassTable& table = PatternClassTable::Instance();
    struct Case { PatternClassRow first; PatternClassRow second; const char* why; };
    const Case cases[] = {
        {{u"FreshA", 97000190, "90090", "probe"}, {u"Known", 1005, "90091", "probe"}, "tabled id"},
        {{u"FreshA", 97000190, "90090", "probe"}, {u"Known", 97000191, "3", "probe"}, "tabled number"},
        {{u"FreshA", 97000190, "90090", "probe"}, {u"Again", 97000191, "90001", "probe"},
         "probe number"},
        {{u"FreshA", 97000190, "90090", "probe"}, {u"Twice", 97000191, "90090", "probe"},
         "number twice in the batch"},
        {{u"FreshA", 97000190, "90090", "probe"}, {u"Twice", 97000190, "90092", "probe"},
         "id twice in the batch"},
        {{u"FreshA", 97000190, "90090", "probe"}, {u"Bad", 97000191, "90093-90092", "probe"},
         "malformed numbers"},
        {{u"FreshA", 97000190, "90090", "probe"}, {u"Model", 97000191, "-", "-"}, "model row"},
    };
    // Taken as a baseline, because installing the bench has already added rows of its own.
    const int32_t before = table.TestRowCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The first row is valid in each case, so the second one must cause the refusal. Finding
        // neither 97000190 nor 90090 afterwards shows that the good row was not left in the table
        // by a half-finished batch.
        const PatternClassRow rows[] = {c.first, c.second};
        EXPECT_FALSE(table.AddTestRows(rows, 2));
        EXPECT_EQ(before, table.TestRowCount());
        EXPECT_EQ(-1, table.FindById(97000190));
        EXPECT_EQ(-1, table.FindByNumber(90090));
    }

    // A row that no family binds is known and makes nothing.
    // (The rows stay for the process: a repeated run finds them there.)
    static const PatternClassRow unbound[] = {{u"ProbeUnbound", 97000199, "90099", "probe"}};
    if (table.FindById(97000199) < 0) {
        ASSERT_TRUE(table.AddTestRows(unbound, 1));
    }
    EXPECT_FALSE(table.AddTestRows(unbound, 1)) << "added twice";
    int32_t known = 0;
    // The row is tabled but has no maker bound to it, so known is 1 and the result is null.
    // Callers have to check the pointer and not just known.
    EXPECT_EQ(nullptr, CreatePatternByNumber(90099, 1, known));
    EXPECT_EQ(1, known);
    // Only its own family binds it.
    table.SetBindingFamily("rectbends");
    // The row belongs to the family "probe", so a bind made under another family's name is
    // refused, and 90099 stays out of the bound numbers below.
    EXPECT_FALSE(table.Bind(97000199, &PatternClassTable::MakeNumbered<ProbeDuct>,
                            &PatternClassTable::MakeEmpty<ProbeDuct>));
    // The table is a single shared object, so the family name is cleared again; left set, it would
    // govern later Bind calls in the process.
    table.SetBindingFamily(nullptr);
    const std::vector<int32_t> numbers = BoundPatternNumbers();
    EXPECT_EQ(numbers.end(), std::find(numbers.begin(), numbers.end(), 90099));
}

// ---- the checks over every bound pattern ------------------------------------------

// Every bound fitting, on a metric and an imperial set-up: valid defaults,
// sound development (covering its surface where that is known), a finite model with an end marker per end, and a stream
// copy that develops the same parts.
TEST(PatternBenchChecks, EveryBoundPatternDevelopsBuildsAndStreams)
{
    for (bool imperial : {false, true}) {
        BenchDatabase database(imperial);
        for (int32_t number : BoundPatternNumbers()) {
            // The number and unit system go into each failure message, since one loop body covers
            // all the patterns.
            SCOPED_TRACE(std::to_string(number) + (imperial ? " imperial" : " metric"));
            BenchItem item(number);
            ASSERT_TRUE(item.IsMade());
            EXPECT_TRUE(item.Check());
            // Patterns that are meant to develop nothing are held to exactly that: after Develop
            // they must have no parts. CheckDevelopment would report the lack of parts as a fault.
            if (DevelopsNothing(*item.GetPattern())) {
                item.GetPattern()->Develop();
                EXPECT_EQ(0, item.GetPattern()->GetPartCount());
            } else {
                DevelopmentCheckInput check;
                check.surfaceArea = KnownSurfaceArea(*item.GetPattern());
                const std::vector<std::string> faults =
                    CheckDevelopment(*item.GetPattern(), check);
                EXPECT_TRUE(faults.empty()) << Joined(faults);
            }

            Pattern3D* model = item.Build3D();
            ASSERT_NE(nullptr, model);
            ModelCheckInput input;
            // The model is expected to carry one end marker per declared end code; endsMatch
            // reports the result of that comparison.
            input.declaredEnds = item.GetPattern()->endCodes.Count();
            ModelCheckResult result;
            CheckModel(*model, input, result);
            EXPECT_EQ(0, result.nonFinite);
            EXPECT_TRUE(result.endsMatch);
            // Models that have no faces by their nature are left out of the area test, as their
            // surface would rightly be 0.
            if (!ModelHasNoFaces(*item.GetPattern()))
                EXPECT_GT(ModelSurfaceArea(*model), 0);

            // An empty string means that the stream copy showed no difference; any other text
            // describes what differs.
            EXPECT_EQ("", item.RoundTrip());
        }
    }
}

// ---- the probe fittings ---------------------------------------------------------------

TEST(ProbeFamily, DevelopedAreaMatchesTheSurfaceAndTheModel)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        const char16_t* dim;
        double value;
        const char16_t* option;
        double optionValue;
        double modelError;   // share the faceted model may lose
    };
    // The last number is a share of the surface. The duct without holes and the tee may be off by
    // rounding only, 1e-9, while the bend may lose 1% to its facets. The duct with holes gets 2%,
    // since its development leaves the holes out and its model does not. The lower-case "length"
    // also shows that names match regardless of case.
    const Case cases[] = {
        {90001, u"length", 2000, u"Holes", 0, 1e-9},
        {90001, u"Width", 800, u"Holes", 3, 0.02},     // the model has no holes
        {90002, u"Angle", 45, u"Segments", 12, 0.01},
        {90002, u"Radius", 50, u"Segments", 24, 0.01},
        {90003, u"Branch length", 400, nullptr, 0, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        ASSERT_TRUE(item.IsMade());
        ASSERT_TRUE(item.SetDim(c.dim, c.value));
        EXPECT_EQ(c.value, item.GetDim(c.dim));
        if (c.option) {
            ASSERT_TRUE(item.SetOption(c.option, c.optionValue));
        }
        ASSERT_TRUE(item.Check());
        // The cast is valid because the cases hold only probe numbers. Adding another family's
        // number here would make it undefined.
        ProbeFitting* probe = static_cast<ProbeFitting*>(item.GetPattern());
        DevelopmentCheckInput input;
        input.surfaceArea = probe->SurfaceArea();
        EXPECT_EQ(input.surfaceArea, KnownSurfaceArea(*probe));
        input.facetError = 1e-9;   // the development is exact
        const std::vector<std::string> faults = CheckDevelopment(*probe, input);
        EXPECT_TRUE(faults.empty()) << Joined(faults);

        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        const double modelArea = ModelSurfaceArea(*model);
        EXPECT_NEAR(input.surfaceArea, modelArea, c.modelError * input.surfaceArea);
    }

    // One facet to the quarter turn is outside a 1% facet error.
    BenchItem coarse(90002);
    ASSERT_TRUE(coarse.SetOption(u"Segments", 1));
    Pattern3D* model = coarse.Build3D();
    ASSERT_NE(nullptr, model);
    const double surface = static_cast<ProbeFitting*>(coarse.GetPattern())->SurfaceArea();
    // Shows that the 1% limit used for the bends above can really be broken, and that the Segments
    // option reaches the model.
    EXPECT_GT(std::fabs(surface - ModelSurfaceArea(*model)), 0.01 * surface);
}

TEST(ProbeFamily, DimsAndOptionsAreSetByNameAndChecked)
{
    BenchDatabase database;
    BenchItem tee(90003);
    ASSERT_TRUE(tee.IsMade());
    // An unknown name is refused on writing and reads as NaN, which cannot be mistaken for a
    // stored 0.
    EXPECT_FALSE(tee.SetDim(u"Diameter", 10));
    EXPECT_TRUE(std::isnan(tee.GetDim(u"Diameter")));
    EXPECT_FALSE(tee.SetOption(u"Holes", 1)) << "the tee has no such option";
    EXPECT_TRUE(std::isnan(tee.GetOption(u"Holes")));

    // A locked dim keeps its value.
    Pattern* pattern = tee.GetPattern();
    const int32_t depth = pattern->FindDimByName(u"Depth");
    ASSERT_GE(depth, 0);
    pattern->GetDim(depth)->lockInfo.locked = 1;
    // The refusal has to leave the value alone, so the depth still reads 300 afterwards and not
    // 900.
    EXPECT_FALSE(tee.SetDim(u"depth", 900));
    EXPECT_EQ(300, tee.GetDim(u"Depth"));
    pattern->GetDim(depth)->lockInfo.locked = 0;

    struct Case { const char16_t* dim; double value; bool valid; };
    const Case cases[] = {
        {u"Width", 0, false},           {u"Width", -5, false},
        {u"Branch width", 600, false},  {u"Branch width", 599, true},
        {u"Branch depth", 1000, false}, {u"Length", 1e6, false},
        {u"Length", 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VokTestNarrow(c.dim) + " " + std::to_string(c.value));
        BenchItem item(90003);
        // SetDim takes even a zero or negative size; only Check judges whether the values fit
        // together. A branch width of 600 fails and 599 passes, so that limit itself is already
        // out of range.
        ASSERT_TRUE(item.SetDim(c.dim, c.value));
        EXPECT_EQ(c.valid, item.Check());
    }
}

// The numbers follow from width 100, depth 50 and length 200. The wrap is 2 * (100 + 50) = 300
// wide, so its area is 300 * 200 = 60000. The hole has radius 25, an area of pi * 625 = 1963.495,
// and a minus sign because it winds the other way. Its centre 50, 100 is the middle of the first
// face, and its circle starts and ends at 50 + 25 = 75.
const char* const kDuctDump =
    "part \"Wrap\" islands 2\n"
    "  island side 2 closed 2 area 60000.000\n"
    "    section join 1 allowance 0.000\n"
    "      e1 300.000 0.000 0.000 0.000\n"
    "    section join 2 allowance 0.000\n"
    "      e1 0.000 0.000 0.000 200.000\n"
    "    section join 1 allowance 0.000\n"
    "      e1 0.000 200.000 300.000 200.000\n"
    "    section join 2 allowance 0.000\n"
    "      e1 300.000 200.000 300.000 0.000\n"
    "  island side 1 closed 2 area -1963.495\n"
    "    section join 0 allowance 0.000\n"
    "      e3 75.000 100.000 75.000 100.000 c 50.000 100.000 r 25.000\n";

// The stored form of the duct with one hole: a wrap of connector, seam,
// connector and seam edges anticlockwise and a hole winding the other way.
TEST(ProbeFamily, DuctDumpsAsStored)
{
    BenchDatabase database;
    BenchItem item(90001);
    ASSERT_TRUE(item.SetDim(u"Width", 100));
    ASSERT_TRUE(item.SetDim(u"Depth", 50));
    ASSERT_TRUE(item.SetDim(u"Length", 200));
    ASSERT_TRUE(item.SetOption(u"Holes", 1));
    ASSERT_TRUE(item.Develop());
    // Compares the whole text, so a change in number format, element order or start point fails
    // here even if the shape stays the same.
    EXPECT_EQ(kDuctDump, DumpParts(item.GetPattern()->parts));
}

// ---- the checks catch broken developments ------------------------------------------------

namespace {

// A duct whose development is broken as asked.
class BrokenDuct : public ProbeDuct
{
public:
    // Each value spoils one step of Develop, which otherwise draws a 100 by 100 square with a 20
    // by 20 hole.
    enum Fault { Gap, SameWindingHole, NonFinite, Flat, Unstable };
    explicit BrokenDuct(Fault f) : ProbeDuct(90001), fault(f) {}

    void Develop() override
    {
        ResetParts(0, 1);
        StartPart();
        StartIsland(2, 1);
        MoveTo(0, 0);
        StartSection(1, 0);
        // Only Unstable advances runs: the first development is 110 wide and the second 120, which
        // is the difference the check has to find.
        const double side = fault == Unstable ? 100 + 10 * ++runs : 100;
        DrawLineBy(side, 0);
        // For Flat the depth is 0, so the outline runs out and back along one line and encloses
        // nothing.
        DrawLineBy(0, fault == Flat ? 0 : -100, 1);
        // The pen moves 10 to the left without drawing, after elements 0 and 1. That puts the
        // break before element 2, as the expected finding says.
        if (fault == Gap)
            MoveBy(-10, 0);
        DrawLineBy(fault == NonFinite ? std::numeric_limits<double>::quiet_NaN() : -side,
                   0, 1);
        // The last edge goes to the absolute start point, so the contour still closes after a gap
        // or a non-finite step. A flat outline is already back at the start and gets an edge of no
        // length instead.
        if (fault == Flat)
            DrawLineBy(0, 0, 1);
        else
            DrawLineTo(0, 0);
        EndSection();
        EndIsland(1, 0, 0);
        StartIsland(1, 1);
        MoveTo(40, -60);
        StartSection(1, 0);
        // The outline runs clockwise, the hole anticlockwise unless the
        // fault asks otherwise.
        const double up = fault == SameWindingHole ? -20 : 20;
        DrawLineBy(20, 0);
        DrawLineBy(0, up);
        DrawLineBy(-20, 0);
        DrawLineBy(0, -up);
        EndSection();
        EndIsland(1, 0, 0);
        EndPart(0, 0, 1, -1);
    }

    Fault fault;
    int32_t runs = 0;
};

} // namespace

TEST(DevelopmentChecks, CatchBrokenDevelopments)
{
    BenchDatabase database;
    struct Case { BrokenDuct::Fault fault; const char* finding; };
    const Case cases[] = {
        {BrokenDuct::Gap, "gap before section 0 element 2"},
        {BrokenDuct::SameWindingHole, "hole winds as the outer contour"},
        {BrokenDuct::NonFinite, "non-finite coordinate"},
        {BrokenDuct::Flat, "encloses no area"},
        {BrokenDuct::Unstable, "a second development differs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finding);
        BrokenDuct broken(c.fault);
        const std::vector<std::string> faults = CheckDevelopment(broken, DevelopmentCheckInput());
        // Only the expected finding has to be present; one broken shape may well cause others, and
        // they are printed if the test fails.
        EXPECT_TRUE(Mentions(faults, c.finding)) << Joined(faults);
    }

    // The sound square with its hole: 100 x 100 less 20 x 20; 2% off is a fault.
    BrokenDuct sound(BrokenDuct::SameWindingHole);
    sound.fault = BrokenDuct::Fault(-1);
    DevelopmentCheckInput input;
    input.surfaceArea = 9600;
    EXPECT_EQ("", Joined(CheckDevelopment(sound, input)));
    // This asks for 9792 where 9600 is developed. The default tolerance must be tight enough to
    // report that.
    input.surfaceArea = 9600 * 1.02;
    EXPECT_TRUE(Mentions(CheckDevelopment(sound, input), "developed area"));
    // A missing parts list is itself a finding, so the check can be called on a pattern that was
    // never developed.
    EXPECT_EQ("no parts\n", Joined(CheckParts(nullptr, input)));
}

namespace {

// A duct with a hole that its stream does not keep.
class UnstoredHoleDuct : public ProbeDuct
{
public:
    UnstoredHoleDuct() : ProbeDuct(90001) {}
    void Develop() override
    {
        // Writes 0 through the returned reference, so the option itself changes and the base class
        // draws its duct without holes.
        GetOptionValue(0) = 0;
        ProbeDuct::Develop();
        // Adds a 10 by 10 part after the base class result. The class has no class id of its own,
        // so the stream names a plain ProbeDuct and the copy develops without this part.
        StartPart();
        StartIsland(2, 1);
        MoveTo(0, 0);
        StartSection(1, 0);
        DrawLineBy(10, 0);
        DrawLineBy(0, 10);
        DrawLineBy(-10, 0);
        DrawLineBy(0, -10);
        EndSection();
        EndIsland(1, 0, 0);
        EndPart(0, 0, 1, -1);
    }
};

} // namespace

TEST(PatternBench, RoundTripReportsWhatTheStreamLoses)
{
    BenchDatabase database;
    BenchItem item(90002);
    // The dim and the option are set to values of the test's own choosing, so that the round trip
    // has something to keep.
    ASSERT_TRUE(item.SetDim(u"Angle", 30));
    ASSERT_TRUE(item.SetOption(u"Segments", 5));
    EXPECT_EQ("", item.RoundTrip());

    // This form of BenchItem takes a pattern that is already made, which lets the test use a class
    // that no table row names.
    BenchItem lossy(new UnstoredHoleDuct());
    ASSERT_TRUE(lossy.IsMade());
    EXPECT_EQ(lossy.GetItem(), lossy.GetPattern()->GetItem());
    const std::string diff = lossy.RoundTrip();
    // Only the developed parts betray the loss, so RoundTrip has to develop both sides and not
    // just compare the stored values.
    EXPECT_NE(std::string::npos, diff.find("developed parts differ")) << diff;
}
