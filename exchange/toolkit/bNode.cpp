/*
 * Builds and edits a tree of nodes and converts it to a flat byte stream and back. Pack writes
 * children, attributes and value in that order and ReadContent reads them in the same order, so
 * the two must change together. Child records nest: AppendChildren calls AppendNodeRecord, which
 * calls AppendChildren again for an expanded child, and the readers mirror this. A node can hold
 * its expanded arrays, its packed stream or both, and Pin and Unpin move between these states by
 * counting users. Searches and edits work on the expanded arrays alone.
 */
#include "exchange/toolkit/bNode.h"

#include <cstring>
#include <new>

bAttribute::bAttribute(int32_t nameId, const char16_t* text, bool decode) : name(nameId)
{
    value.SetFromText(text, decode);
}

// The caller owns the copy, which is null when memory runs out.
bAttribute* bAttribute::Copy() const
{
    bAttribute* a = new (std::nothrow) bAttribute(name);
    if (a)
        a->value.CopyFrom(value);
    return a;
}

// Empty slots and attributes that cannot be copied are left out, so the new list may be shorter
// than copyFrom. The array is created only with the first copied attribute; without one,
// attributes stays null.
bNode::bNode(int32_t tagId, const char16_t* text, bPtrArray<bAttribute>* copyFrom)
    : pins(0), tag(tagId), children(nullptr), attributes(nullptr), packed(nullptr)
{
    if (text)
        value.SetFromText(text, false);
    if (copyFrom) {
        for (int32_t i = 0; i < copyFrom->Count(); ++i) {
            bAttribute* a = copyFrom->At(i);
            if (!a)
                continue;
            bAttribute* c = a->Copy();
            if (!c)
                continue;
            if (!attributes)
                attributes = new (std::nothrow) bPtrArray<bAttribute>();
            if (attributes)
                attributes->InsertAt(c, -1);
            else
                delete c;
        }
    }
}

bNode::~bNode()
{
    ReleaseArrays();
    delete packed;
}

// Deleting the arrays destroys the whole subtree through bPtrArray. The pointers must become null,
// because Pin and Unpack take null arrays as the sign that the content has to be read from the
// stream.
void bNode::ReleaseArrays()
{
    delete children;
    children = nullptr;
    delete attributes;
    attributes = nullptr;
}

bNode* bNode::ChildAt(int32_t index) const
{
    return children ? children->At(index) : nullptr;
}

// Returns the first direct child with the tag. A packed node whose arrays were released has a
// child count of 0, so nothing is found until it is pinned or unpacked.
bNode* bNode::FindChild(int32_t tagId) const
{
    for (int32_t i = 0; i < ChildCount(); ++i)
        if (children->At(i) && children->At(i)->tag == tagId)
            return children->At(i);
    return nullptr;
}

// Ownership passes to this node whatever happens: a child that cannot be stored is deleted, so the
// caller must not delete it again.
void bNode::AppendChild(bNode* child)
{
    if (!child)
        return;
    if (!children)
        children = new (std::nothrow) bPtrArray<bNode>();
    if (!children) {
        delete child;
        return;
    }
    // InsertAt reports failure only through an unchanged or cleared count, hence the comparison.
    const int32_t before = children->Count();
    children->InsertAt(child, -1);
    if (children->Count() != before + 1)
        delete child;
}

bool bNode::DetachChild(bNode* child)
{
    if (!children)
        return false;
    const int32_t at = children->IndexOf(child);
    if (at < 0)
        return false;
    // RemoveAt destroys what its slots point to. With the slot set to null first, it deletes
    // nothing and just closes the gap, and the caller then owns the child.
    children->At(at) = nullptr;
    children->RemoveAt(at, 1);
    return true;
}

bNode* bNode::AddChild(int32_t tagId, const char16_t* text)
{
    bNode* child = new (std::nothrow) bNode(tagId, text);
    if (!child)
        return nullptr;
    // AppendChild may already have deleted the child, so the pointer is returned only when the
    // count shows that it was stored.
    const int32_t before = ChildCount();
    AppendChild(child);
    return ChildCount() == before + 1 ? child : nullptr;
}

bAttribute* bNode::AttributeAt(int32_t index) const
{
    return attributes ? attributes->At(index) : nullptr;
}

