// PatternOption and its kinds: the settings of a fitting that are not
// dimensions: counts and reals within a range, switches with named choices,
// text lists, and references into the notch, seam, material and cut-out
// databases.
#ifndef VOK_PATTERNS_MODEL_PATTERNOPTION_H
#define VOK_PATTERNS_MODEL_PATTERNOPTION_H

#include <cstdint>
#include <new>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "patterns/model/PatternDim.h"
#include "persist/Storable.h"

class PatternOption : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1001;

    // How the option is edited; changed by hiding, showing and fixing.
    enum : int32_t {
        KindInteger = 0, KindReal = 1, KindSelect = 2, KindPlain = 3, KindNotch = 4,
        KindSeam = 5, KindMatGauge = 7, KindCutout = 8
    };
    static constexpr double ChoiceBase = PatternDim::ChoiceBase;

    PatternOption(int32_t position = -1, double value = 0, int32_t captionTextId = 0,
                  int32_t unitKind = PatternDim::UnitNone, int32_t group = 0);
    ~PatternOption() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    ScriptValue GetProperty(const char16_t* name, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* name, const char16_t* index) override;
    static Storable* Create();

    // A copy of the same class and kind, hidden flag and choices included.
    virtual PatternOption* Clone() const;
    // Range of Real and Integer options; nothing for the other kinds.
    virtual void SetMinimum(double minimum);
    virtual void SetMaximum(double maximum);
    virtual void SetRange(double minimum, double maximum);
    // Text list of a Select option (ends with -1); nothing for the others.
    virtual void SetChoices(const int32_t* list);
    virtual bool IsValid() const;
    virtual void FormatValue(VokText& out, int32_t decimalsReduction) const;
    // False, and out left alone, for a text that names no choice and is no
    // value the option can take.
    virtual bool ParseValue(const VokText& text, double& out) const;
    // True when the option can hold the value.
    virtual bool AcceptsValue(double candidate) const;

    // ---- choices --------------------------------------------------------
    // Nothing for a null list or a Select, Notch or Cutout option.
    void SetValueList(const int32_t* list, bool numbered, int32_t firstNumberedIndex,
                      bool selectFirst);
    int32_t AddChoiceOnce(int32_t textId);
    void ClearValueList(double replacement);

    bool IsHidden() const { return hidden == 1; }
    bool IsLocked() const { return lockInfo.locked != 0; }
    bool HasUnit() const { return unitKind != PatternDim::UnitNone; }

    VokText GetDisplayName(bool prefix) const;
    void ScaleDefaultToInches();

    int32_t kind;
    int32_t number;
    int32_t captionTextId;
    int32_t position;
    int32_t group;
    double value;
    int32_t unitKind;
    int32_t hidden;
    int32_t hasChoices;
    int32_t numberChoices;
    int32_t firstNumbered;
    DynArray<int32_t> choices;
    DimLockInfo lockInfo;

protected:
    // The base's stored fields, and the copy of them into a clone.
    void TransferBase(StoreArchive& archive);
    void CopyBaseInto(PatternOption& copy) const;
    // A valid choice code of this option.
    bool IsChoiceCode(double candidate) const;

private:
    PatternOption(const PatternOption&) = delete;
    PatternOption& operator=(const PatternOption&) = delete;
};

class PatternRealOption : public PatternOption
{
public:
    static constexpr uint32_t ClassIdValue = 1008;

    PatternRealOption(int32_t position = -1, double value = 0, double minimum = 0,
                      double maximum = 0, int32_t captionTextId = 0,
                      int32_t unitKind = PatternDim::UnitNone);

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    PatternOption* Clone() const override;
    void SetMinimum(double newMinimum) override;
    void SetMaximum(double newMaximum) override;
    void SetRange(double newMinimum, double newMaximum) override;
    bool IsValid() const override;
    bool AcceptsValue(double candidate) const override;

    double minimum;
    double maximum;
};

class PatternIntegerOption : public PatternRealOption
{
public:
    static constexpr uint32_t ClassIdValue = 1007;

    PatternIntegerOption(int32_t position = -1, double value = 0, double minimum = 0,
                         double maximum = 0, int32_t captionTextId = 0,
                         int32_t unitKind = PatternDim::UnitNone);

    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create();
    PatternOption* Clone() const override;
};

// Its value is an index into its own text list, not a choice code.
class PatternSelectOption : public PatternOption
{
public:
    static constexpr uint32_t ClassIdValue = 1002;

    PatternSelectOption(int32_t position = -1, double value = 0, int32_t captionTextId = 0,
                        const int32_t* list = nullptr, int32_t unitKind = PatternDim::UnitNone);

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    PatternOption* Clone() const override;
    void SetChoices(const int32_t* list) override;
    bool IsValid() const override;
    void FormatValue(VokText& out, int32_t decimalsReduction) const override;
    bool ParseValue(const VokText& text, double& out) const override;
    bool AcceptsValue(double candidate) const override;

    void AddChoice(int32_t textId) { selectChoices.InsertAt(textId, -1); }
    int32_t IndexOfChoice(int32_t textId);

    DynArray<int32_t> selectChoices;
};

// The four database kinds: an entry of the notch, seam, material or cut-out
// database. One class of the family for each class id.
template <uint32_t Id, int32_t Kind>
class PatternDatabaseOption : public PatternOption
{
public:
    static constexpr uint32_t ClassIdValue = Id;
    PatternDatabaseOption(int32_t position = -1, double value = 0, int32_t captionTextId = 0)
        : PatternOption(position, value, captionTextId, PatternDim::UnitNone, 0)
    {
        kind = Kind;
    }
    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create() { return new (std::nothrow) PatternDatabaseOption(); }
    PatternOption* Clone() const override
    {
        PatternDatabaseOption* copy = new (std::nothrow) PatternDatabaseOption();
        if (copy)
            CopyBaseInto(*copy);
        return copy;
    }
};

using PatternNotchOption = PatternDatabaseOption<251899, PatternOption::KindNotch>;
using PatternSeamOption = PatternDatabaseOption<13737, PatternOption::KindSeam>;
using PatternMatGaugeOption = PatternDatabaseOption<231704, PatternOption::KindMatGauge>;
using PatternCutoutOption = PatternDatabaseOption<101209, PatternOption::KindCutout>;

// Registers the option classes with the class registry; twice adds nothing.
void RegisterPatternOptionClasses();

#endif
