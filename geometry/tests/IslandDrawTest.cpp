/*
 * Checks which Islands get drawn, in what colour, and what outline points they yield. A sandbox
 * swaps the database's layers for three known ones, and a fixture offers a white bitmap on which
 * tests draw and then read single pixels back. Ink stays on the surface between calls, so a test
 * expecting nothing at a spot draws that case before the one that inks it. Further tests collect
 * outlines as point lists without reading pixels, and the last one checks the colour table that
 * supplies the tool colours.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "core/PointList.h"
#include "database/ColourInfo.h"
#include "database/LayerDatabase.h"
#include "database/VokDatabase.h"
#include "geometry/flat/DrawRecord.h"
#include "geometry/tests/FlatTestParts.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "job/itemprops/DefDrawContext.h"

using flattest::Rectangle;

namespace {

// The database's layers replaced by: 1 visible process layer (green pen),
// 2 hidden, 3 display-only.
class LayerSandbox
{
public:
    // The old table is remembered before the global pointer is changed, and the destructor puts it
    // back while m_layers still exists. Declare the sandbox first in a test, so that Islands using
    // these layers are destroyed before it.
    LayerSandbox() : m_old(VokDatabase::Get()->layers)
    {
        Add(new LayerInfo(u"Cut", u"CT", u"Cut", RGBColour(0, 128, 0), 0, nullptr));
        LayerInfo* hidden = new LayerInfo(u"Off", u"CT", u"Off", RGBColour(), 0, nullptr);
        hidden->Visible = 0;
        Add(hidden);
        LayerInfo* show = new LayerInfo(u"Show", u"NT0", u"Show", RGBColour(), 0, nullptr);
        show->LineType = LayerInfo::LT_DISPLAY;
        Add(show);
        VokDatabase::Get()->layers = &m_layers;
    }
    ~LayerSandbox() { VokDatabase::Get()->layers = m_old; }

private:
    // Each layer takes the next free slot, so the order of the Add calls gives the layer numbers
    // 1, 2 and 3 that the tests rely on.
    void Add(LayerInfo* layer) { m_layers.SetLayer(m_layers.FreeSlot(), layer); }
    LayerDatabase m_layers;
    LayerDatabase* m_old;
};

constexpr int32_t Side = 200;
constexpr COLORREF White = RGB(255, 255, 255);

// A white 200 x 200 surface at one pixel per world unit, world (0, 0) at
// device (0, 199) with y upwards.
class IslandDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Painting has to begin before the bitmap is made, since the bitmap and its surface are
        // both built on m_screen.
        m_screen.BeginPaint();
        m_surface = new BitmapDisplay(new wBitmap(SIZE{Side, Side}, &m_screen), &m_screen);
        wBrush white{RGBColour(255, 255, 255)};
        m_surface->FillRect(IntRect(0, 0, Side, Side), &white);
        m_ctx.SetDisplay(m_surface);
        m_ctx.SetMapping(1, 1, 1);
        // Together with the mirrored y axis this maps world y to device 199 - y; (10, 25) becomes
        // pixel (10, 174).
        m_ctx.SetOrigin(0, Side - 1);
        m_ctx.SetMirrored(false, true);
        // The defaults must be filled in before the group is taken from them. The group is a
        // separate object that TearDown deletes.
        m_colours.EnsureDefaults();
        m_tools = m_colours.GetGroup(VokText(u"TC"));
    }
    void TearDown() override
    {
        // The surface was built on m_screen, so it goes before painting ends there.
        delete m_tools;
        delete m_surface;
        m_screen.EndPaint();
    }
    COLORREF PixelAt(double x, double y)
    {
        const IntPoint p = m_ctx.ToDevice(x, y);
        return GetPixel(m_surface->GetDC(), p.x, p.y);
    }
    // Ask only for points on the surface: outside it GetPixel returns CLR_INVALID, which is not
    // White and would pass for ink.
    bool Inked(double x, double y) { return PixelAt(x, y) != White; }

    Display m_screen;
    BitmapDisplay* m_surface = nullptr;
    DefDrawContext m_ctx;
    ColourInfo m_colours;
    ColourInfo* m_tools = nullptr;
};

} // namespace

TEST(IslandLayerTest, LayerDecidesActivityAndDrawing)
{
    LayerSandbox sandbox;
    // An Island without a valid layer (0, -2 or 9) behaves as if on the visible process layer.
    // Layer 3 is visible yet not active, so no argument used here makes IsDrawnActive true for it;
    // argument 2 alone gives false throughout.
    struct Case { int32_t layer; bool active, visible, displayOnly, drawnWith1, drawnWith3; } cases[] = {
        {0, true, true, false, true, true},
        {1, true, true, false, true, true},
        {2, false, false, false, false, false},
        {3, false, true, true, false, false},
        {-2, true, true, false, true, true},
        {9, true, true, false, true, true},   // no such layer: as none
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
        island->layerIndex = c.layer;
        EXPECT_EQ(c.active, island->IsActive()) << c.layer;
        EXPECT_EQ(c.visible, island->IsVisible()) << c.layer;
        EXPECT_EQ(c.displayOnly, island->IsDisplayOnly()) << c.layer;
        EXPECT_EQ(c.drawnWith1, island->IsDrawnActive(1)) << c.layer;
        EXPECT_FALSE(island->IsDrawnActive(2)) << c.layer;
        EXPECT_EQ(c.drawnWith3, island->IsDrawnActive(3)) << c.layer;
    }
    std::unique_ptr<Island> builtIn(Rectangle(Island::Outer, 0, 0, 10, 10));
    builtIn->SetBuiltInLayer(2);
    // A built-in layer lives in the Island itself, so GetLayer returns the address of its own
    // member, not an entry of the database.
    EXPECT_EQ(&builtIn->ownLayer, builtIn->GetLayer());
    EXPECT_EQ(2, builtIn->builtInLayer);
}

TEST(IslandLayerTest, LayerPenOnlyForDatabaseLayersThatAreDrawn)
{
    LayerSandbox sandbox;
    // The pen needs bit 0x200 and also bit 1 or 2: 0x200 alone gives none. Layer 3 gets it with
    // 0x201 as well as 0x202, while the hidden layer and the numbers 0 and -1 get none even with
    // 0x203.
    struct Case { int32_t layer, flags; bool pen; } cases[] = {
        {1, 0x201, true}, {1, 0x001, false}, {1, 0x200, false},
        {2, 0x203, false}, {3, 0x202, true}, {3, 0x201, true},
        {0, 0x203, false}, {-1, 0x203, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
        island->layerIndex = c.layer;
        EXPECT_EQ(c.pen, island->UsesLayerPen(c.flags)) << c.layer << " " << c.flags;
    }
}

TEST(IslandLayerTest, HiddenIslandsLeaveTheCutBoundsOfThePart)
{
    LayerSandbox sandbox;
    std::unique_ptr<Part> part(flattest::PlateWithHoles());
    part->IslandAt(0)->layerIndex = 2;
    Box2D b;
    // The hidden outline reports a zero box, yet the hole in it is still measured: each Island
    // goes by its own layer.
    part->IslandAt(0)->GetBounds(b, 0x0AEF);
    EXPECT_TRUE(flattest::SameBox(b, 0, 0, 0, 0));
    part->IslandAt(1)->GetBounds(b, 0x0AEF);
    EXPECT_TRUE(flattest::SameBox(b, 50, 25, 100, 75));
}

TEST_F(IslandDrawTest, SectionsTakeTheColourOfTheirToolAndSide)
{
    std::unique_ptr<Island> hole(Rectangle(Island::Inner, 20, 20, 60, 60));
    hole->SectionAt(0)->ToolName(0).AssignStr(u"CT3");
    Section* mark = new Section(u"MT1", 0);
    mark->InsertElement(new LineDef(30, 40, 50, 40, 0));
    hole->InsertSection(mark);
    // One call colours each Section by its own tool. CT3 loses its number and gains the side,
    // giving "CT_I"; MT1 becomes plain "MT".
    hole->DrawWith(m_ctx, nullptr, m_tools, 1, 1, 1025);
    EXPECT_EQ(RGB(255, 0, 0), PixelAt(40, 20));   // "CT_I"
    EXPECT_EQ(RGB(255, 128, 0), PixelAt(40, 40)); // "MT"

    std::unique_ptr<Island> outline(Rectangle(Island::Outer, 100, 100, 150, 150));
    outline->DrawWith(m_ctx, nullptr, m_tools, 1, 1, 1025);
    EXPECT_EQ(RGB(0, 0, 255), PixelAt(100, 125)); // "CT_O"
}

TEST_F(IslandDrawTest, LeadSectionsOnlyWhenAllSectionsAreShown)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 50, 50, 100, 100));
    Section* lead = new Section(u"CT1", 1);
    lead->type = Section::TypeLeadIn;
    lead->InsertElement(new LineDef(20, 75, 50, 75, 0));
    island->InsertSection(lead, 0);
    // With 0 in the fourth argument the lead is skipped but the contour is drawn. The contour is
    // probed at y = 80, clear of y = 75 where the lead meets it.
    island->DrawWith(m_ctx, nullptr, m_tools, 0, 1, 1025);
    EXPECT_FALSE(Inked(30, 75));
    EXPECT_TRUE(Inked(50, 80));
    island->DrawWith(m_ctx, nullptr, m_tools, 1, 1, 1025);
    EXPECT_TRUE(Inked(30, 75));
}

TEST_F(IslandDrawTest, HiddenAndDisplayOnlyLayers)
{
    LayerSandbox sandbox;
    std::unique_ptr<Island> hidden(Rectangle(Island::Outer, 10, 10, 40, 40));
    hidden->layerIndex = 2;
    hidden->DrawWith(m_ctx, nullptr, m_tools, 1, 1, 0x203);
    EXPECT_FALSE(Inked(10, 25));

    std::unique_ptr<Island> shown(Rectangle(Island::Outer, 50, 10, 90, 40));
    shown->layerIndex = 3;
    // Bit 1 doesn't draw a display-only layer; bit 2 does, in the next call.
    shown->DrawWith(m_ctx, nullptr, m_tools, 1, 1, 0x001);
    EXPECT_FALSE(Inked(50, 25));
    shown->DrawWith(m_ctx, nullptr, m_tools, 1, 1, 0x002);
    EXPECT_TRUE(Inked(50, 25));

    // Layer 1 with its pen: the layer's green instead of the tool colour.
    std::unique_ptr<Island> layered(Rectangle(Island::Outer, 100, 10, 140, 40));
    layered->layerIndex = 1;
    layered->DrawWith(m_ctx, nullptr, m_tools, 1, 1, 0x201);
    EXPECT_EQ(RGB(0, 128, 0), PixelAt(100, 25));
}

TEST_F(IslandDrawTest, RepeatedCopiesAndTheGrownExtent)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 10, 10, 30, 15));
    DrawRecord record(m_ctx);
    record.colours = m_tools;
    // Three copies at a step of 10 cover y 10-15, 20-25 and 30-35.
    record.repeatCount = 3;
    record.repeatStep = 10;
    // Above the Island itself but within the two copies above it.
    const Box2D clip(0, 33, 50, 34);
    record.clipBox = &clip;
    // Only the third copy meets the clip at y 33-34. It is inked at y = 32 too, so the clip box
    // picks copies without trimming their lines.
    island->Draw(record);
    EXPECT_TRUE(Inked(10, 32));
    EXPECT_FALSE(Inked(10, 12));
    record.clipBox = nullptr;
    island->Draw(record);
    EXPECT_TRUE(Inked(10, 12));
    EXPECT_TRUE(Inked(10, 22));
    // A fourth copy would cover y 40-45.
    EXPECT_FALSE(Inked(10, 42));

    std::unique_ptr<Island> other(Rectangle(Island::Outer, 100, 10, 130, 15));
    const Box2D away(0, 60, 200, 70);
    record.clipBox = &away;
    // Even the grown extent ends at y = 35, well below the clip box starting at 60.
    other->Draw(record);
    EXPECT_FALSE(Inked(100, 12));
    // The Island's own box is left as it was.
    EXPECT_TRUE(flattest::SameBox(other->box, 0, 0, 0, 0));
}

TEST_F(IslandDrawTest, PartDrawsEveryCopyOfItsQuantity)
{
    std::unique_ptr<Part> part(new Part());
    part->InsertIsland(Rectangle(Island::Outer, 10, 10, 40, 20));
    // The quantity includes the original: 2 at spacing 30 gives y 10-20 and 40-50, and nothing at
    // 70-80.
    part->quantity = 2;
    part->spacing = 30;
    DrawRecord record(m_ctx);
    record.colours = m_tools;
    part->Draw(record, true);
    EXPECT_TRUE(Inked(10, 15));
    EXPECT_TRUE(Inked(10, 45));
    EXPECT_FALSE(Inked(10, 75));
    // Part::Draw leaves the record at a single copy, so whatever is drawn next with it isn't
    // repeated.
    EXPECT_EQ(1, record.repeatCount);
    EXPECT_EQ(0.0, record.repeatStep);
}

TEST_F(IslandDrawTest, OutlineBreaksWhereAnElementAddsNothing)
{
    Island island(Island::Central);
    Section* s = new Section(u"CT1", 0);
    s->InsertElement(new LineDef(0, 0, 1, 0, 0));
    s->InsertElement(new LineDef(20, 20, 30, 20, 0));
    s->InsertElement(new LineDef(0, 1, 1, 1, 0));
    island.InsertSection(s);
    const Box2D clip(-1, -1, 2, 2);
    PointListSet set;
    // The middle line at (20, 20) lies outside the clip and adds no points, which ends the first
    // list; the third line starts a second one.
    island.AppendOutline(m_ctx, set, &clip, nullptr, 0x2EF, false);
    ASSERT_EQ(2, set.Count());
    EXPECT_EQ(2, set.List(0)->Count());
    EXPECT_EQ(2, set.List(1)->Count());

    // A joined chain is one list; the offset moves it.
    std::unique_ptr<Island> square(Rectangle(Island::Outer, 0, 0, 10, 10));
    PointListSet chain;
    const Point2D offset(5, 0);
    square->AppendOutline(m_ctx, chain, nullptr, &offset, 0x2EF, false);
    ASSERT_EQ(1, chain.Count());
    // Four edges give five points, as the closing corner repeats the first.
    EXPECT_EQ(5, chain.List(0)->Count());
    EXPECT_EQ(m_ctx.ToDevice(5, 0).x, chain.List(0)->At(0).x);
}

TEST_F(IslandDrawTest, OutlineLeavesOutInactiveAndToolLessIslands)
{
    LayerSandbox sandbox;
    std::unique_ptr<Island> hidden(Rectangle(Island::Outer, 0, 0, 10, 10));
    hidden->layerIndex = 2;
    PointListSet set;
    // Even with true, which lets tool-less contours in, the hidden Island adds no points; the set
    // just holds one empty list.
    hidden->AppendOutline(m_ctx, set, nullptr, nullptr, 0x2EF, true);
    EXPECT_EQ(0, set.List(set.Count() - 1)->Count());
    EXPECT_EQ(1, set.Count());

    std::unique_ptr<Island> marked(Rectangle(Island::Outer, 0, 0, 10, 10));
    marked->SectionAt(0)->ToolName(0).AssignStr(u"NT0");
    marked->AppendOutline(m_ctx, set, nullptr, nullptr, 0x2EF, false);
    EXPECT_EQ(1, set.Count());
    marked->AppendOutline(m_ctx, set, nullptr, nullptr, 0x2EF, true);
    EXPECT_EQ(5, set.List(set.Count() - 1)->Count());
}

TEST(ColourInfoTest, GroupsDropThePrefixAndLookUpIgnoringCase)
{
    ColourInfo table;
    // The result is the number of entries added, so a second call returns 0.
    EXPECT_EQ(29, table.EnsureDefaults());
    EXPECT_EQ(0, table.EnsureDefaults());
    // What follows "TC" makes no difference, but its case does: "tc" below gives an empty group,
    // not null. Only names within a group ignore case.
    std::unique_ptr<ColourInfo> tools(table.GetGroup(VokText(u"TC_anything")));
    ASSERT_TRUE(tools);
    EXPECT_EQ(13, tools->Count());
    EXPECT_EQ(RGB(255, 0, 0), tools->GetColour(u"ct_i").Word());
    // An unknown name yields 0, the same value as black.
    EXPECT_EQ(0u, tools->GetColour(u"XX").Word());
    std::unique_ptr<ColourInfo> none(table.GetGroup(VokText(u"tc")));
    EXPECT_EQ(0, none->Count());
    // SetColour refuses a name the table doesn't hold instead of adding it.
    EXPECT_FALSE(table.SetColour(u"NOPE", RGBColour(1, 2, 3)));
}