bAttribute* bNode::FindAttribute(int32_t nameId) const
{
    for (int32_t i = 0; i < AttributeCount(); ++i)
        if (attributes->At(i) && attributes->At(i)->name == nameId)
            return attributes->At(i);
    return nullptr;
}

// Reuses the attribute with this name id if there is one, otherwise appends a new one. Null text
// leaves an existing value untouched, which lets the typed setters fetch or create the attribute
// here and then store their own value. The node keeps ownership of the result.
bAttribute* bNode::SetAttribute(int32_t nameId, const char16_t* text, bool decode)
{
    bAttribute* a = FindAttribute(nameId);
    if (a) {
        if (text)
            a->value.SetFromText(text, decode);
        return a;
    }
    if (!attributes)
        attributes = new (std::nothrow) bPtrArray<bAttribute>();
    if (!attributes)
        return nullptr;
    a = new (std::nothrow) bAttribute(nameId, text, decode);
    if (!a)
        return nullptr;
    const int32_t before = attributes->Count();
    attributes->InsertAt(a, -1);
    if (attributes->Count() != before + 1) {
        delete a;
        return nullptr;
    }
    return a;
}

bAttribute* bNode::SetAttributeValue(int32_t nameId, const bValue& v)
{
    bAttribute* a = SetAttribute(nameId, nullptr, false);
    if (a)
        a->value.CopyFrom(v);
    return a;
}

bAttribute* bNode::SetAttributeText(int32_t nameId, const char16_t* text)
{
    bAttribute* a = SetAttribute(nameId, nullptr, false);
    // Stores through SetText, the call ReadValueRecord uses for text, instead of typing the value
    // from its characters.
    if (a)
        a->value.SetText(text, false);
    return a;
}

bAttribute* bNode::SetAttributeInt(int32_t nameId, int32_t v)
{
    bAttribute* a = SetAttribute(nameId, nullptr, false);
    if (a)
        a->value.SetInt(v);
    return a;
}

bAttribute* bNode::SetAttributeReal(int32_t nameId, double v)
{
    bAttribute* a = SetAttribute(nameId, nullptr, false);
    if (a)
        a->value.SetReal(v);
    return a;
}

bAttribute* bNode::SetAttributeBool(int32_t nameId, int32_t v)
{
    bAttribute* a = SetAttribute(nameId, nullptr, false);
    if (a)
        a->value.SetBool(v);
    return a;
}

// Does nothing and returns 0 while a packed stream exists, so changed content is packed again only
// after the old stream is dropped, as Unpin does. The value stays in the node even when the arrays
// are released.
int bNode::Pack(bool keepExpanded)
{
    if (packed)
        return 0;
    packed = new (std::nothrow) bStream();
    if (!packed)
        return 0;
    packed->AppendChildren(children);
    packed->AppendAttributes(attributes);
    packed->AppendValueRecord(value);
    packed->Pack();
    if (!keepExpanded)
        ReleaseArrays();
    return 1;
}

// Overwrites both array pointers without freeing them, so callers must make sure they are null.
// The position is a local copy that each reader moves on to the next part.
void bNode::ReadContent(bStream& stream, uint64_t position)
{
    children = stream.ReadChildren(position);
    attributes = stream.ReadAttributes(position);
    stream.ReadValueRecord(value, position);
}

// Only the first pin of a collapsed node reads the stream; further pins just count. The stream is
// kept, so Unpin can drop the arrays again. Each Pin needs one Unpin.
void bNode::Pin()
{
    if (pins == 0 && !children && !attributes && packed) {
        packed->Unpack();
        ReadContent(*packed, 0);
    }
    ++pins;
}

void bNode::Unpin(bool repack)
{
    if (pins > 0)
        --pins;
    // When the last pin goes, pointers to children or attributes of a packed node become invalid.
    // With repack, the old stream is deleted first because Pack refuses to run beside it. Without
    // repack, the arrays are dropped and changes made to them are not kept.
    if (pins == 0 && packed) {
        if (repack) {
            delete packed;
            packed = nullptr;
            Pack(false);
        } else {
            ReleaseArrays();
        }
    }
}

// Expands regardless of pins and returns 1, or 0 when an array is already present or there is no
// stream. Without keepPacked the node afterwards counts as not packed.
int bNode::Unpack(bool keepPacked)
{
    if (children || attributes || !packed)
        return 0;
    packed->Unpack();
    ReadContent(*packed, 0);
    if (!keepPacked) {
        delete packed;
        packed = nullptr;
    }
    return 1;
}

