/*
 * Exercises RegistryKey and RegistryValue against the real Windows registry, inside a scratch key.
 * The fixture redirects the user and machine roots into that key, so paths in the tests look
 * ordinary but land in the scratch area. Most tests write through one key object and check through
 * a second one or through the raw helpers, which bypass the class. The tests at the end cover
 * RegistryValue alone, without a registry, and the tree dump, which goes through the debug log
 * into a temporary folder. Setup and teardown depend on a strict order, because redirecting a root
 * changes what later paths mean.
 */
#include "testing/VokTest.h"
#include "persist/RegistryKey.h"
#include "persist/DebugLog.h"
#include "persist/VokFile.h"
#include "core/VokHeap.h"

#include <windows.h>

#include <cstring>

namespace {

const char16_t kTestRoot[] = u"Software\\KestromTest\\RegistryKeyTest";
const char16_t kUserBase[] = u"Software\\KestromTest\\RegistryKeyTest\\User";
const char16_t kMachineBase[] = u"Software\\KestromTest\\RegistryKeyTest\\Machine";

std::string Narrow(const VokText& t)
{
    return VokTestNarrow(t.CStr());
}

// Every test works under a key of its own. HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE are redirected into it, so that the fall-back to the
// machine key can be tried without touching the real machine settings.
class RegistryKeyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an interrupted run may have left. This and both key creations must come
        // before the redirection: afterwards the same paths would be resolved inside the
        // redirected user key.
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kTestRoot));
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kUserBase), 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_user, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kMachineBase), 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_machine, nullptr),
                  ERROR_SUCCESS);
        // From here on HKEY_CURRENT_USER\Software\X means ...\RegistryKeyTest\User\Software\X for
        // the whole process, until the override is removed.
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, m_user), ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_machine), ERROR_SUCCESS);
    }

    void TearDown() override
    {
        // A null key restores the predefined root. This has to precede the final delete, whose
        // path is relative to the real user root.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        // The handles are still null if SetUp stopped before creating the keys.
        if (m_user)
            RegCloseKey(m_user);
        if (m_machine)
            RegCloseKey(m_machine);
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kTestRoot));
    }

    // Raw access below the redirected roots, independent of the class.
    static bool RawExists(HKEY root, const char16_t* sub)
    {
        HKEY h = nullptr;
        // Any failure to open counts as absent, not only a missing key.
        if (RegOpenKeyExW(root, reinterpret_cast<LPCWSTR>(sub), 0, KEY_READ, &h) != ERROR_SUCCESS)
            return false;
        RegCloseKey(h);
        return true;
    }

    static void RawSetString(HKEY root, const char16_t* sub, const char16_t* name,
                             const char16_t* text)
    {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, reinterpret_cast<LPCWSTR>(sub), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and includes the terminator: "machine" has 7 characters, so (7 + 1)
        // * 2 = 16.
        RegSetValueExW(h, reinterpret_cast<LPCWSTR>(name), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text), DWORD((VokStrLen(text) + 1) * 2));
        RegCloseKey(h);
    }

    HKEY m_user = nullptr;
    HKEY m_machine = nullptr;
};

} // namespace

TEST_F(RegistryKeyTest, PathsAreParsedIntoRootAndName)
{
    // Slashes become backslashes and a trailing one is dropped. A root is recognized only in exact
    // case and as a whole path component; otherwise Root is null and the full text stays in the
    // name.
    struct Case
    {
        const char16_t* path;
        HKEY root;
        const char* name;
    } cases[] = {
        {u"HKEY_CURRENT_USER/Software/X/", HKEY_CURRENT_USER, "Software\\X"},
        {u"HKEY_LOCAL_MACHINE\\Software\\Y", HKEY_LOCAL_MACHINE, "Software\\Y"},
        {u"HKEY_USERS\\.DEFAULT", HKEY_USERS, ".DEFAULT"},
        {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT, ""},
        {u"hkey_current_user\\Software\\X", nullptr, "hkey_current_user\\Software\\X"},
        {u"HKEY_CURRENT_USERS\\X", nullptr, "HKEY_CURRENT_USERS\\X"},
        {u"Software\\X", nullptr, "Software\\X"},
    };
    for (const Case& c : cases) {
        RegistryKey key(c.path, 0);
        EXPECT_EQ(key.Root(), c.root) << VokTestNarrow(c.path);
        EXPECT_EQ(Narrow(key.Name()), c.name) << VokTestNarrow(c.path);
        EXPECT_FALSE(key.IsOpen());
    }

    RegistryKey direct(u"HKEY_CURRENT_USER/Software/X/", RegistryKey::ForWriting);
    EXPECT_EQ(Narrow(direct.GetPath()), "HKEY_CURRENT_USER\\Software\\X");
    RegistryKey plain(u"HKEY_CURRENT_USER/Software/X/", 0);
    // A key made with flags 0 reports its path without the root's name, unlike the one made with
    // ForWriting above.
    EXPECT_EQ(Narrow(plain.GetPath()), "\\Software\\X");
    RegistryKey sub(direct, u"A/B/", RegistryKey::ForReading);
    EXPECT_EQ(Narrow(sub.GetPath()), "HKEY_CURRENT_USER\\Software\\X\\A\\B");
}

