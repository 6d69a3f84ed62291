// CNotchDef: a connector notch marked at the joint of two outline elements:
// which side it serves, its sex and the notch database entry that shapes it.
#ifndef VOK_GEOMETRY_ELEMENTS_CNOTCHDEF_H
#define VOK_GEOMETRY_ELEMENTS_CNOTCHDEF_H

#include "geometry/elements/Def.h"

class CNotchInfo;
class ElementCursor;

class CNotchDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 7031297;
    enum Sex { Male = 0, Female = 1, FromDatabase = 2 };
    // value holding this is not set.
    static constexpr double ValueUnset = -2147483647.0;

    CNotchDef(int32_t notchSide, int32_t notchSex, int32_t notchSubType, double notchValue,
              int32_t isActive);
    // notchIndex is the entry's number in the notch database (0 without one).
    CNotchDef(int32_t notchSide, const CNotchInfo* definition, int32_t notchSex);
    ~CNotchDef() override;
    CNotchDef(const CNotchDef&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void MirrorX(double x) override;
    void Reverse() override;
    Def* Clone() const override;

    // The entry by notchIndex, else the notch of the cursor's Section;
    // null when there is none.
    CNotchInfo* NotchDefinition(ElementCursor* cursor) const;
    bool HasValue() const { return value != 0 && value != ValueUnset; }

    int32_t side;
    int32_t subType;
    int32_t linked;
    int32_t sex;
    int32_t notchIndex;
    double value;
    int32_t active;
};

#endif
