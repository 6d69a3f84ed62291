// bStream: the toolkit's growable byte stream, packed with zlib (and a
// trailer that tells its unpacked size) and unpacked on demand; it carries
// packed subtrees, name tables and instance blocks.
#ifndef VOK_EXCHANGE_TOOLKIT_BSTREAM_H
#define VOK_EXCHANGE_TOOLKIT_BSTREAM_H

#include <cstdint>

#include "exchange/toolkit/bBlock.h"
#include "exchange/toolkit/bText.h"

class bAttribute;
class bFile;
class bNode;
class bValue;
template <class T> class bPtrArray;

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

    // Packs, then the 64-bit size and the bytes.
    void SaveToFile(bFile& file);
    // Marked packed afterwards; false on a short or impossible read.
    bool LoadFromFile(bFile& file);

    // ---- compact records of nodes, attributes and values --------------------
    void AppendNodeRecord(bNode& node);
    bNode* ReadNodeRecord(uint64_t& position);
    void AppendValueRecord(const bValue& value);
    void ReadValueRecord(bValue& value, uint64_t& position);
    void AppendChildren(bPtrArray<bNode>* children);
    bPtrArray<bNode>* ReadChildren(uint64_t& position);
    void AppendAttributes(bPtrArray<bAttribute>* attributes);
    bPtrArray<bAttribute>* ReadAttributes(uint64_t& position);
    void ReadAttributeRecord(bAttribute& attribute, uint64_t& position);

    // ---- walking records in place (past the end: 0, or -1 for a tag) -------
    int32_t Int32At(uint64_t position);
    int32_t TagAt(uint64_t position);
    uint64_t PackedContentAt(uint64_t position);
    uint64_t SkipRecord(uint64_t position);
    uint64_t SkipSection(uint64_t position);
    uint64_t NthRecord(uint64_t section, int32_t n);
    uint64_t FindRecordByTag(uint64_t section, int32_t tag, int32_t& index);
    int32_t AttributeCountAt(uint64_t content);
    uint64_t NthAttributeRecord(uint64_t content, int32_t n);
    uint64_t FindAttributeRecord(uint64_t content, int32_t name);
    // Where the value record of the content lies.
    uint64_t ValueRecordAt(uint64_t content);

    bBlock block;
    int32_t packed;
    int32_t spare;
    uint64_t used;
};

#endif