TEST_F(RegistryKeyTest, UnknownRootNeverOpensOrCreates)
{
    RegistryKey key(u"hkey_current_user\\Software\\Lower", RegistryKey::ForWriting);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(key.SetString(u"A", u"x"));
    // With no root the counts are 0, the same as for an empty key, so a caller has to ask IsOpen
    // to tell the two apart.
    EXPECT_EQ(key.ValueCount(), 0);
    EXPECT_EQ(key.EnumerateChildren(), 0);
    EXPECT_FALSE(RawExists(HKEY_CURRENT_USER, u"Software\\Lower"));
}

TEST_F(RegistryKeyTest, TypedValuesRoundTrip)
{
    {
        RegistryKey key(u"HKEY_CURRENT_USER\\Software\\T", RegistryKey::ForWriting);
        ASSERT_TRUE(key.IsOpen());
        EXPECT_TRUE(key.SetString(u"Name", u"Ab\u00e9"));
        EXPECT_TRUE(key.SetDword(u"Count", 0xFFFFFFFEu));
        EXPECT_TRUE(key.SetQword(u"Big", 0x123456789ABCDEF0ull));
        EXPECT_TRUE(key.SetString(u"", u"default text"));
        RegistryValue bin(u"Bin");
        const uint8_t bytes[3] = {1, 0, 0xAB};
        bin.SetBinary(bytes, 3);
        EXPECT_TRUE(key.SetValue(bin));
        RegistryValue multi(u"Multi", RegistryValue::TypeMultiString);
        // The list holds embedded terminators, so its bytes are copied raw. With the literal's own
        // final terminator they are 14 units, 28 bytes.
        const char16_t list[] = u"first\0second\0";
        multi.ReserveData(sizeof list);
        std::memcpy(multi.Data(), list, sizeof list);
        EXPECT_TRUE(key.SetValue(multi));
    }
    RegistryKey key(u"HKEY_CURRENT_USER\\Software\\T", RegistryKey::ForReading);
    ASSERT_TRUE(key.IsOpen());
    // Value names match without regard to case, while the text keeps its case. The narrowing
    // helper spells the accented letter as an escape.
    EXPECT_EQ(Narrow(key.GetString(u"name")), "Ab\\u00e9");
    EXPECT_EQ(key.GetDword(u"Count"), 0xFFFFFFFEu);
    EXPECT_EQ(key.GetQword(u"Big"), 0x123456789ABCDEF0ull);
    // The unnamed value, written above under an empty name, can also be read by its display name,
    // in any case.
    EXPECT_EQ(Narrow(key.GetString(u"(DEFAULT)")), "default text");
    // Starts at a wrong value so that the check below proves GetBinary wrote the size.
    uint64_t size = 99;
    uint8_t* copy = key.GetBinary(u"Bin", &size);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(copy[2], 0xAB);
    // GetBinary hands out a copy that the caller owns and must return to the VokHeap.
    VokHeap::Instance()->Free(copy);
    DynPtrArray<VokText> strings(true);
    EXPECT_TRUE(key.GetMultiString(u"Multi", strings));
    ASSERT_EQ(strings.Count(), 1);
    EXPECT_EQ(Narrow(*strings.At(0)), "first");

    // Wrong types and missing values give empty results.
    EXPECT_TRUE(key.GetString(u"Count").IsEmpty());
    EXPECT_EQ(key.GetDword(u"Name"), 0u);
    // A DWORD is not widened: GetQword gives 0 for it although the value exists. Callers can't
    // tell that from a stored 0.
    EXPECT_EQ(key.GetQword(u"Count"), 0u);
    EXPECT_EQ(key.GetBinary(u"Name", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(key.GetMultiString(u"Name", strings));
    // The failed read also emptied the list, which still held "first" from the call before.
    EXPECT_EQ(strings.Count(), 0);
    EXPECT_TRUE(key.GetString(u"Missing").IsEmpty());
    EXPECT_TRUE(key.ValueExists(u"BIG"));
    EXPECT_FALSE(key.ValueExists(u"Missing"));
    EXPECT_EQ(key.ValueCount(), 6);

    // A read-only key cannot write.
    EXPECT_FALSE(key.SetString(u"New", u"x"));

    // The value reads need an open key.
    RegistryKey closed(u"HKEY_CURRENT_USER\\Software\\T", 0);
    EXPECT_TRUE(closed.GetString(u"Name").IsEmpty());
    EXPECT_FALSE(closed.ValueExists(u"Name"));
    // Counting works on a key that was never opened, unlike the reads above.
    EXPECT_EQ(closed.ValueCount(), 6);
}

TEST_F(RegistryKeyTest, DeleteValue)
{
    RegistryKey key(u"HKEY_CURRENT_USER\\Software\\D", RegistryKey::ForWriting);
    ASSERT_TRUE(key.SetString(u"A", u"1"));
    ASSERT_TRUE(key.SetString(u"", u"unnamed"));
    // Deleting a value that does not exist succeeds, since the wanted state is already there.
    EXPECT_TRUE(key.DeleteValue(u"missing"));
    EXPECT_TRUE(key.DeleteValue(u"a"));
    EXPECT_FALSE(key.ValueExists(u"A"));
    // The unnamed value is found and deleted by its display name.
    EXPECT_TRUE(key.DeleteValue(u"(default)"));
    EXPECT_EQ(key.ValueCount(), 0);

    RegistryKey reader(u"HKEY_CURRENT_USER\\Software\\D", RegistryKey::ForReading);
    ASSERT_TRUE(reader.IsOpen());
    // The reader was opened before this write and still sees B, so its refusal below comes from
    // its read-only access, not from a missing value.
    key.SetString(u"B", u"2");
    EXPECT_FALSE(reader.DeleteValue(u"B"));
    EXPECT_TRUE(reader.ValueExists(u"B"));
}

TEST_F(RegistryKeyTest, ReadsFallBackToTheMachineKeyOnlyWhenTheUserKeyIsMissing)
{
    RawSetString(HKEY_LOCAL_MACHINE, u"Software\\X", u"V", u"machine");
    {
        RegistryKey reader(u"HKEY_CURRENT_USER\\Software\\X", RegistryKey::ForReading);
        ASSERT_TRUE(reader.IsOpen());
        EXPECT_EQ(Narrow(reader.GetString(u"V")), "machine");
        // Falling back to the machine key must not create the user's key as a side effect; that
        // would hide the machine's values from later readers.
        EXPECT_FALSE(RawExists(HKEY_CURRENT_USER, u"Software\\X"));
    }
    {
        // ForWriting creates the missing user key, so this object sees the new empty key and not
        // the machine's V.
        RegistryKey writer(u"HKEY_CURRENT_USER\\Software\\X", RegistryKey::ForWriting);
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_TRUE(writer.GetString(u"V").IsEmpty());
        EXPECT_TRUE(RawExists(HKEY_CURRENT_USER, u"Software\\X"));
    }
    // The user's key exists now, without the value: the machine is not asked.
    RegistryKey reader(u"HKEY_CURRENT_USER\\Software\\X", RegistryKey::ForReading);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_TRUE(reader.GetString(u"V").IsEmpty());
    // Write opens never fall back.
    RawSetString(HKEY_LOCAL_MACHINE, u"Software\\OnlyMachine", u"V", u"m");
    // OpenWrite, unlike ForWriting, does not create a missing key, so the open fails.
    RegistryKey write(u"HKEY_CURRENT_USER\\Software\\OnlyMachine", RegistryKey::OpenWrite);
    EXPECT_FALSE(write.IsOpen());
}

TEST_F(RegistryKeyTest, OpenLevelsAreCounted)
{
    RegistryKey key(u"HKEY_CURRENT_USER\\Software\\C", RegistryKey::ForWriting);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.OpenCount(), 1);
    // Raises the level to 2, so the first Close below only brings it back to 1 and the key stays
    // open.
    key.Open(RegistryKey::OpenRead);
    key.Close();
    EXPECT_TRUE(key.IsOpen());
    key.Close();
    EXPECT_FALSE(key.IsOpen());
    // A surplus Close is harmless: the count stops at 0 and does not go negative.
    key.Close();
    EXPECT_EQ(key.OpenCount(), 0);

    // A failed open still counts a level, so the destructor's close matches.
    RegistryKey missing(u"HKEY_CURRENT_USER\\Software\\Nothing", RegistryKey::ForReading);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.OpenCount(), 1);
}

