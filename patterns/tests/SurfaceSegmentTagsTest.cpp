/*
 * Checks how a surface segment record turns a place on a model, given as ring position and
 * segment, into the tag of the surface there. The record finds the piece that holds the position,
 * picks an entry from its pattern's tag list and adds the segment number in the bits from 23 up.
 * The tests cover rectangular sides, list layouts, saving and restoring, and quads that are cut
 * and tagged through a record. The tag list belongs to the pattern, so a record's answers change
 * with it.
 */
#include "testing/VokTest.h"
#include "patterns/model3d/SurfaceSegmentInfo.h"

#include "geometry/kernel/Facet3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

const int32_t kT1 = 101, kT2 = 102, kT3 = 103, kT4 = 104;

struct RectCase
{
    double angle;
    int32_t position;
    uint32_t tag;
};

} // namespace

TEST(SurfaceSegmentTagsTest, RectangularSidesGiveTheirTagsByPosition)
{
    // Round the ring the sides take positions 7 and 0, 1 and 2, 3 and 4, 5 and 6. At 270 degrees
    // the first two tags change places while the third stays. 270.9 counts as 270, and angles such
    // as 0 or 45 give tag 0.
    const RectCase cases[] = {
        {90, 0, kT3},  {90, 1, kT1},  {90, 2, kT1},  {90, 3, kT4}, {90, 4, kT4},
        {90, 5, kT2},  {90, 6, kT2},  {90, 7, kT3},  {180, 2, kT1}, {180, 6, kT2},
        {270, 2, kT2}, {270, 6, kT1}, {270, 7, kT3}, {270.9, 2, kT2},
        {0, 2, 0},     {45, 6, 0},
    };
    for (const RectCase& c : cases) {
        Pattern p;
        SurfaceSegmentInfo seg(&p, 0, nullptr, 0, 0, -1);
        seg.SetRectSides(c.angle, kT1, kT2, kT3, kT4);
        EXPECT_EQ(c.tag, seg.TagAt(c.position, 0, 0)) << c.angle << " at " << c.position;
    }
    // Angles without sides also clear the element's tags.
    Pattern p;
    p.surfaceTags.InsertAt(7, -1);
    SurfaceSegmentInfo seg(&p, 0, nullptr, 0, 0, -1);
    seg.SetRectSides(0, kT1, kT2, kT3, kT4);
    EXPECT_EQ(0, p.surfaceTags.Count());
    EXPECT_EQ(nullptr, seg.positions);
}

TEST(SurfaceSegmentTagsTest, TagIndexSegmentBitsAndCurrentPosition)
{
    // Two pieces (starting at 6 and 2, the first wrapping), three segments.
    Pattern p;
    for (int32_t i = 0; i < 6; ++i)
        p.surfaceTags.InsertAt(10 + i, -1);
    DynArray<int32_t> starts;
    starts.InsertAt(6, -1);
    starts.InsertAt(2, -1);
    // With a ring of 9 the first piece covers positions 6, 7, 8, 0 and 1, and the second begins at
    // 2.
    SurfaceSegmentInfo seg(&p, 2, &starts, 3, 0, 9);
    struct
    {
        int32_t flags, fixed, position, segment;
        uint32_t tag;
    } cases[] = {
        {0, -1, 7, 0, 10},                          // piece 0, index d + c x 3
        {0, -1, 1, 2, 12 | (2u << 23)},             // wraps into piece 0
        {0, -1, 3, 1, 14 | (1u << 23)},             // piece 1
        {0, 2, 3, 0, 15 | (2u << 23)},              // fixed segment wins
        {SurfaceSegmentInfo::SegmentMajor, -1, 3, 2, 15 | (2u << 23)}, // c + 2 x d
        {SurfaceSegmentInfo::SegmentMajor, -1, 3, 5, 5u << 23},        // past the list: 0
    };
    for (const auto& c : cases) {
        // One record serves all rows, so both settings are written each time. A segment of -1
        // leaves the choice to the TagAt call.
        seg.flags = c.flags;
        seg.SetSegment(c.fixed);
        EXPECT_EQ(c.tag, seg.TagAt(c.position, c.segment, 0)) << c.position << "/" << c.segment;
    }
    seg.flags = 0;
    seg.SetSegment(-1);
    // The last argument decides whether the asked position is remembered: 1 stores the 4, and the
    // 0 below leaves it there.
    seg.TagAt(4, 0, 1);
    EXPECT_EQ(4, seg.currentPosition);
    seg.TagAt(5, 0, 0);
    EXPECT_EQ(4, seg.currentPosition);

    // Without a pattern or positions there is no tag.
    SurfaceSegmentInfo bare(nullptr, 2, &starts, 3, 0, 9);
    // A missing pattern loses the list entry but keeps the segment bits, whereas missing positions
    // below give a plain 0.
    EXPECT_EQ(1u << 23, bare.TagAt(3, 1, 0));
    SurfaceSegmentInfo none(&p, 2, nullptr, 3, 0, 9);
    EXPECT_EQ(0u, none.TagAt(3, 1, 0));
}

TEST(SurfaceSegmentTagsTest, SavedTagsComeBack)
{
    Pattern p;
    p.surfaceTags.InsertAt(1, -1);
    p.surfaceTags.InsertAt(2, -1);
    SurfaceSegmentInfo seg(&p, 0, nullptr, 0, 0, -1);
    seg.RestoreTags(&p);        // nothing saved: emptied
    EXPECT_EQ(0, p.surfaceTags.Count());
    p.surfaceTags.InsertAt(5, -1);
    // Saving takes a copy, so the 6 added afterwards is gone once the tags are restored.
    seg.SaveTags(&p);
    p.surfaceTags.InsertAt(6, -1);
    seg.RestoreTags(&p);
    ASSERT_EQ(1, p.surfaceTags.Count());
    EXPECT_EQ(5, p.surfaceTags.At(0));
}

