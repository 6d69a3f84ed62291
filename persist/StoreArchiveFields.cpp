/*
 * Moves single fields between memory and the record on top of an open archive, with one function
 * for both directions: writing sends the value out, reading overwrites it. Field bytes pass
 * through CheckedTransfer, which on reading holds each block inside the current section and
 * object. Values of variable length start with a count, which is checked against the remaining
 * bytes before memory is taken for it. Two archive settings choose the stored form, one for
 * doubles and one for texts. Shared objects are stored in full on first use and by key afterwards,
 * through a table that both directions fill in the same order.
 */
#include "persist/StoreArchive.h"
#include "persist/ScriptValue.h"
#include "persist/Storable.h"
#include "core/AnsiText.h"
#include "core/Box2D.h"
#include "core/ByteBuffer.h"
#include "core/Checksum64.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/Size2D.h"
#include "core/VokHeap.h"
#include "core/wFileTime.h"
#include "core/wSystemTime.h"

#include <windows.h>

#include <cmath>
#include <cstring>

// The Transfer overloads below pass the fixed counts 16 and 8 to CheckedTransfer, so a structure
// of another size would be cut or overrun.
static_assert(sizeof(RECT) == 16, "rectangles are stored as 16 bytes");
static_assert(sizeof(SYSTEMTIME) == 16, "system times are stored as 16 bytes");
static_assert(sizeof(FILETIME) == 8, "file times are stored as 8 bytes");

namespace {

// Longest text count taken from a file; anything longer is damage.
const int32_t kStoreFieldsMaxTextCount = 0x3FFFFFFF;

// A heap block that frees itself.
class StoreFieldsBlock
{
public:
    // A length of 0 still asks for one byte, so Data() does not rest on how the heap treats an
    // empty request.
    explicit StoreFieldsBlock(uint64_t n)
        : m_data(static_cast<uint8_t*>(VokHeap::Instance()->Alloc(n ? n : 1)))
    {
    }
    ~StoreFieldsBlock() { VokHeap::Instance()->Free(m_data); }
    uint8_t* Data() { return m_data; }

private:
    StoreFieldsBlock(const StoreFieldsBlock&) = delete;
    StoreFieldsBlock& operator=(const StoreFieldsBlock&) = delete;

    uint8_t* m_data;
};

} // namespace

// ---- checked transfer -----------------------------------------------------------

// Reading: n more bytes lie inside the current section and the object.
bool StoreArchive::Fits(uint64_t n) const
{
    // Both lengths leave out a 4-byte word at the start of their range, hence the + 4. With
    // sectionStart 100 and sectionLength 20 the section ends at 124: at position 120 a block of 4
    // fits and one of 5 does not. With no open record, or a length of 0, nothing fits.
    const OpenObject* record = Top();
    if (!record || record->objectLength == 0 || record->sectionLength == 0)
        return false;
    uint64_t end = m_position + n;
    return end <= record->sectionStart + 4 + uint64_t(record->sectionLength) &&
           end <= record->objectStart + 4 + uint64_t(record->objectLength);
}

// Writing is not held to bounds here. A read that would leave the section or object returns false
// without raising an error and without touching block, so a field the record does not hold keeps
// the value the caller gave it.
bool StoreArchive::CheckedTransfer(void* block, uint32_t n)
{
    if (!CanTransfer())
        return false;
    if (IsWriting())
        return RawWrite(block, n);
    if (!Fits(n))
        return false;
    return RawRead(block, n);
}

// A size read from the file must fit what is left of the section, the object
// and the file before anything is made of it.
bool StoreArchive::SizeFits(uint64_t n)
{
    // Beyond the section or object, the count contradicts the record around it and is damage;
    // inside them but past the end of the file, the file is too short.
    if (!Fits(n)) {
        RaiseError(ErrorDamaged);
        return false;
    }
    if (m_position + n > Size()) {
        RaiseError(ErrorReadShort);
        return false;
    }
    return true;
}

// bytesEach may be a lower bound instead of the exact size: the object lists pass 4 and the text
// list passes 1. Ten objects thus need at least 40 bytes left.
bool StoreArchive::CountFits(int64_t count, uint32_t bytesEach)
{
    if (IsWriting())
        return true;
    if (Stopped())
        return false;
    // Dividing MaxOffset avoids a product that could overflow; a bytesEach of 0 divides by 1 and
    // so limits only the count itself.
    if (count < 0 || uint64_t(count) > MaxOffset / (bytesEach ? bytesEach : 1)) {
        RaiseError(ErrorDamaged);
        return false;
    }
    return count == 0 || bytesEach == 0 || SizeFits(uint64_t(count) * bytesEach);
}

