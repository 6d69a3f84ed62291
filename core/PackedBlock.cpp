// The packed (zlib) and scrambled forms of a ByteBuffer.
#include "core/ByteBuffer.h"
#include "core/VokHeap.h"

#include <windows.h>
#include <zlib.h>
#include <cstring>

namespace {

// Trailer of a packed block: the marker byte and the unpacked size.
const uint64_t kPackedTrailerSize = 5;
const uint8_t kPackedMarker = 1;

// Deflate cannot expand more than 1032 to 1 (a 258-byte match in 2 bits), so
// a recorded size beyond that cannot belong to the stream in front of it.
const uint64_t kPackedMaxRatio = 1032;

// Trailer of a scrambled block: 6 filler bytes, the seed and the marker.
const uint64_t kScrambleTrailerSize = 8;
const uint8_t kScrambleMarker = 1;

void PackedBlockXor(uint8_t* data, uint64_t n, uint8_t seed)
{
    uint8_t key = seed;
    for (uint64_t i = 0; i < n; ++i)
        data[i] ^= key++;
}

} // namespace

bool ByteBuffer::Pack(int level)
{
    uint64_t n = m_size;
    if (n == 0)
        return true;
    if (n > 0xffffffffu)
        return false; // the trailer could not record the size
    uLong bound = compressBound(uLong(n));
    uint64_t allocated = uint64_t(bound) + kPackedTrailerSize;
    uint8_t* block = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(allocated));
    uLongf m = bound;
    if (compress2(block, &m, m_data, uLong(n), level) != Z_OK) {
        VokHeap::Instance()->Free(block);
        return false;
    }
    block[m] = kPackedMarker;
    block[m + 1] = uint8_t(n);
    block[m + 2] = uint8_t(n >> 8);
    block[m + 3] = uint8_t(n >> 16);
    block[m + 4] = uint8_t(n >> 24);
    uint64_t size = uint64_t(m) + kPackedTrailerSize;
    if (size < allocated)
        block = static_cast<uint8_t*>(VokHeap::Instance()->Realloc(block, size, size));
    Clear();
    m_data = block;
    m_size = size;
    return true;
}

bool ByteBuffer::Unpack()
{
    if (m_size == 0)
        return true;
    if (m_size < kPackedTrailerSize)
        return false;
    const uint8_t* trailer = m_data + m_size - kPackedTrailerSize;
    if (trailer[0] != kPackedMarker)
        return false;
    uint64_t n = uint64_t(trailer[1]) | uint64_t(trailer[2]) << 8 | uint64_t(trailer[3]) << 16
                 | uint64_t(trailer[4]) << 24;
    uint64_t m = m_size - kPackedTrailerSize;
    if (n > m * kPackedMaxRatio)
        return false;
    uint8_t* block = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(n));
    if (n != 0 && !block)
        return false;
    uint8_t spare = 0;
    uLongf produced = uLongf(n);
    int rc = uncompress(block ? block : &spare, &produced, m_data, uLong(m));
    // A stream that yields other than the recorded size is as damaged as one
    // that zlib refuses.
    if (rc != Z_OK || produced != n) {
        VokHeap::Instance()->Free(block);
        return false;
    }
    Clear();
    m_data = block;
    m_size = n;
    return true;
}

bool ByteBuffer::Scramble()
{
    uint64_t n = m_size;
    if (n > UINT64_MAX - kScrambleTrailerSize)
        return false;
    Resize(n + kScrambleTrailerSize);
    uint8_t seed = uint8_t(GetTickCount());
    memset(m_data + n, 0, kScrambleTrailerSize - 2);
    m_data[n + 6] = seed;
    m_data[n + 7] = kScrambleMarker;
    PackedBlockXor(m_data, n, seed);
    return true;
}

bool ByteBuffer::Unscramble()
{
    if (m_size < kScrambleTrailerSize)
        return false;
    // Data without our marker is left as it was.
    if (m_data[m_size - 1] != kScrambleMarker)
        return false;
    uint8_t seed = m_data[m_size - 2];
    uint64_t n = m_size - kScrambleTrailerSize;
    PackedBlockXor(m_data, n, seed);
    Resize(n);
    return true;
}
