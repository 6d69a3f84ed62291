// DamperInfo: one damper of the damper database: its name and kind, the
// blade that closes the duct, and the holes and angle of its axis.
#ifndef VOK_DATABASE_ANCILLARIES_DAMPERINFO_H
#define VOK_DATABASE_ANCILLARIES_DAMPERINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class AncillaryUsageList;
class DatabaseConverter;

class DamperInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 26109900;
    // Hole coding of holeSize1 and holeSize2; any other value is a diameter.
    static constexpr double NoHole = -1002.0;
    static constexpr double PierceCutType0 = -1001.0;
    static constexpr double PierceCutType1 = -1000.0;
    // extraLength and extraSize not set.
    static constexpr double NotSet = -1001.0;
    // Equals: every value but the tag; any other mode compares names.
    static constexpr int32_t CompareContent = 1;

    DamperInfo();
    ~DamperInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    DamperInfo* Clone() const;
    // The name, followed by " {tag}" when tagged.
    VokText DisplayName() const;
    // False for null; names compare case-sensitively.
    bool Equals(const DamperInfo* other, int32_t mode) const;
    // A damper refers to no other entry.
    bool TranslateReferences(DatabaseConverter&) { return true; }
    void AddPriceLinks(AncillaryUsageList&) {}

    VokText name;
    VokText tag;
    double bladeClearance = 0;
    double holeSize1 = NoHole;
    double holeSize2 = NoHole;
    double holeOffset = 0;
    double axisAngle = 90;
    double bladeGauge = 0;
    double extraLength = NotSet;
    double extraSize = NotSet;
    int32_t developBlade = 0;
    int32_t kind = 0;
    int32_t mirrored = 0;
    int32_t extraFlag = 0;
};

#endif
