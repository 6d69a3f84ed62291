// DataStore: binds one program variable (int, double, VokText or unsigned) to
// a piece of user interface. Keeps its own copy of the value in the kind its
// owner chose and converts between the two on Load and Save.
#ifndef VOK_GUI_DATAVIEWS_DATASTORE_H
#define VOK_GUI_DATAVIEWS_DATASTORE_H

#include <cstdint>

#include "core/VokText.h"

// Kinds of value, for the bound variable and the held value alike.
enum DataKind : int32_t {
    DataKindNone = 0,
    DataKindInt = 1,
    DataKindReal = 2,
    DataKindText = 3,
    DataKindUnsigned = 4
};

class DataStore
{
public:
    explicit DataStore(int32_t internalKind = DataKindNone);
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    // --- Virtual operations, in slot order ---
    // True when the range is off or minimum <= value <= maximum.
    virtual bool IsInRange(int32_t value);
    virtual bool IsInRange(double value);
    virtual bool IsInRange(uint32_t value);
    virtual ~DataStore();
    // Held value to the variable; 1 when nothing is bound, 0 on a kind error.
    virtual int32_t Save();
    // Variable to the held value; 0 when nothing is bound or on a kind error.
    virtual int32_t Load();
    // The validator's answer, else the held value in the variable's kind
    // against the range. Validators that hand on in a loop answer false.
    virtual bool Validate();

    // --- Binding; each returns the previous bound pointer ---
    void* BindInt(int32_t* variable);
    void* BindDouble(double* variable);
    void* BindText(VokText* variable);
    void* BindUnsigned(uint32_t* variable);
    void* GetVariable() const { return m_variable; }
    int32_t VariableKind() const { return m_variableKind; }
    int32_t InternalKind() const { return m_internalKind; }
    void SetInternalKind(int32_t kind) { m_internalKind = kind; }

    // --- Settings ---
    DataStore* SetValidator(DataStore* validator);
    DataStore* GetValidator() const { return m_validator; }
    void SetImperial(int32_t flag) { m_imperial = flag; }
    int32_t IsImperial() const { return m_imperial; }
    void SetKeepUnchangedReal(int32_t flag) { m_keepUnchangedReal = flag; }
    void SetRealFormat(int32_t minDecimals, int32_t maxDecimals);
    int32_t MinDecimals() const { return m_minDecimals; }
    int32_t MaxDecimals() const { return m_maxDecimals; }
    // Null restores "%i" (or "%u"). A format that would read anything but
    // one 32-bit integer is not used: the value is shown by the default.
    void SetIntFormat(const char16_t* format);
    void SetUnsignedFormat(const char16_t* format);
    void SetRange(double minimum, double maximum);
    void ClearRange();
    bool HasRange() const { return m_rangeOn != 0; }
    double RangeMin() const { return m_rangeMin; }
    double RangeMax() const { return m_rangeMax; }

    // --- Held values (only the one of the internal kind is meaningful) ---
    int32_t HeldInt() const { return m_int; }
    uint32_t HeldUnsigned() const { return m_unsigned; }
    double HeldReal() const { return m_real; }
    const VokText& HeldText() const { return m_text; }
    void SetHeldInt(int32_t value) { m_int = value; }
    void SetHeldUnsigned(uint32_t value) { m_unsigned = value; }
    void SetHeldReal(double value) { m_real = value; }
    void SetHeldText(const VokText& value) { m_text = value; }
    VokText& HeldTextRef() { return m_text; }

    // --- Conversions: 0 only for a null pointer ---
    int32_t IntToText(const int32_t* from, VokText* to) const;
    int32_t UnsignedToText(const uint32_t* from, VokText* to) const;
    int32_t RealToText(const double* from, VokText* to) const;
    // Digits beyond the 32-bit range give its nearest end.
    int32_t TextToInt(const VokText* from, int32_t* to) const;
    int32_t TextToUnsigned(const VokText* from, uint32_t* to) const;
    // With keep-unchanged-real, a text equal to the destination's own text
    // leaves the destination untouched.
    int32_t TextToReal(const VokText* from, double* to) const;
    // Whether a text typed into a real-number edit is acceptable as it stands.
    bool IsValidRealText(const VokText& text) const;

private:
    // Converts a value of one kind into another; 0 on a kind error.
    int32_t Convert(int32_t fromKind, const void* from, int32_t toKind, void* to) const;
    // The held value of the internal kind.
    const void* HeldValue() const;
    void* HeldValue();

    void* m_variable;
    int32_t m_int;
    uint32_t m_unsigned;
    double m_real;
    double m_rangeMin;
    double m_rangeMax;
    VokText m_text;
    DataStore* m_validator;
    int32_t m_rangeOn;
    int32_t m_keepUnchangedReal;
    VokText m_intFormat;
    VokText m_unsignedFormat;
    int32_t m_minDecimals;
    int32_t m_maxDecimals;
    int32_t m_imperial;
    int32_t m_variableKind;
    int32_t m_internalKind;
};

#endif
