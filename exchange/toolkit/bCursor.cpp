/*
 * Moves through a packed tree by byte offsets, without building nodes. A child record is an 8-byte
 * length, a 4-byte tag, a 4-byte content flag and the content; content is a section of children, a
 * section of attributes and a value record, and a section is a 4-byte count followed by its
 * records. The bStream functions compute offsets in this layout, while bCursor keeps the current
 * content offset and moves with MoveTo. Content packed as a stream of its own is read into a new
 * stream that the target cursor owns. BuildIndex has to run before IndexFind or GotoIndexed can
 * find anything.
 */
#include "exchange/toolkit/bCursor.h"

#include <cstring>
#include <new>

// ---- record navigation on a stream ---------------------------------------------

int32_t bStream::Int32At(uint64_t position)
{
    int32_t v = 0;
    uint64_t p = position;
    ReadAt(&v, 4, p);
    return v;
}

int32_t bStream::TagAt(uint64_t position)
{
    int32_t v = -1;
    uint64_t p = position + 8;
    if (!ReadAt(&v, 4, p))
        return -1;
    return v;
}

uint64_t bStream::PackedContentAt(uint64_t position)
{
    return Int32At(position + 12) == 1 ? position + 16 : 0;
}

uint64_t bStream::SkipRecord(uint64_t position)
{
    uint64_t length = 0;
    uint64_t p = position;
    if (!ReadAt(&length, 8, p))
        return used;
    // The length counts the bytes after itself: a record at 100 with length 20 ends at 100 + 8 +
    // 20 = 128. A length that wraps or passes the end gives used, which stops the callers' loops.
    const uint64_t end = position + 8 + length;
    return end < position || end > used ? used : end;
}

uint64_t bStream::SkipSection(uint64_t position)
{
    const int32_t n = Int32At(position);
    uint64_t p = position + 4;
    for (int32_t i = 0; i < n && p < used; ++i)
        p = SkipRecord(p);
    return p > used ? used : p;
}

uint64_t bStream::NthRecord(uint64_t section, int32_t n)
{
    // Position 0 can stand for not found, since a record has at least the 4-byte count of its
    // section before it.
    if (n < 0 || n >= Int32At(section))
        return 0;
    uint64_t p = section + 4;
    for (int32_t i = 0; i < n && p < used; ++i)
        p = SkipRecord(p);
    return p < used ? p : 0;
}

uint64_t bStream::FindRecordByTag(uint64_t section, int32_t tagId, int32_t& index)
{
    const int32_t n = Int32At(section);
    uint64_t p = section + 4;
    for (int32_t i = 0; i < n && p < used; ++i) {
        // index is both the first child to consider and, on success, the child found; passing that
        // result plus 1 finds the next one with the tag.
        if (i >= index && TagAt(p) == tagId) {
            index = i;
            return p;
        }
        p = SkipRecord(p);
    }
    return 0;
}

int32_t bStream::AttributeCountAt(uint64_t content)
{
    return Int32At(SkipSection(content));
}

uint64_t bStream::NthAttributeRecord(uint64_t content, int32_t n)
{
    return NthRecord(SkipSection(content), n);
}

uint64_t bStream::FindAttributeRecord(uint64_t content, int32_t name)
{
    const uint64_t section = SkipSection(content);
    const int32_t n = Int32At(section);
    uint64_t p = section + 4;
    for (int32_t i = 0; i < n && p < used; ++i) {
        if (Int32At(p + 8) == name)
            return p;
        p = SkipRecord(p);
    }
    return 0;
}

uint64_t bStream::ValueRecordAt(uint64_t content)
{
    return SkipSection(SkipSection(content));
}

// ---- the cursor ------------------------------------------------------------------

bCursor::bCursor(bNode* node)
    : stream(nullptr), contentPos(0), indexCount(0), lastHit(-1), tag(-1)
{
    // The blocks hold arbitrary bytes until Init, and a later Free would hand those to the heap.
    index.Init(0);
    childOffsets.Init(0);
    if (node && node->packed && !node->children && !node->attributes) {
        node->packed->Unpack();
        stream = node->packed;
        tag = node->tag;
    }
}

bCursor::bCursor(const bCursor& other)
    : stream(nullptr), contentPos(0), indexCount(0), lastHit(-1), tag(-1)
{
    index.Init(0);
    childOffsets.Init(0);
    CopyFrom(other);
}

bCursor::~bCursor()
{
    DropOwn();
}

void bCursor::DropOwn()
{
    index.Free();
    indexCount = 0;
    childOffsets.Free();
    owned.DeleteAll();
}

