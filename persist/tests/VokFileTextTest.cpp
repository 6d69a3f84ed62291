/*
 * Checks how VokFile turns text into bytes and back: code pages, UTF-16 marks, line ends,
 * read-ahead, line and record searches, and two settings-like lookups. Writing tests go through
 * VokFile and compare the raw bytes on disk; reading tests put raw bytes there first and compare
 * what VokFile returns. The fixture swaps the message box handler and the UI text source for local
 * functions, so that warnings are recorded in globals and texts are known. SetUp clears those
 * globals, and TearDown puts the earlier handlers back.
 */
#include "testing/VokTest.h"
#include "persist/VokFile.h"
#include "persist/PathFiles.h"
#include "persist/tests/VokFileTestFolder.h"
#include "core/AnsiText.h"
#include "core/UiMessage.h"
#include "core/UiText.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::vector<UiMessageRequest> g_textTestBoxes;
// Parallel to g_textTestBoxes. The text is copied because a recorded request holds only a pointer,
// which may not outlive the call.
std::vector<std::u16string> g_textTestBoxTexts;

// Answers at once with IDOK, so no dialog can halt the test run. A null text is recorded as empty.
int32_t TextTestBox(const UiMessageRequest& request)
{
    g_textTestBoxes.push_back(request);
    g_textTestBoxTexts.push_back(request.text ? request.text : u"");
    return IDOK;
}

// Fixed texts that the expected results below are built from; other ids give an empty text.
const char16_t* TextTestUiText(int32_t id)
{
    switch (id) {
    case 241: return u"Cannot find";
    case 242: return u"in";
    case 243: return u"Search";
    case 251: return u"<no file>";
    case 333: return u"<empty>";
    default: return u"";
    }
}

// UTF-16 little-endian bytes of a narrow ASCII text.
std::string TextTestWide(const std::string& s)
{
    std::string out;
    // A zero high byte follows each character, so "ab" becomes 61 00 62 00.
    for (char c : s) {
        out += c;
        out += '\0';
    }
    return out;
}

class VokFileTextTest : public VokFileTestFolder
{
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the folder exists for as long as
        // the handlers are replaced.
        VokFileTestFolder::SetUp();
        m_oldBox = SetUiMessageHandler(TextTestBox);
        m_oldText = SetUiTextSource(TextTestUiText);
        g_textTestBoxes.clear();
        g_textTestBoxTexts.clear();
    }

    void TearDown() override
    {
        SetUiMessageHandler(m_oldBox);
        SetUiTextSource(m_oldText);
        VokFileTestFolder::TearDown();
    }

    // The lines of a file as ReadLine gives them, with the line-end flags.
    static std::vector<std::u16string> Lines(VokFile& f, char16_t lowest, char16_t highest)
    {
        std::vector<std::u16string> lines;
        VokText line;
        // The limit ends the loop with a failed comparison, not a hang, if ReadLine never reports
        // the end of the text.
        for (int guard = 0; guard < 100; ++guard) {
            bool ended = f.ReadLine(line, lowest, highest);
            // "|" marks a line closed by a line end, "$" the remainder at the end of the text. The
            // two marks tell "last" from "last\r\n".
            lines.push_back(Text(line) + (ended ? u"|" : u"$"));
            if (!ended)
                break;
        }
        return lines;
    }

    UiMessageHandler m_oldBox = nullptr;
    UiTextSource m_oldText = nullptr;
};

} // namespace

