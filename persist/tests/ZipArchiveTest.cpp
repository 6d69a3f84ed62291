/*
 * These tests write archives with ZipArchive, open them again and compare the extracted files with
 * what went in; some change single bytes of the archive in between. Writing goes Open, AddFile,
 * WriteAll, Close, and the target file appears or changes only in a successful Close. Reading goes
 * Open, a selection with destinations, ExtractSelected, Close, with ExtractOne as the short way
 * for one member. The fixture's temporary folder holds sources, archives and output alike, so its
 * contents also show whether temporary files were left over.
 */
#include "testing/VokTest.h"
#include "persist/ZipArchive.h"
#include "core/VokPath.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each byte becomes the character of the same number; the cast to uint8_t keeps bytes above 7F
// from being sign-extended.
std::u16string ZipTestWide(const std::string& s)
{
    std::u16string w;
    for (char c : s)
        w += char16_t(uint8_t(c));
    return w;
}

// Changes a copy for the Windows calls, while the tests go on building their paths with forward
// slashes.
std::u16string ZipTestWinName(std::u16string path)
{
    for (auto& c : path)
        if (c == u'/')
            c = u'\\';
    return path;
}

std::string ZipTestNarrow(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

// Expects the folder without a slash at its end, as the pattern and the paths below add their own.
// Goes depth first, because a folder can only be removed once it is empty.
void ZipTestRemoveTree(const std::u16string& folder)
{
    std::u16string pattern = ZipTestWinName(folder) + u"\\*";
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name(data.cFileName);
            // The entry ".." leads to the parent and "." back to this folder; following them would
            // delete outside the tree or never end.
            if (name == u"." || name == u"..")
                continue;
            std::u16string path = folder + u"/" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ZipTestRemoveTree(path);
            else
                DeleteFileW(ZipTestWinName(path).c_str());
        } while (FindNextFileW(h, &data));
        // The search handle keeps the folder in use, so it has to be closed before the folder
        // itself is removed.
        FindClose(h);
    }
    RemoveDirectoryW(ZipTestWinName(folder).c_str());
}

// Records what the archive reports to its progress display.
class ZipTestProgress : public ArchiveProgress
{
public:
    // Stages can nest, so the depth is counted; after a finished run it must be back at 0, or some
    // stage was left open.
    void BeginStage(int32_t steps) override
    {
        stages.push_back(steps);
        ++depth;
    }
    void SetRangePos(double, double) override {}
    void SetStagePos(int32_t position) override { lastPos = position; }
    // Counts only steps of the outermost stage, which moves on once per member. Steps made inside
    // a nested stage are ignored.
    void Step() override
    {
        if (depth == 1)
            ++outerSteps;
    }
    void EndStage() override { --depth; }

    std::vector<int32_t> stages;
    int32_t depth = 0;
    int32_t outerSteps = 0;
    // Starts below any real position, so -1 means that none was reported.
    int32_t lastPos = -1;
};

