#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/base/Pattern.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"
#include "testing/patternbench/elements/ProbeElements.h"

namespace {

struct EbSetting
{
    const char16_t* name;
    double value;
    bool option;
};

// A probe fitting of the element family set to the sizes and checked: it
// must be valid, develop soundly twice alike, cover its surface within the
// facet error, and leave a picture of its parts.
class ElementBench
{
public:
    ElementBench(int32_t number, const std::vector<EbSetting>& settings) : item(number)
    {
        ok = item.IsMade();
        for (const EbSetting& s : settings)
            ok = ok && (s.option ? item.SetOption(s.name, s.value) : item.SetDim(s.name, s.value));
        ok = ok && item.Check();
    }

    std::string Check(double facetError, const std::string& picture)
    {
        ProbeFitting* probe = static_cast<ProbeFitting*>(item.GetPattern());
        DevelopmentCheckInput input;
        input.surfaceArea = probe->SurfaceArea();
        input.facetError = facetError;
        input.tolerance = 1e-6;
        const std::string faults = FaultText(CheckDevelopment(*probe, input));
        EXPECT_TRUE(WritePartsPicture(probe->parts, picture.c_str())) << picture;
        return faults;
    }

    DynPtrArray<Part>& Parts() { return *item.GetPattern()->parts; }

