/*
 * Pins down the byte form of the archive's field transfers and checks that reading restores them.
 * A FieldCarrier runs a test's function as its Serialise, so the same kind of function describes a
 * write or a read, and both must transfer fields in the same order. FieldsWrite and FieldsSection
 * give the bytes written, FieldsStream builds a stream by hand, and FieldsRead plays one back and
 * returns the error bits. Further tests cover short sections, float files, shared objects and
 * their ownership, and damaged counts. The fixture registers the classes and replaces the message
 * handler for the length of each test.
 */
#include "testing/VokTest.h"
#include "persist/ScriptValue.h"
#include "persist/Storable.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/StoredValueList.h"
#include "core/Box2D.h"
#include "core/ByteBuffer.h"
#include "core/Checksum64.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/Size2D.h"
#include "core/UiMessage.h"
#include "core/VokHeap.h"
#include "core/wFileTime.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Both ids appear as words in the streams, so the hand-built stream and the expected reference
// bytes depend on them.
const uint32_t kCarrierId = 99050001;
const uint32_t kSharedId = 99050002;

// An object whose fields are whatever the test's body transfers.
class FieldCarrier : public Storable
{
public:
    uint32_t ClassId() const override { return kCarrierId; }
    void Serialise(StoreArchive& ar) override
    {
        // A carrier made by the registered factory has no body, and calling an empty std::function
        // would throw.
        if (body)
            body(ar);
        // Closes the object after the body's fields, in both directions; a body therefore must not
        // call it itself.
        ar.EndObject();
    }

    std::function<void(StoreArchive&)> body;
};

// Counts destructor runs, which is how the sharing test sees who deletes an object and when.
int g_sharedDeleted = 0;

class SharedThing : public Storable
{
public:
    explicit SharedThing(int32_t v = 0) : value(v) {}
    ~SharedThing() override { ++g_sharedDeleted; }
    uint32_t ClassId() const override { return kSharedId; }
    void Serialise(StoreArchive& ar) override
    {
        ar.TransferInt32(value);
        ar.EndObject();
    }
    // The key of a shared object comes from its value alone, so two objects with equal values
    // would get equal keys. The sharing test uses 1 and 2 and rebuilds the key of 1 by the same
    // AddInt call.
    void AddToChecksum(Checksum64& sum, uint32_t flags) override { sum.AddInt(value); }

    int32_t value;
};

void FieldsRegisterClasses()
{
    // SetUp calls this before each test, but the registry is program-wide, so the entries are
    // added just once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterStorableClass(StorableRegistry::Instance(),
                          []() -> Storable* { return new FieldCarrier; }, kCarrierId,
                          u"FieldCarrier");
    RegisterStorableClass(StorableRegistry::Instance(),
                          []() -> Storable* { return new SharedThing; }, kSharedId,
                          u"SharedThing");
}

// Turns pairs of hex digits into bytes and skips other characters, so expected bytes can be spaced
// freely. Only capital A to F count as digits; a small letter is skipped like a blank.
std::string FieldsHex(const char* hex)
{
    std::string out;
    int half = -1;
    for (; *hex; ++hex) {
        char c = *hex;
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0)
            continue;
        // Holds the high digit until its partner comes, -1 meaning none is waiting. For "41" it
        // keeps 4, then adds the byte 4 * 16 + 1 = 65, the letter A.
        if (half < 0) {
            half = v;
        } else {
            out += char(half * 16 + v);
            half = -1;
        }
    }
    return out;
}

