/*
 * Tests the INI classes at three levels: the text of a single value, entries working on a list of
 * lines, and IniFile working on real files. An entry is built with a section, mostly a key, a
 * pointer to the caller's variable and often a default; reading sets the variable, writing turns
 * it into text. The tests therefore change the variable between steps to see which way data went.
 * File tests run in a folder of their own, compare whole file contents, and find message boxes in
 * g_iniTestBoxes instead of on the screen.
 */
#include "testing/VokTest.h"
#include "persist/IniFile.h"
#include "persist/iniStruct.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/UiMessage.h"
#include "core/VokLocale.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string N(const VokText& t) { return VokTestNarrow(t.CStr()); }

// Right for ASCII and Latin-1 only, as every byte becomes one character. The step through uint8_t
// keeps bytes above 127 from being widened as negative numbers.
std::u16string IniTestWide(const std::string& s)
{
    std::u16string w;
    for (char c : s)
        w += char16_t(uint8_t(c));
    return w;
}

// Lines as the INI file holds them while an operation runs.
struct IniTestLines
{
    // ReadFrom and WriteTo get this very array, so a write shows in Texts() at once.
    DynPtrArray<VokText> lines{true};

    explicit IniTestLines(std::initializer_list<const char16_t*> texts = {})
    {
        for (const char16_t* t : texts)
            lines.InsertAt(new VokText(t), -1);
    }

    std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < lines.Count(); ++i)
            out.push_back(N(*lines.At(i)));
        return out;
    }
};

// Lists of this type stand in parentheses inside EXPECT_EQ, because the commas between braces
// would otherwise split the macro's arguments.
typedef std::vector<std::string> IniTestList;

// Every message box is recorded instead of shown.
std::vector<std::string> g_iniTestBoxes;

// A plain function has no access to the fixture, hence the global list. Just the text of the
// request is kept.
int32_t IniTestRecordBox(const UiMessageRequest& request)
{
    g_iniTestBoxes.push_back(VokTestNarrow(request.text));
    return IDOK;
}

// A fresh folder under the temporary folder, removed with its files.
class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        ASSERT_GT(n, 0u);
        m_folder.assign(temp, n);
        for (auto& c : m_folder)
            if (c == u'\\')
                c = u'/';
        if (m_folder.back() != u'/')
            m_folder += u'/';
        // The folder is created before its closing slash is added below; after that, file names
        // can be appended directly.
        m_folder += IniTestWide("IniFileTest" + std::to_string(GetCurrentProcessId()) + "_" +
                                std::to_string(GetTickCount64()));
        ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(m_folder.c_str()), nullptr));
        m_folder += u'/';
        // The list outlives a test, so it is emptied for the counts to start at 0.
        g_iniTestBoxes.clear();
        m_oldHandler = SetUiMessageHandler(IniTestRecordBox);
    }

    // Deletes plain files but does not go down into subfolders. A test that made one would leave
    // it and the folder behind without a failure.
    void TearDown() override
    {
        SetUiMessageHandler(m_oldHandler);
        std::u16string pattern = m_folder + u"*";
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::u16string name(reinterpret_cast<const char16_t*>(data.cFileName));
                if (name != u"." && name != u"..")
                    DeleteFileW(reinterpret_cast<LPCWSTR>((m_folder + name).c_str()));
            } while (FindNextFileW(h, &data));
            FindClose(h);
        }
        RemoveDirectoryW(reinterpret_cast<LPCWSTR>(m_folder.c_str()));
    }

    std::u16string PathOf(const char* name) { return m_folder + IniTestWide(name); }

    // Writes the bytes as they are, without a byte-order mark, which is how the tests make an ANSI
    // file.
    void WriteRaw(const std::u16string& path, const std::string& bytes)
    {
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        if (!bytes.empty())
            WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
        CloseHandle(h);
        // Checked after the handle is closed, so a failure does not leave the file open. With no
        // bytes WriteFile is skipped and put stays 0, which still matches.
        ASSERT_EQ(put, bytes.size());
    }

    // A UTF-16 file with byte-order mark from ASCII text.
    void WriteUtf16(const std::u16string& path, const std::string& text)
    {
        // The mark FF FE announces low byte first, so "A" is written as 41 00.
        std::string bytes = "\xFF\xFE";
        for (char c : text) {
            bytes += c;
            bytes += '\0';
        }
        WriteRaw(path, bytes);
    }

    // Shares reading, writing and deleting, so a handle open elsewhere does not get in its way by
    // these rights. Any failure to open reads as "<missing>".
    std::string ReadRaw(const std::u16string& path)
    {
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got)
            bytes.append(buffer, got);
        CloseHandle(h);
        return bytes;
    }

    // The text of a UTF-16 file with byte-order mark, or "<not UTF-16>".
    std::string ReadUtf16(const std::u16string& path)
    {
        std::string bytes = ReadRaw(path);
        if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0 || bytes.size() % 2)
            return "<not UTF-16>";
        std::string text;
        // A character with a high byte other than 0 becomes "?", so it cannot pass for an ASCII
        // one.
        for (size_t i = 2; i < bytes.size(); i += 2)
            text += bytes[i + 1] ? '?' : bytes[i];
        return text;
    }

    // Subfolders are not counted. The tests use the number to notice temporary files left beside
    // the INI file.
    int FileCount()
    {
        std::u16string pattern = m_folder + u"*";
        WIN32_FIND_DATAW data;
        int n = 0;
        HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    ++n;
            } while (FindNextFileW(h, &data));
            FindClose(h);
        }
        return n;
    }

    std::u16string m_folder;
    UiMessageHandler m_oldHandler = nullptr;
};

} // namespace

