/*
 * Checks the pieces a pattern makes from end profiles: pairing the profiles, choosing points on
 * them, volumes, collars, end pieces, 3D labels and the tidying of parts. Small builders make
 * profiles with known points, and most tests run a table of cases through one Pattern method.
 * Tests that need item ends or collars share a fixture that makes its own database current and
 * links a probe to an item. For end pieces a recording function is installed as the pattern's
 * developer, and the test reads back the calls it stored. Process-wide switches are saved first
 * and put back at the end.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/StripCell.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model/PatternCache.h"
#include "patterns/model3d/Annotate3D.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// Turned into a std::vector so that a whole list, order included, can be compared in one
// expectation.
std::vector<int32_t> EndPiecesList(DynArray<int32_t>& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.At(i));
    return out;
}

DynArray<double> EndPiecesAngles(std::initializer_list<double> values)
{
    DynArray<double> out;
    for (double v : values)
        out.InsertAt(v, -1);
    return out;
}

// A closed rectangular profile w x d centred at (cx, cy, z) in the XY plane,
// four corners and the first again.
DuctEnd* EndPiecesBox(double w, double d, double z, double cx = 0, double cy = 0)
{
    // The box has four segments but five points, because the first corner is repeated to close the
    // outline. The caller deletes the profile or hands it to an owning list.
    DuctEnd* end = new DuctEnd(4, 0);
    end->Width = w;
    end->Depth = d;
    end->Centre = Point3D(cx, cy, z);
    const double x[5] = {-1, 1, 1, -1, -1}, y[5] = {-1, -1, 1, 1, -1};
    for (int32_t k = 0; k < 5; ++k)
        end->Points.InsertAt(new Point3D(cx + x[k] * w / 2, cy + y[k] * d / 2, z), -1);
    return end;
}

// A ring of n + 8 points laid out like a drawn round profile (the quarter
// points doubled) and the first point again.
DuctEnd* EndPiecesRing(int32_t n, double diameter)
{
    DuctEnd* end = new DuctEnd(n, 0);
    end->Width = end->Depth = diameter;
    end->RadW = end->RadD = diameter / 2;
    // The loop runs to n + 8 inclusive, so 24 segments give 33 points and the last one falls on
    // the first. The angle comes in degrees and is turned into radians for cos and sin.
    for (int32_t k = 0; k <= n + 8; ++k) {
        const double a = Pattern::PointIndexToAngle(k, n, 0) * 3.141592653589793 / 180;
        end->Points.InsertAt(
            new Point3D(diameter / 2 * std::cos(a), diameter / 2 * std::sin(a), 0), -1);
    }
    return end;
}

// Pairing goes by EndId, so these profiles need a number and no points.
DuctEnd* EndPiecesTagged(int32_t tag)
{
    return new DuctEnd(24, tag);
}

// Pair j is made of the profiles with EndId 2j and 2j + 1. The lists are filled in falling order
// to show that the number decides and not the place in the list.
TEST(EndProfileLists, PairsComeFromEitherListInOrder)
{
    DynPtrArray<DuctEnd> first(true), second(true), pairs(true);
    DuctEnd* a0 = EndPiecesTagged(0);
    DuctEnd* a1 = EndPiecesTagged(1);
    DuctEnd* b2 = EndPiecesTagged(2);
    DuctEnd* b3 = EndPiecesTagged(3);
    first.InsertAt(a1, -1);
    first.InsertAt(a0, -1);
    second.InsertAt(b3, -1);
    second.InsertAt(b2, -1);
    // Pair 2 has its own profile only: it is deleted.
    second.InsertAt(EndPiecesTagged(4), -1);
    // With the last argument set, all three pairs keep their two places, so pair 2 is left as two
    // null entries. Profiles move out of both source lists, which must end empty because pairs now
    // owns them.
    Pattern::PairDuctEnds(first, second, 3, pairs, 1);
    ASSERT_EQ(6, pairs.Count());
    EXPECT_EQ(a0, pairs.At(0));
    EXPECT_EQ(a1, pairs.At(1));
    EXPECT_EQ(b2, pairs.At(2));
    EXPECT_EQ(b3, pairs.At(3));
    EXPECT_EQ(nullptr, pairs.At(4));
    EXPECT_EQ(nullptr, pairs.At(5));
    EXPECT_EQ(0, first.Count());
    EXPECT_EQ(0, second.Count());

    // Without keepEmpty an incomplete pair leaves nothing behind; partners
    // are looked for in the list the first profile came from.
    DynPtrArray<DuctEnd> l1(true), l2(true), l3(true), l4(true), more(true);
    l1.InsertAt(EndPiecesTagged(2), -1);
    l1.InsertAt(EndPiecesTagged(1), -1);
    l2.InsertAt(EndPiecesTagged(3), -1);
    l4.InsertAt(EndPiecesTagged(0), -1);
    // The second list joins the first and the fourth joins the third. Profiles 2 and 3 then meet
    // in l1 and make a pair. Profile 0 is in l3 while its partner 1 is in l1, so 0 is deleted and
    // 1 stays where it was.
    Pattern::JoinAndPairDuctEnds(l1, l2, l3, l4, 2, more, 0);
    EXPECT_EQ(0, l2.Count());
    EXPECT_EQ(0, l4.Count());
    ASSERT_EQ(2, more.Count());
    EXPECT_EQ(2, more.At(0)->EndId);
    EXPECT_EQ(3, more.At(1)->EndId);
    EXPECT_EQ(0, l3.Count()) << "profile 0 had no partner in its list: deleted";
    ASSERT_EQ(1, l1.Count());
    EXPECT_EQ(1, l1.At(0)->EndId);

    // The array still holds the two null entries of pair 2, so deletion has to cope with nulls,
    // and a second call on the emptied array must do no harm.
    Pattern::DeleteDuctEndArray(pairs);
    EXPECT_EQ(0, pairs.Count());
    Pattern::DeleteDuctEndArray(pairs);
    EXPECT_EQ(0, pairs.Count());
    // This profile is on the stack, so deleting it through the list would be an error. The list is
    // created as not owning for that reason.
    DuctEnd kept(24, 0);
    DynPtrArray<DuctEnd> borrowed(false);
    borrowed.InsertAt(&kept, -1);
    Pattern::DeleteDuctEndArray(borrowed);   // not owned: emptied, not deleted
    EXPECT_EQ(0, borrowed.Count());
}

// A quarter turn takes eight indexes for its six segments of 15 degrees, since the quarter points
// are doubled. So 90 is index 8, and 45 is index 4 and not 3. Mirroring turns 45 into 315, which
// is 24 + 4 = 28.
TEST(EndPointSelection, AnglesToPointIndexesOfA24SegmentEnd)
{
    struct Case
    {
        std::initializer_list<double> angles;
        int32_t mirror;
        std::vector<int32_t> indexes;
    };
    const Case cases[] = {
        {{0, 90, 180, 270}, 0, {0, 8, 16, 24}},
        {{45}, 0, {4}},
        {{10, 11}, 0, {2}},                     // one point, listed once
        {{90, 0, 45}, 1, {0, 24, 28}},          // mirrored and sorted
        {{270, 135}, 0, {24, 12}},              // unsorted without the flag
    };
    for (const Case& c : cases) {
        DynArray<double> angles = EndPiecesAngles(c.angles);
        DynArray<int32_t> out;
        // A leftover entry, to prove that the result replaces the list and is not added to it.
        out.InsertAt(99, -1);
        Pattern::AnglesToEndPointIndexes(angles, 24, out, c.mirror);
        EXPECT_EQ(c.indexes, EndPiecesList(out));
    }

    DynArray<double> angles = EndPiecesAngles({5});
    DynArray<int32_t> out;
    // The old angle 5 is thrown away and four angles 90 degrees apart are written from the start
    // angle 0, together with their point indexes.
    Pattern::SelectEvenEndPoints(&angles, 0, 4, 24, 0, &out);
    ASSERT_EQ(4, angles.Count());
    EXPECT_DOUBLE_EQ(0, angles.At(0));
    EXPECT_DOUBLE_EQ(90, angles.At(1));
    EXPECT_DOUBLE_EQ(180, angles.At(2));
    EXPECT_DOUBLE_EQ(270, angles.At(3));
    EXPECT_EQ((std::vector<int32_t>{0, 8, 16, 24}), EndPiecesList(out));
    Pattern::SelectEvenEndPoints(&angles, 30, 0, 24, 0, &out);
    EXPECT_EQ(4, angles.Count()) << "no count: the list stays";
    // The angle list may be null; this call has only to return.
    Pattern::SelectEvenEndPoints(nullptr, 30, 4, 24, 0, &out);
}

TEST(EndPointSelection, StartAnglesAndCodesOnAnEnd)
{
    // The ring has real points because selection by angle looks at the segments between them.
    DuctEnd* ring = EndPiecesRing(24, 200);
    DynArray<int32_t> out;
    // By angle: nearest segments, in the order asked, even with sort.
    ASSERT_EQ(1, Pattern().SelectEndPoints(*ring, 180, 2, 0, out, 0, 1, 0, 0));
    ASSERT_EQ(2, out.Count());
    EXPECT_DOUBLE_EQ(180, Pattern::PointIndexToAngle(out.At(0), 24, 0));
    EXPECT_DOUBLE_EQ(0, Pattern::PointIndexToAngle(out.At(1), 24, 0));
    // The angles asked for are 180 and then 180 + 180, which is 0 again. The larger index comes
    // first, which shows that the sort request had no effect here.
    EXPECT_GT(out.At(0), out.At(1));
    // A segment of no length is never chosen: points 0 and 1 coincide.
    DynArray<double> segments;
    Pattern::GetEndSegmentAngles(*ring, segments);
    EXPECT_EQ(Pattern::NoSegmentAngle, segments.At(0));
    EXPECT_NE(0, out.At(1));

    // By code: the seam points of the code, sorted on request.
    DynArray<int32_t> expected;
    Pattern::SeamPointsForCode(1000, 4, expected, 24, 0, 0, 0, 0);
    ASSERT_EQ(1, Pattern().SelectEndPoints(*ring, 1000, 4, 0, out, 0, 1, 0, 0));
    // The seam points are sorted here because the call below asks for sorting. Without this the
    // two lists could differ in order alone.
    Pattern::SortIndexList(expected);
    EXPECT_EQ(EndPiecesList(expected), EndPiecesList(out));

    // A flat oval's quarter angle without the code flag: the points beside
    // the seam at that quarter.
    DuctEnd oval(24, 0);
    oval.Width = 300;
    oval.Depth = 100;
    oval.RadW = 50;
    oval.RadD = 50;
    Pattern::SplitPointsBesideSeam(1, 2, 24, expected);
    ASSERT_EQ(1, Pattern().SelectEndPoints(oval, 0, 2, 0, out, 0, 0, 0, 1));
    EXPECT_EQ(EndPiecesList(expected), EndPiecesList(out));
    EXPECT_EQ(0, Pattern().SelectEndPoints(oval, 0, 0, 0, out, 0, 0, 0, 1)) << "no count";

    DynArray<double> wanted = EndPiecesAngles({90, 270});
    EXPECT_EQ(1, Pattern::MatchEndSegmentAngles(*ring, wanted, out));
    EXPECT_DOUBLE_EQ(90, Pattern::PointIndexToAngle(out.At(0), 24, 0));
    delete ring;
}

// The frustum follows h / 3 * (A1 + A2 + sqrt(A1 * A2)), here 200 / 3 * (10000 + 2500 + 5000),
// about 1166667. The volume is positive whichever profile lies higher and whichever is passed
// first.
TEST(EndVolumes, VolumeBetweenTwoProfiles)
{
    struct Case
    {
        const char* what;
        double w2, z2;
        double volume;
    };
    const Case cases[] = {
        {"prism", 100, 200, 100.0 * 100 * 200},
        {"frustum", 50, 200, 200.0 / 3 * (10000 + 2500 + 5000)},
        {"prism below", 100, -200, 100.0 * 100 * 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DuctEnd* a = EndPiecesBox(100, 100, 0);
        DuctEnd* b = EndPiecesBox(c.w2, c.w2, c.z2);
        // The tolerance grows with the volume, because a fixed one would be too strict for numbers
        // in the millions.
        EXPECT_NEAR(c.volume, Pattern::VolumeBetweenEnds(nullptr, a, b, 0), 1e-6 * c.volume);
        EXPECT_NEAR(c.volume, Pattern::VolumeBetweenEnds(nullptr, b, a, 1), 1e-6 * c.volume)
            << "either order";
        EXPECT_DOUBLE_EQ(0, b->Centre.x) << "the copies took the work";
        delete a;
        delete b;
    }
    DuctEnd* a = EndPiecesBox(100, 100, 0);
    DuctEnd* ring = EndPiecesRing(24, 100);
    EXPECT_DOUBLE_EQ(0, Pattern::VolumeBetweenEnds(nullptr, a, ring, 0)) << "point counts differ";
    EXPECT_DOUBLE_EQ(0, Pattern::VolumeBetweenEnds(nullptr, a, nullptr, 0));

    // A cell between coinciding points is no cell; the first real cell
    // settles the order.
    DuctEnd* b = EndPiecesBox(100, 100, 200);
    // Separate pointers are passed to MakeEndStripCell, so a and b still name the right profiles
    // when they are deleted below.
    DuctEnd* first = a;
    DuctEnd* second = b;
    int32_t state = 0;
    // Point 4 of the box is the repeated first corner, so the cell starting there has no width. It
    // returns null and leaves state at 0, so that a later cell can still settle the order.
    EXPECT_EQ(nullptr, Pattern::MakeEndStripCell(nullptr, first, second, 4, state));
    EXPECT_EQ(0, state);
    StripCell* cell = Pattern::MakeEndStripCell(nullptr, first, second, 0, state);
    ASSERT_NE(nullptr, cell);
    EXPECT_NE(0, state);
    delete cell;
    delete a;
    delete b;
    delete ring;
}

// A probe fitting on an item with two declared ends.
class EndRecordsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test database becomes the current one before anything is built on it, and TearDown
        // takes it away again before the members are destroyed.
        VokDatabase::SetCurrent(&database);
        p = new ProbeStraight(0);
        item.pattern = p;
        p->SetItem(&item);
        // Fourteen dims are two blocks of seven, so end 0 starts at dim 0 and end 1 at dim 7.
        for (int32_t k = 0; k < 14; ++k)
            p->dims.InsertAt(new PatternDim(-1, 100, 0, PatternDim::UnitLength), -1);
        p->AddConnector(3, 4, 1, -1, u"E1", 1);
        p->AddConnector(3, 4, 1, -1, u"E2", 1);
    }
    void TearDown() override { VokDatabase::SetCurrent(nullptr); }

    // Declared before the item, so it is destroyed after it.
    VokDatabase database;
    ItemStruct item;
    ProbeStraight* p = nullptr;
};

// The argument is the number of collars to keep, not the number to remove. A number above the
// count changes nothing, and 0 empties the list. The pointer taken before trimming shows that the
// kept collars are the same objects.
TEST_F(EndRecordsTest, CollarsTrimmedFromTheEnd)
{
    for (int32_t k = 0; k < 4; ++k)
        p->AddRoundCollar(100 + k, 50, 1, u"C", 0, 2);
    ASSERT_EQ(4, p->GetItemCollarCount());
    CollarDef* second = p->GetItemCollar(1);
    p->TrimItemCollars(2);
    ASSERT_EQ(2, p->GetItemCollarCount());
    EXPECT_EQ(second, p->GetItemCollar(1));
    p->TrimItemCollars(5);
    EXPECT_EQ(2, p->GetItemCollarCount());
    p->TrimItemCollars(0);
    EXPECT_EQ(0, p->GetItemCollarCount());
}

TEST_F(EndRecordsTest, EndDimPairsAndShapeBySizes)
{
    EndLayout rec;
    Pattern::InitEndLayout(rec, 0, 7, 0, 0, 1, -1, -1, -1);
    // The dim numbers are read by an index from 0, while the layout's end base counts from 1.
    // Width and depth of an end both get the first dim of its block, 0 and then 7.
    p->SetRunEndDimPairs(rec, 3);   // the third end is not declared
    EXPECT_EQ(0, p->GetEndWidthDim(0));
    EXPECT_EQ(0, p->GetEndDepthDim(0));
    EXPECT_EQ(7, p->GetEndWidthDim(1));
    EXPECT_EQ(7, p->GetEndDepthDim(1));
    rec.endBase = -1;
    // The first dim is moved to 1 so that a wrongly made change would show: dim 0 would no longer
    // be the answer.
    rec.firstDim = 1;
    p->SetRunEndDimPairs(rec, 2);
    EXPECT_EQ(0, p->GetEndWidthDim(0)) << "no item ends: nothing";

    // Equal sizes of 200 give shape 2, and the depth dim then follows the width dim, 8 for both.
    // Sizes of 300 and 100 give shape 3 and keep the two dims apart as 10 and 11.
    EXPECT_EQ(2, p->SetEndShapeBySizes(1, 8, 9, 200, 200, 1));
    EXPECT_EQ(2, item.connectors.At(0)->shape);
    EXPECT_EQ(8, p->GetEndWidthDim(0));
    EXPECT_EQ(8, p->GetEndDepthDim(0)) << "a round end on one dim";
    EXPECT_EQ(3, p->SetEndShapeBySizes(2, 10, 11, 300, 100, 1));
    EXPECT_EQ(3, item.connectors.At(1)->shape);
    EXPECT_EQ(10, p->GetEndWidthDim(1));
    EXPECT_EQ(11, p->GetEndDepthDim(1));
}

// A display dim counts only while it is unlocked, so locking dim 3 hides it and the answer changes
// once dim 5 becomes a display dim too.
TEST_F(EndRecordsTest, DisplayDimsAndLastPart)
{
    EXPECT_EQ(0, p->HasUnlockedDisplayDim());
    p->GetDim(3)->status = PatternDim::Display;
    p->GetDim(3)->lockInfo.locked = 1;
    EXPECT_EQ(0, p->HasUnlockedDisplayDim());
    p->GetDim(5)->status = PatternDim::Display;
    EXPECT_EQ(1, p->HasUnlockedDisplayDim());

    p->DeleteLastPart();   // no parts: nothing
    p->ResetParts(0, 1);
    for (int32_t k = 0; k < 2; ++k) {
        p->StartPart();
        p->EndPart(0, 0, 1, -1);
    }
    ASSERT_EQ(2, p->GetPartCount());
    Part* first = p->GetPart(0);
    p->DeleteLastPart();
    ASSERT_EQ(1, p->GetPartCount());
    EXPECT_EQ(first, p->GetPart(0));
}

// What the end developer was asked for, one entry per piece.
struct EndPieceCall
{
    int32_t end;
    std::u16string name;
    int32_t flags;
    double endY, bodyY;
    int32_t folds;
    int32_t collars;
};
// The developer is a plain function with no place for test data, so its calls are collected here.
// The list is cleared before each run that is checked.
std::vector<EndPieceCall> gEndPieceCalls;

// Stores what it was given and then makes one empty part, so that the number of parts must match
// the number of calls. The collar count is taken during the call, because temporary collars are
// gone once the pattern returns.
void EndPiecesDeveloper(Pattern& pattern, DuctEnd& end, DuctEnd& body,
                        const Pattern::EndPieceRequest& r)
{
    gEndPieceCalls.push_back({r.endNumber, r.name, r.flags, end.Centre.y, body.Centre.y,
                              r.folds ? 1 : 0, pattern.GetItemCollarCount()});
    pattern.StartPart();
    pattern.EndPart(0, 0, 1, -1);
}

TEST_F(EndRecordsTest, EndPiecesDevelopedForAProbeFitting)
{
    // The switches and the developer are static members shared by all patterns, so both are set
    // back at the end of the test.
    const auto savedSwitches = Pattern::extraPartSwitches;
    Pattern::endPieceDeveloper = EndPiecesDeveloper;
    EndLayout rec;
    Pattern::InitEndLayout(rec, 0, 7, 0, 0, 1, -1, -1, -1);
    DynPtrArray<Pattern::EndPieceRecord> records(true);
    // The third number is the length of the piece: it turns up as the Y of the end profile, 50 and
    // 60, with the body at 0. The first record is rectangular and the second round, so each takes
    // a different way through the flags.
    const Pattern::EndPieceRecord r[3] = {{200, 100, 50, 0, 1, 0, 0},
                                          {150, 150, 60, 75, 0, 1, 0},
                                          {300, 100, 0, 0, 1, 0, 0}};   // no length: no piece
    for (const auto& one : r)
        records.InsertAt(new Pattern::EndPieceRecord(one), -1);
    p->AddRoundCollar(90, 40, 1, u"Own", 0, 2);
    // The expected names are built from the same UI text as the real ones, so the test does not
    // depend on the wording or the language.
    const VokText one = VokText().Format(u"%s %i", UiText(1380), 1);
    const VokText two = VokText().Format(u"%s %i", UiText(1380), 2);

    struct Case
    {
        const char* what;
        int32_t flags, endPieceSwitch, rectangularCollars, skinPieces;
        std::vector<int32_t> ends;
    };
    // A piece is made when bit 0x1 asks for it or the setup's switch is on. With 0x21 and
    // rectangular collars off just the round end 2 is left, and skin piece mode stops both pieces
    // even though they were asked for.
    const Case cases[] = {
        {"asked for", 0x1, 0, 1, 0, {1, 2}},
        {"not asked, switch off", 0, 0, 1, 0, {}},
        {"the setup's switch", 0, 1, 1, 0, {1, 2}},
        {"collar switches only, rectangular off", 0x21, 1, 0, 0, {2}},
        {"skin pieces", 0x1, 0, 1, 1, {}},
        {"with temporary collars", 0x11, 0, 1, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gEndPieceCalls.clear();
        Pattern::extraPartSwitches.endPieces = c.endPieceSwitch;
        Pattern::extraPartSwitches.rectangularCollars = c.rectangularCollars;
        p->skinPieceMode = c.skinPieces;
        p->ResetParts(0, 1);
        p->DevelopEndPieceArray(rec, records, c.flags, 1, nullptr);
        // Reset straight after the call, so that the mode cannot affect the later runs.
        p->skinPieceMode = 0;
        ASSERT_EQ(c.ends.size(), gEndPieceCalls.size());
        EXPECT_EQ(int32_t(c.ends.size()), p->GetPartCount());
        for (size_t k = 0; k < c.ends.size(); ++k) {
            const EndPieceCall& call = gEndPieceCalls[k];
            EXPECT_EQ(c.ends[k], call.end);
            EXPECT_EQ(std::u16string((c.ends[k] == 1 ? one : two).CStr()), call.name);
            EXPECT_DOUBLE_EQ(c.ends[k] == 1 ? 50 : 60, call.endY) << "the end's own profile";
            EXPECT_DOUBLE_EQ(0, call.bodyY);
            const int32_t sharpOrOval = c.ends[k] == 1 ? 1 : 0;
            // The bits 0x1011800 are set for both ends, and bit 0 is added for the rectangular
            // one. Bit 4 goes to the round end alone, and only when the setup's switch is on.
            EXPECT_EQ(0x1011800 | sharpOrOval, call.flags & 0x1011801);
            EXPECT_EQ(!sharpOrOval && c.endPieceSwitch ? 4 : 0, call.flags & 4);
            // The item has one collar of its own. With 0x10 three temporary ones join it during
            // development, and the check after the loop shows that they are removed again.
            EXPECT_EQ((c.flags & 0x10) ? 4 : 1, call.collars) << "temporary collars";
        }
        ASSERT_EQ(1, p->GetItemCollarCount()) << "the item's own collar only";
        EXPECT_DOUBLE_EQ(90, p->GetItemCollar(0)->size1);
    }

    // Given pairs stand in for their records; 0x4 swaps them.
    DuctEnd* own = DuctEnd::MakeForSize(Point3D(0, 5, 0), 80, 80, 40, 0, 24, 0, nullptr);
    DuctEnd* body = DuctEnd::MakeForSize(Point3D(0, 0, 0), 80, 80, 40, 0, 24, 0, nullptr);
    DynPtrArray<DuctEnd> given(true);
    given.InsertAt(own, -1);
    given.InsertAt(body, -1);
    gEndPieceCalls.clear();
    // The value 0x5 joins 0x1, which asks for pieces, with 0x4, which swaps. The list holds one
    // pair, so it serves record 0, and record 1 still builds its own profiles with the end at 60.
    p->DevelopEndPieceArray(rec, records, 0x5, 1, &given);
    ASSERT_EQ(2u, gEndPieceCalls.size());
    EXPECT_DOUBLE_EQ(0, gEndPieceCalls[0].endY) << "swapped";
    EXPECT_DOUBLE_EQ(5, gEndPieceCalls[0].bodyY);
    EXPECT_DOUBLE_EQ(60, gEndPieceCalls[1].endY) << "a record's pair is not swapped";
    EXPECT_EQ(2, given.Count()) << "the caller's profiles stay the caller's";

    // Two profiles that are the same give no piece.
    DuctEnd* copy = own->Clone();
    DynPtrArray<DuctEnd> same(true);
    same.InsertAt(own->Clone(), -1);
    same.InsertAt(copy, -1);
    gEndPieceCalls.clear();
    p->DevelopEndPairs(rec, same, 0x1, 0, 1, nullptr, 0);
    EXPECT_TRUE(gEndPieceCalls.empty());

    Pattern::endPieceDeveloper = nullptr;
    Pattern::extraPartSwitches = savedSwitches;
}

// The primitive list may contain null entries, which are skipped.
int EndPiecesCount3D(const Pattern3D& model, int32_t kind)
{
    int n = 0;
    const Pattern3D::PrimitiveList& list = model.Primitives();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (const Def3D* d = list.At(i))
            n += d->GetKind() == kind ? 1 : 0;
    return n;
}

TEST(EndLabels3D, NumberLabelsAndReducerDimensions)
{
    // The cache is one shared instance. Its two switches are turned off so that they do not
    // influence which labels are drawn, and they are put back at the end.
    PatternCache* cache = PatternCache::Instance();
    const int32_t savedCached = cache->cachedBuild, savedAnnotate = cache->annotateCached;
    cache->cachedBuild = 0;
    cache->annotateCached = 0;
    ProbeStraight pattern(1);
    for (int32_t i = 0; i < 3; ++i)
        pattern.letteredDims.InsertAt(i, -1);

    Pattern3D model(&pattern);
    model.SetShowAnnotations(1);
    // With -1 as the last argument the label shows the index plus one, so 5 gives #6. A number of
    // its own, such as 9, is shown as it stands.
    pattern.AddNumberLabel3D(&model, Point3D(1, 2, 3), 2, 3, 5, -1);
    pattern.AddNumberLabel3D(&model, Point3D(1, 2, 3), 2, 3, 5, 9);
    // A hole with one size at 0 gets no label, and neither does a null hole. Of the three hole
    // calls only the sized one writes its #4.
    HoleOnFlat empty(&pattern, 0, 20, 0, 0);
    HoleOnFlat sized(&pattern, 20, 20, 0, 0);
    pattern.AddHoleNumberLabel3D(&model, Point3D(), 0, 0, 5, 4, &empty);
    pattern.AddHoleNumberLabel3D(&model, Point3D(), 0, 0, 5, 4, nullptr);
    pattern.AddHoleNumberLabel3D(&model, Point3D(), 0, 0, 5, 4, &sized);
    pattern.sizesAdjusted = 1;   // the other skin carries no labels
    pattern.AddNumberLabel3D(&model, Point3D(), 0, 0, 5, 1);
    pattern.sizesAdjusted = 0;
    std::vector<std::u16string> texts;
    const Pattern3D::PrimitiveList& list = model.Primitives();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (const Def3D* d = list.At(i))
            if (d->GetKind() == Def3D::KindText)
                texts.push_back(static_cast<const Annotate3D*>(d)->text.CStr());
    EXPECT_EQ((std::vector<std::u16string>{u"#6", u"#9", u"#4"}), texts);

    struct Case
    {
        const char* what;
        double w, d, r, length;
        int32_t flags;
        int dimensions;
    };
    // The centres are 300 apart. With 0x80 a length of 300 matches that distance and all three
    // dimensions are drawn, while 250 does not match and one is left out. The round end needs one
    // size less than the rectangular one.
    const Case cases[] = {
        {"round: width and length", 100, 100, 50, 300, 0, 2},
        {"rectangular: all three", 200, 100, 0, 300, 0, 3},
        {"between centres that are the length apart", 200, 100, 0, 300, 0x80, 3},
        {"between centres that are not", 200, 100, 0, 250, 0x80, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each case, so the count starts from nothing.
        Pattern3D dims(&pattern);
        dims.SetShowAnnotations(1);
        DuctEnd* first = DuctEnd::MakeForSize(Point3D(0, 300, 0), 300, 200, 0, 0, 24, 0, nullptr);
        DuctEnd* second =
            DuctEnd::MakeForSize(Point3D(0, 0, 0), c.w, c.d, c.r, 0, 24, 0, nullptr);
        pattern.AddReducerDimensions3D(&dims, *first, *second, Matrix3D(), c.length, 0, 1, 2,
                                       c.flags);
        EXPECT_EQ(c.dimensions, EndPiecesCount3D(dims, Def3D::KindDimension));
        delete first;
        delete second;
    }
    cache->cachedBuild = savedCached;
    cache->annotateCached = savedAnnotate;
}

// Islands of a Part by cut side, in order: 'O' outline, 'I' inner.
std::string EndPiecesSides(const Part& part)
{
    std::string s;
    // A null entry in the part would be written as I, the same as a hole.
    for (int32_t i = 0; i < part.Count(); ++i)
        s += part.IslandAt(i) && part.IslandAt(i)->cutSide == Island::Outer ? 'O' : 'I';
    return s;
}

TEST(TidyParts, OutlineFirstAndEmptyIslandsGone)
{
    VokDatabase database;
    VokDatabase::SetCurrent(&database);
    struct Case
    {
        const char* drawn;   // O outline, I hole, e empty hole
        const char* tidied;
    };
    // In IIOI the outline moves to the front and the three holes follow in their old order.
    // Without an outline nothing moves, and a part with nothing but an empty hole ends up with no
    // islands but is still there.
    const Case cases[] = {
        {"IO", "OI"},
        {"OI", "OI"},
        {"IIOI", "OIII"},
        {"eIO", "OI"},
        {"II", "II"},
        {"e", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        ProbeStraight p;
        p.ResetParts(0, 1);
        p.StartPart();
        std::vector<Island*> drawn;
        double x = 0;
        for (const char* k = c.drawn; *k; ++k) {
            if (*k == 'e') {
                // Put into the part directly, without any section, which is what makes it empty.
                // It is not added to drawn, because tidying removes it and the pointer could not
                // be used afterwards.
                p.currentPart->InsertIsland(new Island(Island::Inner), -1);
                continue;
            }
            p.MoveTo(x, 0);
            // Each island starts 50 further on and is 10 wide, so they never overlap or touch.
            x += 50;
            p.StartIsland(*k == 'O' ? Island::Outer : Island::Inner, 1);
            p.StartSection(1, 0);
            p.DrawLineBy(10, 0);
            p.DrawLineBy(0, 10);
            p.EndSection();
            drawn.push_back(p.EndIsland(0, 0, 0));
        }
        p.EndPart(0, 0, 1, -1);
        p.TidyLastPart();
        Part* part = p.GetPart(0);
        ASSERT_NE(nullptr, part);
        EXPECT_EQ(std::string(c.tidied), EndPiecesSides(*part));
        // The holes keep their order behind the outline.
        std::vector<Island*> holes;
        for (Island* island : drawn)
            if (island->cutSide == Island::Inner)
                holes.push_back(island);
        // The holes fill the end of the list, so the first one is at the count minus the number of
        // holes. For IIOI that is 4 - 3 = 1, behind the outline, and for II it is 0.
        int32_t next = part->Count() - int32_t(holes.size());
        for (Island* hole : holes)
            EXPECT_EQ(hole, part->IslandAt(next++));
    }
    // A pattern without parts, an index past the list and a null part must all be accepted without
    // effect.
    ProbeStraight none;
    none.TidyLastPart();   // no parts: nothing
    none.TidyPart(3);
    none.TidyPartIslands(nullptr);
    // The database is a local variable, so it must stop being the current one before the test
    // returns.
    VokDatabase::SetCurrent(nullptr);
}

} // namespace