// Copies the value's memory as it lies; on little-endian Windows 3 becomes 03 00 00 00, the order
// the streams use.
std::string FieldsWord(uint32_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

std::string FieldsFloat(float f)
{
    return std::string(reinterpret_cast<const char*>(&f), 4);
}

// The whole stream of one carrier written with the body.
std::string FieldsWrite(int32_t textMode, const std::function<void(StoreArchive&)>& body)
{
    FieldCarrier carrier;
    carrier.body = body;
    StoreArchive ar(StoreArchive::Writing, 0, 0, nullptr, textMode);
    ByteBuffer block;
    // The marker text makes a comparison fail instead of passing an empty stream on. It is 8 bytes
    // long, so FieldsSection turns it into "<short>".
    if (!ar.WriteObjectToBuffer(&carrier, block))
        return "<failed>";
    // Built from pointer and size, since the stream holds zero bytes that would end a C string.
    return std::string(reinterpret_cast<const char*>(block.Data()), block.Size());
}

// The bytes of the carrier's one section.
std::string FieldsSection(int32_t textMode, const std::function<void(StoreArchive&)>& body)
{
    std::string all = FieldsWrite(textMode, body);
    // An 8-bit stream starts with two marker words and a UTF-16 stream with three. Another 12
    // bytes follow: class id, object length and section length. The section therefore starts at
    // byte 20 or 24.
    size_t header = textMode == StoreArchive::TextModeAnsi ? 8 : 12;
    return all.size() >= header + 12 ? all.substr(header + 12) : "<short>";
}

// A stream of one carrier around the section, with the markers asked for.
std::string FieldsStream(const std::string& section, bool utf16, bool doubles = true)
{
    // The markers come first and in this order, as the writer puts them; the UTF-16 marker is the
    // last of the three.
    std::string s = FieldsWord(StoreArchive::MarkerSectionLengths);
    // Without this marker the reader takes each stored double as a 4-byte float.
    if (doubles)
        s += FieldsWord(StoreArchive::MarkerDoubles);
    if (utf16)
        s += FieldsWord(StoreArchive::MarkerUtf16);
    // The object length also counts the section's length word: a section of 8 bytes gives 12 and
    // then 8.
    s += FieldsWord(kCarrierId) + FieldsWord(uint32_t(section.size() + 4)) +
         FieldsWord(uint32_t(section.size())) + section;
    return s;
}

// Reads the stream into a carrier with the body; returns the error bits.
uint32_t FieldsRead(const std::string& stream, const std::function<void(StoreArchive&)>& body)
{
    FieldCarrier carrier;
    carrier.body = body;
    StoreArchive ar(StoreArchive::Reading, 0, 0, nullptr, 0);
    // The returned success flag is left aside because callers compare the error bits, where 0
    // means a clean read.
    ar.ReadIntoObjectFromMemory(&carrier, stream.data(), stream.size());
    return ar.ErrorBits();
}

// Answers each request at once, so a test on a damaged stream does not wait for somebody to close
// a message box.
int32_t FieldsSilentBox(const UiMessageRequest&)
{
    return IDOK;
}

class StoreArchiveFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FieldsRegisterClasses();
        // The earlier handler is kept and put back in TearDown, so the replacement does not reach
        // other tests.
        m_oldBox = SetUiMessageHandler(&FieldsSilentBox);
    }
    void TearDown() override { SetUiMessageHandler(m_oldBox); }

    UiMessageHandler m_oldBox = nullptr;
};

const int32_t kUtf16 = StoreArchive::TextModeUnicode;
const int32_t kAnsi = StoreArchive::TextModeAnsi;

