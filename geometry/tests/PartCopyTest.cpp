/*
 * Checks what a Part keeps when it is cloned, stored and read back, or copied through a
 * transformation, and which differences Equals reports. Most tests start from PlateWithHoles,
 * change a property or two and compare; passing true as the second argument of Equals selects the
 * loose comparison. Tests that hide Islands through their layer create a CopyLayers first, because
 * it replaces the global layer table for as long as it lives.
 */
#include "testing/VokTest.h"

#include <functional>
#include <memory>

#include "database/LayerDatabase.h"
#include "database/VokDatabase.h"
#include "exchange/dxf/InsertInfo.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::PlateWithHoles;
using flattest::Rectangle;

namespace {

// The database's layers replaced by: 1 visible, 2 hidden, 3 display-only.
class CopyLayers
{
public:
    // The old table is saved in the initialiser, before the body redirects the global pointer. The
    // order of the Add calls fixes the layer numbers that the tests write into layerIndex.
    CopyLayers() : m_old(VokDatabase::Get()->layers)
    {
        Add(new LayerInfo(u"Cut", u"CT", u"Cut", RGBColour(), 0, nullptr));
        LayerInfo* hidden = new LayerInfo(u"Off", u"CT", u"Off", RGBColour(), 0, nullptr);
        hidden->Visible = 0;
        Add(hidden);
        LayerInfo* show = new LayerInfo(u"Show", u"NT0", u"Show", RGBColour(), 0, nullptr);
        show->LineType = LayerInfo::LT_DISPLAY;
        Add(show);
        VokDatabase::Get()->layers = &m_layers;
    }
    // The destructor body runs before the members are destroyed, so the global pointer has left
    // m_layers by the time that table goes away.
    ~CopyLayers() { VokDatabase::Get()->layers = m_old; }

private:
    void Add(LayerInfo* layer) { m_layers.SetLayer(m_layers.FreeSlot(), layer); }
    LayerDatabase m_layers;
    LayerDatabase* m_old;
};

// Builds a Central Island holding a single text element cut with CT1, so two such Islands differ
// in nothing but their text.
Island* TextIsland(const char16_t* text)
{
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 0);
    s->InsertElement(new TextDef(VokText(text), 10, 10, 5, 0, 0, 1, 0));
    island->InsertSection(s);
    return island;
}

// A V-notch drawn as a line.
class VNotchMark : public LineDef
{
public:
    VNotchMark(const Point2D& a, const Point2D& b) : LineDef(a, b) { kind = KindVNotch; }
    // Without this override a copied mark would not be built as a VNotchMark; the constructor sets
    // the kind again, so just the end points need passing on.
    Def* Clone() const override { return new VNotchMark(StartPoint(), EndPoint()); }
};

} // namespace

TEST(PartCopyTest, CloneIsDeepAndEqualBothWays)
{
    std::unique_ptr<Part> part(PlateWithHoles());
    part->name.AssignStr(u"Side A");
    part->gauge = 3;
    part->material = 7;
    part->grainFixed = 1;
    part->grainAngle = 90;
    part->quantity = 4;
    part->insulationPart = 5;
    part->origin.Set(12, 34);
    part->AddBend(100, 90, 1, 0, 50);
    ASSERT_NE(nullptr, part->bendingInfo);

    std::unique_ptr<Part> copy(part->Clone(0));
    ASSERT_EQ(3, copy->Count());
    EXPECT_TRUE(copy->Equals(*part));
    EXPECT_TRUE(copy->Equals(*part, true));
    EXPECT_EQ(4, copy->quantity);
    // The source holds 5 here and the copy is expected to hold 1, yet both comparisons above
    // accept the pair.
    EXPECT_EQ(1, copy->insulationPart);
    ASSERT_NE(nullptr, copy->bendingInfo);
    EXPECT_NE(part->bendingInfo, copy->bendingInfo);
    EXPECT_NE(part->IslandAt(0), copy->IslandAt(0));

    // Changing the copy leaves the source alone.
    copy->IslandAt(0)->Move(Point2D(5, 0));
    Box2D b;
    // The Island moved by 5 belongs to the copy, so the source must still measure 200 by 100 from
    // the origin.
    EXPECT_TRUE(flattest::SameBox(part->GetBounds(b, Part::CutProfile), 0, 0, 200, 100));
    EXPECT_FALSE(copy->Equals(*part));
}

