#include "testing/VokTest.h"

#include "database/DatabaseConverter.h"
#include "database/LayerDatabase.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::PlateWithHoles;
using flattest::Polyline;
using flattest::Rectangle;

namespace {

const double NotFound = 2147483647.0;

Section* Lead(int type, double x0, double y0, double x1, double y1)
{
    Section* s = new Section(u"CT1", 1);
    s->type = type;
    s->InsertElement(new LineDef(x0, y0, x1, y1, 0));
    return s;
}

bool At(const Point2D& p, double x, double y)
{
    return std::abs(p.X() - x) < 1e-9 && std::abs(p.Y() - y) < 1e-9;
}

} // namespace

TEST(PartQueriesTest, NearestElementOnPlateWithHoles)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    struct Case { double x, y; int island; double distance; } cases[] = {
        {52, 50, 1, 2},      // inside the square hole, by its left edge
        {150, 50, 2, 10},    // centre of the round hole
        {1, 40, 0, 1},       // by the outline's left edge
        {150, 63, 2, 3},     // inside the round hole, nearer it than the outline
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ElementCursor cursor(ElementCursor::SkipNotches, nullptr, 0);
        EXPECT_NEAR(c.distance, plate->NearestElement(Point2D(c.x, c.y), cursor), 1e-9);
        EXPECT_EQ(plate->IslandAt(c.island), cursor.island);
        // The caller's filter is kept.
        EXPECT_EQ(uint32_t(ElementCursor::SkipNotches), cursor.GetFlags());
        ASSERT_TRUE(cursor.IsValid());
        EXPECT_NEAR(c.distance, cursor.Current()->DistanceTo(Point2D(c.x, c.y)), 1e-9);
    }
    // The square hole's left edge is its last element.
    ElementCursor cursor(0, nullptr, 0);
    plate->NearestElement(Point2D(52, 50), cursor);
    EXPECT_EQ(plate->IslandAt(1)->SectionAt(0)->ElementAt(3), cursor.Current());

    Part empty;
    ElementCursor untouched(0, plate->IslandAt(0), 0);
    EXPECT_EQ(NotFound, empty.NearestElement(Point2D(0, 0), untouched));
    EXPECT_EQ(plate->IslandAt(0), untouched.island);

    int32_t i = 9, s = 9, e = 9;
    EXPECT_NEAR(3, plate->NearestElementBySection(Point2D(150, 63), i, s, e), 1e-9);
    EXPECT_EQ(2, i);
    EXPECT_EQ(0, s);
    EXPECT_EQ(0, e);
    EXPECT_EQ(NotFound, empty.NearestElementBySection(Point2D(0, 0), i, s, e));
    EXPECT_EQ(-1, i);
    EXPECT_EQ(-1, s);
    EXPECT_EQ(-1, e);
}

TEST(PartQueriesTest, NearestCornerOverActiveIslands)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    ElementCursor cursor(ElementCursor::CutProfile, nullptr, 0);
    int32_t index = 9;
    EXPECT_NEAR(std::sqrt(8.0), plate->NearestCorner(Point2D(98, 27), &index, cursor), 1e-9);
    EXPECT_EQ(1, index);
    ASSERT_TRUE(cursor.IsValid());
    EXPECT_TRUE(At(cursor.Current()->StartPoint(), 100, 25));

    // Two corners at the same distance: the earlier Island keeps it.
    EXPECT_NEAR(std::sqrt(2.0), plate->NearestCorner(Point2D(1, 1), &index, cursor), 1e-9);
    EXPECT_EQ(0, index);

    Part empty;
    EXPECT_EQ(-1, empty.NearestCorner(Point2D(0, 0), &index, cursor));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(nullptr, cursor.island);
}

