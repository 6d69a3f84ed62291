// BendingInfo: the ordered bend list a flat part owns, with its mirroring,
// comparison and one-line description for labels and reports.
#ifndef VOK_GEOMETRY_FLAT_BENDINGINFO_H
#define VOK_GEOMETRY_FLAT_BENDINGINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/flat/BendInfo.h"
#include "persist/Storable.h"

class BendingInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 30070298;
    // Texts of the dictionary that name the two kinds and the two sides.
    enum { TextSecondKind = 1533, TextBend = 1534, TextPositive = 1535, TextNegative = 1536 };

    BendingInfo();
    ~BendingInfo() override;
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    static Storable* Create();
    // Registers BendInfo and BendingInfo.
    static void RegisterStoredClasses();

    void AddBend(double length, double angle, int count, int describeAll, double position);
    void AddSecondKind(double length, double angle, int count);
    BendingInfo* Clone() const;
    // Negates every entry; reverses the order when reverseWhenMirrored.
    void Mirror();
    bool Equals(const BendingInfo& other) const;
    // The list as one line of text.
    VokText Describe() const;

    DynPtrArray<BendInfo> bends;    // owning
    int32_t describeAll;
    int32_t reverseWhenMirrored;

private:
    BendingInfo(const BendingInfo&) = delete;
    BendingInfo& operator=(const BendingInfo&) = delete;
};

#endif
