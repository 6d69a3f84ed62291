// wBitmapList: a stored list of bitmaps. Each entry is kept as the packed
// bytes of a BMP file so that it travels inside the program's own files;
// with caching on, the bitmap made from an entry is kept for drawing.
#ifndef VOK_GUI_WBITMAPLIST_H
#define VOK_GUI_WBITMAPLIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

class ByteBuffer;
class wBitmap;

class wBitmapList : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5100501;
    // zlib level of the stored entries.
    static constexpr int PackLevel = 6;

    explicit wBitmapList(bool caching);
    ~wBitmapList() override;
    wBitmapList(const wBitmapList&) = delete;
    wBitmapList& operator=(const wBitmapList&) = delete;

    static Storable* Create();
    static void RegisterStoredClass();

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;

    int32_t GetCount() const { return m_images.Count(); }
    // With caching the list keeps the bitmap; without, the caller deletes
    // it. An entry that does not decode gives a bitmap without handle; null
    // for an index outside the list.
    wBitmap* GetBitmap(int32_t index);
    // Stores the bitmap before the index (-1 or past the end: appends);
    // the new position, or -1 when there is none or it cannot be written.
    // With own the list takes the bitmap (also on failure).
    int32_t Add(wBitmap* bitmap, bool own, int32_t index = -1);
    // The index, or -1 outside the list.
    int32_t Remove(int32_t index);
    bool Replace(int32_t index, wBitmap* bitmap, bool own);
    // A copy of the other's stored entries; the caching setting stays.
    wBitmapList& Assign(const wBitmapList& other);
    void SetCaching(bool caching);
    bool IsCaching() const { return m_caching != 0; }
    void Clear();
    uint64_t GetStoredSize() const;
    // The packed bytes of an entry, or null.
    const ByteBuffer* GetStoredImage(int32_t index) const;

private:
    DynPtrArray<ByteBuffer> m_images;
    DynPtrArray<wBitmap> m_cache;
    int32_t m_caching;
};

#endif