// ---- plain values -----------------------------------------------------------------

bool StoreArchive::Transfer(int8_t& value)
{
    return CheckedTransfer(&value, 1);
}

bool StoreArchive::Transfer(uint8_t& value)
{
    return CheckedTransfer(&value, 1);
}

bool StoreArchive::Transfer(int16_t& value)
{
    return CheckedTransfer(&value, 2);
}

bool StoreArchive::Transfer(uint16_t& value)
{
    return CheckedTransfer(&value, 2);
}

bool StoreArchive::Transfer(int32_t& value)
{
    return CheckedTransfer(&value, 4);
}

bool StoreArchive::Transfer(uint32_t& value)
{
    return CheckedTransfer(&value, 4);
}

bool StoreArchive::Transfer(int64_t& value)
{
    return CheckedTransfer(&value, 8);
}

bool StoreArchive::Transfer(uint64_t& value)
{
    return CheckedTransfer(&value, 8);
}

bool StoreArchive::Transfer(bool& value)
{
    // Stored as a 4-byte integer, not one byte. Reading takes any nonzero word as true, and a
    // failed transfer leaves value alone.
    int32_t v = value ? 1 : 0;
    if (!CheckedTransfer(&v, 4))
        return false;
    value = v != 0;
    return true;
}

bool StoreArchive::Transfer(wFileTime& value)
{
    return CheckedTransfer(value.Raw(), 8);
}

bool StoreArchive::Transfer(_FILETIME& value)
{
    return CheckedTransfer(&value, 8);
}

bool StoreArchive::Transfer(wSystemTime& value)
{
    return CheckedTransfer(&value, 16);
}

bool StoreArchive::Transfer(_SYSTEMTIME& value)
{
    return CheckedTransfer(&value, 16);
}

bool StoreArchive::Transfer(tagRECT& value)
{
    return CheckedTransfer(&value, 16);
}

bool StoreArchive::TransferBytes(void* block, uint32_t n)
{
    if (!block || n == 0)
        return false;
    return CheckedTransfer(block, n);
}

// ---- doubles and 2D values --------------------------------------------------------

bool StoreArchive::TransferDouble(double& value)
{
    if (!CanTransfer())
        return false;
    bool moved;
    if (m_floatDoubles) {
        // f starts as the rounded current value and is overwritten by a read. If 0.1 is in memory
        // and its float form is in the file, the two floats match and value stays 0.1; taking f
        // would give about 0.100000001.
        float f = float(value);
        moved = CheckedTransfer(&f, 4);
        // A value that rounds to the stored float keeps its full precision.
        if (moved && IsReading() && f != float(value))
            value = f;
    } else {
        moved = CheckedTransfer(&value, 8);
    }
    // After a read, magnitudes below 1e-30 become exactly 0, even when nothing was moved: 1e-35
    // gives 0, 1e-20 stays.
    if (IsReading() && std::fabs(value) < 1e-30)
        value = 0;
    return moved;
}

// One block of doubles; files with 4-byte floats move them one by one.
bool StoreArchive::TransferDoubles(double* values, int32_t count)
{
    if (!m_floatDoubles)
        return CheckedTransfer(values, uint32_t(count) * 8);
    // Each value is moved and bounded alone, so a short section can fill only the front of the
    // array: with 8 bytes left and count 3, two values change, the third keeps what it held, and
    // the result is still true. Writing rounds the array to floats too, which is why the callers
    // here pass local copies.
    bool moved = false;
    for (int32_t i = 0; i < count; ++i) {
        float f = float(values[i]);
        if (CheckedTransfer(&f, 4)) {
            values[i] = f;
            moved = true;
        }
    }
    return moved;
}

bool StoreArchive::TransferPoint2D(Point2D& point)
{
    // Starting from the current values matters when reading: after a partial read the remaining
    // ones are set back to what they were.
    double v[3] = {point.X(), point.Y(), point.Tolerance()};
    if (!TransferDoubles(v, 3))
        return false;
    if (IsReading()) {
        point.Set(v[0], v[1]);
        point.SetTolerance(v[2]);
    }
    return true;
}

bool StoreArchive::TransferSize2D(Size2D& size)
{
    double v[3] = {size.Width(), size.Height(), size.Tolerance()};
    if (!TransferDoubles(v, 3))
        return false;
    if (IsReading()) {
        size.Width() = v[0];
        size.Height() = v[1];
        size.SetTolerance(v[2]);
    }
    return true;
}

