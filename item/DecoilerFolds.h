// DecoilerFolds: one blank cut from coil for an item: its length, the
// positions of its folds and the seams at its two edges.
#ifndef VOK_ITEM_DECOILERFOLDS_H
#define VOK_ITEM_DECOILERFOLDS_H

#include <cstdint>

#include "core/DynArray.h"
#include "persist/Storable.h"

class DecoilerFolds : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5119801;
    static constexpr int32_t NoSide = 2;
    static constexpr int32_t NoSeam = -1;
    // Most fold positions a stream may declare.
    static constexpr int32_t MaxFolds = 100000;

    DecoilerFolds();
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    DecoilerFolds* Clone() const;

    double length;
    DynArray<double> foldPositions;
    int32_t firstSide;
    int32_t secondSide;
    int32_t firstSeam;    // 1-based item seam; -1 none
    int32_t secondSeam;
    int32_t piece;        // from 1

private:
    DecoilerFolds(const DecoilerFolds&) = delete;
    DecoilerFolds& operator=(const DecoilerFolds&) = delete;
};

#endif
