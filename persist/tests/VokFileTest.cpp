/*
 * Checks VokFile's opening, reading, writing, seeking, buffering, sharing, text transfer and
 * in-memory mode, and the way a rewrite takes the place of the old file on closing. The first
 * fixture makes its own temporary folder and has raw Win32 helpers, so that expected bytes are
 * written and read back without going through the class under test. The save tests use the shared
 * folder fixture instead and also compare the names left in the folder, which reveals forgotten
 * temporary files. Paths are kept with slashes and turned into backslashes just before a Win32
 * call. The two retry tests measure elapsed time and therefore take real time to run.
 */
#include "testing/VokTest.h"
#include "persist/VokFile.h"
#include "persist/PathFiles.h"
#include "core/VokHeap.h"
#include "core/VokPath.h"
#include "persist/tests/VokFileTestFolder.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Widens byte by byte, which suits plain ASCII names. The step through uint8_t keeps bytes from
// 0x80 up from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9. The pointer must not be null.
std::u16string FileTestWide(const char* s)
{
    std::u16string w;
    while (*s)
        w += char16_t(uint8_t(*s++));
    return w;
}

// Works on a copy, so the caller's path keeps its slashes. The callers use c_str() of the returned
// temporary inside one full expression, since the pointer is dead after it.
std::u16string FileTestWinName(std::u16string path)
{
    for (auto& c : path)
        if (c == u'/')
            c = u'\\';
    return path;
}

// A fresh folder under the system's temporary folder, removed with its files.
class VokFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        ASSERT_GT(n, 0u);
        // On success n is the length without the terminator. It is known to be above 0 here, which
        // back() below needs.
        m_folder.assign(temp, n);
        for (auto& c : m_folder)
            if (c == u'\\')
                c = u'/';
        if (m_folder.back() != u'/')
            m_folder += u'/';
        // The process id keeps test runs going on at the same time apart, and the tick count
        // separates the tests of one run.
        m_folder += FileTestWide(("VokFileTest" + std::to_string(GetCurrentProcessId()) + "_" +
                          std::to_string(GetTickCount64())).c_str());
        ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(FileTestWinName(m_folder).c_str()), nullptr));
        // Added only after the folder is made, because PathOf appends names directly.
        m_folder += u'/';
    }

    // Deletes files one level deep only. RemoveDirectoryW takes nothing but empty folders, so a
    // test that makes a subfolder here would leave everything behind. VokFile objects are local to
    // the test bodies and thus closed by now.
    void TearDown() override
    {
        std::u16string pattern = FileTestWinName(m_folder) + u"*";
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::u16string name(reinterpret_cast<const char16_t*>(data.cFileName));
                // The search also returns the entries for the folder itself and its parent, which
                // are no files to delete.
                if (name != u"." && name != u"..")
                    DeleteFileW(reinterpret_cast<LPCWSTR>((FileTestWinName(m_folder) + name).c_str()));
            } while (FindNextFileW(h, &data));
            FindClose(h);
        }
        RemoveDirectoryW(reinterpret_cast<LPCWSTR>(FileTestWinName(m_folder).c_str()));
    }

    std::u16string PathOf(const char* name) { return m_folder + FileTestWide(name); }

    void WriteRaw(const std::u16string& path, const std::string& bytes)
    {
        // Replaces an existing file and shares nothing, so it fails while the file is held by
        // another handle.
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(FileTestWinName(path).c_str()), GENERIC_WRITE, 0,
                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        // For empty content put stays 0, so the comparison below holds without a write.
        if (!bytes.empty())
            WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
        CloseHandle(h);
        ASSERT_EQ(put, bytes.size());
    }

    // Reads the file with every kind of sharing allowed, so that it can be
    // looked at while a VokFile holds it.
    std::string ReadRaw(const std::u16string& path)
    {
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(FileTestWinName(path).c_str()), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Every failure to open gives this marker, not just an absent file. An empty file gives an
        // empty string, so the two cannot be confused.
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        // A successful read of 0 bytes is how ReadFile reports the end of the file; the loop stops
        // there and on an error.
        while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got)
            bytes.append(buffer, got);
        CloseHandle(h);
        return bytes;
    }

    std::u16string m_folder;
};

// Closes the file from a second thread after 400 ms. The VokFile has to outlive the thread, so the
// test must wait for the thread before the object goes or is used again.
DWORD WINAPI FileTestCloseLater(LPVOID file)
{
    Sleep(400);
    static_cast<VokFile*>(file)->Close();
    return 0;
}

