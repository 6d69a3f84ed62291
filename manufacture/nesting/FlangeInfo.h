// FlangeInfoData: the outline of a placed part cut into runs of elements
// that continue each other smoothly, each run (FlangeInfoPiece) straight or
// curved with its length and radius, for the flanging step.
#ifndef VOK_MANUFACTURE_NESTING_FLANGEINFO_H
#define VOK_MANUFACTURE_NESTING_FLANGEINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

class Def;
class FlangedPartOptions;

class FlangeInfoPiece : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13110002;
    static constexpr int32_t KindOther = -1;
    static constexpr int32_t KindStraight = 0;
    static constexpr int32_t KindCurved = 1;

    explicit FlangeInfoPiece(int32_t kind = KindOther) : Kind(kind), Length(0), Radius(0) {}
    ~FlangeInfoPiece() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t Kind;
    double Length;
    double Radius;
};

class FlangeInfoData : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13110003;

    FlangeInfoData();
    ~FlangeInfoData() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Lengthens the open run by the element, or begins a new piece whose
    // length starts with the allowance.
    void AddElement(const Def* element, const FlangedPartOptions& settings, double allowance);
    // Closes the open run; a closed piece shorter than the minimum is dropped.
    void EndRun(const FlangedPartOptions& settings);

    const Def* LastElement;                 // not owned, not stored
    DynPtrArray<FlangeInfoPiece> Pieces;    // owning, in the order they began

private:
    FlangeInfoData(const FlangeInfoData&) = delete;
    FlangeInfoData& operator=(const FlangeInfoData&) = delete;
};

#endif
