/*
 * Checks how stitch cuts are stored, cloned, compared and changed along with their contour. The
 * storage tests write a record into a byte buffer with one archive and read it back with a second;
 * two hand-written records borrow the class id of StitchCutInfo, so the same reader also meets a
 * short and a broken form. The other tests build cuts or stitches in memory, several around one
 * corner stitch, and look at mid points, lengths and bridge pieces after an operation. Classes
 * have to be registered before anything is read, which the round trip does itself.
 */
#include "testing/VokTest.h"
#include "core/ByteBuffer.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/flat/StitchPos.h"
#include "manufacture/leads/LeadsInfo.h"
#include "persist/StoreArchive.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Runs on each round trip, so a test works alone or in any order. Registration therefore has to
// bear being repeated within one process.
void RegisterAll()
{
    Def::RegisterStoredClasses();
    LeadsInfo::RegisterStoredClass();
    StitchCutInfo::RegisterStoredClasses();
}

// The caller owns the result. Without an errors pointer a set error bit fails the test at once;
// with one, the bits are handed over and the caller judges them.
template <class T>
std::unique_ptr<T> RoundTrip(Storable& record, uint32_t* errors = nullptr)
{
    RegisterAll();
    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&record, bytes));
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(bytes);
    if (errors)
        *errors = in.ErrorBits();
    else
        EXPECT_EQ(0u, in.ErrorBits());
    // The cast gives null when nothing was read or the object is of another class, so callers
    // assert the pointer before using it.
    return std::unique_ptr<T>(dynamic_cast<T*>(made));
}

// A stitch on the corner (10, 4) of the contour ... (4, 4) -> (10, 4) -> (10, 8) ...,
// its bridge the two pieces 1 on either side of it.
StitchPos* CornerStitch()
{
    // This local ends with the function while the stitch lives on, so the stitch has to hold leads
    // of its own and not this address.
    LeadsInfo leads;
    leads.leadInKind = 2;
    leads.leadInLength = 3;
    StitchPos* stitch = new StitchPos(Point2D(10, 4), 2, &leads, StitchPos::NoValue);
    // Index -1 appends. The first piece ends and the second starts on the mid point (10, 4), and
    // the lengths 1 + 1 give the stitch length 2.
    stitch->bridge.InsertAt(new LineDef(9, 4, 10, 4, 0), -1);
    stitch->bridge.InsertAt(new LineDef(10, 4, 10, 5, 0), -1);
    // Without this flag GetStartPoint answers with the mid point and ignores the bridge.
    stitch->applied = 1;
    return stitch;
}

// Allows 1e-9 on each axis, because a rotation goes through rounded sines and cosines and need not
// land exactly on whole numbers.
bool Near(const Point2D& a, const Point2D& b)
{
    return std::fabs(a.X() - b.X()) < 1e-9 && std::fabs(a.Y() - b.Y()) < 1e-9;
}

// A record whose stored form ends after the positions, as older files do.
class OlderStitchCut : public Storable
{
public:
    // The reader picks the class to build from this id, so the bytes written here come back as a
    // StitchCutInfo.
    uint32_t ClassId() const override { return StitchCutInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        double length = 4;
        // The order and width of the transfers below are the layout. Reserved, spacing and
        // bySpacing would follow positions; a reader has to notice the end of the object and use
        // defaults for them.
        int32_t count = 3, present = 0, atEnds = 1, pending = 0, positions = 0;
        archive.TransferDouble(length);
        archive.TransferInt32(count);
        archive.TransferInt32(present);
        archive.TransferInt32(atEnds);
        archive.TransferInt32(pending);
        archive.TransferInt32(positions);
        archive.EndObject();
    }
};

// A stitch list whose count claims more stitches than follow.
class DamagedStitchCut : public OlderStitchCut
{
public:
    void Serialise(StoreArchive& archive) override
    {
        double length = 4;
        // Claims 40,000,000 stitches and then ends the object, so a reader that trusted the count
        // would run past the data.
        int32_t count = 3, present = 0, atEnds = 1, pending = 0, positions = 40000000;
        archive.TransferDouble(length);
        archive.TransferInt32(count);
        archive.TransferInt32(present);
        archive.TransferInt32(atEnds);
        archive.TransferInt32(pending);
        archive.TransferInt32(positions);
        archive.EndObject();
    }
};

} // namespace