TEST(PartQueriesTest, FirstAndLastElementWithAndWithoutLeads)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    Island* outer = plate->IslandAt(0);
    outer->InsertSection(Lead(Section::TypeLeadIn, -5, 0, 0, 0), 0);
    outer->InsertSection(Lead(Section::TypeLeadOut, 0, 0, -5, -5), -1);
    Section* contour = outer->SectionAt(1);

    EXPECT_EQ(outer->SectionAt(0)->ElementAt(0), plate->FirstElement(false));
    EXPECT_EQ(contour->ElementAt(0), plate->FirstElement(true));
    EXPECT_EQ(outer->SectionAt(2)->ElementAt(0), plate->LastElement(false));
    EXPECT_EQ(contour->ElementAt(3), plate->LastElement(true));

    // An Island with nothing but a notch mark is passed by.
    Part marked;
    Island* notchOnly = new Island(Island::Outer);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new ReferencePointDef(Point2D(1, 1), u"", ReferencePointDef::TypePen, 0));
    notchOnly->InsertSection(s);
    marked.InsertIsland(notchOnly);
    EXPECT_EQ(nullptr, marked.FirstElement(true));
    marked.InsertIsland(Rectangle(Island::Inner, 0, 0, 5, 5));
    EXPECT_EQ(marked.IslandAt(1)->SectionAt(0)->ElementAt(3), marked.LastElement(true));
    EXPECT_EQ(nullptr, Part().LastElement(false));
}

TEST(PartQueriesTest, FindElementCursorSearchesEveryIsland)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    Def* circle = plate->IslandAt(2)->SectionAt(0)->ElementAt(0);
    ElementCursor cursor(ElementCursor::CutProfile, nullptr, 0);
    ASSERT_TRUE(plate->FindElementCursor(circle, cursor));
    EXPECT_EQ(plate->IslandAt(2), cursor.island);
    EXPECT_EQ(circle, cursor.Current());

    LineDef stranger(0, 0, 1, 1, 0);
    EXPECT_FALSE(plate->FindElementCursor(&stranger, cursor));
    EXPECT_EQ(nullptr, cursor.island);
}

TEST(PartQueriesTest, MergeJoinedSectionsKeepsTheLength)
{
    // The left side of a 200 x 100 outline cut in three Sections, the last
    // two marked for merging into the first.
    Part part;
    Island* island = new Island(Island::Outer);
    const double a[2][2] = {{0, 0}, {0, 30}};
    const double b[2][2] = {{0, 30}, {0, 60}};
    const double c[2][2] = {{0, 60}, {0, 100}};
    const double rest[4][2] = {{0, 100}, {200, 100}, {200, 0}, {0, 0}};
    island->InsertSection(Polyline(a, 2, false));
    island->InsertSection(Polyline(b, 2, false));
    island->InsertSection(Polyline(c, 2, false));
    island->InsertSection(Polyline(rest, 4, false));
    island->SectionAt(1)->marks = Section::MarkMerge;
    island->SectionAt(2)->marks = Section::MarkMerge;
    part.InsertIsland(island);
    const double before = part.GetLength(Part::CutProfile);

    Section* first = island->SectionAt(0);
    ElementCursor cursor(ElementCursor::CutProfile, island, 0);
    bool done = true;
    part.MergeJoinedSections(*island, first, cursor, done);
    EXPECT_FALSE(done);
    ASSERT_EQ(2, island->Count());
    EXPECT_EQ(first, island->SectionAt(0));
    ASSERT_EQ(1, first->Count());
    EXPECT_TRUE(At(first->ElementAt(0)->StartPoint(), 0, 0));
    EXPECT_TRUE(At(first->ElementAt(0)->EndPoint(), 0, 100));
    EXPECT_NEAR(before, part.GetLength(Part::CutProfile), 1e-9);
    EXPECT_EQ(uint32_t(ElementCursor::CutProfile), cursor.GetFlags());
    EXPECT_NEAR(20000, std::abs(island->GetArea()), 1e-6);

    // An open line whose marked Sections run to its end: the walk is done.
    Part open;
    Island* line = new Island(Island::Central);
    const double p[3][2] = {{0, 0}, {5, 0}, {10, 0}};
    const double q[2][2] = {{10, 0}, {20, 0}};
    line->InsertSection(Polyline(p, 3, false));
    line->InsertSection(Polyline(q, 2, false));
    line->SectionAt(1)->marks = Section::MarkMerge | Section::MarkConnector;
    open.InsertIsland(line);
    ElementCursor walk(0, line, 0);
    open.MergeJoinedSections(*line, line->SectionAt(0), walk, done);
    EXPECT_TRUE(done);
    ASSERT_EQ(1, line->Count());
    EXPECT_NEAR(20, open.GetLength(0), 1e-9);
}

