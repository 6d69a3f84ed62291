/*
 * Checks where DebugLog puts its file, when it empties it and what Printf returns. DebugLog gets
 * its folders through callbacks, which here read globals that each test can change. Setting the
 * folders starts a new run, and the first message of a run empties the file, so the order of
 * SetFolders and Printf decides what a test finds. The file is read back through VokFile and
 * turned into 8-bit text for comparison.
 */
#include "testing/VokTest.h"
#include "persist/DebugLog.h"
#include "persist/VokFile.h"
#include "core/VokPath.h"

#include <windows.h>

#include <string>

namespace {

VokText g_logDataFolder;
VokText g_logConfigFolder;
// Starts at -1 because 0 is the expected result of the nested call; -1 would mean that the
// callback did not run.
int32_t g_logNestedResult = -1;

VokText LogTestDataFolder()
{
    return g_logDataFolder;
}

VokText LogTestConfigFolder()
{
    return g_logConfigFolder;
}

// A folder callback runs while a message is written: a message from it is
// a nested call.
VokText LogTestNestingFolder()
{
    g_logNestedResult = DebugLog::Instance()->Printf(u"nested");
    return g_logDataFolder;
}

std::string LogWin(const VokText& path)
{
    // Works on a copy and makes all separators alike, so paths built with either slash compare as
    // equal.
    VokText s(path);
    s.ReplaceChar(u'/', u'\\');
    return VokTestNarrow(s.CStr());
}

// The file's text: UTF-16 after a byte-order mark, else 8-bit; line ends
// shown as they are.
std::string LogRead(const VokText& path)
{
    // A file that cannot be opened gives a text of its own, which no test expects, so the failure
    // is readable.
    VokFile file(path.CStr());
    if (!file.Open(VokFile::ModeRead))
        return "(missing)";
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    std::string text;
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            // Low byte first: 41 00 becomes 'A'. Characters from 0x80 up turn into '?', one for
            // each 16-bit unit, so lengths can still be compared.
            unsigned c = uint8_t(bytes[i]) | unsigned(uint8_t(bytes[i + 1])) << 8;
            text += c < 0x80 ? char(c) : '?';
        }
    } else {
        text = bytes;
    }
    return text;
}

// A failed ASSERT leaves only this helper, not the test that called it, though the test is still
// marked as failed.
void LogWrite(const VokText& path, const char* content)
{
    VokFile file(path.CStr());
    ASSERT_TRUE(file.Open(VokFile::ModeWrite));
    file.Write(content, strlen(content));
    ASSERT_TRUE(file.Close());
}

class DebugLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        m_root = temp;
        m_root.ReplaceChar(u'\\', u'/');
        m_root.EnsureLast(u'/', false);
        // The process id keeps simultaneous runs apart. Ids are reused, so a folder left under the
        // same one is deleted first.
        m_root.AppendFormat(u"DebugLogTest%u/", unsigned(GetCurrentProcessId()));
        VokFile::DeleteTree(m_root.CStr(), false);
        VokFile dir(m_root.CStr());
        ASSERT_TRUE(dir.CreateFolder(false, nullptr));
        g_logDataFolder = m_root + u"Data/";
        g_logConfigFolder = m_root + u"Config/";
        g_logNestedResult = -1;
        DebugLogFolders folders = {&LogTestDataFolder, &LogTestConfigFolder};
        DebugLog::SetFolders(&folders);
    }

    void TearDown() override
    {
        // The callbacks are withdrawn before their folders go.
        DebugLog::SetFolders(nullptr);
        VokFile::DeleteTree(m_root.CStr(), false);
    }

    VokText LogPath() const { return g_logDataFolder + u"Debug.Log"; }

    VokText m_root;
};

} // namespace

