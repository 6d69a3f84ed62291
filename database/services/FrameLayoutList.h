// FrameLayoutList: the services section's list of multiple-service frame
// layouts, each known by its layout id (the layout's entry number).
#ifndef VOK_DATABASE_SERVICES_FRAMELAYOUTLIST_H
#define VOK_DATABASE_SERVICES_FRAMELAYOUTLIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "item/CustomType.h"

class FrameLayoutObj;
class wFileTime;

class FrameLayoutList : public CustomType
{
public:
    static constexpr uint32_t ClassIdValue = 1030809;

    FrameLayoutList();
    ~FrameLayoutList() override;
    FrameLayoutList(const FrameLayoutList&) = delete;
    FrameLayoutList& operator=(const FrameLayoutList&) = delete;

    uint32_t ClassId() const override;
    // Count and layouts, then the id counter in a section of its own.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t GetCount() const { return layouts.Count(); }
    // Out of range: a shared empty slot.
    FrameLayoutObj*& GetAt(int32_t index);
    int32_t IndexOf(int32_t layoutId) const;
    FrameLayoutObj* Find(int32_t layoutId) const;
    // A new layout with an id above every id the list has held; its id.
    int32_t AddNew();
    int32_t Remove(int32_t layoutId);
    // Name equal ignoring case and, when given, the file time exactly.
    int32_t FindByName(const char16_t* name, const wFileTime* fileTime) const;
    int32_t FindEqual(const FrameLayoutObj& layout, int32_t mode) const;
    void Clear();
    void Copy(const FrameLayoutList& other);

    DynPtrArray<FrameLayoutObj> layouts{true};

private:
    void RaiseIdCounter();

    // Lowest id a new layout may take; only grows.
    int32_t m_nextLayoutId = 1;
};

#endif