// A fresh folder under the system's temporary folder, removed with all it holds.
class ZipArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH, temp);
        ASSERT_GT(n, 0u);
        m_folder.assign(temp, n);
        for (auto& c : m_folder)
            if (c == u'\\')
                c = u'/';
        if (m_folder.back() != u'/')
            m_folder += u'/';
        // The process id keeps test programs running side by side apart, and the tick count
        // separates runs that get the same id.
        m_folder += ZipTestWide("ZipArchiveTest" + std::to_string(GetCurrentProcessId()) + "_" +
                                std::to_string(GetTickCount64()));
        ASSERT_TRUE(CreateDirectoryW(ZipTestWinName(m_folder).c_str(), nullptr));
        // From here on m_folder ends in a slash; TearDown has to take it off again for
        // ZipTestRemoveTree.
        m_folder += u'/';
    }

    void TearDown() override
    {
        ZipTestRemoveTree(m_folder.substr(0, m_folder.size() - 1));
    }

    std::u16string PathOf(const std::string& name) { return m_folder + ZipTestWide(name); }

    // Replaces an existing file completely. A failed assertion ends only this helper, so the test
    // goes on to its own checks.
    void WriteRaw(const std::u16string& path, const std::string& bytes)
    {
        HANDLE h = CreateFileW(ZipTestWinName(path).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        if (!bytes.empty())
            WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
        // Closed before the count is checked, so a failure does not leave the file locked.
        CloseHandle(h);
        ASSERT_EQ(put, bytes.size());
    }

    // Returns "<missing>" if the file cannot be opened, which tells an absent file from an empty
    // one. A file locked without sharing gives the same result.
    std::string ReadRaw(const std::u16string& path)
    {
        HANDLE h = CreateFileW(ZipTestWinName(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes;
        std::vector<char> buffer(1 << 16);
        DWORD got = 0;
        // The end of the file is a successful read of zero bytes, so both conditions are needed.
        while (ReadFile(h, buffer.data(), DWORD(buffer.size()), &got, nullptr) && got)
            bytes.append(buffer.data(), got);
        CloseHandle(h);
        return bytes;
    }

    // True for folders as well as files.
    bool Exists(const std::u16string& path)
    {
        return GetFileAttributesW(ZipTestWinName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // The names in the test folder that look like temporary files.
    int TempFilesLeft(const std::u16string& folder)
    {
        // The pattern is joined directly, so the folder passed in must end in a slash, as in out +
        // "/data/".
        std::u16string pattern = ZipTestWinName(folder) + u"VOK*.tmp";
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(pattern.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        int n = 0;
        do
            ++n;
        while (FindNextFileW(h, &data));
        FindClose(h);
        return n;
    }

    // Writes an archive of (name in archive, contents) pairs.
    void MakeArchive(const std::u16string& archive,
                     const std::vector<std::pair<std::string, std::string>>& members,
                     int32_t level = 2)
    {
        // Members keep the order of the list, so the tests can use the position in it as the
        // entry's index.
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeWriting)) << ZipTestNarrow(zip.GetError());
        int k = 0;
        for (const auto& m : members) {
            // The source file gets a plain numbered name, independent of the name in the archive.
            // That makes it possible to store names such as "C:/evil4.txt", which could not be
            // used on disk here.
            std::u16string source = PathOf("source" + std::to_string(k++) + ".dat");
            WriteRaw(source, m.second);
            // The result is 1 for each call and not a running total.
            EXPECT_EQ(zip.AddFile(source.c_str(), ZipTestWide(m.first).c_str()), 1);
        }
        // On a failed assertion only this helper returns; the archive object then closes in its
        // destructor and the test fails when it opens the file.
        ASSERT_TRUE(zip.WriteAll(level)) << ZipTestNarrow(zip.GetError());
        ASSERT_TRUE(zip.Close()) << ZipTestNarrow(zip.GetError());
    }

    std::u16string m_folder;
};

// The fields are taken as UTC, so the result does not depend on the time zone of the machine.
FILETIME ZipTestTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME st = {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

bool ZipTestSetWriteTime(const std::u16string& path, const FILETIME& time)
{
    // Changing the times needs only the right to write attributes, not the contents.
    HANDLE h = CreateFileW(ZipTestWinName(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = SetFileTime(h, nullptr, nullptr, &time) != 0;
    CloseHandle(h);
    return ok;
}

// Returns 0 if the file is not there, which is never equal to the times the tests set.
uint64_t ZipTestWriteTime(const std::u16string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(ZipTestWinName(path).c_str(), GetFileExInfoStandard, &data))
        return 0;
    // The two halves form one 64-bit count of 100-nanosecond ticks, so times can be compared as
    // plain numbers.
    return (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

uint64_t ZipTestTicks(const FILETIME& ft)
{
    return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Bytes that deflate poorly, so the archive holds more than one copy buffer.
std::string ZipTestNoise(size_t n)
{
    std::string s(n, '\0');
    // A fixed start value, so each run gets the same bytes.
    uint32_t x = 12345;
    for (auto& c : s) {
        // The product wraps at 32 bits on purpose. Bits 23 to 30 are used because the low bits of
        // such a generator repeat after short cycles. The first step gives 3554416254; shifted by
        // 23 that is 423, and the low eight bits make the byte A7.
        x = x * 1103515245u + 12345u;
        c = char(x >> 23);
    }
    return s;
}

} // namespace

TEST_F(ZipArchiveTest, RoundTripStoredAndDeflated)
{
    const std::string big = ZipTestNoise(5000000);
    const std::string text(100000, 'a');
    // Level 0 stores the bytes as they are and level 2 deflates them, which is zip method 0 and 8
    // in the checks below.
    for (int32_t level : {0, 2}) {
        SCOPED_TRACE(level);
        std::u16string archive = PathOf("round" + std::to_string(level) + ".zip");
        std::u16string big16 = PathOf("big.bin");
        WriteRaw(big16, big);
        // The seconds are even because the time in a zip record counts in steps of two seconds; an
        // odd value could not come back unchanged.
        const FILETIME stamp = ZipTestTime(2020, 6, 15, 10, 20, 30);
        ASSERT_TRUE(ZipTestSetWriteTime(big16, stamp));
        std::u16string text16 = PathOf("text.txt");
        WriteRaw(text16, text);
        std::u16string empty16 = PathOf("empty.txt");
        WriteRaw(empty16, "");

        ZipTestProgress progress;
        {
            ZipArchive zip;
            zip.SetProgress(&progress);
            ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeWriting));
            EXPECT_FALSE(Exists(archive)); // not visible before Close
            zip.AddFile(big16.c_str(), u"data/big.bin");
            zip.AddFile(text16.c_str(), u"text.txt");
            // The same empty source is added twice under different names. Subfolders in a name
            // need no member of their own.
            zip.AddFile(empty16.c_str(), u"data/deeper/empty.txt");
            // The slash at the end of the name makes this a folder member, whatever the source is.
            zip.AddFile(empty16.c_str(), u"folder only/");
            ASSERT_TRUE(zip.WriteAll(level)) << ZipTestNarrow(zip.GetError());
            ASSERT_TRUE(zip.Close()) << ZipTestNarrow(zip.GetError());
        }
        EXPECT_EQ(progress.depth, 0);
        // One outer step per member, the empty file and the folder included, to match the four
        // announced in the first stage.
        EXPECT_EQ(progress.outerSteps, 4);
        ASSERT_FALSE(progress.stages.empty());
        EXPECT_EQ(progress.stages[0], 4);
        EXPECT_EQ(TempFilesLeft(m_folder), 0);

        ZipArchive zip;
        ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeReading)) << ZipTestNarrow(zip.GetError());
        ASSERT_EQ(zip.EntryCount(), 4);
        EXPECT_EQ(ZipTestNarrow(zip.GetEntryName(0)), "data/big.bin");
        EXPECT_EQ(ZipTestNarrow(zip.GetEntryName(2)), "data/deeper/empty.txt");
        ZipEntry* first = zip.GetEntry(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->size, big.size());
        EXPECT_EQ(first->info.uncompressedSize, big.size());
        EXPECT_EQ(first->info.method, level ? 8u : 0u);
        EXPECT_EQ(first->info.year, 2020u);
        // The month counts from 0, so June is 5; the year is stored in full.
        EXPECT_EQ(first->info.month, 5u);
        EXPECT_EQ(first->info.second, 30u);
        if (level) {
            // 100000 equal letters have to shrink below 10000 bytes, which shows that data was
            // really deflated and not just labelled so.
            EXPECT_LT(zip.GetEntry(1)->info.compressedSize, text.size() / 10);
        }

        // This folder does not exist yet, so the extraction has to create it and the folders below
        // it.
        std::u16string out = PathOf("out" + std::to_string(level));
        ZipTestProgress readProgress;
        zip.SetProgress(&readProgress);
        EXPECT_EQ(zip.SelectAllToFolder(out.c_str()), 4);
        // The two flags are overwrite and only-if-newer, in the same order as for ExtractOne. The
        // result counts the members extracted, the folder among them.
        EXPECT_EQ(zip.ExtractSelected(true, false), 4) << ZipTestNarrow(zip.GetError());
        EXPECT_EQ(readProgress.depth, 0);
        EXPECT_EQ(readProgress.outerSteps, 4);
        EXPECT_EQ(readProgress.lastPos, 100);
        // Compared with == inside EXPECT_TRUE, so that a failure does not print five million
        // bytes.
        EXPECT_TRUE(ReadRaw(out + u"/data/big.bin") == big);
        EXPECT_EQ(ReadRaw(out + u"/text.txt"), text);
        EXPECT_EQ(ReadRaw(out + u"/data/deeper/empty.txt"), "");
        // A folder member makes its folder, not a file.
        DWORD attributes = GetFileAttributesW(ZipTestWinName(out + u"/folder only").c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
        // The member's time comes back as it was stored.
        EXPECT_EQ(ZipTestWriteTime(out + u"/data/big.bin"), ZipTestTicks(stamp));
        // The data is written under a temporary name beside the destination if at all, so this is
        // the folder to search for leftovers.
        EXPECT_EQ(TempFilesLeft(out + u"/data/"), 0);
        EXPECT_TRUE(zip.Close());
        // The table stays until the next Open.
        EXPECT_EQ(zip.EntryCount(), 4);
    }
}

// One object goes through all modes here, so a refused call must leave it ready for the next Open.
TEST_F(ZipArchiveTest, EmptyArchiveAndModes)
{
    std::u16string archive = PathOf("empty.zip");
    ZipArchive zip;
    EXPECT_FALSE(zip.Close()); // nothing open
    // 3 is not a mode; the refusal must not leave the object half open, as the following Open
    // shows.
    EXPECT_FALSE(zip.Open(archive.c_str(), 3));
    ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeWriting));
    // Asking for the wrong operation extracts nothing and leaves the writing undisturbed: the
    // Close below still succeeds.
    EXPECT_EQ(zip.ExtractSelected(true, false), 0); // needs reading
    ASSERT_TRUE(zip.Close());
    // An archive without members is still a valid file and can be opened with zero entries.
    ASSERT_TRUE(Exists(archive));

    ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeReading)) << ZipTestNarrow(zip.GetError());
    EXPECT_EQ(zip.EntryCount(), 0);
    EXPECT_FALSE(zip.WriteAll(2)); // needs writing
    // A refused WriteAll on an archive open for reading does not turn into a failed Close.
    EXPECT_TRUE(zip.Close());
    EXPECT_EQ(zip.Mode(), ZipArchive::ModeClosed);
}

