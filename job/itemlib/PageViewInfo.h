// PageViewInfo: how one item-library folder looks in the page view: view
// mode, auto-arrange, the entries' labels with their icon positions and
// order, and the report columns. Kept in the folder's "position.dat".
#ifndef VOK_JOB_ITEMLIB_PAGEVIEWINFO_H
#define VOK_JOB_ITEMLIB_PAGEVIEWINFO_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"
#include "reports/designers/CustomOrderList.h"

class PageViewInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 8189801;
    // The position of an icon that has none.
    static constexpr int32_t NoPosition = 2147483647;
    // The result of the last read: whole, or an error other than a short file.
    enum : int32_t { ReadNone = 0, ReadWhole = 1, ReadDamaged = 2 };

    PageViewInfo();
    ~PageViewInfo() override;
    PageViewInfo(const PageViewInfo&) = delete;
    PageViewInfo& operator=(const PageViewInfo&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    void Clear(int32_t withColumns);
    void AddEntry(const VokText& name, POINT largePosition, POINT smallPosition, int32_t order);
    void ResetColumns();
    int32_t EntryCount() const { return names.Count(); }
    // The first entry with exactly this label, or -1.
    int32_t FindEntry(const VokText& name) const;

    // Reads the file into this record (every error silent); ReadNone when
    // the file does not open, ReadDamaged when reading it set an error bit
    // other than end of file.
    int32_t ReadFile(const char16_t* path);
    // Writes the file through a temporary; false when anything failed.
    bool WriteFile(const char16_t* path);
    // Same view, entries and columns (field, width and alignment).
    bool Equals(const PageViewInfo& other) const;

    int32_t viewMode = 0;
    int32_t autoArrange = 1;
    DynPtrArray<VokText> names{true};
    DynArray<POINT> largePositions;
    DynArray<POINT> smallPositions;
    DynArray<int32_t> orders;
    CustomOrderList columns;
    // What went wrong in the last ReadFile; never stored.
    VokText lastError;

private:
    static void ShiftToOrigin(DynArray<POINT>& positions);
};

// The page-view column table: one group of the data-dictionary fields of a
// library entry (field, width, alignment, shown by default).
const int32_t* PageViewColumnTable();
// Makes the data dictionary know the fields of the default columns.
void AddPageViewFields();

#endif