TEST_F(RegistryKeyTest, NumberedListsKeepTheOrderOfTheirNumbers)
{
    RegistryKey key(u"HKEY_CURRENT_USER\\Software\\N", RegistryKey::ForWriting);
    // Entries are named "number:name", with optional spaces and a leading #. They are written out
    // of order so that sorting by number shows.
    key.SetString(u"2:B", u"x");
    key.SetString(u" 1 : A ", u"y");
    key.SetString(u"#7:C", u"z");
    key.SetString(u"1:Dup", u"ignored");
    // The number does not fit in 32 bits, yet the entry must be kept and sorted after 7.
    key.SetString(u"2147483647999:Far", u"w");
    key.SetString(u"0:Zero", u"no");
    key.SetString(u"Plain", u"no");
    key.SetDword(u"3:Number", 5);

    DynPtrArray<VokText> list(false);
    // The result counts the matching string values, B, A, C, Dup and Far, while the list drops Dup
    // because number 1 is taken. Number 0, a name without a number and the DWORD are not counted.
    EXPECT_EQ(key.ReadNumberedList(list), 5);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(Narrow(*list.At(0)), "A=y");
    EXPECT_EQ(Narrow(*list.At(1)), "B=x");
    EXPECT_EQ(Narrow(*list.At(2)), "C=z");
    EXPECT_EQ(Narrow(*list.At(3)), "Far=w");
    // The list was made non-owning; reading turns ownership on, so the list now deletes the texts
    // it holds.
    EXPECT_TRUE(list.Owns());

    // Writing replaces every string value and leaves the other types.
    DynPtrArray<VokText> out(true);
    // Index -1 appends. The list owns the texts and deletes them.
    out.InsertAt(new VokText(u" First = one "), -1);
    out.InsertAt(new VokText(u"Second=two=2"), -1);
    out.InsertAt(new VokText(u"NoValue"), -1);
    EXPECT_EQ(key.WriteNumberedList(out), 3);
    // Spaces are trimmed in what is stored, not in the caller's text.
    EXPECT_EQ(Narrow(*out.At(0)), " First = one ");
    // Three new strings plus the DWORD "3:Number"; "Plain" and "0:Zero" are gone although they
    // were never list entries.
    EXPECT_EQ(key.ValueCount(), 4);
    EXPECT_EQ(Narrow(key.GetString(u"1:First")), "one");
    // The text is split at its first equals sign, so later ones belong to the value.
    EXPECT_EQ(Narrow(key.GetString(u"2:Second")), "two=2");
    EXPECT_TRUE(key.ValueExists(u"3:NoValue"));
    EXPECT_EQ(key.GetDword(u"3:Number"), 5u);

    EXPECT_EQ(key.ReadNumberedList(list), 3);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(Narrow(*list.At(0)), "First=one");
    // An entry without an equals sign is stored with empty text and comes back with the sign
    // added, so this round trip is not exact.
    EXPECT_EQ(Narrow(*list.At(2)), "NoValue=");
}

