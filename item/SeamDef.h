// SeamDef: the seam record of an item: which seam entry closes the sheet
// between two ends, the user's lock on that choice and the seam's length
// kept for costing.
#ifndef VOK_ITEM_SEAMDEF_H
#define VOK_ITEM_SEAMDEF_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class AncillaryPart;
class SeamInfo;

class SeamDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 4180996;
    // Flag bits.
    static constexpr int32_t FlagLocked = 1;
    static constexpr int32_t FlagSwitchedOff = 2;

    explicit SeamDef(int32_t seamNumber = 0, int32_t first = 0, int32_t last = 0,
                     const char16_t* seamName = nullptr);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    SeamDef* Clone() const;

    // The entry of the number in the database in use, its placeholder when
    // missing.
    SeamInfo* GetSeamInfo() const;
    VokText EntryName() const;
    // Appends the seam entry's ancillary when the entry and the ancillary
    // exist.
    void CollectAncillaries(DynPtrArray<AncillaryPart>& list) const;
    // "name S<n>" with the 0-based seam index, or "S<n>" without a name.
    VokText Label(int32_t index) const;

    // Script keys VALUE, LOCKED and ALT.
    ScriptValue GetProperty(const char16_t* key, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index) override;

    int32_t seam;        // 1-based; 0 none
    int32_t firstEnd;    // 0-based
    int32_t lastEnd;     // 0-based
    int32_t flags;
    VokText name;
    double length;
    int32_t lengthKnown;
    int32_t spare;
    VokText altName;

private:
    SeamDef(const SeamDef&) = delete;
    SeamDef& operator=(const SeamDef&) = delete;
};

#endif
