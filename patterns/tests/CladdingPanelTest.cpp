#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "database/CutoutInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/cladding/CladdingCornerTool.h"
#include "patterns/cladding/CladdingPanel.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct CpSetting
{
    int32_t index;
    double value;
    bool option;
};

void CpApply(Pattern* p, const std::vector<CpSetting>& settings)
{
    for (const CpSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

void CpExpectPoint(const Point3D& p, double x, double y, double z)
{
    EXPECT_NEAR(x, p.x, 1e-9);
    EXPECT_NEAR(y, p.y, 1e-9);
    EXPECT_NEAR(z, p.z, 1e-9);
}

// The fold lines of the developed blank: start, end.
struct CpFold
{
    double x0, y0, x1, y1;
};

std::vector<CpFold> CpFoldLines(Part& part)
{
    std::vector<CpFold> out;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.islands.Items()[i];
        if (!island || island->cutSide != 0 || island->Count() != 1)
            continue;
        Section* s = island->sections.Items()[0];
        if (!s || s->Count() != 1)
            continue;
        const Point2D a = s->elements.Items()[0]->StartPoint();
        const Point2D b = s->elements.Items()[0]->EndPoint();
        out.push_back({Point2D(a).X(), Point2D(a).Y(), Point2D(b).X(), Point2D(b).Y()});
    }
    return out;
}

// The tab triangles of tab corners: half the square of the first segment
// of the flange that carries the tab, where both flanges meet (every first
// fold at 90 degrees).
double CpTabArea(CladdingPanel& p)
{
    double area = 0;
    for (CladdingCornerTool* t : {&p.toolTopLeft, &p.toolTopRight, &p.toolBottomRight,
                                  &p.toolBottomLeft}) {
        if (!t->mIn.Count() || !t->mOut.Count())
            continue;
        const Point3D first = t->mTabOnOut ? t->mOut.At(0) : t->mIn.At(0);
        const double leg = first.Minus(t->mCorner).Length();
        area += leg * leg / 2;
    }
    return area;
}

// What notched corners add to the flanges, from the tools' 3D outline
// points: along each fill chain, the strip between the flange's own end
// and its notch points, signed by which way along the edge they lie.
double CpNotchArea(CladdingPanel& p)
{
    double area = 0;
    for (CladdingCornerTool* t : {&p.toolTopLeft, &p.toolTopRight, &p.toolBottomRight,
                                  &p.toolBottomLeft}) {
        for (int32_t side = 0; side < 2; ++side) {
            DynArray<Point3D>& notch = side == 0 ? t->mInNotch : t->mOutNotch;
            DynArray<Point3D>& fill = side == 0 ? t->mInNotchFill : t->mOutNotchFill;
            Point3D along = side == 0 ? t->mCorner.Minus(t->mPrev) : t->mCorner.Minus(t->mNext);
            along = along.Times(1 / along.Length());
            Point3D prev = t->mCorner;
            double yPrev = 0;
            for (int32_t i = 0; i < notch.Count(); ++i) {
                const Point3D d = notch.At(i).Minus(fill.At(i));
                const double y = d.x * along.x + d.y * along.y + d.z * along.z;
                area += fill.At(i).Minus(prev).Length() * (yPrev + y) / 2;
                prev = fill.At(i);
                yPrev = y;
            }
        }
    }
    return area;
}

} // namespace

