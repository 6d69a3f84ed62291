/*
 * Checks how a Part measures itself, follows moves, turns and scaling, and survives storage.
 * Asking for bounds fills a cache with one entry per filter and sets the centre as well; later
 * steps then either shift those entries or drop them, so the order of calls inside a test matters.
 * Storage is tested with real Parts and with forged streams that carry a bad island count or
 * objects of an unknown class. The last test covers bend angles and captions built from the user
 * interface texts.
 */
#include "testing/VokTest.h"
#include "core/UiText.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/tests/FlatTestParts.h"

#include <cmath>

using flattest::Forged;
using flattest::PlateWithHoles;
using flattest::RoundTrip;
using flattest::SameBox;

TEST(PartTest, PlateWithHolesAreaExtentsAndPieces)
{
    std::unique_ptr<Part> part(PlateWithHoles());
    // The plate is 200 x 100 = 20000. A hole of 2500 and a round one of radius 10 come off because
    // hole areas are negative and the Part adds up its islands.
    EXPECT_NEAR(20000 - 2500 - M_PI * 100, part->GetArea(), 1e-9);

    Box2D b;
    EXPECT_TRUE(SameBox(part->GetBounds(b, Part::CutProfile), 0, 0, 200, 100));
    // The centre is set as a side effect of GetBounds: half of 200 and half of 100.
    EXPECT_EQ(100, part->centre.X());
    EXPECT_EQ(50, part->centre.Y());

    Box2D outer, hole;
    part->IslandAt(0)->GetBounds(outer, Part::CutProfile);
    for (int32_t i = 1; i < part->Count(); ++i) {
        part->IslandAt(i)->GetBounds(hole, Part::CutProfile);
        EXPECT_TRUE(outer.ContainsBox(hole, 0)) << i;
        EXPECT_LT(part->IslandAt(i)->GetArea(), 0) << i;
    }
    part->IslandAt(2)->GetBounds(hole, Part::CutProfile);
    EXPECT_TRUE(SameBox(hole, 140, 40, 160, 60));
    EXPECT_GT(part->IslandAt(0)->GetArea(), 0);
}

TEST(PartTest, EmptyPartAndIslandsThatDoNotCount)
{
    Part empty;
    // Starts with non-zero values to show that an empty Part overwrites the box with zeros instead
    // of leaving it alone. That result is cached too, as the entry count below confirms.
    Box2D b(1, 2, 3, 4);
    EXPECT_TRUE(SameBox(empty.GetBounds(b, Part::CutProfile), 0, 0, 0, 0));
    EXPECT_EQ(1, empty.boxCache.Count());
    EXPECT_EQ(1, empty.centreValid);

    // An island of notches only, and one of a lone point, do not widen the
    // box; the outline that follows them is taken as the first box.
    Part part;
    Island* notches = new Island(Island::Central);
    Section* s = new Section(u"CT1", 0);
    LineDef* notch = new LineDef(-50, -50, -40, -40, 0);
    // Built as a plain line and then relabelled, so the element has ordinary line geometry but is
    // filtered as a notch.
    notch->kind = Def::KindVNotch;
    s->InsertElement(notch);
    notches->InsertSection(s);
    Island* point = new Island(Island::Central);
    Section* p = new Section(u"CT1", 0);
    p->InsertElement(new LineDef(500, 500, 500, 500, 0));
    point->InsertSection(p);
    part.InsertIsland(notches);
    part.InsertIsland(point);
    part.InsertIsland(flattest::Rectangle(Island::Outer, 10, 20, 30, 40));
    // If the skipped islands left a zero box behind to be merged, the minimum would be (0, 0) and
    // not (10, 20).
    EXPECT_TRUE(SameBox(part.GetBounds(b, Part::CutProfile), 10, 20, 30, 40));
    part.Invalidate(true, true, true);
    // Filter 0 lets the notch at (-50, -50) count. The lone point stays out even here, otherwise
    // the maximum would be 500.
    EXPECT_TRUE(SameBox(part.GetBounds(b, 0), -50, -50, 30, 40));
}

