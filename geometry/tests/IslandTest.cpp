/*
 * Checks the Island as a container of Sections: its defaults, bounds, area and length, storing and
 * reading, copying and comparing, pockets and layers. Bounds are worked out for a filter that
 * leaves out some kinds of element, and kept in a cache that each change of shape has to move or
 * empty. Several tests therefore fill the cache first and then look at what moving, rotating,
 * storing or cloning does to it. The storing tests also read hand-made data that ends early or
 * holds an impossible count.
 */
#include "testing/VokTest.h"
#include "geometry/flat/PocketControl.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Forged;
using flattest::Rectangle;
using flattest::RoundTrip;
using flattest::SameBox;

namespace {

// Outline 0,0-100,50 with a lead-in from (-20, -20) and, when asked, a
// V-notch mark sticking out above (a line given the notch kind: it does not
// survive copying).
Island* OutlineWithLeadAndNotch(bool withNotch = true)
{
    Island* island = Rectangle(Island::Outer, 0, 0, 100, 50);
    Section* lead = new Section(u"CT1", 1);
    lead->type = Section::TypeLeadIn;
    lead->InsertElement(new LineDef(-20, -20, 0, 0, 0));
    // Goes in front, so the outline is Section 1 from here on and the tests below index it that
    // way.
    island->InsertSection(lead, 0);
    if (withNotch) {
        LineDef* notch = new LineDef(50, 50, 50, 60, 0);
        notch->kind = Def::KindVNotch;
        // Index 2 is behind the side along y = 50, on which the notch stands.
        island->SectionAt(1)->InsertElement(notch, 2);
    }
    return island;
}

} // namespace

// OlderFileKeepsLaterFieldsAtTheirDefaults expects the same colour, affectsRepair and cutFlag for
// fields that were not stored, so changing a default here changes how such data is read.
TEST(IslandTest, NewIslandDefaults)
{
    Island island(Island::Outer);
    EXPECT_EQ(7, island.colour);
    EXPECT_EQ(1, island.affectsRepair);
    EXPECT_EQ(1, island.cutFlag);
    EXPECT_EQ(0, island.layerIndex);
    EXPECT_EQ(0, island.Count());
    EXPECT_EQ(Island::Outer, island.cutSide);
    EXPECT_FALSE(island.IsPocket());
}

TEST(IslandTest, BoundsFollowTheFilter)
{
    std::unique_ptr<Island> island(OutlineWithLeadAndNotch());
    Box2D b;
    struct Case {
        int32_t filter;
        double x0, y0, x1, y1;
    } cases[] = {
        {0x02EF, 0, 0, 100, 50},    // cut contour: no lead, no notch
        {0x00AC, -20, -20, 100, 50}, // notches left out, lead kept
        {0x0001, 0, 0, 100, 60},    // lead left out, notch kept
        {0x0000, -20, -20, 100, 60},
        {0x0010, 50, 50, 50, 60},   // only the notch is not a shape
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBox(island->GetBounds(b, c.filter), c.x0, c.y0, c.x1, c.y1)) << c.filter;
    // Each filter has a cache entry of its own, while box holds the last answer.
    EXPECT_EQ(5, island->boxCache.Count());
    EXPECT_TRUE(SameBox(island->box, 50, 50, 50, 60));
}