// Compares the section bytes of single transfers with fixed bytes. Text counts include the closing
// zero: an empty text has count 1 and then one zero unit, two bytes in UTF-16 and one in 8-bit
// form. Raw text in 8-bit form keeps the low byte of each character, so U+01E9 becomes E9.
TEST_F(StoreArchiveFields, EachTransferHasItsFileForm)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        std::function<void(StoreArchive&)> body;
        const char* hex;
    } cases[] = {
        {"empty text", kUtf16, [](StoreArchive& ar) { VokText t; ar.TransferText(t); },
         "01 00 00 00 00 00"},
        {"empty text, 8-bit", kAnsi, [](StoreArchive& ar) { VokText t; ar.TransferText(t); },
         "01 00 00 00 00"},
        {"text, 8-bit", kAnsi, [](StoreArchive& ar) { VokText t(u"AB"); ar.TransferText(t); },
         "03 00 00 00 41 42 00"},
        {"character", kUtf16, [](StoreArchive& ar) { char16_t c = 0xE9; ar.TransferChar(c); },
         "E9 00"},
        {"character, 8-bit", kAnsi, [](StoreArchive& ar) { char16_t c = u'A'; ar.TransferChar(c); },
         "41"},
        {"raw text, 8-bit: low bytes", kAnsi,
         [](StoreArchive& ar) { VokText t(u"\u01E9x"); ar.TransferRawText(t); },
         "03 00 00 00 E9 78 00"},
        {"raw text", kUtf16, [](StoreArchive& ar) { VokText t(u"\u01E9x"); ar.TransferRawText(t); },
         "03 00 00 00 E9 01 78 00 00 00"},
        {"character array", kUtf16,
         [](StoreArchive& ar) { char16_t a[5] = u"hi"; ar.TransferCharArray(a, 5); },
         "03 00 00 00 68 00 69 00 00 00"},
        {"byte buffer", kUtf16,
         [](StoreArchive& ar) {
             // A byte buffer is a length and the bytes with no closing zero, so an empty one is
             // four zero bytes.
             ByteBuffer b;
             b.Append("\x01\x02\x03", 3);
             ar.TransferByteBuffer(b);
         },
         "03 00 00 00 01 02 03"},
        {"empty byte buffer", kUtf16, [](StoreArchive& ar) { ByteBuffer b; ar.TransferByteBuffer(b); },
         "00 00 00 00"},
        {"text list: a 1 becomes a blank", kUtf16,
         [](StoreArchive& ar) {
             // The length word counts bytes, not entries. Here a and its zero take 4, b, blank, c
             // and zero take 8, and the closing 1 takes 2: 14, or 0E. As the character 1 ends the
             // list, one inside an entry has to be replaced.
             DynPtrArray<VokText> list(true);
             list.InsertAt(new VokText(u"a"), -1);
             // The literal is split because \x takes as many hex digits as follow and would
             // swallow the c.
             list.InsertAt(new VokText(u"b\x01" u"c"), -1);
             ar.TransferTextList(list);
         },
         "0E 00 00 00 61 00 00 00 62 00 20 00 63 00 00 00 01 00"},
        {"text list, 8-bit", kAnsi,
         [](StoreArchive& ar) {
             // The same list with one byte per character: 2 + 4 + 1 = 7.
             DynPtrArray<VokText> list(true);
             list.InsertAt(new VokText(u"a"), -1);
             list.InsertAt(new VokText(u"b\x01" u"c"), -1);
             ar.TransferTextList(list);
         },
         "07 00 00 00 61 00 62 20 63 00 01"},
        {"text list with a missing entry", kUtf16,
         [](StoreArchive& ar) {
             DynPtrArray<VokText> list(true);
             list.InsertAt(new VokText(u"a"), -1);
             // A null entry is written as a lone zero unit, just like an empty text, so the stream
             // does not tell the two apart.
             list.InsertAt(nullptr, -1);
             ar.TransferTextList(list);
         },
         "08 00 00 00 61 00 00 00 00 00 01 00"},
        {"double", kUtf16, [](StoreArchive& ar) { double d = 2.0; ar.TransferDouble(d); },
         "00 00 00 00 00 00 00 40"},
        {"point", kUtf16,
         [](StoreArchive& ar) {
             // The tolerance travels with the point, after x and y, which makes 24 bytes.
             Point2D p(1, 2);
             p.SetTolerance(0.5);
             ar.TransferPoint2D(p);
         },
         "00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 00 40  00 00 00 00 00 00 E0 3F"},
        {"boolean", kUtf16, [](StoreArchive& ar) { bool b = true; ar.Transfer(b); },
         "01 00 00 00"},
        {"16-bit", kUtf16, [](StoreArchive& ar) { int16_t v = 0x1234; ar.Transfer(v); }, "34 12"},
        {"64-bit", kUtf16,
         [](StoreArchive& ar) { uint64_t v = 0x0102030405060708ull; ar.Transfer(v); },
         "08 07 06 05 04 03 02 01"},
        {"unset script value", kUtf16,
         [](StoreArchive& ar) { ScriptValue v; ar.TransferScriptValue(v, false); }, "00 00 00 00"},
        {"number script value", kUtf16,
         [](StoreArchive& ar) {
             // A tag word says what follows: 3 for a number with its double, 1 for a text in the
             // usual text form, and 0 for unset with nothing after it.
             ScriptValue v;
             v.SetNumber(3);
             ar.TransferScriptValue(v, false);
         },
         "03 00 00 00  00 00 00 00 00 00 08 40"},
        {"text script value", kUtf16,
         [](StoreArchive& ar) {
             ScriptValue v;
             v.Set(VokText(u"x"), ScriptValue::KindText, false);
             ar.TransferScriptValue(v, false);
         },
         "01 00 00 00  02 00 00 00 78 00 00 00"},
        {"shared null", kUtf16,
         [](StoreArchive& ar) {
             // A null reference is one word of FF bytes, without key or object.
             Storable* none = nullptr;
             ar.TransferSharedObject(none, 4);
         },
         "FF FF FF FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FieldsSection(c.mode, c.body), FieldsHex(c.hex));
    }
}