TEST(StitchCutInfoTest, StoredAndReadBackWithStitchesBridgesAndLeads)
{
    LeadsInfo leads;
    leads.leadOutKind = 1;
    leads.leadOutLength = 5;
    StitchCutInfo cut(2.5, 4, 1, &leads, StitchCutInfo::NoValue);
    // The flag comes first, then the distance: this sets bySpacing to 1 and spacing to 150.
    cut.SetSpacing(1, 150);
    cut.pending = 0;
    cut.positions.InsertAt(CornerStitch(), -1);
    // Null leads and an empty bridge sit beside a full stitch, so both the filled and the empty
    // form of these optional members are stored in one list.
    StitchPos* plain = new StitchPos(Point2D(3, -1), 1.5, nullptr, StitchPos::NoValue);
    cut.positions.InsertAt(plain, -1);

    auto back = RoundTrip<StitchCutInfo>(cut);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equals(cut));
    EXPECT_EQ(StitchCutInfo::NoValue, back->reserved);
    EXPECT_EQ(150, back->spacing);
    EXPECT_EQ(1, back->bySpacing);
    ASSERT_TRUE(back->leads);
    EXPECT_EQ(5, back->leads->leadOutLength);
    ASSERT_EQ(2, back->positions.Count());

    // Equals passes over the positions, so the stitches have to be checked one by one.
    StitchPos* first = back->positions.At(0);
    EXPECT_TRUE(Near(Point2D(10, 4), first->midPoint));
    EXPECT_EQ(2, first->length);
    EXPECT_EQ(1, first->applied);
    ASSERT_TRUE(first->leads);
    EXPECT_EQ(3, first->leads->leadInLength);
    ASSERT_EQ(2, first->bridge.Count());
    EXPECT_TRUE(Near(Point2D(10, 5), first->bridge.At(1)->EndPoint()));
    StitchPos* second = back->positions.At(1);
    EXPECT_FALSE(second->leads);
    EXPECT_EQ(0, second->bridge.Count());
    EXPECT_EQ(1.5, second->length);
}

TEST(StitchCutInfoTest, OlderRecordsLoadWithDefaults)
{
    OlderStitchCut older;
    auto back = RoundTrip<StitchCutInfo>(older);
    ASSERT_TRUE(back);
    EXPECT_EQ(4, back->stitchLength);
    EXPECT_EQ(3, back->count);
    EXPECT_EQ(1, back->atEnds);
    EXPECT_EQ(0, back->pending);
    EXPECT_EQ(StitchCutInfo::NoValue, back->reserved);
    EXPECT_EQ(0, back->spacing);
    EXPECT_EQ(0, back->bySpacing);

    // a stitch stored with length 0 takes the legacy point's x
    StitchPos stitch(Point2D(1, 1), 0, nullptr, StitchPos::NoValue);
    stitch.legacyPoint.Set(6.5, 1);
    auto legacy = RoundTrip<StitchPos>(stitch);
    ASSERT_TRUE(legacy);
    EXPECT_EQ(6.5, legacy->length);
    EXPECT_EQ(1, legacy->legacyPoint.Y());
    // The loaded stitch keeps its legacy point, here with y = 1, but a clone starts with (0, 0).
    // By then the length has already taken over the x value.
    std::unique_ptr<StitchPos> copy(legacy->Clone());
    EXPECT_EQ(0, copy->legacyPoint.X());
    EXPECT_EQ(0, copy->legacyPoint.Y());
}

TEST(StitchCutInfoTest, DamagedStitchCountIsRefused)
{
    DamagedStitchCut damaged;
    uint32_t errors = 0;
    auto back = RoundTrip<StitchCutInfo>(damaged, &errors);
    EXPECT_NE(0u, errors);
    // Either outcome is accepted, no object at all or a cut without stitches, as long as an error
    // bit is set.
    if (back) {
        EXPECT_EQ(0, back->positions.Count());
    }
}