TEST_F(ZipArchiveTest, RewritingReplacesTheArchive)
{
    std::u16string archive = PathOf("change.zip");
    MakeArchive(archive, {{"one.txt", "first"}, {"two.txt", "second"}});
    // The second archive has the same path but replaces the first instead of adding to it, so a
    // single entry is left.
    MakeArchive(archive, {{"three.txt", "third"}});

    ZipArchive zip;
    ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeReading));
    ASSERT_EQ(zip.EntryCount(), 1);
    EXPECT_EQ(ZipTestNarrow(zip.GetEntryName(0)), "three.txt");
    std::u16string out = PathOf("out");
    EXPECT_TRUE(zip.ExtractOne(0, out.c_str(), true, false));
    EXPECT_EQ(ReadRaw(out + u"/three.txt"), "third");
    EXPECT_EQ(TempFilesLeft(m_folder), 0);
}

TEST_F(ZipArchiveTest, NamesOutsideTheFolderAreRefused)
{
    std::u16string archive = PathOf("unsafe.zip");
    // The names climb with "..", at the start or after a subfolder and with either slash, name a
    // drive, the root or a server, hold a colon, or have a part made only of dots. Ten of them
    // have to be refused. The last two are harmless: dots inside a name mean nothing special, and
    // a "." part just drops out.
    MakeArchive(archive, {{"../evil1.txt", "x"},
                          {"sub/../../evil2.txt", "x"},
                          {"sub\\..\\..\\evil3.txt", "x"},
                          {"C:/evil4.txt", "x"},
                          {"/evil5.txt", "x"},
                          {"\\evil6.txt", "x"},
                          {"//server/evil7.txt", "x"},
                          {"name:stream.txt", "x"},
                          {"..", "x"},
                          {"sub/.../evil8.txt", "x"},
                          {"ok..txt", "fine"},
                          {"./dot/ok.txt", "also fine"}});

    // The destination is two levels below the test folder on purpose. From a/b the name
    // "sub/../../evil2.txt" would end up as a/evil2.txt, still inside the test folder, where the
    // checks below would find it.
    std::u16string out = PathOf("a/b");
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeReading));
    ASSERT_EQ(zip.EntryCount(), 12);
    // Selecting accepts all twelve; names are judged at extraction. A refused member does not stop
    // those after it, since the two good ones stand last.
    EXPECT_EQ(zip.SelectAllToFolder(out.c_str()), 12);
    EXPECT_EQ(zip.ExtractSelected(true, false), 2);
    EXPECT_NE(ZipTestNarrow(zip.GetError()).find("Unsafe"), std::string::npos);
    EXPECT_EQ(ReadRaw(out + u"/ok..txt"), "fine");
    EXPECT_EQ(ReadRaw(out + u"/dot/ok.txt"), "also fine");
    for (const char* name : {"a/evil1.txt", "evil2.txt", "evil3.txt", "a/evil2.txt", "a/evil3.txt"})
        EXPECT_FALSE(Exists(PathOf(name))) << name;
    // The short way for one member applies the same rule.
    EXPECT_FALSE(zip.ExtractOne(0, out.c_str(), true, false));

    // A destination chosen by the caller is taken as given.
    std::u16string chosen = PathOf("chosen.txt");
    zip.ClearSelection();
    // The path comes from the caller and not from the member's name, so even entry 0, refused
    // above, can be extracted to it.
    EXPECT_EQ(zip.SelectEntry(0, chosen.c_str()), 1);
    EXPECT_EQ(zip.ExtractSelected(true, false), 1);
    EXPECT_EQ(ReadRaw(chosen), "x");
}