    BenchItem item;
    bool ok = false;
};

// Every seam edge joins another seam edge as long as itself: the two long
// edges of a wrap, the cut edges of neighbouring panels, the two sides of a
// strip.
void EbExpectSeamsPairUp(DynPtrArray<Part>& parts, double tolerance)
{
    std::vector<double> lengths;
    for (int32_t i = 0; i < parts.Count(); ++i)
        for (const PartEdge& edge : OuterEdges(*parts.At(i)))
            if (edge.kind == 2 && edge.length > tolerance)
                lengths.push_back(edge.length);
    std::sort(lengths.begin(), lengths.end());
    ASSERT_EQ(0u, lengths.size() % 2);
    for (size_t k = 0; k + 1 < lengths.size(); k += 2)
        EXPECT_NEAR(lengths[k], lengths[k + 1], tolerance) << "seam edge " << k;
}

TEST(ElementBench, RoundStraightsWithStockLengthsAndHoles)
{
    BenchDatabase database;
    struct Case
    {
        double diameter, length, coil;
        int32_t holes, seams, parts;
    };
    const Case cases[] = {
        {300, 2000, 0, 2, 1, 1},
        {200, 2500, 1000, 2, 2, 6},   // stock pieces of 1000, 1000 and 500, two panels each
        {500, 1200, 0, 4, 3, 3},
        {150, 3600, 1000, 0, 1, 4},
    };
    for (const Case& c : cases) {
        const std::string name = "element-round-straight-" + std::to_string(int(c.diameter)) +
                                 "x" + std::to_string(int(c.length));
        SCOPED_TRACE(name);
        ElementBench bench(90101, {{u"Diameter", c.diameter, false},
                                   {u"Length", c.length, false},
                                   {u"Coil", c.coil, false},
                                   {u"Hole count", double(c.holes), true},
                                   {u"Seam count", double(c.seams), true}});
        ASSERT_TRUE(bench.ok);
        EXPECT_EQ("", bench.Check(1e-6, name + ".png"));
        EXPECT_EQ(c.parts, bench.Parts().Count());
        EbExpectSeamsPairUp(bench.Parts(), 1e-6);
    }
}

TEST(ElementBench, OvalStraightsInPanels)
{
    BenchDatabase database;
    struct Case
    {
        double width, depth, radius;
        int32_t panels;
    };
    const Case cases[] = {
        {600, 300, 0, 1}, {600, 300, 0, 2}, {800, 400, 60, 4}, {300, 500, 0, 2}, {400, 400, 0, 1},
    };
    for (const Case& c : cases) {
        const std::string name = "element-oval-straight-" + std::to_string(int(c.width)) + "x" +
                                 std::to_string(int(c.depth)) + "-" + std::to_string(c.panels);
        SCOPED_TRACE(name);
        ElementBench bench(90102, {{u"Width", c.width, false},
                                   {u"Depth", c.depth, false},
                                   {u"Radius", c.radius, false},
                                   {u"Panels", double(c.panels), true}});
        ASSERT_TRUE(bench.ok);
        EXPECT_EQ("", bench.Check(1e-6, name + ".png"));
        EXPECT_EQ(c.panels, bench.Parts().Count());
        EbExpectSeamsPairUp(bench.Parts(), 1e-6);
    }
}

TEST(ElementBench, SegmentedBendsOfTwoToSevenGores)
{
    BenchDatabase database;
    struct Case
    {
        double width, depth, throat, angle;
        int32_t strips;
    };
    const Case shapes[] = {
        {300, 300, 200, 90, 0},
        {300, 300, 150, 60, 1},
        {500, 300, 250, 90, 0},
        {250, 250, 0, 45, 0},
    };
    for (const Case& c : shapes) {
        for (int32_t gores = 2; gores <= 7; ++gores) {
            const std::string name = "element-bend-" + std::to_string(int(c.width)) + "x" +
                                     std::to_string(int(c.depth)) + "-" +
                                     std::to_string(int(c.angle)) + "-" +
                                     std::to_string(gores) + (c.strips ? "-strip" : "");
            SCOPED_TRACE(name);
            ElementBench bench(90103, {{u"Width", c.width, false},
                                       {u"Depth", c.depth, false},
                                       {u"Throat", c.throat, false},
                                       {u"Angle", c.angle, false},
                                       {u"Gores", double(gores), true},
                                       {u"Strips", double(c.strips), true}});
            ASSERT_TRUE(bench.ok);
            // Gores of a short throat lose a little of their surface to the
            // facets round the girth.
            EXPECT_EQ("", bench.Check(0.002, name + ".png"));
            DynPtrArray<Part>& parts = bench.Parts();
            EXPECT_EQ(c.strips ? 1 : gores, parts.Count());
            EbExpectSeamsPairUp(parts, 1e-6);
            // Without a throat the gores' seams at the throat have no length
            // and their two end edges run into one.
            if (c.strips || c.throat == 0)
                continue;
            // Neighbouring gores meet on one mitre, edge B of a gore (from
            // its lower joint to its upper one) on edge A of the next; the
            // last gore runs from the bend's end, so its mitre is its edge B.
            auto endEdges = [](Part& part) {
                std::vector<double> out;
                for (const PartEdge& edge : OuterEdges(part))
                    if (edge.kind == 1)
                        out.push_back(edge.length);
                return out;
            };
            for (int32_t i = 0; i + 1 < parts.Count(); ++i) {
                const std::vector<double> here = endEdges(*parts.At(i));
                const std::vector<double> next = endEdges(*parts.At(i + 1));
                ASSERT_EQ(2u, here.size());
                ASSERT_EQ(2u, next.size());
                const double mitre = i + 2 == gores ? next[1] : next[0];
                EXPECT_NEAR(here[1], mitre, 1e-3 * here[1]) << "gores " << i + 1 << " and "
                                                            << i + 2;
            }
        }
    }
}

TEST(ElementBench, BranchesOnARoundBodyAtAnglesAndOffsets)
{
    BenchDatabase database;
    struct Case
    {
        double body, branch, angle, offset, rotation;
    };
    const Case cases[] = {
        {600, 250, 90, 0, 90},  {600, 250, 60, 0, 90},  {600, 250, 120, 0, 45},
        {600, 200, 90, 120, 90}, {800, 300, 75, -150, 90}, {500, 400, 90, 0, 90},
    };
    for (const Case& c : cases) {
        const std::string name = "element-branch-" + std::to_string(int(c.branch)) + "-on-" +
                                 std::to_string(int(c.body)) + "-" +
                                 std::to_string(int(c.angle)) + "-" +
                                 std::to_string(int(c.offset));
        SCOPED_TRACE(name);
        ElementBench bench(90104, {{u"Body", c.body, false},
                                   {u"Branch", c.branch, false},
                                   {u"Angle", c.angle, false},
                                   {u"Offset", c.offset, false},
                                   {u"Rotation", c.rotation, false}});
        ASSERT_TRUE(bench.ok);
        EXPECT_EQ("", bench.Check(1e-3, name + ".png"));
        DynPtrArray<Part>& parts = bench.Parts();
        ASSERT_EQ(2, parts.Count());
        // The branch's root edge fits the hole it cuts in the body.
        double hole = 0;
        for (int32_t i = 0; i < parts.At(0)->Count(); ++i)
            if (parts.At(0)->IslandAt(i)->cutSide == Island::Inner)
                hole += ContourLength(*parts.At(0)->IslandAt(i));
        std::vector<PartEdge> branch = OuterEdges(*parts.At(1));
        ASSERT_EQ(4u, branch.size());
        EXPECT_NEAR(hole, branch[3].length, 2e-3 * hole);
        EbExpectSeamsPairUp(parts, 1e-6);
    }
}

} // namespace
