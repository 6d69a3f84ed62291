/*
 * Writes zone definitions to grid system files in a folder of the test's own, reads them back and
 * checks which fields changed. The first test gives source and target different values, so each
 * field shows whether it came from the file or stayed. The second gives the reader a missing, a
 * junk and a shortened file in turn and expects the same target to keep its values throughout. Its
 * damaged files are made with plain byte reads and writes that bypass the grid system code.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "testing/VokTestFolder.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ComponentPlacement.h"
#include "views/zones/GridSystemFile.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"

namespace {

// An existing file is replaced. A short write counts as failure, and the handle is closed on both
// outcomes.
bool WriteBytes(const std::u16string& path, const void* bytes, DWORD n)
{
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, bytes, n, &written, nullptr) && written == n;
    CloseHandle(h);
    return ok;
}

// Returns the number of bytes read; 0 means either an empty file or one that could not be opened.
// A file longer than the capacity is cut without notice.
DWORD ReadBytes(const std::u16string& path, char* bytes, DWORD capacity)
{
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD n = 0;
    ReadFile(h, bytes, capacity, &n, nullptr);
    CloseHandle(h);
    return n;
}

TEST(GridSystemFileTest, AFileCarriesMappingsGapTrimStyleAndModuleSizeOnly)
{
    VokTestFolder folder("cil");
    ASSERT_TRUE(folder.Made());
    const std::u16string path = folder.Path(u"office.cil");

    ZoneDefinition source;
    source.gridInfo->moduleSize.Set(1200, 600);
    source.gridInfo->angle = 30;
    source.gridInfo->alignPoint.Set(10, 20);
    source.gridInfo->alignX = 1;
    ZoneGridComponents::AddStandardMappings(source.gridSystem);
    source.gridSystem->AddOrReplaceMapping(
        ComponentMapping(5, ComponentMapping::RoleTile, u"Light", 0, 0x123456u, nullptr, nullptr), 0);
    source.gridSystem->tileGap = 3;
    source.gridSystem->trimStyle = 1;
    // Placements and linked ids are filled in the source only, so their zero counts after reading
    // show that the file leaves them out.
    source.gridSystem->placements.InsertAt(ComponentPlacement(5, Point2D(1, 1), Point2D(1, 0)), -1);
    source.gridSystem->linkedObjectIds.InsertAt(77, -1);
    ASSERT_TRUE(WriteGridSystemFile(path.c_str(), source));

    ZoneDefinition target;
    target.gridInfo->moduleSize.Set(600, 600);
    // 45 differs from the source's 30, so the check below can tell a kept angle from one that was
    // read.
    target.gridInfo->angle = 45;
    // The target starts with standard mappings of its own; a reader that merely appended the
    // file's mappings would end with more than 6.
    ZoneGridComponents::AddStandardMappings(target.gridSystem);
    ASSERT_TRUE(ReadGridSystemFile(path.c_str(), target, true));
    EXPECT_EQ(1200, target.gridInfo->moduleSize.X());
    EXPECT_EQ(600, target.gridInfo->moduleSize.Y());
    EXPECT_EQ(45, target.gridInfo->angle);   // the angle and alignment stay
    EXPECT_EQ(0, target.gridInfo->alignX);
    EXPECT_EQ(3, target.gridSystem->tileGap);
    EXPECT_EQ(1, target.gridSystem->trimStyle);
    EXPECT_EQ(6, target.gridSystem->mappings.Count());
    EXPECT_EQ(0, target.gridSystem->placements.Count());
    EXPECT_EQ(0, target.gridSystem->linkedObjectIds.Count());
    bool light = false;
    // The mapping is looked for by name, so its position in the list is left open.
    for (int32_t i = 0; i < target.gridSystem->mappings.Count(); ++i)
        light = light || target.gridSystem->mappings.At(i).name == VokText(u"Light");
    EXPECT_TRUE(light);
}

TEST(GridSystemFileTest, AFileThatCannotBeReadLeavesTheDefinitionAsItWas)
{
    VokTestFolder folder("cil");
    ASSERT_TRUE(folder.Made());
    ZoneDefinition target;
    target.gridInfo->moduleSize.Set(600, 600);
    target.gridSystem->tileGap = 4;
    EXPECT_FALSE(ReadGridSystemFile(folder.Path(u"missing.cil").c_str(), target, true));

    const std::u16string junk = folder.Path(u"junk.cil");
    // 17 is the length of the text without its closing null.
    ASSERT_TRUE(WriteBytes(junk, "not a grid system", 17));
    EXPECT_FALSE(ReadGridSystemFile(junk.c_str(), target, true));
    EXPECT_EQ(600, target.gridInfo->moduleSize.X());
    EXPECT_EQ(4, target.gridSystem->tileGap);

    // a truncated file: the definition is not half changed
    ZoneDefinition source;
    source.gridInfo->moduleSize.Set(900, 900);
    // 900 and 9 differ from the target's 600 and 4, so even one field taken from the cut file
    // would show.
    source.gridSystem->tileGap = 9;
    const std::u16string whole = folder.Path(u"whole.cil");
    ASSERT_TRUE(WriteGridSystemFile(whole.c_str(), source));
    char bytes[4096];
    const DWORD n = ReadBytes(whole, bytes, sizeof bytes);
    // The count is unsigned: with fewer than 8 bytes, n - 8 would wrap round to a huge length.
    ASSERT_GT(n, 8u);
    const std::u16string cut = folder.Path(u"cut.cil");
    ASSERT_TRUE(WriteBytes(cut, bytes, n - 8));
    EXPECT_FALSE(ReadGridSystemFile(cut.c_str(), target, true));
    EXPECT_EQ(600, target.gridInfo->moduleSize.X());
    EXPECT_EQ(4, target.gridSystem->tileGap);
}

}  // namespace