TEST_F(ZipArchiveTest, DamagedArchivesFailCleanly)
{
    std::u16string good = PathOf("good.zip");
    // Stored without compression, so the contents can be found in the archive by a plain search
    // and changed in place.
    MakeArchive(good, {{"first.txt", std::string(3000, 'f')}, {"second.txt", "second member"}}, 0);
    const std::string bytes = ReadRaw(good);
    // "PK" followed by 1 and 2 opens each record of the central directory, which lists the members
    // behind their data. The search for the second one starts 4 bytes on, past the first mark.
    const size_t central = bytes.find("PK\x01\x02");
    const size_t secondCentral = bytes.find("PK\x01\x02", central + 4);
    // A run of 100 letters is needed, since a single 'f' also occurs in the member's name.
    const size_t data = bytes.find(std::string(100, 'f'));
    ASSERT_NE(secondCentral, std::string::npos);
    ASSERT_NE(data, std::string::npos);

    // The field opens tells whether Open itself succeeds; the error is then looked for either
    // there or in the first extraction.
    struct Damage
    {
        const char* what;
        std::string content;
        bool opens;
        const char* error;
    };
    std::string badSecond = bytes;
    // Breaks the mark of the second record only. The message counts from 1, hence "Index 2".
    badSecond[secondCentral + 1] = 'X';
    std::string badData = bytes;
    // A changed byte in the middle of the data leaves all records intact, so Open cannot notice;
    // the checksum fails only when the member is read.
    badData[data + 1500] = 'g';
    std::string hugeSize = bytes;
    // The first member's uncompressed size, in its local and its directory record.
    hugeSize.replace(22, 4, "\xF0\xFF\xFF\x7F", 4);
    // The uncompressed size sits at offset 22 of a local record and at 24 of a directory record;
    // the first local record starts the file. The bytes are little-endian and give 7FFFFFF0, or
    // 2147483632, where 3000 bytes exist. As both records agree, Open succeeds and the reading
    // fails.
    hugeSize.replace(central + 24, 4, "\xF0\xFF\xFF\x7F", 4);
    std::string localOnly = bytes;
    // With only one of the two records changed they contradict each other, and Open already
    // refuses.
    localOnly.replace(22, 4, "\xF0\xFF\xFF\x7F", 4);
    const Damage cases[] = {
        {"not a zip", "just some text, no archive at all", false, "Failed to Open"},
        {"empty file", "", false, "Failed to Open"},
        {"truncated", bytes.substr(0, bytes.size() / 2), false, "Failed to Open"},
        {"second directory record", badSecond, false, "@ Index 2"},
        {"local record disagrees", localOnly, false, "@ Index 1"},
        {"member data", badData, true, "Error Reading File"},
        {"size in both records", hugeSize, true, "Error Reading File"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        std::u16string archive = PathOf("damaged.zip");
        WriteRaw(archive, d.content);
        ZipArchive zip;
        bool opened = zip.Open(archive.c_str(), ZipArchive::ModeReading);
        ASSERT_EQ(opened, d.opens) << ZipTestNarrow(zip.GetError());
        if (!opened) {
            EXPECT_NE(ZipTestNarrow(zip.GetError()).find(d.error), std::string::npos)
                << ZipTestNarrow(zip.GetError());
            // Entries read before the bad record was met are thrown away: a failed Open leaves
            // none at all.
            EXPECT_EQ(zip.EntryCount(), 0);
            EXPECT_EQ(zip.Mode(), ZipArchive::ModeClosed);
            continue;
        }
        // The old file at the destination survives the failed extraction.
        std::u16string out = PathOf("out");
        // Fails harmlessly on the second round, when the folder is already there.
        CreateDirectoryW(ZipTestWinName(out).c_str(), nullptr);
        WriteRaw(out + u"/first.txt", "old");
        EXPECT_FALSE(zip.ExtractOne(0, out.c_str(), true, false));
        EXPECT_NE(ZipTestNarrow(zip.GetError()).find(d.error), std::string::npos)
            << ZipTestNarrow(zip.GetError());
        EXPECT_EQ(ReadRaw(out + u"/first.txt"), "old");
        // A half-written temporary file has to be removed on the failed extraction.
        EXPECT_EQ(TempFilesLeft(out + u"/"), 0);
        // Damage to one member does not keep the next from being extracted, through the same open
        // archive.
        EXPECT_TRUE(zip.ExtractOne(1, out.c_str(), true, false)) << ZipTestNarrow(zip.GetError());
        EXPECT_EQ(ReadRaw(out + u"/second.txt"), "second member");
        EXPECT_TRUE(zip.Close());
    }
}

TEST_F(ZipArchiveTest, CancelledOrFailedWriteLeavesTheOldArchive)
{
    std::u16string archive = PathOf("keep.zip");
    MakeArchive(archive, {{"old.txt", "old contents"}});
    // The whole file is kept and compared, so a change of a single byte in any of the three blocks
    // would show.
    const std::string before = ReadRaw(archive);
    std::u16string source = PathOf("new.txt");
    WriteRaw(source, "new contents");

    {
        // Cancelled before the first file.
        int32_t cancel = 1;
        ZipArchive zip;
        // The archive gets a pointer to the flag, so the flag is declared first and outlives it.
        zip.SetCancelFlag(&cancel);
        ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeWriting));
        zip.AddFile(source.c_str(), u"new.txt");
        EXPECT_FALSE(zip.WriteAll(2));
        // Once WriteAll has failed, Close reports failure as well and throws the new archive away
        // instead of publishing it.
        EXPECT_FALSE(zip.Close());
        EXPECT_NE(ZipTestNarrow(zip.GetError()).find("Cancelled"), std::string::npos);
    }
    EXPECT_EQ(ReadRaw(archive), before);
    EXPECT_EQ(TempFilesLeft(m_folder), 0);

    {
        // A source that cannot be read stops the writing; the destructor
        // closes and must not publish either.
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeWriting));
        zip.AddFile(source.c_str(), u"new.txt");
        // The absent source comes second, so one member has already been written when WriteAll
        // stops.
        zip.AddFile(PathOf("missing.txt").c_str(), u"missing.txt");
        EXPECT_FALSE(zip.WriteAll(2));
        EXPECT_NE(ZipTestNarrow(zip.GetError()).find("Unable to Open File"), std::string::npos);
    }
    EXPECT_EQ(ReadRaw(archive), before);
    EXPECT_EQ(TempFilesLeft(m_folder), 0);

    {
        // A target that cannot be replaced keeps its bytes.
        HANDLE lock = CreateFileW(ZipTestWinName(archive).c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Opened with no sharing, so for as long as the handle lives nobody else can open, replace
        // or delete the file.
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeWriting));
        zip.AddFile(source.c_str(), u"new.txt");
        // Succeeds despite the lock because the members go to a temporary file first; the target
        // is touched only in Close, and there the failure comes out.
        EXPECT_TRUE(zip.WriteAll(2));
        EXPECT_FALSE(zip.Close());
        EXPECT_NE(ZipTestNarrow(zip.GetError()).find("Failed to Replace"), std::string::npos);
        // Released before the comparison, because ReadRaw could not open the file while it is
        // locked.
        CloseHandle(lock);
    }
    EXPECT_EQ(ReadRaw(archive), before);
    EXPECT_EQ(TempFilesLeft(m_folder), 0);
}