// The explicit length keeps zero bytes inside the data, which a conversion from a C string would
// cut off.
std::string FileTestBytes(const void* p, uint64_t n)
{
    return std::string(static_cast<const char*>(p), size_t(n));
}

} // namespace

TEST_F(VokFileTest, OpenRefusals)
{
    std::u16string path = PathOf("a.bin");
    WriteRaw(path, "abc");

    VokFile unnamed(u"");
    EXPECT_FALSE(unnamed.Open(VokFile::ModeRead));

    VokFile f(path.c_str());
    EXPECT_FALSE(f.Open(0));
    EXPECT_FALSE(f.IsOpen());
    ASSERT_TRUE(f.Open(VokFile::ModeRead));
    EXPECT_FALSE(f.Open(VokFile::ModeRead)); // already open
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.IsOpen());

    VokFile memory(path.c_str());
    ASSERT_TRUE(memory.OpenMemory(VokFile::ModeWrite, nullptr, 0));
    EXPECT_FALSE(memory.Open(VokFile::ModeRead)); // in memory
    EXPECT_FALSE(memory.OpenMemory(VokFile::ModeWrite, nullptr, 0));

    VokFile missing(PathOf("none.bin").c_str());
    EXPECT_FALSE(missing.Open(VokFile::ModeRead));
    // Has to be read before another Win32 call can overwrite the thread's last error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(missing.IsOpen());
}

TEST_F(VokFileTest, WriteThenReadBack)
{
    std::u16string path = PathOf("data.bin");
    {
        // Given a mode, the constructor opens the file itself; objects built from a path alone
        // stay closed until Open.
        VokFile f(path.c_str(), VokFile::ModeWrite, 0, VokFile::NormalAttributes, false);
        ASSERT_TRUE(f.IsOpen());
        EXPECT_EQ(f.Write("hello", 5), 5u);
        EXPECT_EQ(f.Write(" world", 6), 6u);
        EXPECT_EQ(f.Position(), 11u);
        EXPECT_EQ(f.Size(), 11u);
        EXPECT_EQ(f.SeekTo(0), 0u);
        EXPECT_EQ(f.Write("J", 1), 1u);
        EXPECT_EQ(f.Size(), 11u); // overwriting inside does not grow
    } // the destructor closes
    EXPECT_EQ(ReadRaw(path), "Jello world");

    // Writing again replaces the whole file.
    {
        VokFile f(path.c_str(), VokFile::ModeWrite, 0, VokFile::NormalAttributes, false);
        f.Write("xy", 2);
    }
    EXPECT_EQ(ReadRaw(path), "xy");

    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeRead));
    EXPECT_EQ(f.Size(), 2u);
    // Past the end: the bytes that were there, then zeros in the rest.
    char block[6];
    // The fill shows that Read itself writes the zeros; otherwise a block that happened to hold
    // zeros would pass.
    memset(block, '#', sizeof block);
    EXPECT_EQ(f.Read(block, 6), 2u);
    EXPECT_EQ(FileTestBytes(block, 6), std::string("xy\0\0\0\0", 6));
    memset(block, '#', sizeof block);
    EXPECT_EQ(f.Read(block, 6), 0u);
    EXPECT_EQ(FileTestBytes(block, 6), std::string(6, '\0'));
    // The position counts only bytes really read: it stays at 2 although 12 were asked for in
    // total.
    EXPECT_EQ(f.Position(), 2u);
}

TEST_F(VokFileTest, TransferReadsInsideAndWritesAtTheEnd)
{
    std::u16string path = PathOf("both.bin");
    // Two little-endian values, 1 and 2. The transfers at offsets 0 and 4 read them; the third one
    // starts at offset 8, which is the end, so it writes 7 and the file grows to 12 bytes.
    WriteRaw(path, std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8));
    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeWrite));
    int32_t v = 0;
    EXPECT_EQ(f.TransferInt32(v), 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(f.TransferInt32(v), 1);
    EXPECT_EQ(v, 2);
    v = 7;
    EXPECT_EQ(f.TransferInt32(v), 1); // at the end: written
    EXPECT_EQ(v, 7);
    EXPECT_EQ(f.Size(), 12u);
    f.Close();
    EXPECT_EQ(ReadRaw(path), std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x07\x00\x00\x00", 12));

    // One-way files move in their one direction; a short read gives 0 items.
    VokFile r(path.c_str());
    ASSERT_TRUE(r.Open(VokFile::ModeRead));
    // From offset 10 of 12 only two of the four bytes are left, so no item is counted.
    r.SeekTo(10);
    EXPECT_EQ(r.TransferInt32(v), 0);
    EXPECT_EQ(v, 0); // zero-filled by the read
    VokFile closed(path.c_str());
    EXPECT_EQ(closed.TransferInt32(v), 0);
}

TEST_F(VokFileTest, PeekLeavesThePosition)
{
    std::u16string path = PathOf("peek.bin");
    WriteRaw(path, "abcdef");
    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeRead));
    f.SeekTo(2);
    char block[3];
    EXPECT_EQ(f.Peek(block, 3), 3u);
    EXPECT_EQ(FileTestBytes(block, 3), "cde");
    EXPECT_EQ(f.Position(), 2u);
    // Reading the same bytes again shows that the real file position went back, not just the
    // reported one.
    EXPECT_EQ(f.Read(block, 3), 3u);
    EXPECT_EQ(FileTestBytes(block, 3), "cde");
}