TEST_F(VokFileTextTest, WriteTextInEachMode)
{
    VokText path = PathOf(u"out.txt");
    // Text modes expand each \n to \r\n and leave a given \r alone, so \r\n comes out as \r\r\n.
    // The code page decides the byte: U+0416 is C6 in 1251.
    struct {
        uint32_t mode;
        uint32_t codePage;
        const char16_t* text;
        std::string bytes;
    } cases[] = {
        {5, 0, u"a\nb", "a\r\nb"},
        {13, 0, u"a\nb", "\xFF\xFE" + TextTestWide("a\r\nb")},
        {1, 0, u"a\nb", TextTestWide("a\nb")}, // binary: units as they are
        {5, 1252, u"caf\u00e9\r\n", "caf\xE9\r\r\n"},
        {5, 1251, u"\u0416", "\xC6"},
    };
    for (auto& c : cases) {
        VokFile f(path.CStr());
        f.SetCodePage(c.codePage);
        ASSERT_TRUE(f.Open(c.mode));
        // Open has already written the UTF-16 mark, which WriteText does not count. For mode 13
        // the file has 10 bytes, the header takes 2 and WriteText returns 8.
        uint64_t header = f.Position();
        EXPECT_EQ(f.WriteText(VokText(c.text)), c.bytes.size() - header) << c.mode;
        EXPECT_TRUE(f.Close());
        EXPECT_EQ(ReadRaw(path), c.bytes) << c.mode << " " << c.codePage;
    }

    // Narrow texts, formatted texts, and nothing for a closed file.
    VokFile f(path.CStr());
    ASSERT_TRUE(f.Open(VokFile::ModeWrite | VokFile::ModeText | VokFile::ModeUtf16));
    // Counts are bytes after line-end expansion: x, \r, \n and y are 4 units, or 8 bytes.
    EXPECT_EQ(f.WriteAnsiText(AnsiText("x\ny")), 8u);
    // "n=42;1.50" has 9 units and the line end 2, which makes 22 bytes.
    EXPECT_EQ(f.Printf(u"%s=%d;%.2f\n", u"n", 42, 1.5), 22u);
    EXPECT_EQ(f.Printf(nullptr), 0u);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadRaw(path), "\xFF\xFE" + TextTestWide("x\r\nyn=42;1.50\r\n"));
    EXPECT_EQ(f.WriteText(VokText(u"closed")), 0u);
    EXPECT_EQ(f.Printf(u"closed"), 0u);

    ASSERT_TRUE(f.Open(VokFile::ModeWrite | VokFile::ModeText));
    EXPECT_EQ(f.WriteAnsiText(AnsiText("x\ny")), 4u);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadRaw(path), "x\r\ny");
}

TEST_F(VokFileTextTest, LineEndsAndKeptCharacters)
{
    // Two different line-end characters in a row, in either order, count as one line end, while
    // \r\r counts as two and yields the empty line. The \x01 is below the lowest character and is
    // dropped; the tab is kept although it is below 32 too.
    const std::string body = "one\r\ntwo\n\rthree\r\rfour\x01\tfive\xE9\nlast";
    const std::vector<std::u16string> expected = {
        u"one|", u"two|", u"three|", u"|", u"four\tfive\u00e9|", u"last$",
    };
    VokText narrow = PathOf(u"narrow.txt");
    VokText wide = PathOf(u"wide.txt");
    WriteRaw(narrow, body);
    std::string wideBody = "\xFF\xFE";
    // Widening by a zero byte also suits \xE9, because code page 1252 and Unicode both give that
    // character the value E9.
    for (char c : body) {
        wideBody += c;
        wideBody += '\0';
    }
    WriteRaw(wide, wideBody);

    for (const VokText& path : {narrow, wide}) {
        VokFile f(path.CStr());
        f.SetCodePage(1252);
        // ModeUtf16 is not passed for either file; the wide one is recognised by its mark.
        ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeText));
        EXPECT_EQ(Lines(f, 32, 255), expected) << VokTestNarrow(path.CStr());
        EXPECT_TRUE(f.AtTextEnd());
    }

    // Files held in memory read the same lines.
    std::string units = wideBody.substr(2);
    VokFile m;
    ASSERT_TRUE(m.OpenMemory(VokFile::ModeRead | VokFile::ModeText | VokFile::ModeUtf16,
                             units.data(), units.size()));
    EXPECT_EQ(Lines(m, 32, 255), expected);
    VokFile m8;
    m8.SetCodePage(1252);
    ASSERT_TRUE(m8.OpenMemory(VokFile::ModeRead | VokFile::ModeText, body.data(), body.size()));
    EXPECT_EQ(Lines(m8, 32, 255), expected);

    // A narrower range drops more in 8-bit text; UTF-16 has no upper bound.
    VokFile f(narrow.CStr());
    f.SetCodePage(1252);
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeText));
    std::vector<std::u16string> lines = Lines(f, 32, 127);
    // The E9 is 233, above the limit of 127, so it disappears from the fifth line.
    EXPECT_EQ(lines[4], u"four\tfive|");
}