TEST_F(RegistryKeyTest, SubKeysAreEnumeratedAndDeletedWithTheirTrees)
{
    {
        // Creating the deepest key also creates Alpha and Deep above it. The block closes these
        // handles before the tree is examined.
        RegistryKey a(u"HKEY_CURRENT_USER\\Software\\E\\Alpha\\Deep\\Deeper", RegistryKey::ForWriting);
        RegistryKey b(u"HKEY_CURRENT_USER\\Software\\E\\Beta", RegistryKey::ForWriting);
        b.SetString(u"v", u"1");
        RegistryKey c(u"HKEY_CURRENT_USER\\Software\\E\\Gamma", RegistryKey::ForWriting);
    }
    RegistryKey key(u"HKEY_CURRENT_USER\\Software\\E", RegistryKey::ForWriting);
    // Only direct children count, not Deep or Deeper.
    EXPECT_EQ(key.SubKeyCount(), 3);
    ASSERT_EQ(key.EnumerateChildren(), 3);
    RegistryKey* first = key.Child(0);
    EXPECT_EQ(Narrow(first->Name()), "Alpha");
    EXPECT_EQ(Narrow(first->GetPath()), "HKEY_CURRENT_USER\\Software\\E\\Alpha");
    EXPECT_EQ(first->PreviousSibling(), nullptr);
    EXPECT_EQ(first->NextSibling(), key.Child(1));
    EXPECT_EQ(key.Child(2)->NextSibling(), nullptr);
    EXPECT_EQ(first->SubKeyCount(), 1);
    EXPECT_EQ(first->EnumerateChildren(), 1);
    EXPECT_EQ(Narrow(first->Child(0)->GetPath()), "HKEY_CURRENT_USER\\Software\\E\\Alpha\\Deep");
    // A child node reads its values through its parent's handle.
    RegistryKey* beta = key.Child(1);
    EXPECT_EQ(beta->ValueCount(), 1);

    // A destroyed child leaves its parent's list.
    delete key.Child(2);
    EXPECT_EQ(key.ChildCount(), 2);

    EXPECT_FALSE(key.DeleteSubKey(u"Missing"));
    // The name matches in any case, and Alpha goes together with Deep and Deeper below it.
    EXPECT_TRUE(key.DeleteSubKey(u"ALPHA"));
    EXPECT_FALSE(RawExists(HKEY_CURRENT_USER, u"Software\\E\\Alpha"));
    EXPECT_TRUE(RawExists(HKEY_CURRENT_USER, u"Software\\E\\Beta"));
    EXPECT_TRUE(key.DeleteAllSubKeys());
    EXPECT_EQ(key.SubKeyCount(), 0);
    EXPECT_TRUE(RawExists(HKEY_CURRENT_USER, u"Software\\E"));
}

