/*
 * Checks the data behind a zone grid: how component mappings are numbered, replaced, merged and
 * removed, what each clone mode carries, and how a stream with a damaged count is refused. Ids
 * turns the mapping list into text such as "4,5", so one comparison covers both the ids and their
 * order. Filled builds the sample that the clone and stream tests own and change. The last test
 * builds a grid by hand with lines listed in two places, then takes it apart step by step before
 * deleting it.
 */
#include "testing/VokTest.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ByteBuffer.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Part.h"
#include "persist/ArchiveMonitor.h"
#include "persist/StoreArchive.h"
#include "views/zones/CutTile.h"
#include "views/zones/GridRun.h"
#include "views/zones/ZoneClasses.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"

namespace {

// Service name and button code are passed as null, so a test that needs a button code sets it
// afterwards.
ComponentMapping Mapping(int32_t id, int32_t role, const char16_t* name, int32_t standard,
                         uint32_t colour = 0)
{
    return ComponentMapping(id, role, name, standard, colour, nullptr, nullptr);
}

std::string Ids(ZoneGridSystemInfo& system)
{
    std::string out;
    for (int32_t i = 0; i < system.mappings.Count(); ++i)
        out += (i ? "," : "") + std::to_string(system.mappings.At(i).id);
    return out;
}

TEST(ZoneGridSystemTest, MappingIdsFindTheFirstGap)
{
    struct Case
    {
        std::vector<int32_t> ids;
        int32_t next, highest;
    };
    // The next id is the smallest one from 0 up that is not in use, whatever the list order: 0, 1,
    // 2, 4 gives 3, and 4, 2 gives 0. An empty list gives 0 as the next id and -1 as the highest.
    const Case cases[] = {
        {{0, 1, 2, 4}, 3, 4}, {{0, 1, 2, 3, 4}, 5, 4}, {{}, 0, -1}, {{4, 2}, 0, 4},
    };
    for (const Case& c : cases) {
        ZoneGridSystemInfo system;
        for (int32_t id : c.ids)
            system.AddOrReplaceMapping(Mapping(id, 1, u"m", 0), 0);
        EXPECT_EQ(c.next, system.NextFreeMappingId()) << Ids(system);
        EXPECT_EQ(c.highest, system.HighestMappingId()) << Ids(system);
    }
}

TEST(ZoneGridSystemTest, AddingAStandardMappingAgainKeepsTheUsersChoices)
{
    ZoneGridSystemInfo system;
    ComponentMapping users = Mapping(0, 2, u"Renamed", 1, 0x00123456u);
    users.buttonCode = u"MR1";
    EXPECT_EQ(1, system.AddOrReplaceMapping(users, 0));
    system.AddOrReplaceMapping(Mapping(3, 3, u"Standard Trim", 1), 0);

    const ComponentMapping runner = Mapping(0, 1, u"Main Runner", 1, 0x000000FFu);
    // With 0 as second argument, a standard mapping whose id is already there is updated in place
    // and the call returns 0. Name and role come from the new mapping, while the colour 0x00123456
    // and the button code MR1 stay.
    EXPECT_EQ(0, system.AddOrReplaceMapping(runner, 0));
    ComponentMapping* kept = system.FindMapping(0);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(u"Main Runner", std::u16string(kept->name.CStr()));
    EXPECT_EQ(1, kept->role);
    EXPECT_EQ(0x00123456u, kept->colour);
    EXPECT_EQ(u"MR1", std::u16string(kept->buttonCode.CStr()));

    // With 1 the old entry is replaced outright and the new one goes to the end, so the order
    // turns from 0,3 into 3,0 and the colour is the new mapping's.
    EXPECT_EQ(1, system.AddOrReplaceMapping(runner, 1));
    EXPECT_EQ("3,0", Ids(system));
    // Looked up afresh, because kept may point at the entry that was just replaced.
    EXPECT_EQ(0x000000FFu, system.FindMapping(0)->colour);

    // The result tells whether a mapping was removed: 1 the first time, 0 once the id is gone.
    EXPECT_EQ(1, system.RemoveMapping(3));
    EXPECT_EQ(0, system.RemoveMapping(3));
    EXPECT_EQ(nullptr, system.FindMapping(3));
}

TEST(ZoneGridSystemTest, MergeMatchesByRoleNameAndStandard)
{
    ZoneGridSystemInfo here;
    here.AddOrReplaceMapping(Mapping(0, 1, u"Main Runner", 1), 0);
    here.AddOrReplaceMapping(Mapping(1, 2, u"Acoustic", 0, 5), 0);
    here.AddOrReplaceMapping(Mapping(4, 2, u"Standard Tile", 1), 0);

    ZoneGridSystemInfo file;
    file.AddOrReplaceMapping(Mapping(9, 2, u"Acoustic", 0, 7), 0);       // matched
    file.AddOrReplaceMapping(Mapping(1, 3, u"Shadow Trim", 0), 0);       // new
    file.AddOrReplaceMapping(Mapping(8, 1, u"Other Runner", 1), 0);      // standard, dropped
    file.tileGap = 3;
    file.trimStyle = 1;

    // Acoustic matches although its ids are 9 and 1: the entry here keeps id 1 and takes colour 7.
    // Shadow Trim is new, but its id 1 is taken, so it gets the first gap in 0, 1, 4, which is 2,
    // and goes to the end. Tile gap and trim style come from the file.
    here.MergeFrom(file);
    EXPECT_EQ("0,1,4,2", Ids(here));
    EXPECT_EQ(7u, here.FindMapping(1)->colour);
    EXPECT_EQ(u"Shadow Trim", std::u16string(here.FindMapping(2)->name.CStr()));
    EXPECT_EQ(3.0, here.tileGap);
    EXPECT_EQ(1, here.trimStyle);

    // A second merge adds nothing, since Shadow Trim now finds its match by role, name and
    // standard flag even though its id here is 2.
    here.MergeFrom(file);
    EXPECT_EQ("0,1,4,2", Ids(here));
}

// The caller owns the result.
ZoneGridSystemInfo* Filled()
{
    ZoneGridSystemInfo* system = new ZoneGridSystemInfo();
    // Eight different bytes: cutting the id to 32 bits would show, and the stream test can search
    // the block for this pattern.
    system->linkedObjectIds.InsertAt(0x1122334455667788ull, -1);
    system->linkedObjectIds.InsertAt(42, -1);
    system->placements.InsertAt(ComponentPlacement(5, Point2D(1.5, 2.5), Point2D(1, 0)), -1);
    system->placements.InsertAt(ComponentPlacement(4, Point2D(-0.5, 0.5), Point2D(1, 0)), -1);
    // The id -1 has no mapping, unlike 5 and 4, so this placement must go when unmapped ones are
    // dropped.
    system->placements.InsertAt(ComponentPlacement(-1, Point2D(0, 0), Point2D(1, 0)), -1);
    system->AddOrReplaceMapping(Mapping(4, 2, u"Standard Tile", 1), 0);
    system->AddOrReplaceMapping(Mapping(5, 2, u"Light Panel", 0, 0x00FFFF00u), 0);
    system->tileGap = 2.5;
    system->trimStyle = 1;
    return system;
}

TEST(ZoneGridSystemTest, ClonesByModeAndDropsUnmappedPlacements)
{
    std::unique_ptr<ZoneGridSystemInfo> system(Filled());
    struct Case
    {
        int32_t mode, ids, placements;
    };
    // Mode 0 copies everything checked here, mode 1 leaves out the linked ids, and mode 2 leaves
    // out the placements as well. Mappings, tile gap and trim style come along in all three.
    for (Case c : {Case{0, 2, 3}, Case{1, 0, 3}, Case{2, 0, 0}}) {
        std::unique_ptr<ZoneGridSystemInfo> copy(system->Clone(c.mode));
        ASSERT_TRUE(copy);
        EXPECT_EQ(c.ids, copy->linkedObjectIds.Count()) << c.mode;
        EXPECT_EQ(c.placements, copy->placements.Count()) << c.mode;
        EXPECT_EQ("4,5", Ids(*copy));
        EXPECT_EQ(2.5, copy->tileGap);
        EXPECT_EQ(1, copy->trimStyle);
        EXPECT_EQ(2, copy->trimStyleNames.Count());
    }
    system->RemoveMapping(4);
    // Of the three placements, the one for 4 has just lost its mapping and the one for -1 never
    // had one, so only the one for 5 is left.
    system->DropUnmappedPlacements();
    ASSERT_EQ(1, system->placements.Count());
    EXPECT_EQ(5, system->placements.At(0).componentId);
}

TEST(ZoneGridSystemTest, RoundTripRestoresListsInOrderAndRefusesDamagedCounts)
{
    RegisterZoneClasses();
    std::unique_ptr<ZoneGridSystemInfo> system(Filled());
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(writer.WriteObjectToBuffer(system.get(), block));

    auto read = [](ZoneGridSystemInfo& into, const ByteBuffer& from) {
        ArchiveMonitor quiet;
        quiet.SetQuiet(true);
        StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
        reader.SetMonitor(&quiet);
        return reader.ReadIntoObjectFromBuffer(&into, from) && reader.HasError() == 0;
    };
    ZoneGridSystemInfo back;
    // An id already in the list must be replaced by the read, not kept in front: the count
    // afterwards is 2, not 3.
    back.linkedObjectIds.InsertAt(7, -1);
    ASSERT_TRUE(read(back, block));
    ASSERT_EQ(2, back.linkedObjectIds.Count());
    EXPECT_EQ(0x1122334455667788ull, back.linkedObjectIds.At(0));
    EXPECT_EQ(42ull, back.linkedObjectIds.At(1));
    ASSERT_EQ(3, back.placements.Count());
    EXPECT_EQ(4, back.placements.At(1).componentId);
    EXPECT_EQ(-0.5, back.placements.At(1).position.X());
    EXPECT_EQ("4,5", Ids(back));
    EXPECT_EQ(0x00FFFF00u, back.FindMapping(5)->colour);
    EXPECT_EQ(2.5, back.tileGap);
    EXPECT_EQ(1, back.trimStyle);

    // The linked-id count (2) stands just before the first id.
    std::string bytes(reinterpret_cast<const char*>(block.Data()), block.Size());
    const uint64_t first = 0x1122334455667788ull;
    // Searches for the id as it lies in this machine's memory, so the test relies on the stream
    // using the same byte order.
    size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&first), 8));
    ASSERT_NE(std::string::npos, at);
    // Keeps at - 4 below from wrapping round, as size_t is unsigned.
    ASSERT_GE(at, 4u);
    // One count is far beyond what the block can hold and the other is negative. Each must fail
    // the read and leave the list empty rather than partly filled.
    for (int32_t value : {0x7FFFFFFF, -1}) {
        std::string copy = bytes;
        std::memcpy(&copy[at - 4], &value, 4);
        ByteBuffer damaged;
        damaged.Assign(copy.data(), copy.size());
        ZoneGridSystemInfo refused;
        EXPECT_FALSE(read(refused, damaged)) << value;
        EXPECT_EQ(0, refused.linkedObjectIds.Count()) << value;
    }
}

}  // namespace