TEST(PartTest, BoxCachePerFilterMovesAndEmptiesOnOtherChanges)
{
    std::unique_ptr<Part> part(PlateWithHoles());
    part->quantity = 3;
    part->spacing = 10;
    Box2D b;
    part->GetBounds(b, Part::CutProfile);
    // Three copies at spacing 10 add (3 - 1) * 10 = 20 to the height, giving 120. The widening
    // applies to the returned box alone: no second cache entry appears and the box in the Part
    // still ends at 100.
    EXPECT_TRUE(SameBox(part->GetBounds(b, Part::CutProfile | Part::BoundsWithCopies), 0, 0, 200, 120));
    EXPECT_EQ(1, part->boxCache.Count());
    EXPECT_EQ(100, part->box.MaxY());
    part->GetBounds(b, Part::SkipNotches);
    EXPECT_EQ(2, part->boxCache.Count());

    // Moving shifts every cached box, the centre and the origin by the same offset, so both
    // entries stay usable without a new walk over the islands.
    part->Move(Point2D(5, -2));
    EXPECT_EQ(2, part->boxCache.Count());
    EXPECT_TRUE(SameBox(part->GetBounds(b, Part::CutProfile), 5, -2, 205, 98));
    EXPECT_EQ(105, part->centre.X());
    EXPECT_EQ(5, part->origin.X());
    // The moved cache agrees with a fresh walk.
    part->Invalidate(true, true, true);
    EXPECT_TRUE(SameBox(part->GetBounds(b, Part::CutProfile), 5, -2, 205, 98));

    // A full turn changes nothing: the one cached entry is kept and the angle stays 0 rather than
    // becoming 360.
    part->Rotate(Point2D(5, -2), 360, true);
    EXPECT_EQ(1, part->boxCache.Count());
    EXPECT_EQ(0, part->rotation);

    // The pivot is the plate's minimum corner. The 200 wide side now points up, from -2 to 198,
    // and the 100 high side points left, from 5 to -95; the origin lies on the pivot and stays
    // put.
    part->Rotate(Point2D(5, -2), 90, true);
    EXPECT_EQ(0, part->boxCache.Count());
    EXPECT_EQ(90, part->rotation);
    EXPECT_TRUE(SameBox(part->GetBounds(b, Part::CutProfile), -95, -2, 5, 198));
    EXPECT_NEAR(5, part->origin.X(), 1e-9);
    EXPECT_NEAR(-2, part->origin.Y(), 1e-9);
    // From 90 two turns of -90 give -90, which is kept as a negative angle and not turned into
    // 270.
    part->Rotate(Point2D(0, 0), -90, true);
    part->Rotate(Point2D(0, 0), -90, true);
    EXPECT_EQ(-90, part->rotation);

    std::unique_ptr<Part> plate(PlateWithHoles());
    // Box and area are both requested before scaling, so a value left over from the old size would
    // make the checks below fail. Doubling both axes multiplies the area by 4.
    plate->GetBounds(b, Part::CutProfile);
    plate->GetArea();
    plate->Scale(2, 2, false);
    EXPECT_EQ(0, plate->boxCache.Count());
    EXPECT_TRUE(SameBox(plate->GetBounds(b, Part::CutProfile), 0, 0, 400, 200));
    EXPECT_NEAR(4 * (20000 - 2500 - M_PI * 100), plate->GetArea(), 1e-6);
}

TEST(PartTest, SetPositionTurnsToTheAngleThenPlacesTheCorner)
{
    std::unique_ptr<Part> part(PlateWithHoles());
    // Only the stored angle is set; the geometry is not turned. Reaching 100 therefore takes a
    // turn of 100 - 10 = 90, which swaps the 200 x 100 plate to 100 x 200 before its corner is
    // placed.
    part->rotation = 10;
    Box2D b;
    part->GetBounds(b, Part::CutProfile);
    EXPECT_TRUE(part->SetPosition(Point2D(1000, 2000), 100, 0x0101, Part::CutProfile));
    EXPECT_NEAR(100, part->rotation, 1e-9);
    part->GetBounds(b, Part::CutProfile);
    EXPECT_NEAR(1000, b.MinX(), 1e-9);
    EXPECT_NEAR(2000, b.MinY(), 1e-9);
    EXPECT_NEAR(100, b.Width(), 1e-9);
    EXPECT_NEAR(200, b.Height(), 1e-9);

    part->origin.Set(3, 4);
    // Here the origin, not the box corner, lands on the target, and the angle of 0 passed in is
    // ignored: rotation remains 100.
    part->SetPosition(Point2D(0, 0), 0, 0x0004, Part::CutProfile);
    EXPECT_NEAR(0, part->origin.X(), 1e-9);
    EXPECT_NEAR(0, part->origin.Y(), 1e-9);
    EXPECT_NEAR(100, part->rotation, 1e-9);

    std::unique_ptr<Part> loose(PlateWithHoles());
    Point2D target(7, 8);
    // Moves the outlines so that their minimum corner meets the target, but leaves the origin at
    // 0, unlike Move.
    loose->MoveIslandsTo(&target);
    EXPECT_TRUE(SameBox(loose->GetBounds(b, Part::CutProfile), 7, 8, 207, 108));
    EXPECT_EQ(0, loose->origin.X());
}