TEST_F(ZipArchiveTest, ExistingDestinations)
{
    std::u16string archive = PathOf("dest.zip");
    std::u16string source = PathOf("member.txt");
    WriteRaw(source, "from archive");
    // The member's date of 2019 lies between the 2010 and 2030 given to the files on disk, so one
    // of them is older and the other newer.
    ASSERT_TRUE(ZipTestSetWriteTime(source, ZipTestTime(2019, 3, 1, 12, 0, 0)));
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeWriting));
        zip.AddFile(source.c_str(), u"member.txt");
        ASSERT_TRUE(zip.WriteAll(2));
        ASSERT_TRUE(zip.Close());
    }

    // Without overwrite a file is kept even though it is older than the member; with overwrite
    // alone its age does not matter. Only both flags together compare the times.
    struct Case
    {
        const char* what;
        bool overwrite;
        bool onlyIfNewer;
        FILETIME existingTime;
        const char* expected;
    };
    const Case cases[] = {
        {"kept without overwrite", false, false, ZipTestTime(2010, 1, 1, 0, 0, 0), "on disk"},
        {"replaced with overwrite", true, false, ZipTestTime(2030, 1, 1, 0, 0, 0), "from archive"},
        {"newer file kept", true, true, ZipTestTime(2030, 1, 1, 0, 0, 0), "on disk"},
        {"older file replaced", true, true, ZipTestTime(2010, 1, 1, 0, 0, 0), "from archive"},
    };
    std::u16string out = PathOf("out");
    CreateDirectoryW(ZipTestWinName(out).c_str(), nullptr);
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeReading));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back on each round, since the case before may have replaced it. The time is set
        // afterwards, because writing the file stamps it with the current time.
        WriteRaw(out + u"/member.txt", "on disk");
        ASSERT_TRUE(ZipTestSetWriteTime(out + u"/member.txt", c.existingTime));
        // Keeping the file on disk counts as success, so the result does not tell whether anything
        // was written.
        EXPECT_TRUE(zip.ExtractOne(0, out.c_str(), c.overwrite, c.onlyIfNewer));
        EXPECT_EQ(ReadRaw(out + u"/member.txt"), c.expected);
    }
}