TEST_F(DebugLogTest, ARunStartsTheFileAfreshAndAppendsLaterMessages)
{
    // A missing data folder is created by the first message.
    VokFile data(g_logDataFolder.CStr());
    ASSERT_TRUE(data.CreateFolder(false, nullptr));
    LogWrite(LogPath(), "earlier run");

    // The result counts the characters of the message, here the line feed and 'A'. The file holds
    // three, since the line feed is written as CR LF.
    EXPECT_EQ(DebugLog::Instance()->Printf(u"\n%s", u"A"), 2);
    EXPECT_EQ(LogWin(DebugLog::Instance()->Path()), LogWin(LogPath()));
    EXPECT_EQ(DebugLog::Instance()->Printf(u"\n%c", u'B'), 2);
    EXPECT_EQ(LogRead(LogPath()), "\r\nA\r\nB");

    // The next run empties the file at its first message.
    DebugLogFolders folders = {&LogTestDataFolder, &LogTestConfigFolder};
    // Setting the same folders again is enough to begin a new run.
    DebugLog::SetFolders(&folders);
    EXPECT_EQ(DebugLog::Instance()->Printf(u"C%i", 7), 2);
    EXPECT_EQ(LogRead(LogPath()), "C7");
}

TEST_F(DebugLogTest, TheDataFolderIsCreatedOrTheConfigurationFolderUsed)
{
    // Neither of the two levels exists and the final slash is missing; both have to be made good
    // by the first message.
    g_logDataFolder = m_root + u"New/Deeper";
    EXPECT_EQ(DebugLog::Instance()->Printf(u"x"), 1);
    EXPECT_EQ(LogRead(m_root + u"New/Deeper/Debug.Log"), "x");

    // An empty data folder makes the log fall back to the configuration folder, which the test
    // creates beforehand.
    g_logDataFolder.Clear();
    VokFile config(g_logConfigFolder.CStr());
    ASSERT_TRUE(config.CreateFolder(false, nullptr));
    DebugLogFolders folders = {&LogTestDataFolder, &LogTestConfigFolder};
    DebugLog::SetFolders(&folders);
    EXPECT_EQ(DebugLog::Instance()->Printf(u"y"), 1);
    EXPECT_EQ(LogRead(g_logConfigFolder + u"Debug.Log"), "y");
}

TEST_F(DebugLogTest, AFailedMessageLeavesNoTraceAndTheNextStartsAfresh)
{
    // A folder in the place of the file makes it unopenable.
    VokFile blocker((LogPath() + u"/").CStr());
    ASSERT_TRUE(blocker.CreateFolder(false, nullptr));
    ASSERT_TRUE(FileExists(LogPath().CStr()));
    EXPECT_EQ(DebugLog::Instance()->Printf(u"lost"), 0);

    ASSERT_TRUE(VokFile::DeleteTree(LogPath().CStr(), false));
    LogWrite(LogPath(), "stale");
    // The lost message has not used up the fresh start: "stale" is emptied away rather than added
    // to.
    EXPECT_EQ(DebugLog::Instance()->Printf(u"kept"), 4);
    EXPECT_EQ(LogRead(LogPath()), "kept");
}

TEST_F(DebugLogTest, ANestedCallWritesNothing)
{
    DebugLogFolders folders = {&LogTestNestingFolder, nullptr};
    DebugLog::SetFolders(&folders);
    // The callback's own Printf returns 0 and the outer message is written whole, so the nested
    // call has not disturbed the text in progress.
    EXPECT_EQ(DebugLog::Instance()->Printf(u"outer"), 5);
    EXPECT_EQ(g_logNestedResult, 0);
    EXPECT_EQ(LogRead(LogPath()), "outer");
}

TEST_F(DebugLogTest, AnOverlongMessageIsCut)
{
    std::u16string longText(40000, u'z');
    // One place in the buffer is kept for the terminator. With no line feeds in the text, the file
    // has as many characters as the result says.
    EXPECT_EQ(DebugLog::Instance()->Printf(u"%s", longText.c_str()), DebugLog::BufferChars - 1);
    EXPECT_EQ(LogRead(LogPath()).size(), size_t(DebugLog::BufferChars - 1));
}