TEST(CladdingCornerTool, TreatsTheTopLeftCornerOfADefaultPanel)
{
    const auto setUp = [](CladdingCornerTool& t, int32_t mode, int32_t tabOnOut) {
        t.SetCorner(Point3D(1, 1, 0), Point3D(1, 399, 0), Point3D(499, 399, 0));
        t.AddIn(Point3D(1, 399, -47));
        t.AddOut(Point3D(1, 399, -42));
        t.AddOut(Point3D(1, 440, -42));
        t.AddOut(Point3D(1, 440.0004, -42));   // closer than the tolerance: dropped
        t.mMode = mode;
        t.mTabOnOut = tabOnOut;
        t.Compute();
    };
    CladdingCornerTool plain;
    setUp(plain, CladdingCornerTool::ModePlain, 0);
    EXPECT_EQ(2, plain.mOut.Count());
    EXPECT_EQ(1, plain.mInNotch.Count());
    EXPECT_EQ(2, plain.mOutNotchFill.Count());
    EXPECT_NEAR(0, plain.GetOutAdjust(), 1e-12);

    CladdingCornerTool notch;
    setUp(notch, CladdingCornerTool::ModeNotch, 0);
    EXPECT_EQ(2, notch.mNotchNeed.Count());
    EXPECT_NEAR(42, notch.DepthOf(notch.mNotchNeed.At(0)), 1e-9);
    EXPECT_NEAR(47, notch.DepthOf(notch.mNotchNeed.At(1)), 1e-9);
    // The flanges meet square at depth 42; each outline then goes on to
    // its flange's last point.
    CpExpectPoint(notch.mInNotch.At(0), 1, 399, -42);
    CpExpectPoint(notch.mOutNotch.At(0), 1, 399, -42);
    CpExpectPoint(notch.GetPoint(5), 1, 399, -47);
    CpExpectPoint(notch.GetPoint(6), 1, 440, -42);
    EXPECT_NEAR(0, notch.GetOutAdjust(), 1e-12);

    CladdingCornerTool tab;
    setUp(tab, CladdingCornerTool::ModeTab, 1);
    ASSERT_EQ(1, tab.mInNotch.Count());
    CpExpectPoint(tab.mInNotch.At(0), 1, 352, -47);
    CpExpectPoint(tab.mInNotchFill.At(0), 1, 399, -47);
    ASSERT_EQ(3, tab.mOutNotch.Count());
    CpExpectPoint(tab.mOutNotch.At(0), 1, 357, -42);
    CpExpectPoint(tab.mOutNotchFill.At(0), 1, 399, -42);
    CpExpectPoint(tab.mOutNotch.At(2), 1, 440, -42);

    // An unknown mode leaves the outlines empty; every key point from 5 on
    // is the corner. Computing again accumulates nothing.
    CladdingCornerTool other;
    setUp(other, 3, 0);
    EXPECT_EQ(0, other.mInNotch.Count() + other.mOutNotch.Count());
    for (int32_t key : {5, 6, 7, 9, 11, 14, 20})
        CpExpectPoint(other.GetPoint(key), 1, 399, 0);
    notch.Compute();
    EXPECT_EQ(2, notch.mNotchNeed.Count());
    EXPECT_EQ(2, notch.mInNotch.Count());
}

