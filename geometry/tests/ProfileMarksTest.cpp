/*
 * Checks how notch and pierce elements derive their state, copy, mirror, look up their definition,
 * pass through a stream, break up and draw. The tests build elements directly and read their
 * public fields, so an expected value often shows what a constructor worked out from its
 * arguments. Where a result depends on settings, the test makes a local database current first and
 * clears it at the end, because the current database is shared state that outlives a single test.
 * The drawing test paints into a bitmap and counts the pixels that are no longer white.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>

#include "core/DynPtrArray.h"
#include "database/CNotchInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/PierceDef.h"
#include "geometry/elements/SeamNotchDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/text/DefAnnotation.h"
#include "geometry/tests/FlatTestParts.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "job/itemprops/DefDrawContext.h"

using flattest::RoundTrip;

// Negative depths act as codes: -1 sets depthFromSection and -2 sets depthFromNeighbours. The
// angles -30 and 0 both give a slit with stored angle 0, and depth 0 makes the notch invalid. The
// path length is twice the absolute depth whatever the angle, so 5 gives 10 and -2 gives 4.
TEST(ProfileMarks, VNotchConstructorDerivesItsFlags)
{
    struct Case {
        double depth, angle;
        double storedAngle;
        int32_t slit, fromSection, fromNeighbours;
        bool invalid;
        double pathLength;
    } cases[] = {
        {5, -30, 0, 1, 0, 0, false, 10},
        {0, 90, 90, 0, 0, 0, true, 0},
        {-2, 90, 90, 0, 0, 1, false, 4},
        {-1, 60, 60, 0, 1, 0, false, 2},
        {3, 0, 0, 1, 0, 0, false, 6},
    };
    for (const Case& c : cases) {
        VNotchDef notch(c.depth, c.angle, 1, 1, 0);
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(Def::KindVNotch, notch.kind);
        EXPECT_EQ(c.storedAngle, notch.angle);
        EXPECT_EQ(c.slit, notch.slit);
        EXPECT_EQ(c.fromSection, notch.depthFromSection);
        EXPECT_EQ(c.fromNeighbours, notch.depthFromNeighbours);
        EXPECT_EQ(c.invalid, notch.IsInvalid());
        EXPECT_DOUBLE_EQ(c.pathLength, notch.PathLength());
        EXPECT_EQ(0, notch.reserved1);
        EXPECT_EQ(0, notch.reserved2);
    }
    VNotchDef changed(4, 90, 1, 1, 0);
    // A plain write to the field bypasses the constructor, so Recalculate runs before the validity
    // is asked for.
    changed.depth = 0;
    changed.Recalculate();
    EXPECT_TRUE(changed.IsInvalid());
}

TEST(ProfileMarks, VNotchCloneOfTheSplitKindIsAPlainVNotch)
{
    VNotchDef notch(4, 45, 0, 7, 5);
    // The kind is overwritten by hand. The copy goes back to KindVNotch, while the tag and the
    // constructor's values come across unchanged.
    notch.kind = Def::KindSplitVNotch;
    notch.tag = 12;
    std::unique_ptr<Def> copy(notch.Clone());
    VNotchDef* v = dynamic_cast<VNotchDef*>(copy.get());
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(Def::KindVNotch, v->kind);
    EXPECT_EQ(12, v->tag);
    EXPECT_EQ(4, v->depth);
    EXPECT_EQ(45, v->angle);
    EXPECT_EQ(0, v->noRebuild);
    EXPECT_EQ(7, v->secondFlag);
    EXPECT_EQ(5, v->style);
}

TEST(ProfileMarks, CNotchSideFlipsUnderMirrorAndReverse)
{
    // Mirroring and reversing both toggle the side between 0 and 1. The position of the mirror
    // axis has no influence: 17 turns 0 into 1, and -3 turns it back.
    CNotchDef notch(0, CNotchDef::Female, 3, 2.5, 0);
    EXPECT_EQ(Def::KindCNotch, notch.kind);
    EXPECT_EQ(1, notch.linked);
    EXPECT_EQ(-1, notch.notchIndex);
    notch.MirrorX(17);
    EXPECT_EQ(1, notch.side);
    notch.MirrorX(-3);
    EXPECT_EQ(0, notch.side);
    notch.Reverse();
    notch.Reverse();
    EXPECT_EQ(0, notch.side);
    notch.side = 5;    // anything but 0 becomes 0
    notch.Reverse();
    EXPECT_EQ(0, notch.side);
}

TEST(ProfileMarks, CNotchCloneKeepsLinkIndexAndActivity)
{
    CNotchDef notch(1, CNotchDef::Male, 4, 1.25, 0);
    // A new notch has linked 1 and notchIndex -1. Both get other values here, so a copy that
    // merely ran the constructor again would fail.
    notch.linked = 0;
    notch.notchIndex = 32001;
    std::unique_ptr<Def> copy(notch.Clone());
    CNotchDef* c = dynamic_cast<CNotchDef*>(copy.get());
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, c->side);
    EXPECT_EQ(CNotchDef::Male, c->sex);
    EXPECT_EQ(4, c->subType);
    EXPECT_EQ(1.25, c->value);
    EXPECT_EQ(0, c->linked);
    EXPECT_EQ(32001, c->notchIndex);
    EXPECT_EQ(0, c->active);
}

TEST(ProfileMarks, CNotchFindsItsDefinition)
{
    VokDatabase db;
    db.InitDefaults();
    // An index is resolved through the current database, so it must be set before a definition is
    // asked for and cleared before the local db is destroyed.
    VokDatabase::SetCurrent(&db);
    CNotchInfo* user = new CNotchInfo(u"user", NotchKind::Profile);
    const int32_t number = db.notches.AddEntry(user);

    CNotchDef byEntry(0, user, CNotchDef::Female);
    EXPECT_EQ(number, byEntry.notchIndex);
    EXPECT_EQ(0, byEntry.subType);
    EXPECT_EQ(1, byEntry.active);
    EXPECT_EQ(user, byEntry.NotchDefinition(nullptr));
    // A null entry gives index 0, which resolves to the same definition as GetNotch(0, true).
    CNotchDef none(0, nullptr, CNotchDef::FromDatabase);
    EXPECT_EQ(0, none.notchIndex);
    EXPECT_EQ(db.notches.GetNotch(0, true), none.NotchDefinition(nullptr));
    // 32000 resolves to a definition of kind BothSides, while an unknown index such as 77 gives
    // null, so callers have to check the result.
    none.notchIndex = 32000;
    EXPECT_EQ(NotchKind::BothSides, none.NotchDefinition(nullptr)->kind);
    none.notchIndex = 77;
    EXPECT_EQ(nullptr, none.NotchDefinition(nullptr));

    // Without an index: the Section's notch, none without a cursor.
    CNotchDef fromSection(0, CNotchDef::Male, 0, 0, 1);
    EXPECT_EQ(nullptr, fromSection.NotchDefinition(nullptr));
    Island island(Island::Outer);
    // This section has no notch assigned, so even a valid cursor on it leads to null.
    Section* plain = new Section(u"CT1", 1);
    plain->InsertElement(new CNotchDef(0, CNotchDef::Male, 0, 0, 1));
    island.InsertSection(plain);
    ElementCursor cursor(0, &island);
    ASSERT_TRUE(cursor.IsValid());
    EXPECT_EQ(nullptr, fromSection.NotchDefinition(&cursor));
    VokDatabase::ClearCurrent();
}

TEST(ProfileMarks, MarksSurviveTheStream)
{
    Def::RegisterStoredClasses();
    {
        PierceDef pierce(3.5, -2, u'X');
        pierce.tag = 4;
        auto read = RoundTrip<PierceDef>(pierce);
        ASSERT_TRUE(read);
        EXPECT_EQ(3.5, read->x);
        EXPECT_EQ(-2, read->y);
        EXPECT_EQ(u'X', read->symbol);
        EXPECT_EQ(4, read->tag);
        EXPECT_EQ(Def::KindPierce, read->kind);
        EXPECT_FALSE(read->IsInvalid());
    }
    {
        // Depth -1 must come back as the code it is, together with the depthFromSection flag that
        // goes with it.
        VNotchDef notch(-1, 30, 0, 1, 4);
        // The constructor leaves reserved1 at 0, so a 9 after reading proves that the field itself
        // is stored.
        notch.reserved1 = 9;
        auto read = RoundTrip<VNotchDef>(notch);
        ASSERT_TRUE(read);
        EXPECT_EQ(-1, read->depth);
        EXPECT_EQ(30, read->angle);
        EXPECT_EQ(0, read->noRebuild);
        EXPECT_EQ(1, read->depthFromSection);
        EXPECT_EQ(9, read->reserved1);
        EXPECT_EQ(4, read->style);
        EXPECT_FALSE(read->IsInvalid());
    }
    {
        CNotchDef notch(1, CNotchDef::Female, 6, 2.75, 0);
        notch.notchIndex = 5;
        notch.linked = 0;
        // The annotation is an object of its own. Reading has to rebuild it with its text as well
        // as the notch's own fields.
        notch.annotation = new DefAnnotation(VokText(u"C1"));
        auto read = RoundTrip<CNotchDef>(notch);
        ASSERT_TRUE(read);
        EXPECT_EQ(1, read->side);
        EXPECT_EQ(CNotchDef::Female, read->sex);
        EXPECT_EQ(6, read->subType);
        EXPECT_EQ(5, read->notchIndex);
        EXPECT_EQ(0, read->linked);
        EXPECT_EQ(2.75, read->value);
        EXPECT_EQ(0, read->active);
        ASSERT_NE(nullptr, read->annotation);
        EXPECT_TRUE(read->annotation->text.EqualsExact(VokText(u"C1")));
    }
    {
        SeamNotchDef notch(-1);
        notch.enabled = 0;
        auto read = RoundTrip<SeamNotchDef>(notch);
        ASSERT_TRUE(read);
        EXPECT_EQ(-1, read->size);
        EXPECT_EQ(0, read->enabled);
        EXPECT_EQ(Def::KindSeamNotch, read->kind);
    }
}

TEST(ProfileMarks, PierceIsAPointWithFixedBounds)
{
    PierceDef pierce(10, 20, 0);
    EXPECT_FALSE(pierce.IsInvalid());
    // The box reaches 1 beyond the point: x 10 gives a MinX of 9, and y 20 gives a MaxY of 21.
    const Box2D& box = pierce.Bounds();
    EXPECT_EQ(9, box.MinX());
    EXPECT_EQ(21, box.MaxY());
    // Move shifts the cached box along with the point and keeps it valid: 9 + 1 = 10 and 21 + 2 =
    // 23.
    pierce.Move(Point2D(1, 2));
    EXPECT_TRUE(pierce.boundsValid);
    EXPECT_EQ(10, pierce.bounds.MinX());
    EXPECT_EQ(23, pierce.bounds.MaxY());
    EXPECT_EQ(11, pierce.NearestPoint(Point2D(100, 100)).X());
    // Mirroring drops the cached box instead of moving it, so code that reads the bounds field
    // directly must look at boundsValid first.
    pierce.MirrorX(0);
    EXPECT_EQ(-11, pierce.StartPoint().X());
    EXPECT_FALSE(pierce.boundsValid);
    // The point is now (-11, 22). A quarter turn maps (x, y) to (-y, x), which gives (-22, -11).
    pierce.Rotate(Point2D(0, 0), 90);
    EXPECT_NEAR(-22, pierce.x, 1e-9);
    EXPECT_NEAR(-11, pierce.y, 1e-9);
    std::unique_ptr<Def> copy(pierce.Clone());
    EXPECT_NEAR(-22, copy->EndPoint().X(), 1e-9);
}

TEST(ProfileMarks, PierceDecomposesIntoACircleAfterItself)
{
    VokDatabase db;
    VokDatabase::SetCurrent(&db);
    DynPtrArray<Def> list;
    PierceDef* pierce = new PierceDef(2, 3, 0);
    list.InsertAt(pierce, -1);
    list.InsertAt(new PierceDef(5, 5, 0), -1);
    // The index names the pierce on entry and the inserted circle on return, so a loop that steps
    // on from it reaches the second pierce next.
    int32_t index = 0;
    EXPECT_EQ(1, pierce->Decompose(list, &index, 0));
    EXPECT_EQ(1, index);
    ASSERT_EQ(3, list.Count());
    EXPECT_EQ(pierce, list.At(0));
    CircleDef* circle = dynamic_cast<CircleDef*>(list.At(1));
    ASSERT_NE(nullptr, circle);
    EXPECT_EQ(2, circle->Centre().X());
    EXPECT_EQ(1, circle->Radius(Def::QueryOnly));

    // The radius follows the unit system of the current database: 1 before, 0.05 with imperial
    // units. Index 10 lies beyond the three elements, and the new circle lands at the end,
    // position 3.
    db.setup.unitSystem = SetupInfo::UnitsImperial;
    index = 10;
    pierce->Decompose(list, &index, 0);
    EXPECT_EQ(4, list.Count());
    EXPECT_EQ(0.05, static_cast<CircleDef*>(list.At(3))->Radius(Def::QueryOnly));
    // The elements are deleted by hand, including the circles that Decompose created.
    for (int32_t i = 0; i < list.Count(); ++i)
        delete list.At(i);
    VokDatabase::ClearCurrent();
}

TEST(ProfileMarks, PierceDrawsANineByNineCross)
{
    Display screen;
    screen.BeginPaint();
    BitmapDisplay* surface = new BitmapDisplay(new wBitmap(SIZE{60, 60}, &screen), &screen);
    wBrush white{RGBColour(255, 255, 255)};
    surface->FillRect(IntRect(0, 0, 60, 60), &white);
    DefDrawContext ctx;
    ctx.SetDisplay(surface);
    ctx.SetMapping(1, 1, 1);
    // This origin puts the pierce in the middle of the 60 x 60 bitmap, so the cross has room
    // around it.
    ctx.SetOrigin(30, 30);
    PierceDef pierce(0, 0, 0);
    pierce.Draw(ctx, nullptr, nullptr);
    // The limits start inverted, so the first inked pixel sets all four.
    int32_t minX = 60, maxX = -1, minY = 60, maxY = -1, inked = 0;
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 60; ++x) {
            if (GetPixel(surface->GetDC(), x, y) == RGB(255, 255, 255))
                continue;
            ++inked;
            minX = x < minX ? x : minX;
            maxX = x > maxX ? x : maxX;
            minY = y < minY ? y : minY;
            maxY = y > maxY ? y : maxY;
        }
    }
    EXPECT_EQ(15, inked);    // two diagonals of 8 pixels sharing the centre, no end pixels
    EXPECT_LE(maxX - minX, 8);
    EXPECT_LE(maxY - minY, 8);
    // Reads the field rather than calling Bounds(), so the box has to be filled in by the time
    // Draw returns.
    EXPECT_EQ(2, pierce.bounds.MaxX() - pierce.bounds.MinX());
    delete surface;
    screen.EndPaint();
}