bool StoreArchive::TransferBox2D(Box2D& box)
{
    double v[6] = {box.MinX(), box.MinY(), box.Min().Tolerance(),
                   box.MaxX(), box.MaxY(), box.Max().Tolerance()};
    if (!TransferDoubles(v, 6))
        return false;
    if (IsReading()) {
        box.SetMin(v[0], v[1]);
        box.Min().SetTolerance(v[2]);
        box.SetMax(v[3], v[4]);
        box.Max().SetTolerance(v[5]);
    }
    return true;
}

// ---- texts --------------------------------------------------------------------------

bool StoreArchive::TransferText(VokText& text)
{
    if (!CanTransfer())
        return false;
    if (m_utf16Texts == 1)
        return TransferWideText(text, false);
    if (m_utf16Texts == 0)
        return TransferAnsiText(text);
    RaiseError(ErrorEncoding);
    return false;
}

// Differs from TransferText only in 8-bit archives, where the code page is bypassed; UTF-16
// archives store both the same way.
bool StoreArchive::TransferRawText(VokText& text)
{
    if (!CanTransfer())
        return false;
    if (m_utf16Texts == 1)
        return TransferWideText(text, true);
    if (m_utf16Texts == 0)
        return TransferRawAnsiText(text);
    RaiseError(ErrorEncoding);
    return false;
}

// Count word (characters + 1), then the units with their terminator.
bool StoreArchive::TransferWideText(VokText& text, bool raw)
{
    if (IsWriting()) {
        // The text abc gives a count of 4 and then 8 bytes, terminator included, so 12 bytes in
        // all.
        int32_t count = text.Length() + 1;
        if (!CheckedTransfer(&count, 4))
            return false;
        return CheckedTransfer(text.CStr(), uint32_t(count) * 2);
    }
    text.Clear();
    int32_t count = 0;
    if (!CheckedTransfer(&count, 4) || count == 0)
        return false;
    if (count < 0 || count > kStoreFieldsMaxTextCount) {
        RaiseError(ErrorDamaged);
        return false;
    }
    // An empty text still has its terminator in the file, which must be read for the next field to
    // start at the right place.
    if (count == 1) {
        char16_t zero = 0;
        return CheckedTransfer(&zero, 2);
    }
    // Checked before Reserve, so that a damaged count cannot ask for memory the file could not
    // fill.
    if (!SizeFits(uint64_t(count) * 2))
        return false;
    text.Reserve(count - 1, false);
    char16_t* units = text.CStr();
    if (!CheckedTransfer(units, uint32_t(count) * 2)) {
        units[0] = 0;
        text.UpdateLength();
        return false;
    }
    // The last stored unit is not relied on to be 0.
    units[count - 1] = 0;
    text.UpdateLength();
    return true;
}

// Count word (bytes + 1), then the bytes in the ANSI code page with their
// terminator.
bool StoreArchive::TransferAnsiText(VokText& text)
{
    if (IsWriting()) {
        AnsiText ansi(text.CStr());
        // Counts bytes after conversion, which in a multi-byte code page can exceed the number of
        // characters.
        int32_t count = ansi.Length() + 1;
        if (!CheckedTransfer(&count, 4))
            return false;
        char zero = 0;
        if (ansi.Length() == 0)
            return CheckedTransfer(&zero, 1);
        return CheckedTransfer(ansi.CStr(), uint32_t(count));
    }
    text.Clear();
    int32_t count = 0;
    if (!CheckedTransfer(&count, 4) || count == 0)
        return false;
    if (count < 0 || count > kStoreFieldsMaxTextCount) {
        RaiseError(ErrorDamaged);
        return false;
    }
    if (!SizeFits(uint64_t(count)))
        return false;
    StoreFieldsBlock bytes{uint64_t(count)};
    if (!CheckedTransfer(bytes.Data(), uint32_t(count)))
        return false;
    if (count > 1) {
        AnsiText ansi;
        ansi.AssignBytes(reinterpret_cast<const char*>(bytes.Data()), count - 1);
        text = ansi.ToWide();
    }
    return true;
}

