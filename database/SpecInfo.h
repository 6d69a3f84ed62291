// SpecInfo: a table of rules, each rule selecting results by conditions on
// sizes or other fields. The kind fixes which conditions and results every
// rule of the table carries; the rule search answers (field, value) queries.
#ifndef VOK_DATABASE_SPECINFO_H
#define VOK_DATABASE_SPECINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/DbLocker.h"
#include "database/DbValues.h"
#include "persist/Storable.h"

class DatabaseConverter;
class SpecItem;
class VokDatabase;

// One query of a rule search.
struct SpecQuery
{
    int32_t field;
    double value;
};

// Base of conditions and results: the field id.
class SpecData : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5029804;

    explicit SpecData(int32_t id = 0) : field(id) {}
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    bool IsSet() const { return field > 0; }

    int32_t field;
};

// A condition: field, test and breakpoint.
class SpecCause : public SpecData
{
public:
    static constexpr uint32_t ClassIdValue = 5029805;
    enum Test { Equal = 0, AtMost = 1, AtLeast = 2, Mask = 3, Above = 4, Below = 5 };

    SpecCause(int32_t field = 0, int32_t test = 0, double value = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // -1 when the value is refused, else its distance from the breakpoint,
    // within the length tolerance of the field. Exact: a mask must equal the
    // value and the any-material mark matches nothing.
    double Test(double x, bool exact) const;
    double TestWithin(double x, bool exact, double tolerance) const;
    bool Accepts(double x, bool exact) const { return Test(x, exact) != -1; }
    // The setup's length tolerance; for the length field in that field's units.
    static double FieldTolerance(int32_t field);

    SpecCause* Clone() const;
    bool Equals(const SpecCause* other) const;
    int32_t CompareValue(const SpecCause* other) const;

    int32_t test;
    double value;
};

// A result: a number or, with value type 1 in bits 20-27 of the field, a text.
class SpecEffect : public SpecData
{
public:
    static constexpr uint32_t ClassIdValue = 5029806;

    explicit SpecEffect(int32_t field = 0, double number = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    static int32_t TypeOf(int32_t field) { return (field >> 20) & 255; }
    bool IsNumber() const { return TypeOf(field) == 0; }
    bool IsText() const { return TypeOf(field) == 1; }
    VokText GetText() const;
    // Text results only; an empty text leaves none.
    void SetText(const VokText& value);
    double GetNumber() const { return IsText() ? 0 : number; }
    // Number results only.
    void SetNumber(double value);

    SpecEffect* Clone() const;
    // Numbers within 1e-5, texts ignoring case.
    bool Equals(const SpecEffect* other) const;
    int32_t Compare(const SpecEffect* other) const;

    double number;
    VokText text;
};

// One entry of a conditions template.
struct SpecConditionTemplate
{
    int32_t field;
    int32_t test;
    double value;
};

// One run of a numbered-results template: fields a .. a + count - 1, taken
// from the results whose fields lie in [a, a + range).
struct SpecResultRun
{
    int32_t field;
    double value;
    int32_t count;
    int32_t range;
};

// A rule: conditions and results in order.
class SpecCauseEffect : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5029807;

    SpecCauseEffect();
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    SpecCauseEffect* Clone() const;
    bool Equals(const SpecCauseEffect* other) const;
    // Condition values, else results, three-way; 0 when neither has both.
    int32_t CompareField(const SpecCauseEffect* other, int32_t field) const;

    SpecCause* GetCondition(int32_t field) const;
    SpecEffect* GetResult(int32_t field) const;
    // The first condition's value on the field, else the first number
    // result's; else a scratch zero.
    double& ValueOf(int32_t field);
    double ValueOf(int32_t field) const;
    VokText GetResultText(int32_t field) const;
    void SetResultText(int32_t field, const VokText& text);

    // Direct additions at a position (the end when negative); each returns
    // the new count.
    int32_t AddCondition(int32_t field, double value, int32_t test, int32_t position);
    int32_t AddNumberResult(int32_t field, double number, int32_t position);
    int32_t AddTextResult(int32_t field, const VokText& text, int32_t position);

