/*
 * Checks the compressed container format from both sides: VokFile packing and unpacking behind
 * ordinary open, read, write and close calls, and the functions that convert whole files or
 * buffers. Helpers build containers byte by byte, so the expected layout is stated apart from the
 * code under test. Two layouts occur: "2005" puts a 32-bit length before each block, and "2004"
 * has a single block directly after the signature. The tests follow the data into memory or a
 * temporary file, and check the error code and the files left behind after a refusal.
 */
#include "testing/VokTest.h"
#include "persist/VokFile.h"
#include "persist/tests/VokFileTestFolder.h"
#include "core/ByteBuffer.h"
#include "core/VokHeap.h"
#include "core/wFileTime.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// The text before the year is 22 bytes long and the year adds four, so the signature takes 26
// bytes. The space after \xA9 also ends the hex escape, which would otherwise take in following
// hex digits.
std::string PackTestSignature(const char* year)
{
    return std::string("VOK Compressed File \xA9 ") + year;
}

// Lowest byte first, whatever the machine: 5000 is 0x1388 and becomes 88 13 00 00.
std::string PackTestLe32(uint32_t v)
{
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// A packed block as the container holds it: zlib stream, 01, 32-bit size.
std::string PackTestBlock(const std::string& data)
{
    // Pack works in place: the buffer goes in with the plain data and comes out as the finished
    // block with its trailer.
    ByteBuffer b;
    b.Assign(data.data(), data.size());
    EXPECT_TRUE(b.Pack(6));
    return std::string(reinterpret_cast<const char*>(b.Data()), size_t(b.Size()));
}

// The length counts the whole block, with the five trailer bytes. It stands at offset 26, so the
// block itself starts at 30.
std::string PackTestContainer(const std::string& data)
{
    std::string block = PackTestBlock(data);
    return PackTestSignature("2005") + PackTestLe32(uint32_t(block.size())) + block;
}

std::string PackTestBytes(const ByteBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.Data()), size_t(b.Size()));
}

// Reads from the current position, not from the start, and expects a single Read to deliver
// everything up to the end.
std::string PackTestReadAll(VokFile& f)
{
    std::string data(size_t(f.Size() - f.Position()), '\0');
    if (!data.empty()) {
        EXPECT_EQ(f.Read(&data[0], data.size()), data.size());
    }
    return data;
}

uint64_t g_packTestFatalSize = 0;
bool g_packTestFatal = false;

// Only notes the request and returns, so the test goes on and can name the case that asked for too
// much. The handler is a plain function, hence the globals.
void PackTestFatal(uint64_t size)
{
    g_packTestFatal = true;
    g_packTestFatalSize = size;
}

class CompressedFileTest : public VokFileTestFolder
{
protected:
    // Data that packs, in a size of the caller's choice.
    static std::string Data(size_t n)
    {
        // Letters follow a cycle of 26 that moves on by one every 1000 bytes: index 0 gives 'a', 1
        // gives 'h', 1000 gives 'h' again (7001 % 26 = 7). The text packs well, yet a misplaced
        // stretch is likely to show.
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i)
            s[i] = char('a' + (i * 7 + i / 1000) % 26);
        return s;
    }
};

} // namespace

