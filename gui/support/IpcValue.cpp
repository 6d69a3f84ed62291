// IpcValue: array writing, bounded loading and the readers the record lacks.
#include "gui/support/IpcValue.h"

#include <cstring>

// An unknown type, a count of 0 or null elements go on to Set without a payload, which leaves an
// empty value or a refusal for Set to decide.
bool IpcValue::SetArray(uint8_t type, uint32_t count, const void* elements)
{
    uint32_t size = ElementSize(type);
    if (size == 0 || count == 0 || !elements)
        return Set(type, nullptr, 0);
    // Dividing the limit keeps count * size from wrapping in 32 bits: with elements of 8 bytes the
    // largest count accepted is 0x0FFFFFFE.
    if (count > 0x7FFFFFF0u / size) {
        Clear();
        return false;
    }
    return Set(type, elements, count * size);
}

uint64_t IpcValue::Load(const void* address, uint64_t available)
{
    Clear();
    const uint8_t* bytes = static_cast<const uint8_t*>(address);
    // The first byte is read only once available is known not to be 0; 255 is the mark
    // SharedSection leaves in a section without a value.
    if (!bytes || available == 0 || bytes[0] == 0 || bytes[0] == 255)
        return 0;
    if (!FromBytes(bytes, available))
        return 0;
    return Size();
}

bool IpcValue::Store(void* address, uint64_t size) const
{
    if (!address || IsEmpty() || Size() > size)
        return false;
    memcpy(address, Bytes().Data(), Size());
    return true;
}

const char16_t* IpcValue::GetTextPointer() const
{
    if (Type() != TypeText || DataLength() == 0)
        return nullptr;
    return reinterpret_cast<const char16_t*>(Data());
}

const char* IpcValue::GetAnsiPointer() const
{
    if (Type() != TypeAnsiText || DataLength() == 0)
        return nullptr;
    return reinterpret_cast<const char*>(Data());
}

const uint8_t* IpcValue::GetPayload(uint32_t& length) const
{
    length = uint32_t(DataLength());
    return Data();
}

bool IpcValue::CopyPayload(void* destination, uint32_t length) const
{
    // The match is exact, since a shorter payload would leave the tail of the destination unset. A
    // length of 0 can succeed, but still needs a destination.
    if (!destination || IsEmpty() || uint32_t(DataLength()) != length)
        return false;
    if (length > 0)
        memcpy(destination, Data(), length);
    return true;
}

bool IpcValue::CopyBytes(void* destination, uint32_t length) const
{
    return Type() == TypeByteArray && CopyPayload(destination, length);
}

VokText IpcValue::ToDisplayText() const
{
    VokText text;
    switch (Type()) {
    case TypeAnsiText:
    case TypeText:
        if (DataLength() == 0)
            text = u"<NULL>";
        else
            text = u"\"" + GetText() + u"\"";
        break;
    case TypeInt:
        text.SetInteger(GetInt());
        break;
    case TypeFloat:
    case TypeDouble:
        text.SetReal(GetReal(), 4, 4);
        break;
    // The widths give two digits for each byte of the type, so a byte of 7 keeps its leading zero.
    case TypeWord:
        text.SetHex(GetWord(), 4);
        break;
    case TypeByte:
        text.SetHex(GetByte(), 2);
        break;
    case TypeDword:
        text.SetHex(GetDword(), 8);
        break;
    // Arrays end up here too, as no case above names them.
    default:
        text = u"*Unknown*";
        break;
    }
    return text;
}
