/*
 * Checks a cache that keeps one box per filter value, with Find giving an entry's index or -1.
 * Translate shifts the stored boxes but not their filters, and Assign makes entries of its own.
 */
#include "testing/VokTest.h"
#include "geometry/flat/BoxCache.h"

TEST(BoxCacheTest, OneEntryPerFilterMovedAndCopiedIndependently)
{
    BoxCache cache;
    EXPECT_EQ(-1, cache.Find(0x2EF));

    cache.Set(0x2EF, Box2D(0, 0, 10, 10));
    cache.Set(0xAC, Box2D(1, 1, 2, 2));
    // Replaces the first entry's box in place, so the count stays 2 and the index 0.
    cache.Set(0x2EF, Box2D(0, 0, 20, 30));
    ASSERT_EQ(2, cache.Count());
    ASSERT_EQ(0, cache.Find(0x2EF));
    EXPECT_EQ(1, cache.Find(0xAC));
    EXPECT_EQ(30, cache.At(0)->box.MaxY());

    cache.Translate(Point2D(5, -2));
    Box2D b;
    ASSERT_TRUE(cache.Get(0x2EF, b));
    EXPECT_EQ(5, b.MinX());
    EXPECT_EQ(-2, b.MinY());
    EXPECT_EQ(25, b.MaxX());
    EXPECT_EQ(28, b.MaxY());
    EXPECT_EQ(0x2EF, cache.At(0)->filter);

    BoxCache copy;
    copy.Set(0x4AC, Box2D(7, 7, 8, 8));
    copy.Assign(cache);
    ASSERT_EQ(2, copy.Count());
    EXPECT_EQ(-1, copy.Find(0x4AC));
    EXPECT_NE(cache.At(0), copy.At(0));
    copy.Translate(Point2D(100, 100));
    ASSERT_TRUE(cache.Get(0x2EF, b));
    EXPECT_EQ(5, b.MinX());

    cache.DeleteAll();
    EXPECT_EQ(0, cache.Count());
    EXPECT_FALSE(cache.Get(0xAC, b));
}