TEST_F(CompressedFileTest, WrittenOnCloseAndReadBackThroughVokFile)
{
    VokText path = PathOf(u"job.itm");
    std::string data = Data(5000);
    {
        VokFile f(path.CStr());
        // The last argument asks for compression. The same argument on a read asks for transparent
        // unpacking.
        ASSERT_TRUE(f.Open(VokFile::ModeWrite, 2, VokFile::NormalAttributes, false, true));
        EXPECT_TRUE(f.IsCompressing());
        EXPECT_EQ(f.Write(data.data(), data.size()), data.size());
        EXPECT_EQ(ReadRaw(path), ""); // created, packed only on close
        EXPECT_TRUE(f.Close());
    }
    // The layout: signature, block length, zlib stream, 01, original length.
    std::string raw = ReadRaw(path);
    // 26 bytes of signature, 4 of length and 5 of trailer make 35, so anything above that leaves
    // room for the zlib stream. The offsets used below depend on it.
    ASSERT_GT(raw.size(), 35u);
    EXPECT_EQ(raw.substr(0, 26), PackTestSignature("2005"));
    uint32_t length = 0;
    // Copied rather than read through a cast pointer, because offset 26 is not aligned for a
    // 32-bit value.
    memcpy(&length, raw.data() + 26, 4);
    // The length has to reach exactly to the end of the file, which shows that there is one block
    // and nothing behind it.
    ASSERT_EQ(raw.size(), 30u + length);
    EXPECT_EQ(raw.substr(raw.size() - 5), std::string("\x01", 1) + PackTestLe32(5000));
    ByteBuffer block;
    block.Assign(raw.data() + 30, length);
    ASSERT_TRUE(block.Unpack());
    EXPECT_EQ(PackTestBytes(block), data);
    // No temporary file may remain beside the result.
    EXPECT_EQ(Names(), std::vector<std::string>{"job.itm"});

    VokFile r(path.CStr());
    EXPECT_TRUE(r.IsCompressed());
    ASSERT_TRUE(r.Open(VokFile::ModeRead, 0, VokFile::NormalAttributes, false, true));
    EXPECT_TRUE(r.IsInMemory()); // one piece is unpacked into memory
    EXPECT_EQ(PackTestReadAll(r), data);
    r.Close();
    // Without the flag the packed bytes are read.
    ASSERT_TRUE(r.Open(VokFile::ModeRead));
    // The raw bytes come back unchanged, so a compressed file can still be copied or examined as
    // it stands.
    EXPECT_EQ(PackTestReadAll(r), raw);
    r.Close();

    // An empty original is the signature alone, and reads back empty.
    {
        VokFile f(path.CStr());
        // Opening for writing drops the old container even though nothing is written before the
        // close.
        ASSERT_TRUE(f.Open(VokFile::ModeWrite, 0, VokFile::NormalAttributes, false, true));
        EXPECT_TRUE(f.Close());
    }
    EXPECT_EQ(ReadRaw(path), PackTestSignature("2005"));
    ASSERT_TRUE(r.Open(VokFile::ModeRead, 0, VokFile::NormalAttributes, false, true));
    EXPECT_EQ(r.Size(), 0u);
}

TEST_F(CompressedFileTest, TextFilesReadLineByLineFromMemory)
{
    VokText path = PathOf(u"dictionary.txt");
    {
        VokFile f(path.CStr());
        ASSERT_TRUE(f.Open(VokFile::ModeWrite | VokFile::ModeText | VokFile::ModeUtf16, 0,
                           VokFile::NormalAttributes, false, true));
        f.WriteText(VokText(u"first\nsecond\n"));
        ASSERT_TRUE(f.Close());
    }
    VokFile r(path.CStr());
    ASSERT_TRUE(r.Open(VokFile::ModeRead | VokFile::ModeText | VokFile::ModeUtf16, 0,
                       VokFile::NormalAttributes, false, true));
    ASSERT_TRUE(r.IsInMemory());
    // The byte-order mark is part of the data.
    EXPECT_EQ(r.GetChar(), 0xFEFF);
    // GetChar has already taken the mark, so the lines start at "first". Three lines are asked for
    // and the two that exist are returned.
    EXPECT_EQ(Text(r.ReadLines(3, false)), u"first\nsecond\n");
}

