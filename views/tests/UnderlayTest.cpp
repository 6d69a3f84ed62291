/*
 * Checks the picture underlay of a view: pixel rows kept compressed in RasterObj, and a
 * SchematicObj that holds rasters together with an optional drawing. Rows supplies repeatable
 * bytes and Raster a placed picture filled with them, from which the tests build their underlays.
 * They follow the data through compression and back, through centring on the plane origin, and
 * through cloning and the memory estimate. Damaged data, rasters without data and null entries are
 * mixed in, since the code has to get past them.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "core/ByteBuffer.h"
#include "database/LayerInfo.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "persist/StoreArchive.h"
#include "views/underlay/SchematicObj.h"

namespace {

// The bytes repeat 0, 2, 4, 1, 3, for (i * 7) % 5 at i = 0 to 4. So short a cycle compresses well,
// which the first test relies on when it expects the stored block to be smaller.
ByteBuffer Rows(int32_t bytes)
{
    ByteBuffer rows;
    rows.Resize(uint64_t(bytes));
    for (int32_t i = 0; i < bytes; ++i)
        *rows.At(uint64_t(i)) = uint8_t((i * 7) % 5);
    return rows;
}

// The 64 bytes have nothing to do with width and height; they just make the raster count as one
// with data.
RasterObj* Raster(double x, double y, double width, double height, double angle)
{
    RasterObj* raster = new RasterObj(0);
    raster->x = x;
    raster->y = y;
    raster->width = width;
    raster->height = height;
    raster->angle = angle;
    raster->SetImageData(Rows(64));
    return raster;
}

TEST(UnderlayTest, PixelRowsAreKeptDeflatedAndComeBackWhole)
{
    RasterObj raster(0);
    ByteBuffer out;
    EXPECT_FALSE(raster.InflateImage(out));   // no data
    ByteBuffer rows = Rows(3 * 1024);
    ASSERT_TRUE(raster.SetImageData(rows));
    EXPECT_LT(raster.imageData.Size(), rows.Size());
    const uint64_t n = raster.imageData.Size();
    // The stored block carries a marker of 1 in the fifth byte from its end, after the compressed
    // rows.
    EXPECT_EQ(1, *raster.imageData.At(n - 5));
    ASSERT_TRUE(raster.InflateImage(out));
    ASSERT_EQ(rows.Size(), out.Size());
    EXPECT_EQ(0, std::memcmp(rows.At(0), out.At(0), size_t(rows.Size())));

    // a block without its marker, or a damaged stream, is never drawn
    RasterObj broken(0);
    // Starts from a good block and alters the marker alone, so the refusal can have no other
    // cause.
    broken.imageData.Assign(raster.imageData);
    *broken.imageData.At(n - 5) = 2;
    EXPECT_FALSE(broken.InflateImage(out));
    // The buffer still held the rows of the successful call, so a failure has to empty it.
    EXPECT_EQ(0u, out.Size());
    // Brings the marker back, so that this time the damaged stream itself must be noticed.
    broken.imageData.Assign(raster.imageData);
    *broken.imageData.At(2) ^= 0xFF;
    *broken.imageData.At(3) ^= 0xFF;
    EXPECT_FALSE(broken.InflateImage(out));
}

TEST(UnderlayTest, CentringMovesEverythingRoundThePlaneOrigin)
{
    struct Case
    {
        const char* what;
        double width, height, angle, expectX, expectY;
    };
    // The shift is minus the centre of the box. Plain, the box is 0 to 200 by 0 to 100 with its
    // centre at (100, 50). Turned, it is -100 to 0 by 0 to 200 with its centre at (-50, 100), so x
    // moves by +50.
    const Case cases[] = {
        {"plain", 200, 100, 0, -100, -50},
        // a quarter turn: the box is 100 wide and 200 high, left of x = 0
        {"quarter turn", 200, 100, M_PI / 2, 50, -100},
    };
    for (const Case& c : cases) {
        SchematicObj underlay;
        underlay.rasters.InsertAt(Raster(0, 0, c.width, c.height, c.angle), -1);
        // Were this raster counted, its place at x = 5000 would pull the common centre far to the
        // right.
        RasterObj* empty = new RasterObj(0);
        empty->x = 5000;
        empty->width = 10;
        underlay.rasters.InsertAt(empty, -1);   // without data: ignored and not moved
        underlay.CentreOnOrigin();
        EXPECT_NEAR(c.expectX, underlay.rasters.At(0)->x, 1e-9) << c.what;
        EXPECT_NEAR(c.expectY, underlay.rasters.At(0)->y, 1e-9) << c.what;
        EXPECT_EQ(5000, underlay.rasters.At(1)->x) << c.what;
    }

    // a drawing and a raster side by side meet round the origin
    SchematicObj both;
    DynPtrArray<Def> lines(false);
    lines.InsertAt(new LineDef(1000, 0, 1400, 0, 0), -1);
    lines.InsertAt(new LineDef(1400, 0, 1400, 100, 0), -1);
    Part* part = new Part();
    Island* island = new Island(Island::Outer);
    Section* section = new Section(u"", 0);
    section->InsertElement(lines.At(0), -1);
    section->InsertElement(lines.At(1), -1);
    island->InsertSection(section, -1);
    part->InsertIsland(island, -1);
    both.SetPart(part);
    both.rasters.InsertAt(Raster(0, 0, 200, 100, 0), -1);
    // Raster and lines together span 0 to 1400 by 0 to 100, with the centre at (700, 50). The
    // raster moves to (-700, -50) and the lines from 1000..1400 to 300..700.
    both.CentreOnOrigin();
    EXPECT_NEAR(-700, both.rasters.At(0)->x, 1e-9);
    EXPECT_NEAR(-50, both.rasters.At(0)->y, 1e-9);
    Box2D box;
    both.part->GetBounds(box, 0x8AC);
    EXPECT_NEAR(300, box.Min().X(), 1e-9);
    EXPECT_NEAR(700, box.Max().X(), 1e-9);
}

TEST(UnderlayTest, CopiesAreDeepAndTheMemoryEstimateCountsWhatIsHeld)
{
    SchematicObj underlay;
    underlay.name = u"Level 2";
    underlay.description = u"scan";
    underlay.id = 9;
    underlay.reference = 77;
    underlay.data.Assign("abcd", 4);
    underlay.origin = Point3D(1, 2, 3);
    underlay.layers.InsertAt(new LayerInfo(u"Walls", u"7", u"", RGBColour(1, 2, 3), 25, u""), -1);
    underlay.rasters.InsertAt(Raster(10, 20, 200, 100, 0), -1);
    // A gap in the list: the estimate has to pass over it, and the copy has to keep it so that the
    // later indices still match.
    underlay.rasters.InsertAt(nullptr, -1);
    underlay.rasters.InsertAt(Raster(0, 0, 50, 50, 0), -1);
    const uint64_t rasterBytes =
        underlay.rasters.At(0)->imageData.Size() + underlay.rasters.At(2)->imageData.Size();
    // The 4 is the length of data, and the rasters count with their compressed size.
    EXPECT_EQ(400 + 4 + 32 + rasterBytes, underlay.GetMemorySize());

    std::unique_ptr<SchematicObj> copy(underlay.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, VokText(u"Level 2"));
    EXPECT_EQ(copy->description, VokText(u"scan"));
    EXPECT_EQ(9, copy->id);
    EXPECT_EQ(77, copy->reference);
    EXPECT_EQ(4u, copy->data.Size());
    EXPECT_EQ(3, copy->origin.z);
    ASSERT_EQ(1, copy->layers.Count());
    // Different addresses show that the copy has layers of its own and does not share them.
    EXPECT_NE(underlay.layers.At(0), copy->layers.At(0));
    ASSERT_EQ(3, copy->rasters.Count());
    EXPECT_EQ(nullptr, copy->rasters.At(1));
    ASSERT_NE(underlay.rasters.At(0), copy->rasters.At(0));
    ByteBuffer a, b;
    ASSERT_TRUE(underlay.rasters.At(0)->InflateImage(a));
    ASSERT_TRUE(copy->rasters.At(0)->InflateImage(b));
    EXPECT_EQ(a.Size(), b.Size());
    EXPECT_EQ(10, copy->rasters.At(0)->x);

    // with a drawing: a base, a part per island and per element
    DynPtrArray<Def> lines(false);
    Part* part = new Part();
    Island* island = new Island(Island::Outer);
    Section* section = new Section(u"", 0);
    section->InsertElement(new LineDef(0, 0, 10, 0, 0), -1);
    section->InsertElement(new LineDef(10, 0, 10, 10, 0), -1);
    island->InsertSection(section, -1);
    part->InsertIsland(island, -1);
    underlay.SetPart(part);
    // The two lines add 128 each, so the fixed part is 1064 + 896 + 256 + 4 + 32 = 2252, to which
    // the raster bytes are added as before.
    EXPECT_EQ(1064 + 896 + 2 * 128 + 4 + 32 + rasterBytes, underlay.GetMemorySize());
}

}  // namespace
