/*
 * Checks the choice of point indexes at which a duct profile is split into pieces. Some functions
 * start from a seam code, some from a seam index and some from an angle, and each fills a caller's
 * list whose order matters, because the first entry is the seam itself. Indexes run round a closed
 * profile and wrap at its end. The last test adds the oval forms, which depend on which side is
 * longer, and a search for nearest values.
 */
#include "testing/VokTest.h"

#include <vector>

#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"

namespace {

// Copies the list into a vector so that a whole result, order included, is compared and printed at
// once.
std::vector<int32_t> SplitIndexesOf(DynArray<int32_t>& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.At(i));
    return out;
}

using Ints = std::vector<int32_t>;

}  // namespace

// n = 24: c = 32, Q = 8, H = 16, T = 24, E = 4, 3c/8 = 12, 5c/8 = 20, 7c/8 = 28.
TEST(PatternSplitPointsTest, SeamPointsForCodes)
{
    struct Case { int32_t code, pieces, mirrored, alternate, remap, variant; Ints out; };
    // Codes 1001 to 1005 differ in their start, and the rest follow at equal steps of 32 / pieces.
    // The alternate flag starts half way round: 1001 in two pieces gives 16, 0 instead of 0, 16,
    // and 1002 in four starts at 8 + 16 = 24 and wraps to 0. Code 1000 keeps one index away from 0
    // and 16, as in 31, 1, 15, 17, or from 8 and 24 when mirrored. An unknown code, or variant 2
    // without mirroring, leaves the list empty.
    const Case cases[] = {
        {1001, 4, 0, 0, 0, 0, {0, 8, 16, 24}},
        {1001, 1, 0, 0, 0, 0, {0}},
        {1001, 2, 0, 1, 0, 0, {16, 0}},
        {1001, 2, 1, 0, 0, 0, {8, 24}},      // mirrored: taken as 1002
        {1002, 4, 0, 1, 0, 0, {24, 0, 8, 16}},
        {1003, 2, 0, 0, 0, 0, {4, 20}},
        {1003, 4, 0, 0, 0, 0, {4, 12, 20, 28}},
        {1004, 2, 0, 0, 0, 0, {24, 8}},
        {1005, 4, 0, 0, 0, 0, {16, 24, 0, 8}},
        {1005, 2, 0, 1, 0, 0, {0, 16}},
        {1000, 4, 0, 0, 0, 0, {31, 1, 15, 17}},
        {1000, 2, 0, 0, 0, 1, {1, 17}},
        {1000, 2, 1, 0, 0, 0, {7, 23}},
        {1000, 4, 1, 0, 0, 1, {9, 23, 25, 7}},
        {1000, 2, 1, 0, 0, 2, {25, 9}},
        {1000, 2, 0, 0, 0, 2, {}},
        {999, 2, 0, 0, 0, 0, {}},
        // Renumbered for added side points (d = 6, e = 8): 16 = 2e takes 2d.
        {1001, 2, 0, 0, 1, 0, {0, 28}},
    };
    for (const Case& c : cases) {
        DynArray<int32_t> out;
        // A leftover entry, so that a function which appended without clearing would fail. The -1
        // appends at the end.
        out.InsertAt(-7, -1);
        Pattern::SeamPointsForCode(c.code, c.pieces, out, 24, c.mirrored, c.alternate, c.remap,
                                   c.variant);
        EXPECT_EQ(c.out, SplitIndexesOf(out))
            << c.code << " pieces " << c.pieces << " m" << c.mirrored << " a" << c.alternate
            << " v" << c.variant;
    }
}

