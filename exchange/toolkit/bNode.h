// bAttribute and bNode: the node tree of toolkit documents. A node has a
// tag id, a typed value, attributes and children; its content can be packed
// into a compressed record stream and pinned while it is in use.
#ifndef VOK_EXCHANGE_TOOLKIT_BNODE_H
#define VOK_EXCHANGE_TOOLKIT_BNODE_H

#include <cstdint>

#include "exchange/toolkit/bPtrArray.h"
#include "exchange/toolkit/bStream.h"
#include "exchange/toolkit/bValue.h"

class bAttribute
{
public:
    explicit bAttribute(int32_t nameId = 0, const char16_t* text = nullptr, bool decode = false);
    bAttribute* Copy() const;

    int32_t name;
    bValue value;
};

class bNode
{
public:
    // The value is typed from the text; the attributes are copied in order.
    bNode(int32_t tagId, const char16_t* text = nullptr, bPtrArray<bAttribute>* copyFrom = nullptr);
    ~bNode();
    bNode(const bNode&) = delete;
    bNode& operator=(const bNode&) = delete;

    int32_t ChildCount() const { return children ? children->Count() : 0; }
    bNode* ChildAt(int32_t index) const;
    bNode* FindChild(int32_t tagId) const;
    bNode* AddChild(int32_t tagId, const char16_t* text = nullptr);
    // Takes an existing node as the last child.
    void AppendChild(bNode* child);
    // Removes the child from the array without destroying it.
    bool DetachChild(bNode* child);

    int32_t AttributeCount() const { return attributes ? attributes->Count() : 0; }
    bAttribute* AttributeAt(int32_t index) const;
    bAttribute* FindAttribute(int32_t nameId) const;
    bAttribute* SetAttribute(int32_t nameId, const char16_t* text, bool decode);
    bAttribute* SetAttributeValue(int32_t nameId, const bValue& value);
    bAttribute* SetAttributeText(int32_t nameId, const char16_t* text);
    bAttribute* SetAttributeInt(int32_t nameId, int32_t value);
    bAttribute* SetAttributeReal(int32_t nameId, double value);
    bAttribute* SetAttributeBool(int32_t nameId, int32_t value);

    int Pack(bool keepExpanded);
    void Pin();
    void Unpin(bool repack);
    int Unpack(bool keepPacked);
    bool IsPacked() const { return packed != nullptr; }
    uint64_t MemorySize() const;

    int32_t pins;
    int32_t tag;
    bValue value;
    bPtrArray<bNode>* children;
    bPtrArray<bAttribute>* attributes;
    bStream* packed;

private:
    void ReleaseArrays();
    void ReadContent(bStream& stream, uint64_t position);
};

#endif