TEST(IslandTest, CacheMovesWithTheIslandAndEmptiesOnRotation)
{
    std::unique_ptr<Island> island(OutlineWithLeadAndNotch());
    Box2D b;
    island->GetBounds(b, 0x2EF);
    island->GetBounds(b, 0);
    // An element changed behind the cache's back shows the cache is used.
    island->SectionAt(1)->ElementAt(0)->Move(Point2D(-1000, 0));
    // Still the old box although a side was moved 1000 away: changing an element directly does not
    // empty the cache. The next line puts the side back.
    EXPECT_TRUE(SameBox(island->GetBounds(b, 0x2EF), 0, 0, 100, 50));
    island->SectionAt(1)->ElementAt(0)->Move(Point2D(1000, 0));

    island->Move(Point2D(5, -2));
    // Both entries are kept and shifted by (5, -2) rather than measured anew. The wider one goes
    // from -20, -20, 100, 60 to -15, -22, 105, 58.
    EXPECT_EQ(2, island->boxCache.Count());
    EXPECT_TRUE(SameBox(island->GetBounds(b, 0x2EF), 5, -2, 105, 48));
    EXPECT_TRUE(SameBox(island->GetBounds(b, 0), -15, -22, 105, 58));
    island->ClearBoxCache(0);
    EXPECT_TRUE(SameBox(island->GetBounds(b, 0x2EF), 5, -2, 105, 48));

    // An offset moves the answer only, not the cached box.
    EXPECT_TRUE(SameBox(island->GetBounds(b, 0x2EF, 3, 4), 8, 2, 108, 52));
    EXPECT_TRUE(SameBox(island->GetBounds(b, 0x2EF), 5, -2, 105, 48));

    // Two whole turns change nothing, so the cached box remains valid. A quarter turn does not
    // keep the box's corners and empties the cache.
    island->Rotate(Point2D(0, 0), 720);
    EXPECT_EQ(1, island->boxCache.Count());
    island->Rotate(Point2D(5, -2), 90);
    EXPECT_EQ(0, island->boxCache.Count());
    // About (5, -2) the width of 100 turns into height, -2 to 98, and the height of 50 goes to the
    // left, 5 down to -45.
    EXPECT_TRUE(SameBox(island->GetBounds(b, 0x2EF), -45, -2, 5, 98));
}

// The area is positive for an outer contour, negative for a hole and 0 for a central cut, so
// adding up the Islands takes the holes off.
TEST(IslandTest, AreaSignAndLengthOfContour)
{
    std::unique_ptr<Island> outer(Rectangle(Island::Outer, 0, 0, 200, 100));
    std::unique_ptr<Island> hole(Rectangle(Island::Inner, 0, 0, 50, 50));
    std::unique_ptr<Island> central(Rectangle(Island::Central, 0, 0, 50, 50));
    EXPECT_DOUBLE_EQ(20000, outer->GetArea());
    EXPECT_DOUBLE_EQ(-2500, hole->GetArea());
    EXPECT_EQ(0, central->GetArea());
    EXPECT_DOUBLE_EQ(600, outer->GetLength(0x2EF));
    Point2D p;
    EXPECT_EQ(0, outer->GetStartPoint(p, 0x2EF).X());
    EXPECT_EQ(0, outer->GetEndPoint(p, 0x2EF).Y());
    // Notches do not count in the area.
    std::unique_ptr<Island> marked(OutlineWithLeadAndNotch());
    EXPECT_DOUBLE_EQ(5000, marked->GetArea());
}

// Each field gets a value other than its default where possible, so that a field lost in storing
// shows up.
TEST(IslandTest, StoredAndReadBack)
{
    std::unique_ptr<Island> island(OutlineWithLeadAndNotch(false));
    island->text = u"note";
    island->reversePoints = 1;
    island->closedState = Island::ClosedClosed;
    island->reversed = 1;
    island->layerIndex = 3;
    island->affectsRepair = 0;
    island->cutFlag = 0;
    island->colour = 5;
    island->listIndex = 2;
    island->leads.leadInKind = 2;
    island->leads.leadInLength = 7.5;
    island->leads.cornerAngle = 45;
    PocketControl pocket(3, u"CT5", PocketControl::MethodContour, 30, 1.5);
    island->SetPocket(&pocket);
    LeadsInfo stitchLeads;
    island->stitchCut = new StitchCutInfo(4, 3, 1, &stitchLeads, 0);
    Box2D b;
    // Fills the box cache and the area, so the checks for 0 below show that neither is stored.
    island->GetBounds(b, 0x2EF);
    island->GetArea();

    std::unique_ptr<Island> r = RoundTrip<Island>(*island);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Equals(*island, 0));
    EXPECT_TRUE(r->text == VokText(u"note"));
    EXPECT_EQ(1, r->reversePoints);
    EXPECT_EQ(Island::Outer, r->cutSide);
    EXPECT_EQ(Island::ClosedClosed, r->closedState);
    EXPECT_EQ(1, r->reversed);
    EXPECT_EQ(3, r->layerIndex);
    EXPECT_EQ(0, r->affectsRepair);
    EXPECT_EQ(0, r->cutFlag);
    EXPECT_EQ(5, r->colour);
    EXPECT_EQ(2, r->listIndex);
    EXPECT_EQ(7.5, r->leads.leadInLength);
    EXPECT_EQ(45, r->leads.cornerAngle);
    ASSERT_NE(nullptr, r->pocket);
    EXPECT_TRUE(r->pocket->finishTool == VokText(u"CT5"));
    ASSERT_NE(nullptr, r->stitchCut);
    EXPECT_EQ(4, r->stitchCut->stitchLength);
    EXPECT_EQ(0, r->areaValid);
    EXPECT_EQ(0, r->boxCache.Count());
    ASSERT_EQ(2, r->Count());
    EXPECT_EQ(4, r->SectionAt(1)->Count());
}

