// bCursor: walks the compact records of a packed node in place: children by
// index or tag, paths of tags, attributes, the value, and an index of the
// children by tag and id number for resolving references.
#ifndef VOK_EXCHANGE_TOOLKIT_BCURSOR_H
#define VOK_EXCHANGE_TOOLKIT_BCURSOR_H

#include <cstdint>

#include "exchange/toolkit/bBlock.h"
#include "exchange/toolkit/bIntList.h"
#include "exchange/toolkit/bNode.h"
#include "exchange/toolkit/bPtrArray.h"
#include "exchange/toolkit/bStream.h"

class bCursor
{
public:
    struct IndexEntry
    {
        int32_t tag;
        int32_t number;
        uint64_t position;
    };

    explicit bCursor(bNode* node = nullptr);
    bCursor(const bCursor& other);
    bCursor& operator=(const bCursor& other) { Assign(other); return *this; }
    ~bCursor();

    void Assign(const bCursor& other);
    bool IsValid() const { return stream != nullptr; }
    bool SameStream(const bCursor& other) const { return stream == other.stream; }
    int32_t Tag() const { return tag; }

    int32_t ChildCount();
    int ChildAt(int32_t index, bCursor& target);
    int Down(int32_t tagId);
    int FindChild(int32_t tagId, bCursor& target);
    int FindPath(const bIntList& path, bCursor& target);
    int DownPath(const bIntList& path);
    int32_t CacheChildOffsets();
    int32_t AttributeCount();
    int AttributeAt(int32_t index, bAttribute& attribute);
    int FindAttribute(int32_t nameId, bAttribute& attribute);
    int Value(bValue& value);
    // tags: ids ended by a negative value; counts[j] counts children of tags[j].
    int32_t BuildIndex(int32_t attributeId, const int32_t* tags = nullptr, int32_t* counts = nullptr);
    const IndexEntry* IndexFind(int32_t tagId, int32_t number, int32_t hint);
    int GotoIndexed(int32_t tagId, int32_t number, bCursor& target);
    void MoveTo(uint64_t recordPosition, bCursor& target);

private:
    void DropOwn();
    void CopyFrom(const bCursor& other);

    bPtrArray<bStream> owned;
    bStream* stream;
    uint64_t contentPos;
    bBlock index;
    int32_t indexCount;
    int32_t lastHit;
    bBlock childOffsets;
    int32_t tag;
};

#endif
