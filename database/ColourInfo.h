// ColourInfo: the shop's table of named drawing colours (tool colours by
// contour side, dimension lines, stitch bridges ...), looked up by key.
#ifndef VOK_DATABASE_COLOURINFO_H
#define VOK_DATABASE_COLOURINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ColourInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 22099701;

    ColourInfo();
    ColourInfo(const ColourInfo&) = delete;
    ColourInfo& operator=(const ColourInfo&) = delete;
    ~ColourInfo() override;

    uint32_t ClassId() const override;

    // 0 when the key is there already (case ignored), else appends and 1.
    int32_t AddKey(const char16_t* key, int32_t textId, RGBColour colour);
    void AppendEntry(const char16_t* key, int32_t textId, RGBColour colour);
    // Adds the missing default entries; returns how many.
    int32_t EnsureDefaults();
    // Black when the key is not there.
    RGBColour GetColour(const char16_t* key) const;
    bool SetColour(const char16_t* key, RGBColour colour);
    // A new table of the entries whose key starts like the prefix up to the
    // first "_", keyed by the rest of their key; the caller owns it.
    ColourInfo* GetGroup(const VokText& prefix) const;
    int32_t Count() const { return keys.Count(); }

    DynPtrArray<VokText> keys{true};
    DynArray<int32_t> textIds;
    DynArray<RGBColour> colours;

private:
    int32_t IndexOf(const char16_t* key) const;
};

#endif
