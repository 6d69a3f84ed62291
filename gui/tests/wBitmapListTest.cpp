/*
 * Checks how the bitmap list stores pictures as packed BMP images, hands them out again as bitmaps
 * and passes through the object stream. Small bitmaps of one colour with a black pixel go in;
 * pixels read back through GDI show whether the right entry came out. Who owns a fetched bitmap
 * depends on the mode: a caching list keeps one per entry, while without caching each fetch makes
 * a new one that the caller must delete. The stream tests write a list into a buffer, find its
 * count and lengths there by value, and read the bytes back whole or damaged.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBitmapList.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// A screen-compatible bitmap: the colour with a black pixel at (x, 0) so
// that entries of one colour still differ.
wBitmap* ListTestBitmap(COLORREF colour, int32_t mark = 0, int32_t width = 6, int32_t height = 4)
{
    HDC screen = GetDC(nullptr);
    // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and anything
    // compatible with it would be monochrome too.
    HBITMAP handle = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SetPixel(dc, x, y, x == mark && y == 0 ? RGB(0, 0, 0) : colour);
    // A bitmap can be selected into one DC at a time, so it is released before the wrapper, which
    // owns the handle from now on, goes to the caller.
    SelectObject(dc, old);
    DeleteDC(dc);
    return new wBitmap(handle, true);
}

COLORREF ListTestPixel(wBitmap* bitmap, int32_t x, int32_t y)
{
    // CLR_INVALID equals no test colour, so a failed fetch ends in a failed comparison and not in
    // a crash.
    if (!bitmap || !bitmap->GetHandle())
        return CLR_INVALID;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap->GetHandle());
    COLORREF pixel = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return pixel;
}

// The colour of entry i of the list, read through a bitmap it hands out.
COLORREF ListTestColour(wBitmapList& list, int32_t i)
{
    wBitmap* bitmap = list.GetBitmap(i);
    // Pixel (3, 2) avoids row 0, where the black mark may be.
    COLORREF colour = ListTestPixel(bitmap, 3, 2);
    if (!list.IsCaching())
        delete bitmap;
    return colour;
}

// Offset of the first place where the 32-bit values follow each other.
int64_t ListTestFind(const ByteBuffer& bytes, uint32_t first, uint32_t second)
{
    // The sum i + 8 also works for buffers under eight bytes, where Size() - 8 could wrap round.
    // memcpy is used since the values need not be aligned.
    for (uint64_t i = 0; i + 8 <= bytes.Size(); ++i) {
        uint32_t a = 0;
        uint32_t b = 0;
        memcpy(&a, bytes.Data() + i, 4);
        memcpy(&b, bytes.Data() + i + 4, 4);
        if (a == first && b == second)
            return int64_t(i);
    }
    return -1;
}

void ListTestPut(ByteBuffer& bytes, int64_t offset, uint32_t value)
{
    memcpy(bytes.Data() + offset, &value, 4);
}

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0);

} // namespace

TEST(wBitmapList, AddRemoveAndReplacePlaceEntries)
{
    for (bool caching : { true, false }) {
        wBitmapList list(caching);
        EXPECT_EQ(-1, list.Add(nullptr, true, -1));
        EXPECT_EQ(0, list.Add(ListTestBitmap(kRed), true, -1));
        EXPECT_EQ(1, list.Add(ListTestBitmap(kGreen), true, 5));
        std::unique_ptr<wBitmap> blue(ListTestBitmap(kBlue));
        EXPECT_EQ(2, list.Add(blue.get(), false, -1));
        // Not owned: the caller's bitmap is untouched and the list has its own.
        EXPECT_EQ(kBlue, ListTestPixel(blue.get(), 3, 2));
        EXPECT_NE(blue.get(), list.GetBitmap(2));
        if (!caching)
            delete list.GetBitmap(2);

        // Inserting at 0 moves red, green and blue up to 1, 2 and 3; position 7 is past the end,
        // so the last yellow lands at 4.
        EXPECT_EQ(0, list.Add(ListTestBitmap(kYellow), true, 0));
        EXPECT_EQ(4, list.Add(ListTestBitmap(kYellow), true, 7));
        ASSERT_EQ(5, list.GetCount());
        const COLORREF expected[5] = { kYellow, kRed, kGreen, kBlue, kYellow };
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(expected[i], ListTestColour(list, i)) << i << " caching " << caching;
        EXPECT_EQ(nullptr, list.GetBitmap(5));
        EXPECT_EQ(nullptr, list.GetBitmap(-1));

        EXPECT_EQ(-1, list.Remove(5));
        EXPECT_EQ(-1, list.Remove(-1));
        EXPECT_EQ(0, list.Remove(0));
        // Index 4 was valid until Remove(0) left four entries: red, green, blue, yellow. Replace
        // does not append, and the next call swaps green at 1 for yellow.
        EXPECT_FALSE(list.Replace(4, ListTestBitmap(kRed), true));
        EXPECT_TRUE(list.Replace(1, ListTestBitmap(kYellow), true));
        ASSERT_EQ(4, list.GetCount());
        const COLORREF after[4] = { kRed, kYellow, kBlue, kYellow };
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(after[i], ListTestColour(list, i)) << i << " caching " << caching;
        list.Clear();
        EXPECT_EQ(0, list.GetCount());
        EXPECT_EQ(0u, list.GetStoredSize());
    }
}

TEST(wBitmapList, EntriesArePackedBmpImages)
{
    wBitmapList list(false);
    ASSERT_EQ(0, list.Add(ListTestBitmap(kGreen, 2, 40, 30), true, -1));
    const ByteBuffer* stored = list.GetStoredImage(0);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(stored->Size(), list.GetStoredSize());
    ASSERT_GT(stored->Size(), 7u);
    // zlib stream, marker 1, then the unpacked size; the unpacked bytes are
    // a BMP file.
    EXPECT_EQ(0x78, stored->Data()[0]);
    // The last five bytes are the marker and a 32-bit size. With 100 stored bytes the marker is at
    // 95 and the size at 96 to 99.
    const uint8_t* trailer = stored->Data() + stored->Size() - 5;
    EXPECT_EQ(1, trailer[0]);
    uint32_t size = 0;
    memcpy(&size, trailer + 1, 4);
    // Unpack works in place, so it gets a copy and the list's own image stays packed.
    ByteBuffer unpacked(*stored);
    ASSERT_TRUE(unpacked.Unpack());
    EXPECT_EQ(size, unpacked.Size());
    EXPECT_LT(stored->Size(), unpacked.Size());
    EXPECT_EQ('B', unpacked.Data()[0]);
    EXPECT_EQ('M', unpacked.Data()[1]);
    wBitmap read(0);
    ASSERT_TRUE(read.ReadBmpBytes(unpacked));
    EXPECT_EQ(40, read.GetSize().cx);
    EXPECT_EQ(30, read.GetSize().cy);
    EXPECT_EQ(RGB(0, 0, 0), ListTestPixel(&read, 2, 0));
    EXPECT_EQ(kGreen, ListTestPixel(&read, 39, 29));
}

TEST(wBitmapList, CachingKeepsOneBitmapPerEntry)
{
    wBitmapList list(false);
    list.Add(ListTestBitmap(kRed), true, -1);
    list.Add(ListTestBitmap(kBlue), true, -1);
    std::unique_ptr<wBitmap> a(list.GetBitmap(0));
    std::unique_ptr<wBitmap> b(list.GetBitmap(0));
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(kRed, ListTestPixel(b.get(), 1, 1));

    list.SetCaching(true);
    wBitmap* first = list.GetBitmap(1);
    EXPECT_EQ(first, list.GetBitmap(1));
    EXPECT_EQ(kBlue, ListTestPixel(first, 1, 1));
    // Off and on again: empty entries, filled on the next fetch.
    list.SetCaching(false);
    list.SetCaching(true);
    EXPECT_EQ(kBlue, ListTestColour(list, 1));
    EXPECT_EQ(list.GetBitmap(1), list.GetBitmap(1));
    EXPECT_EQ(kRed, ListTestColour(list, 0));

    wBitmapList copy(false);
    copy.Add(ListTestBitmap(kYellow), true, -1);
    // Assign replaces the yellow entry and takes over the packed images, but copy keeps its own
    // caching mode.
    copy.Assign(list);
    EXPECT_FALSE(copy.IsCaching());
    ASSERT_EQ(2, copy.GetCount());
    EXPECT_EQ(list.GetStoredSize(), copy.GetStoredSize());
    EXPECT_EQ(kRed, ListTestColour(copy, 0));
    EXPECT_EQ(kBlue, ListTestColour(copy, 1));
}

TEST(wBitmapList, StoredAndReadBackThroughTheObjectStream)
{
    // The reader makes objects from class ids, so the classes must be registered before anything
    // is read.
    Application::RegisterClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    ASSERT_TRUE(registry->HasClass(5100501));
    EXPECT_EQ("wBitmapList", VokTestNarrow(registry->ClassName(5100501).CStr()));

    wBitmapList saved(false);
    saved.Add(ListTestBitmap(kRed, 0), true, -1);
    saved.Add(ListTestBitmap(kGreen, 4, 20, 10), true, -1);
    saved.Add(ListTestBitmap(kBlue, 5), true, -1);
    ByteBuffer bytes;
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ASSERT_TRUE(writer.WriteObjectToBuffer(&saved, bytes));

    // The count, then each entry as its byte count and its bytes.
    int64_t at = ListTestFind(bytes, 3, uint32_t(saved.GetStoredImage(0)->Size()));
    ASSERT_GE(at, 0);
    // Skips the count. Each round then moves on by 4 + length: an entry of 100 bytes puts the next
    // length 104 bytes further.
    uint64_t offset = uint64_t(at) + 4;
    for (int32_t i = 0; i < 3; ++i) {
        const ByteBuffer* image = saved.GetStoredImage(i);
        uint32_t length = 0;
        memcpy(&length, bytes.Data() + offset, 4);
        ASSERT_EQ(image->Size(), length) << i;
        EXPECT_EQ(0, memcmp(bytes.Data() + offset + 4, image->Data(), length)) << i;
        offset += 4 + length;
    }

    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    std::unique_ptr<Storable> made(reader.ReadObjectFromBuffer(bytes));
    EXPECT_EQ(0u, reader.ErrorBits());
    wBitmapList* list = dynamic_cast<wBitmapList*>(made.get());
    ASSERT_NE(nullptr, list);
    // The saved list did not cache; a list made by the reader does, so its bitmaps are not deleted
    // here.
    EXPECT_TRUE(list->IsCaching());
    ASSERT_EQ(3, list->GetCount());
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(saved.GetStoredImage(i)->Size(), list->GetStoredImage(i)->Size());
        EXPECT_EQ(0, memcmp(saved.GetStoredImage(i)->Data(), list->GetStoredImage(i)->Data(),
                            saved.GetStoredImage(i)->Size()));
    }
    wBitmap* green = list->GetBitmap(1);
    ASSERT_NE(nullptr, green);
    EXPECT_EQ(20, green->GetSize().cx);
    EXPECT_EQ(10, green->GetSize().cy);
    EXPECT_EQ(RGB(0, 0, 0), ListTestPixel(green, 4, 0));
    EXPECT_EQ(kGreen, ListTestPixel(green, 19, 9));
    EXPECT_EQ(RGB(0, 0, 0), ListTestPixel(list->GetBitmap(2), 5, 0));
    EXPECT_EQ(kRed, ListTestPixel(list->GetBitmap(0), 5, 3));

    // Reading into a list replaces what it held.
    wBitmapList into(true);
    into.Add(ListTestBitmap(kYellow), true, -1);
    StoreArchive again(StoreArchive::Reading, 0, 0, nullptr, 0);
    ASSERT_TRUE(again.ReadIntoObjectFromBuffer(&into, bytes));
    EXPECT_EQ(3, into.GetCount());
    EXPECT_EQ(kBlue, ListTestColour(into, 2));
}

TEST(wBitmapList, DamagedStreamsReadWithTheErrorFlag)
{
    wBitmapList saved(false);
    saved.Add(ListTestBitmap(kRed), true, -1);
    saved.Add(ListTestBitmap(kBlue), true, -1);
    ByteBuffer bytes;
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ASSERT_TRUE(writer.WriteObjectToBuffer(&saved, bytes));
    uint32_t firstLength = uint32_t(saved.GetStoredImage(0)->Size());
    // The count 2 followed by the first entry's length marks where the list's data starts; the
    // length is at countAt + 4 and the packed bytes at countAt + 8.
    int64_t countAt = ListTestFind(bytes, 2, firstLength);
    ASSERT_GE(countAt, 0);

    struct Damage
    {
        const char* what;
        int64_t offset;
        uint32_t value;
    };
    // 0x80000000 is negative as a signed 32-bit count. 0xFFFFFFF0 would wrap if added to a larger
    // position in 32 bits. firstLength + 200 is a modest excess that reaches into the bytes after
    // the first entry.
    const Damage damages[] = {
        { "huge count", countAt, 0x7FFFFFFFu },
        { "negative count", countAt, 0x80000000u },
        { "entry longer than the object", countAt + 4, 0xFFFFFFF0u },
        { "entry running into the next", countAt + 4, firstLength + 200 },
    };
    for (const Damage& damage : damages) {
        // A fresh copy each time, so that damages do not add up.
        ByteBuffer broken(bytes);
        ListTestPut(broken, damage.offset, damage.value);
        StoreArchive reader(StoreArchive::Reading, 0, ~0u, nullptr, 0);
        std::unique_ptr<Storable> made(reader.ReadObjectFromBuffer(broken));
        EXPECT_NE(0u, reader.ErrorBits()) << damage.what;
        wBitmapList* list = dynamic_cast<wBitmapList*>(made.get());
        // Either outcome is accepted, no object or a list with at most the two real entries. If
        // there is a list, fetching its entries must not crash, whatever they hold.
        if (list) {
            EXPECT_LE(list->GetCount(), 2) << damage.what;
            for (int32_t i = 0; i < list->GetCount(); ++i)
                list->GetBitmap(i);
        }
    }

    // Garbled packed bytes of the right length read cleanly, and the entry
    // gives a bitmap without handle.
    ByteBuffer garbled(bytes);
    // Bytes 0 and 1, the zlib header, and the last five, marker and size, stay intact; the
    // compressed data between them is garbled. With firstLength 100 that is bytes 2 to 94.
    for (uint32_t i = 2; i < firstLength - 5; ++i)
        garbled.Data()[countAt + 8 + i] ^= 0x5A;
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    std::unique_ptr<Storable> made(reader.ReadObjectFromBuffer(garbled));
    // The archive takes the packed bytes without unpacking them, so the damage shows later, when
    // entry 0 is fetched.
    EXPECT_EQ(0u, reader.ErrorBits());
    wBitmapList* list = dynamic_cast<wBitmapList*>(made.get());
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, list->GetCount());
    ASSERT_NE(nullptr, list->GetBitmap(0));
    EXPECT_FALSE(list->GetBitmap(0)->IsValid());
    EXPECT_EQ(kBlue, ListTestColour(*list, 1));
}
