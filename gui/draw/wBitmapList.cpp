// Stored bitmap lists: packed BMP bytes per entry, bitmaps made on fetch.

#include "gui/draw/wBitmapList.h"

#include "core/ByteBuffer.h"
#include "gui/draw/wBitmap.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

wBitmapList::wBitmapList(bool caching)
    : m_images(true), m_cache(true), m_caching(caching ? 1 : 0)
{
}

wBitmapList::~wBitmapList()
{
    Clear();
}

Storable* wBitmapList::Create()
{
    return new wBitmapList(true);
}

void wBitmapList::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &wBitmapList::Create, ClassIdValue, u"wBitmapList");
}

wBitmap* wBitmapList::GetBitmap(int32_t index)
{
    if (index < 0 || index >= m_images.Count())
        return nullptr;
    if (m_caching && index < m_cache.Count() && m_cache.At(index))
        return m_cache.At(index);
    ByteBuffer bytes(*m_images.At(index));
    wBitmap* bitmap = new wBitmap(0);
    if (bytes.Unpack())
        bitmap->ReadBmpBytes(bytes);
    if (m_caching && index < m_cache.Count())
        m_cache.At(index) = bitmap;
    return bitmap;
}

int32_t wBitmapList::Add(wBitmap* bitmap, bool own, int32_t index)
{
    ByteBuffer* bytes = new ByteBuffer;
    if (!bitmap || !wBitmap::WriteBmpBytes(bitmap, *bytes)) {
        delete bytes;
        if (own)
            delete bitmap;
        return -1;
    }
    int32_t count = m_images.Count();
    int32_t at = index < 0 || index > count ? count : index;
    m_images.InsertAt(bytes, at);
    if (m_caching) {
        wBitmap* cached = bitmap;
        if (!own) {
            cached = new wBitmap(0);
            cached->ReadBmpBytes(*bytes);
        }
        m_cache.InsertAt(cached, at);
    } else if (own) {
        delete bitmap;
    }
    bytes->Pack(PackLevel);
    return at;
}

int32_t wBitmapList::Remove(int32_t index)
{
    if (index < 0 || index >= m_images.Count())
        return -1;
    m_images.RemoveAt(index, true);
    if (m_caching && index < m_cache.Count())
        m_cache.RemoveAt(index, true);
    return index;
}

bool wBitmapList::Replace(int32_t index, wBitmap* bitmap, bool own)
{
    if (index < 0 || index >= m_images.Count()) {
        if (own)
            delete bitmap;
        return false;
    }
    // The new entry goes in first, so that a bitmap that cannot be stored
    // leaves the old one in place.
    if (Add(bitmap, own, index) != index)
        return false;
    Remove(index + 1);
    return true;
}

wBitmapList& wBitmapList::Assign(const wBitmapList& other)
{
    if (&other == this)
        return *this;
    Clear();
    for (int32_t i = 0; i < other.m_images.Count(); ++i) {
        m_images.InsertAt(new ByteBuffer(*other.m_images.Items()[i]), m_images.Count());
        if (m_caching)
            m_cache.AppendSlots(1);
    }
    return *this;
}

void wBitmapList::SetCaching(bool caching)
{
    int32_t flag = caching ? 1 : 0;
    if (flag == m_caching)
        return;
    m_caching = flag;
    m_cache.DeleteAll();
    if (m_caching)
        m_cache.AppendSlots(m_images.Count());
}

void wBitmapList::Clear()
{
    m_images.DeleteAll();
    m_cache.DeleteAll();
}

uint64_t wBitmapList::GetStoredSize() const
{
    uint64_t total = 0;
    for (int32_t i = 0; i < m_images.Count(); ++i)
        total += m_images.Items()[i]->Size();
    return total;
}

const ByteBuffer* wBitmapList::GetStoredImage(int32_t index) const
{
    if (index < 0 || index >= m_images.Count())
        return nullptr;
    return m_images.Items()[index];
}

void wBitmapList::Serialise(StoreArchive& archive)
{
    if (archive.IsReading())
        Clear();
    int32_t count = m_images.Count();
    archive.TransferInt32(count);
    if (archive.IsReading()) {
        // Every entry takes at least its 4-byte length; a count that cannot
        // fit what is left damages the stream and reads nothing.
        if (!archive.CountFits(count, 4))
            count = 0;
        for (int32_t i = 0; i < count; ++i) {
            ByteBuffer* bytes = new ByteBuffer;
            archive.TransferByteBuffer(*bytes);
            m_images.InsertAt(bytes, m_images.Count());
            if (m_caching)
                m_cache.AppendSlots(1);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferByteBuffer(*m_images.At(i));
    }
    archive.EndObject();
}
