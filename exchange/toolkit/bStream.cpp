/*
 * Keeps bytes in one block that is either plain, with the first used bytes valid, or a zlib image
 * ending in a five-byte trailer. Appending and reading unpack first, so callers need not track the
 * form, while saving and nesting pack first. Reads take a position owned by the caller and move it
 * past what they took. AppendStream and ReadStream mirror each other field by field, as do
 * SaveToFile and LoadFromFile, so a change of layout must be made on both sides.
 */
#include "exchange/toolkit/bStream.h"

#include "exchange/toolkit/bFile.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace {

constexpr uint64_t bTrailer = 5;
constexpr uint8_t bPackedMark = 1;
constexpr uint64_t bFirstCapacity = 65536;

} // namespace

void bStream::Init()
{
    block.Init(0);
    packed = 0;
    spare = 0;
    used = 0;
}

void bStream::Reset()
{
    block.Free();
    packed = 0;
    used = 0;
}

void bStream::Pack()
{
    if (!packed) {
        block.Resize(used);
        // The trailer stores the length in 32 bits, so a longer stream is not compressed.
        if (used > 0 && used <= 0xFFFFFFFFu) {
            bBlock image;
            const uLong bound = compressBound(uLong(used));
            image.Init(uint64_t(bound) + bTrailer);
            uLongf n = bound;
            if (image.data && compress2(image.At(0), &n, block.At(0), uLong(used), 6) == Z_OK) {
                uint8_t* t = image.At(0) + n;
                // Mark, then the plain length with its low byte first: 70000 is 0x11170 and gives
                // 0x70, 0x11, 0x01, 0x00.
                t[0] = bPackedMark;
                t[1] = uint8_t(used);
                t[2] = uint8_t(used >> 8);
                t[3] = uint8_t(used >> 16);
                t[4] = uint8_t(used >> 24);
                image.Resize(uint64_t(n) + bTrailer);
                block.Free();
                block = image;
            } else {
                image.Free();
            }
        }
    }
    packed = 1;
}

int bStream::Unpack()
{
    if (!packed)
        return 1;
    int ok = 1;
    const uint64_t size = block.size;
    if (size > 0) {
        const uint8_t* t = size >= bTrailer ? block.At(size - bTrailer) : nullptr;
        if (!t || t[0] != bPackedMark) {
            ok = 0;
        } else {
            const uint64_t n = uint64_t(t[1]) | (uint64_t(t[2]) << 8) | (uint64_t(t[3]) << 16)
                               | (uint64_t(t[4]) << 24);
            bBlock plain;
            plain.Init(n);
            uLongf got = uLongf(n);
            // The unpacked length must match the trailer; otherwise the block stays as it was and
            // 0 is returned.
            if (n > 0 && plain.data
                && uncompress(plain.At(0), &got, block.At(0), uLong(size - bTrailer)) == Z_OK && got == n) {
                block.Free();
                block = plain;
            } else if (n == 0) {
                block.Free();
            } else {
                plain.Free();
                ok = 0;
            }
        }
    }
    used = block.size;
    packed = 0;
    return ok;
}

void bStream::Append(const void* bytes, uint64_t count)
{
    Unpack();
    if (count == 0)
        return;
    uint64_t c = bFirstCapacity;
    while (c < used)
        c *= 2;
    // The capacity is a multiple of c, the first doubling of 65536 that is at least used, and
    // exceeds used + count. With used 70000 and count 100 it is 131072; with 65536 and 10, c is
    // 65536 and the capacity two of them.
    const uint64_t capacity = c * ((used + count) / c + 1);
    if (capacity != block.size)
        block.Resize(capacity);
    if (block.size < used + count) {
        used = 0;
        return;
    }
    std::memcpy(block.At(0) + used, bytes, size_t(count));
    used += count;
}

void bStream::AppendInt32(const void* four)
{
    Append(four, 4);
}

void bStream::AppendString(const char16_t* s)
{
    // A null s is stored like an empty one, as the bare terminator.
    uint64_t n = 0;
    while (s && s[n])
        ++n;
    if (n)
        Append(s, n * 2);
    const char16_t end = 0;
    Append(&end, 2);
}

bool bStream::ReadAt(void* destination, uint64_t count, uint64_t& position)
{
    Unpack();
    // The second test catches a sum that wraps past 64 bits and would otherwise look small.
    if (position + count > used || position + count < position)
        return false;
    if (count)
        std::memcpy(destination, block.At(0) + position, size_t(count));
    position += count;
    return true;
}

bool bStream::ReadInt32(void* destination, uint64_t& position)
{
    return ReadAt(destination, 4, position);
}

bText bStream::ReadString(uint64_t& position)
{
    Unpack();
    bText out;
    while (position + 2 <= used) {
        char16_t c;
        // Copied with memcpy because position need not be aligned for a char16_t.
        std::memcpy(&c, block.At(0) + position, 2);
        position += 2;
        if (!c)
            break;
        out.AppendChar(c);
    }
    return out;
}

// Packs other as a side effect. The record is an 8-byte size, the bytes and a 4-byte packed flag,
// so 100 packed bytes take 112; an empty stream is the size alone.
void bStream::AppendStream(bStream& other)
{
    other.Pack();
    const uint64_t size = other.block.size;
    Append(&size, 8);
    if (size) {
        Append(other.block.At(0), size);
        Append(&other.packed, 4);
    }
}

bStream* bStream::ReadStream(uint64_t& position)
{
    bStream* out = new (std::nothrow) bStream();
    if (!out)
        return nullptr;
    uint64_t size = 0;
    if (!ReadAt(&size, 8, position) || size == 0)
        return out;
    // A size that the stream cannot hold is not taken.
    if (position > used || size > used - position) {
        // Moving to the end makes the caller's later reads of data fail too, instead of taking
        // stray bytes for records.
        position = used;
        return out;
    }
    out->block.Resize(size);
    if (out->block.size != size || !ReadAt(out->block.At(0), size, position)) {
        out->Reset();
        return out;
    }
    int32_t flag = 0;
    ReadAt(&flag, 4, position);
    out->packed = flag ? 1 : 0;
    // For a packed image used stays 0 until Unpack sets the plain length.
    out->used = out->packed ? 0 : size;
    return out;
}

void bStream::SaveToFile(bFile& file)
{
    Pack();
    uint64_t size = block.size;
    file.Transfer(&size, 8);
    if (size)
        file.Transfer(block.At(0), size);
}

bool bStream::LoadFromFile(bFile& file)
{
    Reset();
    uint64_t size = 0;
    if (file.Transfer(&size, 8) != 8)
        return false;
    // A size beyond what the file still holds is refused before allocating.
    if (size > file.Size())
        return false;
    if (size) {
        block.Resize(size);
        if (block.size != size || file.Transfer(block.At(0), size) != size) {
            Reset();
            return false;
        }
    }
    // The file carries no packed flag. SaveToFile packs before writing, so the block is marked
    // packed here, and used is the image's size until Unpack replaces it.
    packed = 1;
    used = size;
    return true;
}