TEST_F(CompressedFileTest, SignatureDecidesPlainDamagedOrCompressed)
{
    // Without a length in front, as the "2004" layout needs it. PackTestContainer adds the length
    // for "2005".
    const std::string packedAbc = PackTestBlock("abc");
    std::string damaged = PackTestContainer("abc");
    // Only five bytes match before the change, but 21 of the 22 positions still do. The result is
    // "damaged", whereas 11 matching bytes below mean "not compressed", so the cases fit a count
    // of matching positions and not of a common beginning. The border lies between 11 and 12.
    damaged[5] = 'c'; // "VOK Compressed" with one letter changed
    std::string laterYear = PackTestContainer("abc");
    laterYear[24] = '1'; // " 2015": beyond the first 22 bytes
    // The error column drives both halves of the loop: ErrorNotCompressed means that VokFile opens
    // the file as plain data, ErrorDamaged that it refuses to open it.
    struct {
        const char* name;
        std::string bytes;
        bool ok;
        uint32_t error;
    } cases[] = {
        {"2005", PackTestContainer("abc"), true, 0},
        {"2004", PackTestSignature("2004") + packedAbc, true, 0},
        {"one byte changed", damaged, false, VokFile::ErrorDamaged},
        {"other year", laterYear, false, VokFile::ErrorNotCompressed},
        {"11 bytes alike", "VOK CompresXXXXXXXXXXXXXXXXXXXXXXXX", false, VokFile::ErrorNotCompressed},
        {"12 bytes alike", "VOK Compressing this data here...", false, VokFile::ErrorDamaged},
        {"short", "abc", false, VokFile::ErrorNotCompressed},
        {"empty", "", false, VokFile::ErrorNotCompressed},
    };
    VokText path = PathOf(u"kind.dat");
    for (auto& c : cases) {
        WriteRaw(path, c.bytes);
        VokText temp;
        ByteBuffer memory;
        // Cleared so that a code left by the previous case cannot satisfy the check below.
        SetLastError(0);
        EXPECT_EQ(DecompressFile(path.CStr(), temp, &memory, false), c.ok) << c.name;
        if (c.ok)
            EXPECT_EQ(PackTestBytes(memory), "abc") << c.name;
        else
            EXPECT_EQ(GetLastError(), c.error) << c.name;
        // Holds for the good cases too: a single block goes to the memory buffer and needs no
        // temporary file.
        EXPECT_TRUE(temp.IsEmpty()) << c.name;

        // Opening with the flag: plain files are read as they are, damaged
        // ones are refused.
        VokFile f(path.CStr());
        // For "short" this opens and reads "abc" as plain bytes; for "2005" it also reads "abc",
        // but unpacked from the container.
        bool opened = f.Open(VokFile::ModeRead, 0, VokFile::NormalAttributes, false, true);
        EXPECT_EQ(opened, c.error != VokFile::ErrorDamaged) << c.name;
        if (opened)
            EXPECT_EQ(PackTestReadAll(f), c.ok ? "abc" : c.bytes) << c.name;
        else
            EXPECT_EQ(GetLastError(), DWORD(VokFile::ErrorDamaged)) << c.name;
    }
}

