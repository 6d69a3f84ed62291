// bStream: the toolkit's growable byte stream, packed with zlib (and a
// trailer that tells its unpacked size) and unpacked on demand; it carries
// packed subtrees, name tables and instance blocks.
#ifndef VOK_EXCHANGE_TOOLKIT_BSTREAM_H
#define VOK_EXCHANGE_TOOLKIT_BSTREAM_H

#include <cstdint>

#include "exchange/toolkit/bBlock.h"
#include "exchange/toolkit/bText.h"

class bStream
{
public:
    bStream() { Init(); }
    ~bStream() { block.Free(); }
    bStream(const bStream&) = delete;
    bStream& operator=(const bStream&) = delete;

    void Init();
    void Reset();
    bool IsEmpty() const { return used == 0; }
    // The block's size: the packed image's while packed.
    uint64_t Size() const { return block.size; }
    bool IsPacked() const { return packed != 0; }

    void Pack();
    // 0 when the block is marked packed but holds no packed image.
    int Unpack();
    void Append(const void* bytes, uint64_t count);
    void AppendInt32(const void* four);
    void AppendString(const char16_t* s);
    // Copies nothing and leaves the position when the bytes are not there.
    bool ReadAt(void* destination, uint64_t count, uint64_t& position);
    bool ReadInt32(void* destination, uint64_t& position);
    bText ReadString(uint64_t& position);
    void AppendStream(bStream& other);
    // A new stream; the caller owns it.
    bStream* ReadStream(uint64_t& position);

    bBlock block;
    int32_t packed;
    int32_t spare;
    uint64_t used;
};

#endif