// 8-bit raw texts: the low byte of each character, no code page.
bool StoreArchive::TransferRawAnsiText(VokText& text)
{
    if (IsWriting()) {
        int32_t count = text.Length() + 1;
        if (!CheckedTransfer(&count, 4))
            return false;
        StoreFieldsBlock bytes{uint64_t(count)};
        const char16_t* s = text.CStr();
        // Characters above 0xFF lose their high byte: 0x20AC is stored as 0xAC and reads back as
        // 0x00AC.
        for (int32_t i = 0; i < count - 1; ++i)
            bytes.Data()[i] = uint8_t(s[i] & 0xFF);
        bytes.Data()[count - 1] = 0;
        return CheckedTransfer(bytes.Data(), uint32_t(count));
    }
    text.Clear();
    int32_t count = 0;
    if (!CheckedTransfer(&count, 4) || count == 0)
        return false;
    if (count < 0 || count > kStoreFieldsMaxTextCount) {
        RaiseError(ErrorDamaged);
        return false;
    }
    if (!SizeFits(uint64_t(count)))
        return false;
    StoreFieldsBlock bytes{uint64_t(count)};
    if (!CheckedTransfer(bytes.Data(), uint32_t(count)))
        return false;
    if (count > 1) {
        text.Reserve(count - 1, false);
        char16_t* units = text.CStr();
        for (int32_t i = 0; i < count - 1; ++i)
            units[i] = char16_t(bytes.Data()[i]);
        units[count - 1] = 0;
        text.UpdateLength();
    }
    return true;
}

bool StoreArchive::TransferChar(char16_t& c)
{
    if (!CanTransfer())
        return false;
    if (m_utf16Texts)
        return CheckedTransfer(&c, 2);
    uint8_t byte = uint8_t(c & 0xFF);
    if (!CheckedTransfer(&byte, 1))
        return false;
    // The byte comes back widened as a signed value (0x80 gives 0xFF80).
    if (IsReading())
        c = char16_t(int16_t(int8_t(byte)));
    return true;
}

bool StoreArchive::TransferCharArray(char16_t* array, int32_t capacity)
{
    if (!CanTransfer() || !array)
        return false;
    VokText text;
    if (IsWriting()) {
        int32_t n = 0;
        while (n < capacity && array[n])
            ++n;
        text.Reserve(n, false);
        if (n > 0) {
            memcpy(text.CStr(), array, size_t(n) * 2);
            text.CStr()[n] = 0;
            text.UpdateLength();
        }
        return TransferText(text);
    }
    // The whole stored text is read before it is cut, so the position ends behind it: hello read
    // into a capacity of 4 leaves hel and a terminator. A failed read leaves text empty and thus
    // empties the array; with a capacity of 0 the array is not touched.
    bool moved = TransferText(text);
    if (capacity <= 0)
        return moved;
    int32_t n = text.Length();
    if (n > capacity - 1)
        n = capacity - 1;
    if (n > 0)
        memcpy(array, text.CStr(), size_t(n) * 2);
    array[n] = 0;
    return moved;
}

bool StoreArchive::TransferByteBuffer(ByteBuffer& buffer)
{
    if (!CanTransfer())
        return false;
    if (IsWriting()) {
        if (buffer.Size() > MaxOffset) {
            RaiseError(ErrorWriteShort);
            return false;
        }
        uint32_t length = uint32_t(buffer.Size());
        if (!CheckedTransfer(&length, 4))
            return false;
        return length == 0 || CheckedTransfer(buffer.Data(), length);
    }
    uint32_t length = 0;
    // An empty buffer is written as a bare 0 and reported as success, but reads back as false with
    // the buffer cleared; false alone does not mean an error.
    if (!CheckedTransfer(&length, 4) || length == 0) {
        buffer.Clear();
        return false;
    }
    if (!SizeFits(length)) {
        buffer.Clear();
        return false;
    }
    buffer.Resize(length);
    if (!CheckedTransfer(buffer.Data(), length)) {
        buffer.Clear();
        return false;
    }
    return true;
}

