// SpecInfo: a table of rules, each rule selecting results by conditions on
// sizes or other fields. The kind fixes which conditions and results every
// rule of the table carries.
#ifndef VOK_DATABASE_SPECINFO_H
#define VOK_DATABASE_SPECINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/DbLocker.h"
#include "persist/Storable.h"

// A condition: field, test and breakpoint.
class SpecCause : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5029805;
    enum Test { Equal = 0, AtMost = 1, AtLeast = 2, Mask = 3, Above = 4, Below = 5 };

    SpecCause(int32_t field = 0, int32_t test = 0, double value = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // -1 when the value is refused, else the distance from the breakpoint.
    double Test(double x, double tolerance) const;
    bool Equals(const SpecCause* other) const;

    int32_t field;
    int32_t test;
    double value;
};

// A result: a number or, with value type 1 in bits 20-27 of the field, a text.
class SpecEffect : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5029806;

    explicit SpecEffect(int32_t field = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    bool IsText() const { return ((field >> 20) & 255) == 1; }
    bool Equals(const SpecEffect* other) const;

    int32_t field;
    double number;
    VokText text;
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
    SpecCause* FindCondition(int32_t field);
    SpecEffect* FindResult(int32_t field);
    // The first condition's value on the field, else the first number
    // result's; else a scratch zero.
    double& ValueOf(int32_t field);
    double ValueOf(int32_t field) const;
    // Adds the condition when the rule has none on the field (position < 0
    // or beyond the end: appended).
    void SetCondition(int32_t field, int32_t test, int32_t position);
    void SetNumberResult(int32_t field);

    DynPtrArray<SpecCause> conditions;
    DynPtrArray<SpecEffect> results;
};

class SpecInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5029802;
    static constexpr int32_t KindConnectorDrawing = 6;

    explicit SpecInfo(int32_t kind = -1);
    ~SpecInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Assign(const SpecInfo& other);
    bool Equals(const SpecInfo* other) const;
    // An empty rule brought to the kind's template, inserted at position.
    SpecCauseEffect* AddRule(int32_t position);
    void NormaliseRule(SpecCauseEffect* rule) const;
    void DeleteRules() { rules.DeleteAll(); }
    // The rule chosen for two queries (AtMost breakpoints: the smallest
    // not below the value); a second field of 0 leaves that query out.
    SpecCauseEffect* FindRuleFor(int32_t field1, double value1, int32_t field2, double value2) const;

    int32_t useCount;
    int32_t kind;
    int32_t sizeBasis;
    VokText name;
    VokText text;
    VokText tag;
    VokText group;
    DynPtrArray<SpecCauseEffect> rules;
    int32_t stiffenerBasis;
    int32_t defaultMaterial;
    int32_t insideSwitch;
    int32_t insideDimensions;
    int32_t doubleWall;
    DbLocker locker;

private:
    SpecInfo(const SpecInfo&) = delete;
    SpecInfo& operator=(const SpecInfo&) = delete;
};

#endif