TEST(PartTest, StoredAndReadBack)
{
    std::unique_ptr<Part> part(PlateWithHoles());
    part->name = u"Cheek";
    part->mirrored = 1;
    part->rotation = 37.5;
    part->itemNumber = 12;
    part->origin.Set(3, -4);
    // The bend angle of 190 is folded to 190 - 360 = -170 when the bend is added, so -170 is what
    // must come back.
    part->AddBend(100, 190, 2, 0, 50);
    part->onSheet = 0;
    part->infillMark = 1;
    part->skinFlags = 0x8002;
    part->developmentCode = 0x40000003;
    part->ductBoard.AddFold(1, DuctBoardInfo::Groove, DuctBoardInfo::Bottom, 6, -1, nullptr);
    part->ductBoard.FoldAt(0)->points.InsertAt(Point2D(1, 2), -1);
    part->ductBoard.starts.InsertAt(0, -1);
    // These last three fields are not part of the stored form. After reading they hold -2, 1 and
    // 0, so a caller that needs them has to set them again.
    part->material = 4;
    part->quantity = 5;
    part->grainFixed = 1;

    std::unique_ptr<Part> r = RoundTrip<Part>(*part);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->name == VokText(u"Cheek"));
    EXPECT_EQ(1, r->mirrored);
    EXPECT_EQ(37.5, r->rotation);
    EXPECT_EQ(12, r->itemNumber);
    EXPECT_EQ(3, r->origin.X());
    EXPECT_EQ(-4, r->origin.Y());
    ASSERT_EQ(3, r->Count());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(r->IslandAt(i)->Equals(*part->IslandAt(i), 0)) << i;
    ASSERT_NE(nullptr, r->bendingInfo);
    EXPECT_TRUE(r->bendingInfo->Equals(*part->bendingInfo));
    EXPECT_EQ(-170, r->bendingInfo->bends.At(0)->angle);
    EXPECT_EQ(0, r->onSheet);
    EXPECT_EQ(1, r->infillMark);
    EXPECT_EQ(0x8002, r->skinFlags);
    EXPECT_EQ(0x40000003, r->developmentCode);
    ASSERT_EQ(1, r->ductBoard.Count());
    EXPECT_EQ(DuctBoardInfo::Bottom, r->ductBoard.FoldAt(0)->side);
    EXPECT_EQ(2, r->ductBoard.FoldAt(0)->points.At(0).Y());
    EXPECT_EQ(1, r->ductBoard.starts.Count());
    EXPECT_NEAR(part->GetArea(), r->GetArea(), 1e-9);
    // Not stored.
    EXPECT_EQ(-2, r->material);
    EXPECT_EQ(1, r->quantity);
    EXPECT_EQ(0, r->grainFixed);
}

TEST(PartTest, DamagedIslandCountIsRefused)
{
    for (int32_t count : {-1, 2000000000}) {
        // The writer must follow the order in which a Part reads its fields, ending with the
        // island count. No island follows, so neither count can be honoured.
        Forged f(Part::ClassIdValue, [count](StoreArchive& a) {
            VokText name(u"P");
            int32_t zero = 0, n = count;
            double rotation = 0;
            a.TransferText(name);
            a.TransferInt32(zero);
            a.TransferDouble(rotation);
            a.TransferInt32(zero);
            a.TransferInt32(n);
        });
        uint32_t errors = 0;
        std::unique_ptr<Part> r = RoundTrip<Part>(f, &errors);
        EXPECT_NE(0u, errors & StoreArchive::ErrorDamaged) << count;
        // Reading may give no Part at all; if there is one, it must hold no islands.
        if (r) {
            EXPECT_EQ(0, r->Count());
        }
    }
}