TEST_F(VokFileTextTest, ReadLinesAndCharacters)
{
    VokText path = PathOf(u"lines.txt");
    WriteRaw(path, "  first \t\r\nsecond");
    VokFile f(path.CStr());
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeText));
    // The flag trims spaces and tabs around each line. Asking for 3 lines when 2 remain returns
    // those 2 with no extra separator.
    EXPECT_EQ(Text(f.ReadLines(3, true)), u"first\nsecond");
    EXPECT_EQ(Text(f.ReadLines(1, true)), u"");
    // WriteRaw opens the file without sharing, so the reader must be closed before each rewrite.
    f.Close();

    WriteRaw(path, "only line\r\n");
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeText));
    EXPECT_EQ(Text(f.ReadLines(3, false)), u"only line\n"); // the separator comes before the end
    f.Close();

    WriteRaw(path, "abcdef");
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeText));
    EXPECT_EQ(f.PeekChar(), u'a');
    EXPECT_EQ(f.GetChar(), u'a');
    EXPECT_EQ(Text(f.PeekChars(3)), u"bcd");
    // Position counts the characters consumed, here one, and not what peeking has loaded.
    EXPECT_EQ(f.Position(), 1u);
    f.SkipChars(2);
    EXPECT_EQ(Text(f.ReadChars(2)), u"de");
    // Peeking past the end returns just what is left.
    EXPECT_EQ(Text(f.PeekChars(5)), u"f");
    f.SkipChar();
    EXPECT_TRUE(f.AtTextEnd());
    EXPECT_EQ(f.GetChar(), 0);
    EXPECT_EQ(Text(f.ReadChars(2)), u"");
    // A binary read after character reading starts where the characters end.
    f.SeekTo(2);
    EXPECT_EQ(f.GetChar(), u'c');
    char next[2] = {0, 0};
    // The read-ahead may already hold the rest of the file, yet Read must continue at offset 3,
    // and the next GetChar at offset 5.
    EXPECT_EQ(f.Read(next, 2), 2u);
    EXPECT_EQ(std::string(next, 2), "de");
    EXPECT_EQ(f.GetChar(), u'f');
}

TEST_F(VokFileTextTest, ReadAheadAcrossBufferBoundaries)
{
    // Lines that cross the 65,536-character buffer, in both kinds of text,
    // and a UTF-16 file whose unit is split by the end of a buffer fill.
    std::string narrow;
    std::vector<std::string> expected;
    // The changing number of x's moves line ends to varying places relative to the buffer. At
    // least 200,000 characters fill a 65,536-character buffer three times over.
    for (int i = 0; narrow.size() < 200000; ++i) {
        std::string line = "line " + std::to_string(i) + std::string(size_t(i % 97), 'x');
        expected.push_back(line);
        narrow += line + "\r\n";
    }
    VokText path = PathOf(u"big.txt");
    for (bool utf16 : {false, true}) {
        WriteRaw(path, utf16 ? "\xFF\xFE" + TextTestWide(narrow) : narrow);
        VokFile f(path.CStr());
        ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeText));
        ASSERT_EQ(f.IsUtf16Text(), utf16);
        size_t n = 0;
        VokText line;
        bool same = true;
        // The text ends with a line end, so the call after the last line returns false and n
        // equals the number of lines.
        while (f.ReadLine(line, 32, 255)) {
            same = same && n < expected.size() && VokTestNarrow(line.CStr()) == expected[n];
            ++n;
            // Peeking far ahead now and then does not disturb the reading,
            // whether the buffer can hold what is peeked or not.
            if (n % 700 == 0 && n < expected.size()) {
                // After n lines the next one is expected[n], so the peeked text must begin with
                // it. At n = 700 the peek is 60,000 characters, which fit the buffer; at n = 1400
                // it is 70,000, which do not.
                std::string ahead = VokTestNarrow(f.PeekChars(n % 1400 ? 60000 : 70000).CStr());
                same = same && ahead.compare(0, expected[n].size(), expected[n]) == 0;
            }
        }
        EXPECT_TRUE(same) << utf16;
        EXPECT_EQ(n, expected.size()) << utf16;
        EXPECT_EQ(f.Position(), f.Size());
    }

    // An odd number of bytes: the last half unit is not a character.
    WriteRaw(path, std::string("\xFF\xFE" "a\0b", 5));
    VokFile f(path.CStr());
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeText));
    EXPECT_EQ(f.GetChar(), u'a');
    // One byte is still unread here, but it cannot form a unit, so the text counts as ended.
    EXPECT_TRUE(f.AtTextEnd());
    EXPECT_EQ(f.GetChar(), 0);
}