void bCursor::CopyFrom(const bCursor& other)
{
    // Only the place is copied. The stream is borrowed, so the cursor owning it must outlive this
    // one; the index and the cached offsets stay behind.
    stream = other.stream;
    contentPos = other.contentPos;
    tag = other.tag;
    lastHit = other.lastHit;
}

void bCursor::Assign(const bCursor& other)
{
    if (this == &other)
        return;
    // The other cursor may stand in a stream this one owns: keep it alive.
    const int32_t at = owned.IndexOf(other.stream);
    bStream* keep = nullptr;
    if (at >= 0) {
        keep = owned.At(at);
        owned.At(at) = nullptr;
        owned.RemoveAt(at, 1);
    }
    DropOwn();
    if (keep)
        owned.InsertAt(keep, -1);
    CopyFrom(other);
}

int32_t bCursor::ChildCount()
{
    return stream ? stream->Int32At(contentPos) : 0;
}

void bCursor::MoveTo(uint64_t recordPosition, bCursor& target)
{
    if (!stream || recordPosition == 0)
        return;
    // target may be this cursor, as in Down, so what the move needs is read before target changes.
    bStream* source = stream;
    const int32_t recordTag = source->TagAt(recordPosition);
    const int32_t hit = lastHit;
    const uint64_t nested = source->PackedContentAt(recordPosition);
    target.index.Free();
    target.indexCount = 0;
    target.childOffsets.Free();
    target.tag = recordTag;
    target.lastHit = hit;
    if (nested) {
        uint64_t p = nested;
        bStream* inner = source->ReadStream(p);
        if (!inner) {
            target.stream = nullptr;
            return;
        }
        inner->Unpack();
        // Streams opened earlier stay in owned, because the source may be one of them; Assign or
        // the destructor releases them.
        target.owned.InsertAt(inner, -1);
        target.stream = inner;
        target.contentPos = 0;
    } else {
        target.stream = source;
        target.contentPos = recordPosition + 16;
    }
}

int bCursor::ChildAt(int32_t i, bCursor& target)
{
    if (!stream || i < 0 || i >= ChildCount())
        return 0;
    uint64_t p = 0;
    // The cache answers without walking; child 3 needs 4 * 8 = 32 bytes of it. Otherwise NthRecord
    // skips i records from the start of the section.
    if (childOffsets.size >= uint64_t(i + 1) * 8)
        p = static_cast<const uint64_t*>(childOffsets.data)[i];
    else
        p = stream->NthRecord(contentPos, i);
    if (!p)
        return 0;
    MoveTo(p, target);
    return 1;
}

int bCursor::FindChild(int32_t tagId, bCursor& target)
{
    if (!stream)
        return 0;
    int32_t at = 0;
    const uint64_t p = stream->FindRecordByTag(contentPos, tagId, at);
    if (!p)
        return 0;
    MoveTo(p, target);
    return 1;
}

int bCursor::Down(int32_t tagId)
{
    return FindChild(tagId, *this);
}

int bCursor::FindPath(const bIntList& path, bCursor& target)
{
    if (!stream)
        return 0;
    // The walk happens in target itself, so on failure target stays at the last tag that matched.
    if (&target != this)
        target.Assign(*this);
    bIntList ids(path);
    for (int32_t i = 0; i < ids.Count(); ++i)
        if (!target.Down(ids.At(i)))
            return 0;
    return 1;
}

int bCursor::DownPath(const bIntList& path)
{
    return FindPath(path, *this);
}

int32_t bCursor::CacheChildOffsets()
{
    const int32_t n = ChildCount();
    childOffsets.Free();
    if (n <= 0)
        return 0;
    childOffsets.Init(uint64_t(n) * 8);
    if (!childOffsets.data)
        return n;
    uint64_t* out = static_cast<uint64_t*>(childOffsets.data);
    uint64_t p = contentPos + 4;
    for (int32_t i = 0; i < n; ++i) {
        // A 0 marks a child that the count promises but the stream does not hold; ChildAt treats
        // it as missing.
        out[i] = p < stream->used ? p : 0;
        p = stream->SkipRecord(p);
    }
    return n;
}

int32_t bCursor::AttributeCount()
{
    return stream ? stream->AttributeCountAt(contentPos) : 0;
}

int bCursor::AttributeAt(int32_t i, bAttribute& attribute)
{
    if (!stream)
        return 0;
    uint64_t p = stream->NthAttributeRecord(contentPos, i);
    if (!p)
        return 0;
    stream->ReadAttributeRecord(attribute, p);
    return 1;
}