TEST_F(RegistryKeyTest, AllRootsNodeListsTheFiveRoots)
{
    // The redirected user root starts empty; this key gives it a child to enumerate.
    RegistryKey made(u"HKEY_CURRENT_USER\\Software\\R", RegistryKey::ForWriting);
    // The caller owns this node and deletes it at the end.
    RegistryKey* all = RegistryKey::NewAllRootsNode();
    EXPECT_TRUE(all->IsAllRoots());
    EXPECT_EQ(all->SubKeyCount(), 5);
    ASSERT_EQ(all->EnumerateChildren(), 5);
    const char* names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                           "HKEY_CURRENT_CONFIG", "HKEY_USERS"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Narrow(all->Child(i)->Name()), names[i]);
    EXPECT_TRUE(all->GetPath().IsEmpty());
    RegistryKey* user = all->Child(1);
    // The top node's own path is empty, so joining it with a child's name leaves the leading
    // backslash.
    EXPECT_EQ(Narrow(user->GetPath()), "\\HKEY_CURRENT_USER");
    EXPECT_GT(user->EnumerateChildren(), 0);
    bool found = false;
    for (int32_t i = 0; i < user->ChildCount(); ++i) {
        if (user->Child(i)->Name().EqualsNoCase(u"Software")) {
            found = true;
            EXPECT_EQ(Narrow(user->Child(i)->GetPath()), "\\HKEY_CURRENT_USER\\Software");
        }
    }
    EXPECT_TRUE(found);
    delete all;
}

