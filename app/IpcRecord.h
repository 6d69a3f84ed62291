// IpcRecord: one typed value of the helper-process link (type byte, 32-bit
// length, data), and IpcRecordList, the ordered records of one message.
#ifndef VOK_APP_IPCRECORD_H
#define VOK_APP_IPCRECORD_H

#include <cstdint>

#include "core/ByteBuffer.h"
#include "core/DynArray.h"
#include "core/VokText.h"

class IpcRecord
{
public:
    enum Type
    {
        TypeAnsiText = 1,
        TypeText = 2,
        TypeInt = 3,
        TypeFloat = 4,
        TypeDouble = 5,
        TypeWord = 6,
        TypeByte = 7,
        TypeDword = 8,
        TypeIntArray = 9,
        TypeFloatArray = 10,
        TypeDoubleArray = 11,
        TypeByteArray = 12,
        TypeWordArray = 13,
        TypeDwordArray = 14
    };

    // Bytes before the data: the type byte and the 32-bit length.
    static const uint32_t HeaderSize = 5;

    IpcRecord() {}
    IpcRecord(const IpcRecord& other) : m_bytes(other.m_bytes) {}
    IpcRecord& operator=(const IpcRecord& other);

    // A value of the type with the data as it stands (count bytes).
    bool Set(uint8_t type, const void* data, uint32_t count);
    void SetAnsiText(const char* s);
    void SetText(const char16_t* s);
    void SetInt(int32_t value) { Set(TypeInt, &value, 4); }
    void SetFloat(float value) { Set(TypeFloat, &value, 4); }
    void SetDouble(double value) { Set(TypeDouble, &value, 8); }
    void SetWord(uint16_t value) { Set(TypeWord, &value, 2); }
    void SetByte(uint8_t value) { Set(TypeByte, &value, 1); }
    void SetDword(uint32_t value) { Set(TypeDword, &value, 4); }
    bool SetIntArray(const int32_t* values, uint32_t count);
    bool SetFloatArray(const float* values, uint32_t count);
    bool SetDoubleArray(const double* values, uint32_t count);
    bool SetByteArray(const uint8_t* values, uint32_t count);
    bool SetWordArray(const uint16_t* values, uint32_t count);
    bool SetDwordArray(const uint32_t* values, uint32_t count);
    // A zero value of a scalar or text type (texts with length 0); any other
    // type empties the record. Returns whether a value was made.
    bool SetZero(uint8_t type);

    // Takes one encoded record from the start of the bytes. False (and the
    // record emptied) for a bad type byte or a length that is negative or
    // reaches past the bytes available.
    bool FromBytes(const uint8_t* bytes, uint64_t available);

    void Clear() { m_bytes.Clear(); }
    bool IsEmpty() const { return m_bytes.IsEmpty(); }
    // 0 for an empty record.
    uint8_t Type() const;
    // The data length L; 0 for an empty record.
    int32_t DataLength() const;
    const uint8_t* Data() const;
    // The whole encoded record.
    const ByteBuffer& Bytes() const { return m_bytes; }
    uint64_t Size() const { return m_bytes.Size(); }

    // Scalars read 0 unless type and length match exactly.
    int32_t GetInt() const;
    float GetFloat() const;
    // Types 5 and 4 (widened).
    double GetReal() const;
    uint16_t GetWord() const;
    uint8_t GetByte() const;
    uint32_t GetDword() const;
    // Types 1 and 2 without the terminator; empty for anything else.
    VokText GetText() const;
    bool IsText() const { return Type() == TypeAnsiText || Type() == TypeText; }

    // Elements of an array record; 1 for another non-empty record, 0 for an
    // empty one.
    int32_t ElementCount() const;
    static uint32_t ElementSize(uint8_t type);
    // Array elements by index; 0 outside the data or for another type.
    int32_t GetIntAt(int32_t i) const;
    float GetFloatAt(int32_t i) const;
    double GetDoubleAt(int32_t i) const;
    uint8_t GetByteAt(int32_t i) const;
    uint16_t GetWordAt(int32_t i) const;
    uint32_t GetDwordAt(int32_t i) const;

    // Tracing text: texts in double quotes, "<NULL>" for a text of length 0,
    // "*Unknown*" for types outside 1 to 8.
    VokText DisplayText() const;

private:
    bool ReadElement(uint8_t type, int32_t i, void* out, uint32_t width) const;
    bool ReadScalar(uint8_t type, void* out, uint32_t width) const;

    ByteBuffer m_bytes;
};

class IpcRecordList : public DynArray<IpcRecord>
{
public:
    IpcRecordList() {}
    void Add(const IpcRecord& record) { InsertAt(record, -1); }
    // Bytes of all records together.
    uint64_t TotalSize();
    // The display texts of the records joined by single blanks.
    VokText DisplayText();
};

#endif
