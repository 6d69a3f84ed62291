/*
 * Exercises ByteBuffer, a growable block of bytes, and the encodings it applies in place: a zlib
 * block with a size trailer, a scrambled form with its own trailer, and Base64 text. Each encoder
 * is checked against an independently built layout or known vectors and then undone by its
 * counterpart. Damaged or foreign input must make the decoder return false and leave the bytes as
 * they were, which is why the refusal tests compare contents as well as the result.
 */
#include "testing/VokTest.h"
#include "core/ByteBuffer.h"
#include "core/VokHeap.h"
#include "core/VokText.h"

#include <windows.h>
#include <zlib.h>

#include <cstring>
#include <string>

namespace {

std::string Bytes(const ByteBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.Data()), size_t(b.Size()));
}

ByteBuffer FromString(const std::string& s)
{
    ByteBuffer b;
    b.Assign(s.data(), s.size());
    return b;
}

std::string N(const VokText& t) { return VokTestNarrow(t.CStr()); }

// Some kinds of data a packed block must carry unchanged.
std::string Repetitive()
{
    // The lines repeat with a period of 37, which gives the compressor long matches to find.
    std::string s;
    for (int i = 0; i < 2000; ++i)
        s += "line " + std::to_string(i % 37) + "\r\n";
    return s;
}

std::string Noise(size_t n)
{
    // A linear congruential generator with a fixed start gives the same bytes on every run. Bits
    // 23 to 30 are taken because the low bits of such a generator repeat after short periods.
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245 + 12345;
        s[i] = char(x >> 23);
    }
    return s;
}

// The packed block of "abc" at level 6: zlib header, deflate data and
// Adler-32, then the marker and the size 3.
const unsigned char kPackedAbc[] = {
    0x78, 0x9c, 0x4b, 0x4c, 0x4a, 0x06, 0x00, 0x02, 0x4d, 0x01, 0x27,
    0x01, 0x03, 0x00, 0x00, 0x00,
};

// Counts calls to the fatal handler below, which just returns, so a test can prove that no
// oversized request was made.
int g_byteBufferFatalCalls;
void ByteBufferTestFatal(uint64_t) { ++g_byteBufferFatalCalls; }

} // namespace

TEST(ByteBufferStorage, GrowCopyAndRead)
{
    ByteBuffer b;
    EXPECT_EQ(b.Data(), nullptr);
    // Append returns the offset at which the new bytes start, which is the size before the call:
    // 0, then 3, then 5.
    EXPECT_EQ(b.Append("abc", 3), 0u);
    EXPECT_EQ(b.Append("de", 2), 3u);
    EXPECT_EQ(b.Append("zz", 0), 5u);
    EXPECT_EQ(Bytes(b), "abcde");

    // Appending a piece of itself survives the move of the block.
    EXPECT_EQ(b.Append(b.Data() + 1, 3), 5u);
    EXPECT_EQ(Bytes(b), "abcdebcd");

    char out[10] = {};
    // The arguments are destination, count and offset. Of the 8 bytes, 2 remain from offset 6, so
    // the request for 10 is cut to 2; at offset 8 nothing is left.
    EXPECT_EQ(b.Read(out, 10, 6), 2u);
    EXPECT_EQ(std::string(out, 2), "cd");
    EXPECT_EQ(b.Read(out, 10, 8), 0u);
    EXPECT_EQ(b.Read(out, 3, 0), 3u);

    EXPECT_EQ(*b.At(7), 'd');
    uint8_t* cell = b.At(8);
    EXPECT_EQ(*cell, 0);
    *cell = 9; // a shared cell, reset on every call
    EXPECT_EQ(*b.At(100), 0);

    b.Resize(3);
    EXPECT_EQ(Bytes(b), "abc");
    b.Resize(0);
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(ByteBuffer(16).Size(), 16u);

    ByteBuffer source = FromString("xyz");
    ByteBuffer copy(source);
    ByteBuffer* clone = source.Clone();
    // Clearing the source before the comparisons would expose a copy or clone that still shared
    // its block.
    source.Clear();
    EXPECT_EQ(Bytes(copy), "xyz");
    EXPECT_EQ(Bytes(*clone), "xyz");
    delete clone;
    copy = copy;
    EXPECT_EQ(Bytes(copy), "xyz");
    // The new contents come from the buffer's own block, so they must be moved before that block
    // is released or overwritten.
    copy.Assign(copy.Data() + 1, 2);
    EXPECT_EQ(Bytes(copy), "yz");
}