// Byte count N, then each text and a 0, then the end mark 1. A character of
// value 1 inside a text is stored as a blank, since 1 ends the list.
bool StoreArchive::TransferTextList(DynPtrArray<VokText>& list)
{
    if (!CanTransfer())
        return false;
    if (IsWriting()) {
        // The list is built in memory first because its byte count goes in front. In 8-bit form ab
        // and c become 61 62 00 63 00 01, a count of 6; in UTF-16 the same list takes 12. An empty
        // list is just the end mark, so the count written is never 0.
        ByteBuffer block;
        if (m_utf16Texts) {
            for (int32_t i = 0; i < list.Count(); ++i) {
                const VokText* text = list.At(i);
                int32_t n = text ? text->Length() : 0;
                // An offset, not a pointer, since Resize may move the block.
                uint64_t at = block.Size();
                block.Resize(at + uint64_t(n + 1) * 2);
                char16_t* out = reinterpret_cast<char16_t*>(block.Data() + at);
                for (int32_t k = 0; k < n; ++k) {
                    char16_t c = text->CStr()[k];
                    out[k] = c == 1 ? u' ' : c;
                }
                out[n] = 0;
            }
            char16_t end = 1;
            block.Append(&end, 2);
        } else {
            for (int32_t i = 0; i < list.Count(); ++i) {
                const VokText* text = list.At(i);
                AnsiText ansi(text ? text->CStr() : u"");
                uint64_t at = block.Size();
                block.Resize(at + uint64_t(ansi.Length()) + 1);
                uint8_t* out = block.Data() + at;
                for (int32_t k = 0; k < ansi.Length(); ++k) {
                    uint8_t c = uint8_t(ansi.CStr()[k]);
                    out[k] = c == 1 ? uint8_t(' ') : c;
                }
                out[ansi.Length()] = 0;
            }
            uint8_t end = 1;
            block.Append(&end, 1);
        }
        if (block.Size() > MaxOffset) {
            RaiseError(ErrorWriteShort);
            return false;
        }
        uint32_t n = uint32_t(block.Size());
        if (!CheckedTransfer(&n, 4))
            return false;
        return CheckedTransfer(block.Data(), n);
    }

    list.DeleteAll();
    list.Clear();
    uint32_t n = 0;
    if (!CheckedTransfer(&n, 4) || n == 0)
        return false;
    if (!SizeFits(n))
        return false;
    StoreFieldsBlock block{n};
    if (!CheckedTransfer(block.Data(), n))
        return false;
    if (m_utf16Texts) {
        const char16_t* units = reinterpret_cast<const char16_t*>(block.Data());
        // Halving drops an odd last byte. The scan also ends at the block's end, so a missing end
        // mark or terminator cannot carry it further. For ab and c the first text spans units 0 to
        // 2, the second 3 to 4, and unit 5 is the end mark.
        uint32_t count = n / 2;
        uint32_t i = 0;
        while (i < count && units[i] != 1) {
            uint32_t end = i;
            while (end < count && units[end] != 0)
                ++end;
            // A terminator with nothing before it gives an empty text that keeps its place in the
            // list; an empty slot that was written comes back this way too.
            VokText* text = new VokText;
            if (end > i) {
                text->Reserve(int32_t(end - i), false);
                memcpy(text->CStr(), units + i, size_t(end - i) * 2);
                text->CStr()[end - i] = 0;
                text->UpdateLength();
            }
            list.InsertAt(text, -1);
            i = end + 1;
        }
    } else {
        const char* bytes = reinterpret_cast<const char*>(block.Data());
        uint32_t i = 0;
        while (i < n && bytes[i] != 1) {
            uint32_t end = i;
            while (end < n && bytes[end] != 0)
                ++end;
            AnsiText ansi;
            if (end > i)
                ansi.AssignBytes(bytes + i, int32_t(end - i));
            list.InsertAt(new VokText(ansi.ToWide()), -1);
            i = end + 1;
        }
    }
    return true;
}

// ---- script values and shared objects --------------------------------------------

bool StoreArchive::TransferScriptValue(ScriptValue& value, bool nextSection)
{
    if (!CanTransfer())
        return false;
    if (IsWriting()) {
        // Tags: 1 text, 2 object, 3 number, 0 for other kinds, which store nothing more. The
        // results of the single steps are not tested; the archive's Stopped() state decides at the
        // end.
        int32_t tag = 0;
        switch (value.Kind()) {
        case ScriptValue::KindText: {
            tag = 1;
            Transfer(tag);
            VokText text(value.Text());
            TransferText(text);
            break;
        }
        case ScriptValue::KindObject: {
            tag = 2;
            Transfer(tag);
            Storable* object = value.Ref().Object();
            int32_t present = object ? 1 : 0;
            Transfer(present);
            if (object)
                WriteObject(object);
            break;
        }
        case ScriptValue::KindNumber: {
            tag = 3;
            Transfer(tag);
            double number = value.GetNumber();
            TransferDouble(number);
            break;
        }
        default:
            Transfer(tag);
            break;
        }
    } else {
        // A tag of 0 or an unknown one changes nothing: value keeps what it held before the call.
        int32_t tag = 0;
        Transfer(tag);
        if (tag == 1) {
            VokText text;
            TransferText(text);
            if (!Stopped())
                value.Set(text, ScriptValue::KindText, false);
        } else if (tag == 2) {
            int32_t present = 0;
            Transfer(present);
            Storable* object = present ? ReadNewObject() : nullptr;
            // An object made before the archive stopped is still handed over, so that its pointer
            // is not lost.
            if (!Stopped() || object)
                value.SetObject(object, 0);
        } else if (tag == 3) {
            double number = 0;
            TransferDouble(number);
            if (!Stopped())
                value.SetNumber(number);
        }
    }
    if (nextSection)
        NextSection();
    return !Stopped();
}