namespace {

// Cut tiles share their pieces with the grid's trim list and runs share
// their pieces with the grid lines: freeing the grid deletes each once.
TEST(ZoneGridTest, FreesCellsRunsAndSharedPiecesOnce)
{
    // A local that the grid only points at: it must outlive the grid, and the grid must not delete
    // it.
    ZoneGridInfo info;
    ZoneGrid* grid = new ZoneGrid(&info);
    EXPECT_EQ(&info, grid->gridInfo);
    EXPECT_EQ(0, grid->CellCount());

    grid->columnCount = 3;
    grid->rowCount = 2;
    grid->cellFlags = new GridCell[6];
    // The empty parentheses set all six pointers to null. Only cells 0 and 4 get a tile, and the
    // other four must not hold stray addresses when the cells are freed.
    grid->cutTiles = new CutTile*[6]();
    // Cells are numbered column + row * columnCount, so column 1 of row 1 is cell 4.
    grid->cellFlags[1 + 1 * 3].edgeFlags = 0xF;
    for (int32_t cell : {0, 4}) {
        CutTile* tile = new CutTile();
        LineDef* piece = new LineDef(Point2D(0, cell), Point2D(1, cell));
        grid->trimPieces.InsertAt(piece, -1);
        tile->pieces.InsertAt(piece, -1);
        grid->cutTiles[cell] = tile;
    }
    grid->gridLinesPart = new Part();

    GridRun* run = new GridRun(1, Point2D(600, 0), 1200);
    EXPECT_EQ(1, run->direction);
    EXPECT_EQ(600.0, run->origin.X());
    run->slots.InsertAt(1, -1);
    run->moduleLines.InsertAt(new LineDef(Point2D(600, 0), Point2D(600, 1200)), -1);
    grid->moduleLines.InsertAt(run->moduleLines.At(0), -1);
    grid->verticalRuns.InsertAt(run, -1);
    grid->horizontalRuns.InsertAt(new GridRun(), -1);
    EXPECT_EQ(0.0, grid->horizontalRuns.At(0)->moduleLength);

    // This empties the run's own lists. The grid's moduleLines is a separate list naming the same
    // line, so it is cleared separately below.
    run->Clear();
    EXPECT_EQ(0, run->slots.Count());
    EXPECT_EQ(0, run->moduleLines.Count());
    grid->moduleLines.Clear();

    // Frees the cell array and the cut tiles and sets both pointers to null, so deleting the grid
    // finds nothing there to free again. The two pieces stay in trimPieces and are left to the
    // grid's own deletion.
    grid->FreeCells();
    EXPECT_EQ(nullptr, grid->cellFlags);
    EXPECT_EQ(nullptr, grid->cutTiles);
    EXPECT_EQ(2, grid->trimPieces.Count());
    delete grid;
}

}  // namespace