enum class FieldsColour { Red, Green, Blue };

// One record with a field for each transfer under test. Its Transfer serves both writing and
// reading, which keeps the order of fields equal on the two sides.
struct FieldsRecord
{
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    bool flag = false;
    FieldsColour colour = FieldsColour::Red;
    wFileTime time;
    SYSTEMTIME system = {};
    RECT rect = {};
    double real = 0;
    Point2D point;
    Size2D size;
    Box2D box;
    VokText text;
    char16_t c = 0;
    char16_t array[8] = {};
    VokText raw;
    ByteBuffer bytes;
    DynPtrArray<VokText> list{true};
    ScriptValue textValue;
    ScriptValue numberValue;

    void Transfer(StoreArchive& ar)
    {
        ar.Transfer(i8);
        ar.Transfer(u8);
        ar.Transfer(i16);
        ar.Transfer(u16);
        ar.Transfer(i32);
        ar.Transfer(u32);
        ar.Transfer(i64);
        ar.Transfer(u64);
        ar.Transfer(flag);
        ar.Transfer(colour);
        ar.Transfer(time);
        ar.Transfer(system);
        ar.Transfer(rect);
        ar.TransferDouble(real);
        ar.TransferPoint2D(point);
        ar.TransferSize2D(size);
        ar.TransferBox2D(box);
        // The fields after this go into a second section. The reader has to make the same call at
        // the same place, or the text fields would be looked for in the first section.
        ar.NextSection();
        ar.TransferText(text);
        ar.TransferChar(c);
        // The capacity is in characters, not bytes, and includes the closing zero.
        ar.TransferCharArray(array, 8);
        ar.TransferRawText(raw);
        ar.TransferByteBuffer(bytes);
        ar.TransferTextList(list);
        ar.TransferScriptValue(textValue, true);
        ar.TransferScriptValue(numberValue, false);
    }
};

