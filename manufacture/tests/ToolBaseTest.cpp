/*
 * Checks the reading of a tool base, a sectioned text file of key = name, kind lines, and the
 * helpers that work on the item lists built from it. The reader tests write a small file into a
 * test folder, open a reader on it and look keys up by section, singly or as a comma-separated
 * list turned into detail objects. The last two tests need no file: one extends a tool's item list
 * with standard codes, the other finds offered details that are not yet present.
 */
#include "testing/VokTest.h"

#include <string>
#include <vector>

#include "core/DynPtrArray.h"
#include "core/UiMessage.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/machines/ToolReader.h"
#include "persist/VokFile.h"
#include "testing/VokTestFolder.h"

namespace {

// Each line holds one rule of the format: blanks around section names, keys and values, kind
// letters in either case, an unknown letter, an empty name, and a section header with no blank
// line before it. The lookup table below depends on this exact layout, blank line included.
const char kToolBase[] =
    "  [tool items]  \r\n"
    "TI04 = Cutting width , A\r\n"
    "TI06=Marking offset,w,extra\r\n"
    "TI07=Feed, t\r\n"
    "TI08=Strange,Q\r\n"
    "TI09 = , I\r\n"
    "TI10=Hidden by the section header below\r\n"
    "[Tool Names]\r\n"
    "CT1=Plasma torch\r\n"
    "\r\n"
    "TI11=Below the blank line,I\r\n"
    "[Other]\r\n"
    "TI12=Other section,B";   // no line end at the close

bool WriteFile(const std::u16string& path, const std::string& bytes)
{
    VokFile file(path.c_str());
    if (!file.Open(VokFile::ModeWrite))
        return false;
    // The file is closed even after a short write, since Close stands first in the return
    // expression.
    const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size();
    return file.Close() && written;
}

std::string Utf16(const std::string& ascii)
{
    // Begins with the UTF-16 little-endian byte order mark. The explicit length keeps the
    // constructor from looking for a terminator.
    std::string out("\xFF\xFE", 2);
    // A zero high byte after each character gives valid UTF-16 for ASCII text only.
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// The handler receives nothing but the request, so the messages it catches are collected in a
// global. A test must clear it first.
std::vector<std::u16string> g_boxes;
int32_t CatchBox(const UiMessageRequest& request)
{
    // Null captions and texts become empty strings, because building a string from a null pointer
    // is undefined.
    g_boxes.push_back(std::u16string(request.caption ? request.caption : u"") + u"|"
                      + (request.text ? request.text : u""));
    return 1;
}

std::u16string S(const VokText& text)
{
    return std::u16string(text.CStr());
}

} // namespace

TEST(ToolBaseTest, LookupsFollowSectionsKeysAndKinds)
{
    VokTestFolder folder("toolbase");
    ASSERT_TRUE(folder.Made());
    // The same content must give the same answers in both encodings.
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16" : "ANSI");
        const std::u16string path = folder.Path(wide ? u"W.TXT" : u"A.TXT");
        ASSERT_TRUE(WriteFile(path, wide ? Utf16(kToolBase) : std::string(kToolBase)));
        ToolReader reader(path.c_str());
        ASSERT_TRUE(reader.IsOpen());

        struct Case
        {
            const char16_t* section;
            const char16_t* key;
            bool found;
            const char16_t* value;
            int32_t kind;       // -1: left as it was
        } cases[] = {
            {ToolReader::ItemsSection, u"TI04", true, u"Cutting width", 4},
            {ToolReader::ItemsSection, u"TI06", true, u"Marking offset", 5},   // lower-case w
            {ToolReader::ItemsSection, u"TI07", true, u"Feed", 3},
            {ToolReader::ItemsSection, u"TI08", true, u"Strange", 0},
            {ToolReader::ItemsSection, u"ti06", false, u"", -1},    // keys keep their case
            {ToolReader::ItemsSection, u"TI09", false, u"", -1},    // empty name
            // A header without a blank line in front belongs to the section above.
            {ToolReader::ItemsSection, u"CT1", true, u"Plasma torch", 0},
            {ToolReader::NamesSection, u"CT1", true, u"Plasma torch", 0},
            // The blank line ends the section.
            {ToolReader::ItemsSection, u"TI11", false, u"", -1},
            {ToolReader::NamesSection, u"TI11", false, u"", -1},
            {u"[Other]", u"TI12", true, u"Other section", 2},
            {u"[Missing]", u"TI04", false, u"", -1},
        };
        for (const Case& c : cases) {
            const std::u16string key(c.key);
            SCOPED_TRACE(std::string(key.begin(), key.end()));
            VokText value;
            // Set to -1 before each lookup, so a failed one shows that it left the kind alone. A
            // found key with an unknown or absent letter gives 0 instead.
            int32_t kind = -1;
            EXPECT_EQ(c.found, reader.ReadItem(c.section, c.key, value, kind));
            if (c.found)
                EXPECT_EQ(std::u16string(c.value), S(value));
            EXPECT_EQ(c.kind, kind);
        }
        // The lookup leaves the rest of the line for the caller.
        VokText value;
        ASSERT_TRUE(reader.FindValue(ToolReader::ItemsSection, u"TI06", value));
        // The value ends at the first comma, which leaves the kind letter and everything after it
        // unread.
        EXPECT_EQ(u"w,extra", S(reader.currentLine));
    }
}