TEST_F(VokFileTest, SeekOnDiskAndInMemoryAlike)
{
    std::u16string path = PathOf("seek.bin");
    WriteRaw(path, "0123456789");
    VokFile disk(path.c_str());
    ASSERT_TRUE(disk.Open(VokFile::ModeRead));
    VokFile memory;
    ASSERT_TRUE(memory.OpenMemory(VokFile::ModeRead, "0123456789", 10));

    // The steps build on each other: 4, then 4 + 3 = 7, 7 - 2 = 5, and from the end 10 - 0, 10 - 1
    // and 10 - 10. The last three expect 0 because the position was 0 before them, so reordering
    // the rows changes the expected values.
    struct { int64_t offset; uint32_t origin; uint64_t expected; } steps[] = {
        {4, VokFile::SeekBegin, 4},
        {3, VokFile::SeekCurrent, 7},
        {-2, VokFile::SeekCurrent, 5},
        {0, VokFile::SeekEnd, 10},   // end-relative offsets count back
        {1, VokFile::SeekEnd, 9},
        {10, VokFile::SeekEnd, 0},
        {-1, VokFile::SeekBegin, 0}, // refused: the position stays
        {11, VokFile::SeekEnd, 0},   // refused
        {3, 9, 0},                   // unknown origin: no move
    };
    for (auto& s : steps) {
        EXPECT_EQ(disk.Seek(s.offset, s.origin), s.expected) << s.offset << "/" << s.origin;
        EXPECT_EQ(memory.Seek(s.offset, s.origin), s.expected) << s.offset << "/" << s.origin;
        EXPECT_EQ(disk.Position(), s.expected);
    }
    // Two back from the end of ten digits is offset 8, where the digit 8 stands.
    EXPECT_EQ(disk.SeekToEnd(2), 8u);
    char c = 0;
    disk.Read(&c, 1);
    EXPECT_EQ(c, '8');
    EXPECT_EQ(memory.SeekToEnd(2), 8u);
    memory.Read(&c, 1);
    EXPECT_EQ(c, '8');
}

TEST_F(VokFileTest, PositionsBeyondFourGigabytes)
{
    std::u16string path = PathOf("big.bin");
    // Above 4294967296, so an offset cut to 32 bits anywhere would end up at 705032704. The file
    // system of the temporary folder has to allow files of this size.
    const uint64_t farOffset = 5000000000ull;
    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeWrite));
    EXPECT_EQ(f.SeekTo(farOffset), farOffset);
    // Writing behind the end extends the file over the gap, to 5000000004 bytes.
    EXPECT_EQ(f.Write("tail", 4), 4u);
    EXPECT_EQ(f.Size(), farOffset + 4);
    EXPECT_EQ(f.SeekToEnd(4), farOffset);
    char block[4];
    EXPECT_EQ(f.Read(block, 4), 4u);
    EXPECT_EQ(FileTestBytes(block, 4), "tail");
    f.Close();
    VokFile r(path.c_str());
    ASSERT_TRUE(r.Open(VokFile::ModeRead));
    EXPECT_EQ(r.Size(), farOffset + 4);
}