TEST_F(StoreArchiveFields, EveryFieldTypeRoundTripsInBothTextModes)
{
    FieldsRecord out;
    // The numbers are chosen so that a wrong width or sign shows: 250 does not fit int8_t, 60000
    // taken as int16_t would be -5536, and 4000000000 is beyond int32_t.
    out.i8 = -5;
    out.u8 = 250;
    out.i16 = -30000;
    out.u16 = 60000;
    out.i32 = -123456789;
    out.u32 = 4000000000u;
    out.i64 = -1234567890123ll;
    out.u64 = 0xFEDCBA9876543210ull;
    out.flag = true;
    out.colour = FieldsColour::Blue;
    out.time.Set(0x01D9000012345678ull);
    // The first and last members of SYSTEMTIME are set, so a transfer that stopped early would
    // show.
    out.system.wYear = 2024;
    out.system.wMilliseconds = 999;
    out.rect = {-1, 2, 300, 400};
    // 0.1 has no exact binary form, so a detour through float would change the value.
    out.real = -0.1;
    out.point = Point2D(1.5, -2.5);
    out.point.SetTolerance(0.001);
    out.size = Size2D(10, 20);
    out.box = Box2D(-1, -2, 3, 4);
    out.text = u"Caf\u00e9 line";
    out.c = u'Z';
    // 12 bytes are five characters and the closing zero, two bytes each.
    memcpy(out.array, u"seven", 12);
    out.raw = u"pw\u00ff";
    // The explicit length keeps the leading zero byte from ending the data.
    out.bytes.Append("\x00\x01\x02\xff", 4);
    out.list.InsertAt(new VokText(u"first"), -1);
    // An empty entry in the middle must not end the list; only the closing 1 does.
    out.list.InsertAt(new VokText(u""), -1);
    out.list.InsertAt(new VokText(u"third"), -1);
    out.textValue.Set(VokText(u"12.50"), ScriptValue::KindText, false);
    out.numberValue.SetNumber(0.25);

    for (int32_t mode : {kUtf16, kAnsi}) {
        SCOPED_TRACE(mode);
        std::string stream = FieldsWrite(mode, [&](StoreArchive& ar) { out.Transfer(ar); });
        // A fresh record in each round keeps values of the UTF-16 round from hiding a failed read
        // in the 8-bit round.
        FieldsRecord in;
        EXPECT_EQ(FieldsRead(stream, [&](StoreArchive& ar) { in.Transfer(ar); }), 0u);
        EXPECT_EQ(in.i8, out.i8);
        EXPECT_EQ(in.u8, out.u8);
        EXPECT_EQ(in.i16, out.i16);
        EXPECT_EQ(in.u16, out.u16);
        EXPECT_EQ(in.i32, out.i32);
        EXPECT_EQ(in.u32, out.u32);
        EXPECT_EQ(in.i64, out.i64);
        EXPECT_EQ(in.u64, out.u64);
        EXPECT_EQ(in.flag, out.flag);
        EXPECT_EQ(in.colour, out.colour);
        EXPECT_EQ(in.time.Get(), out.time.Get());
        // Comparing raw memory works because SYSTEMTIME and RECT consist of equal-sized members
        // without padding.
        EXPECT_EQ(memcmp(&in.system, &out.system, sizeof(SYSTEMTIME)), 0);
        EXPECT_EQ(memcmp(&in.rect, &out.rect, sizeof(RECT)), 0);
        EXPECT_EQ(in.real, out.real);
        EXPECT_EQ(in.point.X(), 1.5);
        EXPECT_EQ(in.point.Y(), -2.5);
        EXPECT_EQ(in.point.Tolerance(), 0.001);
        EXPECT_EQ(in.size.Width(), 10);
        EXPECT_EQ(in.size.Height(), 20);
        EXPECT_EQ(in.box.MinY(), -2);
        EXPECT_EQ(in.box.MaxX(), 3);
        EXPECT_EQ(in.text, out.text);
        EXPECT_EQ(in.c, u'Z');
        EXPECT_EQ(std::u16string(in.array), u"seven");
        EXPECT_EQ(in.raw, out.raw);
        // Asserted, not just expected, because the comparison below would otherwise read past a
        // shorter buffer; the list count is handled the same way.
        ASSERT_EQ(in.bytes.Size(), 4u);
        EXPECT_EQ(memcmp(in.bytes.Data(), out.bytes.Data(), 4), 0);
        ASSERT_EQ(in.list.Count(), 3);
        EXPECT_EQ(*in.list.At(0), VokText(u"first"));
        EXPECT_TRUE(in.list.At(1)->IsEmpty());
        EXPECT_EQ(*in.list.At(2), VokText(u"third"));
        EXPECT_TRUE(in.textValue.IsText());
        EXPECT_EQ(in.textValue.GetText(), VokText(u"12.50"));
        EXPECT_TRUE(in.numberValue.IsNumber());
        EXPECT_EQ(in.numberValue.GetNumber(), 0.25);
    }
}

TEST_F(StoreArchiveFields, FieldsPastTheSectionKeepTheirValuesButTextsAndListsEmpty)
{
    // The section holds a single 4-byte integer, so each transfer after the first finds nothing
    // left. That is no error: the bits stay 0. Plain numbers keep the caller's value, while texts,
    // arrays, buffers and lists come back empty.
    std::string stream = FieldsWrite(kUtf16, [](StoreArchive& ar) {
        int32_t v = 7;
        ar.TransferInt32(v);
    });
    int32_t first = 0, second = 5;
    // The two doubles lie on either side of the 1e-30 limit, which is applied to the caller's
    // value too.
    double real = 0.3, tiny = 1e-40;
    VokText text(u"keep");
    char16_t array[4] = u"abc";
    ByteBuffer bytes;
    bytes.Append("\x09", 1);
    DynPtrArray<VokText> list(true);
    list.InsertAt(new VokText(u"z"), -1);
    ScriptValue value;
    value.SetNumber(4);
    EXPECT_EQ(FieldsRead(stream,
                         [&](StoreArchive& ar) {
                             ar.TransferInt32(first);
                             ar.TransferText(text);
                             ar.TransferInt32(second);
                             ar.TransferDouble(real);
                             ar.TransferDouble(tiny);
                             ar.TransferCharArray(array, 4);
                             ar.TransferByteBuffer(bytes);
                             ar.TransferTextList(list);
                             ar.TransferScriptValue(value, false);
                         }),
              0u);
    EXPECT_EQ(first, 7);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(second, 5);
    EXPECT_EQ(real, 0.3);
    EXPECT_EQ(tiny, 0.0); // a magnitude below 1e-30 reads as 0 even when nothing was read
    EXPECT_EQ(array[0], 0);
    EXPECT_TRUE(bytes.IsEmpty());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(value.GetNumber(), 4); // tag 0 leaves the value as it was
}

