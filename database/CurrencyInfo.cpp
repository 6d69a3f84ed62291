/*
 * Holds one currency with its rate, converts amounts between two currencies through their rates
 * and puts the symbols round a formatted number. Reading repairs an unusable rate to 1, so
 * conversion can divide by it. A constant table of known currencies, searched by code, stands
 * beside the class.
 */
#include "database/CurrencyInfo.h"

#include <cmath>
#include <new>

#include "persist/StoreArchive.h"

CurrencyInfo::CurrencyInfo() : rate(1.0) {}

CurrencyInfo::~CurrencyInfo() {}

uint32_t CurrencyInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* CurrencyInfo::Create()
{
    return new (std::nothrow) CurrencyInfo();
}

void CurrencyInfo::Serialise(StoreArchive& archive)
{
    // This order is the stored format and differs from the order of the members; moving a line
    // would misread existing data.
    archive.TransferDouble(rate);
    archive.TransferText(name);
    archive.TransferText(prefix);
    archive.TransferText(suffix);
    archive.TransferText(code);
    archive.EndObject();
    // A rate of 0 (or worse) would turn every conversion into infinity.
    if (archive.IsReading() && !(std::isfinite(rate) && rate > 0))
        rate = 1.0;
}

double CurrencyInfo::Convert(double value, const CurrencyInfo& target) const
{
    // A zero rate would turn every price into infinity.
    if (rate == 0)
        return value;
    // With a rate of 2 here and 3 in the target, 10 becomes 10 / 2 * 3 = 15.
    return value / rate * target.rate;
}

void CurrencyInfo::Decorate(VokText& text) const
{
    // The prefix is joined without a blank: "$" makes "$12.50", while the suffix "kr" makes "12.50
    // kr".
    VokText result(prefix);
    result += text;
    if (!suffix.IsEmpty()) {
        result += u' ';
        result += suffix;
    }
    text = result;
}

void CurrencyInfo::Assign(const CurrencyInfo& other)
{
    code = other.code;
    name = other.name;
    prefix = other.prefix;
    suffix = other.suffix;
    rate = other.rate;
}

bool CurrencyInfo::IsBlank() const
{
    // The exact comparison works because the constructor and the repair in Serialise both set
    // precisely 1.0.
    return name.IsEmpty() && code.IsEmpty() && rate == 1.0;
}

const KnownCurrency KnownCurrencies[] = {
    {u"GBP", u"Sterling", u"\u00a3", u""},
    {u"USD", u"US Dollars", u"$", u""},
    {u"EUR", u"Euro", u"\u20ac", u""},
    {u"CAD", u"Canadian Dollars", u"$", u""},
    {u"CNY", u"China, Yuan Renmenbi", u"\u00a5", u""},
    {u"JPY", u"Japanese Yen", u"\u00a5", u""},
    {u"NOK", u"Norway, Krone", u"", u"kr"},
    {u"ISK", u"Iceland, Kronur", u"", u"kr"},
    {u"CHF", u"Switzerland, Francs", u"CHF", u""},
    {u"MXN", u"Mexican Pesos", u"$", u""},
    {u"AUD", u"Australian Dollars", u"$", u""},
    {nullptr, nullptr, nullptr, nullptr},
};

const KnownCurrency* FindKnownCurrency(const VokText& code)
{
    // The row with the null code ends the loop, so it must stay last in the table.
    for (const KnownCurrency* row = KnownCurrencies; row->code; ++row) {
        if (code.EqualsNoCase(row->code))
            return row;
    }
    return nullptr;
}