TEST(ByteBufferStorage, AttachTakesOverOrCopies)
{
    char* block = static_cast<char*>(VokHeap::Instance()->Alloc(4));
    memcpy(block, "abcd", 4);
    // With false the buffer takes ownership, which the unchanged address proves. Such a block has
    // to come from VokHeap, and the caller must not free it afterwards.
    ByteBuffer owner(block, 4, false);
    EXPECT_EQ(owner.Data(), reinterpret_cast<uint8_t*>(block));
    EXPECT_EQ(Bytes(owner), "abcd");

    char local[] = "local";
    // With true the bytes are copied, so a local array is allowed and changing it later does not
    // reach the buffer.
    ByteBuffer copied(local, 5, true);
    local[0] = 'X';
    EXPECT_EQ(Bytes(copied), "local");

    copied.Attach(VokHeap::Instance()->Alloc(8), 0, false); // handed over and freed
    EXPECT_EQ(copied.Size(), 0u);
    EXPECT_EQ(copied.Data(), nullptr);
}

TEST(ByteBufferText, WideAndAnsiTexts)
{
    ByteBuffer b(u"Ab\u00e9");
    // Each UTF-16 unit is stored as two bytes, low byte first, and no terminator is added: three
    // units make 6 bytes.
    EXPECT_EQ(Bytes(b), std::string("A\0b\0\xe9\0", 6));
    EXPECT_EQ(std::u16string(b.ToWideText().CStr()), u"Ab\u00e9");

    // Reading stops at the first zero unit and ignores an odd last byte.
    ByteBuffer z = FromString(std::string("a\0\0\0b\0", 6));
    EXPECT_EQ(N(z.ToWideText()), "a");
    ByteBuffer odd = FromString(std::string("a\0b", 3));
    EXPECT_EQ(N(odd.ToWideText()), "a");
    EXPECT_TRUE(ByteBuffer().ToWideText().IsEmpty());

    const char16_t* nullText = nullptr;
    b.AssignWideText(nullText);
    EXPECT_EQ(b.Size(), 0u);

    ByteBuffer ansi = FromString("caf\xe9 \x80");
    EXPECT_EQ(std::u16string(ansi.AnsiToText().CStr()), u"caf\u00e9 \u20ac");
}

TEST(ByteBufferPacked, KnownBlockBothWays)
{
    ByteBuffer b = FromString("abc");
    ASSERT_TRUE(b.Pack(6));
    EXPECT_EQ(Bytes(b), std::string(reinterpret_cast<const char*>(kPackedAbc), sizeof kPackedAbc));

    // The constructor wants a non-const pointer, hence the cast; the copy flag keeps the constant
    // array itself from being taken over and unpacked in place.
    ByteBuffer stored(const_cast<unsigned char*>(kPackedAbc), sizeof kPackedAbc, true);
    ASSERT_TRUE(stored.Unpack());
    EXPECT_EQ(Bytes(stored), "abc");
}

TEST(ByteBufferPacked, RoundTrips)
{
    const std::string inputs[] = {"x", Repetitive(), Noise(5000), std::string(70000, '\0')};
    for (const std::string& input : inputs) {
        for (int level : {0, 1, 6, 9}) {
            ByteBuffer b = FromString(input);
            ASSERT_TRUE(b.Pack(level)) << input.size() << " " << level;

            // The zlib stream of compress2, then the marker and the size.
            uLongf m = compressBound(uLong(input.size()));
            std::string stream(m, '\0');
            ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(&stream[0]), &m,
                                reinterpret_cast<const Bytef*>(input.data()), uLong(input.size()), level),
                      Z_OK);
            stream.resize(m);
            uint32_t n = uint32_t(input.size());
            // The size follows the marker with its low byte first: 5000 is 0x1388 and is written
            // as 88 13 00 00.
            std::string trailer = {'\x01', char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
            EXPECT_EQ(Bytes(b), stream + trailer) << input.size() << " " << level;

            ASSERT_TRUE(b.Unpack());
            EXPECT_TRUE(Bytes(b) == input) << input.size() << " " << level;
        }
    }

    // An empty buffer gets no stream and no trailer: it packs to nothing, and nothing unpacks
    // successfully.
    ByteBuffer empty;
    EXPECT_TRUE(empty.Pack(6));
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_TRUE(empty.Unpack());
    EXPECT_EQ(empty.Size(), 0u);
}