TEST_F(CompressedFileTest, DamagedContainersAreRefusedWithoutLargeAllocations)
{
    const std::string sig = PackTestSignature("2005");
    const std::string good = PackTestBlock("good data");
    std::string lying = PackTestBlock("abc");
    // Only the size in the last four bytes is false; the zlib stream before it stays valid. The
    // claim must be found out without reserving that much memory.
    lying.replace(lying.size() - 4, 4, PackTestLe32(0x7fffffff)); // claims 2 GB unpacked
    // The trailer is well formed and the length in the container will match, so only the stream
    // itself can give this block away.
    std::string garbage = "0123456789" + std::string("\x01", 1) + PackTestLe32(3);
    // Each case breaks one thing. "stray bytes" has two bytes where a length needs four, and
    // "second block bad" announces 99 bytes after a good first block with none following. A zero
    // length is reported as ErrorReadFailed, unlike the others.
    struct {
        const char* name;
        std::string bytes;
        uint32_t error;
    } cases[] = {
        {"length beyond the file", sig + PackTestLe32(1000) + good, VokFile::ErrorDamaged},
        {"huge length", sig + PackTestLe32(0xfffffff0u) + good, VokFile::ErrorDamaged},
        {"zero length", sig + PackTestLe32(0) + good, VokFile::ErrorReadFailed},
        {"stray bytes", sig + "ab", VokFile::ErrorDamaged},
        {"not a zlib stream", sig + PackTestLe32(uint32_t(garbage.size())) + garbage,
         VokFile::ErrorDamaged},
        {"size in the trailer", sig + PackTestLe32(uint32_t(lying.size())) + lying,
         VokFile::ErrorDamaged},
        {"second block bad", sig + PackTestLe32(uint32_t(good.size())) + good + PackTestLe32(99),
         VokFile::ErrorDamaged},
        {"old format, bad block", PackTestSignature("2004") + garbage, VokFile::ErrorDamaged},
        {"old format, size in the trailer", PackTestSignature("2004") + lying,
         VokFile::ErrorDamaged},
    };
    VokText path = PathOf(u"damaged.dat");
    VokHeap::SetFatalHandler(PackTestFatal);
    // With blocks limited to 1 MB, a buffer sized from a claimed length such as 0xfffffff0 would
    // reach PackTestFatal instead of straining the machine.
    VokHeap::LimitBlockSize(1048576);
    for (auto& c : cases) {
        WriteRaw(path, c.bytes);
        // Both ways out are tried: with a memory buffer, and with null, which leaves only a
        // temporary file as destination.
        for (bool withMemory : {true, false}) {
            g_packTestFatal = false;
            VokText temp;
            ByteBuffer memory;
            SetLastError(0);
            EXPECT_FALSE(DecompressFile(path.CStr(), temp, withMemory ? &memory : nullptr, false))
                << c.name;
            EXPECT_EQ(GetLastError(), c.error) << c.name;
            EXPECT_TRUE(temp.IsEmpty()) << c.name; // a temporary file made is gone again
            // This matters most for the bad second block: data already unpacked from the first one
            // must not be handed out as a result.
            EXPECT_TRUE(memory.IsEmpty()) << c.name;
            EXPECT_FALSE(g_packTestFatal) << c.name << " asked for " << g_packTestFatalSize;
        }
    }
    // The limit and the handler are set for the whole heap, so they are undone for the tests that
    // follow. The loop uses EXPECT, which does not leave the function on a failure and skip this.
    VokHeap::LimitBlockSize(0);
    VokHeap::SetFatalHandler(nullptr);
}