bool StoreArchive::IsSharedObject(const Storable* object) const
{
    for (int32_t i = 0; i < m_sharedCount; ++i) {
        if (m_shared[i].object == object)
            return true;
    }
    return false;
}

bool StoreArchive::AddSharedObject(uint32_t classId, Storable* object, const uint32_t key[3])
{
    // Grows by 8 entries. Realloc gets the bytes in use as well as the new size; entries are raw
    // memory, so SharedObject must stay free of members that need constructors.
    if (m_sharedCount == m_sharedCapacity) {
        int32_t capacity = m_sharedCapacity + 8;
        m_shared = static_cast<SharedObject*>(VokHeap::Instance()->Realloc(
            m_shared, uint64_t(capacity) * sizeof(SharedObject),
            uint64_t(m_sharedCount) * sizeof(SharedObject)));
        m_sharedCapacity = capacity;
    }
    SharedObject& entry = m_shared[m_sharedCount++];
    entry.classId = classId;
    entry.object = object;
    memcpy(entry.key, key, sizeof(entry.key));
    return true;
}

void StoreArchive::DeleteSharedObjects()
{
    // Objects handed out by TransferSharedObject on reading are these same pointers and are
    // invalid afterwards. The array keeps its capacity for new entries.
    for (int32_t i = 0; i < m_sharedCount; ++i)
        delete m_shared[i].object;
    m_sharedCount = 0;
    m_sharedFrom = 0;
}

// The first word tells the case: -1 for no object, 0 for a first use followed by a 12-byte key and
// the object, or the class id and key of an object stored earlier. Writing one object twice thus
// costs its full record once and 16 bytes the second time. Class ids 0 and -1 would be misread.
bool StoreArchive::TransferSharedObject(Storable*& object, uint32_t checksumFlags)
{
    if (!CanTransfer())
        return false;
    if (IsWriting()) {
        if (!object) {
            int32_t none = -1;
            return Transfer(none);
        }
        for (int32_t i = m_sharedFrom; i < m_sharedCount; ++i) {
            if (m_shared[i].object == object) {
                uint32_t classId = m_shared[i].classId;
                Transfer(classId);
                return CheckedTransfer(m_shared[i].key, 12);
            }
        }
        Checksum64 sum;
        object->AddToChecksum(sum, checksumFlags);
        uint32_t key[3] = {sum.Count(), sum.Low(), sum.High()};
        int32_t first = 0;
        Transfer(first);
        CheckedTransfer(key, 12);
        WriteObject(object);
        // Entered only after its record is written, and likewise when reading, so both tables have
        // the same order. The record itself cannot refer back to the object by key.
        AddSharedObject(object->ClassId(), object, key);
        return !Stopped();
    }

    // Objects of the archive's own table are the archive's to delete.
    if (object && !IsSharedObject(object))
        delete object;
    object = nullptr;
    int32_t word = -1;
    Transfer(word);
    if (word == -1)
        return !Stopped();
    uint32_t key[3] = {0, 0, 0};
    CheckedTransfer(key, 12);
    if (word == 0) {
        Storable* made = ReadNewObject();
        if (made) {
            // The key from the file is kept, not computed again, so later references match it
            // exactly. The table owns the object from here on; the caller only borrows it.
            AddSharedObject(made->ClassId(), made, key);
            object = made;
        }
        return !Stopped();
    }
    // Class id and key must both match, and the first match wins. Without one, object stays null
    // and no error is raised here.
    for (int32_t i = m_sharedFrom; i < m_sharedCount; ++i) {
        const SharedObject& entry = m_shared[i];
        if (entry.classId == uint32_t(word) && memcmp(entry.key, key, sizeof(key)) == 0) {
            object = entry.object;
            break;
        }
    }
    return !Stopped();
}