TEST(CladdingCornerTool, ClosestPointsOfSegments)
{
    struct Case
    {
        Point3D p1, d1, p2, d2, e, f;
    };
    const Case cases[] = {
        // Crossing lines meet.
        {{0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {0, 10, 0}, {5, 0, 0}, {5, 0, 0}},
        // Parallel: the second segment's start and its foot on the first.
        {{0, 0, 0}, {10, 0, 0}, {2, 3, 0}, {10, 0, 0}, {2, 0, 0}, {2, 3, 0}},
        // The closest point lies beyond the second segment's end: clamped.
        {{0, 0, 0}, {10, 0, 0}, {5, 2, 1}, {0, 10, 0}, {5, 0, 0}, {5, 2, 1}},
    };
    for (const Case& c : cases) {
        Point3D e, f;
        ClosestPointsOfSegments(c.p1, c.d1, c.p2, c.d2, e, f);
        CpExpectPoint(e, c.e.x, c.e.y, c.e.z);
        CpExpectPoint(f, c.f.x, c.f.y, c.f.z);
    }
}

TEST(CladdingPanel, NewPanelAndItsDefaultGeometry)
{
    BenchDatabase database;
    BenchItem item(966);
    CladdingPanel* p = dynamic_cast<CladdingPanel*>(item.GetPattern());
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(32, p->GetDimCount());
    EXPECT_EQ(16, p->GetOptionCount());
    EXPECT_EQ(6, p->paramVersion);
    ASSERT_EQ(1, p->endGroupCounts.Count());
    EXPECT_EQ(0, p->endGroupCounts.At(0));
    EXPECT_EQ(0, p->GetDimValue(30));
    p->Calculate(0);
    CpExpectPoint(p->cornerTopLeft, 1, 399, 0);
    CpExpectPoint(p->cornerTopRight, 499, 399, 0);
    CpExpectPoint(p->cornerBottomLeft, 1, 1, 0);
    CpExpectPoint(p->cornerBottomRight, 499, 1, 0);
    EXPECT_NEAR(498, p->faceWidth, 1e-9);
    EXPECT_NEAR(398, p->faceHeight, 1e-9);
    EXPECT_NEAR(83, p->topFlangeLength, 1e-9);
    EXPECT_NEAR(41, p->bottomFlangeLength, 1e-9);
    EXPECT_NEAR(47, p->leftFlangeLength, 1e-9);
    EXPECT_NEAR(47, p->rightFlangeLength, 1e-9);
    EXPECT_NEAR(592, p->blankWidth, 1e-9);
    EXPECT_NEAR(522, p->blankHeight, 1e-9);
    // Five flange faces and the panel face, each with its code.
    ASSERT_EQ(6, p->faces.Count());
    const int32_t codes[] = {1, 5, 2, 3, 4, 0};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(codes[i], p->faceCodes.At(i));
    EXPECT_EQ(-1, p->CheckDims(0));

    // Cut-out positions: the choice code marks one as unused.
    p->SetInputDimValue(26, 300);
    p->SetInputDimValue(27, PatternDim::ChoiceBase);
    p->SetInputDimValue(28, 100);
    p->Calculate(0);
    ASSERT_EQ(2, p->cutPositions.Count());
    EXPECT_EQ(100, p->cutPositions.At(0));
    EXPECT_EQ(300, p->cutPositions.At(1));
}

// The default blank's outline and fold lines lie where the folded panel
// puts them: each fold line as long as the face edge it folds about.
TEST(CladdingPanel, DefaultBlankFoldLines)
{
    BenchDatabase database;
    BenchItem item(966);
    CladdingPanel* p = dynamic_cast<CladdingPanel*>(item.GetPattern());
    ASSERT_TRUE(item.Develop());
    ASSERT_EQ(1, p->parts->Count());
    std::vector<CpFold> folds = CpFoldLines(*p->parts->At(0));
    // Left face fold, top face fold and lip fold, right and bottom face folds.
    const CpFold expected[] = {{47, 41, 47, 439}, {47, 439, 545, 439}, {47, 481, 545, 481},
                               {545, 439, 545, 41}, {545, 41, 47, 41}};
    ASSERT_EQ(5u, folds.size());
    for (size_t i = 0; i < folds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(expected[i].x0, folds[i].x0, 1e-6);
        EXPECT_NEAR(expected[i].y0, folds[i].y0, 1e-6);
        EXPECT_NEAR(expected[i].x1, folds[i].x1, 1e-6);
        EXPECT_NEAR(expected[i].y1, folds[i].y1, 1e-6);
    }
    // The outline: the cross of the face and the flanges.
    std::vector<PartEdge> edges = OuterEdges(*p->parts->At(0));
    double perimeter = 0;
    for (const PartEdge& e : edges)
        perimeter += e.length;
    EXPECT_NEAR(2 * (592 + 522), perimeter, 1e-6);
}

// Over sizes, segment counts and the three corner treatments: valid dims,
// closed blanks whose area is the folded faces' plus the tabs, a second
// development equal to the first, a finite model of the faces and an item
// that streams back equal.
TEST(CladdingPanel, DevelopsOverATableOfPanels)
{
    struct Case
    {
        const char* name;
        std::vector<CpSetting> settings;
        bool imperial;
    };
    const std::vector<CpSetting> threeSegments = {{0, 3, true}, {1, 3, true}, {2, 3, true},
                                                  {3, 3, true}};
    std::vector<CpSetting> threeTab = threeSegments;
    threeTab.push_back({15, 2, true});
    std::vector<CpSetting> threeNotch = threeSegments;
    threeNotch.push_back({15, 1, true});
    const Case cases[] = {
        {"defaults", {}, false},
        {"small", {{0, 60, false}, {1, 50, false}, {2, 10, false}, {4, 8, false}, {8, 10, false},
                   {14, 10, false}, {20, 10, false}}, false},
        {"large", {{0, 6000, false}, {1, 3000, false}}, false},
        {"long and low", {{0, 5000, false}, {1, 100, false}, {14, 20, false}, {20, 20, false}},
         false},
        {"three segments", threeSegments, false},
        {"no top flange", {{0, 0, true}}, false},
        {"no flanges", {{0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, true}}, false},
        {"thin sheet", {{31, 0, false}}, false},
        {"splayed folds", {{3, 60, false}, {9, 60, false}, {15, 60, false}, {21, 60, false}},
         false},
        {"notch", {{15, 1, true}}, false},
        {"notch three segments", threeNotch, false},
        {"notch splayed", {{15, 1, true}, {3, 60, false}, {15, 60, false}}, false},
        {"tab", {{15, 2, true}}, false},
        {"tab, no top flange", {{15, 2, true}, {0, 0, true}}, false},
        {"notch, no side flanges", {{15, 1, true}, {2, 0, true}, {3, 0, true}}, false},
        // A count a file may hold beyond the three segments acts as one.
        {"segment count out of range", {{0, 7, true}, {1, -2, true}}, false},
        {"tab three segments", threeTab, false},
        {"imperial", {{0, 20, false}, {1, 16, false}, {2, 1.5, false}, {4, 1, false},
                      {8, 1.5, false}, {14, 1.5, false}, {20, 1.5, false}, {31, 0.04, false}},
         true},
    };
    int32_t picture = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchDatabase database(c.imperial);
        BenchItem item(966);
        CladdingPanel* p = dynamic_cast<CladdingPanel*>(item.GetPattern());
        ASSERT_NE(nullptr, p);
        CpApply(p, c.settings);
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        const int32_t mode = int32_t(p->GetOptionValue(CladdingPanel::OptionCorner));
        // Plain corners develop exactly the folded faces; tabs add their
        // triangles, notches the strips that close the corner.
        input.surfaceArea = p->FacesArea() + (mode == 2 ? CpTabArea(*p) : 0) +
                            (mode == 1 ? CpNotchArea(*p) : 0);
        input.facetError = 1e-9;
        input.tolerance = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*p, input)));
        ASSERT_EQ(1, p->parts->Count());
        const std::string name = "cladding-" + std::to_string(picture++) + ".png";
        EXPECT_TRUE(WritePartsPicture(p->parts, name.c_str()));

        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        modelInput.declaredEnds = p->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        // Folded up, the blank is the model: faces, tabs and notch strips.
        EXPECT_NEAR(DevelopedArea(p->parts), ModelSurfaceArea(*model), 1e-6 * p->FacesArea());
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(CladdingPanel, BadDimsAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<CpSetting> settings;
        int32_t failing;
    };
    const Case cases[] = {
        {"narrow", {{0, 10, false}}, 0},
        {"no height", {{1, 0, false}}, 1},
        {"negative thickness", {{31, -1, false}}, 31},
        {"thickness above the unit", {{31, 26, false}}, 31},
        // 1 long between two folds that each take the thickness.
        {"short segment", {{2, 2, true}, {16, 1, false}, {17, 90, false}}, 16},
        {"fold past square", {{3, 120, false}}, 3},
        {"short segment before the fold check", {{3, 120, false}, {2, 2, true}, {16, 1, false},
                                                 {17, 90, false}}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(966);
        CpApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
        // Even refused, the development stays finite.
        item.GetPattern()->Develop();
        EXPECT_TRUE(NonFiniteFaults(item.GetPattern()->parts).empty());
    }
    // Folds of exactly 90 either way pass.
    BenchItem square(966);
    CpApply(square.GetPattern(), {{3, -90, false}, {9, 90, false}});
    EXPECT_EQ(-1, square.GetPattern()->CheckDims(0));
}

