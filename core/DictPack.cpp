/*
 * Rebuilds a packed block in one pass, in memory of the length its header announces. UnpackBlock
 * reads the header, turns down lengths that data of kind 0 or 1 could not fill, and clears the
 * output before DictPackDecode writes to it. The decoder copies plain bytes, steps over zero runs
 * and fetches dictionary entries through DictPackFindEntry. Clearing and decoding belong together:
 * a zero run only moves the output position and relies on memory that is already zero.
 */
#include "core/DictPack.h"
#include "core/VokHeap.h"

#include <cstring>

namespace {

const uint8_t kDictPackZeroRun = 0xAF;
const uint8_t kDictPackEntryRef = 0xAE;
// Four length bytes, least significant first, then one kind byte.
const int32_t kDictPackHeaderSize = 5;
// A two-byte code yields at most 256 bytes (a zero run of 255 + 1).
const int64_t kDictPackMaxGrowth = 128;

// The built-in dictionary: each entry is a length byte and its bytes; a zero
// length ends the table. Entries are numbered from 1.
const uint8_t kDictPackTable[220] = {
    5, 0x00, 0x00, 0x00, 0x02, 0x00,
    12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
    5, 0x0A, 0x01, 0x00, 0x00, 0x00,
    10, 0x00, 0x00, 0x3D, 0x00, 0x00, 0x00, 0x39, 0x00, 0x00, 0x00,
    9, 0x6D, 0x86, 0xCA, 0x01, 0x08, 0x00, 0x00, 0x00, 0x04,
    27, 0x02, 0x04,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8,
    5, 0x02, 0x00, 0x00, 0x00, 0x6D,
    5, 0x00, 0x00, 0x00, 0x01, 0x00,
    5, 0x00, 0x00, 0x00, 0x04, 0x00,
    4, 0xE8, 0x03, 0x00, 0x00,
    9, 0x03, 0x00, 0x00, 0x34, 0x00, 0x00, 0x00, 0x30, 0x00,
    4, 0xFF, 0xFF, 0xFF, 0xFF,
    11, 0x02, 0x00, 0x00, 0x34, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,
    19, 0x0C,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x63, 0x02, 0x00,
    7, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
    9, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
    6, 0x00, 0x00, 0x26, 0x01, 0x00, 0x00,
    4, 0x5B, 0x02, 0x00, 0x00,
    7, 0x03, 0x00, 0x00, 0x00, 0x43, 0x54, 0x00,
    6, 0x00, 0x00, 0x34, 0x00, 0x00, 0x00,
    18, 0x0C,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x63, 0x02,
    5, 0x02, 0x20, 0x00, 0x00, 0x00,
    4, 0x43, 0xD5, 0x59, 0x8C,
    0,
};

// Finds entry k; false when the table has no such entry.
bool DictPackFindEntry(uint8_t k, const uint8_t*& bytes, int32_t& length)
{
    int32_t at = 0;
    // An entry's number is just its position in this walk: entry 1 starts at offset 0 with length
    // 5, so entry 2 starts at offset 6. Number 0 never matches, as counting starts at 1.
    for (uint8_t i = 1; at < int32_t(sizeof(kDictPackTable)) && kDictPackTable[at] != 0; ++i) {
        int32_t n = kDictPackTable[at];
        if (i == k) {
            bytes = kDictPackTable + at + 1;
            length = n;
            return true;
        }
        at += n + 1;
    }
    return false;
}

void DictPackDecode(const uint8_t* data, int32_t dataSize, uint8_t* out, int32_t length)
{
    int32_t i = 0;
    int32_t o = 0;
    // A full output ends the loop and cuts off a run or entry that would pass its end; data that
    // ends early leaves the rest zero.
    while (i < dataSize && o < length) {
        uint8_t b = data[i];
        // A marker in the last data byte has no second byte and is copied as a plain byte.
        if ((b == kDictPackZeroRun || b == kDictPackEntryRef) && i + 1 < dataSize) {
            uint8_t n = data[i + 1];
            i += 2;
            // A second byte of 0 stands for the marker itself: AF 00 gives one AF, while AF 04
            // skips five bytes.
            if (n == 0) {
                out[o++] = b;
            } else if (b == kDictPackZeroRun) {
                // The zeros are there already.
                o = (int64_t(o) + n + 1 < length) ? o + n + 1 : length;
            } else {
                const uint8_t* entry;
                int32_t entryLength;
                // An unknown number uses up its two bytes and adds nothing.
                if (DictPackFindEntry(n, entry, entryLength)) {
                    for (int32_t e = 0; e < entryLength && o < length; ++e)
                        out[o++] = entry[e];
                }
            }
        } else {
            out[o++] = b;
            ++i;
        }
    }
}

} // namespace

uint8_t* UnpackBlock(const void* block, int32_t& size)
{
    if (!block || size < kDictPackHeaderSize)
        return nullptr;
    const uint8_t* p = static_cast<const uint8_t*>(block);
    int32_t length = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16)
                             | (uint32_t(p[3]) << 24));
    uint8_t kind = p[4];
    const uint8_t* data = p + kDictPackHeaderSize;
    int32_t dataSize = size - kDictPackHeaderSize;

    if (length < 0)
        return nullptr;
    if (kind == 0 && length > dataSize)
        return nullptr;
    // Compared in 64 bits because the product can exceed 32. Ten data bytes allow a length of 1280
    // at most.
    if (kind == 1 && int64_t(length) > int64_t(dataSize) * kDictPackMaxGrowth)
        return nullptr;

    // One byte at least, so that an empty result is still a block.
    uint8_t* out = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(length > 0 ? uint64_t(length) : 1));
    memset(out, 0, length > 0 ? size_t(length) : 1);
    if (kind == 1)
        DictPackDecode(data, dataSize, out, length);
    else if (kind == 0)
        memcpy(out, data, size_t(length));
    size = length;
    return out;
}
