/*
 * These tests drive EntityStream through its file and memory modes and check bytes, sizes,
 * positions and paths after each call. The files it reads are made, and the files it writes are
 * read back, with plain Win32 calls, so that a mistake in the stream cannot cancel itself out.
 * Each test with files works in its own temporary folder. A written stream has to be closed before
 * its file is compared. The last test covers CapacityFor, a function apart from the stream.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <string>
#include <vector>

#include "exchange/entity/EntityStream.h"

namespace {

// A file that cannot be opened and an empty file both give an empty vector. The comparison still
// fails in either case, because the expected data is never empty.
std::vector<uint8_t> ReadWholeFile(const std::u16string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size;
    GetFileSizeEx(h, &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty())
        ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    return bytes;
}

// CREATE_ALWAYS truncates an existing file, and the file is created even for an empty vector; the
// read test uses this to get a file of zero bytes.
void WriteWholeFile(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (!bytes.empty())
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

// The i * 7 term alone repeats every 256 bytes, so i / 251 is added to make such blocks differ:
// byte 0 is 0, while byte 256 is 1792 + 1, which wraps to 1. Data taken from an offset 256 bytes
// off therefore fails the comparison.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

}  // namespace

// Only what follows the last dot is replaced, so a.b.dwg becomes a.b.tmp, and a name with no dot
// gets .tmp appended. The path must still be readable after Close, and the file must exist
// although nothing was written.
TEST(EntityStream, OpenWriteReplacesTheExtensionByTmp)
{
    VokTestFolder folder("entstream");
    struct Case {
        const char16_t* name;
        const char16_t* expected;
    } cases[] = { { u"drawing.png", u"drawing.tmp" },
                  { u"Drawing.dwg", u"Drawing.tmp" },
                  { u"plain", u"plain.tmp" },
                  { u"a.b.dwg", u"a.b.tmp" } };
    for (const Case& c : cases) {
        EntityStream stream;
        ASSERT_TRUE(stream.OpenWrite(folder.Path(c.name).c_str()));
        stream.Close();
        EXPECT_EQ(std::u16string(stream.GetPath()), folder.Path(c.expected));
        EXPECT_EQ(GetFileAttributesW(reinterpret_cast<LPCWSTR>(folder.Path(c.expected).c_str())) !=
                      INVALID_FILE_ATTRIBUTES,
                  true);
    }
}

TEST(EntityStream, WritesAcrossBlocksAndPatchesInBlockInFileAndStraddling)
{
    VokTestFolder folder("entstream");
    // One full block and 100 bytes more, so that flushed and still buffered data exist at the same
    // time when the patches are made.
    std::vector<uint8_t> data = Pattern(EntityStream::BufferCapacity + 100);
    EntityStream stream;
    ASSERT_TRUE(stream.OpenWrite(folder.Path(u"x.tmp").c_str()));
    // Exactly one block first: it is flushed at once.
    ASSERT_TRUE(stream.Write(data.data(), EntityStream::BufferCapacity));
    EXPECT_EQ(stream.GetSize(), EntityStream::BufferCapacity);
    ASSERT_TRUE(stream.Write(data.data() + EntityStream::BufferCapacity, 100));
    const uint8_t patch[4] = { 0xDE, 0xAD, 0xBE, 0xEF };
    // In the file, in the block, and 2 bytes each side of the flushed end.
    EXPECT_TRUE(stream.WriteAt(patch, 4, 4));
    // This offset lies within the last 100 bytes, which were written after the full block.
    EXPECT_TRUE(stream.WriteAt(patch, 4, EntityStream::BufferCapacity + 10));
    EXPECT_TRUE(stream.WriteAt(patch, 4, EntityStream::BufferCapacity - 2));
    // At or past the last byte written: refused, nothing changes.
    uint64_t size = stream.GetSize();
    // A patch must end before the last byte written: size - 4 plus 4 reaches the end exactly and
    // is refused, while size - 5 is the last offset accepted for four bytes.
    EXPECT_FALSE(stream.WriteAt(patch, 4, size - 4));
    EXPECT_FALSE(stream.WriteAt(patch, 4, size - 3));
    EXPECT_TRUE(stream.WriteAt(patch, 4, size - 5));
    // Patching must not move the place where the next Write appends.
    EXPECT_EQ(stream.GetPosition(), size);
    // ReadWholeFile shares the file for reading only, so its open would fail while the stream
    // still held the file for writing.
    stream.Close();

    // The accepted patches are repeated on the expected data. The refused ones are left out, so
    // any byte they had changed would show as a difference.
    for (uint64_t at : { uint64_t(4), uint64_t(EntityStream::BufferCapacity + 10),
                         uint64_t(EntityStream::BufferCapacity - 2), size - 5 })
        memcpy(data.data() + at, patch, 4);
    EXPECT_EQ(ReadWholeFile(folder.Path(u"x.tmp")), data);
}

TEST(EntityStream, ReadsAcrossBlocksAndFailsAtTheEnd)
{
    VokTestFolder folder("entstream");
    std::vector<uint8_t> data = Pattern(EntityStream::BufferCapacity + 5);
    WriteWholeFile(folder.Path(u"r.tmp"), data);
    EntityStream stream;
    ASSERT_TRUE(stream.OpenRead(folder.Path(u"r.tmp").c_str()));
    EXPECT_EQ(stream.GetSize(), data.size());
    std::vector<uint8_t> got(data.size() - 10);
    ASSERT_TRUE(stream.Read(got.data(), 10));
    EXPECT_TRUE(stream.Skip(10));
    EXPECT_EQ(stream.GetPosition(), 20u);
    // The position is 20 and the data is BufferCapacity + 5 bytes long, so this read ends exactly
    // at BufferCapacity. The five bytes left over belong to the next block.
    ASSERT_TRUE(stream.Read(got.data(), data.size() - 25));
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + (data.size() - 25), data.begin() + 20));
    // Five bytes remain: a read of 8 delivers them and fails.
    uint8_t tail[8] = {};
    EXPECT_FALSE(stream.Read(tail, 8));
    EXPECT_EQ(stream.GetPosition(), data.size());
    EXPECT_EQ(0, memcmp(tail, data.data() + data.size() - 5, 5));
    stream.Close();

    std::vector<uint8_t> small = { 1, 2, 3 };
    WriteWholeFile(folder.Path(u"s.tmp"), small);
    // Here the path comes from the constructor and OpenRead takes no argument.
    EntityStream three(folder.Path(u"s.tmp").c_str());
    ASSERT_TRUE(three.OpenRead());
    uint32_t word = 0;
    // A short read still consumes what is there: the position ends at 3, not back at 0.
    EXPECT_FALSE(three.Read(&word, 4));
    EXPECT_EQ(three.GetPosition(), 3u);

    WriteWholeFile(folder.Path(u"e.tmp"), {});
    EntityStream empty;
    ASSERT_TRUE(empty.OpenRead(folder.Path(u"e.tmp").c_str()));
    // An empty file opens without error, and the failure comes with the first read of at least one
    // byte. A read of no bytes succeeds even at the end.
    EXPECT_FALSE(empty.Read(&word, 4));
    EXPECT_EQ(empty.GetPosition(), 0u);
    EXPECT_TRUE(empty.Read(&word, 0));

    EntityStream missing;
    EXPECT_FALSE(missing.OpenRead(folder.Path(u"none.tmp").c_str()));
}

TEST(EntityStream, MemoryModeReadsWritesAndPatchesTheCallersBlock)
{
    uint8_t block[16] = {};
    EntityStream stream;
    EXPECT_FALSE(stream.AttachMemory(nullptr, 16));
    ASSERT_TRUE(stream.AttachMemory(block, sizeof(block)));
    const uint8_t bytes[20] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 };
    // Unlike a short read, a write cut off by the end of the block still returns true, so the
    // caller has to look at GetSize to notice it.
    EXPECT_TRUE(stream.Write(bytes, 20));  // the four that do not fit are dropped
    EXPECT_EQ(stream.GetSize(), 16u);
    EXPECT_EQ(block[15], 16);
    const uint8_t patch[2] = { 0xAA, 0xBB };
    EXPECT_TRUE(stream.WriteAt(patch, 2, 3));
    EXPECT_EQ(block[3], 0xAA);
    stream.Close();

    // Attaching again starts at offset 0 and keeps the block's contents. After skipping ten bytes
    // the first one read is block[10], which is 11; the patch touched only offsets 3 and 4.
    ASSERT_TRUE(stream.AttachMemory(block, sizeof(block)));
    uint8_t out[10];
    EXPECT_TRUE(stream.Skip(10));
    EXPECT_FALSE(stream.Read(out, 10));
    EXPECT_EQ(stream.GetPosition(), 16u);
    EXPECT_EQ(out[0], 11);
}

TEST(EntityStream, RenameKeepsThePathOnlyOnSuccessAndDeleteNeedsAPath)
{
    VokTestFolder folder("entstream");
    WriteWholeFile(folder.Path(u"a.tmp"), { 1 });
    WriteWholeFile(folder.Path(u"b.png"), { 2 });
    EntityStream stream(folder.Path(u"a.tmp").c_str());
    // The target exists already, so the rename is refused rather than overwriting it, and the
    // stream keeps its old path.
    EXPECT_FALSE(stream.Rename(folder.Path(u"b.png").c_str()));
    EXPECT_EQ(std::u16string(stream.GetPath()), folder.Path(u"a.tmp"));
    EXPECT_TRUE(stream.Rename(folder.Path(u"c.png").c_str()));
    EXPECT_EQ(std::u16string(stream.GetPath()), folder.Path(u"c.png"));
    EXPECT_TRUE(stream.Delete());
    EXPECT_FALSE(stream.Delete());
    EntityStream unnamed;
    EXPECT_FALSE(unnamed.Delete());
}

TEST(EntityStream, CapacityForRoundsToTheNextStep)
{
    // Zero and negative values come back unchanged. A positive value gives a strictly larger one,
    // even when it is round already: 10 gives 20. The steps widen with the value, from 7 to 10 up
    // to 60000 to 100000.
    const int32_t cases[][2] = { { -3, -3 }, { 0, 0 },      { 7, 10 },        { 10, 20 },
                                 { 40, 60 }, { 150, 200 },  { 4500, 6000 },  { 60000, 100000 },
                                 { 100001, 200000 } };
    for (const auto& c : cases)
        EXPECT_EQ(CapacityFor(c[0]), c[1]) << c[0];
}