TEST_F(ZipArchiveTest, LookupAndSelection)
{
    std::u16string archive = PathOf("names.zip");
    MakeArchive(archive, {{"readme.txt", "1"}, {"docs/Guide.TXT", "2"}, {"C:/abs/file.dat", "3"}});
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeReading));

    EXPECT_EQ(ZipTestNarrow(zip.GetEntryFileName(1)), "Guide.TXT");
    EXPECT_EQ(ZipTestNarrow(zip.GetEntryFolder(1)), "docs/");
    // An index out of range gives an empty name or a null entry and no failure, so callers may ask
    // without checking the count.
    EXPECT_EQ(ZipTestNarrow(zip.GetEntryName(7)), "");
    EXPECT_EQ(zip.GetEntry(-1), nullptr);

    // With a base folder the name is first made relative to it: "D:/Work/docs/guide.txt" under
    // "D:\\Work" becomes "docs/guide.txt" and matches entry 1. "D:/Work/guide.txt" leaves
    // "guide.txt" but finds nothing, because the rule that a bare file name matches in any folder
    // applies only without a base.
    struct Find
    {
        const char16_t* name;
        const char16_t* base;
        int32_t index;
    };
    const Find finds[] = {
        {u"guide.txt", nullptr, 1},          // file name alone matches any folder
        {u"DOCS\\guide.txt", nullptr, 1},    // case and separators ignored
        {u"other/guide.txt", nullptr, -1},
        {u"D:/Work/docs/guide.txt", u"D:\\Work", 1},
        {u"D:/Work/guide.txt", u"D:/Work/", -1},
        {u"C:/abs/file.dat", u"D:/Work", 2}, // absolute names keep their place
        {u"missing.txt", nullptr, -1},
    };
    for (const Find& f : finds)
        EXPECT_EQ(zip.FindEntry(f.name, f.base), f.index) << VokTestNarrow(f.name);

    // The result is the number of entries selected so far, so a bad index with nothing selected
    // gives 0, and the two good calls below give 1 and 2.
    EXPECT_EQ(zip.SelectEntry(9, u"x"), 0);
    EXPECT_EQ(zip.SelectEntryToFolder(9, u"x"), 0);
    EXPECT_EQ(zip.SelectEntryToFolder(1, u"E:\\Out"), 1);
    // The separators become forward slashes and one is put between folder and name; the member's
    // own subfolder is kept.
    EXPECT_EQ(ZipTestNarrow(zip.GetEntry(1)->destination), "E:/Out/docs/Guide.TXT");
    EXPECT_EQ(zip.SelectEntry(0, u"E:/x.txt"), 2);

    // ExtractOne puts the selection back as it was.
    std::u16string out = PathOf("out");
    // Entry 0 is already selected for another path, which must neither be used here nor be lost
    // afterwards.
    EXPECT_TRUE(zip.ExtractOne(0, out.c_str(), true, false));
    EXPECT_EQ(ReadRaw(out + u"/readme.txt"), "1");
    EXPECT_EQ(zip.SelectionCount(), 2);
    EXPECT_EQ(ZipTestNarrow(zip.GetEntry(1)->destination), "E:/Out/docs/Guide.TXT");
    // Returns how many were selected before clearing.
    EXPECT_EQ(zip.ClearSelection(), 2);
    EXPECT_EQ(zip.SelectionCount(), 0);
}