TEST_F(StoreArchiveFields, FilesWithoutTheDoublesMarkerHoldFloats)
{
    // Eight floats: one for each of the three doubles, three for the first point and two for the
    // second, which therefore runs out before its tolerance.
    const std::string section = FieldsFloat(1.5f) + FieldsFloat(0.1f) + FieldsFloat(1e-35f) +
                                FieldsFloat(1) + FieldsFloat(2) + FieldsFloat(0.25f) +
                                FieldsFloat(7) + FieldsFloat(8);
    // b already holds 0.1, whose float form equals the stored one, so it is kept. Widening the
    // stored float would give about 0.1000000015. c starts at 3 to show that 1e-35 is read as 0.
    double a = 0, b = 0.1, c = 3;
    Point2D p, q(5, 6);
    q.SetTolerance(0.75);
    EXPECT_EQ(FieldsRead(FieldsStream(section, true, false),
                         [&](StoreArchive& ar) {
                             EXPECT_TRUE(ar.DoublesAreFloats());
                             ar.TransferDouble(a);
                             ar.TransferDouble(b);
                             ar.TransferDouble(c);
                             ar.TransferPoint2D(p);
                             ar.TransferPoint2D(q);
                         }),
              0u);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 0.1); // the float of 0.1 was stored: the full double stays
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(p.X(), 1);
    EXPECT_EQ(p.Y(), 2);
    EXPECT_EQ(p.Tolerance(), 0.25);
    // Only two floats were left: the tolerance keeps its value.
    EXPECT_EQ(q.X(), 7);
    EXPECT_EQ(q.Y(), 8);
    EXPECT_EQ(q.Tolerance(), 0.75);
}

// The character is stored as the single byte E9. Read as a signed byte that is -23, which widens
// to FFE9; characters below 80 hex come back unchanged.
TEST_F(StoreArchiveFields, EightBitCharactersComeBackSignExtended)
{
    char16_t c = 0xE9;
    std::string stream = FieldsWrite(kAnsi, [&](StoreArchive& ar) { ar.TransferChar(c); });
    EXPECT_EQ(c, char16_t(0xE9)); // writing leaves the caller's character alone
    char16_t in = 0;
    EXPECT_EQ(FieldsRead(stream, [&](StoreArchive& ar) { ar.TransferChar(in); }), 0u);
    EXPECT_EQ(in, char16_t(0xFFE9));
}