// ---- value texts of the single-value kinds ----------------------------------

TEST(IniValueText, IntegerReadsFirstNumber)
{
    int32_t v = 0;
    // Null stands for a missing entry and brings the default 77. A text that is there but holds no
    // number gives 0 instead.
    iniInteger item(u"S", u"K", &v, 77);
    struct { const char16_t* text; int32_t value; } cases[] = {
        {u"12", 12},
        {u"-7 mm", -7},
        {u"width: +30", 30},
        {u"\"1\" 5", 5},            // a quoted part is passed over whole
        {u"none", 0},
        {u"", 0},
        {u"99999999999", INT32_MAX}, // held at the end of the range, not wrapped
        {u"-99999999999", INT32_MIN},
        {nullptr, 77},
    };
    for (auto& c : cases) {
        // No case expects -1, so a call that left the variable alone would be noticed.
        v = -1;
        item.SetValueText(c.text);
        EXPECT_EQ(v, c.value) << VokTestNarrow(c.text);
    }
    v = -42;
    EXPECT_EQ(N(item.GetValueText()), "-42");
}

TEST(IniValueText, RealUsesPointWhateverTheLocale)
{
    double v = 0;
    iniReal item(u"S", u"K", &v, 2.5);
    // The comma must affect neither direction: values are written and read with a point.
    VokLocale::SetDecimal(u',');
    // A whole number keeps one decimal, 50 as "50.0", while 1/3 is cut to eight.
    struct { double value; const char* text; } written[] = {
        {50, "50.0"}, {0.125, "0.125"}, {1.0 / 3, "0.33333333"}, {-2.5, "-2.5"}, {0, "0.0"},
    };
    for (auto& c : written) {
        v = c.value;
        EXPECT_EQ(N(item.GetValueText()), c.text);
    }
    struct { const char16_t* text; double value; } read[] = {
        {u"1.5", 1.5}, {u"x .25", 0.25}, {u"-3", -3}, {u"abc", 0}, {nullptr, 2.5},
    };
    for (auto& c : read) {
        v = -1;
        item.SetValueText(c.text);
        EXPECT_DOUBLE_EQ(v, c.value) << VokTestNarrow(c.text);
    }
    EXPECT_EQ(VokLocale::Decimal(), u',');
    // The decimal sign belongs to no object here and would stay a comma for later tests.
    VokLocale::Reset();
}