TEST_F(VokFileTest, WriteBehindBuffer)
{
    std::u16string path = PathOf("buffered.bin");
    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeWrite, 2)); // others may look
    // With 8 bytes of room, "abc" and "def" wait together. "ghi" would make 9, so the six go out
    // and "ghi" waits; the ten digits exceed the buffer, so "ghi" is written before them to keep
    // the order.
    ASSERT_TRUE(f.SetWriteBuffer(8));
    EXPECT_EQ(f.Write("abc", 3), 3u);
    EXPECT_EQ(f.Write("def", 3), 3u);
    EXPECT_EQ(ReadRaw(path), "");    // still waiting
    EXPECT_EQ(f.Size(), 6u);
    EXPECT_FALSE(f.SetWriteBuffer(16)); // not while bytes wait
    EXPECT_EQ(f.Write("ghi", 3), 3u);   // does not fit: the first six go out
    EXPECT_EQ(ReadRaw(path), "abcdef");
    EXPECT_EQ(f.Write("0123456789", 10), 10u); // larger than the buffer: straight through, in order
    EXPECT_EQ(ReadRaw(path), "abcdefghi0123456789");

    // Bytes waiting when the file seeks land where they were written.
    EXPECT_EQ(f.Write("XY", 2), 2u);
    // "XY" still waits for offset 19 here. Written after the seek it would land at the start of
    // the file.
    f.SeekTo(0);
    EXPECT_EQ(f.Write("_", 1), 1u);
    EXPECT_TRUE(f.Flush());
    EXPECT_EQ(ReadRaw(path), "_bcdefghi0123456789XY");

    // The position is 1 after the underscore, so this replaces the "b".
    EXPECT_EQ(f.Write("!", 1), 1u);
    EXPECT_TRUE(f.Close()); // close flushes
    EXPECT_EQ(ReadRaw(path), "_!cdefghi0123456789XY");
}

TEST_F(VokFileTest, ReadSeesWaitingWrites)
{
    std::u16string path = PathOf("rw.bin");
    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeWrite));
    ASSERT_TRUE(f.SetWriteBuffer(64));
    f.Write("abcdef", 6);
    f.SeekTo(2);
    f.Write("XY", 2);
    // No seek before this read: writing "XY" at offset 2 left the position at 4. To find "ef"
    // there, the waiting bytes have to reach the file first.
    char block[2];
    EXPECT_EQ(f.Read(block, 2), 2u);
    EXPECT_EQ(FileTestBytes(block, 2), "ef");
    f.SeekTo(0);
    char all[6];
    EXPECT_EQ(f.Read(all, 6), 6u);
    EXPECT_EQ(FileTestBytes(all, 6), "abXYef");
}

TEST_F(VokFileTest, TextModesAndByteOrderMark)
{
    std::u16string wide = PathOf("wide.txt");
    {
        VokFile f(wide.c_str());
        ASSERT_TRUE(f.Open(VokFile::ModeWrite | VokFile::ModeText | VokFile::ModeUtf16));
        EXPECT_TRUE(f.IsUtf16Text());
        // The byte order mark takes two bytes and is already behind the position once the file is
        // open.
        EXPECT_EQ(f.Position(), 2u);
    }
    EXPECT_EQ(ReadRaw(wide), "\xFF\xFE");
    // The literal is in two pieces because the letter a is also a hex digit and would be taken as
    // part of \xFE.
    WriteRaw(wide, std::string("\xFF\xFE" "a\0", 4));

    std::u16string plain = PathOf("plain.txt");
    WriteRaw(plain, std::string("a\0b\0", 4)); // UTF-16 without a mark
    std::u16string empty = PathOf("empty.txt");
    WriteRaw(empty, "");
    std::u16string one = PathOf("one.txt");
    // Half a mark. Looking for the full one comes up short, and the byte already read must be
    // given back, so position 0 is expected.
    WriteRaw(one, "\xFF");

    struct { std::u16string path; uint32_t mode; bool utf16; uint64_t position; } cases[] = {
        {wide, 6, true, 2},
        {wide, 14, true, 2},
        {wide, 7, true, 2},
        {wide, 2, false, 0}, // binary reading does not look for the mark
        {plain, 14, false, 0}, // the mark decides, not the mode
        {empty, 6, false, 0},
        {one, 6, false, 0},
    };
    for (auto& c : cases) {
        VokFile f(c.path.c_str());
        ASSERT_TRUE(f.Open(c.mode)) << c.mode;
        EXPECT_EQ(f.IsUtf16Text(), c.utf16) << c.mode << " " << VokTestNarrow(c.path.c_str());
        EXPECT_EQ(f.Position(), c.position) << c.mode << " " << VokTestNarrow(c.path.c_str());
    }

    // 8-bit text writing writes no mark.
    {
        VokFile f(plain.c_str());
        ASSERT_TRUE(f.Open(VokFile::ModeWrite | VokFile::ModeText));
        EXPECT_FALSE(f.IsUtf16Text());
    }
    // Opening for writing replaced the four old bytes, and closing without a write leaves an empty
    // file.
    EXPECT_EQ(ReadRaw(plain), "");
}

