// IpcValue: a typed value of the helper link in its wire form (type byte,
// 32-bit little-endian length, payload), with the readers and writers the
// link's callers use; IpcListNode carries one value in a chain.
#ifndef VOK_GUI_SUPPORT_IPCVALUE_H
#define VOK_GUI_SUPPORT_IPCVALUE_H

#include <cstdint>

#include "app/IpcRecord.h"

class IpcValue : public IpcRecord
{
public:
    IpcValue() {}
    IpcValue(const IpcRecord& other) : IpcRecord(other) {}

    // Writers replace the whole value; false (and the value emptied) for an
    // unknown type or a payload too large for the link.
    bool SetRaw(uint8_t type, const void* payload, uint32_t length)
    {
        return Set(type, payload, length);
    }
    void SetShort(uint16_t value) { SetWord(value); }
    void SetUInt(uint32_t value) { SetDword(value); }
    // Elements of an array type (9 to 14); without elements, with count 0 or
    // with another type the payload is empty.
    bool SetArray(uint8_t type, uint32_t count, const void* elements);

    // Copies one serialized value from memory that holds available bytes
    // (a shared view as a rule). Returns the bytes taken (header included);
    // 0, and the value emptied, for no address, a type byte of 0 or 255
    // (nothing there), an unknown type, or a length that reaches past the
    // bytes available.
    uint64_t Load(const void* address, uint64_t available);
    // Writes the value to memory of size bytes; false when it does not fit.
    bool Store(void* address, uint64_t size) const;

    bool IsSet() const { return !IsEmpty(); }
    uint8_t GetType() const { return Type(); }
    bool IsType(uint8_t type) const { return type != 0 && Type() == type; }
    bool IsTextType() const { return IsText(); }
    bool IsReal() const { return Type() == TypeFloat || Type() == TypeDouble; }
    bool IsArray() const { return Type() >= TypeIntArray && Type() <= TypeDwordArray; }

    uint16_t GetShort() const { return GetWord(); }
    uint32_t GetUInt() const { return GetDword(); }
    double GetDouble() const { return Type() == TypeDouble ? GetReal() : 0.0; }

    // Array elements by the value's type; 0 outside the payload or for
    // another type.
    int32_t GetIntElement(int32_t index) const { return GetIntAt(index); }
    float GetFloatElement(int32_t index) const { return GetFloatAt(index); }
    double GetDoubleElement(int32_t index) const { return GetDoubleAt(index); }
    uint8_t GetByteElement(int32_t index) const { return GetByteAt(index); }
    uint16_t GetShortElement(int32_t index) const { return GetWordAt(index); }
    uint32_t GetUIntElement(int32_t index) const { return GetDwordAt(index); }
    // Elements of an array, 1 for another value, 0 when empty.
    int32_t GetCount() const { return ElementCount(); }

    VokText GetTextValue() const { return GetText(); }
    // The payload of a non-empty wide (type 2) or narrow (type 1) text, else
    // null. Not aligned: read it unit by unit.
    const char16_t* GetTextPointer() const;
    const char* GetAnsiPointer() const;
    // A text value of length 0 (written from a null text).
    bool IsEmptyText() const { return IsText() && DataLength() == 0; }

    const uint8_t* GetPayload(uint32_t& length) const;
    // Copy the payload only when its length is exactly length.
    bool CopyPayload(void* destination, uint32_t length) const;
    bool CopyBytes(void* destination, uint32_t length) const;

    // Diagnostic text: decimals, reals with 4 places, hexadecimal for the
    // unsigned types, texts in quotes or "<NULL>", "*Unknown*" otherwise.
    VokText ToDisplayText() const;
};

// One value in a chain. The second link points at the slot that holds the
// node, so that a node can unhook itself.
class IpcListNode
{
public:
    explicit IpcListNode(const IpcValue& value) : next(nullptr), slot(nullptr), value(value) {}

    // Stores the node in the slot and remembers the slot.
    void LinkInto(IpcListNode** target)
    {
        if (!target)
            return;
        *target = this;
        slot = target;
    }

    IpcListNode* next;
    IpcListNode** slot;
    IpcValue value;
};

// True when the number is 1 or more (with a small tolerance): the helper's
// version test of the link's client.
inline bool IsAtLeastOne(double number)
{
    return number - 1.0 > -0.00001;
}

#endif