TEST(IniValueText, HexAndString)
{
    uint32_t h = 0;
    iniHex hex(u"S", u"K", &h, 0x10);
    // 0 is written as an empty text, and an empty text is read as 0, so the value survives the
    // round trip.
    EXPECT_EQ(N(hex.GetValueText()), "");
    h = 0xAB12;
    EXPECT_EQ(N(hex.GetValueText()), "AB12");
    // Reading stops at the first character that is no hex digit: "1Fz" gives 0x1F. It does not
    // search ahead as iniInteger does, so "x1" gives 0.
    struct { const char16_t* text; uint32_t value; } cases[] = {
        {u"ff", 0xFF}, {u"1Fz", 0x1F}, {u"", 0}, {u"x1", 0}, {nullptr, 0x10},
    };
    for (auto& c : cases) {
        h = 5;
        hex.SetValueText(c.text);
        EXPECT_EQ(h, c.value) << VokTestNarrow(c.text);
    }

    VokText s(u"old");
    iniString str(u"S", u"K", &s, u"dflt");
    // The blanks stay at this level; they are trimmed when the value is taken from a line.
    str.SetValueText(u" as is ");
    EXPECT_EQ(N(s), " as is ");
    str.SetValueText(nullptr);
    EXPECT_EQ(N(s), "dflt");
}

TEST(IniValueText, ColourAsThreeNumbers)
{
    RGBColour c(1, 2, 3);
    iniColor colour(u"S", u"K", &c, RGBColour(10, 20, 30));
    EXPECT_EQ(N(colour.GetValueText()), "1 2 3");
    c = RGBColour(255, 0, 128);
    EXPECT_EQ(N(colour.GetValueText()), "255 0 128");
    // Red is the lowest byte of the word, so 255, 128, 0 make 0x0080FF. In the modulo case 256
    // becomes 0, -1 becomes 255 and 513 becomes 1, together 0x01FF00.
    struct { const char16_t* text; uint32_t word; } cases[] = {
        {u"255 128 0", 0x0080FF},
        {u"(1, 2; 3)", 0x030201},           // anything between the numbers
        {u"256 -1 513", 0x01FF00},          // each modulo 256
        {u"7 8", 0x000807},                 // a missing number is 0
        {u"", 0},
        {nullptr, 0x1E140A},                // the default
    };
    for (auto& cs : cases) {
        // All bits set, so that a part left unwritten shows in the comparison.
        c = RGBColour(0xFFFFFFFFu);
        colour.SetValueText(cs.text);
        EXPECT_EQ(c.Word(), cs.word) << VokTestNarrow(cs.text ? cs.text : u"(null)");
    }
}

TEST(IniValueText, OptionWords)
{
    static const char16_t* const words[] = {u"NO", u"YES"};
    int32_t v = 0;
    // The variable holds an index into the words, here two of them with default 0. Words match in
    // any case, and an unknown word gives 0.
    iniStrOpt item(u"S", u"K", words, &v, 2, 0);
    item.SetValueText(u"yes");
    EXPECT_EQ(v, 1);
    item.SetValueText(u"maybe");
    EXPECT_EQ(v, 0);
    v = 1;
    item.SetValueText(nullptr);
    EXPECT_EQ(v, 0);
    // Index 5 is outside the two words, and the text falls back to "NO".
    v = 5;
    EXPECT_EQ(N(item.GetValueText()), "NO");

    // A default outside the table becomes 0; of equal words the last wins.
    static const char16_t* const twice[] = {u"A", u"b", u"B"};
    iniStrOpt other(u"S", u"K", twice, &v, 3, 7);
    other.SetValueText(nullptr);
    EXPECT_EQ(v, 0);
    other.SetValueText(u"B");
    EXPECT_EQ(v, 2);

    // Without a table there are no words, whatever the count of 4 says: the text is empty, and
    // reading gives 0 although the default is 1.
    iniStrOpt empty(u"S", u"K", nullptr, &v, 4, 1);
    EXPECT_EQ(N(empty.GetValueText()), "");
    empty.SetValueText(u"x");
    EXPECT_EQ(v, 0);
}

// ---- entries in the lines ---------------------------------------------------

TEST(IniEntryLines, KeysAndSectionsIgnoreCase)
{
    IniTestLines file({u"[general]", u"width=5", u"[ General]", u"Height=6"});
    int32_t width = 0, height = 0;
    iniInteger w(u"GENERAL", u"WIDTH", &width, -1);
    iniInteger h(u"General", u"Height", &height, -1);
    w.ReadFrom(file.lines);
    h.ReadFrom(file.lines);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, -1); // "[ General]" names another section

    // The line is rewritten with the entry's own spelling, "WIDTH=9" for "width=5", while the
    // section header stays as it was.
    width = 9;
    w.WriteTo(file.lines);
    EXPECT_EQ(file.Texts(), (IniTestList{"[general]", "WIDTH=9", "[ General]", "Height=6"}));
}