TEST(PartQueriesTest, TakeReferencePointsByKind)
{
    Part part;
    Island* island = Rectangle(Island::Outer, 0, 0, 100, 50);
    island->SectionAt(0)->InsertElement(
        new ReferencePointDef(Point2D(0, 20), u"", ReferencePointDef::TypeStitch, 4), 1);
    Section* pens = new Section(u"CT1", 1);
    pens->InsertElement(new ReferencePointDef(Point2D(5, 5), u"", ReferencePointDef::TypePen, 0));
    island->InsertSection(pens);
    part.InsertIsland(island);

    DynPtrArray<Def> taken(true);
    part.TakeReferencePoints(ReferencePointDef::TypeStitch, &taken);
    ASSERT_EQ(1, taken.Count());
    EXPECT_EQ(Def::KindReferencePoint, taken.At(0)->kind);
    EXPECT_EQ(4, island->SectionAt(0)->Count());
    EXPECT_EQ(2, island->Count());

    // Without a list the points are deleted; the Section they emptied goes.
    part.TakeReferencePoints(ReferencePointDef::TypePen, nullptr);
    EXPECT_EQ(1, island->Count());
    EXPECT_EQ(4, island->SectionAt(0)->Count());
    EXPECT_EQ(1, taken.Count());
}

TEST(PartQueriesTest, InsertElementsAtStartOfTheCut)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    Island* outer = plate->IslandAt(0);
    outer->InsertSection(Lead(Section::TypeLeadIn, -5, 0, 0, 0), 0);
    Def* a = new ReferencePointDef(Point2D(0, 0), u"a", 8, 0);
    Def* b = new ReferencePointDef(Point2D(0, 0), u"b", 8, 0);
    DynPtrArray<Def> list(true);
    list.InsertAt(a, -1);
    list.InsertAt(b, -1);
    EXPECT_TRUE(plate->InsertElementsAtStart(list));
    EXPECT_EQ(0, list.Count());
    Section* contour = outer->SectionAt(1);
    ASSERT_EQ(6, contour->Count());
    EXPECT_EQ(a, contour->ElementAt(0));
    EXPECT_EQ(b, contour->ElementAt(1));
    EXPECT_EQ(1, outer->SectionAt(0)->Count());

    // Nothing to cut: the list stays the caller's.
    Part empty;
    empty.InsertIsland(new Island(Island::Outer));
    DynPtrArray<Def> kept(true);
    kept.InsertAt(new LineDef(0, 0, 1, 0, 0), -1);
    EXPECT_FALSE(empty.InsertElementsAtStart(kept));
    EXPECT_EQ(1, kept.Count());
}

TEST(PartQueriesTest, CountCornerElementsReversesCornerLoops)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    Section* loop = new Section(u"CT1", 1);
    loop->type = Section::TypeCorner;
    loop->InsertElement(new LineDef(0, 100, 3, 103, 0));
    loop->InsertElement(new LineDef(3, 103, 0, 100, 0));
    plate->IslandAt(0)->InsertSection(loop, 1);
    Section* other = new Section(u"CT1", 1);
    other->type = Section::TypeCorner;
    other->InsertElement(new LineDef(50, 25, 48, 23, 0));
    plate->IslandAt(1)->InsertSection(other, -1);

    EXPECT_EQ(3, plate->CountCornerElements());
    EXPECT_TRUE(At(loop->ElementAt(0)->StartPoint(), 0, 100));
    EXPECT_TRUE(At(loop->ElementAt(0)->EndPoint(), 3, 103));
    EXPECT_TRUE(At(other->ElementAt(0)->StartPoint(), 48, 23));
    EXPECT_EQ(0, Part().CountCornerElements());
}

TEST(PartQueriesTest, CollectStitchesCopiesEveryActiveIsland)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    EXPECT_EQ(nullptr, plate->CollectStitches());

    StitchCutInfo* outer = new StitchCutInfo(2, 2, 0, nullptr, 0);
    outer->positions.InsertAt(new StitchPos(Point2D(0, 50), 2, nullptr, 0), -1);
    outer->positions.InsertAt(new StitchPos(Point2D(100, 100), 2, nullptr, 0), -1);
    plate->IslandAt(0)->stitchCut = outer;
    StitchCutInfo* hole = new StitchCutInfo(1, 1, 0, nullptr, 0);
    hole->positions.InsertAt(new StitchPos(Point2D(160, 50), 1, nullptr, 0), -1);
    plate->IslandAt(2)->stitchCut = hole;

    std::unique_ptr<StitchCutInfo> all(plate->CollectStitches());
    ASSERT_TRUE(all);
    ASSERT_EQ(3, all->positions.Count());
    EXPECT_TRUE(At(all->positions.At(0)->GetMidPoint(), 0, 50));
    EXPECT_TRUE(At(all->positions.At(2)->GetMidPoint(), 160, 50));
    EXPECT_NE(outer->positions.At(0), all->positions.At(0));
    EXPECT_EQ(2, outer->positions.Count());
}

