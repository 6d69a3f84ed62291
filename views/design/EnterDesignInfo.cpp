/*
 * Edits a private copy of a design record in the inherited grid and copies it back once the base
 * class has accepted the store. SetSource has to run before RebuildRows, which takes its rows from
 * the carry-over set there.
 */
#include "views/design/EnterDesignInfo.h"

#include <vector>

#include "design/DesignInfoMerge.h"

EnterDesignInfo::EnterDesignInfo(Window* parent, StdSize* sizer, DesignLineCarryOver* carry,
                                 DesignItemInfo* values)
    : EnterItemInfo(parent, sizer, nullptr, 0, nullptr, false, 0, 0, 0)
{
    SetSource(carry, values);
    if (carryOver)
        RebuildRows();
}

void EnterDesignInfo::SetSource(DesignLineCarryOver* carry, DesignItemInfo* values)
{
    carryOver = carry;
    sourceValues = values ? values : (carry ? &carry->values : nullptr);
    workValues.CopyFrom(sourceValues ? *sourceValues : DesignItemInfo());
}

void EnterDesignInfo::RebuildRows()
{
    DynArray<int32_t> rowIds;
    DesignInfoMerge::GridRows(carryOver, rowIds);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < rowIds.Count(); ++i)
        ids.push_back(rowIds.At(i));
    SetFieldIds(ids.data(), int32_t(ids.size()), false);
    // The grid works on the copy, not on the source, so edits stay here until Save.
    SetDesignRecord(&workValues, 0);
}

int32_t EnterDesignInfo::Load()
{
    if (sourceValues && sourceValues != &workValues)
        workValues.CopyFrom(*sourceValues);
    return EnterItemInfo::Load();
}

int32_t EnterDesignInfo::Save()
{
    const int32_t stored = EnterItemInfo::Save();
    // A store that returns 0 leaves the source record as it was.
    if (stored && sourceValues)
        sourceValues->CopyFrom(workValues);
    return stored;
}
