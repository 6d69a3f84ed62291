/*
 * Checks how a settings file with an old extension is taken over by its current name, and how
 * names are combined with a qualifier. MigrateLegacyFile renames the old file when it can. Its
 * result is true only when the old file has to be read in place, and then the path passed in has
 * been changed to point there. Each case works on real files in its own sandbox folder.
 */
#include "testing/VokTest.h"
#include "database/LegacyFile.h"
#include "database/tests/SettingsSandbox.h"

#include <windows.h>

namespace {

std::string N(const VokText& t)
{
    return VokTestNarrow(t.CStr());
}

// Reads at most 256 bytes, which is enough for the short texts written here. A file that cannot be
// opened gives "<missing>", which none of the tests writes as content.
std::string ReadAll(const VokText& path)
{
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_READ, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[256];
    DWORD n = 0;
    ReadFile(h, buffer, sizeof(buffer), &n, nullptr);
    CloseHandle(h);
    return std::string(buffer, n);
}

} // namespace

TEST(LegacyFileTest, InfFileIsTakenOverOnceAndNotAgain)
{
    SettingsSandbox box;
    const VokText vok = box.Root() + u"COLOURS.VOK";
    const VokText inf = box.Root() + u"COLOURS.INF";

    // Neither file: nothing happens.
    VokText path = vok;
    EXPECT_FALSE(MigrateLegacyFile(path, u".INF"));
    EXPECT_EQ(N(path), N(vok));
    EXPECT_FALSE(SettingsSandbox::Exists(vok));

    // Only the old file: it becomes the current one.
    SettingsSandbox::WriteText(inf, "old colours");
    // A successful rename also returns false: the caller's path was right all along and needs no
    // redirecting.
    EXPECT_FALSE(MigrateLegacyFile(path, u".INF"));
    EXPECT_EQ(N(path), N(vok));
    EXPECT_EQ(ReadAll(vok), "old colours");
    EXPECT_FALSE(SettingsSandbox::Exists(inf));

    // Another old file appears later: the current one is never replaced.
    SettingsSandbox::WriteText(inf, "stale copy");
    EXPECT_FALSE(MigrateLegacyFile(path, u".INF"));
    EXPECT_EQ(N(path), N(vok));
    EXPECT_EQ(ReadAll(vok), "old colours");
    EXPECT_EQ(ReadAll(inf), "stale copy");
}

TEST(LegacyFileTest, OldFileThatCannotMoveIsReadWhereItIs)
{
    SettingsSandbox box;
    const VokText inf = box.Root() + u"LEADS.INF";
    SettingsSandbox::WriteText(inf, "leads");
    // Held open without delete sharing, the file cannot be renamed.
    HANDLE held = CreateFileW(reinterpret_cast<LPCWSTR>(inf.CStr()), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    VokText path = box.Root() + u"LEADS.VOK";
    bool redirected = MigrateLegacyFile(path, u".INF");
    // The handle is closed before the first ASSERT, since a failing ASSERT leaves the function at
    // once and would keep the file locked.
    CloseHandle(held);
    ASSERT_TRUE(redirected);
    EXPECT_EQ(N(path), N(inf));
    EXPECT_EQ(ReadAll(inf), "leads");
    EXPECT_FALSE(SettingsSandbox::Exists(box.Root() + u"LEADS.VOK"));

    // A path without an extension takes the other one on.
    VokText bare = box.Root() + u"LEADS";
    // The handle is closed by now, so LEADS.INF can be renamed; the target is plain LEADS, with no
    // extension added.
    EXPECT_FALSE(MigrateLegacyFile(bare, u".INF"));
    EXPECT_TRUE(SettingsSandbox::Exists(box.Root() + u"LEADS"));
}

TEST(LegacyFileTest, QualifiedNameStyles)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* qualifier;
        int32_t style;
        const char* expected;
    };
    // Style 0 gives the name, 1 puts the qualifier in front, 2 gives the qualifier alone, and
    // other values give an empty text. An empty or null qualifier also drops the ": ", while a
    // null name keeps it.
    const Case cases[] = {
        {u"Steel", u"A1", 0, "Steel"},
        {u"Steel", u"A1", 1, "A1: Steel"},
        {u"Steel", u"", 1, "Steel"},
        {u"Steel", nullptr, 1, "Steel"},
        {nullptr, u"A1", 1, "A1: "},
        {u"Steel", u"A1", 2, "A1"},
        {u"Steel", u"A1", 3, ""},
        {u"Steel", u"A1", -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(N(FormatQualifiedName(c.name, c.qualifier, c.style)), c.expected)
            << "style " << c.style;
}