TEST(IniEntryLines, BlankBeforeEqualsIsAnotherKey)
{
    IniTestLines file({u"[Size]", u"Depth=1", u"Width = 12"});
    int32_t width = 0;
    iniInteger w(u"Size", u"Width", &width, 3);
    w.ReadFrom(file.lines);
    // The key of the third line is "Width" with a blank after it, so Width counts as missing and
    // gets the default.
    EXPECT_EQ(width, 3);
    w.WriteTo(file.lines);
    // A missing key goes right below the section header, before the lines already there.
    EXPECT_EQ(file.Texts(), (IniTestList{"[Size]", "Width=3", "Depth=1", "Width = 12"}));
}

TEST(IniEntryLines, NoCommentSyntaxAndValueTrimmed)
{
    IniTestLines file({u"[S]", u";Key=1", u"Key", u"Key=\t two \t", u"[T]", u"Key=x"});
    VokText v;
    iniString item(u"S", u"Key", &v, u"d");
    // ";Key=1" has the key ";Key", and the bare "Key" has no equals sign, so both are passed over
    // for the fourth line.
    item.ReadFrom(file.lines);
    EXPECT_EQ(N(v), "two");
    // A key of the next section is not reached.
    iniString other(u"S", u"Other", &v, u"d");
    IniTestLines next({u"[S]", u"[T]", u"Other=x"});
    // The search ends at "[T]", so the default replaces the "two" from before.
    other.ReadFrom(next.lines);
    EXPECT_EQ(N(v), "d");
}

TEST(IniEntryLines, NewSectionGoesOnTop)
{
    IniTestLines file({u"[Old]", u"a=1"});
    VokText v(u"x");
    iniString item(u"New", u"k", &v, nullptr);
    item.WriteTo(file.lines);
    // The new section brings an empty line with it, placed above its header.
    EXPECT_EQ(file.Texts(), (IniTestList{"", "[New]", "k=x", "[Old]", "a=1"}));
}

TEST(IniEntryLines, BlockWriteCutsAtEmptyText)
{
    DynArray<VokText> list;
    list.InsertAt(VokText(u" one "), -1);
    list.InsertAt(VokText(u"two"), -1);
    list.InsertAt(VokText(u""), -1);
    list.InsertAt(VokText(u"lost"), -1);
    // A block entry has no key: the whole section is its value, one text per line.
    iniStringArray item(u"List", &list);

    IniTestLines empty;
    item.WriteTo(empty.lines);
    // " one " is trimmed on writing. The empty third text ends the block, so "lost" is not
    // written, and an empty line closes the section.
    EXPECT_EQ(empty.Texts(), (IniTestList{"[List]", "one", "two", ""}));

    // The last section of the file gets no trailing empty line.
    IniTestLines last({u"[A]", u"x=1", u"[list]", u"old", u"", u";note"});
    // The old body is replaced to its end, including the empty line and the ";note" after it.
    item.WriteTo(last.lines);
    EXPECT_EQ(last.Texts(), (IniTestList{"[A]", "x=1", "[list]", "one", "two"}));
}

