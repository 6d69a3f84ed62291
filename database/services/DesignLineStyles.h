// The style records of a service's design lines: the rise and fall symbols,
// the drop-into-fall styles (which tee by entry angle) and the terminal
// styles (which button and code lists end a line at a terminal).
#ifndef VOK_DATABASE_SERVICES_DESIGNLINESTYLES_H
#define VOK_DATABASE_SERVICES_DESIGNLINESTYLES_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class RiseFallSymbols : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1251009;
    static constexpr int32_t SymbolCount = 5;

    RiseFallSymbols() = default;
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void CopyFrom(const RiseFallSymbols& other);
    bool Equals(const RiseFallSymbols& other) const;
    bool Differs(const RiseFallSymbols& other) const { return !Equals(other); }

    // The field of row 0 to 4, or null.
    int32_t* Symbol(int32_t row);
    // The caption of a row and its choices (values with their texts) as the
    // services editor shows them; the number of choices (0 for no row).
    static VokText RowCaption(int32_t row);
    static int32_t GetChoices(int32_t row, DynArray<int32_t>& values, DynPtrArray<VokText>& texts);

    int32_t symbol1 = -1;
    int32_t symbol2 = -1;
    int32_t symbol3 = 0;
    int32_t symbol4 = 0;
    int32_t symbol5 = 0;
};

class DropIntoFallStyleDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13081001;

    DropIntoFallStyleDef() = default;
    DropIntoFallStyleDef(const DropIntoFallStyleDef& other);
    DropIntoFallStyleDef& operator=(const DropIntoFallStyleDef&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    DropIntoFallStyleDef* Clone() const { return new DropIntoFallStyleDef(*this); }
    void CopyFrom(const DropIntoFallStyleDef& other);
    // Names and tee codes equal (letter case counts), angles within the
    // setup's length tolerance.
    bool Equals(const DropIntoFallStyleDef& other) const;

    static bool ListsEqual(const DynPtrArray<DropIntoFallStyleDef>& a,
                           const DynPtrArray<DropIntoFallStyleDef>& b);
    static void CopyList(DynPtrArray<DropIntoFallStyleDef>& to,
                         const DynPtrArray<DropIntoFallStyleDef>& from);

    VokText name;
    double entryAngle = 0.0;
    double entryAngleTolerance = 0.0;
    VokText teeButtonCode;
};

class TerminalStyleDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 17020901;
    static constexpr double NoMaximum = 2147483647.0;

    TerminalStyleDef() = default;
    TerminalStyleDef(const TerminalStyleDef& other);
    TerminalStyleDef& operator=(const TerminalStyleDef&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    TerminalStyleDef* Clone() const { return new TerminalStyleDef(*this); }
    void CopyFrom(const TerminalStyleDef& other);
    bool Equals(const TerminalStyleDef& other) const;

    static bool ListsEqual(const DynPtrArray<TerminalStyleDef>& a,
                           const DynPtrArray<TerminalStyleDef>& b);
    static void CopyList(DynPtrArray<TerminalStyleDef>& to, const DynPtrArray<TerminalStyleDef>& from);

    VokText name;
    VokText buttonCode;
    double minimum = 0.0;
    double maximum = NoMaximum;
    int32_t flag = 1;
    DynPtrArray<VokText> firstCodes{true};
    DynPtrArray<VokText> secondCodes{true};
    DynPtrArray<VokText> afterTerminalCodes{true};
};

// Copies a list of texts entry by entry (empty slots become empty texts).
void CopyCodeList(DynPtrArray<VokText>& to, const DynPtrArray<VokText>& from);
// Same length and equal texts, letter case counting.
bool CodeListsEqual(const DynPtrArray<VokText>& a, const DynPtrArray<VokText>& b);

#endif