TEST(ToolBaseTest, ItemListsBecomeDetailsUpToAnEmptyField)
{
    VokTestFolder folder("toolbase");
    const std::u16string path = folder.Path(u"TOOLBASE.TXT");
    ASSERT_TRUE(WriteFile(path, kToolBase));
    ToolReader reader(path.c_str());
    DynPtrArray<ToolDetail> details(true);
    details.InsertAt(new ToolDetail(u"TI99", u"kept", 1), -1);

    // TI06 matches once its blanks are trimmed. ti04 differs in case, and XTI04 and TI05 are not
    // in the file, so they are skipped. TI04 is added, and the empty field then ends the list
    // before TI07. The last argument, true, keeps the TI99 entry already there.
    EXPECT_EQ(2, ToolReader::ReadDetails(reader, VokText(u" TI06 ,ti04,XTI04,TI05,TI04,,TI07"),
                                         details, true));
    ASSERT_EQ(3, details.Count());
    EXPECT_EQ(u"TI99", S(details.At(0)->code));
    EXPECT_EQ(u"TI06", S(details.At(1)->code));
    EXPECT_EQ(u"Marking offset", S(details.At(1)->description));
    EXPECT_EQ(5, details.At(1)->valueType);
    EXPECT_EQ(u"TI04", S(details.At(2)->code));
    EXPECT_EQ(4, details.At(2)->valueType);

    // With false the details from before are dropped, leaving just the new one.
    EXPECT_EQ(1, ToolReader::ReadDetails(reader, VokText(u"TI07"), details, false));
    ASSERT_EQ(1, details.Count());
    EXPECT_EQ(u"Feed", S(details.At(0)->description));
}

// Opening a file that does not exist must give exactly one message, with later lookups failing
// quietly and leaving the caller's values untouched.
TEST(ToolBaseTest, AMissingToolBaseIsReportedAndAnswersNothing)
{
    VokTestFolder folder("toolbase");
    const std::u16string path = folder.Path(u"NOBASE-QX7.TXT");
    g_boxes.clear();
    UiMessageHandler previous = SetUiMessageHandler(&CatchBox);
    bool wasQuiet = IsUiQuiet();
    SetUiQuiet(false);
    {
        ToolReader reader(path.c_str());
        EXPECT_FALSE(reader.IsOpen());
        VokText value(u"untouched");
        int32_t kind = 7;
        EXPECT_FALSE(reader.ReadItem(ToolReader::ItemsSection, u"TI04", value, kind));
        EXPECT_EQ(7, kind);
        DynPtrArray<ToolDetail> details(true);
        EXPECT_EQ(0, ToolReader::ReadDetails(reader, VokText(u"TI04,TI06"), details, false));
        EXPECT_EQ(0, details.Count());
    }
    // The handler and the quiet flag outlast this test, so both are put back before the ASSERT
    // below, which could leave the function early.
    SetUiQuiet(wasQuiet);
    SetUiMessageHandler(previous);
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_NE(std::u16string::npos, g_boxes[0].find(u"NOBASE-QX7.TXT"));
}

// Every tool gets TI32, TI33 and TI215 to TI219. CT1 also gets TI165, and TI74 as well when MT is
// supported and the list has TI06. DT2 adds TI112, but lower-case dt2 does not.
TEST(ToolBaseTest, StandardItemsDependOnTheToolAndTheSupportedCodes)
{
    struct Case
    {
        const char16_t* tool;
        const char16_t* supported;
        const char16_t* list;
        const char16_t* expected;
    } cases[] = {
        {u"NT0", u"", u"", u"TI32,TI33,TI215,TI216,TI217,TI218,TI219"},
        {u"CT1", u"CT,MT", u"TI06", u"TI06,TI32,TI33,TI74,TI165,TI215,TI216,TI217,TI218,TI219"},
        {u"CT1", u"CT", u"TI06", u"TI06,TI32,TI33,TI165,TI215,TI216,TI217,TI218,TI219"},
        {u"CT1", u"CT,MT", u"TI04", u"TI04,TI32,TI33,TI165,TI215,TI216,TI217,TI218,TI219"},
        {u"DT2", u"MT", u"", u"TI32,TI33,TI112,TI215,TI216,TI217,TI218,TI219"},
        {u"dt2", u"MT", u"", u"TI32,TI33,TI215,TI216,TI217,TI218,TI219"},
    };
    for (const Case& c : cases) {
        // The list goes in with the tool's own items and comes back extended, its original entries
        // in front.
        VokText list(c.list);
        AppendStandardItems(VokText(c.tool), VokText(c.supported), list);
        EXPECT_EQ(std::u16string(c.expected), S(list));
    }
}

TEST(ToolBaseTest, MissingDetailsCompareCodesNaturally)
{
    DynPtrArray<ToolDetail> offered(true);
    DynPtrArray<ToolDetail> present(true);
    DynPtrArray<ToolDetail> out(true);
    for (const char16_t* code : {u"TI100", u"TI9", u"TI32", u"TI4", u"TI215"})
        offered.InsertAt(new ToolDetail(code, u"d", 1), -1);
    for (const char16_t* code : {u"TI32", u"TI10", u"TI4"})
        present.InsertAt(new ToolDetail(code, u"d", 1), -1);
    out.InsertAt(new ToolDetail(u"old", u"", 0), -1);

    // Numbers within codes compare by value, so TI9 comes before TI100, where plain text order
    // would reverse them. TI32 and TI4 are already present and drop out, as does the old content
    // of the result.
    MissingDetails(offered, present, out);
    std::u16string codes;
    for (int32_t i = 0; i < out.Count(); ++i)
        codes += S(out.At(i)->code) + u" ";
    EXPECT_EQ(u"TI9 TI100 TI215 ", codes);
    // The result holds copies.
    ASSERT_EQ(3, out.Count());
    // Offered entry 1 and result entry 0 are both TI9, so differing pointers show that the detail
    // was copied.
    EXPECT_NE(offered.At(1), out.At(0));
    EXPECT_EQ(5, offered.Count());
}
