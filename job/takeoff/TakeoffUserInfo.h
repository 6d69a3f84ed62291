// TakeoffUserInfo: one user's layout of the take-off dialog: the split
// between the 3D view and the pages, the detail columns of the item
// information page, the order of the pages and the 3D view's overrides.
// Kept in the per-user folder; a file that does not read is never
// written over.
#ifndef VOK_JOB_TAKEOFF_TAKEOFFUSERINFO_H
#define VOK_JOB_TAKEOFF_TAKEOFFUSERINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "job/browser/TabOrderInfo.h"
#include "persist/Storable.h"
#include "reports/designers/CustomOrderList.h"
#include "views/settings/ViewerOverrides.h"

class TakeoffUserInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 24021001;
    static constexpr const char16_t* FileName = u"CADTAKEOFF.VOK";
    // Page ids of the take-off dialog.
    enum : int32_t { PageDims = 1, PageOptions = 2, PageItemInfo = 3, PagePatternInfo = 4 };

    TakeoffUserInfo();
    ~TakeoffUserInfo() override;
    TakeoffUserInfo(const TakeoffUserInfo&) = delete;
    TakeoffUserInfo& operator=(const TakeoffUserInfo&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClasses();

    // The dialog's defaults: split 60, the default columns and page order,
    // one full-size viewport.
    void SetDialogDefaults();
    void CopyFrom(const TakeoffUserInfo& other);

    // The file in the per-user folder; empty without one.
    static VokText DefaultPath();
    // Reads the file into a fresh copy and takes it over when it read; with
    // no file, or one that does not read, the columns and page order go back
    // to their defaults. A file that is there but does not read marks the
    // record so that Save leaves the file alone. True when the file read.
    bool Load(const VokText& path);
    // Written beside the file and put in its place; false when refused or failed.
    bool Save(const VokText& path);
    bool LoadFailed() const { return loadFailed != 0; }

    double split;
    double savedSplit;   // not stored
    CustomOrderList detailColumns;
    TabOrderInfo pageOrder;
    ViewerOverrides viewOverrides;
    ViewerOverrides viewOverrides2;
    ViewerOverrides viewOverrides3;

private:
    int32_t loadFailed;
};

#endif
