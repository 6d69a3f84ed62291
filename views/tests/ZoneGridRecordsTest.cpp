/*
 * Checks that grid info, component mappings and component placements keep their values through a
 * write and a read, and how clones and copies differ from that. Written packs an object into a
 * block and ReadInto loads the block into a second object. That second object often starts with
 * other values, so a field the read skipped would show. The zone stream version is set apart from
 * the archive, so a test that lowers it has to put it back itself.
 */
#include "testing/VokTest.h"

#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "persist/ArchiveMonitor.h"
#include "persist/StoreArchive.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ComponentPlacement.h"
#include "views/zones/ZoneClasses.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneStreamVersion.h"

namespace {

// Gives EXPECT_EQ characters to compare with a literal instead of two pointers. The copy ends at
// the first null character.
std::u16string U(const VokText& text)
{
    return std::u16string(text.CStr());
}

// Registers the zone classes itself, so callers need no set-up. A failed write is recorded but
// does not stop the test; the block is returned as it stands.
ByteBuffer Written(Storable& object)
{
    RegisterZoneClasses();
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(writer.WriteObjectToBuffer(&object, block));
    return block;
}

bool ReadInto(Storable& object, const ByteBuffer& block)
{
    // Declared before the reader, which is given its address, so that it is destroyed after the
    // reader.
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
    reader.SetMonitor(&quiet);
    // Both checks are needed: the call's own result and the error state the archive has gathered.
    return reader.ReadIntoObjectFromBuffer(&object, block) && reader.HasError() == 0;
}

ZoneGridInfo SetGrid()
{
    // The two sizes differ, the two align coordinates differ, and style, alignX and alignY are 2,
    // 1 and 0, so two fields read in the wrong order cannot pass ExpectSameGrid.
    ZoneGridInfo grid;
    grid.moduleSize.Set(600, 1200);
    grid.angle = 30;
    grid.alignPoint.Set(150, -75);
    grid.style = 2;
    grid.alignX = 1;
    grid.alignY = 0;
    return grid;
}

// The grid-info layout of zones before version 4: one more double at the end.
class OldGridInfo : public ZoneGridInfo
{
public:
    void Serialise(StoreArchive& archive) override
    {
        archive.NextSection();
        archive.TransferPoint2D(moduleSize);
        archive.TransferDouble(angle);
        archive.TransferPoint2D(alignPoint);
        archive.TransferInt32(style);
        archive.TransferInt32(alignX);
        archive.TransferInt32(alignY);
        // A local is enough, because no field keeps this value; it only makes the written block
        // one double longer.
        double extra = 42;
        archive.TransferDouble(extra);
        archive.EndObject();
    }
};

void ExpectSameGrid(const ZoneGridInfo& want, const ZoneGridInfo& got)
{
    EXPECT_EQ(want.moduleSize.X(), got.moduleSize.X());
    EXPECT_EQ(want.moduleSize.Y(), got.moduleSize.Y());
    EXPECT_EQ(want.angle, got.angle);
    EXPECT_EQ(want.alignPoint.X(), got.alignPoint.X());
    EXPECT_EQ(want.alignPoint.Y(), got.alignPoint.Y());
    EXPECT_EQ(want.style, got.style);
    EXPECT_EQ(want.alignX, got.alignX);
    EXPECT_EQ(want.alignY, got.alignY);
}

TEST(ZoneGridInfoTest, RoundTripKeepsTheGridAndAnUnsetAlignPoint)
{
    ZoneGridInfo fresh;
    EXPECT_FALSE(fresh.AlignPointSet());
    // Starts with the point (150, -75), so only the read can turn it back into an unset one.
    ZoneGridInfo back = SetGrid();
    ASSERT_TRUE(ReadInto(back, Written(fresh)));
    EXPECT_FALSE(back.AlignPointSet());
    EXPECT_EQ(2147483647.0, back.alignPoint.X());

    ZoneGridInfo grid = SetGrid();
    ZoneGridInfo other;
    ASSERT_TRUE(ReadInto(other, Written(grid)));
    ExpectSameGrid(grid, other);
    // The name lists come from the dictionary, never from the stream.
    ASSERT_EQ(3, other.styleNames.Count());
    ASSERT_EQ(2, other.alignNames.Count());
    // The expected text is looked up by the same id rather than spelled out, so the check does not
    // depend on the dictionary's wording.
    EXPECT_EQ(U(VokText(UiText(4994))), U(other.styleNames.At(1)));
}

TEST(ZoneGridInfoTest, OldZoneVersionReadsTheOldLayout)
{
    OldGridInfo old;
    old.moduleSize.Set(600, 600);
    old.angle = 45;
    old.alignPoint.Set(10, 20);
    old.style = 1;
    old.alignY = 1;
    ByteBuffer block = Written(old);

    SetZoneStreamVersion(3);
    ZoneGridInfo back;
    // The result is held until the version is restored: a failing ASSERT_TRUE returns at once and
    // would leave version 3 set for later tests.
    const bool read = ReadInto(back, block);
    SetZoneStreamVersion(kZoneStreamVersion);
    ASSERT_TRUE(read);
    ExpectSameGrid(old, back);

    // The same block also has to read at the current version, where the extra double at its end
    // must not fail the read or disturb the fields before it.
    ZoneGridInfo current;
    ASSERT_TRUE(ReadInto(current, block));
    ExpectSameGrid(old, current);
}

TEST(ZoneGridInfoTest, CloneByModeAndModuleSizeCopy)
{
    ZoneGridInfo grid = SetGrid();
    // Modes 0 and 1 both carry the whole grid. The caller owns each clone and deletes it.
    for (int32_t mode : {0, 1}) {
        ZoneGridInfo* copy = grid.Clone(mode);
        ASSERT_NE(nullptr, copy);
        ExpectSameGrid(grid, *copy);
        delete copy;
    }
    // Mode 2 carries the module size alone: 600 by 1200 stays, while the angle of 30 becomes 0 and
    // the align point is unset.
    ZoneGridInfo* exported = grid.Clone(2);
    ASSERT_NE(nullptr, exported);
    EXPECT_EQ(600.0, exported->moduleSize.X());
    EXPECT_EQ(1200.0, exported->moduleSize.Y());
    EXPECT_EQ(0.0, exported->angle);
    EXPECT_FALSE(exported->AlignPointSet());
    EXPECT_EQ(0, exported->style);
    EXPECT_EQ(0, exported->alignX);
    EXPECT_EQ(0, exported->alignY);
    delete exported;

    ZoneGridInfo target = SetGrid();
    ZoneGridInfo file;
    file.moduleSize.Set(625, 1250);
    // Only the size changes, from 600 by 1200 to 625 by 1250; angle, align point and alignment
    // stay the target's own.
    target.CopyModuleSize(file);
    EXPECT_EQ(625.0, target.moduleSize.X());
    EXPECT_EQ(1250.0, target.moduleSize.Y());
    EXPECT_EQ(30.0, target.angle);
    EXPECT_EQ(150.0, target.alignPoint.X());
    EXPECT_EQ(1, target.alignX);
}

TEST(ComponentMappingTest, RoundTripKeepsEveryStoredValue)
{
    ComponentMapping tile(7, ComponentMapping::RoleTile, u"Acoustic Tile", 0, 0x00336699u,
                          u"Ceilings", u"T600");
    tile.size1 = 590;
    tile.size2 = 1190;
    tile.size3 = 15;
    tile.excluded = 1;
    tile.offset = Point3D(1, 2, 3);
    tile.rotation = Point3D(0, 90, 45);
    // Changes a role name before writing. The name read back must still be the dictionary's, which
    // shows that the list does not travel with the mapping.
    tile.roleNames.At(2) = u"scribbled";

    // Each constructor argument differs from the one given to tile, so a value left over from
    // before the read is noticed.
    ComponentMapping back(99, 1, u"old", 1, 5, u"x", u"y");
    ASSERT_TRUE(ReadInto(back, Written(tile)));
    EXPECT_EQ(7, back.id);
    EXPECT_EQ(2, back.role);
    EXPECT_EQ(u"Acoustic Tile", U(back.name));
    EXPECT_EQ(0x00336699u, back.colour);
    EXPECT_EQ(u"Ceilings", U(back.serviceName));
    EXPECT_EQ(u"T600", U(back.buttonCode));
    EXPECT_EQ(0, back.standard);
    EXPECT_EQ(590.0, back.size1);
    EXPECT_EQ(1190.0, back.size2);
    EXPECT_EQ(15.0, back.size3);
    EXPECT_EQ(1, back.excluded);
    EXPECT_EQ(3.0, back.offset.z);
    EXPECT_EQ(90.0, back.rotation.y);
    EXPECT_EQ(45.0, back.rotation.z);
    ASSERT_EQ(4, back.roleNames.Count());
    EXPECT_EQ(U(VokText(UiText(5421))), U(back.roleNames.At(2)));

    // Null text pointers are accepted and give empty texts.
    ComponentMapping blank(0, 0, nullptr, 0, 0, nullptr, nullptr);
    EXPECT_TRUE(blank.name.IsEmpty());
    EXPECT_TRUE(blank.buttonCode.IsEmpty());
}

TEST(ComponentPlacementTest, StreamKeepsPointTolerancesAndCopiesDropThem)
{
    ComponentPlacement runner(0, Point2D(300, 600), Point2D(1200, 0));
    runner.position.SetTolerance(0.5);
    runner.direction.SetTolerance(0.25);

    ComponentPlacement back;
    ASSERT_TRUE(ReadInto(back, Written(runner)));
    EXPECT_EQ(0, back.componentId);
    EXPECT_EQ(300.0, back.position.X());
    EXPECT_EQ(1200.0, back.direction.X());
    EXPECT_EQ(0.5, back.position.Tolerance());
    EXPECT_EQ(0.25, back.direction.Tolerance());

    // Copy construction takes the coordinates but starts with tolerance 0, although back holds 0.5
    // and 0.25.
    ComponentPlacement copy(back);
    EXPECT_EQ(300.0, copy.position.X());
    EXPECT_EQ(0.0, copy.position.Tolerance());
    EXPECT_EQ(0.0, copy.direction.Tolerance());

    ComponentPlacement target;
    target.position.SetTolerance(2);
    // Assignment also copies coordinates only, but leaves the target's tolerance alone: it stays 2
    // and becomes neither 0.5 nor 0.
    target = back;
    EXPECT_EQ(600.0, target.position.Y());
    EXPECT_EQ(2.0, target.position.Tolerance());
}

}  // namespace