TEST_F(VokFileTest, SharingBetweenOpens)
{
    std::u16string path = PathOf("shared.bin");
    WriteRaw(path, "abc");

    // A writer shares nothing by default; share 2 lets readers in.
    {
        VokFile writer(path.c_str());
        ASSERT_TRUE(writer.Open(VokFile::ModeRead | VokFile::ModeWrite));
        VokFile reader(path.c_str());
        EXPECT_FALSE(reader.Open(VokFile::ModeRead));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    }
    {
        VokFile reader(path.c_str());
        ASSERT_TRUE(reader.Open(VokFile::ModeRead));
        VokFile second(path.c_str());
        EXPECT_TRUE(second.Open(VokFile::ModeRead)); // readers share reading
        VokFile writer(path.c_str());
        // Sharing works both ways: the new handle would let readers in, but the readers already
        // open do not share writing.
        EXPECT_FALSE(writer.Open(VokFile::ModeRead | VokFile::ModeWrite, 2));
    }
}

TEST_F(VokFileTest, RetryWaitsForAFileHeldElsewhere)
{
    std::u16string path = PathOf("held.bin");
    WriteRaw(path, "abc");
    VokFile holder(path.c_str());
    // Opened without sharing, so the first attempt of the other object has to fail.
    ASSERT_TRUE(holder.Open(VokFile::ModeRead | VokFile::ModeWrite));
    // Threads that call Win32 must be made by Win32.
    HANDLE release = CreateThread(nullptr, 0, FileTestCloseLater, &holder, 0, nullptr);
    ASSERT_NE(release, nullptr);
    VokFile f(path.c_str());
    uint64_t start = GetTickCount64();
    bool opened = f.Open(VokFile::ModeRead, 0, VokFile::NormalAttributes, true);
    uint64_t waited = GetTickCount64() - start;
    // The thread works on holder, so it must be finished before holder is opened again or goes out
    // of scope.
    WaitForSingleObject(release, INFINITE);
    CloseHandle(release);
    EXPECT_TRUE(opened);
    // The thread lets go after 400 ms. The lower bound is less, as the thread may start before the
    // clock is read and ticks are coarse; the upper one lies below the time after which a retry
    // gives up.
    EXPECT_GE(waited, 300u);
    EXPECT_LT(waited, 4000u);
    EXPECT_EQ(f.Size(), 3u);

    // f has to let go as well, since holder asks for the file without sharing.
    f.Close();
    ASSERT_TRUE(holder.Open(VokFile::ModeRead | VokFile::ModeWrite));
    EXPECT_FALSE(f.Open(VokFile::ModeRead)); // without retry: one attempt
}

TEST_F(VokFileTest, RetryGivesUpOnAnEmptyFile)
{
    std::u16string path = PathOf("empty.bin");
    WriteRaw(path, "");
    VokFile f(path.c_str());
    uint64_t start = GetTickCount64();
    EXPECT_FALSE(f.Open(VokFile::ModeRead, 0, VokFile::NormalAttributes, true));
    uint64_t waited = GetTickCount64() - start;
    EXPECT_FALSE(f.IsOpen());
    // With retry, a file opened for reading has to have content, so an empty one is tried again
    // until about 5 seconds are over. The bounds leave room for coarse ticks and a busy machine.
    EXPECT_GE(waited, 4900u);
    EXPECT_LT(waited, 7000u);
    // Without retry an empty file opens, and a read-write retry does not wait for data.
    EXPECT_TRUE(f.Open(VokFile::ModeRead));
    f.Close();
    EXPECT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeWrite, 0, VokFile::NormalAttributes, true));
}

TEST_F(VokFileTest, CompressFlagOnPlainFiles)
{
    // A file that is not compressed is read as it is, and the flag is dropped.
    std::u16string path = PathOf("plain.dat");
    WriteRaw(path, "plain data");
    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeRead, 0, VokFile::NormalAttributes, false, true));
    EXPECT_FALSE(f.IsCompressing());
    // The same name shows that the file itself is read and no unpacked copy is made.
    EXPECT_EQ(VokTestNarrow(f.ActualName().CStr()), VokTestNarrow(path.c_str()));
    char block[10];
    EXPECT_EQ(f.Read(block, 10), 10u);
    EXPECT_EQ(FileTestBytes(block, 10), "plain data");
}

