// DevelopPasser: the parameter block handed to the development drivers and
// the end developers: lists of reals, end numbers, edge codes, seam sides,
// seam values, notch elements and joint styles, each read by index with 0
// (an empty notch) for a missing entry.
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
    int32_t GetThird(int32_t i) const;
    int32_t GetFourth(int32_t i) const;
    int32_t GetFifth(int32_t i) const;
    int32_t GetSixth(int32_t i) const;
    Def* GetNotch(int32_t i) const;
    bool HasEdgeCode(int32_t i) const { return i >= 0 && i < edgeCodes.Count(); }

    void AddReal(double v);
    void AddEndNumber(int32_t v);
    void AddEdgeCode(int32_t v);
    void AddThird(int32_t v);
    void AddFourth(int32_t v);
    void AddFifth(int32_t v);
    void AddSixth(int32_t v);
    // A clone of the element is kept; null adds an empty entry.
    void AddNotch(const Def* notch);

    // 0 when every count matches, else 1-5 for the first list that differs
    // (end numbers, edge codes, third list, notches, fifth list); the
    // mismatch text is kept in lastError, never shown.
    int32_t Check(const char16_t* label, int32_t ends, int32_t edges, int32_t thirds,
                  int32_t notchCount, int32_t fifths);

    DynArray<double> reals;
    DynArray<int32_t> endNumbers;
    DynArray<int32_t> edgeCodes;
    DynArray<int32_t> thirds;
    DynArray<int32_t> fourths;
    DynPtrArray<Def> notches;    // owning; entries may be null
    DynArray<int32_t> fifths;
    DynArray<int32_t> sixths;
    VokText lastError;
};

#endif