    // Template shaping: see the kinds' templates in SpecInfo::NormaliseRule.
    void SetCondition(int32_t field, int32_t test, int32_t position, double value = 0);
    void SetResult(int32_t field, int32_t position, double value = 0);
    void SetConditions(const SpecConditionTemplate* entries, int32_t n);
    void SetNumberedResults(const SpecResultRun* runs, int32_t n);
    bool RemoveConditions(int32_t field);
    // Inserts base + offset after the result `after` (and offset places on),
    // raising the fields of the run's later results.
    bool InsertNumberedResult(int32_t after, int32_t base, int32_t offset, int32_t range,
                              double value);
    bool RemoveNumberedResult(int32_t base, int32_t offset, int32_t range);

    // Rule tests: the first condition on the field decides.
    bool ConditionAccepts(int32_t field, double value, bool exact) const;
    // Non-exact distance; -1 without a condition on the field or when refused.
    double ConditionDistance(int32_t field, double value) const;
    bool AcceptsAll(const SpecQuery* queries, int32_t n, bool exact) const;

    DynPtrArray<SpecCause> conditions;
    DynPtrArray<SpecEffect> results;

private:
    SpecCauseEffect(const SpecCauseEffect&) = delete;
    SpecCauseEffect& operator=(const SpecCauseEffect&) = delete;
};

// A default length for items of a category, material and class.
class SpecDefLen : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1110401;
    static constexpr int32_t AnyClass = 255;

    SpecDefLen(int32_t cat = 0, int32_t mat = 0, int32_t cls = 0, double len = 0)
        : category(cat), material(mat), itemClass(cls), length(len) {}
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    SpecDefLen* Clone() const;
    // Same keys, lengths within 1e-4.
    bool Equals(const SpecDefLen* other) const;

    int32_t category;
    int32_t material;
    int32_t itemClass;
    double length;
};

class SpecInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5029802;
    enum Kind : int32_t {
        KindNone = -1, KindItem = 0, KindSplitter = 1, KindDiameter = 2, KindEstimating = 3,
        KindDiameter2 = 4, KindStiffener = 5, KindConnectorDrawing = 6, KindDiameterAdjust = 7,
        KindHanger = 8, KindInsulation = 9, KindStiffener2 = 10, KindStiffener3 = 11
    };

    explicit SpecInfo(int32_t kind = KindNone, const char16_t* name = nullptr,
                      const char16_t* text = nullptr);
    ~SpecInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Deep copy, the use count and owner record included.
    void Assign(const SpecInfo& other);
    static SpecInfo* Clone(const SpecInfo& other);
    // Kind, name, text and group (case counts), the kind's own settings and
    // every rule; not the tag, default material or owner record.
    bool Equals(const SpecInfo* other) const;
    VokText GetDisplayName(bool withGroup, bool withOwner) const;

    // ---- rules ------------------------------------------------------------
    // An empty rule brought to the kind's template, inserted at position
    // (negative or beyond the end: appended).
    SpecCauseEffect* AddRule(int32_t position);
    void NormaliseRule(SpecCauseEffect* rule) const;
    void NormaliseAllRules(bool dropUnused);
    void DeleteRules() { rules.DeleteAll(); }
    // Each returns how many rules changed.
    int32_t InsertResultInAllRules(int32_t after, int32_t base, int32_t offset, int32_t range,
                                   double value);
    int32_t RemoveResultInAllRules(int32_t base, int32_t offset, int32_t range);
    // Extra names (at most 100 each) with the matching result in every rule;
    // false when the list is full or the index is out of range.
    bool AddExtraConnectorName(const VokText& name);
    bool AddExtraSeamName(const VokText& name);
    bool RemoveExtraConnectorName(int32_t index);
    bool RemoveExtraSeamName(int32_t index);
    // Rules whose first condition on the field holds exactly the value.
    int32_t RemoveRulesWithValue(int32_t field, double value);
    int32_t CopyRulesForValue(int32_t field, double oldValue, double newValue);
    // Item rules whose material is not in the database in use; rules for
    // any material are kept.
    int32_t RemoveRulesWithoutMaterial(bool countOnly);

    // ---- default lengths ---------------------------------------------------
    int32_t FindDefaultLength(int32_t category, int32_t material, int32_t itemClass) const;
    double GetDefaultLength(int32_t category, int32_t material, int32_t itemClass) const;
    bool DefaultLengthMatches(double length, int32_t category, int32_t material,
                              int32_t itemClass) const;
    // Length 0 removes the entry.
    void SetDefaultLength(int32_t category, int32_t material, int32_t itemClass, double length);
    // Drops the lengths that no rule covers in an exact test.
    void DropUnusedDefaultLengths();

    // ---- rule search (SpecRules.cpp) --------------------------------------
    // The index of the best rule for a list ended by a negative field; -1.
    int32_t FindRule(const SpecQuery* queries) const;
    // A second field of 0 leaves that query out.
    SpecCauseEffect* FindRuleFor(int32_t field1, double value1, int32_t field2,
                                 double value2) const;
    SpecCauseEffect* FindRuleForItem(int32_t category, int32_t material, double width,
                                     double depth, double length, int32_t itemClass) const;
    int32_t FindFirstRule(int32_t field, double value, bool exact) const;
    bool HasRuleFor(int32_t field, double value, bool exact) const
    {
        return FindFirstRule(field, value, exact) >= 0;
    }
    int32_t FindFirstRuleForAll(const SpecQuery* queries, int32_t n, bool exact) const;
    bool HasRuleForAll(const SpecQuery* queries, int32_t n, bool exact) const
    {
        return FindFirstRuleForAll(queries, n, exact) >= 0;
    }
    // Every query accepted by some rule (not necessarily the same one).
    bool AllQueriesCovered(const SpecQuery* queries, int32_t n, bool exact) const;
    // Smallest distance on one field, first among equals; -1.
    int32_t FindNearestRule(int32_t field, double value) const;
    // Most queries accepted, first among equals; -1 when none accepts any.
    int32_t FindMostMatchingRule(const SpecQuery* queries, int32_t n) const;

    // ---- Applying to items ------------------------------------------------
    // In SpecApply.cpp; MarkUsed in SpecDatabase.cpp.
    // Kind 0: the item specification, kind 9: the insulation; else false.
    bool ApplyToItem(SpecItem* item) const;
    // True when every lookup found a rule; locked values stay.
    bool ApplyItemSpec(SpecItem* item) const;
    bool ApplyInsulationSpec(SpecItem* item) const;
    // Kind 0: whether the item's material fits, changing it when not.
    bool CheckItemMaterial(SpecItem* item) const;
    bool AcceptsItem(const SpecItem* item, bool withMaterial) const;
    // Raises the own count when asked, then marks the entries the rules name.
    void MarkUsed(VokDatabase* database, bool raise);

    // ---- other databases (SpecAcrossDatabases.cpp) ---------------------
    // Rewrites the entry numbers the rules name through the converter; false
    // for a gauge result without a material, and for kinds that cannot tell.
    bool RenumberReferences(DatabaseConverter& converter);
    // 0 no match, 1 the same, 2 the other is newer (owned or versioned).
    // Mode 1 also compares the content.
    int32_t Match(const SpecInfo& other, int32_t mode) const;
    // This specification stands for the other: kind, name, group, owner (a
    // version not lower), and with flag 8 the other's settings; every rule
    // of the other has a rule here of its own.
    bool SameAs(VokDatabase* database, const SpecInfo& other, int32_t flags) const;

    // ---- small tests --------------------------------------------------------
    bool HasRules() const { return rules.Count() > 0; }
    bool IsDatabaseKind() const { return kind == KindItem || kind == KindHanger || kind == KindInsulation; }
    bool TestsDepth() const { return sizeBasis == 1 || sizeBasis == 3; }
    bool TestsLength() const { return sizeBasis == 2 || sizeBasis == 3; }
    bool CountsStiffeners() const { return stiffenerBasis == 2; }
    SpecCauseEffect* RuleAt(int32_t i) const
    {
        return i >= 0 && i < rules.Count() ? rules.Items()[i] : nullptr;
    }

    int32_t useCount;
    int32_t kind;
    int32_t sizeBasis;
    VokText name;
    VokText text;
    VokText tag;
    VokText group;
    DynPtrArray<SpecCauseEffect> rules;
    DynPtrArray<SpecDefLen> defaultLengths;
    int32_t stiffenerBasis;
    int32_t defaultMaterial;
    int32_t insideSwitch;
    int32_t insideDimensions;
    int32_t doubleWall;
    DynPtrArray<VokText> extraConnectorNames;
    DynPtrArray<VokText> extraSeamNames;
    DbLocker locker;

private:
    SpecInfo(const SpecInfo&) = delete;
    SpecInfo& operator=(const SpecInfo&) = delete;
};

#endif