TEST(IniEntryLines, EquBlockRewriteLeavesOneEmptyLine)
{
    // Keys and values are parallel arrays: the same index in both makes a pair.
    DynPtrArray<VokText> keys(true), values(true);
    keys.InsertAt(new VokText(u"a"), -1);
    values.InsertAt(new VokText(u"1"), -1);
    keys.InsertAt(new VokText(u"b"), -1);
    values.InsertAt(new VokText(u"2"), -1);
    iniEquBlock item(u"Pairs", &keys, &values, u"k", u"v");

    IniTestLines file({u"[Pairs]", u"old=0", u";comment", u"", u"", u"[Next]", u"n=1"});
    // The comment and both empty lines belong to the old body and go with it; one empty line is
    // put back before "[Next]".
    item.WriteTo(file.lines);
    EXPECT_EQ(file.Texts(), (IniTestList{"[Pairs]", "a=1", "b=2", "", "[Next]", "n=1"}));

    IniTestLines read({u"[pairs]", u" x = 1 = 2 ", u"no equals", u"=nokey", u"y=", u"[Next]"});
    // Replaces the pairs a and b. A line is split at its first equals sign and both sides are
    // trimmed, so " x = 1 = 2 " gives "x" and "1 = 2". Lines without an equals sign or without a
    // key are dropped, but "y=" stays with an empty value.
    item.ReadFrom(read.lines);
    ASSERT_EQ(keys.Count(), 2);
    ASSERT_EQ(values.Count(), 2);
    EXPECT_EQ(N(*keys.At(0)), "x");
    EXPECT_EQ(N(*values.At(0)), "1 = 2");
    EXPECT_EQ(N(*keys.At(1)), "y");
    EXPECT_EQ(N(*values.At(1)), "");
}

TEST(IniEntryLines, MissingOrEmptySectionGivesDefaults)
{
    DynPtrArray<VokText> keys(true), values(true);
    iniEquBlock withDefault(u"P", &keys, &values, u"k", u"v");
    iniEquBlock noDefault(u"P", &keys, &values, nullptr, nullptr);
    DynPtrArray<VokText> list(true);
    list.InsertAt(new VokText(u"stale"), -1);
    iniStringList strings(u"P", &list);

    // Three ways of having no content: no such section, a header as the last line, and a section
    // with just an empty line.
    IniTestLines missing({u"[Q]", u"a=1"});
    IniTestLines headerLast({u"[Q]", u"[P]"});
    IniTestLines blank({u"[P]", u"", u"[Q]"});
    for (IniTestLines* file : {&missing, &headerLast, &blank}) {
        withDefault.ReadFrom(file->lines);
        ASSERT_EQ(keys.Count(), 1);
        EXPECT_EQ(N(*keys.At(0)), "k");
        EXPECT_EQ(N(*values.At(0)), "v");
        // The pair set by withDefault is still in the shared arrays, so this also shows that
        // reading without a default empties them.
        noDefault.ReadFrom(file->lines);
        EXPECT_EQ(keys.Count(), 0);
        EXPECT_EQ(values.Count(), 0);
        strings.ReadFrom(file->lines);
        EXPECT_EQ(list.Count(), 0);
    }

    IniTestLines two({u"[P]", u"first", u"  ", u"second", u"[Q]"});
    // A blank line inside the section is skipped and does not end the list.
    strings.ReadFrom(two.lines);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(N(*list.At(1)), "second");
}

// ---- files ------------------------------------------------------------------

TEST_F(IniFileTest, WriteToMissingFileAndReadBack)
{
    std::u16string path = PathOf("new.ini");
    VokText name(u"Ann");
    int32_t count = 3;
    double scale = 50;
    {
        // This object is gone before the file is read back, so the values cannot come from its
        // memory.
        IniFile ini(path.c_str());
        ini.Add(new iniString(u"User", u"Name", &name, nullptr));
        ini.Add(new iniReal(u"User", u"Scale", &scale, 1));
        // A null entry is passed over and must not disturb Write.
        ini.Add(nullptr);
        ini.Add(new iniInteger(u"View", u"Count", &count, 0));
        EXPECT_TRUE(ini.Write());
    }
    // New sections go on top and new keys right below their header, so for the file to follow the
    // order of Add, the entries have to be written last to first.
    EXPECT_EQ(ReadUtf16(path), "\r\n[User]\r\nName=Ann\r\nScale=50.0\r\n\r\n[View]\r\nCount=3\r\n");
    EXPECT_EQ(FileCount(), 1); // no temporary file left behind

    // Cleared to values that differ from both the file and the defaults, so a match below proves
    // the reading.
    name = u"";
    count = 0;
    scale = 0;
    IniFile ini(path.c_str());
    ini.Add(new iniString(u"User", u"Name", &name, u"d"));
    ini.Add(new iniInteger(u"View", u"Count", &count, -1));
    ini.Add(new iniReal(u"User", u"Scale", &scale, 1));
    EXPECT_TRUE(ini.Read());
    EXPECT_EQ(N(name), "Ann");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(scale, 50);
    EXPECT_TRUE(g_iniTestBoxes.empty());
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    int32_t v = 9;
    IniFile ini(PathOf("none.ini").c_str());
    ini.Add(new iniInteger(u"S", u"K", &v, 4));
    // False reports the missing file, yet the default is still put into the variable, and no file
    // is created.
    EXPECT_FALSE(ini.Read());
    EXPECT_EQ(v, 4);
    EXPECT_EQ(FileCount(), 0);
}