TEST_F(VokFileTest, TransferTextForms)
{
    // A text is stored as a 4-byte little-endian count of UTF-16 units followed by the units. "ab"
    // takes 4 + 4 = 8 bytes, or 4 + 6 = 10 when the terminator is counted. An empty text is just
    // the count 0, unless countEmpty is set as well, which gives count 1 and a zero unit.
    struct {
        const char16_t* text;
        bool countTerminator, countEmpty;
        std::string bytes;
    } cases[] = {
        {u"ab", false, false, std::string("\x02\0\0\0" "a\0b\0", 8)},
        {u"ab", true, false, std::string("\x03\0\0\0" "a\0b\0\0\0", 10)},
        {u"", true, false, std::string("\0\0\0\0", 4)},
        {u"", true, true, std::string("\x01\0\0\0\0\0", 6)},
    };
    for (auto& c : cases) {
        VokFile out;
        ASSERT_TRUE(out.OpenMemory(VokFile::ModeWrite, nullptr, 0));
        VokText text(c.text);
        EXPECT_TRUE(out.TransferText(text, c.countTerminator, c.countEmpty));
        uint64_t size = 0;
        void* block = out.TakeMemoryBlock(&size);
        EXPECT_EQ(FileTestBytes(block, size), c.bytes) << VokTestNarrow(c.text);

        VokFile in;
        ASSERT_TRUE(in.OpenMemory(VokFile::ModeRead, block, size));
        // Starts with other content to show that reading replaces it; the failing reads below must
        // empty it too.
        VokText back(u"old");
        EXPECT_TRUE(in.TransferText(back, c.countTerminator, c.countEmpty));
        EXPECT_EQ(VokTestNarrow(back.CStr()), VokTestNarrow(c.text));
        EXPECT_EQ(in.Position(), size);
    }

    // A zero inside ends the text; counts that do not fit the file are refused.
    struct { std::string bytes; bool ok; const char* text; } reads[] = {
        {std::string("\x03\0\0\0" "a\0\0\0b\0", 10), true, "a"},
        {std::string("\x04\0\0\0" "a\0b\0", 8), false, ""},
        {std::string("\xff\xff\xff\x7f" "a\0", 6), false, ""},
        {std::string("\xfe\xff\xff\xff" "a\0", 6), false, ""},
        {std::string("\x01\0", 2), false, ""},
    };
    // The first row has room for its three units and stops at the zero after "a". The second
    // claims 4 units, 8 bytes, with only 4 left. The next two hold huge counts, one of them
    // negative when taken as signed, and the last one breaks off inside the count itself.
    for (auto& r : reads) {
        VokFile in;
        ASSERT_TRUE(in.OpenMemory(VokFile::ModeRead, r.bytes.data(), r.bytes.size()));
        VokText back(u"old");
        EXPECT_EQ(in.TransferText(back, true, false), r.ok);
        EXPECT_EQ(VokTestNarrow(back.CStr()), r.text);
    }
}

TEST_F(VokFileTest, TransferTextOnDiskBothWays)
{
    std::u16string path = PathOf("texts.bin");
    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeWrite));
    VokText one(u"first"), two(u"second");
    EXPECT_TRUE(f.TransferText(one, true, true));
    EXPECT_TRUE(f.TransferText(two, true, true));
    // Each text has a 4-byte count, then its units with the terminator: (5 + 1) * 2 = 12 and (6 +
    // 1) * 2 = 14, 34 bytes in all.
    EXPECT_EQ(f.Size(), 4u + 12u + 4u + 14u);
    f.SeekTo(0);
    VokText a, b;
    EXPECT_TRUE(f.TransferText(a, true, true));
    EXPECT_TRUE(f.TransferText(b, true, true));
    EXPECT_EQ(VokTestNarrow(a.CStr()), "first");
    EXPECT_EQ(VokTestNarrow(b.CStr()), "second");
    f.Close();

    // A count that ends the file is read, and the missing units are a
    // failure: the transfer does not turn into writing at the end.
    WriteRaw(path, std::string("\x03\0\0\0", 4));
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeWrite));
    // After the count the position is 4, the end of the file, where a fresh transfer would write.
    // The unchanged size proves that nothing was appended.
    EXPECT_FALSE(f.TransferText(a, true, true));
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(f.Size(), 4u);
}

