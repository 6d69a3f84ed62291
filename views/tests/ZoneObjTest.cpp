/*
 * Checks how a zone is built, stored, read back, cloned and assigned. LZone supplies a zone with
 * six edges and one named item, while Written and Read turn an object into a byte block and make a
 * new zone from such a block. Four Storable subclasses write older or unknown layouts under the
 * class ids of the present records, so that the present reading code has to deal with them. The
 * stream version is shared state outside the zones, and the tests that read such layouts set it
 * back to kZoneStreamVersion afterwards.
 */
#include "testing/VokTest.h"

#include <memory>

#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "persist/ArchiveMonitor.h"
#include "persist/StoreArchive.h"
#include "views/zones/ZoneClasses.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneShape.h"
#include "views/zones/ZoneStreamVersion.h"
#include "views/zones/ZoneSurfaces.h"

namespace {

// Copies the text into a std::u16string, so that EXPECT_EQ compares characters and accepts a plain
// literal on the other side.
std::u16string U(const VokText& text)
{
    return std::u16string(text.CStr());
}

// Stores the object with its class id in a fresh block. The classes are registered first because
// Read has the archive make the object from that id. A failed write is recorded but does not stop
// the test.
ByteBuffer Written(Storable& object)
{
    RegisterZoneClasses();
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(writer.WriteObjectToBuffer(&object, block));
    return block;
}

// Makes a new zone from the block and hands it to the caller. The result is null when nothing was
// made or the object is of another class, so callers assert on it before use.
std::unique_ptr<ZoneObj> Read(const ByteBuffer& block)
{
    // Declared ahead of the reader that points to it, so that it outlives the reader.
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
    reader.SetMonitor(&quiet);
    Storable* made = reader.ReadObjectFromBuffer(block);
    EXPECT_EQ(0u, reader.HasError());
    ZoneObj* zone = dynamic_cast<ZoneObj*>(made);
    if (made && !zone)
        delete made;
    return std::unique_ptr<ZoneObj>(zone);
}

// An L-shaped ceiling zone placed away from the plane origin, with a window
// on one wall.
std::unique_ptr<ZoneObj> LZone()
{
    // The zone keeps its own copy of this local, which is gone by the time the tests look at
    // zone->definition.
    ZoneDefinition definition;
    definition.name = u"Office";
    definition.height1 = 2700;
    definition.height2 = 3200;
    definition.colour1 = 0x0000FF00u;
    definition.colour2 = 0x00FF0000u;
    definition.switch1 = 1;
    definition.hidden = 1;
    definition.percentage = 65;
    definition.kind = 1;
    definition.gridInfo->moduleSize.Set(600, 1200);
    definition.gridSystem->tileGap = 2;
    std::unique_ptr<ZoneObj> zone(new ZoneObj(definition));
    zone->SetId(77);
    // SetOutline takes the points in these coordinates and moves the smallest x and y, 1000 and
    // 500, into the placement. The stored outline then runs from (0, 0) to (6000, 6000).
    DynArray<Point2D> points;
    for (auto p : {Point2D(1000, 500), Point2D(1000, 6500), Point2D(4000, 6500),
                   Point2D(4000, 3500), Point2D(7000, 3500), Point2D(7000, 500)})
        points.InsertAt(p, -1);
    zone->SetOutline(nullptr, &points);
    // Edge 2 runs from the third point to the fourth, from (3000, 6000) to (3000, 3000) in the
    // zone's own coordinates.
    SurfaceItem* window = zone->surfaces->AddSurfaceItem(0, 2);
    window->name = u"Window";
    window->width = 800;
    return zone;
}

TEST(ZoneObjTest, NewZoneHasTheStandardMappingsAndAnOutlineAtTheOrigin)
{
    std::unique_ptr<ZoneObj> zone = LZone();
    EXPECT_EQ(5, zone->definition->gridSystem->mappings.Count());
    EXPECT_EQ(4, zone->definition->gridSystem->HighestMappingId());
    // The surfaces have to listen to the shape, or later vertex edits would leave the tags out of
    // step with the edges.
    EXPECT_EQ(zone->surfaces, zone->shape->listener);
    ASSERT_EQ(1, zone->shape->ContourCount());
    EXPECT_EQ(6, zone->shape->EdgeCount(0));
    Box2D bounds;
    zone->shape->outline->GetBounds(bounds, 2220);
    EXPECT_NEAR(0.0, bounds.MinX(), 1e-9);
    EXPECT_NEAR(0.0, bounds.MinY(), 1e-9);
    EXPECT_NEAR(1000.0, zone->placement.GetOrigin().x, 1e-9);
    EXPECT_NEAR(500.0, zone->placement.GetOrigin().y, 1e-9);
    EXPECT_EQ(6, zone->surfaces->edgeTags.At(0).Count());

    // One hit test: a point in the outline's own coordinates, the search distance, and the edge
    // expected or -1 for a miss. A hit must be nearer than the distance: (4500, 3010) lies exactly
    // 10 from edge 3 and misses, and with a distance of 0 even a point on the edge misses.
    struct Probe
    {
        Point2D at;
        double within;
        int32_t edge;
    };
    // Edges of the L from the origin: up, right, down, right, down, left.
    // The corner at (3000, 3000) ends edge 2 and starts edge 3: the first wins.
    for (const Probe& p : {Probe{Point2D(-5, 3000), 10, 0}, Probe{Point2D(4500, 3005), 10, 3},
                           Probe{Point2D(3000, 3000), 10, 2}, Probe{Point2D(4500, 3010), 10, -1},
                           Probe{Point2D(4500, 3000), 0, -1}}) {
        int32_t contour = -1, edge = -1;
        Def* element = zone->FindOutlineElement(p.at, p.within, &contour, &edge);
        EXPECT_EQ(p.edge >= 0, element != nullptr) << p.at.X() << "," << p.at.Y();
        EXPECT_EQ(p.edge, edge) << p.at.X() << "," << p.at.Y();
    }

    Matrix3D shift;
    shift.SetIdentity();
    shift.SetOrigin(Point3D(0, 0, 2500));
    zone->TransformBy(shift);
    EXPECT_NEAR(1000.0, zone->placement.GetOrigin().x, 1e-9);
    EXPECT_NEAR(2500.0, zone->placement.GetOrigin().z, 1e-9);

    // An empty chain leaves the outline alone.
    DynPtrArray<Def> none(false);
    zone->SetOutline(&none, nullptr);
    EXPECT_EQ(6, zone->shape->EdgeCount(0));
}

TEST(ZoneObjTest, RoundTripKeepsDefinitionOutlineAndSurfaces)
{
    std::unique_ptr<ZoneObj> zone = LZone();
    // A nonzero value, so that the 0 found after reading shows that the flags do not travel with
    // the stream.
    zone->updateFlags = 15;
    std::unique_ptr<ZoneObj> back = Read(Written(*zone));
    ASSERT_TRUE(back);
    EXPECT_EQ(77u, back->GetId());
    EXPECT_NEAR(1000.0, back->placement.GetOrigin().x, 1e-9);
    ZoneDefinition& d = *back->definition;
    EXPECT_EQ(u"Office", U(d.name));
    EXPECT_EQ(2700.0, d.height1);
    EXPECT_EQ(3200.0, d.height2);
    EXPECT_EQ(0x0000FF00u, d.colour1);
    EXPECT_EQ(0x00FF0000u, d.colour2);
    EXPECT_EQ(1, d.switch1);
    EXPECT_EQ(1, d.hidden);
    EXPECT_EQ(65, d.percentage);
    EXPECT_EQ(1, d.kind);
    EXPECT_EQ(1200.0, d.gridInfo->moduleSize.Y());
    EXPECT_EQ(2.0, d.gridSystem->tileGap);
    EXPECT_EQ(5, d.gridSystem->mappings.Count());
    ASSERT_EQ(3, d.kindNames.Count());
    EXPECT_EQ(U(VokText(UiText(5819))), U(d.kindNames.At(1)));

    ASSERT_EQ(1, back->shape->ContourCount());
    EXPECT_EQ(6, back->shape->EdgeCount(0));
    // The full 6000 by 6000 square less the missing 3000 by 3000 corner gives 27,000,000 on both
    // sides.
    EXPECT_NEAR(zone->shape->outline->IslandAt(0)->GetArea(),
                back->shape->outline->IslandAt(0)->GetArea(), 1e-6);
    // The listener is a pointer and cannot come from the stream, so reading has to connect the new
    // surfaces to the new shape.
    EXPECT_EQ(back->surfaces, back->shape->listener);
    ASSERT_NE(nullptr, back->surfaces->TagAt(0, 2));
    ASSERT_EQ(1, back->surfaces->TagAt(0, 2)->items.Count());
    EXPECT_EQ(u"Window", U(back->surfaces->TagAt(0, 2)->items.At(0).name));
    EXPECT_EQ(0u, back->updateFlags);
    EXPECT_EQ(nullptr, back->layoutShape);
    EXPECT_EQ(4, ZoneStreamVersion());
}

// The grid records as zones before version 4 wrote them: the grid info with
// one more double, the grid system with a leading text.
class OldGridInfo : public Storable
{
public:
    // Under the id of ZoneGridInfo, the reader makes the present class and has it read these
    // bytes.
    uint32_t ClassId() const override { return ZoneGridInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        archive.NextSection();
        // Locals are enough because the tests only write this class. The angle of 15 and the
        // alignY of 1 are looked for in the record read back.
        Point2D module(600, 600), align(1, 2);
        double angle = 15, extra = 9;
        int32_t style = 1, alignX = 0, alignY = 1;
        archive.TransferPoint2D(module);
        archive.TransferDouble(angle);
        archive.TransferPoint2D(align);
        archive.TransferInt32(style);
        archive.TransferInt32(alignX);
        archive.TransferInt32(alignY);
        archive.TransferDouble(extra);
        archive.EndObject();
    }
};

class OldGridSystem : public Storable
{
public:
    uint32_t ClassId() const override { return ZoneGridSystemInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        archive.NextSection();
        // The reader has to step over this text, or the gap of 4 and the trim style of 1 would be
        // taken from the wrong bytes.
        VokText dropped(u"old");
        int32_t none = 0, trimStyle = 1;
        double gap = 4;
        archive.TransferText(dropped);
        archive.TransferInt32(none);
        archive.TransferInt32(none);
        archive.TransferInt32(none);
        archive.TransferDouble(gap);
        archive.TransferInt32(trimStyle);
        archive.EndObject();
    }
};

// The zone layout of version 3: old grid records, the outline inline and no
// surfaces.
class OldZone : public ZoneObj
{
public:
    // ClassId is not overridden, so the stream carries the id of ZoneObj and reading makes a plain
    // ZoneObj.
    explicit OldZone(const ZoneDefinition& d) : ZoneObj(d) {}
    void Serialise(StoreArchive& archive) override
    {
        archive.NextSection();
        // The version is stored negated, -3 for version 3, which sets it apart from the layouts
        // the reader does not know.
        int32_t version = -3, reserved = 0;
        archive.TransferInt32(version);
        archive.TransferInt32(reserved);
        archive.Transfer(id);
        archive.TransferObject(&placement);
        ZoneDefinition& d = *definition;
        OldGridInfo info;
        OldGridSystem system;
        archive.NextSection();
        archive.TransferText(d.name);
        archive.TransferDouble(d.height1);
        archive.Transfer(d.colour1);
        archive.TransferInt32(d.switch1);
        archive.TransferInt32(d.kind);
        archive.TransferObject(&info);
        archive.TransferObject(&system);
        archive.TransferInt32(d.hidden);
        archive.TransferDouble(d.height2);
        archive.Transfer(d.colour2);
        archive.TransferInt32(d.percentage);
        archive.NextSection();
        // A direct call instead of TransferObject puts the outline's data inside the zone's own
        // record rather than in a nested object.
        shape->outline->Serialise(archive);
        archive.EndObject();
    }
};

TEST(ZoneObjTest, VersionThreeZoneReadsTheInlineOutlineAndBlankSurfaces)
{
    ZoneDefinition definition;
    definition.name = u"Old";
    definition.height2 = 3200;
    OldZone old(definition);
    DynArray<Point2D> points;
    for (auto p : {Point2D(0, 0), Point2D(0, 10), Point2D(10, 10), Point2D(10, 0)})
        points.InsertAt(p, -1);
    old.SetOutline(nullptr, &points);
    // This item never reaches the stream, since OldZone writes no surfaces. The count of 0 at the
    // end shows that the zone read back gets blank tags, one for each of the four edges.
    old.surfaces->AddSurfaceItem(0, 0);
    std::unique_ptr<ZoneObj> back = Read(Written(old));
    ASSERT_TRUE(back);
    // The stream version outlives the zone, so the present value is put back once the old stream
    // has been read.
    SetZoneStreamVersion(kZoneStreamVersion);
    EXPECT_EQ(u"Old", U(back->definition->name));
    EXPECT_EQ(15.0, back->definition->gridInfo->angle);
    EXPECT_EQ(1, back->definition->gridInfo->alignY);
    EXPECT_EQ(4.0, back->definition->gridSystem->tileGap);
    EXPECT_EQ(1, back->definition->gridSystem->trimStyle);
    EXPECT_EQ(80, back->definition->percentage);
    EXPECT_EQ(3200.0, back->definition->height2);
    ASSERT_EQ(1, back->shape->ContourCount());
    EXPECT_EQ(4, back->shape->EdgeCount(0));
    ASSERT_EQ(1, back->surfaces->ContourCount());
    EXPECT_EQ(4, back->surfaces->edgeTags.At(0).Count());
    EXPECT_EQ(0, back->surfaces->TagAt(0, 0)->items.Count());
}

// A layout this reader does not know opens with a version of 0 or more.
class UnknownZone : public ZoneObj
{
public:
    explicit UnknownZone(const ZoneDefinition& d) : ZoneObj(d) {}
    void Serialise(StoreArchive& archive) override
    {
        archive.NextSection();
        int32_t version = 5, reserved = 0;
        archive.TransferInt32(version);
        archive.TransferInt32(reserved);
        archive.Transfer(id);
        archive.TransferText(definition->name);
        archive.EndObject();
    }
};

TEST(ZoneObjTest, UnknownLayoutLeavesTheZoneAsMade)
{
    ZoneDefinition definition;
    definition.name = u"Future";
    UnknownZone future(definition);
    // The id and the name are both written, so an id of 0 and an empty name afterwards show that
    // the reader used nothing behind the version. Read also expects no archive error: an unknown
    // layout does not count as a damaged stream.
    future.SetId(9);
    std::unique_ptr<ZoneObj> back = Read(Written(future));
    SetZoneStreamVersion(kZoneStreamVersion);
    ASSERT_TRUE(back);
    EXPECT_EQ(0u, back->GetId());
    EXPECT_TRUE(back->definition->name.IsEmpty());
    EXPECT_EQ(0, back->shape->ContourCount());
    EXPECT_EQ(0, back->surfaces->ContourCount());
}

TEST(ZoneObjTest, ClonesByModeWithTheirOwnSurfaces)
{
    std::unique_ptr<ZoneObj> zone = LZone();
    VokText pasted;
    pasted.Format(u"%s %s", UiText(1136), u"Office");
    // The clone mode, the name put on the source and the name expected on the copy. Mode 0 keeps
    // the name and mode 1 puts an interface text in front, but an empty name stays empty instead
    // of becoming a bare prefix.
    struct Case
    {
        int32_t mode;
        const char16_t* source;
        std::u16string name;
    };
    for (const Case& c : {Case{0, u"Office", u"Office"}, Case{1, u"Office", U(pasted)},
                          Case{1, u"", u""}}) {
        zone->definition->name = c.source;
        std::unique_ptr<ZoneObj> copy(zone->Clone(c.mode));
        EXPECT_EQ(c.name, U(copy->definition->name)) << c.mode;
        EXPECT_EQ(77u, copy->GetId());
        // If the copy's shape still reported to the source's surfaces, editing the copy would
        // change the source's tags.
        EXPECT_EQ(copy->surfaces, copy->shape->listener);
        EXPECT_NE(zone->surfaces, copy->surfaces);
        EXPECT_EQ(5, copy->definition->gridSystem->mappings.Count());
    }

    std::unique_ptr<ZoneObj> copy(zone->Clone(0));
    // The new corner splits edge 0 of the copy, so its tags grow from 6 to 7 and the window moves
    // from edge 2 to edge 3.
    copy->shape->InsertVertex(0, 0, Point2D(0, 1000));
    EXPECT_EQ(7, copy->surfaces->edgeTags.At(0).Count());
    EXPECT_EQ(6, zone->surfaces->edgeTags.At(0).Count());
    EXPECT_EQ(u"Window", U(copy->surfaces->TagAt(0, 3)->items.At(0).name));
}

TEST(ZoneObjTest, DefinitionAssignKeepsTheGridRecordsInPlace)
{
    ZoneDefinition target;
    // Assign has to copy into the existing grid records, because replacing them would leave
    // pointers such as these two dangling.
    ZoneGridInfo* info = target.gridInfo;
    ZoneGridSystemInfo* system = target.gridSystem;
    ZoneDefinition edited;
    edited.name = u"Edited";
    edited.kind = 2;
    edited.gridInfo->moduleSize.Set(625, 625);
    edited.gridSystem->trimStyle = 1;
    target.Assign(edited);
    EXPECT_EQ(info, target.gridInfo);
    EXPECT_EQ(system, target.gridSystem);
    EXPECT_EQ(625.0, target.gridInfo->moduleSize.X());
    EXPECT_EQ(1, target.gridSystem->trimStyle);
    EXPECT_EQ(2, target.kind);

    // Mode 2 also leaves the name as it is. The result is a separate object that the caller
    // deletes, so the later change to switch1 must not show in it.
    ZoneDefinition* exported = edited.Clone(2);
    edited.switch1 = 1;
    EXPECT_EQ(0, exported->switch1);
    EXPECT_EQ(u"Edited", U(exported->name));
    delete exported;
}

}  // namespace