TEST_F(CompressedFileTest, CompressFileRefusalsAndInPlaceWork)
{
    VokText plain = PathOf(u"plain.dat");
    VokText packed = PathOf(u"packed.dat");
    WriteRaw(plain, "plain content");

    SetLastError(0);
    // The refusal has to come before the destination is created, as the check for the missing
    // packed file shows.
    EXPECT_FALSE(CompressFile(PathOf(u"missing.dat").CStr(), packed.CStr(), false));
    EXPECT_EQ(GetLastError(), DWORD(VokFile::ErrorReadFailed));
    EXPECT_FALSE(Present(packed));

    ASSERT_TRUE(CompressFile(plain.CStr(), packed.CStr(), false));
    // Compared byte for byte, so CompressFile and PackTestBlock must pack with the same settings.
    EXPECT_EQ(ReadRaw(packed), PackTestContainer("plain content"));
    EXPECT_EQ(ReadRaw(plain), "plain content");
    // Nothing is packed twice.
    std::string before = ReadRaw(packed);
    // Source and destination are the same file here, so the signature must be recognised before
    // anything is written. The code for "already compressed" is ErrorNotCompressed as well.
    EXPECT_FALSE(CompressFile(packed.CStr(), packed.CStr(), false));
    EXPECT_EQ(GetLastError(), DWORD(VokFile::ErrorNotCompressed));
    EXPECT_EQ(ReadRaw(packed), before);
    // Unpacking a plain file is refused and leaves the destination alone.
    WriteRaw(packed, "keep");
    EXPECT_FALSE(DecompressFileTo(packed.CStr(), plain.CStr(), false));
    EXPECT_EQ(GetLastError(), DWORD(VokFile::ErrorNotCompressed));
    EXPECT_EQ(ReadRaw(packed), "keep");

    // In place, keeping the times; then unpacked into another name.
    wFileTime written;
    // A time set by hand, so equality later shows that it was carried over and not renewed by the
    // writing.
    written.Set(130000000000000000ull);
    VokFile f(plain.CStr());
    ASSERT_TRUE(f.SetTimes(&written, &written, &written));
    // A null destination means in place: the object keeps its path and the file behind it becomes
    // the container.
    ASSERT_TRUE(f.CompressTo(nullptr, true));
    EXPECT_EQ(VokTestNarrow(f.Path().CStr()), VokTestNarrow(plain.CStr()));
    EXPECT_TRUE(f.IsCompressed());
    wFileTime lastWrite;
    ASSERT_TRUE(f.GetTimes(nullptr, &lastWrite, nullptr));
    EXPECT_EQ(lastWrite.Get(), written.Get());
    EXPECT_FALSE(f.CompressTo(nullptr, true));
    EXPECT_EQ(GetLastError(), DWORD(VokFile::ErrorNotCompressed));

    VokText back = PathOf(u"back.dat");
    // The object moves to the destination: from here on its path is back.dat, while plain.dat
    // remains packed.
    ASSERT_TRUE(f.DecompressTo(back.CStr(), true));
    EXPECT_EQ(VokTestNarrow(f.Path().CStr()), VokTestNarrow(back.CStr()));
    EXPECT_EQ(ReadRaw(back), "plain content");
    ASSERT_TRUE(f.GetTimes(nullptr, &lastWrite, nullptr));
    EXPECT_EQ(lastWrite.Get(), written.Get());
    ASSERT_TRUE(f.DecompressTo(nullptr, false) == false); // not compressed any more
    // The three files asked for and nothing else, so the in-place work has cleared up its
    // intermediate files.
    EXPECT_EQ(Names(), (std::vector<std::string>{"back.dat", "packed.dat", "plain.dat"}));

    // Refused while open.
    VokFile open(plain.CStr());
    ASSERT_TRUE(open.Open(VokFile::ModeRead));
    EXPECT_FALSE(open.DecompressTo(nullptr, false));
    EXPECT_TRUE(open.IsCompressed());
}

