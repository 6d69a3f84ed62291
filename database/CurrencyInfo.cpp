#include "database/CurrencyInfo.h"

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
    archive.TransferDouble(rate);
    archive.TransferText(name);
    archive.TransferText(prefix);
    archive.TransferText(suffix);
    archive.TransferText(code);
    archive.EndObject();
}

double CurrencyInfo::Convert(double value, const CurrencyInfo& target) const
{
    // A zero rate would turn every price into infinity.
    if (rate == 0)
        return value;
    return value / rate * target.rate;
}

void CurrencyInfo::Decorate(VokText& text) const
{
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
