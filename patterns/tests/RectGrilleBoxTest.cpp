/*
 * Tests the RectGrilleBox pattern and its RectGrilleBoxKD form through bench items, from input
 * dims and options to flat parts, 3D model and stored data. A typical test builds an item by
 * pattern number, rebuilds its ends, sets values, lets the box calculate or develop, and then
 * measures the resulting parts, spigots or model ends. Each test declares its BenchDatabase before
 * its items, so the database is destroyed after them. The helpers in the unnamed namespace apply
 * settings, fit a connector to end 1, make boxes in older stored layouts and report holes that
 * leave their part. Most tests run a table of cases, where a failed ASSERT ends the whole test and
 * a failed EXPECT lets the remaining checks run.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "database/ConnectorDatabase.h"
#include "database/ConnectorInfo.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/rectboxes/RectGrilleBox.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One value to set before a check. Dims and options are numbered separately, so index 8 can mean
// dim 8 or option 8, and the flag decides which.
struct GbSetting
{
    int32_t index;
    double value;
    bool option;
};

// Applies the settings in list order, so a later entry for the same index wins. Nothing is
// recalculated here; callers follow with CheckDims, Calculate or Develop before they read results.
void GbApply(Pattern* p, const std::vector<GbSetting>& settings)
{
    for (const GbSetting& s : settings) {
        // Options are written through the reference that GetOptionValue returns, while dims go
        // through SetInputDimValue.
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

// Gives null when the item's pattern is not a RectGrilleBox, which is why the tests assert on the
// result before using it. RectGrilleBoxKD passes too, as the 956 cases need. The item keeps the
// pattern, so the pointer must not outlive it.
RectGrilleBox* GbBox(BenchItem& item)
{
    return dynamic_cast<RectGrilleBox*>(item.GetPattern());
}

// Measures a part with its dimensions left out, so that the size compared is that of the cut
// piece.
Box2D GbBounds(Part* part)
{
    Box2D box;
    part->GetBounds(box, Part::BoundsWithoutDimensions);
    return box;
}

// Compares the bounding box of each hole with that of the part's outer contour and returns one
// line per offender, or an empty string when there is none. Comparing the text with "" makes a
// failing test print the indexes of the holes. Bounding boxes only are compared, so a hole beyond
// a slanted or notched edge but within the outer box is not reported.
std::string GbHolesOutside(Part& part)
{
    Box2D outer;
    // The outline is searched for in a pass of its own, so the result does not depend on where it
    // stands among the islands.
    for (int32_t j = 0; j < part.Count(); ++j)
        if (part.IslandAt(j)->cutSide == Island::Outer)
            part.IslandAt(j)->GetBounds(outer, 0);
    std::string out;
    for (int32_t j = 0; j < part.Count(); ++j) {
        Island* island = part.IslandAt(j);
        // Islands with cutSide 0 are neither outline nor hole, such as the groove of 956, and may
        // reach the edge or pass it.
        if (island->cutSide != Island::Outer && island->cutSide != 0) {
            Box2D box;
            island->GetBounds(box, 0);
            // All four comparisons are strict, so a hole that just touches the outline's bounds
            // counts as outside.
            if (!(box.MinX() > outer.MinX() && box.MaxX() < outer.MaxX() &&
                  box.MinY() > outer.MinY() && box.MaxY() < outer.MaxY()))
                out += "hole " + std::to_string(j) + " outside\n";
        }
    }
    return out;
}

// End 1 takes the bench's rectangular connector drawing `inset`.
void GbFitGrilleConnector(BenchDatabase& database, BenchItem& item, double inset)
{
    // The entry belongs to the database, not to this item, so the rule written below stays in
    // force for later items that use the same connector. Each call therefore starts by deleting
    // the rules.
    ConnectorInfo* entry =
        database.Database().connectors.GetConnector(database.rectangularConnector, true);
    // A failed assertion here returns from this helper only; the calling test runs on with the
    // connector not fitted.
    ASSERT_NE(nullptr, entry);
    entry->drawSpec.DeleteRules();
    SpecCauseEffect* band = entry->drawSpec.AddRule(-1);
    band->ValueOf(1) = 100000;
    band->ValueOf(2) = 100000;
    // The third value carries the inset that the box later sets against its length when it works
    // out the flange.
    band->ValueOf(3) = inset;
    // The connectors must exist already, so callers run RebuildEnds on the item first.
    ASSERT_GE(item.GetItem()->connectors.Count(), 1);
    ConnDef* c = item.GetItem()->connectors.At(0);
    c->connector = database.rectangularConnector;
    c->shape = 1;
    // The opening has the same 600 by 400 that the flanged piece is measured against in the test
    // using this helper.
    c->width = 600;
    c->depth = 400;
}

// Takes each case from its dims to the flat parts, the 3D model and the stored form, so that a
// change to one number's layout shows up at whichever stage it breaks.
TEST(RectGrilleBox, EveryNumberDevelopsBuildsAndStreams)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<GbSetting> settings;
        // Parts expected after development. A spigot with a length adds a collar: 19 gives 2 parts
        // and 3 with dim 8 at 100, and 21 gives 3 with no spigot length set and 5 with both
        // lengths, dims 8 and 15, at 50.
        int32_t parts;
    };
    const Case cases[] = {
        {"19", 19, {}, 2},
        {"19 with a collar", 19, {{8, 100, false}}, 3},
        {"19 square spigot", 19, {{4, 150, false}, {5, 0, false}, {8, 80, false}}, 3},
        {"19 small", 19, {{0, 60, false}, {1, 40, false}, {2, 30, false}, {3, 20, false},
                          {6, 20, false}, {7, 20, false}}, 2},
        {"19 large and flat", 19, {{0, 3000, false}, {1, 150, false}, {2, 2000, false},
                                   {6, 75, false}, {7, 1500, false}}, 2},
        {"21", 21, {{8, 50, false}, {15, 50, false}}, 5},
        {"21 with flanged plates", 21, {{RectGrilleBox::OptionFlange, 30, true}}, 3},
        {"19 with its plate flange turned in", 19, {{RectGrilleBox::OptionFlange, -60, true}}, 2},
        {"26", 26, {}, 2},
        {"26 without its body", 26, {{RectGrilleBox::OptionNoBody, 1, true}}, 1},
        {"31", 31, {{8, 60, false}}, 2},
        {"382", 382, {}, 3},
        {"382 spigot on the end", 382, {{RectGrilleBox::OptionSpigotFace, 1, true}}, 3},
        {"382 spigot on the side, hole offset, notch depth", 382,
         {{RectGrilleBox::OptionSpigotFace, 2, true}, {RectGrilleBox::OptionHoleOffset, 10, true},
          {RectGrilleBox::OptionNotchDepth, 6, true}, {6, 400, false}, {7, 200, false}}, 3},
        {"31 placed by its corner", 31, {{RectGrilleBox::OptionInsertPoint, 1, true}}, 1},
        {"956", 956, {}, 1},
        // The board box makes no collar for its built-in spigot.
        {"956 with a spigot length", 956, {{8, 100, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        // The ends are rebuilt before the settings are applied, as in the other tests that build a
        // model.
        item.GetItem()->RebuildEnds();
        RectGrilleBox* box = GbBox(item);
        ASSERT_NE(nullptr, box);
        GbApply(box, c.settings);
        // CheckDims returns the index of the first dim it refuses and -1 when it accepts them all.
        // Development is tried only on accepted dims.
        ASSERT_EQ(-1, box->CheckDims(0));
        // No separate Develop call stands in this loop, so the parts counted below are those left
        // on the box by these calls.
        DevelopmentCheckInput input;
        input.surfaceArea = box->DevelopedSurfaceArea();
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*box, input)));
        ASSERT_EQ(c.parts, box->parts->Count());
        for (int32_t i = 0; i < box->parts->Count(); ++i)
            EXPECT_EQ("", GbHolesOutside(*box->parts->At(i))) << "part " << i;
        // The picture is named by the position of the case in the table, since one number occurs
        // in several cases. The first case writes grillebox-0.png.
        const std::string picture = "grillebox-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(box->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        // The box's own end codes say how many ends the model must have, so endsMatch ties the 3D
        // ends to the declared ones.
        modelInput.declaredEnds = box->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        // RoundTrip returns a text of differences, and an empty one means that the box came back
        // as it was stored.
        EXPECT_EQ("", item.RoundTrip());
    }
}

// A box as an older parameter version stored it: the dims and options of
// that layout with the values given, the rest at 0.
RectGrilleBox* GbOlderBox(int32_t number, int32_t version, int32_t dimCount,
                          const std::vector<std::pair<int32_t, double>>& dims,
                          int32_t optionCount,
                          const std::vector<std::pair<int32_t, double>>& options,
                          int32_t added)
{
    // The box is made with new and never deleted here; the tests hand it straight to a BenchItem.
    // 956 has a class of its own, so it must be made as that class.
    RectGrilleBox* box = number == 956 ? new RectGrilleBoxKD(number) : new RectGrilleBox(number);
    // The constructor's current dims and options are dropped first, so that only the older layout
    // remains and the indexes added below start from 0.
    box->DeleteDims();
    box->DeleteOptions();
    for (int32_t i = 0; i < dimCount; ++i) {
        double value = 0;
        // The pairs may be sparse and in any order. An index not listed stays at 0, and for one
        // listed twice the last value counts.
        for (const auto& d : dims)
            if (d.first == i)
                value = d.second;
        box->AddDim(new PatternDim(i, value, 0, PatternDim::UnitLength), 0);
    }
    // The list ends with -1. Being static, it stays valid after this function returns, whatever
    // the option does with the pointer.
    static const int32_t choices[] = {65, 66, -1};
    for (int32_t i = 0; i < optionCount; ++i) {
        double value = 0;
        for (const auto& o : options)
            if (o.first == i)
                value = o.second;
        // Option 2 was a select option before it took a length.
        if (i == 2)
            box->AddOption(new PatternSelectOption(i, value, 1160, choices), 0);
        else
            box->AddOption(new PatternRealOption(i, value, -1e9, 1e9, 0), 0);
    }
    // Entry 0 holds the number of added spigots. Old entries are removed first, so that the given
    // count is the only one. It is not checked against dimCount, which lets a test store a count
    // that is too large.
    box->endGroupCounts.RemoveAll();
    box->endGroupCounts.InsertAt(added, 0);
    // The version is set by hand to match the layout just built; a wrong pair would have the dims
    // read by the wrong layout's positions. setUpDone is cleared so that the box does not pass for
    // one already set up.
    box->paramVersion = version;
    box->setUpDone = 0;
    return box;
}

// Builds boxes in four stored layouts and checks where each old value lands. With an added spigot
// the whole group shifts: in the 382 case its width moves from dim 33 to 38 and its length from 38
// to 43, while its first option moves from 16 to 22.
TEST(RectGrilleBox, OlderBoxesAreBroughtToTheCurrentLayout)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number, version, dimCount, optionCount, added;
        std::vector<std::pair<int32_t, double>> dims, options;
        // Dims of the current layout and the values they must hold.
        std::vector<std::pair<int32_t, double>> wanted, wantedOptions;
    };
    // ChoiceBase in a spigot's depth dim stands for a round spigot. Layouts without a depth dim
    // must get this value and not 0.
    const double round = PatternDim::ChoiceBase;
    const Case cases[] = {
        // Four dims a spigot: width, X, Y, length; spigot 1 gains a round
        // depth and a radius behind its width.
        {"19 first layout", 19, 1, 23, 2, 0,
         {{0, 700}, {1, 500}, {2, 900}, {3, 150}, {4, 250}, {5, 180}, {6, 60}},
         {{0, 2}, {1, 50}},
         {{0, 700}, {1, 500}, {2, 900}, {3, 150}, {4, round}, {5, 0}, {6, 250}, {7, 180},
          {8, 60}, {9, 0}},
         {{0, 2}, {1, 50}, {2, 0}}},
        // Spigot 2 of 21 moves from dims 7-10 to 10, 13, 14, 15.
        {"21 first layout", 21, 1, 23, 2, 0,
         {{0, 500}, {1, 300}, {2, 700}, {7, 120}, {8, 150}, {9, 90}, {10, 40}},
         {{1, 60}},
         {{10, 120}, {11, round}, {12, 0}, {13, 150}, {14, 90}, {15, 40}},
         {{1, 60}}},
        // Spigot 1's depth and radius stored behind the spigots, a radius
        // of choice 0 taken as square corners.
        {"31 with its spigot's depth", 31, 12, 25, 12, 0,
         {{3, 200}, {23, 150}, {24, round}, {4, 300}},
         {{6, 10}, {11, 1}},
         {{3, 200}, {4, round}, {5, 0}, {6, 300}},
         {{6, 10}, {11, 1}, {12, 0}}},
        // An added spigot of six dims and two options gains its rotation
        // and its third option; option 2's value is kept as it turns real.
        {"382 with an added spigot", 382, 25, 33 + 6, 16 + 2, 1,
         {{3, 160}, {33, 90}, {36, 40}, {37, 30}, {38, 70}},
         {{2, 1}, {14, 1}, {16, 3}, {17, 0}},
         {{3, 160}, {38, 90}, {41, 40}, {42, 30}, {43, 70}, {44, 0}},
         {{2, 1}, {14, 1}, {16, 0}, {22, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectGrilleBox* older =
            GbOlderBox(c.number, c.version, c.dimCount, c.dims, c.optionCount, c.options, c.added);
        BenchItem item(older);
        RectGrilleBox* box = GbBox(item);
        ASSERT_NE(nullptr, box);
        // The layout is checked only after Calculate, when the box must be at the current version.
        box->Calculate(0);
        EXPECT_EQ(RectGrilleBox::CurrentVersion, box->paramVersion);
        // An added spigot takes seven dims and three options in the current layout, appended
        // behind the fixed ones. The older 382 case brings six dims and two options, so one of
        // each has to be created.
        EXPECT_EQ(RectGrilleBox::FirstAddedDim + 7 * c.added, box->GetDimCount());
        EXPECT_EQ(RectGrilleBox::FirstAddedOption + 3 * c.added, box->GetOptionCount());
        EXPECT_EQ(c.added, box->AddedSpigotCount());
        // Values are compared exactly, because the change of layout moves them and does no
        // arithmetic on them.
        for (const auto& w : c.wanted)
            EXPECT_EQ(w.second, box->GetDimValue(w.first)) << "dim " << w.first;
        for (const auto& w : c.wantedOptions)
            EXPECT_EQ(w.second, box->GetOptionValue(w.first)) << "option " << w.first;
        // GbOlderBox makes option 2 a select option when the layout has one, so this fails if the
        // option is kept in its old type. The first layouts have only options 0 and 1, and there
        // option 2 must be newly made.
        EXPECT_NE(nullptr, dynamic_cast<PatternRealOption*>(box->GetOption(2)));
        box->Develop();
        EXPECT_GT(box->parts->Count(), 0);
        EXPECT_EQ("", item.RoundTrip());
    }
    // A stored added-spigot count past the dims that came with it keeps
    // only the spigots it has.
    BenchItem item(GbOlderBox(31, 30, 38 + 7, {}, 22 + 3, {}, 5));
    EXPECT_EQ(1, GbBox(item)->AddedSpigotCount());
}

// Each case changes a few dims and names the one that CheckDims must report, or -1 for a box it
// must accept.
TEST(RectGrilleBox, SpigotsOffTheirFacesAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<GbSetting> settings;
        // Index of the refused dim. For 19 a spigot 300 wide centred at 120 along the depth would
        // start at 120 - 150 = -30, so dim 6 fails; 31 has its 100 side there and starts at 120 -
        // 50 = 70, which fits. A radius of 60 fails against a depth of 100 because half the depth
        // is 50.
        int32_t failing;
    };
    const Case cases[] = {
        {"no width", 19, {{0, 0, false}}, 0},
        {"no length", 31, {{2, -1, false}}, 2},
        {"spigot past the back's depth", 19, {{6, 380, false}}, 6},
        {"spigot past the back's width", 19, {{7, 580, false}}, 7},
        // A wide spigot on the back: 31 sets it across the depth, 19 along.
        {"31 takes the spigot across", 31, {{3, 300, false}, {5, 0, false}, {4, 100, false},
                                           {6, 120, false}}, -1},
        {"19 takes the spigot along", 19, {{3, 300, false}, {5, 0, false}, {4, 100, false},
                                           {6, 120, false}}, 6},
        {"21 spigot runs onto face 0", 21, {{7, -100, false}}, -1},
        {"21 spigot across the edge of face 0", 21, {{7, -30, false}}, 7},
        {"21 spigot past face 0", 21, {{7, -780, false}}, 7},
        {"26 spigot 4 past face 2", 26, {{28, 30, false}}, 28},
        {"radius above half the depth", 382, {{4, 100, false}, {5, 60, false}}, 5},
        {"negative spigot width", 19, {{3, -10, false}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        GbApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
    }
}

// The flange is the box length less the connector's inset, as long as the length exceeds the
// inset. A length of 200 with inset 30 gives 170 in mode 1. A length of 20 is shorter than the
// inset, so the flange is the inset itself, 30, in mode 2.
TEST(RectGrilleBox, FlangedPieceTakesTheGrilleConnectorsInset)
{
    BenchDatabase database;
    struct Case
    {
        double length, inset, flange;
        int32_t mode;
    };
    const Case cases[] = {{200, 30, 170, 1}, {20, 30, 30, 2}, {800, 0, 800, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        BenchItem item(31);
        item.GetItem()->RebuildEnds();
        RectGrilleBox* box = GbBox(item);
        ASSERT_NE(nullptr, box);
        // The connector goes on before Calculate, since the flange depends on its rule.
        GbFitGrilleConnector(database, item, c.inset);
        box->SetInputDimValue(RectGrilleBox::DimLength, c.length);
        box->SetInputDimValue(6, 200);
        box->Calculate(0);
        int32_t mode = 0;
        // FlangeLength returns the length and writes the mode through its pointer argument, so
        // both are checked from one call.
        EXPECT_NEAR(c.flange, box->FlangeLength(&mode), 1e-9);
        EXPECT_EQ(c.mode, mode);
        box->Develop();
        ASSERT_EQ(1, box->parts->Count());
        const Box2D piece = GbBounds(box->parts->At(0));
        // The piece is the 600 by 400 opening with a flange on each of its four sides. A flange of
        // 170 gives 600 + 340 = 940 by 400 + 340 = 740.
        EXPECT_NEAR(600 + 2 * c.flange, piece.Width(), 1e-6);
        EXPECT_NEAR(400 + 2 * c.flange, piece.Height(), 1e-6);
        DevelopmentCheckInput input;
        input.surfaceArea = box->DevelopedSurfaceArea();
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*box, input)));
        // Each corner's two seam lines meet at a pair of 45 degree marks.
        int32_t ends = 0, starts = 0;
        Island* outline = box->parts->At(0)->IslandAt(0);
        // The marks lie among the elements of the outline's sections, so every section is searched
        // and other element types are skipped by the cast.
        for (int32_t i = 0; i < outline->sections.Count(); ++i) {
            Section* section = outline->sections.At(i);
            for (int32_t j = 0; j < section->Count(); ++j)
                if (auto* mark = dynamic_cast<ReferencePointDef*>(section->ElementAt(j))) {
                    EXPECT_EQ(45, mark->value);
                    // Each comparison adds 0 or 1. A mark of type 512 counts as an end and one of
                    // type 256 as a start, and the four corners must give four of each.
                    ends += mark->type == 512;
                    starts += mark->type == 256;
                }
        }
        EXPECT_EQ(4, ends);
        EXPECT_EQ(4, starts);
    }
}

// Adds one spigot directly and one through the option button, then checks the dims, options, parts
// and limits that follow from both.
TEST(RectGrilleBox, AddedSpigotsGoOnTheirFaces)
{
    BenchDatabase database;
    BenchItem item(31);
    item.GetItem()->RebuildEnds();
    RectGrilleBox* box = GbBox(item);
    ASSERT_NE(nullptr, box);
    const int32_t dims = box->GetDimCount(), options = box->GetOptionCount();
    box->AddSpigot(0);
    // The option button adds one on the face chosen.
    box->chosenFace = 1;
    box->EditOptions(nullptr);
    // Options come in groups of three, so + 3 is the first option of the second added spigot,
    // which holds its face.
    EXPECT_EQ(1, box->GetOptionValue(RectGrilleBox::FirstAddedOption + 3));
    EXPECT_EQ(2, box->AddedSpigotCount());
    // Two spigots bring 2 * 7 dims and 2 * 3 options.
    EXPECT_EQ(dims + 14, box->GetDimCount());
    EXPECT_EQ(options + 6, box->GetOptionCount());
    EXPECT_FALSE(box->ResetsEndsOnAttach());
    ASSERT_EQ(-1, box->CheckDims(0));
    box->Develop();
    // The flanged piece and the added spigots' collars.
    ASSERT_EQ(3, box->parts->Count());
    // The piece takes spigot 1's hole and both added spigots' holes.
    EXPECT_EQ(4, box->parts->At(0)->Count());
    EXPECT_EQ("", GbHolesOutside(*box->parts->At(0)));
    // An added spigot beyond its face is refused.
    box->SetInputDimValue(RectGrilleBox::FirstAddedDim + 3, 420);
    EXPECT_EQ(RectGrilleBox::FirstAddedDim + 3, box->CheckDims(0));
    // A stored count beyond the groups that came with it is read only as
    // far as they go.
    box->endGroupCounts.At(0) = 1000000;
    EXPECT_EQ(2, box->AddedSpigotCount());
    // A negative count reads as no added spigots at all, so loops over the groups do not start.
    box->endGroupCounts.At(0) = -1;
    EXPECT_EQ(0, box->AddedSpigotCount());
}

// Checks the fixed facts of each number. In every row the ends are the spigots plus one, the extra
// one being the grille's end.
TEST(RectGrilleBox, PlatesAndCountsFollowTheNumber)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, ends, spigots, face;
        uint32_t classId;
        int32_t category;
    };
    const Case cases[] = {
        {19, 2, 1, 5, RectGrilleBox::ClassIdValue, 2},
        {21, 3, 2, 3, RectGrilleBox::ClassIdValue, 2},
        {26, 6, 5, 4, RectGrilleBox::ClassIdValue, 2},
        {31, 2, 1, 5, RectGrilleBox::ClassIdValue, 2},
        {382, 2, 1, 3, RectGrilleBox::ClassIdValue, 2},
        {956, 2, 1, 5, RectGrilleBoxKD::ClassIdValue, 4098},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        item.GetItem()->RebuildEnds();
        RectGrilleBox* box = GbBox(item);
        ASSERT_NE(nullptr, box);
        // The spigot list and the grille face are compared only after Calculate has worked them
        // out for this number.
        box->Calculate(0);
        EXPECT_EQ(c.classId, box->ClassId());
        EXPECT_EQ(c.ends, box->endCount);
        EXPECT_EQ(c.spigots, box->spigots.Count());
        EXPECT_EQ(c.face, box->grilleFace);
        EXPECT_EQ(c.category, box->GetCategory());
        // The item needs one connector for each end, which RebuildEnds has to provide.
        EXPECT_EQ(c.ends, box->GetItem()->connectors.Count());
    }
    // 382 gives its plate twice, the first without the spigot's hole.
    BenchItem item(382);
    item.GetItem()->RebuildEnds();
    RectGrilleBox* box = GbBox(item);
    box->GetOptionValue(RectGrilleBox::OptionSpigotFace) = 1;
    box->Develop();
    ASSERT_EQ(3, box->parts->Count());
    // Only the outline is left on the first copy of the plate; the second holds the outline and
    // the spigot's hole. Mixing up their order would break these two counts.
    EXPECT_EQ(1, box->parts->At(1)->Count());
    EXPECT_EQ(2, box->parts->At(2)->Count());
}

// Sets a hole offset of 10 on 21 and follows it to the allowances of the cut holes.
TEST(RectGrilleBox, HoleOffsetAndNotchDepthReachTheCuts)
{
    BenchDatabase database;
    BenchItem item(21);
    item.GetItem()->RebuildEnds();
    RectGrilleBox* box = GbBox(item);
    ASSERT_NE(nullptr, box);
    box->GetOptionValue(RectGrilleBox::OptionHoleOffset) = 10;
    box->GetOptionValue(RectGrilleBox::OptionNotchDepth) = 7;
    box->Develop();
    // The body takes both spigots' holes, each cut half the offset wider.
    int32_t holes = 0;
    for (int32_t i = 0; i < box->parts->Count(); ++i) {
        Part& part = *box->parts->At(i);
        for (int32_t j = 0; j < part.Count(); ++j) {
            Island* island = part.IslandAt(j);
            // The outer contours are passed over, and an island without sections has no allowance
            // to read, so At(0) below is reached only where a section exists.
            if (island->cutSide == Island::Outer || island->sections.Count() == 0)
                continue;
            ++holes;
            Section* section = island->sections.At(0);
            // The allowance must be switched on as well as filled in. The offset is split between
            // both sides of the hole: 10 becomes -5 on each allowance, the minus sign making the
            // hole wider.
            EXPECT_EQ(1, section->allowanceOn);
            for (int32_t a = 0; a < section->allowances.Count(); ++a)
                EXPECT_EQ(-5, section->allowances.At(a));
        }
    }
    EXPECT_EQ(2, holes);
}

// Adds a spigot to each of faces 0 to 4 and checks the flat marks first and the model second. The
// order of the AddSpigot calls matters, since the model ends and dim groups are found by it below.
TEST(RectGrilleBox, AddedSpigotsOf382AreMarkedOnTheirPlates)
{
    BenchDatabase database;
    BenchItem item(382);
    item.GetItem()->RebuildEnds();
    RectGrilleBox* box = GbBox(item);
    ASSERT_NE(nullptr, box);
    box->AddSpigot(3);
    box->AddSpigot(4);
    // Faces 0 to 2 are marked on the body.
    box->AddSpigot(0);
    box->AddSpigot(1);
    box->AddSpigot(2);
    ASSERT_EQ(-1, box->CheckDims(0));
    DevelopmentCheckInput input;
    input.surfaceArea = box->DevelopedSurfaceArea();
    input.facetError = 1e-6;
    EXPECT_EQ("", FaultText(CheckDevelopment(*box, input)));
    // The plates are found by text id and not by position, because 382 has further parts.
    Part* face5 = box->FindPartByTextId(1115);
    Part* face4 = box->FindPartByTextId(1114);
    ASSERT_NE(nullptr, face5);
    ASSERT_NE(nullptr, face4);
    // Each plate holds its outline and one mark.
    EXPECT_EQ(2, face5->Count());
    EXPECT_EQ(2, face4->Count());
    EXPECT_EQ("", GbHolesOutside(*face5));
    EXPECT_EQ("", GbHolesOutside(*face4));
    EXPECT_EQ(5, box->parts->At(0)->Count());
    EXPECT_EQ("", GbHolesOutside(*box->parts->At(0)));
    // In the model the spigot added on the grille face stands on the near
    // end instead, the others on their faces.
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    // Ends are numbered from 1 with the box's own ends first, so endCount + 1 is the first spigot
    // added, the one on face 3.
    const CADEndInfo3D* onEnd = model->GetEndInfo(box->endCount + 1);
    ASSERT_NE(nullptr, onEnd);
    // Offset 5 in a dim group is the spigot's length. The near end lies at x = 0, so the collar
    // ends at minus its length.
    EXPECT_NEAR(-box->GetDimValue(RectGrilleBox::FirstAddedDim + 5), onEnd->GetPosition().x, 1e-6);
    // The third spigot added is the one on face 0. That face lies half the depth above the axis,
    // and the collar's end stands its length higher, read from the third group at 7 * 2 + 5.
    const CADEndInfo3D* onTop = model->GetEndInfo(box->endCount + 3);
    ASSERT_NE(nullptr, onTop);
    EXPECT_NEAR(box->depth / 2 + box->GetDimValue(RectGrilleBox::FirstAddedDim + 7 * 2 + 5),
                onTop->GetPosition().z, 1e-6);
}

// Fills a box from a list of numbered places. Which dim a place goes to depends on the box number:
// place 3 sets dim 3 of 19 but dim 2 of 26.
TEST(RectGrilleBox, ValueListsFillTheirDims)
{
    BenchDatabase database;
    const double absent = Pattern::ValueListAbsent;
    struct Case
    {
        int32_t number;
        std::vector<std::pair<int32_t, double>> places;   // 1-based
        // Expected values, including some that were not listed: 26 gets no place 2, so its dim 1
        // stays at 400. Place 21 is not always copied as it stands, since for 26 a 1 there becomes
        // 3 in option 0.
        std::vector<std::pair<int32_t, double>> dims, options;
    };
    const Case cases[] = {
        {19, {{1, 700}, {2, 450}, {5, 900}, {3, 160}, {9, 210}, {8, 190}, {17, 50}, {21, 2},
              {28, 60}},
         {{0, 700}, {1, 450}, {2, 900}, {3, 160}, {6, 210}, {7, 190}, {8, 50}},
         {{0, 2}, {1, 60}}},
        {26, {{1, 700}, {3, 900}, {4, 120}, {5, 150}, {6, 160}, {16, 80}, {17, 90}, {18, 95},
              {21, 1}},
         {{0, 700}, {1, 400}, {2, 900}, {3, 120}, {6, 150}, {7, 160}, {31, 80}, {34, 90},
          {35, 95}},
         {{0, 3}}},
        // Nothing listed leaves every dim as it was.
        {31, {}, {{0, 600}, {1, 400}, {2, 800}, {3, 100}}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        double list[Pattern::ValueListSize];
        // Each place starts as absent. A 0 would not do for this, because it could be a real
        // value.
        for (double& v : list)
            v = absent;
        for (const auto& p : c.places)
            list[p.first - 1] = p.second;
        // The call succeeds even for an empty list, as the 31 case shows.
        EXPECT_TRUE(item.GetPattern()->SetFromValueList(list));
        for (const auto& d : c.dims)
            EXPECT_EQ(d.second, item.GetPattern()->GetDimValue(d.first)) << "dim " << d.first;
        for (const auto& o : c.options)
            EXPECT_EQ(o.second, item.GetPattern()->GetOptionValue(o.first))
                << "option " << o.first;
    }
}

// Runs the same 200 by 100 spigot with the swap option off and on. The two sides differ so that an
// exchange can be seen, and the radius is 0 to keep the corners square.
TEST(RectGrilleBox, EndSpigotOf382MayTakeItsSizesTheOtherWay)
{
    BenchDatabase database;
    for (double swap : {0.0, 1.0}) {
        SCOPED_TRACE(swap);
        BenchItem item(382);
        item.GetItem()->RebuildEnds();
        RectGrilleBox* box = GbBox(item);
        ASSERT_NE(nullptr, box);
        GbApply(box, {{RectGrilleBox::OptionSpigotFace, 1, true},
                      {RectGrilleBox::OptionSwapSizes, swap, true},
                      {3, 200, false}, {4, 100, false}, {5, 0, false}});
        // The swap is applied in the calculated spigot, so the width reads 100 and the depth 200
        // when it is on.
        box->Calculate(0);
        ASSERT_EQ(1, box->spigots.Count());
        EXPECT_EQ(swap == 1 ? 100 : 200, box->spigots.At(0)->width);
        EXPECT_EQ(swap == 1 ? 200 : 100, box->spigots.At(0)->depth);
        box->Develop();
        Part* plate = box->FindPartByTextId(1114);
        ASSERT_NE(nullptr, plate);
        ASSERT_EQ(2, plate->Count());
        Box2D hole;
        // Island 0 is the plate's outline and island 1 the hole. Its width shows that the swap
        // reaches the cut as well as the calculated sizes.
        plate->IslandAt(1)->GetBounds(hole, 0);
        EXPECT_NEAR(swap == 1 ? 100 : 200, hole.Width(), 1e-6);
    }
}

// Checks which box dim takes a size given by role. The roles do not match the dim numbers
// throughout: role 3 sets the length, dim 2, and role 2 is not taken.
TEST(RectGrilleBox, SizesSetByRoleGoToTheBoxDims)
{
    BenchDatabase database;
    struct Case
    {
        int32_t role, flag, mode, dim;
        bool taken;
    };
    // Width, depth and length; other roles and calls leave the dims alone.
    const Case cases[] = {{0, 0, 1, 0, true}, {1, 0, 1, 1, true}, {3, 0, 1, 2, true},
                          {2, 0, 1, -1, false}, {0, 1, 1, -1, false}, {0, 0, 0, -1, false}};
    for (const Case& c : cases) {
        // Packs the three inputs into one number for the trace, so role 3 with flag 0 and mode 1
        // shows as 301.
        SCOPED_TRACE(c.role * 100 + c.flag * 10 + c.mode);
        BenchItem item(31);
        Pattern* box = item.GetPattern();
        EXPECT_EQ(c.taken, box->SetSizeByRole(c.role, 345, c.flag, c.mode));
        // The dim that was set must read 345 and the others their defaults of 600, 400 and 800.
        // For a refused call dim is -1, which matches no index, so all three must be at their
        // defaults.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(i == c.dim ? 345 : i == 0 ? 600 : i == 1 ? 400 : 800, box->GetDimValue(i));
    }
}

// Counts the labelled seams through the next free number. Numbering starts at 1, so two seams
// leave 3 as the next.
TEST(RectGrilleBox, ModelLabelsItsBodySeams)
{
    BenchDatabase database;
    // 19 and 26 have two body seams, 31 and 382 one.
    const std::pair<int32_t, int32_t> cases[] = {{19, 2}, {26, 2}, {31, 1}, {382, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        BenchItem item(c.first);
        item.GetItem()->RebuildEnds();
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        EXPECT_EQ(1 + c.second, model->GetNextSeamNumber());
    }
}

// With the corner option on, the insert point of 31 moves by half the depth and half the width:
// 400 / 2 = 200 in x and 600 / 2 = 300 in y, both negative.
TEST(RectGrilleBox, OneCornerPlacementMovesTheInsertPoint)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        double option;
        Point3D insert;
    };
    // 21 has no corner placement: its option is not in use.
    const Case cases[] = {{31, 1, Point3D(-200, -300, 0)},
                          {31, 0, Point3D(0, 0, 0)},
                          {21, 1, Point3D(0, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        item.GetItem()->RebuildEnds();
        item.GetPattern()->GetOptionValue(RectGrilleBox::OptionInsertPoint) = c.option;
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        Point3D at;
        model->GetInsertPoint(at);
        EXPECT_NEAR(c.insert.x, at.x, 1e-9);
        EXPECT_NEAR(c.insert.y, at.y, 1e-9);
        EXPECT_NEAR(c.insert.z, at.z, 1e-9);
    }
}

// Calculates the same box with sizesAdjusted off and on and compares the two results, so each
// expected shift is a multiple of the skin thickness t and no absolute position is needed.
TEST(RectGrilleBox, SkinThicknessShiftsTheSpigotsOf382)
{
    BenchDatabase database;
    BenchItem item(382);
    item.GetItem()->RebuildEnds();
    RectGrilleBox* box = GbBox(item);
    ASSERT_NE(nullptr, box);
    box->AddSpigot(2);
    box->SetInputDimValue(8, 100);
    item.GetItem()->material = database.material;
    item.GetItem()->gauge = 0;
    box->materialThicknessMode = 1;
    // All shifts below are measured in t. With a thickness of 0 they would hold without proving
    // anything, hence the assertion that follows.
    const double t = box->GetSkinThickness();
    ASSERT_GT(t, 0);
    box->Calculate(0);
    // Copies are taken here because the next Calculate works the spigots out anew; a reference
    // would leave nothing to compare with.
    const RectGrilleBox::Spigot plain = *box->spigots.At(0);
    const RectGrilleBox::Spigot plainAdded = *box->addedSpigots.At(0);
    box->sizesAdjusted = 1;
    box->Calculate(0);
    // A reference is enough for the adjusted spigot, as it is read before Calculate runs again.
    const RectGrilleBox::Spigot& moved = *box->spigots.At(0);
    EXPECT_NEAR(plain.x + t, moved.x, 1e-9);
    EXPECT_NEAR(plain.y + t, moved.y, 1e-9);
    EXPECT_NEAR(plain.length - t, moved.length, 1e-9);
    EXPECT_NEAR(plainAdded.y + t / 2, box->addedSpigots.At(0)->y, 1e-9);
    EXPECT_NEAR(plainAdded.x, box->addedSpigots.At(0)->x, 1e-9);
    // A centred spigot moves by half the thickness across and not along.
    box->GetDimValue(6) = PatternDim::ChoiceBase;
    box->GetDimValue(7) = PatternDim::ChoiceBase;
    box->sizesAdjusted = 0;
    box->Calculate(0);
    const RectGrilleBox::Spigot centred = *box->spigots.At(0);
    box->sizesAdjusted = 1;
    box->Calculate(0);
    EXPECT_NEAR(centred.x, box->spigots.At(0)->x, 1e-9);
    EXPECT_NEAR(centred.y + t / 2, box->spigots.At(0)->y, 1e-9);

    // Its model moves with the skin, the spigots with it.
    box->sizesAdjusted = 0;
    // Both models are built from the same box into separate objects, so that the ends of the two
    // can be compared side by side.
    Pattern3D plainModel(box);
    box->Build3D(&plainModel);
    box->sizesAdjusted = 1;
    Pattern3D skinModel(box);
    box->Build3D(&skinModel);
    const CADEndInfo3D* grille = plainModel.GetEndInfo(1);
    const CADEndInfo3D* shifted = skinModel.GetEndInfo(1);
    ASSERT_TRUE(grille && shifted);
    // The grille end moves by the whole thickness along x and by half of it towards negative y.
    EXPECT_NEAR(t, shifted->GetPosition().x - grille->GetPosition().x, 1e-9);
    EXPECT_NEAR(-t / 2, shifted->GetPosition().y - grille->GetPosition().y, 1e-9);
    box->sizesAdjusted = 0;

    // The sizes grow by the skin on both sides, the length by one.
    const double w = box->GetDimValue(0), l = box->GetDimValue(2), s1 = box->GetDimValue(3);
    box->AdjustSizesForThickness();
    EXPECT_NEAR(w + 2 * t, box->GetDimValue(0), 1e-9);
    EXPECT_NEAR(l + t, box->GetDimValue(2), 1e-9);
    EXPECT_NEAR(s1 + 2 * t, box->GetDimValue(3), 1e-9);
}

// The single piece of 956 must carry exactly one groove, cut with the tool that the database names
// for it.
TEST(RectGrilleBox, KnockDownPieceIsGroovedRoundItsBack)
{
    BenchDatabase database;
    BenchItem item(956);
    item.GetItem()->RebuildEnds();
    RectGrilleBox* box = GbBox(item);
    ASSERT_NE(nullptr, box);
    box->Develop();
    ASSERT_EQ(1, box->parts->Count());
    VokText groove;
    // The tool code is looked up and not written out, so the test follows the bench database if
    // the code there changes.
    database.Database().GetCutTypeCode(groove, 7, 0);
    int32_t grooves = 0;
    Part& part = *box->parts->At(0);
    for (int32_t j = 0; j < part.Count(); ++j) {
        Island* island = part.IslandAt(j);
        // Here the island wanted is the one with cutSide 0; outlines and holes are skipped, as are
        // islands without a section to read a tool from.
        if (island->cutSide != 0 || island->sections.Count() == 0)
            continue;
        ++grooves;
        EXPECT_EQ(groove, island->sections.At(0)->ToolName(0));
        Box2D box2;
        island->GetBounds(box2, 0);
        // The groove runs round the outside of the back, so the 600 width grows by the material
        // thickness on both sides.
        EXPECT_NEAR(600 + 2 * box->GetMaterialThickness(), box2.Width(), 1e-6);
    }
    EXPECT_EQ(1, grooves);
}

// A spigot whose y leaves face 1 must be placed on the neighbouring face instead of being refused:
// below 0 it goes to face 2, and above the depth of 400 to face 0.
TEST(RectGrilleBox, SpigotsOf21RunOnOverTheEdgesOfTheirFace)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        double y;
        int32_t face;
        // Position across the face it lands on. On face 1 it is 400 - 100 = 300, on face 2 the 100
        // by which y falls below 0, and on face 0 the excess 450 - 400 = 50.
        double elementY;
        // The box is centred in y and z. On face 1 the collar ends at y = 800 / 2 + 50 = 450 with
        // z = 100 - 200 = -100. On face 2 it ends at z = -(200 + 50) = -250 and on face 0 at 250,
        // with y set in from the edge to 400 - 100 = 300 and 400 - 50 = 350.
        Point3D endAt;   // where the collar ends, 50 long
    };
    // W = 800 (dim 2), D = 400, L = 600; spigot 1 centred along at 300.
    const Case cases[] = {
        {"on its face", 100, 1, 300, Point3D(300, 450, -100)},
        {"below its face", -100, 2, 100, Point3D(300, 300, -250)},
        {"above its face", 450, 0, 50, Point3D(300, 350, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(21);
        item.GetItem()->RebuildEnds();
        RectGrilleBox* box = GbBox(item);
        ASSERT_NE(nullptr, box);
        box->SetInputDimValue(6, 300);
        box->SetInputDimValue(7, c.y);
        box->SetInputDimValue(8, 50);
        ASSERT_EQ(-1, box->CheckDims(0));
        // Read straight after CheckDims, which leaves the spigots worked out for the dims just
        // set.
        const RectGrilleBox::Spigot& s = *box->spigots.At(0);
        EXPECT_EQ(c.face, s.face);
        EXPECT_NEAR(c.elementY, s.y, 1e-9);
        box->Develop();
        EXPECT_EQ("", GbHolesOutside(*box->parts->At(0)));
        DevelopmentCheckInput input;
        input.surfaceArea = box->DevelopedSurfaceArea();
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*box, input)));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        // End 1 is the grille, so end 2 is the first spigot.
        const CADEndInfo3D* end = model->GetEndInfo(2);
        ASSERT_NE(nullptr, end);
        EXPECT_NEAR(c.endAt.x, end->GetPosition().x, 1e-6);
        EXPECT_NEAR(c.endAt.y, end->GetPosition().y, 1e-6);
        EXPECT_NEAR(c.endAt.z, end->GetPosition().z, 1e-6);
    }
}

// Turns a spigot through dim 9, given in degrees, and checks the flat hole, the development and
// the model.
TEST(RectGrilleBox, SpigotRotationTurnsItsHoleAndCollar)
{
    BenchDatabase database;
    // A square spigot 200 by 100 on the back of 19, turned a quarter.
    for (double rotation : {0.0, 90.0}) {
        SCOPED_TRACE(rotation);
        BenchItem item(19);
        item.GetItem()->RebuildEnds();
        RectGrilleBox* box = GbBox(item);
        ASSERT_NE(nullptr, box);
        GbApply(box, {{3, 200, false}, {4, 100, false}, {5, 0, false}, {6, 200, false},
                      {7, 300, false}, {8, 80, false}, {9, rotation, false}});
        ASSERT_EQ(-1, box->CheckDims(0));
        box->Develop();
        // Part 0 is the body and part 1 the back plate.
        Part& plate = *box->parts->At(1);
        ASSERT_EQ(2, plate.Count());
        Box2D hole;
        plate.IslandAt(1)->GetBounds(hole, 0);
        // After a quarter turn the 200 by 100 hole must measure 100 by 200. Square corners and a
        // right angle keep the bounding box equal to the hole's own size.
        EXPECT_NEAR(rotation == 0 ? 200 : 100, hole.Width(), 1e-6);
        EXPECT_NEAR(rotation == 0 ? 100 : 200, hole.Height(), 1e-6);
        DevelopmentCheckInput input;
        input.surfaceArea = box->DevelopedSurfaceArea();
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*box, input)));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        ModelCheckInput modelInput;
        modelInput.declaredEnds = box->endCodes.Count();
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
    }
}

// Checks the plate's size for flanges turned out, turned in and out of range. The flange is added
// once to each size, not once per side: 400 by 600 becomes 440 by 640 for 40 and 340 by 540 for
// -60. At -900 the sizes would be negative, and the plate stays 400 by 600.
TEST(RectGrilleBox, PlateFlangeWidensTheBackPlate)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        double flange, across, along;
    };
    // 19: the plate is D by W; a flange turned in past the plate is not taken.
    const Case cases[] = {{19, 40, 440, 640}, {19, -60, 340, 540}, {19, -900, 400, 600},
                          {26, 20, 420, 620}, {382, 40, 800, 400}};
    for (const Case& c : cases) {
        // Joins number and flange in one trace value, so 19 with -60 shows as 189940.
        SCOPED_TRACE(c.number * 10000 + c.flange);
        BenchItem item(c.number);
        item.GetItem()->RebuildEnds();
        RectGrilleBox* box = GbBox(item);
        ASSERT_NE(nullptr, box);
        box->GetOptionValue(RectGrilleBox::OptionFlange) = c.flange;
        box->Develop();
        // The back plate has a different text id in 382 than in 19 and 26.
        Part* plate = box->FindPartByTextId(c.number == 382 ? 1114 : 1352);
        ASSERT_NE(nullptr, plate);
        const Box2D bounds = GbBounds(plate);
        EXPECT_NEAR(c.across, bounds.Width(), 1e-6);
        EXPECT_NEAR(c.along, bounds.Height(), 1e-6);
        EXPECT_EQ("", GbHolesOutside(*plate));
    }
}

} // namespace