TEST_F(CompressedFileTest, PiecesOfThirtyTwoMegabytes)
{
    const size_t piece = size_t(VokFile::CompressedPieceSize);
    // One byte more than a piece, so the two sizes in the loop lie on either side of the step from
    // one block to two.
    std::string data = Data(piece + 1);
    VokText source = PathOf(u"source.bin");
    VokText packed = PathOf(u"packed.bin");
    for (size_t size : {piece, piece + 1}) {
        WriteRaw(source, data.substr(0, size));
        ASSERT_TRUE(CompressFile(source.CStr(), packed.CStr(), false));
        // Walk the blocks: lengths and the original sizes in their trailers.
        std::string raw = ReadRaw(packed);
        std::vector<uint32_t> pieces;
        size_t at = 26;
        // The loop needs four bytes for another length. The ASSERT_LE inside keeps the copies and
        // the step within the data.
        while (at + 4 <= raw.size()) {
            uint32_t length = 0;
            memcpy(&length, raw.data() + at, 4);
            ASSERT_LE(at + 4 + length, raw.size());
            uint32_t original = 0;
            // The original size is in the last four bytes of the block, which ends at at + 4 +
            // length.
            memcpy(&original, raw.data() + at + 4 + length - 4, 4);
            pieces.push_back(original);
            at += 4 + length;
        }
        // Stopping short of the end would mean stray bytes after the last block.
        EXPECT_EQ(at, raw.size());
        if (size == piece)
            EXPECT_EQ(pieces, std::vector<uint32_t>{uint32_t(piece)});
        else
            EXPECT_EQ(pieces, (std::vector<uint32_t>{uint32_t(piece), 1u}));

        VokText temp;
        ByteBuffer memory;
        ASSERT_TRUE(DecompressFile(packed.CStr(), temp, &memory, false));
        std::string result;
        // A file of exactly one piece still counts as one and stays in memory.
        if (size == piece) {
            EXPECT_TRUE(temp.IsEmpty());
            result = PackTestBytes(memory);
        } else {
            // More than one piece goes to a temporary file.
            EXPECT_TRUE(memory.IsEmpty());
            ASSERT_FALSE(temp.IsEmpty());
            result = ReadRaw(temp);
            // The caller owns the temporary file that DecompressFile names, and has to delete it.
            DeleteFileW(Win(temp).c_str());
        }
        // A plain comparison, because EXPECT_EQ would print both 32 MB strings on a failure.
        EXPECT_TRUE(result == data.substr(0, size)) << size;
    }

    // Opened with the flag, the file reads from the temporary file, which
    // goes with the close.
    VokFile f(packed.CStr());
    // The file is the one from the last round of the loop, with a second block holding a single
    // byte.
    ASSERT_TRUE(f.Open(VokFile::ModeRead, 0, VokFile::NormalAttributes, false, true));
    EXPECT_FALSE(f.IsInMemory());
    // Taken while the file is open, since the name is needed after the close to see that the
    // temporary file has gone.
    VokText temp = f.ActualName();
    EXPECT_NE(temp.ComparePath(packed.CStr()), 0);
    EXPECT_EQ(f.Size(), uint64_t(piece + 1));
    // One byte before the end, at offset piece: the byte read there is the whole second block, so
    // it proves that both blocks were joined in order.
    f.SeekToEnd(1);
    char last = 0;
    EXPECT_EQ(f.Read(&last, 1), 1u);
    EXPECT_EQ(last, data[piece]);
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(Present(temp));
}

TEST_F(CompressedFileTest, BuffersAndTheRestOfAFile)
{
    VokText path = PathOf(u"buffer.dat");
    ByteBuffer buffer;
    buffer.Assign("buffered bytes", 14);
    ASSERT_TRUE(WriteCompressedBuffer(buffer, path.CStr()));
    EXPECT_EQ(PackTestBytes(buffer), "buffered bytes"); // the caller's buffer is not packed
    EXPECT_EQ(ReadRaw(path), PackTestContainer("buffered bytes"));

    // The rest of the file after signature and length is one packed block.
    VokFile f(path.CStr());
    ASSERT_TRUE(f.Open(VokFile::ModeRead));
    // Skips 26 bytes of signature and 4 of length. UnpackRest expects to start on the block
    // itself.
    f.SeekTo(30);
    ByteBuffer rest;
    ASSERT_TRUE(UnpackRest(f, rest));
    EXPECT_EQ(PackTestBytes(rest), "buffered bytes");
    EXPECT_EQ(f.Position(), f.Size());
    // One byte too far, so the zlib stream lacks its first byte. The buffer still holds the
    // earlier result and must come back empty.
    f.SeekTo(31);
    SetLastError(0);
    EXPECT_FALSE(UnpackRest(f, rest));
    EXPECT_EQ(GetLastError(), DWORD(VokFile::ErrorDamaged));
    EXPECT_TRUE(rest.IsEmpty());
    f.Close();

    // The older format unpacks in place into a plain file.
    WriteRaw(path, PackTestSignature("2004") + PackTestBlock("old format"));
    // Source and destination are the same path, and the folder listing below shows that no second
    // file stays behind.
    ASSERT_TRUE(DecompressFileTo(path.CStr(), path.CStr(), false));
    EXPECT_EQ(ReadRaw(path), "old format");
    EXPECT_EQ(Names(), std::vector<std::string>{"buffer.dat"});
}
