// DesignUnits: the display units of a service's design calculations (ten
// unit slots) and the friction method.
#ifndef VOK_DATABASE_SERVICES_DESIGNUNITS_H
#define VOK_DATABASE_SERVICES_DESIGNUNITS_H

#include <cstdint>

#include "persist/Storable.h"

class DesignUnits : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 108031901;
    static constexpr int32_t SlotCount = 10;
    static constexpr uint32_t NoUnit = 0xF0000;

    // Slots.
    static constexpr int32_t SlotFlow = 0;
    static constexpr int32_t SlotFittingLength = 1;
    static constexpr int32_t SlotRoundSize = 2;
    static constexpr int32_t SlotReportLength = 3;
    static constexpr int32_t SlotRectangularSize = 4;
    static constexpr int32_t SlotVelocity = 5;
    static constexpr int32_t SlotKind6 = 6;
    static constexpr int32_t SlotPressureDrop = 7;
    static constexpr int32_t SlotLineLength = 8;

    // Friction methods.
    static constexpr int32_t DarcyWeisbach = 0;
    static constexpr int32_t HazenWilliams = 1;

    // The defaults of the database in use: metric or imperial by its setup.
    DesignUnits();
    // Explicit unit system, for callers without a database in use.
    explicit DesignUnits(bool metric);
    DesignUnits(const DesignUnits& other);
    DesignUnits& operator=(const DesignUnits&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void CopyFrom(const DesignUnits& other);
    bool Equals(const DesignUnits& other) const;
    bool NotEquals(const DesignUnits& other) const { return !Equals(other); }
    void SetDefaults(bool metric);

    uint32_t units[SlotCount];
    int32_t frictionMethod = DarcyWeisbach;
};

#endif
