// IpcRecord: encoding and reading of the link's typed values.
#include "app/IpcRecord.h"

#include <cstring>

#include "core/AnsiText.h"

namespace {

// Longest data a record may carry: records never exceed the link's view.
const uint32_t kIpcRecordMaxData = 0x7FFFFFF0u;

// Builds the value from single bytes, lowest first, because the length sits at offset 1 of a
// record and so need not be aligned. The bytes 2C 01 00 00 give 300. A set top bit comes out
// negative, which FromBytes rejects.
int32_t IpcRecordReadLength(const uint8_t* p)
{
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                 (uint32_t(p[3]) << 24);
    return int32_t(v);
}

} // namespace

IpcRecord& IpcRecord::operator=(const IpcRecord& other)
{
    if (this != &other)
        m_bytes.Assign(other.m_bytes);
    return *this;
}

// The other setters and FromBytes all end here, so the record holds either a complete header with
// its data or nothing. The data must not lie in this record's own buffer, because that buffer is
// resized before the copy.
bool IpcRecord::Set(uint8_t type, const void* data, uint32_t count)
{
    // The limit keeps header plus data within a signed 32-bit length: 0x7FFFFFF0 + 5 is
    // 0x7FFFFFF5. Null data is accepted for a count of 0 alone.
    if (type < TypeAnsiText || type > TypeDwordArray || count > kIpcRecordMaxData ||
        (count > 0 && !data)) {
        m_bytes.Clear();
        return false;
    }
    m_bytes.Resize(HeaderSize + uint64_t(count));
    uint8_t* p = m_bytes.Data();
    p[0] = type;
    // Lowest byte first, the order IpcRecordReadLength expects: 300 is stored as 2C 01 00 00.
    p[1] = uint8_t(count);
    p[2] = uint8_t(count >> 8);
    p[3] = uint8_t(count >> 16);
    p[4] = uint8_t(count >> 24);
    // memcpy must not be given a null pointer even for 0 bytes, and an empty value may come with
    // null data.
    if (count > 0)
        memcpy(p + HeaderSize, data, count);
    return true;
}

void IpcRecord::SetAnsiText(const char* s)
{
    // Null and the empty string stay distinct: null has data length 0, while "" carries its
    // terminator and has length 1.
    if (!s) {
        Set(TypeAnsiText, nullptr, 0);
        return;
    }
    Set(TypeAnsiText, s, uint32_t(strlen(s) + 1));
}

void IpcRecord::SetText(const char16_t* s)
{
    if (!s) {
        Set(TypeText, nullptr, 0);
        return;
    }
    // The count is in bytes and includes the terminator: "abc" takes 2 * (3 + 1) = 8.
    uint32_t n = uint32_t(VokStrLen(s));
    Set(TypeText, s, 2 * (n + 1));
}

bool IpcRecord::SetIntArray(const int32_t* values, uint32_t count)
{
    // The count is tested before it is multiplied, since the product can wrap in 32 bits:
    // 0x40000001 * 4 would become 4 and pass the limit in Set.
    return count <= kIpcRecordMaxData / 4 && Set(TypeIntArray, values, 4 * count);
}

bool IpcRecord::SetFloatArray(const float* values, uint32_t count)
{
    return count <= kIpcRecordMaxData / 4 && Set(TypeFloatArray, values, 4 * count);
}

bool IpcRecord::SetDoubleArray(const double* values, uint32_t count)
{
    // Same guard with the wider element: 0x20000001 * 8 would wrap to 8.
    return count <= kIpcRecordMaxData / 8 && Set(TypeDoubleArray, values, 8 * count);
}

bool IpcRecord::SetByteArray(const uint8_t* values, uint32_t count)
{
    return Set(TypeByteArray, values, count);
}

bool IpcRecord::SetWordArray(const uint16_t* values, uint32_t count)
{
    return count <= kIpcRecordMaxData / 2 && Set(TypeWordArray, values, 2 * count);
}

bool IpcRecord::SetDwordArray(const uint32_t* values, uint32_t count)
{
    return count <= kIpcRecordMaxData / 4 && Set(TypeDwordArray, values, 4 * count);
}