TEST(StitchCutInfoTest, CloneIsDeepAndEqualsComparesSettingsOnly)
{
    LeadsInfo leads;
    StitchCutInfo cut(2, 3, 0, &leads, StitchCutInfo::NoValue);
    cut.positions.InsertAt(CornerStitch(), -1);
    cut.pending = 0;

    std::unique_ptr<StitchCutInfo> copy(cut.Clone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Equals(cut));
    EXPECT_EQ(0, copy->pending);
    ASSERT_EQ(1, copy->positions.Count());
    // Different addresses for the stitch, its bridge piece and the leads show a copy at each
    // level. With shared pointers, emptying the copy below would also destroy the stitches of the
    // original.
    EXPECT_NE(cut.positions.At(0), copy->positions.At(0));
    EXPECT_NE(cut.positions.At(0)->bridge.At(0), copy->positions.At(0)->bridge.At(0));
    EXPECT_NE(cut.leads, copy->leads);
    EXPECT_EQ(1, copy->positions.At(0)->applied);

    copy->positions.DeleteAll();
    copy->reserved = 7;
    EXPECT_TRUE(copy->Equals(cut));     // positions and reserved are not compared

    // Each case changes one compared setting on a fresh clone. The first also nulls the pointer it
    // deletes, or the clone would be left with a dangling one. The length case differs by only
    // 1e-7, which must still count as different.
    struct Case {
        const char* what;
        std::function<void(StitchCutInfo&)> change;
    } cases[] = {
        {"no leads", [](StitchCutInfo& c) { delete c.leads; c.leads = nullptr; }},
        {"other leads", [](StitchCutInfo& c) { c.leads->cornerKind = 2; }},
        {"length", [](StitchCutInfo& c) { c.stitchLength = 2.0000001; }},
        {"count", [](StitchCutInfo& c) { c.count = 4; }},
        {"at ends", [](StitchCutInfo& c) { c.atEnds = 1; }},
        {"pending", [](StitchCutInfo& c) { c.pending = 1; }},
        {"spacing", [](StitchCutInfo& c) { c.SetSpacing(0, 5); }},
        {"by spacing", [](StitchCutInfo& c) { c.SetSpacing(1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<StitchCutInfo> other(cut.Clone());
        c.change(*other);
        // Compared both ways round, so that leads which are null on one side only are met as the
        // left and as the right operand.
        EXPECT_FALSE(other->Equals(cut));
        EXPECT_FALSE(cut.Equals(*other));
    }
}

TEST(StitchCutInfoTest, StitchesFollowTheirContour)
{
    // Expected values follow from the corner (10, 4): a quarter turn gives (-4, 10), mirroring at
    // x = 2 gives 2 * 2 - 10 = -6, and mirroring at y = 7 gives 2 * 7 - 4 = 10. Scaling by 2 and 3
    // stretches the flat piece to 2 and the upright one to 3, so the length becomes 5.
    struct Case {
        const char* what;
        std::function<void(StitchCutInfo&)> apply;
        Point2D mid;
        double length;
    } cases[] = {
        {"move", [](StitchCutInfo& c) { c.MoveStitches(Point2D(-3, 2)); }, Point2D(7, 6), 2},
        {"rotate", [](StitchCutInfo& c) { c.RotateStitches(Point2D(0, 0), 90); }, Point2D(-4, 10), 2},
        {"mirror x", [](StitchCutInfo& c) { c.MirrorStitchesX(Point2D(2, 7)); }, Point2D(-6, 4), 2},
        {"mirror y", [](StitchCutInfo& c) { c.MirrorStitchesY(Point2D(2, 7)); }, Point2D(10, 10), 2},
        {"scale", [](StitchCutInfo& c) { c.ScaleStitches(2, 3); }, Point2D(20, 12), 5},
        {"reverse", [](StitchCutInfo& c) { c.ReverseStitches(); }, Point2D(10, 4), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StitchCutInfo cut(2, 1, 0, nullptr, StitchCutInfo::NoValue);
        cut.positions.InsertAt(CornerStitch(), -1);
        c.apply(cut);
        StitchPos* stitch = cut.positions.At(0);
        EXPECT_TRUE(Near(c.mid, stitch->GetMidPoint()));
        EXPECT_DOUBLE_EQ(c.length, stitch->length);
        // the bridge stays a chain in contour order through the mid point
        ASSERT_EQ(2, stitch->bridge.Count());
        EXPECT_TRUE(Near(c.mid, stitch->bridge.At(0)->EndPoint()));
        EXPECT_TRUE(Near(c.mid, stitch->bridge.At(1)->StartPoint()));
        // The start point follows the bridge: reversing has to swap the two pieces and turn each
        // of them, which moves the start from (9, 4) to (10, 5).
        EXPECT_TRUE(Near(stitch->bridge.At(0)->StartPoint(), stitch->GetStartPoint()));
    }
}

TEST(StitchCutInfoTest, ReverseTurnsTheListAndEveryBridge)
{
    StitchCutInfo cut(1, 3, 0, nullptr, StitchCutInfo::NoValue);
    for (int i = 0; i < 3; ++i) {
        StitchPos* stitch = new StitchPos(Point2D(i, 0), 1, nullptr, StitchPos::NoValue);
        stitch->bridge.InsertAt(new LineDef(i - 0.5, 0, i, 0, 0), -1);
        stitch->bridge.InsertAt(new LineDef(i, 0, i + 0.5, 0, 0), -1);
        stitch->applied = 1;
        cut.positions.InsertAt(stitch, -1);
    }
    cut.ReverseStitches();
    for (int i = 0; i < 3; ++i) {
        StitchPos* stitch = cut.positions.At(i);
        // Stitches at x = 0, 1, 2 come out as 2, 1, 0. The first bridge then runs from 2.5 down to
        // 1.5, so its pieces are swapped and turned as well.
        double x = 2 - i;
        EXPECT_EQ(x, stitch->midPoint.X());
        EXPECT_TRUE(Near(Point2D(x + 0.5, 0), stitch->bridge.At(0)->StartPoint()));
        EXPECT_TRUE(Near(Point2D(x - 0.5, 0), stitch->bridge.At(1)->EndPoint()));
    }
}

TEST(StitchCutInfoTest, BridgeQueries)
{
    // an empty bridge leaves the length alone when scaled
    StitchPos bare(Point2D(2, 2), 1.5, nullptr, StitchPos::NoValue);
    bare.Scale(4, 4);
    EXPECT_EQ(1.5, bare.length);
    EXPECT_TRUE(Near(Point2D(8, 8), bare.midPoint));

    // one piece: the start is the mid point
    StitchPos single(Point2D(5, 0), 2, nullptr, StitchPos::NoValue);
    single.bridge.InsertAt(new LineDef(4, 0, 6, 0, 0), -1);
    single.applied = 1;
    // Although the stitch is applied, a lone piece gives (5, 0) and not its own start (4, 0).
    EXPECT_TRUE(Near(Point2D(5, 0), single.GetStartPoint()));

    // reference points are dropped from the bridge for good
    std::unique_ptr<StitchPos> stitch(CornerStitch());
    Def* mark = new Def();
    mark->kind = Def::KindReferencePoint;
    stitch->bridge.InsertAt(mark, 1);
    EXPECT_DOUBLE_EQ(2, stitch->GetBridgeLength());
    // The length query itself changes the list: the count falls from 3 to 2 and the second line
    // moves from index 2 to 1, so an index taken before the call no longer fits.
    EXPECT_EQ(2, stitch->bridge.Count());
    EXPECT_EQ(Def::KindLine, stitch->bridge.At(1)->kind);

    // not applied: the start is the mid point
    stitch->applied = 0;
    EXPECT_TRUE(Near(Point2D(10, 4), stitch->GetStartPoint()));
}