TEST(SurfaceSegmentTagsTest, QuadsAreCutAndTaggedPerSegment)
{
    Pattern p;
    for (int32_t i = 0; i < 3; ++i)
        p.surfaceTags.InsertAt(20 + i, -1);
    DynArray<int32_t> starts;
    starts.InsertAt(0, -1);
    // The edge a-b is 3 long, so three equal segments make unit squares.
    const Point3D a(0, 0, 0), b(3, 0, 0), c(3, 1, 0), d(0, 1, 0);

    struct
    {
        int32_t flags, split, faces;
        int32_t firstTag;
    } cases[] = {
        {0, 0, 3, 20},
        {0, 1, 6, 20},
        {SurfaceSegmentInfo::AllInLastSegment, 0, 1, 22 | (2 << 23)},
        {SurfaceSegmentInfo::AllInFirstSegment, 0, 1, 20},
        {SurfaceSegmentInfo::NoSegmentCuts, 0, 1, 20},
    };
    for (const auto& k : cases) {
        SurfaceSegmentInfo seg(&p, 1, &starts, 3, k.flags, -1);
        Pattern3D m;
        // AddQuad answers 1 however many faces it makes: three segments give 3, or 6 when split is
        // set. The tag 99 passed in gives way to the record's tags, so it must not turn up among
        // the used ones.
        EXPECT_EQ(1, m.AddQuad(a, b, c, d, 15, -1, k.split, 0, 0, -1, 0, 0, 99, &seg));
        ASSERT_EQ(k.faces, m.Faces().Count()) << k.flags << "/" << k.split;
        EXPECT_EQ(k.firstTag, m.Faces().At(0)->GetTag());
        EXPECT_EQ(-1, seg.usedTags.Find(99));
    }

    // Three pieces along a-b, one a third long each, tagged by segment.
    SurfaceSegmentInfo seg(&p, 1, &starts, 3, 0, -1);
    Pattern3D m;
    m.AddQuad(a, b, c, d, 15, -1, 0, 0, 0, -1, 0, 0, 0, &seg);
    ASSERT_EQ(3, m.Faces().Count());
    double area = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const Facet3D* f = m.Faces().At(i);
        EXPECT_EQ((20 + i) | (i << 23), f->GetTag());
        EXPECT_NEAR(1.0, f->Area(), 1e-9);
        area += f->Area();
        // The pieces run from a towards b, so piece i begins at x = i.
        EXPECT_NEAR(i, f->GetCorner(0).x, 1e-9);
    }
    EXPECT_NEAR(3.0, area, 1e-9);
    EXPECT_EQ(3, seg.usedTags.Count());
}

TEST(SurfaceSegmentTagsTest, RingIndexHelpersAndSegmentFractions)
{
    // The ring has 9 points with the last on top of the first, hence 8 steps. The mirrored index
    // is 4 - p, plus 8 when negative: 5 gives -1 + 8 = 7.
    const int32_t mirrored[9] = {4, 3, 2, 1, 0, 7, 6, 5, 4};
    for (int32_t p = 0; p < 9; ++p)
        EXPECT_EQ(mirrored[p], MirrorRingIndex(p, 9)) << p;

    // An odd parity turns by n / 2 and takes off n - 1 when past the last index: 4 + 4 = 8 gives 1
    // for n = 8, and 6 + 4 = 10 gives 2 for n = 9. An even or negative parity, or a negative n,
    // leaves p alone.
    struct
    {
        int32_t p, parity, n, closed, result;
    } turns[] = {
        {4, 1, 8, 0, 1}, {4, 1, 8, 1, 1}, {4, 2, 8, 0, 4}, {4, -1, 8, 0, 4},
        {4, 1, -1, 0, 4}, {1, 3, 8, 0, 5}, {6, 1, 9, 1, 2},
    };
    for (const auto& t : turns)
        EXPECT_EQ(t.result, HalfTurnRingIndex(t.p, t.parity, t.n, t.closed)) << t.p << "," << t.n;

    DynArray<double> list;
    list.InsertAt(0.0005, -1);
    list.InsertAt(0.4, -1);
    list.InsertAt(0.9995, -1);
    // Without a list the fraction is b / n, and 1 when n is 0. With one it is entry b + c - 1, so
    // 1 + 1 reads 0.4. The entries 0.0005 and 0.9995 come back as exactly 0 and 1, a sum of 0
    // gives 0, and a sum past the list gives 1.
    struct
    {
        const DynArray<double>* list;
        int32_t n, b, c;
        double f;
    } fractions[] = {
        {nullptr, 4, 1, 0, 0.25}, {nullptr, 4, 4, 0, 1}, {nullptr, 4, 0, 0, 0},
        {nullptr, 0, 1, 0, 1},    {&list, 4, 1, 0, 0},   {&list, 4, 1, 1, 0.4},
        {&list, 4, 3, 0, 1},      {&list, 4, 0, 0, 0},   {&list, 4, 5, 0, 1},
    };
    for (const auto& f : fractions)
        EXPECT_DOUBLE_EQ(f.f, SegmentFraction(f.list, f.n, f.b, f.c)) << f.b << "+" << f.c;
}