// After a change of an edge's segment count, one calculation already
// gives corners and a face that agree: the first development closes and
// equals the next.
TEST(CladdingPanel, SegmentCountChangeTakesEffectInOneCalculation)
{
    BenchDatabase database;
    for (int32_t count : {0, 3}) {
        SCOPED_TRACE(count);
        BenchItem item(966);
        CladdingPanel* p = dynamic_cast<CladdingPanel*>(item.GetPattern());
        p->Calculate(0);
        p->GetOptionValue(CladdingPanel::OptionTopCount) = count;
        DevelopmentCheckInput input;
        p->Develop();
        input.surfaceArea = p->FacesArea();
        input.facetError = 1e-9;
        EXPECT_EQ("", FaultText(CheckDevelopment(*p, input)));
        EXPECT_NEAR(p->faceHeight, p->cornerTopLeft.y - p->cornerBottomLeft.y, 1e-9);
    }
}

TEST(CladdingPanel, HoleRows)
{
    BenchDatabase database(true);
    BenchItem item(966);
    CladdingPanel* p = dynamic_cast<CladdingPanel*>(item.GetPattern());
    p->EditOptions(nullptr);
    p->EditOptions(nullptr);
    EXPECT_EQ(44, p->GetDimCount());
    EXPECT_EQ(24, p->GetOptionCount());
    EXPECT_EQ(2, p->endGroupCounts.At(0));
    const double inch[] = {2, 0.5, 0.25, PatternDim::ChoiceBase, 2.5, 5};
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(inch[k], p->GetDimValue(32 + k)) << k;
    EXPECT_EQ(0, p->GetOption(19)->group);
    EXPECT_EQ(2, p->GetOption(20)->group);
    EXPECT_EQ(0, p->GetOption(23)->group);
    EXPECT_EQ(-1, p->CheckDims(0));
    ASSERT_TRUE(item.Develop());
    // Two round holes per row, each a contour of its own.
    Part* part = p->parts->At(0);
    int32_t holes = 0;
    for (int32_t i = 0; i < part->Count(); ++i)
        if (part->islands.Items()[i] && part->islands.Items()[i]->cutSide == 1)
            ++holes;
    EXPECT_EQ(8, holes);   // on the left and the right edge
    // Developing again places the same points, not more.
    EXPECT_EQ(8, p->placedEdges.Count());
    ASSERT_TRUE(item.Develop());
    EXPECT_EQ(8, p->placedEdges.Count());
    EXPECT_EQ("", item.RoundTrip());

    // A count read from a file that claims more rows than the dims hold
    // places only the rows held; a hole count past the limit is refused.
    p->endGroupCounts.At(0) = 1000000;
    EXPECT_EQ(2, p->BlockCount());
    p->SetInputDimValue(38, 1e9);
    EXPECT_EQ(38, p->CheckDims(0));
    p->Develop();
    EXPECT_EQ(1, p->GetPartCount());
}