TEST(PartQueriesTest, RemapReferencesMapsLayersAndGoesOnAfterAFailure)
{
    VokDatabase source, target;
    LayerDatabase sourceLayers, targetLayers;
    auto add = [](LayerDatabase& db, const char16_t* name) {
        db.SetLayer(db.FreeSlot(), new LayerInfo(name, u"", u"", RGBColour(), 0, nullptr));
    };
    add(sourceLayers, u"Holes");
    add(sourceLayers, u"Marks");
    add(targetLayers, u"Outline");
    add(targetLayers, u"Holes");
    source.layers = &sourceLayers;
    target.layers = &targetLayers;

    std::unique_ptr<Part> plate(PlateWithHoles());
    // A seam the item's database does not hold: its mapping fails.
    plate->IslandAt(0)->SectionAt(0)->joinKind = Section::LongSeam;
    plate->IslandAt(0)->SectionAt(0)->joinIndex = 7;
    plate->IslandAt(0)->layerIndex = -2;
    plate->IslandAt(1)->layerIndex = 1;
    plate->IslandAt(2)->layerIndex = 2;

    DatabaseConverter converter(&source, &target, DatabaseConverter::DirectionToCurrent, nullptr,
                                DatabaseConverter::ModeByName, nullptr);
    EXPECT_FALSE(plate->RemapReferences(converter));
    EXPECT_EQ(-2, plate->IslandAt(0)->layerIndex);
    EXPECT_EQ(2, plate->IslandAt(1)->layerIndex);
    // A layer the database in use lacks is added to it.
    EXPECT_EQ(3, plate->IslandAt(2)->layerIndex);
    ASSERT_TRUE(targetLayers.GetLayer(3, true));
    EXPECT_TRUE(targetLayers.GetLayer(3, true)->Name.Equals(VokText(u"Marks")));

    plate->IslandAt(0)->SectionAt(0)->joinKind = Section::Standard;
    plate->IslandAt(1)->layerIndex = 1;
    plate->IslandAt(2)->layerIndex = 2;
    EXPECT_TRUE(plate->RemapReferences(converter));
    EXPECT_EQ(2, plate->IslandAt(1)->layerIndex);
    EXPECT_EQ(3, plate->IslandAt(2)->layerIndex);
    EXPECT_EQ(3, targetLayers.Count(true));
}

TEST(PartQueriesTest, ElementListSearches)
{
    DynPtrArray<Def> list(true);
    list.InsertAt(new LineDef(0, 0, 10, 0, 0), -1);
    list.InsertAt(new LineDef(10, 5, 10, 20, 0), -1);
    list.InsertAt(new LineDef(30, 20, 40, 20, 0), -1);

    struct Case {
        int kind;           // 0 by end, 1 x first, 2 y first
        double x, y;
        int index;          // -1: no hit
    } cases[] = {
        {0, 10.0005, 20, 1}, {0, 40, 20.0001, 2}, {0, 5, 5, -1},
        {1, 30, 0, 2},       // only the last line has an end at x 30
        {1, 36, 20, 1},      // no x hit: y 20 is the second line's end
        {2, 10, 0, 0},       // y first: the first line
        {2, 40, 33, 2},      // no y hit: x 40
        {1, 3, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.x << "," << c.y);
        Point2D point(c.x, c.y);
        int32_t index = -1, state = 4;
        const bool hit = c.kind == 0 ? Part::FindElementByEnd(list, point, index, state, 7)
                         : c.kind == 1 ? Part::FindElementByEndX(list, point, index, state, 7)
                                       : Part::FindElementByEndY(list, point, index, state, 7);
        EXPECT_EQ(c.index >= 0, hit);
        EXPECT_EQ(c.index, index);
        EXPECT_EQ(c.index >= 0 ? 7 : 4, state);
    }
    // A search that has ended does not run again.
    int32_t index = -1, state = 7;
    EXPECT_FALSE(Part::FindElementByEnd(list, Point2D(0, 0), index, state, 9));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(7, state);
}