TEST(PartTest, UnknownIslandObjectsLeaveGapsButNoTrailingSlots)
{
    Forged foreign(999999902, [](StoreArchive&) {});
    std::unique_ptr<Island> a(flattest::Rectangle(Island::Outer, 0, 0, 10, 10));
    std::unique_ptr<Island> c(flattest::Rectangle(Island::Inner, 2, 2, 4, 4));
    Forged f(Part::ClassIdValue, [&](StoreArchive& ar) {
        VokText name(u"P");
        int32_t zero = 0, n = 4;
        double rotation = 0;
        ar.TransferText(name);
        ar.TransferInt32(zero);
        ar.TransferDouble(rotation);
        ar.TransferInt32(zero);
        ar.TransferInt32(n);
        // Four slots are written: island, unknown, island, unknown. The unknown object in the
        // middle leaves a null so that later indexes keep their meaning, while the one at the end
        // is trimmed, giving a count of 3.
        ar.WriteObject(a.get());
        ar.WriteObject(&foreign);
        ar.WriteObject(c.get());
        ar.WriteObject(&foreign);
    });
    uint32_t errors = 0;
    std::unique_ptr<Part> r = RoundTrip<Part>(f, &errors);
    ASSERT_TRUE(r);
    ASSERT_EQ(3, r->Count());
    EXPECT_EQ(nullptr, r->IslandAt(1));
    Box2D b;
    EXPECT_TRUE(SameBox(r->GetBounds(b, Part::CutProfile), 0, 0, 10, 10));
    EXPECT_DOUBLE_EQ(100 - 4, r->GetArea());
    // Each operation has to step over the null slot. Neither the move nor the turn alters the area
    // of 100 - 4 = 96, and scaling by 2 on both axes makes it 384.
    r->Move(Point2D(1, 1));
    r->Rotate(Point2D(0, 0), 45, false);
    r->Scale(2, 2, true);
    EXPECT_EQ(nullptr, r->IslandAt(1));
    EXPECT_NEAR(4 * 96, r->GetArea(), 1e-9);
}

TEST(PartTest, BendAnglesAndCaptions)
{
    // One turn of 360 brings an angle into -180..180: 190 becomes -170 and -200 becomes 160. Both
    // limits are allowed and stay as they are.
    struct { double in, out; } angles[] = {{190, -170}, {-200, 160}, {180, 180}, {-180, -180}, {45, 45}};
    for (auto c : angles)
        EXPECT_EQ(c.out, Part::BendAngle(c.in)) << c.in;

    // The text source is shared by the whole program, so the previous one is kept and put back at
    // the end for other tests. Ids not listed give an empty text.
    UiTextSource old = SetUiTextSource([](int32_t id) -> const char16_t* {
        switch (id) {
        case 838: return u"Inner";
        case 839: return u"Outer";
        case 4869: return u"Main";
        case 4870: return u"Skin";
        case 1217: return u"Insulation";
        default: return u"";
        }
    });
    Part part;
    part.name = u"Cheek";
    struct { int32_t flags; const char16_t* caption; } cases[] = {
        {0x0000, u"Cheek"},
        {0x8002, u"Cheek (Outer Skin)"},
        {0x0001, u"Cheek (Inner Main)"},
        {0x0003, u"Cheek ( Main)"},
        {0x4000, u"Cheek (Insulation)"},
    };
    for (auto c : cases) {
        part.skinFlags = c.flags;
        VokText caption = part.GetCaption(true);
        EXPECT_TRUE(caption == VokText(c.caption)) << VokTestNarrow(caption.CStr());
        // Without the addition the caption is the bare name, whatever the flags are.
        EXPECT_TRUE(part.GetCaption(false) == VokText(u"Cheek"));
    }
    SetUiTextSource(old);
}