bool IpcRecord::SetZero(uint8_t type)
{
    // Sized for the widest scalar, the double; narrower types take a part of it.
    static const uint8_t zeros[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    switch (type) {
    case TypeAnsiText:
    case TypeText:
        return Set(type, nullptr, 0);
    case TypeInt:
    case TypeFloat:
    case TypeDword:
        return Set(type, zeros, 4);
    case TypeDouble:
        return Set(type, zeros, 8);
    case TypeWord:
        return Set(type, zeros, 2);
    case TypeByte:
        return Set(type, zeros, 1);
    default:
        m_bytes.Clear();
        return false;
    }
}

bool IpcRecord::FromBytes(const uint8_t* bytes, uint64_t available)
{
    // Cleared before the input is examined, so each failing return leaves an empty record. The
    // bytes must therefore not point into this record's own buffer.
    m_bytes.Clear();
    if (!bytes || available < HeaderSize)
        return false;
    // The bytes may be shared with another process: type and length are
    // read once, and the copy gets the values that were checked.
    uint8_t type = bytes[0];
    if (type < TypeAnsiText || type > TypeDwordArray)
        return false;
    int32_t length = IpcRecordReadLength(bytes + 1);
    // At least 5 bytes are available here, so the subtraction cannot wrap. With 12 available a
    // length of 7 passes and 8 fails; bytes behind the record are ignored.
    if (length < 0 || uint64_t(length) > available - HeaderSize)
        return false;
    // The length is not compared with the type here. An integer record with 3 data bytes is taken
    // as it is, and the getters then read it as 0.
    return Set(type, bytes + HeaderSize, uint32_t(length));
}

uint8_t IpcRecord::Type() const
{
    // 0 lies outside the enumeration, so an empty record matches no type in the readers below.
    return m_bytes.Size() >= HeaderSize ? m_bytes.Data()[0] : 0;
}

int32_t IpcRecord::DataLength() const
{
    return m_bytes.Size() >= HeaderSize ? int32_t(m_bytes.Size() - HeaderSize) : 0;
}

const uint8_t* IpcRecord::Data() const
{
    return m_bytes.Size() >= HeaderSize ? m_bytes.Data() + HeaderSize : nullptr;
}

// The output is zeroed first, which lets the getters ignore the result and still return 0 on a
// mismatch. The value is copied out rather than read through a cast pointer, because the data
// starts at offset 5 and may be unaligned.
bool IpcRecord::ReadScalar(uint8_t type, void* out, uint32_t width) const
{
    memset(out, 0, width);
    if (Type() != type || DataLength() != int32_t(width))
        return false;
    memcpy(out, Data(), width);
    return true;
}

int32_t IpcRecord::GetInt() const
{
    int32_t v;
    ReadScalar(TypeInt, &v, 4);
    return v;
}

float IpcRecord::GetFloat() const
{
    float v;
    ReadScalar(TypeFloat, &v, 4);
    return v;
}

double IpcRecord::GetReal() const
{
    double v;
    // A failed first read is the normal case for a float record, which is then tried as such.
    // Integer types are not converted and give 0.0.
    if (ReadScalar(TypeDouble, &v, 8))
        return v;
    float f;
    if (ReadScalar(TypeFloat, &f, 4))
        return double(f);
    return 0.0;
}

uint16_t IpcRecord::GetWord() const
{
    uint16_t v;
    ReadScalar(TypeWord, &v, 2);
    return v;
}

uint8_t IpcRecord::GetByte() const
{
    uint8_t v;
    ReadScalar(TypeByte, &v, 1);
    return v;
}

uint32_t IpcRecord::GetDword() const
{
    uint32_t v;
    ReadScalar(TypeDword, &v, 4);
    return v;
}

VokText IpcRecord::GetText() const
{
    VokText text;
    int32_t length = DataLength();
    const uint8_t* p = Data();
    if (Type() == TypeAnsiText) {
        // The scan is bounded by the data length, so a missing terminator ends the text at the
        // last byte.
        int32_t n = 0;
        while (n < length && p[n] != 0)
            ++n;
        AnsiText ansi;
        ansi.AssignBytes(reinterpret_cast<const char*>(p), n);
        return ansi.ToWide();
    }
    if (Type() == TypeText) {
        // Unit by unit: the data need not be aligned, and a missing
        // terminator ends the text at the data's end.
        int32_t units = length / 2;
        // An odd last byte is left out by the halving: 5 bytes hold 2 units. Each unit is stored
        // low byte first, so 41 00 is 'A'.
        for (int32_t i = 0; i < units; ++i) {
            char16_t c = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
            if (c == 0)
                break;
            text.AppendChar(c);
        }
    }
    return text;
}

// 0 marks a type without elements; ElementCount tests for it before dividing.
uint32_t IpcRecord::ElementSize(uint8_t type)
{
    switch (type) {
    case TypeIntArray:
    case TypeFloatArray:
    case TypeDwordArray:
        return 4;
    case TypeDoubleArray:
        return 8;
    case TypeByteArray:
        return 1;
    case TypeWordArray:
        return 2;
    default:
        return 0;
    }
}

int32_t IpcRecord::ElementCount() const
{
    if (IsEmpty())
        return 0;
    uint32_t size = ElementSize(Type());
    if (size == 0)
        return 1;
    // An incomplete last element is not counted: 10 bytes of 4-byte integers give 2.
    return DataLength() / int32_t(size);
}

bool IpcRecord::ReadElement(uint8_t type, int32_t i, void* out, uint32_t width) const
{
    memset(out, 0, width);
    if (Type() != type || i < 0)
        return false;
    // Computed in 64 bits, since index 0x40000000 times 4 would wrap to 0 in 32 bits and reach the
    // first element. With 12 data bytes and width 4, index 2 ends exactly at 12 and is read; index
    // 3 fails.
    uint64_t offset = uint64_t(i) * width;
    if (offset + width > uint64_t(DataLength()))
        return false;
    memcpy(out, Data() + offset, width);
    return true;
}

int32_t IpcRecord::GetIntAt(int32_t i) const
{
    int32_t v;
    ReadElement(TypeIntArray, i, &v, 4);
    return v;
}

float IpcRecord::GetFloatAt(int32_t i) const
{
    float v;
    ReadElement(TypeFloatArray, i, &v, 4);
    return v;
}

double IpcRecord::GetDoubleAt(int32_t i) const
{
    double v;
    ReadElement(TypeDoubleArray, i, &v, 8);
    return v;
}

uint8_t IpcRecord::GetByteAt(int32_t i) const
{
    uint8_t v;
    ReadElement(TypeByteArray, i, &v, 1);
    return v;
}

uint16_t IpcRecord::GetWordAt(int32_t i) const
{
    uint16_t v;
    ReadElement(TypeWordArray, i, &v, 2);
    return v;
}

uint32_t IpcRecord::GetDwordAt(int32_t i) const
{
    uint32_t v;
    ReadElement(TypeDwordArray, i, &v, 4);
    return v;
}

VokText IpcRecord::DisplayText() const
{
    VokText text;
    switch (Type()) {
    case TypeAnsiText:
    case TypeText:
        // The length is tested rather than the text, so an empty string shows as "" and not as
        // <NULL>.
        if (DataLength() == 0)
            text = u"<NULL>";
        else
            text = u"\"" + GetText() + u"\"";
        break;
    case TypeInt:
        text.Format(u"%d", GetInt());
        break;
    case TypeFloat:
        text.Format(u"%f", double(GetFloat()));
        break;
    case TypeDouble:
        text.Format(u"%f", GetReal());
        break;
    case TypeWord:
        text.Format(u"%u", unsigned(GetWord()));
        break;
    case TypeByte:
        text.Format(u"%u", unsigned(GetByte()));
        break;
    case TypeDword:
        text.Format(u"%u", GetDword());
        break;
    default:
        text = u"*Unknown*";
        break;
    }
    return text;
}

// Headers are included: an integer (5 + 4) and the ANSI text "ab" (5 + 3) give 17. Empty records
// add nothing.
uint64_t IpcRecordList::TotalSize()
{
    uint64_t total = 0;
    for (int32_t i = 0; i < Count(); ++i)
        total += At(i).Size();
    return total;
}

VokText IpcRecordList::DisplayText()
{
    VokText text;
    for (int32_t i = 0; i < Count(); ++i) {
        // The blank goes before each record but the first, so none trails: the integer 3 and the
        // text "ab" give 3 "ab".
        if (i > 0)
            text.AppendChar(u' ');
        text.Append(At(i).DisplayText());
    }
    return text;
}