uint64_t bNode::MemorySize() const
{
    // Adds the payload of the node's own value by element width, so a text of 10 characters adds
    // 20 bytes, then goes down through the children. Attributes count at their fixed size.
    uint64_t n = sizeof(bNode);
    if (value.Kind() == bValue::KindText)
        n += uint64_t(value.Count()) * 2;
    else if (value.Kind() == bValue::KindReals)
        n += uint64_t(value.Count()) * 8;
    else if (value.Kind() == bValue::KindInts)
        n += uint64_t(value.Count()) * 4;
    if (children) {
        n += sizeof(*children) + children->CapacityBytes();
        for (int32_t i = 0; i < children->Count(); ++i)
            if (children->At(i))
                n += children->At(i)->MemorySize();
    }
    if (attributes) {
        n += sizeof(*attributes) + attributes->CapacityBytes();
        n += uint64_t(attributes->Count()) * sizeof(bAttribute);
    }
    if (packed)
        n += sizeof(bStream) + packed->Size();
    return n;
}

// ---- compact records ---------------------------------------------------------

namespace {

// Patches the 64-bit length at start with the bytes appended after it.
void bPatchLength(bStream& s, uint64_t start)
{
    // The length leaves out its own 8 bytes: a record from 100 to 125 stores 17.
    const uint64_t length = s.used - start - 8;
    std::memcpy(s.block.At(start), &length, 8);
}

} // namespace

// Writes one kind byte followed by a payload that depends on it. Three integers in a KindInts
// value take 1 + 4 + 12 = 17 bytes; a kind without a case here is just its byte.
void bStream::AppendValueRecord(const bValue& value)
{
    const uint8_t kind = value.Kind();
    Append(&kind, 1);
    switch (kind) {
    case bValue::KindText:
        AppendString(value.TextChars());
        break;
    case bValue::KindReal: {
        const double d = value.ToReal();
        Append(&d, 8);
        break;
    }
    case bValue::KindInt:
    case bValue::KindBool: {
        const int32_t i = kind == bValue::KindInt ? value.ToInt() : value.ToBool();
        Append(&i, 4);
        break;
    }
    case bValue::KindReals:
    case bValue::KindInts: {
        const int32_t n = int32_t(value.Count());
        Append(&n, 4);
        bBlock raw = value.RawBytes();
        if (raw.size)
            Append(raw.data, raw.size);
        raw.Free();
        break;
    }
    }
}

void bStream::ReadValueRecord(bValue& value, uint64_t& position)
{
    uint8_t kind = 0;
    ReadAt(&kind, 1, position);
    switch (kind) {
    case bValue::KindText: {
        bText t = ReadString(position);
        value.SetText(t.CStr(), false);
        break;
    }
    case bValue::KindReal: {
        double d = 0;
        ReadAt(&d, 8, position);
        value.SetReal(d);
        break;
    }
    case bValue::KindInt:
    case bValue::KindBool: {
        int32_t i = 0;
        ReadAt(&i, 4, position);
        if (kind == bValue::KindInt)
            value.SetInt(i);
        else
            value.SetBool(i);
        break;
    }
    case bValue::KindReals:
    case bValue::KindInts: {
        int32_t n = 0;
        ReadAt(&n, 4, position);
        // The product is formed in 64 bits, so a large count cannot wrap past the check. After an
        // early break, the enclosing record's length still leads the reader to the next record.
        const uint64_t width = kind == bValue::KindReals ? 8 : 4;
        // A count the stream cannot hold reads nothing.
        if (n <= 0 || uint64_t(n) * width > used - position)
            break;
        bBlock raw;
        raw.Init(uint64_t(n) * width);
        if (raw.data && ReadAt(raw.data, raw.size, position))
            value.SetFromBlock(raw, kind);
        raw.Free();
        break;
    }
    default:
        break;
    }
}

void bStream::AppendNodeRecord(bNode& node)
{
    const uint64_t start = used;
    const uint64_t zero = 0;
    // Holds the place of the length, which is known only once the content has been appended.
    Append(&zero, 8);
    Append(&node.tag, 4);
    const int32_t p = node.packed ? 1 : 0;
    Append(&p, 4);
    // A packed node is embedded as its stream without being expanded, even if its arrays are also
    // present, so changes in those arrays are not written.
    if (p) {
        AppendStream(*node.packed);
    } else {
        AppendChildren(node.children);
        AppendAttributes(node.attributes);
        AppendValueRecord(node.value);
    }
    // Patches only if the placeholder really lies inside the block.
    if (block.size >= start + 8)
        bPatchLength(*this, start);
}

