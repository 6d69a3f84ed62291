// SubAssemblyPattern: the pattern of an item made of sub-items joined end to
// end. It passes its dims on to the sub-items, keeps them joined at their
// connected ends and builds its model from theirs.
#ifndef VOK_PATTERNS_SPECIALS_SUBASSEMBLYPATTERN_H
#define VOK_PATTERNS_SPECIALS_SUBASSEMBLYPATTERN_H

#include <cstdint>

#include "patterns/specials/EmptyPattern.h"

class SubAssemblyInfo;
class SubEndIndex;
class VokText;

class SubAssemblyPattern : public EmptyPattern
{
public:
    static constexpr uint32_t ClassIdValue = 1390;

    explicit SubAssemblyPattern(int32_t patternNumber = 0);

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override;
    void Calculate(int32_t) override {}
    void Develop() override;
    bool UpdateSubAssembly(VokText* message) override;
    void Build3D(Pattern3D* model) override;
    bool GetMainEnds(DynPtrArray<CADEndInfo3D>* ends, int32_t* first, int32_t* second) override;
    bool HasModel3D() override;

    // Assembly dims into the sub-items; false when a sub-item could not take
    // one (the reasons are added to message).
    bool Update(bool rebuild, VokText* message);
    // Moves the sub-items (translations only) so that every connected pair
    // meets, keeping the anchor end in place; true when something moved or
    // there was nothing to lay out.
    bool ConnectSubItems();
    // The world position of a sub-item end; false when it is missing.
    bool GetSubEndPoint(const SubEndIndex& end, Point3D& out);

private:
    SubAssemblyInfo* Info() const;
    // The index of the sub-item's end marker for the end, -1 when none.
    int32_t FindModelEnd(const SubEndIndex& end) const;
};

#endif
