/*
 * Checks how VokText holds its character buffer: when it has none, how the buffer grows, and
 * whether a text survives operations that read from its own storage. A capacity of 0 means no
 * buffer is held, and several tests look for it after the last character has gone. CStr still
 * gives a terminated string then, so callers need no null check. The remaining tests cover
 * joining, direct writes and narrow copies.
 */
#include "testing/VokTest.h"
#include "core/VokText.h"
#include "core/VokHeap.h"

#include <cstring>
#include <malloc.h>

namespace {

std::string N(const VokText& t) { return VokTestNarrow(t.CStr()); }

} // namespace

TEST(VokTextStorage, EmptyTextsHoldNoBuffer)
{
    // The typed pointer makes sure the constructor for strings is the one that receives the null.
    const char16_t* nullStr = nullptr;
    VokText a, b(nullStr), c(u"");
    for (VokText* t : {&a, &b, &c}) {
        EXPECT_EQ(t->Length(), 0);
        EXPECT_EQ(t->Capacity(), 0);
        ASSERT_NE(t->CStr(), nullptr);
        EXPECT_EQ(t->CStr()[0], 0);
    }
    VokText d(u"abc");
    d.AssignStr(u"");
    EXPECT_EQ(d.Capacity(), 0);
    d = u"abc";
    d = VokText();
    EXPECT_EQ(d.Capacity(), 0);
}

TEST(VokTextStorage, AReservedBufferIsFreedWithItsText)
{
    // Blocks this large come from the system one by one, so what a text
    // failed to free would stay counted there.
    const int32_t chars = 1 << 20;
    const size_t before = mallinfo2().hblkhd;
    for (int i = 0; i < 8; ++i) {
        VokText reserved;
        ASSERT_TRUE(reserved.Reserve(chars, false));
        EXPECT_EQ(reserved.Length(), 0);
    }
    // One block takes at least 2 MB, two bytes for each of the 1 << 20 characters. The limit lies
    // that far above the start, so even a single leaked buffer out of eight fails the test.
    EXPECT_LT(mallinfo2().hblkhd, before + size_t(chars) * 2);
}

TEST(VokTextStorage, GrowthBands)
{
    // The rows fit steps of 16, 128, 1024 and 16384, starting at lengths 1, 64, 512 and 4096. The
    // capacity is the next multiple strictly above n + 1, the extra one being the terminator: 14
    // gives 16, but 15 already gives 32.
    struct { int32_t n, capacity; } cases[] = {
        {1, 16}, {14, 16}, {15, 32}, {31, 48}, {63, 80}, {64, 128}, {127, 256},
        {511, 640}, {512, 1024}, {4095, 5120}, {4096, 16384}, {20000, 32768},
    };
    for (auto& c : cases)
        EXPECT_EQ(VokText::GrownCapacity(c.n), c.capacity) << c.n;

    VokText t;
    for (int i = 0; i < 14; ++i)
        t.AppendChar(u'x');
    EXPECT_EQ(t.Capacity(), 16);
    t.AppendChar(u'x');
    EXPECT_EQ(t.Capacity(), 32);
    t.Reserve(2, true); // never shrinks
    EXPECT_EQ(t.Capacity(), 32);
    EXPECT_EQ(t.Length(), 15);
}

TEST(VokTextStorage, SelfAssignmentAndSelfAppend)
{
    VokText t(u"ab");
    t = t;
    t.AssignStr(t.CStr());
    EXPECT_EQ(N(t), "ab");
    t += t;
    EXPECT_EQ(N(t), "abab");
    // A long text appended to itself must survive the move of its buffer.
    VokText long15(u"0123456789abcde");
    long15 += long15;
    EXPECT_EQ(N(long15), "0123456789abcde0123456789abcde");
    // Assigning a tail of the own buffer.
    VokText tail(u"hello world");
    // Source and target overlap here, so freeing or clearing the buffer before the copy would
    // destroy the source.
    tail.AssignStr(tail.CStr() + 6);
    EXPECT_EQ(N(tail), "world");
}

TEST(VokTextStorage, ScratchCellsForBadPositions)
{
    VokText t(u"abc");
    // Positions count from 1, so 0, -1 and 4 all lie outside. They yield a spare cell that is
    // cleared again on each call, so a stray write is neither kept nor seen in the text.
    for (int32_t pos : {0, -1, 4}) {
        char16_t* cell = t.CharAt(pos);
        EXPECT_EQ(*cell, 0);
        *cell = u'Z';
        EXPECT_EQ(*t.CharAt(pos), 0);
    }
    *t.CharAt(2) = u'X';
    EXPECT_EQ(N(t), "aXc");
    VokText empty;
    // A write into the string of an empty text must not show up in other empty texts.
    empty.CStr()[0] = u'Q';
    EXPECT_EQ(VokText().CStr()[0], 0);
}

