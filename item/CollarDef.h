// CollarDef: one collar (spigot) that a fitting places at one of its ends:
// shape, sizes and length, the end's connector and a seam.
#ifndef VOK_ITEM_COLLARDEF_H
#define VOK_ITEM_COLLARDEF_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class CollarDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 8109801;
    static constexpr int32_t ShapeRectangular = 1;
    static constexpr int32_t ShapeRound = 2;
    static constexpr int32_t ShapeOval = 3;

    CollarDef();
    // One size.
    CollarDef(double size, double collarLength, int32_t connectorNumber, int32_t endNumber,
              const char16_t* collarName, double extra, int32_t collarShape);
    // Two sizes: size1 takes the smaller, size2 the larger.
    CollarDef(double sizeOne, double sizeTwo, double collarLength, int32_t connectorNumber,
              int32_t endNumber, const char16_t* collarName, double extra, int32_t collarShape);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Every field but the attached list.
    CollarDef* Clone() const;

    bool IsRectangular() const { return shape == ShapeRectangular; }
    bool IsOval() const { return shape == ShapeOval; }
    void SetThirdSize(double value);
    // With the flag the seam entry's two allowances are added.
    double Perimeter(bool withSeam) const;
    void SetOffset(double value) { offset = value; hasOffset = 1; }

    int32_t shape;
    DynPtrArray<Storable> attached{true};   // owning; neither stored nor copied
    VokText name;
    double size1;
    double size2;
    double size3;
    double length;
    double extraLength;
    int32_t seam;        // SeamDatabase entry
    int32_t connector;   // ConnectorDatabase entry
    int32_t end;         // 1-based
    int32_t shapeSwitch;
    int32_t paired;
    int32_t thirdSize;
    int32_t reserved1;
    int32_t reserved2;
    // The offset of an offset oval collar; kept in memory only.
    double offset = 0;
    int32_t hasOffset = 0;

private:
    CollarDef(const CollarDef&) = delete;
    CollarDef& operator=(const CollarDef&) = delete;
};

#endif
