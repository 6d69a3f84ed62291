// ItemOrgInfo: one user's settings of the item organiser, its columns and
// the item attribute it groups by, kept in "odetail.vok" in the user's folder.
#ifndef VOK_JOB_JOBVIEWS_ITEMORGINFO_H
#define VOK_JOB_JOBVIEWS_ITEMORGINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"
#include "reports/designers/CustomOrderList.h"

class ItemOrgInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 28090401;
    static constexpr const char16_t* FileName = u"odetail.vok";
    // The two item attributes the organiser can group by.
    enum : int32_t { GroupByStructure = 5075, GroupByScanCount = 359 };

    ItemOrgInfo();
    ~ItemOrgInfo() override;
    ItemOrgInfo(const ItemOrgInfo&) = delete;
    ItemOrgInfo& operator=(const ItemOrgInfo&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Group attribute 5075 and the default columns.
    void SetDefaults();
    // The file in the user's folder; empty without one.
    static VokText DefaultPath();
    // A missing file or one cut short is no error; any other reading error
    // gives the defaults. True unless the defaults had to be applied.
    bool Load(const VokText& path);
    // Written beside the file and put in its place; false when it failed.
    bool Save(const VokText& path);

    CustomOrderList columns;
    int32_t groupAttribute;
    int32_t reserved[4];
    int32_t reservedValue;
};

// The organiser's column table (layout kind 1).
const int32_t* ItemOrgColumnTable();

#endif