namespace {

// Global because the path services are plain functions with no context argument.
std::u16string g_zipTestMain;

VokText ZipTestKindName(int kind)
{
    return kind == 3 ? VokText(u"Main") : VokText(u"ERROR");
}

// Puts the result in out and also returns it. The file name is appended as it is, with no
// separator in between, and the four flags are ignored.
VokText& ZipTestProgramPath(VokText& out, int kind, const char16_t* fileName, bool, bool, bool, bool)
{
    out = kind == 3 ? VokText(g_zipTestMain.c_str()) : VokText();
    out.AppendStr(fileName);
    return out;
}

} // namespace

TEST_F(ZipArchiveTest, EmptyFolderMeansTheMainFolder)
{
    std::u16string archive = PathOf("main.zip");
    MakeArchive(archive, {{"sub/in main.txt", "main"}});
    g_zipTestMain = PathOf("main");
    // Zeroed first, so the services not set below are null.
    PathServices services = {};
    services.kindName = ZipTestKindName;
    services.programPath = ZipTestProgramPath;
    SetPathServices(&services);

    ZipArchive zip;
    ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeReading));
    EXPECT_EQ(zip.SelectEntryToFolder(0, u""), 1);
    EXPECT_EQ(zip.ExtractSelected(true, false), 1) << ZipTestNarrow(zip.GetError());
    // Unregistered before services goes out of scope, and so that later tests do not resolve paths
    // through these functions.
    SetPathServices(nullptr);
    EXPECT_EQ(ReadRaw(PathOf("main/sub/in main.txt")), "main");
}