TEST_F(StoreArchiveFields, SharedObjectsAreStoredOnceAndBelongToTheReader)
{
    SharedThing one(1), two(2);
    std::string stream = FieldsWrite(kUtf16, [&](StoreArchive& ar) {
        // The order covers a first copy, a repeat straight after it, a null, a second object, and
        // a repeat with another object in between.
        Storable* refs[] = {&one, &one, nullptr, &two, &one};
        for (Storable* r : refs)
            ar.TransferSharedObject(r, 4);
    });
    // The first copy of a shared object: 0, the key and the object (32 bytes);
    // a later reference: the class id and the key.
    Checksum64 key;
    // Rebuilds the key that AddToChecksum gives for the object with value 1.
    key.AddInt(1);
    std::string reference = FieldsWord(kSharedId) + FieldsWord(key.Count()) +
                            FieldsWord(key.Low()) + FieldsWord(key.High());
    // Markers, carrier head, first copy, reference, null, first copy, reference: 124 bytes. A
    // first copy is 4 for the zero, 12 for the key, 12 for the object's head and 4 for its value.
    ASSERT_EQ(stream.size(), 12u + 12u + 32u + 16u + 4u + 32u + 16u);
    // The first reference starts after the 24 bytes of head and the 32 of the first copy.
    EXPECT_EQ(stream.substr(24 + 32, 16), reference);

    // Reset after writing. The two objects on the stack live until the test ends, so their
    // destructors come too late to be counted.
    g_sharedDeleted = 0;
    // Outlives the archive, but its pointers are valid only inside the inner scope, where the
    // archive still holds the objects.
    std::vector<Storable*> read;
    {
        SharedThing* previous = new SharedThing(9);
        FieldCarrier carrier;
        carrier.body = [&](StoreArchive& ar) {
            // One variable for every read: objects of the archive are never
            // deleted through it, the caller's own first object is.
            Storable* r = previous;
            for (int i = 0; i < 5; ++i) {
                ar.TransferSharedObject(r, 4);
                read.push_back(r);
            }
        };
        StoreArchive ar(StoreArchive::Reading, 0, 0, nullptr, 0);
        EXPECT_TRUE(ar.ReadIntoObjectFromMemory(&carrier, stream.data(), stream.size()));
        // Just the caller's own object is gone, replaced by the first read; the archive's objects
        // are still alive.
        EXPECT_EQ(g_sharedDeleted, 1);
        ASSERT_EQ(read.size(), 5u);
        ASSERT_NE(read[0], nullptr);
        EXPECT_EQ(read[1], read[0]);
        EXPECT_EQ(read[2], nullptr);
        ASSERT_NE(read[3], nullptr);
        EXPECT_NE(read[3], read[0]);
        EXPECT_EQ(read[4], read[0]);
        EXPECT_EQ(static_cast<SharedThing*>(read[0])->value, 1);
        EXPECT_EQ(static_cast<SharedThing*>(read[3])->value, 2);
    }
    // One for the caller's object and two from the archive's destructor, which ran at the end of
    // the scope.
    EXPECT_EQ(g_sharedDeleted, 3); // the archive deleted the two it read
}

TEST_F(StoreArchiveFields, ScriptValuesCarryObjects)
{
    ScriptValue out;
    out.SetObject(new SharedThing(12), 0);
    std::string stream = FieldsWrite(kUtf16, [&](StoreArchive& ar) {
        ar.TransferScriptValue(out, true);
        // The integer behind the object shows that the reader goes on exactly where the object's
        // data ends.
        int32_t after = 3;
        ar.TransferInt32(after);
    });
    ScriptValue in;
    int32_t after = 0;
    EXPECT_EQ(FieldsRead(stream,
                         [&](StoreArchive& ar) {
                             ar.TransferScriptValue(in, true);
                             ar.TransferInt32(after);
                         }),
              0u);
    ASSERT_TRUE(in.IsObject());
    ASSERT_NE(in.GetObjectW(), nullptr);
    EXPECT_EQ(static_cast<SharedThing*>(in.GetObjectW())->value, 12);
    EXPECT_EQ(in.GetObjectW()->RefCount(), 1); // a counted reference of the value
    EXPECT_EQ(after, 3);
}

