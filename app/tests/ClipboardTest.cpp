/*
 * Checks the clipboard holder against the real Windows clipboard: what SetTable and SetText put
 * there, and what GetTable and GetText make of it. A table goes out in two forms, a "Csv" block of
 * bytes and tabbed Unicode text. The tests read both raw as well as through the holder, so the
 * outgoing and the returning conversion are checked separately. The raw reads work only while a
 * holder has the clipboard open. Message boxes are collected as texts, since a clipboard in use is
 * reported that way.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <cstring>
#include <string>
#include <vector>

#include "app/Clipboard.h"
#include "core/UiMessage.h"

namespace {

std::vector<std::string> g_clipboardBoxes;

int32_t ClipboardTestBox(const UiMessageRequest& request)
{
    g_clipboardBoxes.push_back(VokTestNarrow(request.text));
    return IDOK;
}

class ClipboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_oldBox = SetUiMessageHandler(ClipboardTestBox);
        g_clipboardBoxes.clear();
        // Neither window is shown; they serve only as two different clipboard owners.
        m_window = CreateWindowExW(0, u"STATIC", u"clip", WS_POPUP, 0, 0, 10, 10, nullptr,
                                   nullptr, nullptr, nullptr);
        m_other = CreateWindowExW(0, u"STATIC", u"other", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_window);
    }
    void TearDown() override
    {
        DestroyWindow(m_window);
        DestroyWindow(m_other);
        SetUiMessageHandler(m_oldBox);
    }

    // The raw bytes of the "Csv" block up to its zero byte.
    static std::string RawCsv()
    {
        // The handle stays the clipboard's property, so it is locked and unlocked but never freed.
        // A missing format gives null and so an empty string.
        HANDLE data = GetClipboardData(Clipboard::CsvFormat());
        const char* bytes = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
        // The search for the zero byte is bounded by the size of the block, so a block without one
        // is not read past its end.
        std::string result = bytes ? std::string(bytes, strnlen(bytes, GlobalSize(data))) : "";
        if (bytes)
            GlobalUnlock(data);
        return result;
    }

    static std::u16string RawText()
    {
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const char16_t* text = data ? static_cast<const char16_t*>(GlobalLock(data)) : nullptr;
        std::u16string result = text ? std::u16string(text) : u"";
        if (text)
            GlobalUnlock(data);
        return result;
    }

    HWND m_window = nullptr;
    HWND m_other = nullptr;
    UiMessageHandler m_oldBox = nullptr;
};

} // namespace

TEST_F(ClipboardTest, TableGoesOutAsCsvAndTabbedText)
{
    // Each row gives the table, the raw CSV, the raw text and the table read back. CSV puts a
    // comma after every cell, also the last: "a,b" becomes "a,b,". The table read back has those
    // commas too, which shows that it came from the CSV block. Spaces and tabs around a cell are
    // dropped in the CSV but kept in the text, and commas inside quotes separate nothing in either
    // form.
    struct Case {
        const char16_t* table;
        const char* csv;
        const char16_t* text;
        const char16_t* pasted;
    } cases[] = {
        { u"a,b\nc,d", "a,b,\r\nc,d,", u"a\tb\r\nc\td", u"a,b,\nc,d," },
        { u"\"x,y\",z", "\"x,y\",z,", u"\"x,y\"\tz", u"\"x,y\",z," },
        { u"  a ,\tb  \n", "a,b,", u"  a \t\tb  \r\n", u"a,b," },
        { u"\"say \"\"hi,\"\"\",2", "\"say \"\"hi,\"\"\",2,", u"\"say \"\"hi,\"\"\"\t2",
          u"\"say \"\"hi,\"\"\",2," },
    };
    for (const Case& c : cases) {
        Clipboard clip(m_window);
        ASSERT_TRUE(clip.IsOpen());
        ASSERT_TRUE(clip.SetTable(VokText(c.table), true)) << VokTestNarrow(c.table);
        EXPECT_EQ(std::string(c.csv), RawCsv()) << VokTestNarrow(c.table);
        EXPECT_TRUE(RawText() == c.text) << VokTestNarrow(c.table);
        EXPECT_TRUE(clip.HasTable());
        EXPECT_FALSE(clip.IsEmpty());
        EXPECT_TRUE(std::u16string(clip.GetTable().CStr()) == c.pasted) << VokTestNarrow(c.table);
    }
    EXPECT_TRUE(g_clipboardBoxes.empty());
}

TEST_F(ClipboardTest, AccentedTableSurvivesTheCsvRoundTrip)
{
    Clipboard clip(m_window);
    // The CSV block holds bytes, so the accented letters have to survive a conversion to a narrow
    // encoding and back.
    VokText table(u"caf\u00e9,na\u00efve\n\u00c5,b");
    ASSERT_TRUE(clip.SetTable(table, true));
    VokText back = clip.GetTable();
    EXPECT_TRUE(std::u16string(back.CStr()) == u"caf\u00e9,na\u00efve,\n\u00c5,b,")
        << VokTestNarrow(back.CStr());
}

TEST_F(ClipboardTest, LongCsvLineComesBackWhole)
{
    Clipboard clip(m_window);
    // A cell of 6000 accented letters makes a line that must not be cut or split on the way back;
    // the cell and the line after it are compared whole.
    std::u16string cell(6000, u'\u00e9');
    VokText table((cell + u",x\nnext").c_str());
    ASSERT_TRUE(clip.SetTable(table, true));
    std::u16string back = clip.GetTable().CStr();
    EXPECT_TRUE(back == cell + u",x,\nnext,") << back.size();
}

TEST_F(ClipboardTest, TextFromElsewhereIsPastedAsTable)
{
    Clipboard clip(m_window);
    ASSERT_TRUE(clip.SetText(VokText(u"p\tq\n\"r\tx\"\ts"), true));
    EXPECT_TRUE(RawText() == u"p\tq\r\n\"r\tx\"\ts");
    EXPECT_TRUE(clip.HasText());
    EXPECT_TRUE(clip.HasTable());
    EXPECT_TRUE(std::u16string(clip.GetText().CStr()) == u"p\tq\n\"r\tx\"\ts");
    // With no CSV there, the table is made from the text: a tab between cells becomes a comma, a
    // tab inside quotes stays, and no comma is added at the line end.
    EXPECT_TRUE(std::u16string(clip.GetTable().CStr()) == u"p,q\n\"r\tx\",s");

    // Existing CR LF pairs are kept as they are.
    ASSERT_TRUE(clip.SetText(VokText(u"one\r\ntwo\nthree"), true));
    // Only the lone line feed gains a carriage return; reading back reduces both kinds to a line
    // feed.
    EXPECT_TRUE(RawText() == u"one\r\ntwo\r\nthree");
    EXPECT_TRUE(std::u16string(clip.GetText().CStr()) == u"one\ntwo\nthree");
}

TEST_F(ClipboardTest, ClosedHolderAndEmptyTextDoNothing)
{
    // A holder made without a window has not opened the clipboard, so its calls give false or an
    // empty text and show no box.
    Clipboard closed;
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_FALSE(closed.SetText(VokText(u"x"), true));
    EXPECT_FALSE(closed.SetTable(VokText(u"x"), true));
    EXPECT_TRUE(closed.GetText().IsEmpty());
    EXPECT_FALSE(closed.HasText());

    Clipboard clip(m_window);
    ASSERT_TRUE(clip.SetText(VokText(u"keep"), true));
    // An empty text is refused before anything is replaced, as the text read next shows.
    EXPECT_FALSE(clip.SetText(VokText(), false));
    EXPECT_EQ(std::string("keep"), VokTestNarrow(clip.GetText().CStr()));
    DynPtrArray<VokText> names(true);
    clip.SetTable(VokText(u"a"), true);
    EXPECT_GE(clip.ListFormats(names), 1);
    bool csv = false;
    for (int32_t i = 0; i < names.Count(); ++i)
        csv = csv || VokTestNarrow(names.At(i)->CStr()) == "Csv";
    EXPECT_TRUE(csv);
    EXPECT_TRUE(g_clipboardBoxes.empty());
}

TEST_F(ClipboardTest, OpenTwiceKeepsTheHolderAndABusyClipboardIsReported)
{
    Clipboard clip(m_window);
    ASSERT_TRUE(clip.IsOpen());
    // Opening again for another window is no error and shows no box; the holder just stays open.
    clip.Open(m_other);
    EXPECT_TRUE(clip.IsOpen());
    EXPECT_TRUE(g_clipboardBoxes.empty());

    // Windows lets one window at a time hold the clipboard open, so a second owner fails and
    // exactly one box reports it.
    Clipboard second(m_other);
    EXPECT_FALSE(second.IsOpen());
    ASSERT_EQ(1u, g_clipboardBoxes.size());
    EXPECT_EQ("Unable to Open Clipboard", g_clipboardBoxes[0]);

    clip.Close();
    EXPECT_FALSE(clip.IsOpen());
    // The holder that failed can be used again once the first has closed.
    second.Open(m_other);
    EXPECT_TRUE(second.IsOpen());
}
