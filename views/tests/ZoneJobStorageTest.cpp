// Zones and underlays kept in the job's stored form.
#include "testing/VokTest.h"

#include <memory>

#include "core/ByteBuffer.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "job/document/JobClasses.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "persist/StoreArchive.h"
#include "views/underlay/SchematicObj.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneShape.h"

namespace {

bool WriteJob(ManualNestJob& job, ByteBuffer& block)
{
    StoreArchive writer(StoreArchive::Writing, ManualNestJob::FileVersion, 0, nullptr,
                        StoreArchive::TextModeUnicode);
    // A write counts as good only if the call succeeds and the archive has gathered no error bits.
    return writer.WriteObjectToBuffer(&job, block) && writer.ErrorBits() == 0;
}

bool ReadJob(ManualNestJob& job, const ByteBuffer& block)
{
    // Empties the job first, so that what the tests find in its lists came from the stream.
    job.Clear(0);
    StoreArchive reader(StoreArchive::Reading, ManualNestJob::FileVersion, 0xFFFFFFFFu, nullptr,
                        StoreArchive::TextModeDefault);
    return reader.ReadIntoObjectFromBuffer(&job, block) && reader.ErrorBits() == 0;
}

// An L-shaped ceiling with a hole, a user trim mapping and a previous fill.
ZoneObj* SampleCeiling()
{
    ZoneDefinition definition;
    definition.kind = 1;
    definition.height1 = 2700;
    definition.gridInfo->moduleSize.Set(600, 1200);
    ZoneObj* zone = new ZoneObj(definition);
    DynArray<Point2D> area;
    // The corners are listed once, without repeating the first to close the outline. The L covers
    // 3300 * 1500 + 1500 * 1500 = 7,200,000.
    for (const Point2D& p : {Point2D(0, 0), Point2D(0, 3000), Point2D(1500, 3000),
                             Point2D(1500, 1500), Point2D(3300, 1500), Point2D(3300, 0)})
        area.InsertAt(p, -1);
    zone->SetOutline(nullptr, &area);
    DynArray<Point2D> hole;
    // Lies wholly inside the lower arm of the L and takes 700 * 600 = 420,000 from it, leaving
    // 6,780,000.
    for (const Point2D& p :
         {Point2D(2000, 450), Point2D(2000, 1050), Point2D(2700, 1050), Point2D(2700, 450)})
        hole.InsertAt(p, -1);
    zone->shape->AddContourFromPoints(hole, 1, true);
    // From here on the changes go to the zone's own definition; the local one ends with this
    // function.
    ZoneGridSystemInfo& system = *zone->definition->gridSystem;
    system.tileGap = 5;
    system.AddOrReplaceMapping(ComponentMapping(6, ComponentMapping::RoleTrim, u"Shadow trim",
                                                0, 0, u"Ceilings", u"TRIM24"),
                               0);
    system.linkedObjectIds.InsertAt(41, -1);
    system.linkedObjectIds.InsertAt(42, -1);
    // Comes last, once the outline, hole, tile gap and trim mapping are in place, because the
    // layout is worked out from them and the test compares its summary.
    zone->UpdateLayout(0);
    return zone;
}

SchematicObj* SampleUnderlay()
{
    SchematicObj* underlay = new SchematicObj();
    underlay->name = u"Level 2 plan";
    Part* part = new Part();
    Island* island = new Island(Island::Outer);
    Section* section = new Section(u"", 0);
    // The two lines share the point (4000, 0) and form an open corner. They are handed on from
    // section to island to part, and the part to the underlay.
    section->InsertElement(new LineDef(0, 0, 4000, 0, 0), -1);
    section->InsertElement(new LineDef(4000, 0, 4000, 2500, 0), -1);
    island->InsertSection(section, -1);
    part->InsertIsland(island, -1);
    underlay->SetPart(part);
    RasterObj* raster = new RasterObj(0);
    raster->width = 300;
    raster->height = 200;
    ByteBuffer rows;
    // Just a short pattern to recognise later: a full 300 by 200 image would need 7500 bytes even
    // at one bit a pixel.
    rows.Resize(96);
    for (uint64_t i = 0; i < rows.Size(); ++i)
        *rows.At(i) = uint8_t(i % 7);
    raster->SetImageData(rows);
    underlay->rasters.InsertAt(raster, -1);
    return underlay;
}

} // namespace

TEST(ZoneJobStorageTest, ZonesAndUnderlaysSurviveAJobSaveAndReload)
{
    // Needed before the job is read, so that the reader can build real ZoneObj and SchematicObj
    // objects, which the casts below check.
    RegisterJobClasses();
    ManualNestJob job;
    ZoneObj* zone = SampleCeiling();
    // Taken before saving, as the value that the reloaded zone's new layout has to match.
    const VokText summary = zone->SummaryText();
    ASSERT_EQ(1, job.AddToList(ListZones, zone));
    ASSERT_EQ(1, job.AddToList(ListSchematics, SampleUnderlay()));

    ByteBuffer saved;
    ASSERT_TRUE(WriteJob(job, saved));
    ManualNestJob reloaded;
    ASSERT_TRUE(ReadJob(reloaded, saved));

    ASSERT_EQ(1, reloaded.zones.Count());
    ZoneObj* back = dynamic_cast<ZoneObj*>(reloaded.zones.At(0));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(zone->GetId(), back->GetId());
    EXPECT_EQ(2700, back->definition->height1);
    const ZoneGridSystemInfo& system = *back->definition->gridSystem;
    EXPECT_EQ(5, system.tileGap);
    ASSERT_EQ(2, system.linkedObjectIds.Count());
    // The const_cast is there only to call At through a const reference; the element is read, not
    // changed.
    EXPECT_EQ(42u, const_cast<DynArray<uint64_t>&>(system.linkedObjectIds).At(1));
    ComponentMapping* trim = back->definition->gridSystem->FindMapping(6);
    ASSERT_NE(nullptr, trim);
    EXPECT_EQ(VokText(u"TRIM24"), trim->buttonCode);
    // laid out again, the ceiling gives the same area, grid and counts
    back->UpdateLayout(0);
    EXPECT_EQ(summary, back->SummaryText()) << VokTestNarrow(back->SummaryText().CStr());

    ASSERT_EQ(1, reloaded.schematicObjects.Count());
    SchematicObj* underlay = dynamic_cast<SchematicObj*>(reloaded.schematicObjects.At(0));
    ASSERT_NE(nullptr, underlay) << "the underlay is read as an underlay, not kept as bytes";
    EXPECT_EQ(VokText(u"Level 2 plan"), underlay->name);
    ASSERT_NE(nullptr, underlay->part);
    EXPECT_EQ(1, underlay->part->Count());
    ASSERT_EQ(1, underlay->rasters.Count());
    ByteBuffer pixels;
    // The image has to be unpacked before its bytes can be compared. Byte 12 was filled with 12 %
    // 7 = 5.
    ASSERT_TRUE(underlay->rasters.At(0)->InflateImage(pixels));
    EXPECT_EQ(96u, pixels.Size());
    EXPECT_EQ(5, *pixels.At(12));

    // nothing is lost or added: saving the reloaded job gives the same bytes
    ByteBuffer again;
    // The reloaded zone has been laid out again by now, so this also shows that a new layout
    // leaves the stored form unchanged.
    ASSERT_TRUE(WriteJob(reloaded, again));
    // The sizes are compared first because std::equal reads as many bytes from the second block as
    // the first one holds, and would run past the end of a shorter one.
    EXPECT_TRUE(saved.Size() == again.Size() &&
                std::equal(saved.Data(), saved.Data() + saved.Size(), again.Data()));
}