TEST(RegistryValue, DisplayTexts)
{
    RegistryValue none(u"");
    EXPECT_EQ(Narrow(none.DisplayName()), "(Default)");
    EXPECT_TRUE(none.DisplayText().IsEmpty());
    // Without data the text is empty; once there are two bytes but nothing was stored as text or
    // number, the placeholder appears.
    none.ReserveData(2);
    EXPECT_EQ(Narrow(none.DisplayText()), "(Value Not Set)");

    RegistryValue v(u"N");
    v.SetString(u"hi");
    EXPECT_EQ(Narrow(v.DisplayText()), "\"hi\"");
    v.SetDword(255);
    // The number is padded to 16 hex digits even for a DWORD.
    EXPECT_EQ(Narrow(v.DisplayText()), "0x00000000000000FF (255)");
    const uint8_t bytes[2] = {0x0A, 0xFF};
    v.SetBinary(bytes, 2);
    EXPECT_EQ(Narrow(v.DisplayText()), "0A FF ");
    v.SetBinary(bytes, 0);
    // Storing zero bytes drops the old data entirely, leaving a null pointer.
    EXPECT_EQ(v.Data(), nullptr);
    EXPECT_TRUE(v.DisplayText().IsEmpty());
}

TEST(RegistryValue, StringDataWithoutTerminatorStaysInsideTheData)
{
    RegistryValue v(u"S", RegistryValue::TypeString);
    // Five bytes hold "ab" without a terminator plus half a character. GetString has to round down
    // to 5 / 2 = 2 characters and stop there.
    v.ReserveData(5);
    const char16_t ab[2] = {u'a', u'b'};
    std::memcpy(v.Data(), ab, 4);
    v.Data()[4] = 'c';
    EXPECT_EQ(Narrow(v.GetString()), "ab");
    v.SetType(RegistryValue::TypeDword);
    // Three bytes are too few for a DWORD, so the read gives 0 and does not touch the fourth byte.
    v.TrimData(3);
    EXPECT_EQ(v.GetDword(), 0u);
}

namespace {

// Kept at namespace scope because the log takes a plain function pointer, which cannot carry the
// folder along.
VokText g_dumpFolder;

VokText RegistryDumpFolder()
{
    return g_dumpFolder;
}

} // namespace

TEST_F(RegistryKeyTest, DumpTreeWritesNamesIndentedByDepth)
{
    {
        RegistryKey a(u"HKEY_CURRENT_USER\\Software\\Dump\\A\\A1\\A11", RegistryKey::ForWriting);
        RegistryKey b(u"HKEY_CURRENT_USER\\Software\\Dump\\B", RegistryKey::ForWriting);
    }
    char16_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    g_dumpFolder = temp;
    g_dumpFolder.ReplaceChar(u'\\', u'/');
    g_dumpFolder.EnsureLast(u'/', false);
    // The process id keeps test runs going on at the same time out of each other's folder.
    g_dumpFolder.AppendFormat(u"RegistryDump%u/", unsigned(GetCurrentProcessId()));
    DebugLogFolders folders = {&RegistryDumpFolder, nullptr};
    // Has to happen before DumpTree, whose output goes to the log in this folder.
    DebugLog::SetFolders(&folders);

    RegistryKey key(u"HKEY_CURRENT_USER\\Software\\Dump", RegistryKey::ForReading);
    // Goes two levels down, starting with an indent of 1: Dump gets one space, A and B two, A1
    // three. A11 would be the third level and is left out.
    key.DumpTree(2, 1);

    VokFile log((g_dumpFolder + u"Debug.Log").CStr());
    ASSERT_TRUE(log.Open(VokFile::ModeRead | VokFile::ModeText));
    VokText text = log.ReadChars(int32_t(log.Size()));
    log.Close();
    // Makes the line breaks visible in the comparison. The text starts with one because the break
    // is written before each line, not after it.
    text.ReplaceAll(u"\r\n", u"|");
    EXPECT_EQ(Narrow(text), "| Software\\Dump|  A|   A1|  B");
    DebugLog::SetFolders(nullptr);
    VokFile::DeleteTree(g_dumpFolder.CStr(), false);
}