TEST_F(VokFileTest, MemoryFileGrowsAndHandsOverItsBlock)
{
    VokFile f;
    ASSERT_TRUE(f.OpenMemory(VokFile::ModeRead | VokFile::ModeWrite, nullptr, 0));
    EXPECT_TRUE(f.IsOpen());
    EXPECT_TRUE(f.IsInMemory());
    // More than one step, so a single step of memory cannot hold it.
    std::string big(VokFile::MemoryStep + 10, 'x');
    EXPECT_EQ(f.Write(big.data(), big.size()), big.size());
    EXPECT_EQ(f.Size(), big.size());
    // A write behind a gap fills the gap with zeros.
    f.SeekTo(f.Size() + 3);
    EXPECT_EQ(f.Write("end", 3), 3u);
    EXPECT_EQ(f.Size(), big.size() + 6);
    uint64_t size = 0;
    const char* block = static_cast<const char*>(f.TakeMemoryBlock(&size));
    ASSERT_EQ(size, big.size() + 6);
    EXPECT_EQ(FileTestBytes(block + big.size(), 6), std::string("\0\0\0end", 6));
    EXPECT_EQ(FileTestBytes(block, 3), "xxx");
    // Taking the block does not end the file: it can still be positioned and read.
    f.SeekTo(1);
    char c = 0;
    EXPECT_EQ(f.Read(&c, 1), 1u);
    EXPECT_EQ(c, 'x');

    // With false only the content goes and writing can start over; Close below also leaves the
    // in-memory mode.
    f.CloseMemory(false); // still in memory, now empty
    EXPECT_TRUE(f.IsInMemory());
    EXPECT_EQ(f.Size(), 0u);
    EXPECT_EQ(f.Write("q", 1), 1u);
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.IsInMemory());
    EXPECT_EQ(f.Size(), 0u);
    // With no memory left the result is null, and the size is set to 0 instead of keeping the
    // earlier value.
    EXPECT_EQ(f.TakeMemoryBlock(&size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(VokFileTest, MemoryFileOverCallersBlocks)
{
    // A given block that is only read is used in place and never written.
    char given[] = "abcdef";
    VokFile reader;
    ASSERT_TRUE(reader.OpenMemory(VokFile::ModeRead, given, 6));
    EXPECT_EQ(reader.Write("Z", 1), 0u);
    char block[8];
    EXPECT_EQ(reader.Read(block, 8), 6u);
    EXPECT_EQ(FileTestBytes(block, 8), std::string("abcdef\0\0", 8));
    reader.Close();
    EXPECT_STREQ(given, "abcdef");

    // A given block that is written is copied first.
    VokFile writer;
    ASSERT_TRUE(writer.OpenMemory(VokFile::ModeWrite, given, 6));
    // Unlike a file on disk, which ModeWrite starts empty, a given block keeps its content:
    // writing "XY" at the start leaves "cdef" behind it.
    EXPECT_EQ(writer.Size(), 6u);
    EXPECT_EQ(writer.Write("XY", 2), 2u);
    EXPECT_STREQ(given, "abcdef");
    uint64_t size = 0;
    EXPECT_EQ(FileTestBytes(writer.TakeMemoryBlock(&size), 6), "XYcdef");

    // SetMemoryBlock: writes stay in the caller's block while they fit and
    // move to a block of the file's own when they do not.
    char mine[4] = {'1', '2', '3', '4'};
    ASSERT_TRUE(writer.SetMemoryBlock(mine, 4));
    // The new block replaces content, size and position together; nothing of the earlier six bytes
    // remains.
    EXPECT_EQ(writer.Position(), 0u);
    EXPECT_EQ(writer.Size(), 4u);
    EXPECT_EQ(writer.Write("ab", 2), 2u);
    EXPECT_EQ(FileTestBytes(mine, 4), "ab34");
    // From position 2 four more bytes need 6, but the block has 4. What was there moves to the new
    // block first, so the result is "abcdef" while the caller's block keeps "ab34".
    EXPECT_EQ(writer.Write("cdef", 4), 4u);
    EXPECT_EQ(FileTestBytes(mine, 4), "ab34");
    EXPECT_EQ(FileTestBytes(writer.TakeMemoryBlock(&size), 6), "abcdef");
    EXPECT_TRUE(writer.Close());

    VokFile disk;
    EXPECT_FALSE(disk.SetMemoryBlock(mine, 4)); // only for in-memory files
}

TEST_F(VokFileTest, CreateEmptyFile)
{
    std::u16string path = PathOf("made.txt");
    EXPECT_TRUE(CreateEmptyFile(path.c_str()));
    EXPECT_EQ(ReadRaw(path), "");
    WriteRaw(path, "old content");
    EXPECT_TRUE(CreateEmptyFile(path.c_str()));
    EXPECT_EQ(ReadRaw(path), "");

    // Missing folders on the way are not created.
    EXPECT_FALSE(CreateEmptyFile(PathOf("no/such/folder.txt").c_str()));
    EXPECT_FALSE(CreateEmptyFile(u""));
    EXPECT_FALSE(CreateEmptyFile(nullptr));
}

// Saving never destroys the previous file: a rewrite goes to a temporary file
// beside the target, which takes the target's place only on a good close.
class VokFileSave : public VokFileTestFolder
{
};

TEST_F(VokFileSave, RewriteReplacesTheFileOnlyOnClose)
{
    VokText path = PathOf(u"job.dat");
    WriteRaw(path, "old content");
    VokFile f(path.CStr());
    ASSERT_TRUE(f.Open(VokFile::ModeWrite | VokFile::ModeText, 2)); // readers may look
    EXPECT_NE(f.ActualName().ComparePath(path.CStr()), 0);
    // The temporary file lies in the target's own folder and so on the same volume, where it can
    // take the target's place without its data being copied.
    EXPECT_EQ(FolderOf(f.ActualName().CStr(), false).ComparePath(m_folder.CStr()), 0);
    EXPECT_EQ(f.Write("new", 3), 3u);
    EXPECT_EQ(ReadRaw(path), "old content");
    // The target stays held with the sharing asked for, as a file written in
    // place would be.
    VokFile other(path.CStr());
    EXPECT_FALSE(other.Open(VokFile::ModeWrite));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadRaw(path), "new");
    // The temporary name must be gone after a good close.
    EXPECT_EQ(Names(), std::vector<std::string>{"job.dat"});

    // A new file is written in place.
    VokText fresh = PathOf(u"fresh.dat");
    // f still names job.dat, so this checks that the object can be opened again after it has
    // replaced a file.
    ASSERT_TRUE(f.Open(VokFile::ModeWrite));
    f.Close();
    VokFile g(fresh.CStr());
    ASSERT_TRUE(g.Open(VokFile::ModeWrite));
    // With no previous file to protect, the actual name is the path itself.
    EXPECT_EQ(g.ActualName().ComparePath(fresh.CStr()), 0);
    EXPECT_EQ(g.Write("abc", 3), 3u);
    EXPECT_TRUE(g.Close());
    EXPECT_EQ(ReadRaw(fresh), "abc");
}

TEST_F(VokFileSave, AbandonLeavesFilesAsTheyWere)
{
    VokText old = PathOf(u"old.txt");
    WriteRaw(old, "kept");
    VokText fresh = PathOf(u"fresh.txt");
    // A new file is written in place, so abandoning it has to delete it, whereas an existing one
    // just keeps its content. Both are tried with and without compression.
    struct { VokText path; bool compress; std::string after; } cases[] = {
        {old, false, "kept"},
        {old, true, "kept"},
        {fresh, false, "<missing>"},
        {fresh, true, "<missing>"},
    };
    for (auto& c : cases) {
        VokFile f(c.path.CStr());
        ASSERT_TRUE(f.Open(VokFile::ModeWrite, 0, VokFile::NormalAttributes, false, c.compress));
        // The count is that of the bytes handed in, also when they are compressed.
        EXPECT_EQ(f.Write("changed", 7), 7u);
        EXPECT_TRUE(f.Abandon());
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(ReadRaw(c.path), c.after) << VokTestNarrow(c.path.CStr()) << " " << c.compress;
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"old.txt"});
}

TEST_F(VokFileSave, FailedReplacementKeepsTheOldFile)
{
    VokText path = PathOf(u"held.dat");
    WriteRaw(path, "old");
    for (bool compress : {false, true}) {
        VokFile f(path.CStr());
        // Sharing 2 is needed for the reader below to get in at all. The second round relies on
        // the first having left the old file in place.
        ASSERT_TRUE(f.Open(VokFile::ModeWrite, 2, VokFile::NormalAttributes, false, compress));
        EXPECT_EQ(f.Write("new data", 8), 8u);
        // A reader that does not share deletion: the target cannot be replaced.
        HANDLE reader = CreateFileW(Win(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        // The write succeeded, so Close is the only call that reports the failed save; a caller
        // has to look at its result.
        EXPECT_FALSE(f.Close()) << compress;
        CloseHandle(reader);
        EXPECT_EQ(ReadRaw(path), "old");
        // The temporary file is removed after a failed replacement too.
        EXPECT_EQ(Names(), std::vector<std::string>{"held.dat"});
    }
}