TEST_F(IniFileTest, WriteKeepsOtherLinesAndReloadsEachTime)
{
    std::u16string path = PathOf("keep.ini");
    WriteRaw(path, "[Main]\r\n; hand note\r\nOther=1\r\nK=old\r\n\r\n[Tail]\r\nz=2\r\n\r\n\r\n");
    VokText v(u"new");
    IniFile ini(path.c_str());
    ini.Add(new iniString(u"Main", u"K", &v, nullptr));
    EXPECT_TRUE(ini.Write());
    // A file without byte-order mark is saved back as UTF-16 with one. Notes and foreign keys keep
    // their places, while the empty lines at the end are dropped.
    EXPECT_EQ(ReadUtf16(path), "[Main]\r\n; hand note\r\nOther=1\r\nK=new\r\n\r\n[Tail]\r\nz=2\r\n");

    // An edit made between two calls is seen by the next one.
    WriteUtf16(path, "[Main]\r\nK=edited\r\n");
    EXPECT_TRUE(ini.Read());
    EXPECT_EQ(N(v), "edited");
}

TEST_F(IniFileTest, FiltersChooseEntries)
{
    std::u16string path = PathOf("filter.ini");
    // Lines ending in a bare line feed are accepted; the save below writes them with carriage
    // return and line feed.
    WriteRaw(path, "[A]\nx=1\ny=2\n[B]\nx=3\n");
    int32_t ax = 0, ay = 0, bx = 0;
    IniFile ini(path.c_str());
    ini.Add(new iniInteger(u"A", u"x", &ax, -1));
    ini.Add(new iniInteger(u"A", u"y", &ay, -1));
    ini.Add(new iniInteger(u"B", u"x", &bx, -1));
    EXPECT_TRUE(ini.Read(u"a", nullptr));
    EXPECT_EQ(ax, 1);
    EXPECT_EQ(ay, 2);
    // An entry shut out by the filter is left untouched: bx keeps 0 and does not get its default
    // -1.
    EXPECT_EQ(bx, 0);
    EXPECT_TRUE(ini.Read(nullptr, u"X"));
    EXPECT_EQ(bx, 3);

    ax = 10;
    ay = 20;
    // ax is 10 by now, but the key filter lets just y through, so the file keeps x=1.
    EXPECT_TRUE(ini.Write(u"A", u"y"));
    EXPECT_EQ(ReadUtf16(path), "[A]\r\nx=1\r\ny=20\r\n[B]\r\nx=3\r\n");
}

TEST_F(IniFileTest, AnsiFileIsRead)
{
    std::u16string path = PathOf("ansi.ini");
    // Blanks and tabs around lines, a control byte and a last line without an end are all met
    // here. The key keeps its blank before the equals sign, so the entry must be named "Name " to
    // match.
    WriteRaw(path, "  [S]  \r\n\tName = caf\xE9\x01 \r\nHex=fF");
    VokText name;
    uint32_t hex = 0;
    IniFile ini(path.c_str());
    ini.Add(new iniString(u"S", u"Name ", &name, nullptr));
    ini.Add(new iniHex(u"S", u"hex", &hex, 0));
    EXPECT_TRUE(ini.Read());
    // VokTestNarrow spells the accented letter as an escape; the control byte is gone.
    EXPECT_EQ(N(name), "caf\\u00e9");
    EXPECT_EQ(hex, 0xFFu);
}