// The data ends after the closed state. The values must be written in exactly the order in which
// an Island reads them, as nothing in the data names the fields.
TEST(IslandTest, OlderFileKeepsLaterFieldsAtTheirDefaults)
{
    // Only the first section: text, flags, leads and closed state.
    Forged f(Island::ClassIdValue, [](StoreArchive& a) {
        VokText text(u"old");
        int32_t zero = 0, side = Island::Inner, closed = Island::ClosedOpen;
        LeadsInfo leads;
        a.TransferText(text);
        a.TransferInt32(zero);
        a.TransferInt32(side);
        a.TransferObject(&leads);
        a.TransferInt32(closed);
    });
    std::unique_ptr<Island> r = RoundTrip<Island>(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(Island::Inner, r->cutSide);
    EXPECT_EQ(Island::ClosedOpen, r->closedState);
    // This and the next two come from the constructor, as the data holds nothing for them.
    EXPECT_EQ(7, r->colour);
    EXPECT_EQ(1, r->affectsRepair);
    EXPECT_EQ(1, r->cutFlag);
    EXPECT_EQ(0, r->Count());
}

// A negative and a huge count must both be reported as damage instead of being used to read
// Sections. Whether an Island comes back is left open, but if so it must be empty.
TEST(IslandTest, DamagedSectionCountIsRefused)
{
    for (int32_t count : {-3, 50000000}) {
        Forged f(Island::ClassIdValue, [count](StoreArchive& a) {
            VokText text;
            int32_t zero = 0, n = count;
            LeadsInfo leads;
            a.TransferText(text);
            a.TransferInt32(zero);
            a.TransferInt32(zero);
            a.TransferObject(&leads);
            a.TransferInt32(zero);
            a.NextSection();
            // No Section follows the count.
            a.TransferInt32(n);
        });
        uint32_t errors = 0;
        std::unique_ptr<Island> r = RoundTrip<Island>(f, &errors);
        EXPECT_NE(0u, errors & StoreArchive::ErrorDamaged) << count;
        if (r) {
            EXPECT_EQ(0, r->Count());
        }
    }
}

// The copy owns Sections of its own. The text is left behind, the layer and the cached box come
// along, and the lead templates are not copied when there is no stitch record.
TEST(IslandTest, CloneIsDeepAndFollowsItsRules)
{
    std::unique_ptr<Island> island(OutlineWithLeadAndNotch(false));
    island->text = u"not copied";
    island->layerIndex = 4;
    island->stitchLeadIn = new Section(u"CT1", 0);
    Box2D b;
    island->GetBounds(b, 0x2EF);

    std::unique_ptr<Island> copy(Island::Clone(*island));
    EXPECT_TRUE(copy->Equals(*island, 0));
    EXPECT_TRUE(copy->text.IsEmpty());
    EXPECT_EQ(4, copy->layerIndex);
    EXPECT_EQ(nullptr, copy->stitchLeadIn);     // no stitch-cut record
    ASSERT_NE(nullptr, copy->pocket);           // an empty record
    EXPECT_FALSE(copy->IsPocket());
    EXPECT_EQ(1, copy->boxCache.Count());
    EXPECT_NE(island->SectionAt(1), copy->SectionAt(1));

    // Moving the copy must not reach the original, neither its elements nor its cached box.
    copy->Move(Point2D(10, 0));
    EXPECT_TRUE(SameBox(island->GetBounds(b, 0x2EF), 0, 0, 100, 50));
    EXPECT_FALSE(copy->Equals(*island, 0));

    std::unique_ptr<Island> other(Island::Clone(*island));
    other->leads.leadOutKind = 3;
    other->layerIndex = 9;
    other->listIndex = 6;
    // With 1 the comparison passes over the changed lead-out, layer and list index; with 0 the
    // difference counts.
    EXPECT_TRUE(other->Equals(*island, 1));
    EXPECT_FALSE(other->Equals(*island, 0));
}

TEST(IslandTest, PocketNeedsBothToolsAValueAndSize)
{
    std::unique_ptr<Island> island(Rectangle(Island::Inner, 0, 0, 10, 10));
    PocketControl pocket(2, u"CT1", 0, 0, 0);
    EXPECT_TRUE(island->SetPocket(&pocket));
    pocket.roughTool.Clear();
    EXPECT_FALSE(island->SetPocket(&pocket));
    pocket.roughTool = u"CT2";
    pocket.pocketValue = 0.4;
    EXPECT_FALSE(island->SetPocket(&pocket));
    std::unique_ptr<Island> tiny(Rectangle(Island::Inner, 0, 0, 0.2, 0.2));
    pocket.pocketValue = 2;
    EXPECT_FALSE(tiny->SetPocket(&pocket));
    PocketControl out(0, nullptr, 0, 0, 0);
    // Set once more after the refusals, so that GetPocket has the CT2 pocket to return.
    EXPECT_TRUE(island->SetPocket(&pocket));
    EXPECT_TRUE(island->GetPocket(out));
    EXPECT_TRUE(out.roughTool == VokText(u"CT2"));
}

// Built-in layers are held as negative indexes, 2 as -2, and 5 is refused without changing
// anything.
TEST(IslandTest, LayerAndToolHelpers)
{
    Island island(Island::Outer);
    EXPECT_FALSE(island.SetBuiltInLayer(5));
    EXPECT_EQ(0, island.layerIndex);
    EXPECT_TRUE(island.SetBuiltInLayer(2));
    EXPECT_EQ(-2, island.layerIndex);
    // With 1 as the second argument a built-in layer stays as it is; with 0 it is overwritten. The
    // result is the index now in force.
    EXPECT_EQ(-2, island.SetLayerIndex(8, 1));
    EXPECT_EQ(8, island.SetLayerIndex(8, 0));

    // One line with the no-tool code is still processed; a lone notch is not.
    std::unique_ptr<Island> line(new Island(Island::Central));
    Section* s = new Section(u"NT0", 0);
    s->InsertElement(new LineDef(0, 0, 10, 0, 0));
    line->InsertSection(s);
    EXPECT_TRUE(line->IsProcessed());
    std::unique_ptr<Island> mark(new Island(Island::Central));
    Section* m = new Section(u"NT0", 0);
    LineDef* notch = new LineDef(0, 0, 0, 5, 0);
    notch->kind = Def::KindVNotch;
    m->InsertElement(notch);
    mark->InsertSection(m);
    EXPECT_FALSE(mark->IsProcessed());
    Box2D b;
    // Under this filter the lone notch has no extent, whereas the line with the same tool keeps
    // its full box.
    EXPECT_TRUE(mark->GetBounds(b, 0x0800).IsPoint());
    EXPECT_TRUE(SameBox(line->GetBounds(b, 0x0800), 0, 0, 10, 0));

    mark->RemoveKind(Def::KindVNotch);
    // The Section goes too once its last element has been removed.
    EXPECT_EQ(0, mark->Count());
}
