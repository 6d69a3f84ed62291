// DevelopPasser: the parameter block a fitting fills for a development and
// hands to the developer: which of the item's ends and seams go on which
// developed edge, the edges' allowances and the notch settings, in ordered
// lists read by position. A missing entry reads as 0 (an empty notch).
#ifndef VOK_PATTERNS_DUCTEND_DEVELOPPASSER_H
#define VOK_PATTERNS_DUCTEND_DEVELOPPASSER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class Def;

class DevelopPasser
{
public:
    DevelopPasser();
    DevelopPasser(const DevelopPasser&) = delete;
    DevelopPasser& operator=(const DevelopPasser&) = delete;
    ~DevelopPasser();

    // Reads; 0 (null) when the entry is missing.
    double GetReal(int32_t i) const;
    int32_t GetEndNumber(int32_t i) const;
    int32_t GetEdgeCode(int32_t i) const;
    int32_t GetSide(int32_t i) const;
    int32_t GetSeamValue(int32_t i) const;
    int32_t GetFoldNotchMode(int32_t i) const;
    int32_t GetReserved(int32_t i) const;
    Def* GetNotch(int32_t i) const;
    bool HasEdgeCode(int32_t i) const { return i >= 0 && i < edgeCodes.Count(); }

    // Each appends and returns the new count.
    int32_t AddReal(double v);
    int32_t AddEndNumber(int32_t v);
    int32_t AddEdgeCode(int32_t v);
    int32_t AddSide(int32_t v);
    int32_t AddSeamValue(int32_t v);
    int32_t AddFoldNotchMode(int32_t v);
    int32_t AddReserved(int32_t v);
    // A clone of the element is kept; null adds an empty entry.
    int32_t AddNotch(const Def* notch);
    // Pads the reals with zeros up to index, then sets it.
    void SetReal(int32_t index, double v);
    // Every end number one up: the next piece takes the next ends.
    void IncrementEndNumbers();
    // Every list but the reserved one, notches cloned; the caller owns it.
    DevelopPasser* Clone() const;

    // 0 when the counts of the end numbers, edge codes, sides, notches and
    // fold-notch modes match, else 1-5 for the first that differs, after an
    // information box with the label (the mismatch text is kept in
    // lastError too).
    int32_t Check(const char16_t* label, int32_t ends, int32_t edges, int32_t sides,
                  int32_t notchCount, int32_t foldNotchModeCount);

    DynArray<double> reals;
    DynArray<int32_t> endNumbers;
    DynArray<int32_t> edgeCodes;
    DynArray<int32_t> sides;
    DynArray<int32_t> seamValues;
    DynPtrArray<Def> notches;    // owning; entries may be null
    DynArray<int32_t> foldNotchModes;
    DynArray<int32_t> reserved;
    VokText lastError;
};

#endif