// A panel stored in the layout of version 1 keeps its flanges: running
// depths become segment lengths and its hole row moves behind the new dims.
TEST(CladdingPanel, UpgradesTheFirstStoredLayout)
{
    BenchDatabase database;
    std::unique_ptr<CladdingPanel> p(new CladdingPanel(0));
    p->number = 966;
    for (int32_t i = 0; i < 31; ++i)
        p->AddDim(new PatternDim(i, 100 + i, 0, PatternDim::UnitLength), 0);
    const int32_t noChoices[] = {-1};
    for (int32_t i = 0; i < 10; ++i)
        p->AddOption(new PatternSelectOption(i, i == 5 ? 3 : 0, i == 4 ? 4958 : 0, noChoices), 0);
    p->endGroupCounts.InsertAt(1, -1);
    p->EnsureSetUp();
    EXPECT_EQ(6, p->paramVersion);
    EXPECT_EQ(32 + 6, p->GetDimCount());
    EXPECT_EQ(16 + 4, p->GetOptionCount());
    const auto old = [](int32_t k) { return 100.0 + k; };
    EXPECT_EQ(old(3), p->GetDimValue(2));
    EXPECT_EQ(0, p->GetDimValue(3));
    EXPECT_EQ(old(5) - old(3), p->GetDimValue(4));
    EXPECT_EQ(old(4), p->GetDimValue(5));
    EXPECT_EQ(old(2) - old(5), p->GetDimValue(6));
    EXPECT_EQ(old(17) - old(20), p->GetDimValue(24));
    EXPECT_EQ(old(24), p->GetDimValue(28));
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(old(25 + k), p->GetDimValue(32 + k)) << k;
    EXPECT_EQ(8770, p->GetOption(15)->captionTextId);
}

