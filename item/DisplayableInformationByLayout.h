// DisplayableInformationByLayout: where one annotation of an item is drawn in
// one view layout (or in any layout): its points, size, value, texts and
// whether it is shown.
#ifndef VOK_ITEM_DISPLAYABLEINFORMATIONBYLAYOUT_H
#define VOK_ITEM_DISPLAYABLEINFORMATIONBYLAYOUT_H

#include <cstdint>

#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class DisplayableInformationByLayout : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 703200701;
    static constexpr double Unset = -1000000.0;
    // Placement kinds.
    static constexpr int32_t PlacedPointA = 0;
    static constexpr int32_t PlacedPointB = 1;
    static constexpr int32_t PlacedValue = 2;
    static constexpr int32_t PlacedPointC = 3;

    DisplayableInformationByLayout();
    DisplayableInformationByLayout(uint64_t layout, double entrySize, const Point3D& a,
                                   const Point3D& b, const Point3D& c, double entryValue,
                                   const VokText& entryText, const VokText& entryText2);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Every field, text2 included.
    DisplayableInformationByLayout* Clone() const;

    void SetPointA(const Point3D& p);
    void SetPointB(const Point3D& p);
    void SetPointC(const Point3D& p);
    // Sets the flag of the kind and clears the three others.
    void SetPlacedKind(int32_t kind);

    uint64_t layoutId;
    Point3D pointA;
    Point3D pointB;
    Point3D pointC;
    double size;
    int32_t layoutOnly;
    int32_t placedB;
    int32_t placedA;
    int32_t placedValue;
    int32_t placedC;
    int32_t visible;
    double value;
    int32_t tag;
    VokText text;
    VokText text2;   // not stored

private:
    DisplayableInformationByLayout(const DisplayableInformationByLayout&) = delete;
    DisplayableInformationByLayout& operator=(const DisplayableInformationByLayout&) = delete;
};

#endif