TEST_F(StoreArchiveFields, CharacterArraysAreCutToTheirCapacity)
{
    // Written as a text and read as an array, which works because both are a count followed by the
    // characters.
    std::string stream = FieldsWrite(kUtf16, [](StoreArchive& ar) {
        VokText t(u"abcdef");
        ar.TransferText(t);
    });
    // Filled without a closing zero, so the one that ends the string below has to come from the
    // read. Seven units are stored; the capacity of 4 leaves three letters and the zero.
    char16_t array[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(FieldsRead(stream, [&](StoreArchive& ar) { ar.TransferCharArray(array, 4); }), 0u);
    EXPECT_EQ(std::u16string(array), u"abc");
}

bool g_fieldsHugeRequest = false;

// Only records that the heap reported a fatal request and returns, so the test can go on and
// report the case by name.
void FieldsFatal(uint64_t)
{
    g_fieldsHugeRequest = true;
}

// Each case puts a count or length into the section that the remaining bytes cannot satisfy. The
// reader has to notice this before it allocates, mark the stream as damaged and stop reading.
TEST_F(StoreArchiveFields, BadSizesDamageTheStreamWithoutHugeAllocations)
{
    struct Case
    {
        const char* name;
        // Chooses the marker and with it whether text counts stand for two-byte or one-byte
        // characters.
        bool utf16;
        std::string section;
        std::function<void(StoreArchive&)> body;
    } cases[] = {
        {"text count", true, FieldsWord(0x7FFFFFF0) + "abcd",
         [](StoreArchive& ar) { VokText t; ar.TransferText(t); }},
        {"negative text count", true, FieldsWord(0xFFFFFFFE) + "abcd",
         [](StoreArchive& ar) { VokText t; ar.TransferText(t); }},
        {"8-bit text count", false, FieldsWord(0x10000000) + "abcd",
         [](StoreArchive& ar) { VokText t; ar.TransferText(t); }},
        {"8-bit raw text count", false, FieldsWord(0x7FFFFFFF) + "abcd",
         [](StoreArchive& ar) { VokText t; ar.TransferRawText(t); }},
        {"byte buffer length", true, FieldsWord(0xFFFFFFF0) + "abcd",
         [](StoreArchive& ar) { ByteBuffer b; ar.TransferByteBuffer(b); }},
        {"text list length", true, FieldsWord(0x7FFFFFFF) + "abcd",
         [](StoreArchive& ar) {
             DynPtrArray<VokText> list(true);
             ar.TransferTextList(list);
         }},
        {"text count just past the section", true, FieldsWord(3) + "ab",
         [](StoreArchive& ar) { VokText t; ar.TransferText(t); }},
        {"array count of a class", true, FieldsWord(2) + FieldsWord(7) + "abcd",
         [](StoreArchive& ar) {
             int32_t n = 0;
             ar.TransferInt32(n);
             // After the count, 8 bytes are left: 2 * 4 fits and 2 * 5 does not. The failed check
             // itself marks the stream as damaged, so the integer read afterwards stays -1 and
             // does not become 7.
             EXPECT_TRUE(ar.CountFits(n, 4)); // two items of 4 bytes follow
             EXPECT_FALSE(ar.CountFits(n, 5));
         }},
        {"negative array count", true, FieldsWord(0xFFFFFFFF) + "abcd",
         [](StoreArchive& ar) {
             int32_t n = 0;
             ar.TransferInt32(n);
             // The word reads as -1. It has to be refused for its sign, since -1 * 1 is less than
             // the bytes left.
             EXPECT_FALSE(ar.CountFits(n, 1));
         }},
        {"negative stored value list", true, FieldsWord(0xFFFFFFFF) + "abcd",
         [](StoreArchive& ar) {
             DynArray<int32_t> list;
             TransferStoredValueList(ar, list);
         }},
        {"stored real list past the section", true, FieldsWord(5) + "abcdefgh",
         [](StoreArchive& ar) {
             // Five doubles need 40 bytes, but 8 follow the count.
             DynArray<double> list;
             TransferStoredRealList(ar, list);
         }},
        {"negative stored text list", true, FieldsWord(0xFFFFFFFE) + "abcd",
         [](StoreArchive& ar) {
             DynPtrArray<VokText> list(true);
             TransferStoredTextList(ar, list);
         }},
    };
    // Blocks are limited to 16 MB here, so an allocation sized by one of the huge counts would
    // reach the handler and set the flag.
    VokHeap::LimitBlockSize(16u << 20);
    VokHeap::SetFatalHandler(&FieldsFatal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so a hit is reported under the case that caused it.
        g_fieldsHugeRequest = false;
        int32_t after = -1;
        uint32_t errors = FieldsRead(FieldsStream(c.section, c.utf16), [&](StoreArchive& ar) {
            c.body(ar);
            ar.TransferInt32(after);
        });
        // Compared as a whole, so a further error bit would fail the case as well.
        EXPECT_EQ(errors, StoreArchive::ErrorDamaged);
        EXPECT_EQ(after, -1); // nothing is read after the error
        EXPECT_FALSE(g_fieldsHugeRequest);
    }
    // The handler and the limit belong to the whole heap and must not stay set for later tests.
    // The loop uses EXPECT, which does not leave the function, so a failing case still gets here.
    VokHeap::SetFatalHandler(nullptr);
    VokHeap::LimitBlockSize(0);
}

} // namespace