TEST(ByteBufferPacked, DamagedBlocksFailAndStayUnchanged)
{
    ByteBuffer good = FromString(Repetitive());
    ASSERT_TRUE(good.Pack(6));
    const std::string packed = Bytes(good);
    // The trailer takes the last 5 bytes, so m is the stream length, the marker stands at m and
    // the size at m + 1 to m + 4. The checksum ends the stream at m - 1.
    const size_t m = packed.size() - 5;
    auto withSize = [&](uint32_t n) {
        std::string s = packed;
        s[m + 1] = char(n);
        s[m + 2] = char(n >> 8);
        s[m + 3] = char(n >> 16);
        s[m + 4] = char(n >> 24);
        return s;
    };
    const uint32_t realSize = uint32_t(Repetitive().size());

    std::string badMarker = packed;
    badMarker[m] = 2;
    std::string flipped = packed;
    flipped[m / 2] ^= 0x10;
    // Half the stream is removed but the trailer is put back behind it, so the block fails on its
    // data and not on its marker or size.
    std::string truncated = packed.substr(0, m / 2) + packed.substr(m);
    std::string badAdler = packed;
    badAdler[m - 1] ^= 1;

    struct { const char* what; std::string block; } cases[] = {
        {"marker", badMarker},
        {"flipped data", flipped},
        {"truncated stream", truncated},
        {"checksum", badAdler},
        {"size too small", withSize(realSize - 1)},
        {"size too large", withSize(realSize + 1)},
        {"size zero", withSize(0)},
        {"only a trailer", std::string("\x01\x03\0\0\0", 5)},
        {"shorter than a trailer", std::string("\x01\x02", 2)},
        {"one byte", std::string("\x01", 1)},
    };
    for (auto& c : cases) {
        ByteBuffer b = FromString(c.block);
        EXPECT_FALSE(b.Unpack()) << c.what;
        EXPECT_TRUE(Bytes(b) == c.block) << c.what;
    }

    // A recorded size the stream cannot produce is refused before any block
    // of that size is asked for.
    g_byteBufferFatalCalls = 0;
    VokHeap::SetFatalHandler(&ByteBufferTestFatal);
    // The limit is 1 MiB and the recorded size almost 4 GiB. Deflate expands by roughly 1032 to 1
    // at most, so a stream made from under 18000 bytes cannot reach that size. Limit and handler
    // are both restored before the count is checked, as other tests share them.
    VokHeap::LimitBlockSize(1 << 20);
    ByteBuffer huge = FromString(withSize(0xfffffff0u));
    EXPECT_FALSE(huge.Unpack());
    VokHeap::LimitBlockSize(0);
    VokHeap::SetFatalHandler(nullptr);
    EXPECT_EQ(g_byteBufferFatalCalls, 0);
}

TEST(ByteBufferScramble, LayoutAndRoundTrip)
{
    const std::string input = Noise(300);
    ByteBuffer b = FromString(input);
    ASSERT_TRUE(b.Scramble());
    ASSERT_EQ(b.Size(), input.size() + 8);
    const std::string scrambled = Bytes(b);
    // The 8-byte trailer ends with the seed and the marker 1. Byte i is XORed with seed + i cut to
    // 8 bits, so with a seed of 250 the byte at index 6 meets 256, which wraps to 0.
    uint8_t seed = uint8_t(scrambled[input.size() + 6]);
    EXPECT_EQ(scrambled[input.size() + 7], 1);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(uint8_t(scrambled[i]), uint8_t(input[i] ^ uint8_t(seed + i))) << i;
    ASSERT_TRUE(b.Unscramble());
    EXPECT_TRUE(Bytes(b) == input);

    // The seed comes from the clock: later scrambles of the same data differ.
    Sleep(30);
    ByteBuffer later = FromString(input);
    later.Scramble();
    EXPECT_NE(Bytes(later), scrambled);
    ASSERT_TRUE(later.Unscramble());
    EXPECT_TRUE(Bytes(later) == input);

    // Unlike packing, scrambling an empty buffer still adds the trailer, so the result is 8 bytes
    // long.
    ByteBuffer empty;
    empty.Scramble();
    EXPECT_EQ(empty.Size(), 8u);
    EXPECT_TRUE(empty.Unscramble());
    EXPECT_EQ(empty.Size(), 0u);
}

