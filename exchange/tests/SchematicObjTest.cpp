/*
 * Saves a schematic to a memory block, reads it back as a second object and compares the two.
 * RoundTrip does the transfer with one archive for writing and another for reading, so what the
 * copy holds has come through the stored bytes. The test fills a drawing with a part, two layers
 * and a raster, then repeats the trip for two schematics without geometry. The stored class is
 * registered before the first trip.
 */
#include "testing/VokTest.h"

#include <memory>

#include "core/ByteBuffer.h"
#include "database/LayerInfo.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "persist/StoreArchive.h"
#include "views/underlay/SchematicObj.h"

namespace {

// Returns nullptr when writing fails or the block yields an object of another class. Otherwise the
// caller owns the result, which the test holds in a unique_ptr.
SchematicObj* RoundTrip(SchematicObj& original)
{
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ByteBuffer block;
    if (!writer.WriteObjectToBuffer(&original, block))
        return nullptr;
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    Storable* copy = reader.ReadObjectFromBuffer(block);
    // The class id check is what makes the static_cast below valid. A null copy skips the check
    // and is returned as null.
    if (copy && copy->ClassId() != SchematicObj::ClassIdValue) {
        delete copy;
        return nullptr;
    }
    return static_cast<SchematicObj*>(copy);
}

}  // namespace

TEST(SchematicObj, StoresItsDrawingLayersAndRasters)
{
    SchematicObj::RegisterStoredClass();
    SchematicObj drawing;
    drawing.name = u"plan.DWG";
    drawing.description = u"ground floor";
    drawing.id = 42;
    Part* part = new Part();
    Island* island = new Island(2);
    // Index 0 binds the island to the first layer, Walls. No island has index 1, so Doors ends up
    // with a null entry.
    island->layerIndex = 0;
    Section* section = new Section(u"CT", 0);
    MultiPolylineDef* line = new MultiPolylineDef(0);
    line->AddPoint(0, 0);
    line->AddPoint(5, 5);
    section->InsertElement(line, -1);
    island->InsertSection(section, -1);
    part->InsertIsland(island, -1);
    drawing.SetPart(part);
    drawing.layers.InsertAt(new LayerInfo(u"Walls", u"7", u"", RGBColour(1, 2, 3), 25, u""), -1);
    drawing.layers.InsertAt(new LayerInfo(u"Doors", u"8", u"", RGBColour(4, 5, 6), 0, u""), -1);
    RasterObj* raster = new RasterObj(0);
    raster->width = 200;
    raster->height = 100;
    raster->bitsPerPixel = 24;
    // The length 6 leaves out the literal's terminating zero, and the same 6 is expected of the
    // copy.
    raster->imageData = ByteBuffer(const_cast<char*>("pixels"), 6, true);
    drawing.rasters.InsertAt(raster, -1);

    std::unique_ptr<SchematicObj> copy(RoundTrip(drawing));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, VokText(u"plan.DWG"));
    EXPECT_EQ(copy->description, VokText(u"ground floor"));
    EXPECT_EQ(copy->id, 42);
    ASSERT_TRUE(copy->part);
    EXPECT_EQ(copy->part->Count(), 1);
    ASSERT_EQ(copy->layers.Count(), 2);
    EXPECT_EQ(copy->layers.At(1)->Name, VokText(u"Doors"));
    // The layers are bound to their islands after reading: the second has none.
    EXPECT_EQ(copy->layers.At(0)->islands[0], copy->part->islands.At(0));
    EXPECT_EQ(copy->layers.At(1)->islands[0], nullptr);
    ASSERT_EQ(copy->rasters.Count(), 1);
    EXPECT_EQ(copy->rasters.At(0)->width, 200);
    EXPECT_EQ(copy->rasters.At(0)->bitsPerPixel, 24);
    EXPECT_EQ(copy->rasters.At(0)->imageData.Size(), 6u);

    // A part whose islands were all removed reloads as no part; an empty
    // schematic stores with the part flag 0.
    SchematicObj emptied;
    emptied.SetPart(new Part());
    std::unique_ptr<SchematicObj> noPart(RoundTrip(emptied));
    ASSERT_TRUE(noPart);
    EXPECT_EQ(noPart->part, nullptr);
    SchematicObj empty;
    std::unique_ptr<SchematicObj> blank(RoundTrip(empty));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->part, nullptr);
    EXPECT_EQ(blank->layers.Count(), 0);
}