bNode* bStream::ReadNodeRecord(uint64_t& position)
{
    bNode* node = new (std::nothrow) bNode(0);
    if (!node)
        return nullptr;
    const uint64_t start = position;
    uint64_t length = 0;
    ReadAt(&length, 8, position);
    ReadAt(&node->tag, 4, position);
    int32_t p = 0;
    ReadAt(&p, 4, position);
    // A packed child stays packed: its arrays and value are filled in only by a later Pin or
    // Unpack.
    if (p) {
        node->packed = ReadStream(position);
    } else {
        node->children = ReadChildren(position);
        node->attributes = ReadAttributes(position);
        ReadValueRecord(node->value, position);
    }
    const uint64_t end = start + 8 + length;
    // Continues at the recorded end, however much of the content was understood, so the next
    // record starts in the right place. With start 100 and length 17 that is 125; an end that
    // wraps around or passes the data becomes used.
    position = end < start || end > used ? used : end;
    return node;
}

void bStream::AppendChildren(bPtrArray<bNode>* children)
{
    const int32_t n = children ? children->Count() : 0;
    Append(&n, 4);
    for (int32_t i = 0; i < n; ++i)
        if (children->At(i))
            AppendNodeRecord(*children->At(i));
        else {
            // The count is already written, so an empty slot needs a record too; it is read back
            // as a node with tag 0.
            bNode empty(0);
            AppendNodeRecord(empty);
        }
}

bPtrArray<bNode>* bStream::ReadChildren(uint64_t& position)
{
    int32_t n = 0;
    ReadAt(&n, 4, position);
    // Every record takes at least 16 bytes.
    if (n <= 0 || uint64_t(n) * 16 > used - position)
        return nullptr;
    bPtrArray<bNode>* list = new (std::nothrow) bPtrArray<bNode>();
    if (!list)
        return nullptr;
    for (int32_t i = 0; i < n; ++i) {
        bNode* child = ReadNodeRecord(position);
        if (child)
            list->InsertAt(child, -1);
    }
    return list;
}

void bStream::AppendAttributes(bPtrArray<bAttribute>* attributes)
{
    const int32_t n = attributes ? attributes->Count() : 0;
    Append(&n, 4);
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t start = used;
        const uint64_t zero = 0;
        Append(&zero, 8);
        bAttribute* a = attributes->At(i);
        // An empty slot is written with name 0 and a default value to keep the number of records
        // equal to n.
        const int32_t name = a ? a->name : 0;
        Append(&name, 4);
        if (a)
            AppendValueRecord(a->value);
        else
            AppendValueRecord(bValue());
        if (block.size >= start + 8)
            bPatchLength(*this, start);
    }
}

// Moves to the recorded end just as ReadNodeRecord does, so a value that could not be read does
// not shift the attributes after it.
void bStream::ReadAttributeRecord(bAttribute& attribute, uint64_t& position)
{
    const uint64_t start = position;
    uint64_t length = 0;
    ReadAt(&length, 8, position);
    ReadAt(&attribute.name, 4, position);
    ReadValueRecord(attribute.value, position);
    const uint64_t end = start + 8 + length;
    position = end < start || end > used ? used : end;
}

bPtrArray<bAttribute>* bStream::ReadAttributes(uint64_t& position)
{
    int32_t n = 0;
    ReadAt(&n, 4, position);
    // The smallest attribute record has 8 bytes of length, 4 of name and 1 of kind, 13 in all, so
    // 10 attributes need at least 130 remaining bytes.
    if (n <= 0 || uint64_t(n) * 13 > used - position)
        return nullptr;
    bPtrArray<bAttribute>* list = new (std::nothrow) bPtrArray<bAttribute>();
    if (!list)
        return nullptr;
    for (int32_t i = 0; i < n; ++i) {
        bAttribute* a = new (std::nothrow) bAttribute(0);
        if (!a)
            break;
        ReadAttributeRecord(*a, position);
        list->InsertAt(a, -1);
    }
    return list;
}