TEST_F(VokFileTextTest, SeekLineAndFindRecord)
{
    VokText path = PathOf(u"records.txt");
    WriteRaw(path, "[Start]\r\n  [Section]  \r\nkey,a.dwg ,rest of it \r\nkey,b\r\nC:\\Jobs\\X.job,one\r\n[End]");
    VokFile f(path.CStr());
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeText));
    // The match ignores case and the spaces around the line, and leaves the position at the start
    // of the following line.
    EXPECT_TRUE(f.SeekLine(u"[section]", true));
    EXPECT_EQ(Text(f.ReadLines(1, false)), u"key,a.dwg ,rest of it ");
    EXPECT_TRUE(g_textTestBoxes.empty());

    struct {
        const char16_t* keys;
        char16_t separator;
        bool paths;
        const char16_t* result;
    } cases[] = {
        {u"KEY,A.DWG", u',', false, u"rest of it"},
        {u"key,b", u',', false, u" "},
        {u"C:/jobs/x.job", u',', true, u"one"},
        {u"C:/jobs/x.job", u',', false, u""},
        {u"key,c", u',', false, u""},
        {u"key", u';', false, u""},
        {u"", u',', false, u""},
    };
    for (auto& c : cases) {
        // Each case searches from the top, wherever the one before left the position.
        f.SeekTo(0);
        EXPECT_EQ(Text(f.FindRecord(c.keys, c.separator, c.paths)), std::u16string(c.result))
            << VokTestNarrow(c.keys);
    }

    // Found on the last line: nothing follows, so false, and the warning.
    f.SeekTo(0);
    // A match on the last line and no match both return false; the second argument decides whether
    // a failed search is reported.
    EXPECT_FALSE(f.SeekLine(u"[end]", false));
    EXPECT_TRUE(g_textTestBoxes.empty());
    f.SeekTo(0);
    EXPECT_FALSE(f.SeekLine(u"[missing]", true));
    // Fatal on purpose, since the lines below index the first entry.
    ASSERT_EQ(g_textTestBoxes.size(), 1u);
    EXPECT_EQ(g_textTestBoxTexts[0], u"Cannot find [missing]\nin " + Text(path));
    EXPECT_EQ(std::u16string(g_textTestBoxes[0].caption), u"Search");
    EXPECT_EQ(g_textTestBoxes[0].flags, uint32_t(MB_ICONINFORMATION));
}

TEST_F(VokFileTextTest, WriteModeSetting)
{
    // The setting takes the path with its root key spelled out, while the registry functions take
    // the root as a handle and the rest as text.
    const char16_t* key = u"HKEY_CURRENT_USER\\Software\\KestromTest\\VokFileText\\COMMON";
    HKEY handle;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\KestromTest\\VokFileText\\COMMON", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    struct { const char16_t* value; int32_t mode; } cases[] = {
        {u"ANSI", VokFile::WriteModeAnsi},
        {u"ansi", VokFile::WriteModeAnsi},
        {u"UNICODE", VokFile::WriteModeUnicode},
        {u"other", VokFile::WriteModeDefault},
        {nullptr, VokFile::WriteModeDefault},
    };
    // The cases share one key in order: each overwrites the value, and the null one deletes it to
    // test a key without the value.
    for (auto& c : cases) {
        if (c.value)
            RegSetValueExW(handle, u"WriteMode", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.value),
                           DWORD((std::u16string(c.value).size() + 1) * 2));
        else
            RegDeleteValueW(handle, u"WriteMode");
        EXPECT_EQ(VokFile::WriteModeSetting(key), c.mode) << VokTestNarrow(c.value);
    }
    RegCloseKey(handle);
    // Removes the COMMON key along with its parent, so the last check covers a key that does not
    // exist.
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\KestromTest\\VokFileText");
    EXPECT_EQ(VokFile::WriteModeSetting(key), VokFile::WriteModeDefault);
}

TEST_F(VokFileTextTest, ReadFirstLine)
{
    VokText path = PathOf(u"owner.lok");
    struct { std::string bytes; const char16_t* line; } cases[] = {
        {" \tJohn Smith  \r\nsecond", u"John Smith"},
        {"\xFF\xFE" + TextTestWide("wide owner"), u"wide owner"},
        {"   \r\nsecond", u"<empty>"},
        {"", u"<empty>"},
    };
    for (auto& c : cases) {
        // Each round rewrites the same path, which works only if ReadFirstLine has closed the file
        // again. A blank first line gives the "empty" text even when a second line has content.
        WriteRaw(path, c.bytes);
        EXPECT_EQ(Text(ReadFirstLine(path.CStr())), std::u16string(c.line));
    }
    EXPECT_EQ(Text(ReadFirstLine(PathOf(u"none.lok").CStr())), u"<no file>");
}
