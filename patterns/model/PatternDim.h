// PatternDim: one named dimension of a fitting (a width, a length, an angle,
// a count) with its status, choices, lock and the optional name override,
// lookup table and formula that derive its value from other dims.
#ifndef VOK_PATTERNS_MODEL_PATTERNDIM_H
#define VOK_PATTERNS_MODEL_PATTERNDIM_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

// The lock word of a dim or an option, stored as an object of its own.
class DimLockInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 30049901;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t locked = 0;
};

// One row of a dim's lookup table.
class PatternDimDependentEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 12020401;

    PatternDimDependentEntry(double key = 0, double result = 0) : key(key), result(result) {}

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    double key;     // compared with the linked dim's number
    double result;  // the value the dim takes for this row
};

// Name override, lookup table and formula of a dim.
class PatternDimProperties : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 11020401;

    PatternDimProperties();
    ~PatternDimProperties() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    // The formula is stored with '.' as its decimal character.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    PatternDimProperties* Clone() const;
    // No name, no entries and no formula.
    bool IsEmpty() const;

    VokText name;
    int32_t linkedDimId;    // -1: none
    VokText formula;
    int32_t includeFixed;
    int32_t spare;
    DynPtrArray<PatternDimDependentEntry> entries; // owning

private:
    PatternDimProperties(const PatternDimProperties&) = delete;
    PatternDimProperties& operator=(const PatternDimProperties&) = delete;
};

class PatternDim : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1000;
    // The only class a dim's block may have.
    static constexpr uint32_t BlockClassId = 13109945;

    enum : int32_t { Input = 0, Display = 1, NotUsed = 2, Fixed = 3 };
    enum : int32_t { UnitNone = 0, UnitLength = 1, UnitLengthPositive = 2 };
    // Value codes of a dim with choices.
    static constexpr double ChoiceBase = 1000000.0;
    static constexpr double TableValue = 1100000.0;
    static constexpr double FormulaValue = 1100001.0;
    // flags: bits 0x01-0x40 the annotation view mask.
    enum : int32_t { FlagMaskFixed = 0x80, FlagNotAnnotated = 0x100 };
    // Texts of the coded values.
    enum : int32_t { TextTableValue = 5157, TextFormulaValue = 2018 };

    PatternDim(int32_t position = -1, double value = 0, int32_t captionTextId = 0,
               int32_t unitKind = UnitNone, int32_t status = Input, int32_t group = 0,
               int32_t reserved = 0);
    ~PatternDim() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    ScriptValue GetProperty(const char16_t* name, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* name, const char16_t* index) override;
    static Storable* Create();

    virtual PatternDim* Clone() const;
    void SetDefaults(double value, int32_t captionTextId, int32_t group);

    // ---- choices --------------------------------------------------------
    // The list ends with -1; null does nothing.
    void SetValueList(const int32_t* list, bool selectFirst);
    void ClearValueList(bool clearList);
    // True when the value is a number, or a code the dim can stand for.
    bool IsAcceptedValue(double candidate) const;

    // ---- tests ----------------------------------------------------------
    bool IsUsed() const { return status == Input || status == Display || status == Fixed; }
    bool IsShown() const { return status == Input || status == Display; }
    bool IsInput() const { return status == Input; }
    bool IsFixed() const { return status == Fixed; }
    bool IsLocked() const { return lockInfo.locked != 0; }
    bool IsVisible(bool includeLocked) const { return IsShown() && (includeLocked || !IsLocked()); }
    bool HasUnit() const { return unitKind != UnitNone; }
    bool UsesResolvedValue() const { return value == TableValue || value == FormulaValue; }
    bool HasTableLink() const;
    bool HasFormula() const;
    bool HasLinkedValue() const { return HasTableLink() || HasFormula(); }

    // ---- texts ----------------------------------------------------------
    // 'A'-'Z', 'a'-'z', then 'A' again; '?' without a letter.
    char16_t GetLetter() const;
    VokText GetDisplayName(bool prefix) const;
    void SetName(const char16_t* text);
    void GetValueText(VokText& out) const;
    // A choice's text (case ignored) or a plain number. False, and out left
    // alone, for anything else and for codes the dim cannot stand for.
    bool ParseValue(const VokText& text, double& out) const;
    // Lengths of a fresh pattern on an imperial setup.
    void ScaleDefaultToInches();

    // ---- checked assignment (PatternDimCheck.cpp) -------------------------
    // Takes value unless the dim takes no input. numbers and values (both or
    // neither) hold what one pass gave each dim by id: a second value that
    // differs is refused. message receives the reason of a refusal.
    bool AssignChecked(double newValue, DynArray<int32_t>* numbers, DynArray<double>* values,
                       VokText* message);

    Storable* block;                    // owned; a PudBlock or null
    PatternDimProperties* properties;   // owned; null when none
    int32_t status;
    DimLockInfo lockInfo;
    DynArray<int32_t> choices;          // text ids
    int32_t id;
    VokText name;
    double value;
    double resolvedValue;
    int32_t unitKind;
    int32_t group;
    int32_t position;
    int32_t letterIndex;
    int32_t captionTextId;
    int32_t hasChoices;
    int32_t flags;
    int32_t reserved;

private:
    PatternDim(const PatternDim&) = delete;
    PatternDim& operator=(const PatternDim&) = delete;
};

// Registers the dim family with the class registry; twice adds nothing.
void RegisterPatternDimClasses();

// Helpers shared by dims and options.
namespace PatternValues {
// The text of a choice's text id (text id 0 outside the list).
VokText ChoiceText(const DynArray<int32_t>& list, double index);
// Reads the first line of the text as a plain number; false when it is none.
bool ParseNumber(const VokText& text, double& out);
// The index of the first entry whose text equals the text, case ignored; -1.
int32_t FindChoice(const DynArray<int32_t>& list, const VokText& text);
// Appends the ids before the -1.
void AppendIds(DynArray<int32_t>& list, const int32_t* ids);
// Reads or writes a counted list of text ids; a count that cannot fit the
// object damages the stream and leaves the list empty.
void TransferIdList(StoreArchive& archive, DynArray<int32_t>& list);
}

#endif