TEST(PartCopyTest, StoredAndReadBackComparesEqual)
{
    std::unique_ptr<Part> part(PlateWithHoles());
    part->name.AssignStr(u"Cheek");
    part->origin.Set(-3, 8);
    part->AddBend(60, -45, 2, 1, 10);
    std::unique_ptr<Part> back = flattest::RoundTrip<Part>(*part);
    ASSERT_TRUE(back);
    // Fields outside the stored form come from the constructor on both.
    EXPECT_TRUE(back->Equals(*part));
    // The new name differs from the stored one in case alone: the strict comparison rejects it and
    // the loose one accepts it.
    back->name.AssignStr(u"cheek");
    EXPECT_FALSE(back->Equals(*part));
    EXPECT_TRUE(back->Equals(*part, true));
}

TEST(PartCopyTest, InactiveIslandsLeftOutOnlyWhenAsked)
{
    CopyLayers layers;
    std::unique_ptr<Part> hidden(new Part());
    hidden->InsertIsland(Rectangle(Island::Outer, 0, 0, 10, 10));
    hidden->IslandAt(0)->layerIndex = 2;
    Box2D b;
    // Measuring the source before cloning gives it a box that a careless copy could carry over.
    hidden->GetBounds(b, Part::SkipNotches);

    std::unique_ptr<Part> active(hidden->Clone(Part::OnlyProcessedIslands));
    EXPECT_EQ(0, active->Count());
    // b still holds the 10 by 10 box from the source, so a call that left it untouched would fail
    // the next check as well.
    active->GetBounds(b, Part::SkipNotches);
    EXPECT_FALSE(flattest::SameBox(b, 0, 0, 10, 10));   // computed afresh, not the copied cache

    std::unique_ptr<Part> mixed(PlateWithHoles());
    mixed->IslandAt(1)->layerIndex = 3;   // display-only
    mixed->IslandAt(2)->SetToolName(u"NT0");
    std::unique_ptr<Part> all(mixed->Clone(0));
    ASSERT_EQ(3, all->Count());
    EXPECT_EQ(3, all->IslandAt(1)->layerIndex);
    EXPECT_TRUE(all->IslandAt(2)->HasToolNT0());
    // A contour with elements is cut even without a tool; display-only is not.
    std::unique_ptr<Part> cut(mixed->Clone(Part::OnlyProcessedIslands));
    ASSERT_EQ(2, cut->Count());
    // The display-only Island at index 1 is dropped, which moves the NT0 contour from index 2 to
    // index 1.
    EXPECT_TRUE(cut->IslandAt(1)->HasToolNT0());
}