int bCursor::FindAttribute(int32_t nameId, bAttribute& attribute)
{
    if (!stream)
        return 0;
    uint64_t p = stream->FindAttributeRecord(contentPos, nameId);
    if (!p)
        return 0;
    stream->ReadAttributeRecord(attribute, p);
    return 1;
}

int bCursor::Value(bValue& value)
{
    if (!stream)
        return 0;
    uint64_t p = stream->ValueRecordAt(contentPos);
    value.Clear();
    stream->ReadValueRecord(value, p);
    return 1;
}

// Lists the children that carry the attribute, with its number and their offset. The caller must
// zero counts beforehand, since they are only added to, and children without the attribute are
// counted too. A later move of this cursor frees the index.
int32_t bCursor::BuildIndex(int32_t attributeId, const int32_t* tags, int32_t* counts)
{
    index.Free();
    indexCount = 0;
    lastHit = -1;
    if (!stream)
        return 0;
    const int32_t n = ChildCount();
    uint64_t p = contentPos + 4;
    for (int32_t i = 0; i < n && p < stream->used; ++i) {
        const int32_t childTag = stream->TagAt(p);
        if (tags && counts)
            for (int32_t j = 0; tags[j] >= 0; ++j)
                if (tags[j] == childTag) {
                    ++counts[j];
                    break;
                }
        // The attribute lies in the record, or in its packed content.
        bAttribute a(0);
        bool found = false;
        const uint64_t nested = stream->PackedContentAt(p);
        if (nested) {
            // The temporary cursor owns the nested stream and drops it at the end of this block;
            // the entry keeps the offset of the outer record.
            bCursor child;
            MoveTo(p, child);
            found = child.FindAttribute(attributeId, a) != 0;
        } else {
            uint64_t ap = stream->FindAttributeRecord(p + 16, attributeId);
            if (ap) {
                stream->ReadAttributeRecord(a, ap);
                found = true;
            }
        }
        if (found) {
            // Room grows in steps that widen with the count: the first entry makes room for 16,
            // the 17th for 32 and the 65th for 128.
            int32_t step = indexCount < 64 ? 16 : indexCount < 256 ? 128 : indexCount < 1024 ? 512
                         : indexCount < 32768 ? 2048 : 65536;
            const uint64_t want = uint64_t(step) * ((indexCount + 1) / step + 1) * sizeof(IndexEntry);
            if (index.size < uint64_t(indexCount + 1) * sizeof(IndexEntry))
                index.Resize(want);
            if (index.size >= uint64_t(indexCount + 1) * sizeof(IndexEntry)) {
                IndexEntry& e = static_cast<IndexEntry*>(index.data)[indexCount++];
                e.tag = childTag;
                e.number = int32_t(a.value.DigitValue());
                e.position = p;
            }
        }
        p = stream->SkipRecord(p);
    }
    return indexCount;
}

// A usable hint starts the search next to the previous hit, backwards first and then forwards.
// Without one, the middle entry picks the end to start from. Either way the whole index is scanned
// before giving up, so unsorted numbers are still found; with duplicates the direction decides
// which one is returned.
const bCursor::IndexEntry* bCursor::IndexFind(int32_t tagId, int32_t number, int32_t hint)
{
    if (indexCount <= 0)
        return nullptr;
    const IndexEntry* e = static_cast<const IndexEntry*>(index.data);
    auto hitAt = [&](int32_t i) { return e[i].tag == tagId && e[i].number == number; };
    if (hint >= 0 && hint < indexCount) {
        for (int32_t i = hint - 1; i >= 0; --i)
            if (hitAt(i)) {
                lastHit = i;
                return e + i;
            }
        for (int32_t i = hint; i < indexCount; ++i)
            if (hitAt(i)) {
                lastHit = i;
                return e + i;
            }
        return nullptr;
    }
    // With numbers 1 to 100 in order the middle entry is 51, so 90 is looked for from the back and
    // 20 from the front.
    if (e[indexCount / 2].number < number) {
        for (int32_t i = indexCount - 1; i >= 0; --i)
            if (hitAt(i)) {
                lastHit = i;
                return e + i;
            }
    } else {
        for (int32_t i = 0; i < indexCount; ++i)
            if (hitAt(i)) {
                lastHit = i;
                return e + i;
            }
    }
    return nullptr;
}

int bCursor::GotoIndexed(int32_t tagId, int32_t number, bCursor& target)
{
    const IndexEntry* e = IndexFind(tagId, number, target.lastHit);
    if (!e)
        return 0;
    const int32_t hit = lastHit;
    // The position is passed by value: when target is this cursor, MoveTo frees the index that e
    // points into.
    MoveTo(e->position, target);
    target.lastHit = hit;
    return 1;
}
