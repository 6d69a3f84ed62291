/*
 * Checks UnpackBlock against hand-built blocks. A block is a length, a kind byte and data, and
 * unpacking yields exactly the stated number of bytes or null. The size argument goes in as the
 * size of the block and comes back as the unpacked length, but keeps its value on failure.
 * Successful results are copied and given back to the heap by one helper, while the tests of
 * damaged blocks call the function directly.
 */
#include "testing/VokTest.h"
#include "core/DictPack.h"
#include "core/VokHeap.h"

#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Writes the length as four bytes, lowest first, followed by the kind. Nothing checks the length
// against the data, so the tests can build blocks that contradict themselves.
Bytes Block(int32_t length, uint8_t kind, const Bytes& data)
{
    // Shifting the unsigned form lets a negative length through as its bit pattern: -1 becomes
    // four bytes of 0xFF.
    uint32_t l = uint32_t(length);
    Bytes b = { uint8_t(l), uint8_t(l >> 8), uint8_t(l >> 16), uint8_t(l >> 24), kind };
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Unpacks a copy that ends exactly at the block's end; false when null came back.
bool Unpack(const Bytes& block, Bytes& out, int32_t& size)
{
    size = int32_t(block.size());
    uint8_t* p = UnpackBlock(block.data(), size);
    if (!p)
        return false;
    out.assign(p, p + size);
    // The result belongs to the caller and comes from VokHeap, so it has to go back there.
    VokHeap::Instance()->Free(p);
    return true;
}

} // namespace

TEST(DictPack, UnpacksCodes)
{
    // In kind 1, 0xAF followed by n gives n + 1 zeros and 0xAE followed by k gives dictionary
    // entry k; a following 0 means the code byte itself. So 0xAF 0x03 yields four zeros. Output
    // stops at the stated length even inside a run, and a shortfall is filled with zeros.
    struct {
        const char* name;
        int32_t length;
        uint8_t kind;
        Bytes data;
        Bytes expected;
    } cases[] = {
        { "runs and entries", 11, 1, { 0x41, 0x42, 0xAF, 0x03, 0xAE, 0x0C, 0x43 },
          { 0x41, 0x42, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x43 } },
        { "escaped AF", 1, 1, { 0xAF, 0x00 }, { 0xAF } },
        { "escaped AE", 1, 1, { 0xAE, 0x00 }, { 0xAE } },
        { "lone final AE", 2, 1, { 0x41, 0xAE }, { 0x41, 0xAE } },
        { "lone final AF", 2, 1, { 0x41, 0xAF }, { 0x41, 0xAF } },
        { "unknown entry", 2, 1, { 0x41, 0xAE, 0x1E, 0x42 }, { 0x41, 0x42 } },
        { "entry 24 is past the table", 1, 1, { 0xAE, 0x18, 0x42 }, { 0x42 } },
        { "entry cut at the length", 5, 1, { 0xAE, 0x06, 0x41 }, { 0x02, 0x04, 0x00, 0x00, 0x00 } },
        { "zero run cut at the length", 3, 1, { 0xAF, 0xFF, 0x41 }, { 0x00, 0x00, 0x00 } },
        { "short data leaves zeros", 3, 1, { 0x41 }, { 0x41, 0x00, 0x00 } },
        { "stored", 3, 0, { 0x01, 0x02, 0x03 }, { 0x01, 0x02, 0x03 } },
        { "stored with spare bytes", 2, 0, { 0x01, 0x02, 0x03 }, { 0x01, 0x02 } },
        { "no content", 4, 2, { 0x41, 0x42 }, { 0x00, 0x00, 0x00, 0x00 } },
        { "empty", 0, 1, { 0x41 }, {} },
    };
    for (auto& c : cases) {
        Bytes out;
        int32_t size;
        // A length of 0 must also succeed, with a pointer that is not null.
        ASSERT_TRUE(Unpack(Block(c.length, c.kind, c.data), out, size)) << c.name;
        EXPECT_EQ(size, c.length) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(DictPack, DictionaryEntries)
{
    // Expected length of each entry, with entry 1 at index 0.
    const int lengths[23] = { 5, 12, 5, 10, 9, 27, 5, 5, 5, 4, 9, 4, 11, 19, 7, 9, 6, 4, 7, 6, 18, 5, 4 };
    for (int k = 1; k <= 23; ++k) {
        // The marker 0x41 occurs in no entry: it must land right after it.
        Bytes out;
        int32_t size;
        // Room for the entry and one more byte. A longer entry would push the marker out, and a
        // shorter one would leave a zero fill after it, so the last byte is right just when the
        // length is.
        ASSERT_TRUE(Unpack(Block(lengths[k - 1] + 1, 1, { 0xAE, uint8_t(k), 0x41 }), out, size));
        EXPECT_EQ(out.back(), 0x41) << "entry " << k;
    }

    Bytes zeros15(15, 0);
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes b;
        for (auto& p : parts)
            b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    // These entries are compared byte by byte, as the length check above says nothing about their
    // content.
    struct { uint8_t k; Bytes bytes; } irregular[] = {
        { 6, join({ { 0x02, 0x04 }, zeros15, { 0x01 }, Bytes(8, 0), { 0xE8 } }) },
        { 14, join({ { 0x0C }, zeros15, { 0x63, 0x02, 0x00 } }) },
        { 21, join({ { 0x0C }, zeros15, { 0x63, 0x02 } }) },
        { 23, { 0x43, 0xD5, 0x59, 0x8C } },
    };
    for (auto& e : irregular) {
        Bytes out;
        int32_t size;
        ASSERT_TRUE(Unpack(Block(int32_t(e.bytes.size()), 1, { 0xAE, e.k }), out, size));
        EXPECT_EQ(out, e.bytes) << "entry " << int(e.k);
    }
}

TEST(DictPack, NullAndDamagedBlocks)
{
    // An arbitrary value that shows whether a failed call writes to the size.
    int32_t size = 77;
    EXPECT_EQ(UnpackBlock(nullptr, size), nullptr);
    EXPECT_EQ(size, 77);

    // A header needs five bytes, and two coded bytes can give 256 bytes at most, so a stated
    // length of 257 is refused instead of being filled up with zeros.
    struct { const char* name; Bytes block; } cases[] = {
        { "short header", { 0x03, 0x00, 0x00, 0x00 } },
        { "negative length", Block(-1, 0, { 0x01 }) },
        { "stored block shorter than its length", Block(4, 0, { 0x01, 0x02, 0x03 }) },
        { "length beyond what the codes can give", Block(257, 1, { 0xAF, 0xFF }) },
        { "huge length", Block(0x7FFFFFFF, 1, { 0x41 }) },
    };
    for (auto& c : cases) {
        int32_t n = int32_t(c.block.size());
        EXPECT_EQ(UnpackBlock(c.block.data(), n), nullptr) << c.name;
        EXPECT_EQ(n, int32_t(c.block.size())) << c.name;
    }

    // The largest zero run two bytes can give is still accepted.
    Bytes out;
    ASSERT_TRUE(Unpack(Block(256, 1, { 0xAF, 0xFF }), out, size));
    EXPECT_EQ(out, Bytes(256, 0));
}