TEST_F(IniFileTest, ReplaceValueAndListEntries)
{
    std::u16string path = PathOf("list.ini");
    WriteUtf16(path, "[Paths]\r\nWidthMax=9\r\n Width =1\r\nWidth=2\r\n[paths]\r\nx=y=z\r\nflag\r\n[Bad] x\r\n");
    IniFile ini(path.c_str());

    DynArray<VokText> list;
    // Without a section the section names are listed. "[Bad] x" is no header, because text follows
    // the bracket, and counts as a line of "[paths]".
    EXPECT_EQ(ini.ListEntries(nullptr, nullptr, list), 2);
    EXPECT_EQ(ini.ListEntries(u"paths", nullptr, list), 3);
    EXPECT_EQ(ini.ListEntries(u"paths", u"x", list), 1);
    // Case matters here, unlike in the entries: "Paths" and "paths" are two sections, and "X" does
    // not find "x".
    EXPECT_EQ(ini.ListEntries(u"paths", u"X", list), 0);
    EXPECT_EQ(ini.ListEntries(u"None", nullptr, list), 0);
    IniTestList texts;
    for (int32_t i = 0; i < list.Count(); ++i)
        texts.push_back(N(list.At(i)));
    // Results are appended call after call. With a key given the value is listed, here everything
    // behind the first equals sign: "y=z".
    EXPECT_EQ(texts, (IniTestList{"Paths", "paths", "x", "flag", "[Bad] x", "y=z"}));

    // Only the whole key is replaced, not a longer one beginning with it.
    EXPECT_EQ(ini.ReplaceValue(u"Paths", u"Width", u"5"), 1);
    EXPECT_EQ(ini.ReplaceValue(u"PATHS", u"Width", u"6"), 0);
    EXPECT_EQ(ini.ReplaceValue(u"Paths", u"Missing", u"6"), 0);

    // The next Write works on the replaced lines.
    ini.Add(new iniString(u"Bad", u"k", nullptr, nullptr));
    // The filter lets no entry through, so the entry's null variable is not used, yet the lines
    // changed by ReplaceValue are saved.
    EXPECT_TRUE(ini.Write(u"none", nullptr));
    // The first matching line, " Width =1", became "Width=5"; the blank before the equals sign did
    // not matter. The later "Width=2" stays.
    EXPECT_EQ(ReadUtf16(path), "[Paths]\r\nWidthMax=9\r\nWidth=5\r\nWidth=2\r\n[paths]\r\nx=y=z\r\nflag\r\n[Bad] x\r\n");
}

TEST_F(IniFileTest, FailedSaveKeepsOldFileAndReports)
{
    // The folder does not exist: nothing can be created.
    int32_t v = 1;
    std::u16string lost = PathOf("nofolder/a.ini");
    IniFile nowhere(lost.c_str());
    nowhere.Add(new iniInteger(u"S", u"K", &v, 0));
    EXPECT_FALSE(nowhere.Write());
    ASSERT_EQ(g_iniTestBoxes.size(), 1u);
    // The text of the box is the path of the file.
    EXPECT_EQ(g_iniTestBoxes[0], VokTestNarrow(lost.c_str()));

    // A file another program holds (allowing only its deletion) cannot be
    // read: it is not saved over.
    std::u16string path = PathOf("held.ini");
    WriteUtf16(path, "[S]\r\nK=7\r\nOther=x\r\n");
    // Reading is refused while replacing stays possible. A Write that took the unreadable file for
    // an empty one could therefore go through and lose "Other=x".
    HANDLE held = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ,
                              FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    IniFile ini(path.c_str());
    ini.Add(new iniInteger(u"S", u"K", &v, 0));
    EXPECT_FALSE(ini.Read());
    // The failed Read still sets the default.
    EXPECT_EQ(v, 0);
    v = 8;
    EXPECT_FALSE(ini.Write());
    // Released first, as ReadRaw would be refused as well while it is held.
    CloseHandle(held);
    EXPECT_EQ(ReadUtf16(path), "[S]\r\nK=7\r\nOther=x\r\n");
    // One box came from the missing folder, so the failed Read and Write of this file add one
    // between them.
    EXPECT_EQ(g_iniTestBoxes.size(), 2u);
    EXPECT_EQ(FileCount(), 1);

    // Once free, the next Write succeeds.
    EXPECT_TRUE(ini.Write());
    EXPECT_EQ(ReadUtf16(path), "[S]\r\nK=8\r\nOther=x\r\n");
}