// Cut-outs along the left and right edges: the positions run up from the
// face's lower boundary, the offset in from the fold; the right-hand copies
// are mirrored unless told otherwise, and a turn option turns every copy.
TEST(CladdingPanel, CutoutsAlongTheEdges)
{
    BenchDatabase database;
    CutoutInfo* cut = new CutoutInfo(u"notch");
    const double steps[4][2] = {{20, 0}, {10, 90}, {20, 180}, {10, 270}};
    for (const auto& step : steps) {
        cut->InsertSegment(CutoutSegment::KindLine, -1);
        CutoutSegment* s = cut->segments.Last();
        s->size = step[0];
        s->startAngle = s->endAngle = step[1];
    }
    cut->BuildOutline();
    const int32_t entry = database.Database().cutouts.AddEntry(cut);
    ASSERT_GT(entry, 0);
    struct Case
    {
        const char* name;
        std::vector<CpSetting> settings;
        // Box of the first left-hand and the first right-hand copy.
        double left[4];
        double right[4];
    };
    const Case cases[] = {
        {"automatic", {}, {77, 141, 97, 151}, {495, 141, 515, 151}},
        {"right not mirrored", {{13, 1, true}}, {77, 141, 97, 151}, {515, 141, 535, 151}},
        {"left turned a half", {{12, 3, true}}, {57, 131, 77, 141}, {495, 141, 515, 151}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(966);
        CladdingPanel* p = dynamic_cast<CladdingPanel*>(item.GetPattern());
        CpApply(p, {{CladdingPanel::OptionCutout, double(entry), true},
                    {CladdingPanel::OptionCutEdges, 0, true}, {CladdingPanel::OptionCutPart, 0, true},
                    {26, 100, false}, {27, 200, false}, {28, PatternDim::ChoiceBase, false},
                    {29, 30, false}, {30, 30, false}});
        CpApply(p, c.settings);
        ASSERT_TRUE(item.Check());
        ASSERT_TRUE(item.Develop());
        ASSERT_EQ(4, p->placedEdges.Count());
        EXPECT_EQ(1, p->placedEdges.At(0));
        EXPECT_EQ(2, p->placedEdges.At(3));
        std::vector<Box2D> boxes;
        Part* part = p->parts->At(0);
        for (int32_t i = 0; i < part->Count(); ++i) {
            Island* island = part->islands.Items()[i];
            if (island && island->cutSide == 1) {
                Box2D box;
                island->GetBounds(box, 0);
                boxes.push_back(box);
            }
        }
        ASSERT_EQ(4u, boxes.size());
        const double* want[2] = {c.left, c.right};
        const size_t at[2] = {0, 2};
        for (int32_t s = 0; s < 2; ++s) {
            Box2D& b = boxes[at[s]];
            EXPECT_NEAR(want[s][0], b.Min().X(), 1e-6) << s;
            EXPECT_NEAR(want[s][1], b.Min().Y(), 1e-6) << s;
            EXPECT_NEAR(want[s][2], b.Max().X(), 1e-6) << s;
            EXPECT_NEAR(want[s][3], b.Max().Y(), 1e-6) << s;
        }
        EXPECT_EQ("", FaultText(CheckDevelopment(*p, DevelopmentCheckInput())));
    }
}

// A row at its automatic distance on the right edge's second segment lies
// half that segment's length in from the reference line.
TEST(CladdingPanel, HoleRowAtItsAutomaticDistance)
{
    BenchDatabase database;
    BenchItem item(966);
    CladdingPanel* p = dynamic_cast<CladdingPanel*>(item.GetPattern());
    p->EditOptions(nullptr);
    p->GetOptionValue(18) = 2;   // segment 2
    p->GetOptionValue(19) = 2;   // the right edge
    ASSERT_TRUE(item.Check());
    ASSERT_TRUE(item.Develop());
    std::vector<double> xs, ys;
    Part* part = p->parts->At(0);
    for (int32_t i = 0; i < part->Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (island && island->cutSide == 1) {
            Box2D box;
            island->GetBounds(box, 0);
            xs.push_back((box.Min().X() + box.Max().X()) / 2);
            ys.push_back((box.Min().Y() + box.Max().Y()) / 2);
        }
    }
    ASSERT_EQ(2u, xs.size());
    // Half of dim 22 (40) from the blank's right edge; positions 50 and 150
    // up from the face's lower boundary (41).
    EXPECT_NEAR(592 - 20, xs[0], 1e-6);
    EXPECT_NEAR(41 + 50, ys[0], 1e-6);
    EXPECT_NEAR(41 + 150, ys[1], 1e-6);
}
