/*
 * Drives the rectangular taper pattern through a bench item: a test picks a pattern by number,
 * writes a table of dims and options into it, then checks or calculates it, develops it into flat
 * parts and compares those with figures worked out apart from the development. Much of the file is
 * table-driven, with one fresh item per case so that settings do not leak from one case to the
 * next. Develop and the checks read what was set before them, so settings come first and results
 * are read last. The later tests cover refusal of bad input, joined pieces, sheet retries,
 * splitter plates, outlets, pressure loss codes and areas.
 */
#include "testing/VokTest.h"

#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/elements/rect/RectTaperElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/recttransitions/RectTaper.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One change to a pattern before it is checked or developed; whatever a case does not list keeps
// the value the item started with.
struct RtSetting
{
    int32_t index;
    double value;
    // Chooses which of two separate numberings the index belongs to. Index 4 with false is the
    // length dim, while index 4 with true is the one-piece wish, so a wrong flag silently changes
    // something else.
    bool option;
};

// Writes the settings in list order, so a later entry for the same index wins. Options go in
// through the reference GetOptionValue returns, dims through SetInputDimValue; nothing is
// recalculated here, so the caller must still run Check, Calculate or Develop.
void RtApply(Pattern* p, const std::vector<RtSetting>& settings)
{
    for (const RtSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

TEST(RectTaper, DevelopsItsFourSidesOverATableOfSizes)
{
    // Declared ahead of the items, so it is built before them and destroyed after them.
    BenchDatabase database;
    struct Case
    {
        const char* name;
        // The pattern number the item is built from. The variants share the RectTaper class, which
        // the cast below relies on.
        int32_t number;
        std::vector<RtSetting> settings;
    };
    const Case cases[] = {
        {"defaults", 2, {}},
        {"small", 2, {{0, 60, false}, {1, 40, false}, {2, 30, false}, {3, 20, false},
                      {4, 100, false}, {5, 10, false}, {6, 10, false}}},
        {"large", 27, {{0, 4000, false}, {1, 2500, false}, {2, 1000, false}, {3, 800, false},
                       {4, 3000, false}}},
        {"no extensions", 342, {{5, 0, false}, {6, 0, false}}},
        {"centred", 440, {}},
        {"flush sides", 2, {{7, 1000000, false}, {8, 1000001, false}}},
        {"angle given", 253, {{RectTaper::OptionAngleGiven, 1, true}, {9, 30, false}}},
        {"widening", 441, {{0, 300, false}, {2, 800, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        RectTaper* taper = dynamic_cast<RectTaper*>(item.GetPattern());
        ASSERT_NE(nullptr, taper);
        RtApply(taper, c.settings);
        // A failed ASSERT leaves the whole test, not just this case, so the cases after it in the
        // table do not run.
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        // The area the pattern computes for itself is the reference for both the flat parts and
        // the 3D model, so the two are held to the same figure.
        input.surfaceArea = taper->SurfaceArea();
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*taper, input)));
        ASSERT_EQ(4, taper->parts->Count());
        // Each side's long edges are the next sides' edges: 8 seam edges in
        // pairs of equal length.
        std::vector<double> seams;
        for (int32_t i = 0; i < 4; ++i)
            for (const PartEdge& edge : OuterEdges(*taper->parts->At(i)))
                if (edge.kind == 2)
                    seams.push_back(edge.length);
        // Four sides with two seam edges each. The count has to hold before the loop below, which
        // indexes up to 7.
        ASSERT_EQ(8u, seams.size());
        // Relies on the parts following each other round the taper and on each giving its two
        // seams in the same order. The second seam of a side meets the first of the next: side 0
        // compares seams 1 and 2, and side 3 compares 7 with 8 % 8 = 0, closing the ring.
        for (int32_t side = 0; side < 4; ++side)
            EXPECT_NEAR(seams[2 * side + 1], seams[(2 * side + 2) % 8], 1e-6) << "side " << side;
        // The case's place in the table numbers the picture. This works only because c is a
        // reference into the array; a copy would have an unrelated address.
        const std::string picture = "taper-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(taper->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        // The tolerance is relative because the table runs from a 60 wide taper to a 4000 wide
        // one, and a fixed one could not suit both areas.
        EXPECT_NEAR(input.surfaceArea, ModelSurfaceArea(*model), 1e-6 * input.surfaceArea);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(RectTaper, BadDimsAndSteepTapersAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<RtSetting> settings;
        // What CheckDims returns: the index of the dim at fault, or -2 when the taper is too
        // steep, which no single dim causes. In the length case 200 is used up by the two
        // extensions of 100, leaving nothing for the slope, and dim 4 is blamed.
        int32_t failing;
    };
    const Case cases[] = {
        {"no inlet width", {{0, 0, false}}, 0},
        {"negative extension", {{6, -1, false}}, 6},
        {"extensions take the length", {{4, 200, false}}, 4},
        {"angle of 0 given", {{RectTaper::OptionAngleGiven, 1, true}, {9, 0, false}}, 9},
        {"steeper than allowed without splitters",
         {{RectTaper::OptionSplitterMode, 2, true}, {RectTaper::OptionMaxAngle, 5, true}}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(2);
        RtApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
    }
}

TEST(RectTaper, OffsetsAngleAndSplitters)
{
    BenchDatabase database;
    BenchItem item(2);
    RectTaper* t = dynamic_cast<RectTaper*>(item.GetPattern());
    ASSERT_NE(nullptr, t);
    // Depth kept by its choice; the angle gives the length.
    t->SetInputDimValue(RectTaper::DimDepth2, 1000000);
    // With this option on, the length becomes a result of the angle instead of an input.
    t->GetOptionValue(RectTaper::OptionAngleGiven) = 1;
    t->SetInputDimValue(RectTaper::DimAngle, 45);
    t->SetInputDimValue(RectTaper::DimOffsetWidth, -100);   // offset 100 out on the -Y side
    t->SetInputDimValue(RectTaper::DimOffsetDepth, 0);
    // The widths are 500 and 350, so the two insets must add up to 150. An offset of -100 on +Y
    // leaves 150 + 100 = 250 on -Y. At 45 degrees a 250 inset needs a run of 250, and the two
    // extensions of 100 bring the length to 450.
    t->Calculate(0);
    EXPECT_EQ(400, t->depth2);
    EXPECT_NEAR(-100, t->insetPlusY, 1e-9);
    EXPECT_NEAR(250, t->insetMinusY, 1e-9);
    EXPECT_NEAR(250 + 200, t->length, 1e-9);
    // Side 3 is -Y here, following the order of the developed parts. AddOutlet in the outlet test
    // numbers sides differently, with 3 for +Y.
    EXPECT_EQ(3, t->steepSide);
    // Steeper than 30 degrees: splitters counted by the steep side.
    t->GetOptionValue(RectTaper::OptionMaxAngle) = 30;
    // The limit was changed after the last calculation, so the splitter fields are only current
    // once this has run again. The angle is still 45 degrees, above the new limit of 30.
    t->Calculate(0);
    EXPECT_EQ(1, t->splittersNeeded);
    EXPECT_EQ(3, t->splitterCount);

    // The offsets a fill may set: both while free, none of a locked one.
    int32_t first = -2, second = -2;
    // Both results start at -2, a value neither is expected to hold, so an offset that is not
    // written shows up. A locked offset is reported as -1 in its own place; the other does not
    // move up.
    EXPECT_TRUE(t->GetOffsetDims(&first, &second));
    EXPECT_EQ(RectTaper::DimOffsetWidth, first);
    EXPECT_EQ(RectTaper::DimOffsetDepth, second);
    t->GetDim(RectTaper::DimOffsetWidth)->lockInfo.locked = 1;
    EXPECT_TRUE(t->GetOffsetDims(&first, &second));
    EXPECT_EQ(-1, first);
    EXPECT_EQ(RectTaper::DimOffsetDepth, second);
}

// Sides join into one piece only across corners that stay one straight line;
// every construction closes and keeps the surface area.
TEST(RectTaper, PieceWishesJoinSidesAcrossStraightCorners)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<RtSetting> settings;
        // The number of parts expected once wishes and corners are both taken into account. A wish
        // is no guarantee: where the corners kink, the four sides stay apart even with both wishes
        // set, and with both wishes on straight corners the one-piece wish wins.
        int32_t pieces;
    };
    const std::vector<RtSetting> noExtensions = {{5, 0, false}, {6, 0, false}};
    // Takes the first list by value, so the shared noExtensions list stays unchanged between
    // cases. The additions go last and would therefore override it when applied.
    auto with = [](std::vector<RtSetting> a, std::initializer_list<RtSetting> more) {
        a.insert(a.end(), more);
        return a;
    };
    const Case cases[] = {
        {"one piece, no extensions", with(noExtensions, {{4, 1, true}}), 1},
        {"two pieces, no extensions", with(noExtensions, {{5, 1, true}}), 2},
        {"both wishes: one piece", with(noExtensions, {{4, 1, true}, {5, 1, true}}), 1},
        {"no wish", noExtensions, 4},
        // Offsets both ways with extensions: every corner kinks.
        {"kinked corners", {{4, 1, true}, {5, 1, true}}, 4},
        // Flush top and +Y: only their shared corner is straight.
        {"one straight corner", {{7, 1000001, false}, {8, 1000000, false}, {5, 1, true}}, 4},
        // Depth kept: top and bottom flat, but the sloping +Y and -Y sides
        // kink all four corners.
        {"depth kept, width centred",
         {{3, 1000000, false}, {7, 1000002, false}, {4, 1, true}, {5, 1, true}}, 4},
        {"only the top slopes: the top and a U",
         {{2, 500, false}, {7, 1000002, false}, {8, 1000001, false}, {5, 1, true}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(2);
        RectTaper* taper = dynamic_cast<RectTaper*>(item.GetPattern());
        ASSERT_NE(nullptr, taper);
        RtApply(taper, c.settings);
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        input.surfaceArea = taper->SurfaceArea();
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*taper, input)));
        EXPECT_EQ(c.pieces, taper->parts->Count());
        // Connector edges: the girth at each end whatever the grouping.
        double girths = 0;
        // Joining sides removes seams but not end edges, so the sum does not depend on the
        // grouping. With the default sizes it is 2 * (500 + 400 + 350 + 300) = 3100, whether there
        // are one, two or four pieces.
        for (int32_t i = 0; i < taper->parts->Count(); ++i)
            for (const PartEdge& edge : OuterEdges(*taper->parts->At(i)))
                if (edge.kind == 1)
                    girths += edge.length;
        EXPECT_NEAR(2 * (taper->width1 + taper->depth1 + taper->width2 + taper->depth2), girths,
                    1e-6);
        const std::string picture = "taper-pieces-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(taper->parts, picture.c_str()));
    }
}

TEST(RectTaper, SheetFitRetryDropsWishesAndStops)
{
    BenchDatabase database;
    // Uses the sheet the element gives for no item, and falls back to 3000 by 1500 when that has
    // no width, so the retry below has a real limit to fail against.
    const Size2D sheet = RectTaperElement::ItemSheet(nullptr).Width() > 0
                             ? RectTaperElement::ItemSheet(nullptr)
                             : Size2D(3000, 1500);
    struct Case
    {
        const char* name;
        double size;
        // The one-piece and two-piece wishes, written to options 4 and 5.
        int32_t one, two;
        // The pass counter starts at 0, so lastPass is the number of retries made. With both
        // wishes and nothing fitting, one piece, two pieces and four pieces are tried in turn,
        // then pass 3 restores the wishes and ends with one piece.
        int32_t pieces, lastPass;
    };
    // Square ends without extensions so every corner is straight; a girth
    // of 3600 fits no sheet in one piece, a side of 4000 fits none at all.
    const Case cases[] = {
        {"fits as wished", 300, 1, 1, 1, 0},
        {"one piece too big: two", 900, 1, 1, 2, 1},
        {"one piece too big, no two-piece wish: four", 900, 1, 0, 4, 1},
        {"nothing fits: wishes back for a last pass", 4000, 1, 1, 1, 3},
        {"nothing fits, no wish: one pass", 4000, 0, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(2);
        RectTaper* taper = dynamic_cast<RectTaper*>(item.GetPattern());
        ASSERT_NE(nullptr, taper);
        // The outlet is 100 smaller both ways and centred, so all four sides slope in by 50 alike.
        // The wishes are cast because a braced list does not accept a narrowing from int32_t to
        // double.
        RtApply(taper, {{0, c.size, false}, {1, c.size, false}, {2, c.size - 100, false},
                        {3, c.size - 100, false}, {5, 0, false}, {6, 0, false},
                        {7, 1000002, false}, {8, 1000002, false}, {4, double(c.one), true},
                        {5, double(c.two), true}});
        taper->Develop();
        EXPECT_EQ(c.pieces, taper->parts->Count());
        EXPECT_EQ(c.lastPass, taper->developPass);
        EXPECT_LT(taper->developPass, RectTaperElement::MaxDevelopPasses);
    }
    // Straight to the retry: a pass that never fits asks for at most the
    // bounded number of passes.
    BenchItem item(2);
    RectTaper* taper = dynamic_cast<RectTaper*>(item.GetPattern());
    RtApply(taper, {{0, 4000, false}, {1, 4000, false}, {4, 1, true}, {5, 1, true}});
    taper->Develop();
    int32_t pass = 0, one = 1, two = 1, asked = 0;
    // The bound sits inside the loop, so a retry that never gives up fails the test instead of
    // hanging it.
    while (RectTaperElement::RetryDevelop(taper, pass, one, two, 1, 1, sheet))
        ASSERT_LT(++asked, RectTaperElement::MaxDevelopPasses);
    EXPECT_EQ(3, asked);
    // A default-constructed sheet size counts no piece as oversize, even with sides of 4000.
    EXPECT_EQ(0, RectTaperElement::CountOversizePieces(taper, Size2D()));
}

TEST(RectTaper, SplitterPlatesDevelopAndBuild)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<RtSetting> settings;
        // Plates expected on top of the four sides. In the two-plate case the width goes from 1000
        // to 400 centred, an inset of 300 on each side, over a run of 600 - 200 = 400; that is
        // about 37 degrees and so above its limit of 30.
        int32_t plates;
    };
    const Case cases[] = {
        {"counted by the steep side", {{RectTaper::OptionMaxAngle, 5, true}}, 3},
        {"one in the middle",
         {{RectTaper::OptionMaxAngle, 5, true}, {RectTaper::OptionSplitterMode, 3, true}}, 1},
        {"both sides, count four: two plates",
         {{RectTaper::OptionMaxAngle, 30, true}, {RectTaper::OptionSplitterMode, 1, true},
          {0, 1000, false}, {2, 400, false}, {7, 1000002, false}, {4, 600, false}}, 2},
        {"not steep", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(2);
        RectTaper* taper = dynamic_cast<RectTaper*>(item.GetPattern());
        ASSERT_NE(nullptr, taper);
        RtApply(taper, c.settings);
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        input.surfaceArea = taper->SurfaceArea();
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*taper, input)));
        EXPECT_EQ(4 + c.plates, taper->parts->Count());
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        // The splitter plates must not add to the model's surface area: it still has to match the
        // area of the taper alone.
        EXPECT_NEAR(input.surfaceArea, ModelSurfaceArea(*model), 1e-6 * input.surfaceArea);
        const std::string picture = "taper-splitters-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(taper->parts, picture.c_str()));
    }
    // A four-count places plates at one and three quarters only.
    BenchItem owner(2);
    RectTaperElement element(owner.GetPattern(), 500, 400, 350, 300, 700, 100, 100, 0, 0, nullptr, 0, 0, 4, 0);
    element.SetSplitters(4, 0, 2);
    Point3D q[4];
    // The index is the position in quarters, not a running plate number, so 1 and 3 give corners
    // while the middle and the far end are refused.
    EXPECT_TRUE(element.SplitterCorners(1, q));
    EXPECT_FALSE(element.SplitterCorners(2, q));
    EXPECT_TRUE(element.SplitterCorners(3, q));
    EXPECT_FALSE(element.SplitterCorners(4, q));
    element.SetSplitters(9, 0, 2);
    // A count of 9 is held to 4.
    EXPECT_EQ(4, element.splitterCount);
}

