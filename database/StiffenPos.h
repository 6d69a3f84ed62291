// StiffenPos: the stiffening a stiffener entry gives one position of a duct:
// the tie rods of both directions (StiffenAxis) and the frame section and
// corner pieces.
#ifndef VOK_DATABASE_STIFFENPOS_H
#define VOK_DATABASE_STIFFENPOS_H

#include <cstdint>

#include "persist/Storable.h"

class StiffenAxis : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3090901;
    static constexpr double NoHole = -1000000.0;

    StiffenAxis();
    StiffenAxis(const StiffenAxis& other);
    StiffenAxis& operator=(const StiffenAxis& other);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Clear();

    int32_t rodAncillary;
    int32_t rodCount;
    int32_t fixingAncillary;
    int32_t fixingsPerRod;
    double rodOffset;
    double holeDiameter;
    double rodExtension;
};

class StiffenPos : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3090902;

    StiffenPos();
    StiffenPos(const StiffenPos& other);
    StiffenPos& operator=(const StiffenPos& other);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void CopyFrom(const StiffenPos& other);
    // Enters both classes in the program's registry once.
    static void RegisterStoredClasses();

    StiffenAxis axis1;
    StiffenAxis axis2;
    int32_t frameSection;
    int32_t cornerPiece;
};

#endif
