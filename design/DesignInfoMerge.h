// DesignInfoMerge: the rows and values of the design item information page:
// which properties a carry-over offers, the values of several design item
// records merged (a property whose records differ shows as mixed), and the
// values the user did not leave mixed written back into every record.
#ifndef VOK_DESIGN_DESIGNINFOMERGE_H
#define VOK_DESIGN_DESIGNINFOMERGE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "database/services/DesignItemInfo.h"

// One property row of the page.
struct DesignRow
{
    int32_t id = 0;
    int32_t subId = -1;
    int32_t apply = 1;
    int32_t sameInAll = 1;
};

class DesignInfoMerge
{
public:
    // Property ids of the rows.
    enum : int32_t {
        RowMaterial = 5,
        RowInsulationMaterial = 9,
        RowSpecification = 19,
        RowSection = 229,
        RowInsulationFacing = 330,
        RowFacing = 433,
        RowText2 = 5110,
        RowText3 = 5111,
        RowRealValue = 5112,
        RowText1 = 5113,
        RowCustomType = 5148,
        RowInsulationSpecification = 5171,
        RowText4 = 5302
    };
    // The values that stand for "mixed".
    static constexpr int32_t MixedInt = -100000;
    static constexpr int32_t MixedSection = -1;
    static constexpr int32_t MixedFlag = INT32_MIN;
    static constexpr double MixedReal = -100000.0;

    // The property ids the entry grid shows for the carry-over, in order.
    static void GridRows(const DesignLineCarryOver* carryOver, DynArray<int32_t>& ids);

    // Builds the rows for the carry-over and merges the records (not owned;
    // they must outlive the merge).
    void SetRecords(const DesignLineCarryOver* carryOver, const DynPtrArray<DesignItemInfo>& list);
    DesignRow* FindRow(int32_t id, int32_t subId = -1);
    // Writes the merged values that are not mixed into every record.
    void ApplyToRecords();

    DesignItemInfo merged;
    DynPtrArray<DesignRow> rows{true};
    DynPtrArray<DesignItemInfo> records{false};

private:
    void MergeRecord(const DesignItemInfo& record);
};

#endif
