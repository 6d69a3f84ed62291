/*
 * Checks notch entries and the database that numbers them: storing and reading back, lookup by
 * number, comparison with tolerances, leg and profile geometry, side queries and guarded deletion.
 * Profiles are built by one helper from a list of steps and then either handed to a NotchDatabase
 * or compared directly. The tests that stream, look up, compare or delete keep an
 * InstalledDatabase in scope, while the geometry and side tests work on plain stack objects.
 */
#include "testing/VokTest.h"

#include "core/Box2D.h"
#include "core/ByteBuffer.h"
#include "core/Polar2D.h"
#include "database/CNotchInfo.h"
#include "database/SeamInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

namespace {

// Each step is a move relative to the end of the one before, so the order of the list matters. The
// notch is allocated here and the caller must hand it to a database or delete it.
CNotchInfo* Profile(const char16_t* name, std::initializer_list<Point2D> side0)
{
    CNotchInfo* notch = new CNotchInfo(name, NotchKind::Profile, 0);
    for (const Point2D& p : side0)
        notch->stepsSide0.InsertAt(p, -1);
    return notch;
}

} // namespace

TEST(CNotchInfoTest, DatabaseRoundTripKeepsEveryPlace)
{
    InstalledDatabase installed;
    NotchDatabase notches;
    CNotchInfo* first = Profile(u"V", {Point2D(-3, 2), Point2D(4, 1)});
    // Side 1 gets one step against two on side 0, so the StepCount(1) check below would notice
    // swapped sides.
    first->stepsSide1.InsertAt(Point2D(1, 1), -1);
    first->seam = 2;
    first->angleSide0 = 45;
    first->optionSide1 = 2;
    first->useSeam = 0;
    first->group = u"not stored";
    notches.AddEntry(first);
    notches.AddEntry(Profile(u"gap", {}));
    notches.AddEntry(Profile(u"C", {Point2D(5, 0)}));
    notches.AddEntry(Profile(u"end", {}));
    // Added entries are numbered from 1: V is 1, gap 2, C 3 and end 4. Emptying 2 and 4 leaves one
    // hole in the middle and one at the tail, and both must survive the stream.
    notches.SetEntry(2, nullptr);
    notches.SetEntry(4, nullptr);

    NotchDatabase loaded;
    ASSERT_EQ(StoreRoundTrip(notches, loaded), 0u);
    EXPECT_EQ(loaded.CountEntries(true), 4);    // trailing place kept
    EXPECT_EQ(loaded.GetNotch(2, true), nullptr);
    EXPECT_EQ(loaded.GetNotch(4, true), nullptr);
    CNotchInfo* a = loaded.GetNotch(1, true);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->SameDetails(&installed.Database(), first, 255));
    EXPECT_EQ(a->seam, 2);
    EXPECT_EQ(a->optionSide1, 2);
    EXPECT_EQ(a->useSeam, 0);
    EXPECT_EQ(a->StepCount(1), 1);
    EXPECT_TRUE(a->group.IsEmpty());
    // C still answers to 3, so the hole at 2 did not move later entries forward.
    ASSERT_NE(loaded.GetNotch(3, true), nullptr);
    EXPECT_EQ(loaded.GetNotch(3, true)->StepAt(0, 0).X(), 5);
}

TEST(CNotchInfoTest, FixedEntriesAndNumbers)
{
    InstalledDatabase installed;
    NotchDatabase notches;
    notches.MakeFixedNotches();
    struct Case { int32_t number; int32_t kind; } cases[] = {
        {0, NotchKind::None}, {32000, NotchKind::BothSides}, {32001, NotchKind::SideOne},
        {32002, NotchKind::OversizeDefault}};
    for (const Case& c : cases) {
        CNotchInfo* fixed = notches.GetNotch(c.number, true);
        ASSERT_NE(fixed, nullptr) << c.number;
        EXPECT_EQ(fixed->kind, c.kind);
        EXPECT_EQ(notches.IndexOf(fixed), c.number);
    }
    // With true as second argument an unused number gives null. Without it the caller gets a
    // placeholder that counts as no notch.
    EXPECT_EQ(notches.GetNotch(1, true), nullptr);
    CNotchInfo* placeholder = notches.GetNotch(1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->IsNone());
    CNotchInfo outside;
    // An unknown notch gives 0, which is also the number of the fixed None entry, so 0 alone does
    // not tell the two apart.
    EXPECT_EQ(notches.IndexOf(&outside), 0);
    notches.AddEntry(Profile(u"A", {}));
    notches.AddEntry(Profile(u"B", {}));
    EXPECT_EQ(notches.IndexOf(notches.GetNotch(2)), 2);
}

TEST(CNotchInfoTest, SameContentTolerances)
{
    InstalledDatabase installed;
    VokDatabase* db = &installed.Database();
    CNotchInfo* a = Profile(u"P", {Point2D(1, 1)});
    CNotchInfo* b = Profile(u"P", {Point2D(1.005, 1)});
    EXPECT_TRUE(a->SameDetails(db, b, 255));
    // A difference of 0.005 passed above and 0.02 must fail, so the tolerance for step coordinates
    // lies between them.
    b->stepsSide0.At(0).Set(1.02, 1);
    EXPECT_FALSE(a->SameDetails(db, b, 255));
    b->kind = a->kind = NotchKind::BothSides;       // steps do not count
    EXPECT_TRUE(a->SameDetails(db, b, 255));
    b->angleSide1 = 90.005;
    EXPECT_TRUE(a->SameDetails(db, b, 255));
    b->angleSide1 = 90.02;
    EXPECT_FALSE(a->SameDetails(db, b, 255));
    // Neither notch was given to a database, so the test frees both.
    delete a;
    delete b;
}

