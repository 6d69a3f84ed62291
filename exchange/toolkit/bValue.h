// bValue: the typed value of a toolkit node, attribute or STEP parameter:
// text, real, integer, boolean or a list of reals or integers, its kind
// recognised from text when set from text.
#ifndef VOK_EXCHANGE_TOOLKIT_BVALUE_H
#define VOK_EXCHANGE_TOOLKIT_BVALUE_H

#include <cstdint>

#include "exchange/toolkit/bBlock.h"
#include "exchange/toolkit/bText.h"

class bValue
{
public:
    enum : uint8_t { KindText = 0, KindReal = 1, KindInt = 2, KindBool = 3, KindReals = 4, KindInts = 5 };

    bValue() { Init(); }
    bValue(const bValue& other);
    bValue& operator=(const bValue& other);
    ~bValue() { Clear(); }

    void Init();
    void Clear();
    uint8_t Kind() const { return kind; }
    bool IsEmpty() const;
    uint32_t Count() const;

    void SetText(const char16_t* s, bool decode);
    // Reals keep double precision.
    void SetReal(double x);
    void SetInt(int32_t v);
    void SetBool(int32_t v);
    void SetReals(const double* p, int32_t n);
    void SetInts(const int32_t* p, int32_t n);
    void SetFromText(const char16_t* s, bool decode);
    void SetFromBlock(const bBlock& block, uint8_t newKind);
    void CopyFrom(const bValue& other);
    // A copy of the list elements; the caller frees it.
    bBlock RawBytes() const;

    bText ToText(bool escape) const;
    double ToReal(int32_t index = 0) const;
    int32_t ToInt(int32_t index = 0) const;
    int32_t ToBool() const;
    int64_t DigitValue() const;
    bool Equals(const bValue& other) const;
    bool NotEquals(const bValue& other) const { return !Equals(other); }

    // The characters of a text value (an empty string otherwise).
    const char16_t* TextChars() const;
    const double* Reals() const { return kind == KindReals ? static_cast<const double*>(payload.p) : nullptr; }
    const int32_t* Ints() const { return kind == KindInts ? static_cast<const int32_t*>(payload.p) : nullptr; }

private:
    union {
        void* p;
        double d;
        int32_t i;
    } payload;
    uint8_t kind;
    uint32_t count;
};

#endif
