// DisplayableInformation: the placements of one annotation of an item, one
// entry per view layout.
#ifndef VOK_ITEM_DISPLAYABLEINFORMATION_H
#define VOK_ITEM_DISPLAYABLEINFORMATION_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "item/DisplayableInformationByLayout.h"
#include "persist/Storable.h"

class DisplayableInformation : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 27050601;
    // Most entries a stream may declare.
    static constexpr int32_t MaxLayouts = 100000;

    explicit DisplayableInformation(int32_t annotationNumber = 0, int32_t variantNumber = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    DisplayableInformation* Clone() const;

    bool HasLayout(uint64_t layout) const;
    bool IsShown(uint64_t layout) const;
    void SetShown(uint64_t layout, bool shown);
    // Deletes every entry of the layout; returns how many.
    int32_t RemoveLayout(uint64_t layout);
    DisplayableInformationByLayout* FindShown(uint64_t layout) const;
    // Updates the layout's first entry (kind 2), else appends a new one.
    void SetPlacement(uint64_t layout, double entrySize, const Point3D& a, const Point3D& b,
                      const Point3D& c, double entryValue, const VokText& entryText,
                      const VokText& entryText2);

    DynPtrArray<DisplayableInformationByLayout> layouts{true};   // owning
    int32_t annotation;
    int32_t variant;

private:
    DisplayableInformation(const DisplayableInformation&) = delete;
    DisplayableInformation& operator=(const DisplayableInformation&) = delete;
};

#endif