TEST(RectTaper, KnockDownNumberAndPressureLoss)
{
    BenchDatabase database;
    {
        BenchItem item(942);
        RectTaperKD* kd = dynamic_cast<RectTaperKD*>(item.GetPattern());
        ASSERT_NE(nullptr, kd);
        EXPECT_TRUE(kd->IsKD());
        EXPECT_EQ(4098, kd->GetCategory());
        ASSERT_TRUE(item.Check());
        kd->Develop();
        EXPECT_EQ(0, kd->kdDevelop);
        EXPECT_EQ(4, kd->parts->Count());
        EXPECT_EQ("", item.RoundTrip());
    }
    struct Case
    {
        const char* name;
        std::vector<RtSetting> settings;
        // The expected code depends on how the offsets lie. A width change split equally, (500 -
        // 350) / 2 = 75 each side, and a change in depth alone share one code; offsets in both
        // directions give the other.
        const char16_t* code;
    };
    const Case cases[] = {
        {"width insets equal",
         {{3, 1000000, false}, {7, 1000002, false}, {8, 1000002, false}}, u"SR4-1"},
        {"rise only", {{2, 500, false}, {7, 1000002, false}, {8, 1000000, false}}, u"SR4-1"},
        {"offsets both ways", {}, u"SR4-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(2);
        RtApply(item.GetPattern(), c.settings);
        EXPECT_TRUE(item.GetPattern()->HasPressureLoss());
        VokText code;
        item.GetPattern()->GetPressureLoss(code, 0);
        EXPECT_TRUE(code == VokText(c.code));
    }
    BenchItem item(2);
    item.GetPattern()->SetInputDimValue(0, 0);
    // Starts with text in it, so the test can tell a cleared code from one that was left alone.
    // With no inlet width the loss is the largest 32-bit integer as a double, and the code comes
    // back empty.
    VokText code(u"old");
    EXPECT_EQ(2147483647.0, item.GetPattern()->GetPressureLoss(code, 0));
    EXPECT_TRUE(code.IsEmpty());
}

// Outlets are cut into the piece of their side, centred on the face unless
// placed; one that does not lie on its side is left out, and a stored
// outlet count is read only as far as its dims and options go.
TEST(RectTaper, OutletsAreCutIntoTheirSides)
{
    BenchDatabase database;
    BenchItem plainItem(2);
    RectTaper* plain = dynamic_cast<RectTaper*>(plainItem.GetPattern());
    ASSERT_NE(nullptr, plain);
    plain->Develop();
    // Area of the same taper without outlets, the baseline for the cut-out area below.
    const double plainArea = DevelopedArea(plain->parts);

    BenchItem item(2);
    RectTaper* taper = dynamic_cast<RectTaper*>(item.GetPattern());
    ASSERT_NE(nullptr, taper);
    // The side numbers given here are not the part order: 1 is the top, which develops as part 0,
    // 3 is +Y, part 1, and 0 is the bottom, part 2.
    taper->AddOutlet(1);   // top
    taper->AddOutlet(3);   // +Y side
    taper->AddOutlet(0);   // bottom, placed past the outlet end
    ASSERT_EQ(3, taper->OutletCount());
    // Each outlet takes up seven dims in a row, the first two being its size, so outlet k starts
    // at FirstOutletDim + 7 * k.
    for (int32_t k = 0; k < 3; ++k) {
        taper->SetInputDimValue(RectTaper::FirstOutletDim + 7 * k, 150);
        taper->SetInputDimValue(RectTaper::FirstOutletDim + 7 * k + 1, 100);
    }
    // 14 skips two outlets and 3 is the position within the third. At 5000 on a taper 700 long,
    // that outlet misses its side. The dims still pass Check; the outlet is only counted in
    // holesOutside.
    taper->SetInputDimValue(RectTaper::FirstOutletDim + 14 + 3, 5000);
    ASSERT_TRUE(item.Check());
    taper->Develop();
    ASSERT_EQ(4, taper->parts->Count());
    EXPECT_EQ(1, taper->element->holesOutside);
    // No surface area is set, since the cut-outs are measured against the plain taper further
    // down.
    DevelopmentCheckInput input;
    EXPECT_EQ("", FaultText(CheckDevelopment(*taper, input)));
    EXPECT_EQ(2, taper->parts->At(0)->Count());   // top: outline and outlet
    EXPECT_EQ(2, taper->parts->At(1)->Count());   // +Y
    EXPECT_EQ(1, taper->parts->At(2)->Count());   // bottom: its outlet is off the side
    // Only the two outlets that lie on their sides count: 2 * 150 * 100 = 30000 less than the
    // plain area.
    EXPECT_NEAR(plainArea - 2 * 150 * 100, DevelopedArea(taper->parts), 1e-6 * plainArea);
    EXPECT_TRUE(WritePartsPicture(taper->parts, "taper-outlets.png"));
    EXPECT_EQ("", item.RoundTrip());

    // Joined pieces carry the outlets of every side they hold.
    taper->GetOptionValue(RectTaper::OptionOnePiece) = 1;
    // Extensions make the corners kink, and sides join only across straight ones, so both must go
    // for the one-piece wish to take effect. The single part then holds its outline and two
    // outlets; the third is still off its side.
    taper->SetInputDimValue(RectTaper::DimExtension1, 0);
    taper->SetInputDimValue(RectTaper::DimExtension2, 0);
    taper->Develop();
    ASSERT_EQ(1, taper->parts->Count());
    EXPECT_EQ(3, taper->parts->At(0)->Count());
    EXPECT_EQ("", FaultText(CheckDevelopment(*taper, input)));

    taper->endGroupCounts.At(0) = 1000;
    EXPECT_EQ(3, taper->OutletCount());
    // A negative stored count reads as no outlets.
    taper->endGroupCounts.At(0) = -4;
    EXPECT_EQ(0, taper->OutletCount());
}

TEST(RectTaper, AreasAndMeasuredArea)
{
    BenchDatabase database;
    // The area measure belongs to the naming variants; 441 takes the worse
    // side in each direction, so never less than the centred 440.
    BenchItem plain(2);
    EXPECT_EQ(0, plain.GetPattern()->GetArea());
    BenchItem centred(440), worse(441);
    Pattern* c = centred.GetPattern();
    EXPECT_GE(c->GetArea(), 2 * (c->GetSize(2) + c->GetSize(1)) * c->GetSize(9));
    EXPECT_GT(worse.GetPattern()->GetArea(), 0);
    // The second area has its floor.
    BenchItem small(2);
    // The two ends have girths of 200 and 100 over a length of 100, so the real area is far below
    // the floor of 1000000 and the floor is what comes back.
    RtApply(small.GetPattern(), {{0, 60, false}, {1, 40, false}, {2, 30, false}, {3, 20, false},
                                 {4, 100, false}, {5, 10, false}, {6, 10, false}, {7, 0, false},
                                 {8, 0, false}});
    EXPECT_EQ(1000000.0, small.GetPattern()->GetArea2());
    // Measured: the larger girth over the length; an outlet end standing out
    // past a reducing inlet lengthens the run, a second part measures 0.
    struct Case
    {
        const char* name;
        std::vector<RtSetting> settings;
        // The length the larger girth is multiplied by. With an offset of 200 and a width change
        // of 150, the other side stands out by 50, giving 700 + 50. Widening from 300 to 350
        // centred stands out by 25 on each side, giving 725: the larger overhang counts, not the
        // sum.
        double run;
    };
    const Case cases[] = {
        {"centred", {{7, 1000002, false}, {8, 1000002, false}}, 700},
        {"outlet out past the -Y side by 50", {{7, 200, false}, {8, 1000002, false}}, 750},
        {"widening, centred", {{0, 300, false}, {7, 1000002, false}, {8, 1000002, false}}, 725},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BenchItem item(2);
        RectTaper* t = dynamic_cast<RectTaper*>(item.GetPattern());
        RtApply(t, k.settings);
        // The widths, depths and measured area are read straight from the pattern, so the new dims
        // have to be worked through first.
        t->Calculate(0);
        const double girth = 2 * std::max(t->width1 + t->depth1, t->width2 + t->depth2);
        EXPECT_NEAR(girth * k.run, t->GetMeasuredArea(0), 1e-6);
        EXPECT_EQ(0, t->GetMeasuredArea(1));
    }
}

} // namespace
