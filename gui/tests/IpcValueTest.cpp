/*
 * Checks a typed value that is stored as one type byte, a four-byte length and the payload, and
 * then passed through memory shared by name. Setters replace whatever the value held, and getters
 * answer only for a fitting type, giving 0 or null otherwise. The loading tests damage a stored
 * value byte by byte to show what is refused. The section test puts values through two views of
 * one section, and the last test covers the release of a semaphore and of a library.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>

#include "app/IpcLink.h"
#include "gui/support/IpcValue.h"
#include "gui/support/SharedSection.h"

namespace {

std::string Display(const IpcValue& value)
{
    return VokTestNarrow(value.ToDisplayText().CStr());
}

} // namespace

TEST(IpcValue, ScalarsReadOnlyAsTheirOwnType)
{
    IpcValue v;
    EXPECT_FALSE(v.IsSet());
    EXPECT_EQ(0, v.GetType());
    EXPECT_FALSE(v.IsTextType());
    EXPECT_FALSE(v.IsReal());
    EXPECT_FALSE(v.IsArray());
    EXPECT_EQ(0, v.GetCount());

    v.SetUInt(0xDEADBEEF);
    // The 5 bytes are the type and the length, the 4 are the number itself.
    EXPECT_EQ(5u + 4u, v.Size());
    EXPECT_TRUE(v.IsType(8));
    EXPECT_EQ(0xDEADBEEFu, v.GetUInt());
    // The value is not converted between signed and unsigned: reading it as the other type gives
    // 0.
    EXPECT_EQ(0, v.GetInt());
    EXPECT_EQ(1, v.GetCount());

    v.SetFloat(1.5f);
    EXPECT_TRUE(v.IsReal());
    // GetReal reads a float as well as a double, while GetDouble takes only a double.
    EXPECT_DOUBLE_EQ(1.5, v.GetReal());
    EXPECT_DOUBLE_EQ(0.0, v.GetDouble());
    v.SetDouble(-2.25);
    EXPECT_DOUBLE_EQ(-2.25, v.GetDouble());
    v.SetShort(0xBEEF);
    EXPECT_EQ(0xBEEF, v.GetShort());
    EXPECT_EQ(0u, v.GetUInt());

    // A scalar with a payload of the wrong length reads 0.
    uint8_t bytes[2] = {1, 2};
    // SetRaw accepts the short payload; its length is checked when the value is read.
    ASSERT_TRUE(v.SetRaw(3, bytes, 2));
    EXPECT_EQ(0, v.GetInt());
    // Type 0 is refused, and the value held before is lost with it.
    EXPECT_FALSE(v.SetRaw(0, bytes, 2));
    EXPECT_FALSE(v.IsSet());
}

TEST(IpcValue, TextsNullAndEmpty)
{
    IpcValue v;
    v.SetText(u"");
    // An empty text still stores its terminator, 2 bytes, which sets it apart from a null text
    // with no payload. IsEmptyText is true only for the null one.
    EXPECT_EQ(2, v.DataLength());
    EXPECT_FALSE(v.IsEmptyText());
    EXPECT_TRUE(v.GetTextValue().IsEmpty());
    EXPECT_NE(nullptr, v.GetTextPointer());

    v.SetText(nullptr);
    EXPECT_EQ(0, v.DataLength());
    EXPECT_TRUE(v.IsEmptyText());
    EXPECT_TRUE(v.GetTextValue().IsEmpty());
    EXPECT_EQ(nullptr, v.GetTextPointer());
    EXPECT_EQ("<NULL>", Display(v));

    v.SetText(u"abc");
    // Three characters and the terminator at 2 bytes each make 8.
    EXPECT_EQ(8, v.DataLength());
    EXPECT_EQ("abc", VokTestNarrow(v.GetTextValue().CStr()));
    EXPECT_EQ("\"abc\"", Display(v));
    EXPECT_EQ(nullptr, v.GetAnsiPointer());

    v.SetAnsiText("xy");
    // Narrow text takes one byte for each character and its terminator, 2 + 1 = 3. GetTextValue
    // converts it, while the narrow pointer is null for wide text.
    EXPECT_EQ(3, v.DataLength());
    EXPECT_STREQ("xy", v.GetAnsiPointer());
    EXPECT_EQ("xy", VokTestNarrow(v.GetTextValue().CStr()));
}

TEST(IpcValue, ArraysCountAndElements)
{
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    IpcValue v;
    ASSERT_TRUE(v.SetArray(12, 5, bytes));
    EXPECT_EQ(5, v.DataLength());
    EXPECT_EQ(5, v.GetCount());
    EXPECT_EQ(5, v.GetByteElement(4));
    // Indices run from 0 to 4; one outside them reads 0.
    EXPECT_EQ(0, v.GetByteElement(5));
    EXPECT_EQ(0, v.GetByteElement(-1));

    uint8_t copy[5] = {};
    // The room given must cover the whole array, and 4 bytes do not hold 5.
    EXPECT_FALSE(v.CopyBytes(copy, 4));
    EXPECT_TRUE(v.CopyBytes(copy, 5));
    EXPECT_EQ(0, memcmp(bytes, copy, 5));

    const double doubles[3] = {1.0, 2.0, 3.5};
    // Three doubles of 8 bytes each make 24.
    ASSERT_TRUE(v.SetArray(11, 3, doubles));
    EXPECT_EQ(24, v.DataLength());
    EXPECT_EQ(3, v.GetCount());
    EXPECT_DOUBLE_EQ(3.5, v.GetDoubleElement(2));
    EXPECT_EQ(0, v.GetIntElement(0));
    // The length matches, but the array is not one of bytes. The refusal has to come before any
    // copying, because the target holds only 5 bytes.
    EXPECT_FALSE(v.CopyBytes(copy, 24));
    EXPECT_EQ("*Unknown*", Display(v));

    // Without elements, with count 0 or a scalar type: an empty payload.
    struct Case { uint8_t type; uint32_t count; const void* elements; } cases[] = {
        {9, 3, nullptr}, {9, 0, doubles}, {3, 2, doubles}};
    for (const Case& c : cases) {
        v.SetArray(c.type, c.count, c.elements);
        // The type is kept even though there is no payload.
        EXPECT_EQ(c.type, v.GetType());
        EXPECT_EQ(0, v.DataLength());
    }
}

TEST(IpcValue, DisplayTexts)
{
    IpcValue v;
    EXPECT_EQ("*Unknown*", Display(v));
    v.SetUInt(255);
    // Unsigned types show as hex at their full width, 8, 2 or 4 digits; signed numbers show as
    // decimal and doubles with four places.
    EXPECT_EQ("000000FF", Display(v));
    v.SetByte(10);
    EXPECT_EQ("0A", Display(v));
    v.SetShort(0xabc);
    EXPECT_EQ("0ABC", Display(v));
    v.SetInt(-42);
    EXPECT_EQ("-42", Display(v));
    v.SetDouble(2.5);
    EXPECT_EQ("2.5000", Display(v));
}

TEST(IpcValue, LoadFromMemoryChecksTheLength)
{
    IpcValue source;
    source.SetText(u"hello");
    uint8_t memory[64];
    memset(memory, 0xCC, sizeof(memory));
    ASSERT_TRUE(source.Store(memory, sizeof(memory)));
    // The value takes 5 + 12 = 17 bytes, so room for 16 is refused.
    EXPECT_FALSE(source.Store(memory, source.Size() - 1));

    IpcValue read;
    // Load returns the bytes the value used, not the size of the memory it was given.
    EXPECT_EQ(source.Size(), read.Load(memory, sizeof(memory)));
    EXPECT_EQ("hello", VokTestNarrow(read.GetTextValue().CStr()));

    // Truncated: the length reaches past the bytes available.
    EXPECT_EQ(0u, read.Load(memory, source.Size() - 1));
    // A failed load also clears what the value held before.
    EXPECT_FALSE(read.IsSet());
    // A length far past any buffer, negative as a signed length, or an
    // unknown type are refused.
    const uint32_t lengths[] = {0x7FFFFFFFu, 0xFFFFFFFFu, 60u};
    for (uint32_t length : lengths) {
        // The length follows the type byte, lowest byte first.
        memory[1] = uint8_t(length);
        memory[2] = uint8_t(length >> 8);
        memory[3] = uint8_t(length >> 16);
        memory[4] = uint8_t(length >> 24);
        EXPECT_EQ(0u, read.Load(memory, sizeof(memory))) << length;
    }
    const uint8_t types[] = {0, 15, 255};
    // The loop above left a bad length behind, which would be refused whatever the type.
    source.Store(memory, sizeof(memory));
    for (uint8_t type : types) {
        memory[0] = type;
        EXPECT_EQ(0u, read.Load(memory, sizeof(memory))) << int(type);
    }
    EXPECT_EQ(0u, read.Load(nullptr, 100));
    // Three bytes cannot even hold the type and the length.
    EXPECT_EQ(0u, read.Load(memory, 3));
}

TEST(IpcValue, ListNodeLinksIntoSlot)
{
    IpcValue v;
    v.SetInt(7);
    // The node takes a copy, so the later change to 8 does not reach it.
    IpcListNode node(v);
    EXPECT_EQ(nullptr, node.next);
    EXPECT_EQ(nullptr, node.slot);
    v.SetInt(8);
    EXPECT_EQ(7, node.value.GetInt());
    IpcListNode* head = nullptr;
    // Linking writes the node's address into the slot and keeps the slot's address in the node.
    node.LinkInto(&head);
    EXPECT_EQ(&node, head);
    EXPECT_EQ(&head, node.slot);
}

TEST(IpcValue, VersionTest)
{
    EXPECT_TRUE(IsAtLeastOne(1.0));
    // Values slightly below 1 still pass: a gap of 0.000005 is allowed, one of 0.0001 is not.
    EXPECT_TRUE(IsAtLeastOne(0.999995));
    EXPECT_FALSE(IsAtLeastOne(0.9999));
    EXPECT_TRUE(IsAtLeastOne(2.5));
}

TEST(SharedSection, CreateOpenAndExchangeValues)
{
    VokText n;
    // The process id keeps two runs at the same time from sharing a section. The name points into
    // this text, which must outlive its use.
    n.Format(u"VokSectionTest%u", unsigned(GetCurrentProcessId()));
    const char16_t* name = n.CStr();

    SharedSection writer;
    EXPECT_EQ(0, writer.Size());
    EXPECT_FALSE(writer.Open(name, 0, true));
    ASSERT_TRUE(writer.Open(name, 256, true));
    // A first byte of 255 marks the section as empty; it is also one of the types that Load
    // refuses.
    EXPECT_EQ(255, writer.Address()[0]);

    IpcValue v;
    EXPECT_FALSE(writer.ReadValue(v));
    v.SetDouble(3.25);
    ASSERT_TRUE(writer.WriteValue(v));

    SharedSection reader;
    // Opening marks the section empty again.
    ASSERT_TRUE(reader.Open(name, 256, false));
    // The 3.25 written before is gone, so a value meant for the reader must be written after the
    // reader has opened.
    EXPECT_FALSE(reader.ReadValue(v));
    v.SetText(u"across");
    ASSERT_TRUE(writer.WriteValue(v));
    IpcValue got;
    ASSERT_TRUE(reader.ReadValue(got));
    EXPECT_EQ("across", VokTestNarrow(got.GetTextValue().CStr()));

    // A value larger than the section is not written.
    uint8_t big[300] = {};
    // With the 5 bytes in front the value needs 305, more than the 256 of the section.
    v.SetArray(12, sizeof(big), big);
    EXPECT_FALSE(writer.WriteValue(v));

    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    writer.Close();
    SharedSection missing;
    // Windows drops a named section with its last handle, so after both have closed there is
    // nothing left to open.
    EXPECT_FALSE(missing.Open(name, 256, false));
    EXPECT_EQ(nullptr, missing.Address());
}

namespace {

// Sets its names on construction, before a flag is raised, and puts the process id in them so that
// parallel runs do not share semaphores.
class NamedClient : public VokIPCClient
{
public:
    NamedClient()
    {
        VokText sub;
        sub.Format(u"release%u", unsigned(GetCurrentProcessId()));
        SetNames(u"VokReleaseTest", sub.CStr());
    }
};

} // namespace

TEST(IpcLinkRelease, SemaphoreAndLibrary)
{
    NamedClient client;
    EXPECT_FALSE(client.CloseSemaphore(0));
    EXPECT_FALSE(client.CloseSemaphore(-1));
    EXPECT_FALSE(client.CloseSemaphore(VokIPCNode::FlagCount));
    // Raising a flag makes the client hold its semaphore, which can then be closed once; a second
    // close finds nothing and returns false.
    ASSERT_TRUE(client.RaiseFlag(VokIPCNode::FlagReady));
    EXPECT_TRUE(client.CloseSemaphore(VokIPCNode::FlagReady));
    EXPECT_FALSE(client.HoldsFlag(VokIPCNode::FlagReady));
    EXPECT_FALSE(client.CloseSemaphore(VokIPCNode::FlagReady));

    VokDLLProxy proxy(u"comdlg32");
    // Creating the proxy does not load the library, so there is nothing to unload until Load has
    // succeeded.
    EXPECT_FALSE(proxy.Unload());
    ASSERT_TRUE(proxy.Load());
    EXPECT_TRUE(proxy.Unload());
    EXPECT_EQ(nullptr, proxy.Library());
    EXPECT_FALSE(proxy.Unload());
}