TEST(PatternSplitPointsTest, SplitPointsFromAndBesideSeam)
{
    struct Case { int32_t seam, pieces; Ints out, names; };
    // A seam on a known position is followed by its partners, wrapping past 31: 15 goes to 31, and
    // 24 is followed by 0. Index 5 has no partners, so it stays alone without names. A name
    // depends on the set as well as on the index: 0 gets 1532 among four pieces but 1189 among
    // two.
    const Case cases[] = {
        {0, 4, {0, 8, 16, 24}, {1532, 1529, 1531, 1530}},
        {0, 2, {0, 16}, {1189, 1191}},
        {16, 2, {16, 0}, {1191, 1189}},
        {8, 4, {8, 16, 24, 0}, {1529, 1531, 1530, 1532}},
        {15, 2, {15, 31}, {1531, 1532}},
        {9, 4, {9, 23, 25, 7}, {1353, 1191, 1352, 1189}},
        {1, 2, {1, 17}, {1529, 1530}},
        {4, 4, {4, 12, 20, 28}, {1189, 1353, 1191, 1352}},
        {5, 4, {5}, {}},
        {0, 1, {0}, {}},
    };
    for (const Case& c : cases) {
        DynArray<int32_t> out, names;
        Pattern::SplitPointsFromSeam(c.seam, c.pieces, out, 24, &names);
        EXPECT_EQ(c.out, SplitIndexesOf(out)) << c.seam << " " << c.pieces;
        EXPECT_EQ(c.names, SplitIndexesOf(names)) << c.seam << " " << c.pieces;
    }
    DynArray<int32_t> out;
    // The list of names is optional.
    Pattern::SplitPointsFromSeam(0, 2, out, 24, nullptr);
    EXPECT_EQ((Ints{0, 16}), SplitIndexesOf(out));

    struct Beside { int32_t seam, pieces; Ints out; };
    // Two pieces add half the ring: 23 + 16 = 39, which wraps to 7. Four pieces take the points
    // next to 0 and 16, or next to 8 and 24, in rising order from the seam. Index 6 lies beside
    // none of them and is returned alone.
    const Beside besides[] = {{1, 4, {1, 15, 17, 31}}, {9, 2, {9, 25}}, {15, 4, {15, 17, 31, 1}},
                              {23, 2, {23, 7}},        {23, 4, {23, 25, 7, 9}}, {6, 4, {6}}};
    for (const Beside& b : besides) {
        // The list still holds the previous result, so each call has to replace its contents.
        Pattern::SplitPointsBesideSeam(b.seam, b.pieces, 24, out);
        EXPECT_EQ(b.out, SplitIndexesOf(out)) << b.seam << " " << b.pieces;
    }
}

TEST(PatternSplitPointsTest, OvalSeamsEvenAndNearestIndexes)
{
    DuctEnd deep(24, 0);
    // Deeper than wide: the results are those of the wide oval below moved a quarter of the ring,
    // 8 indexes on, so 0 and 16 become 8 and 24.
    deep.Width = 200;
    deep.Depth = 400;
    DynArray<int32_t> out;
    EXPECT_TRUE(Pattern::OvalSeamPoints(deep, 1001, 2, out));
    EXPECT_EQ((Ints{8, 24}), SplitIndexesOf(out));
    EXPECT_TRUE(Pattern::OvalSeamPoints(deep, 1000, 4, out));
    EXPECT_EQ((Ints{9, 17, 25, 1}), SplitIndexesOf(out));
    // An unknown code reports no match and also empties the list.
    EXPECT_FALSE(Pattern::OvalSeamPoints(deep, 1006, 2, out));
    EXPECT_EQ(0, out.Count());
    DuctEnd wide(24, 0);
    wide.Width = 400;
    wide.Depth = 200;
    EXPECT_TRUE(Pattern::OvalSeamPoints(wide, 1000, 4, out));
    EXPECT_EQ((Ints{1, 9, 17, 25}), SplitIndexesOf(out));
    EXPECT_TRUE(Pattern::OvalSeamPoints(wide, 1001, 2, out));
    EXPECT_EQ((Ints{0, 16}), SplitIndexesOf(out));
    // Three pieces are not offered: only the first index, so not a match.
    EXPECT_FALSE(Pattern::OvalSeamPoints(wide, 1001, 3, out));

    Pattern::EvenPointIndexes(0, 4, out, 24);
    EXPECT_EQ((Ints{0, 8, 16, 24}), SplitIndexesOf(out));
    // 90 degrees is a quarter of the 32 points, index 8; the second piece lies 16 further on.
    Pattern::EvenPointIndexes(90, 2, out, 24);
    EXPECT_EQ((Ints{8, 24}), SplitIndexesOf(out));
    // Angles landing on one index are taken once.
    Pattern::EvenPointIndexes(0, 720, out, 4);
    EXPECT_EQ(12, out.Count());

    DynArray<double> candidates, wanted;
    for (double v : {10.0, 2147483647.0, 30.0, 30.0})
        candidates.InsertAt(v, -1);
    for (double v : {29.0, 9.0, 31.0})
        wanted.InsertAt(v, -1);
    DynArray<int32_t> nearest;
    Pattern::NearestIndexes(wanted, candidates, nearest);
    // 29 and 31 both take index 2, the first of the two equal 30s, and 9 takes index 0. The
    // answers follow the order of the wanted values.
    EXPECT_EQ((Ints{2, 0, 2}), SplitIndexesOf(nearest));
    DynArray<double> none;
    none.InsertAt(2147483647.0, -1);
    Pattern::NearestIndexes(wanted, none, nearest);
    // With 2147483647 as the sole candidate each wanted value still gets an entry, index 0.
    EXPECT_EQ((Ints{0, 0, 0}), SplitIndexesOf(nearest));
}
