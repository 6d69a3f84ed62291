// DecoilerInfo: how an item's sheet is fed from coil: coil width, standard
// and short lengths and quantity, and one fold record per blank.
#ifndef VOK_ITEM_DECOILERINFO_H
#define VOK_ITEM_DECOILERINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "item/DecoilerFolds.h"
#include "persist/Storable.h"

class DecoilerInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 4119801;
    // Most fold records a stream may declare.
    static constexpr int32_t MaxBlanks = 100000;

    DecoilerInfo();
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    DecoilerInfo* Clone() const;

    // Appends a blank with no seams at its edges; returns it (null when
    // memory is short).
    DecoilerFolds* AddFold(double blankLength, const DynArray<double>& positions, int32_t pieceNumber);

    // Script keys (read only) COILWIDTH, STDQTY, SMALLLENGTH, STDLENGTH,
    // BEADING.
    ScriptValue GetProperty(const char16_t* key, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index) override;

    double coilWidth;
    int32_t foldsReset;
    int32_t standardQuantity;
    double shortLength;
    DynPtrArray<DecoilerFolds> folds{true};   // owning
    double standardLength;
    int32_t beading;
    int32_t formCode;
    int32_t widthFixed;

private:
    DecoilerInfo(const DecoilerInfo&) = delete;
    DecoilerInfo& operator=(const DecoilerInfo&) = delete;
};

#endif