TEST(CNotchInfoTest, FirstLegAndProfileGeometry)
{
    SeamInfo seam;
    seam.allowance1 = 5;
    CNotchInfo notch(nullptr, NotchKind::Profile);
    Polar2D leg;
    notch.FirstLeg(leg, &seam, 0);
    EXPECT_NEAR(leg.ToPoint().X(), 0, 1e-9);
    EXPECT_NEAR(leg.ToPoint().Y(), 5, 1e-9);
    // The leg must still rise by the allowance of 5, so at 30 degrees its length is 5 / sin 30 =
    // 10 and its X is 10 * cos 30 = 8.660254.
    notch.angleSide0 = 30;
    notch.FirstLeg(leg, &seam, 0);
    EXPECT_NEAR(leg.Length(), 10, 1e-9);
    EXPECT_NEAR(leg.ToPoint().X(), 8.660254, 1e-5);
    // Angles outside 1..179 are clamped.
    for (double angle : {0.0, 180.0, 200.0}) {
        notch.angleSide0 = angle;
        notch.FirstLegOfLength(leg, 2, 0);
        EXPECT_EQ(leg.Angle(), angle < 1 ? 1 : 179);
    }
    // A negative length gives an empty leg with angle 0, although the notch still holds the 200
    // from the loop.
    notch.FirstLegOfLength(leg, -1, 0);
    EXPECT_EQ(leg.Length(), 0);
    EXPECT_EQ(leg.Angle(), 0);
    notch.FirstLeg(leg, nullptr, 0);
    EXPECT_EQ(leg.Length(), 0);

    Box2D box;
    notch.ProfileBox(box, nullptr, 0);
    EXPECT_EQ(box.MinX(), 0);
    EXPECT_EQ(box.MaxY(), 0);
    // The path runs from (0, 0) to (-3, 2) and on to (1, 3). The start point belongs to the box,
    // which is why MinY is 0 and not 2.
    notch.stepsSide0.InsertAt(Point2D(-3, 2), -1);
    notch.stepsSide0.InsertAt(Point2D(4, 1), -1);
    notch.ProfileBox(box, nullptr, 0);
    EXPECT_EQ(box.MinX(), -3);
    EXPECT_EQ(box.MinY(), 0);
    EXPECT_EQ(box.MaxX(), 1);
    EXPECT_EQ(box.MaxY(), 3);
    Point2D end;
    notch.ProfileEnd(end, nullptr, 0);
    EXPECT_EQ(end.X(), 1);
    EXPECT_EQ(end.Y(), 3);
    // Only steps 0 and 1 exist; an index past the end reads as a zero step.
    EXPECT_EQ(notch.StepAt(2, 0).X(), 0);
    EXPECT_EQ(notch.AngleOf(2), 0);
}

TEST(CNotchInfoTest, FacingSideQueries)
{
    CNotchInfo sideOne(nullptr, NotchKind::SideOne);
    EXPECT_TRUE(sideOne.IsCutFacing(0));
    EXPECT_FALSE(sideOne.IsCutFacing(1));
    CNotchInfo both(nullptr, NotchKind::BothSides);
    EXPECT_TRUE(both.IsCutFacing(0));
    EXPECT_TRUE(both.IsCutFacing(1));
    CNotchInfo oversize(nullptr, NotchKind::OversizeDefault);
    EXPECT_FALSE(oversize.IsCutFacing(0));
    EXPECT_FALSE(oversize.IsCutFacing(1));
    EXPECT_EQ(oversize.WantsMarker(0, 0), 0);

    CNotchInfo none(nullptr, NotchKind::None);
    EXPECT_EQ(none.WantsMarker(1, 0), 1);
    none.optionSide1 = 1;
    EXPECT_EQ(none.WantsMarker(1, 0), 0);    // blocked by the option
    EXPECT_EQ(none.WantsMarker(0, 0), 1);    // not with a zero connector value
    none.stepsSide0.InsertAt(Point2D(2, 0), -1);
    EXPECT_EQ(none.WantsMarker(0, 1), 0);    // facing side ends right of the corner
}

TEST(CNotchInfoTest, ReferencedNotchCannotBeDeleted)
{
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    db.notches.AddEntry(Profile(u"A", {}));
    db.notches.AddEntry(Profile(u"B", {}));
    db.notches.AddEntry(Profile(u"C", {}));
    SeamInfo* seam = new SeamInfo(u"S");
    // Notch 1 is now used by a seam's oversize and notch 2 by the take-off settings, which leaves
    // only 3 free to delete.
    seam->SetOversize(new OversizeStruct());
    seam->oversize->notch = 1;
    db.seams.AddEntry(seam);
    db.takeOff.markerNotchNotch2 = 2;

    EXPECT_FALSE(db.notches.DeleteNotch(&db, 1));
    EXPECT_FALSE(db.notches.DeleteNotch(&db, 2));
    EXPECT_TRUE(db.notches.DeleteNotch(&db, 3));
    EXPECT_EQ(db.notches.CountEntries(true), 2);
    // Pointing the oversize at a fixed number releases notch 1. Deleting it must not renumber B,
    // because other records refer to notches by number.
    seam->oversize->notch = 32002;
    EXPECT_TRUE(db.notches.DeleteNotch(&db, 1));
    EXPECT_EQ(Text(db.notches.GetNotch(2)->name), u"B");
}