TEST(ByteBufferScramble, ForeignDataIsRefusedUnchanged)
{
    // The second case is long enough and has a seed of 5, so the marker is all that is wrong with
    // it. The empty buffer is refused as well, because even scrambled empty data has 8 bytes.
    const std::string cases[] = {
        std::string("1234567", 7),            // too short for the trailer
        std::string("abcdefgh\0\0\0\0\0\0\x05\x02", 16), // marker 2
        std::string(""),
    };
    for (const std::string& c : cases) {
        ByteBuffer b = FromString(c);
        EXPECT_FALSE(b.Unscramble()) << c.size();
        EXPECT_TRUE(Bytes(b) == c) << c.size();
    }
}

TEST(ByteBufferBase64, Rfc4648Vectors)
{
    struct { const char* bytes; const char16_t* text; } vectors[] = {
        {"", u""}, {"f", u"Zg=="}, {"fo", u"Zm8="}, {"foo", u"Zm9v"},
        {"foob", u"Zm9vYg=="}, {"fooba", u"Zm9vYmE="}, {"foobar", u"Zm9vYmFy"},
        {"abc", u"YWJj"}, {"a", u"YQ=="},
    };
    for (auto& v : vectors) {
        EXPECT_EQ(N(FromString(v.bytes).ToBase64()), VokTestNarrow(v.text)) << v.bytes;
        // Starts with other contents to show that decoding replaces them and does not append, even
        // for the empty text.
        ByteBuffer b = FromString("old");
        EXPECT_TRUE(b.FromBase64(v.text)) << v.bytes;
        EXPECT_EQ(Bytes(b), v.bytes);
    }

    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    VokText text = FromString(all).ToBase64();
    // 256 bytes are 85 full groups of three and one byte over, which makes 86 groups of four
    // characters, or 344.
    EXPECT_EQ(text.Length(), 344);
    ByteBuffer back;
    ASSERT_TRUE(back.FromBase64(text.CStr()));
    EXPECT_TRUE(Bytes(back) == all);
}

TEST(ByteBufferBase64, LenientEndAndInvalidText)
{
    // Padding may be left out: the two characters "YQ" carry 12 bits, enough for one byte, and the
    // 4 bits left over are dropped.
    struct { const char16_t* text; const char* bytes; } decoded[] = {
        {u"YQ", "a"}, {u"Zm9vYg", "foob"}, {u"Zm9vYmE", "fooba"},
        {u"YQ==Zm9v", "a"}, // decoding ends with the first incomplete group
        {u"+/+/", "\xfb\xff\xbf"},
    };
    for (auto& d : decoded) {
        ByteBuffer b;
        EXPECT_TRUE(b.FromBase64(d.text)) << VokTestNarrow(d.text);
        EXPECT_EQ(Bytes(b), d.bytes) << VokTestNarrow(d.text);
    }

    // Blanks, line breaks, the URL-safe '-' and non-ASCII characters are all refused, and the old
    // contents must survive even where valid groups came first.
    for (const char16_t* bad : {u"Zm9 v", u"Zm9v\nYmFy", u"Zm-v", u"\u00c4QID"}) {
        ByteBuffer b = FromString("keep");
        EXPECT_FALSE(b.FromBase64(bad)) << VokTestNarrow(bad);
        EXPECT_EQ(Bytes(b), "keep");
    }

    const char16_t* nullText = nullptr;
    ByteBuffer b = FromString("x");
    EXPECT_TRUE(b.FromBase64(nullText));
    EXPECT_EQ(b.Size(), 0u);
}

TEST(ByteBufferBits, ShiftWholeString)
{
    // The bytes are one little-endian number: 81 01 is 0x0181.
    struct { bool up; uint64_t bits; const char* result; } cases[] = {
        {true, 0, "\x81\x01"},
        {true, 1, "\x02\x03"},
        {true, 8, "\x00\x81"},
        {true, 9, "\x00\x02"},
        {true, 16, "\x00\x00"},
        {true, 1000, "\x00\x00"},
        {false, 1, "\xc0\x00"},
        {false, 4, "\x18\x00"},
        {false, 8, "\x01\x00"},
        {false, 15, "\x00\x00"},
        {false, UINT64_MAX, "\x00\x00"},
    };
    for (auto& c : cases) {
        ByteBuffer b = FromString(std::string("\x81\x01", 2));
        if (c.up)
            b.ShiftBitsUp(c.bits);
        else
            b.ShiftBitsDown(c.bits);
        // The length is given explicitly because many of the expected results contain zero bytes.
        EXPECT_EQ(Bytes(b), std::string(c.result, 2)) << c.up << " " << c.bits;
    }
}
