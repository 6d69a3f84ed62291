// CurrencyInfo: one currency slot of the setup: code, name, prefix and suffix
// symbols and the rate that converts between currencies.
#ifndef VOK_DATABASE_CURRENCYINFO_H
#define VOK_DATABASE_CURRENCYINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class CurrencyInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 29080101;

    CurrencyInfo();
    ~CurrencyInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // value / this rate * the target's rate.
    double Convert(double value, const CurrencyInfo& target) const;
    // Prefix in front; a blank and the suffix behind when there is one.
    void Decorate(VokText& text) const;
    void Assign(const CurrencyInfo& other);
    // No name, no code and a rate of exactly 1 (the symbols do not count).
    bool IsBlank() const;

    VokText code;
    VokText name;
    VokText prefix;
    VokText suffix;
    double rate;
};

// One row of the built-in list of known currencies.
struct KnownCurrency
{
    const char16_t* code;
    const char16_t* name;
    const char16_t* prefix;
    const char16_t* suffix;
};

// The known currencies, ended by a row whose code is null.
extern const KnownCurrency KnownCurrencies[];

// The first known currency whose code matches (ASCII case folded), or null.
const KnownCurrency* FindKnownCurrency(const VokText& code);

#endif