TEST_F(ZipArchiveTest, MemberNameCodePages)
{
    std::u16string archive = PathOf("ansi.zip");
    std::u16string source = PathOf("src.txt");
    WriteRaw(source, "accent");
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeWriting));
        // Has one ANSI byte for e-acute, E9 in code page 1252, which the search in the raw bytes
        // below relies on.
        zip.AddFile(source.c_str(), u"caf\u00e9.txt");
        // Two characters whose ANSI bytes spell the UTF-8 form of e-acute.
        zip.AddFile(source.c_str(), u"utf\u00c3\u00a9.txt");
        ASSERT_TRUE(zip.WriteAll(2));
        ASSERT_TRUE(zip.Close());
    }
    // Stored as one byte in the system's code page.
    std::string bytes = ReadRaw(archive);
    EXPECT_NE(bytes.find("caf\xe9.txt"), std::string::npos);

    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeReading));
        EXPECT_TRUE(zip.GetEntryName(0) == VokText(u"caf\u00e9.txt"));
        // The test machine's file system may hold ASCII names only.
        std::u16string out = PathOf("cafe.txt");
        EXPECT_EQ(zip.SelectEntry(0, out.c_str()), 1);
        EXPECT_EQ(zip.ExtractSelected(true, false), 1) << ZipTestNarrow(zip.GetError());
        EXPECT_EQ(ReadRaw(out), "accent");
    }

    // A member flagged as having a UTF-8 name is read as UTF-8: set the flag
    // in the second member's local and directory records.
    size_t second = bytes.find("PK\x03\x04", 4);
    // The directory follows all the member data, in the same order; the first hit is the first
    // member's record, so the search goes on from behind its mark to reach the second.
    size_t central = bytes.find("PK\x01\x02");
    central = bytes.find("PK\x01\x02", central + 4);
    ASSERT_NE(central, std::string::npos);
    // The flags are a 16-bit little-endian word at offset 6 of a local record and offset 8 of a
    // directory record. The UTF-8 mark is bit 11, or 0800, so it lies in the upper byte as 08.
    // Both records are changed, so that they go on agreeing.
    bytes[second + 7] = char(bytes[second + 7] | 0x08);
    bytes[central + 9] = char(bytes[central + 9] | 0x08);
    WriteRaw(archive, bytes);
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(archive.c_str(), ZipArchive::ModeReading)) << ZipTestNarrow(zip.GetError());
    // The bytes C3 A9 are now read as one character, which VokTestNarrow prints as an escape. The
    // stored name did not change, only the flag.
    EXPECT_EQ(ZipTestNarrow(zip.GetEntryName(1)), "utf\\u00e9.txt");
}

TEST_F(ZipArchiveTest, StatusLineShowsShortenedPaths)
{
    // A message-only window is never shown, yet it keeps its text, so the status line can be
    // tested without a dialog.
    HWND status = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(status, nullptr);
    std::u16string folder = PathOf("a-rather-long-folder-name-for-the-status-line/");
    CreateDirectoryW(ZipTestWinName(folder).c_str(), nullptr);
    std::u16string source = folder + u"file.txt";
    // 48 is the length of a shortened path: 22 characters from the front, three dots and 23 from
    // the end. Only a longer one gets cut.
    ASSERT_GT(source.size(), 48u);
    WriteRaw(source, "x");

    ZipArchive zip;
    zip.SetStatusLine(status);
    ASSERT_TRUE(zip.Open(PathOf("status.zip").c_str(), ZipArchive::ModeWriting));
    zip.AddFile(source.c_str(), u"file.txt");
    ASSERT_TRUE(zip.WriteAll(2));
    ASSERT_TRUE(zip.Close());

    // Read after Close, so this is the last text set, and it has to be the path of the source and
    // not of the archive.
    char16_t shown[256] = {};
    GetWindowTextW(status, shown, 256);
    // The two line breaks in front are part of the text sent to the window.
    std::u16string expected = u"\n\n" + source.substr(0, 22) + u"..." + source.substr(source.size() - 23);
    // Both sides are narrowed so that a failure prints readable strings.
    EXPECT_EQ(VokTestNarrow(shown), VokTestNarrow(expected.c_str()));
    DestroyWindow(status);
}