TEST(PartCopyTest, LooseEqualsIgnoresIslandsThatAreNotCut)
{
    CopyLayers layers;
    // Each case holds a function rather than an Island, so the Island is built when the loop
    // inserts it into a Part.
    struct Case { const char* what; std::function<Island*()> extra; } cases[] = {
        {"hidden layer", [] { Island* i = Rectangle(Island::Inner, 1, 1, 2, 2); i->layerIndex = 2; return i; }},
        {"no tool", [] { Island* i = Rectangle(Island::Inner, 1, 1, 2, 2); i->SetToolName(u"NT0"); return i; }},
        {"auto text", [] { return TextIsland(u"autotext"); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Part> a(PlateWithHoles());
        std::unique_ptr<Part> b(PlateWithHoles());
        // Inserting at position 1 shifts the holes behind it, so the loose comparison has to skip
        // the extra Island instead of pairing Islands by index. The NT0 contour is skipped here
        // although Clone with OnlyProcessedIslands keeps such a contour.
        b->InsertIsland(c.extra(), 1);
        EXPECT_TRUE(a->Equals(*b, true)) << c.what;
        EXPECT_FALSE(a->Equals(*b, false)) << c.what;
    }
    // An ordinary text Island is cut and counts.
    std::unique_ptr<Part> a(PlateWithHoles());
    std::unique_ptr<Part> b(PlateWithHoles());
    b->InsertIsland(TextIsland(u"LABEL"));
    EXPECT_FALSE(a->Equals(*b, true));
}

TEST(PartCopyTest, GrainComparedOnlyWhenBothFixed)
{
    // With both grains fixed, a difference of 0.005 passes and one of 0.02 fails, so the tolerance
    // lies between them. As soon as one side is not fixed, even 90 against 120 counts as equal.
    struct Case { double other; int32_t fixedA, fixedB; bool equal; } cases[] = {
        {90.005, 1, 1, true}, {90.02, 1, 1, false}, {120, 0, 1, true}, {120, 1, 0, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Part> a(PlateWithHoles());
        std::unique_ptr<Part> b(PlateWithHoles());
        a->grainAngle = 90;
        a->grainFixed = c.fixedA;
        b->grainAngle = c.other;
        b->grainFixed = c.fixedB;
        EXPECT_EQ(c.equal, a->Equals(*b)) << c.other;
        EXPECT_EQ(c.equal, a->Equals(*b, true)) << c.other;
    }
    std::unique_ptr<Part> a(PlateWithHoles());
    std::unique_ptr<Part> b(PlateWithHoles());
    b->gauge = 4;
    EXPECT_FALSE(a->Equals(*b, true));
    // The gauge is made equal again so that the origin alone decides the next two results: 0.01 is
    // a difference, 0.0001 is not, even in the loose comparison.
    b->gauge = a->gauge;
    b->origin.Set(0.01, 0);
    EXPECT_FALSE(a->Equals(*b, true));
    b->origin.Set(0.0001, 0);
    EXPECT_TRUE(a->Equals(*b, true));
}

TEST(PartCopyTest, TransformedCopyMovesElementsButNotNotches)
{
    std::unique_ptr<Part> part(new Part());
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 0);
    s->InsertElement(new LineDef(1, 1, 3, 1, 0));
    s->InsertElement(new VNotchMark(Point2D(3, 1), Point2D(3, 2)));
    s->InsertElement(new ArcDef(5, 1, 2, 180, 0, 1));
    s->InsertElement(new ReferencePointDef(Point2D(4, 4), u"R", 8, 0));
    island->InsertSection(s);
    part->InsertIsland(island);

    InsertInfo t;
    t.xscale = 2;
    t.yscale = 1;
    std::unique_ptr<Part> copy(part->TransformedCopy(t, false));
    Section* c = copy->IslandAt(0)->SectionAt(0);
    ASSERT_EQ(4, c->Count());
    // Doubling x while y stays takes the line from (1, 1)-(3, 1) to (2, 1)-(6, 1). The notch began
    // where that line ended, and it keeps x = 3 while the line end moves on to 6.
    EXPECT_TRUE(c->ElementAt(0)->StartPoint().Equals(Point2D(2, 1)));
    EXPECT_TRUE(c->ElementAt(0)->EndPoint().Equals(Point2D(6, 1)));
    EXPECT_TRUE(c->ElementAt(1)->StartPoint().Equals(Point2D(3, 1)));   // notch stays
    // The arc has its centre at (5, 1) and radius 2, so it runs from (3, 1) to (7, 1); doubling x
    // gives 6 and 14.
    EXPECT_TRUE(c->ElementAt(2)->StartPoint().Equals(Point2D(6, 1)));
    EXPECT_TRUE(c->ElementAt(2)->EndPoint().Equals(Point2D(14, 1)));
    EXPECT_TRUE(c->ElementAt(3)->StartPoint().Equals(Point2D(8, 4)));
    // The source keeps its geometry.
    EXPECT_TRUE(s->ElementAt(0)->EndPoint().Equals(Point2D(3, 1)));

    // Rotation about the base point and the shift to the second point.
    InsertInfo turn;
    turn.x = 1;
    turn.y = 1;
    turn.angle = 90;
    turn.xint = 11;
    turn.yint = 1;
    std::unique_ptr<Part> turned(part->TransformedCopy(turn, false));
    Def* line = turned->IslandAt(0)->SectionAt(0)->ElementAt(0);
    // The numbers fit a quarter turn about (0, 0) followed by a shift of (11 - 1, 1 - 1) = (10,
    // 0): (1, 1) turns to (-1, 1) and lands on (9, 1), and (3, 1) turns to (-1, 3) and lands on
    // (9, 3).
    EXPECT_TRUE(line->StartPoint().Equals(Point2D(9, 1)));
    EXPECT_TRUE(line->EndPoint().Equals(Point2D(9, 3)));
}