TEST(VokTextStorage, DropAndEnsureLast)
{
    VokText path(u"C:/DATA");
    // The result is the number of characters added. An empty text is only extended when the flag
    // asks for it.
    EXPECT_EQ(path.EnsureLast(u'/', false), 1);
    EXPECT_EQ(N(path), "C:/DATA/");
    EXPECT_EQ(path.EnsureLast(u'/', false), 0);
    VokText empty;
    EXPECT_EQ(empty.EnsureLast(u'/', false), 0);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.EnsureLast(u'/', true), 1);
    EXPECT_EQ(N(empty), "/");

    VokText t(u"abc");
    // Counts of zero or less change nothing, and a count beyond the length empties the text and
    // frees its buffer.
    t.DropLast(0);
    t.DropLast(-2);
    EXPECT_EQ(N(t), "abc");
    t.DropLast(1);
    EXPECT_EQ(N(t), "ab");
    t.DropLast(5);
    EXPECT_EQ(t.Capacity(), 0);
    VokText one(u"x");
    EXPECT_EQ(one.DropLastIf(u'y'), 0);
    EXPECT_EQ(one.DropLastIf(u'x'), 1);
    EXPECT_EQ(one.Capacity(), 0);
}

TEST(VokTextStorage, JoiningOperators)
{
    VokText a(u"ab");
    const char16_t* nullStr = nullptr;
    EXPECT_EQ(N(a + u'c'), "abc");
    EXPECT_EQ(N(a + u"cd"), "abcd");
    EXPECT_EQ(N(a + nullStr), "ab");
    EXPECT_EQ(N(a + VokText(u"x")), "abx");
    EXPECT_EQ(N(u"<" + a), "<ab");
    EXPECT_EQ(N(nullStr + a), "ab");
    // The joins above build new texts, so the left operand must still be unchanged.
    EXPECT_EQ(N(a), "ab");
    a.AppendChars(u'-', 3);
    a.AppendChars(u'-', 0);
    EXPECT_EQ(N(a), "ab---");
    EXPECT_EQ(a.CountChar(u'-'), 3);
    EXPECT_EQ(a.FirstChar(), u'a');
    EXPECT_EQ(a.LastChar(), u'-');
    EXPECT_EQ(VokText().LastChar(), 0);
}

TEST(VokTextStorage, DirectWriteThenUpdateLength)
{
    VokText t;
    t.AppendChars(u' ', 10);
    char16_t* p = t.CStr();
    p[0] = u'h';
    p[1] = u'i';
    p[2] = 0;
    // The length is stored, so a terminator written by hand goes unnoticed until this call
    // searches for it. It returns false when no characters remain, and the buffer is freed as
    // well.
    EXPECT_TRUE(t.UpdateLength());
    EXPECT_EQ(t.Length(), 2);
    EXPECT_EQ(N(t), "hi");
    t.CStr()[0] = 0;
    EXPECT_FALSE(t.UpdateLength());
    EXPECT_EQ(t.Capacity(), 0);
}

TEST(VokTextStorage, CopyToNarrowLimitsAndTerminates)
{
    VokText t(u"abc\u0141");
    char buf[8];
    memset(buf, 'z', sizeof buf);
    // The limit includes the terminator, so 3 leaves room for two characters. A limit of 0 means
    // none, and then the caller must provide enough space. Wide characters keep their low byte:
    // 0x0141 becomes 0x41.
    EXPECT_EQ(t.CopyToNarrow(buf, 3), 2);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(t.CopyToNarrow(buf, 0), 4);
    EXPECT_EQ(static_cast<unsigned char>(buf[3]), 0x41u);
}

TEST(VokTextStorage, DestroyedTextCarriesMarker)
{
    // The text is built in raw storage so that its bytes can still be examined after the
    // destructor has run.
    alignas(VokText) unsigned char raw[sizeof(VokText)];
    VokText* t = new (raw) VokText(u"abc");
    t->~VokText();
    char16_t* buffer;
    // This relies on the buffer pointer being the first member. Placing another one before it
    // would make the test read the wrong bytes.
    memcpy(&buffer, raw + sizeof(void*), sizeof buffer); // past the vtable pointer
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer), 0x12345678u);
}
