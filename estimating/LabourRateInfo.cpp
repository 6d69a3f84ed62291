/*
 * Holds one named hourly rate, builds its display texts, stores it and compares it with another.
 * The kind supplies a default name, which the constructor uses when no name is given and Serialise
 * leaves out of the archive. In mode 1, Matches compares a rate that has a gang index through the
 * gangs of two databases.
 */
#include "estimating/LabourRateInfo.h"

#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/rates/GangRate.h"
#include "persist/StoreArchive.h"

namespace {
const int32_t kKindNames[] = {3357, 3358, 3359, 3360};
}

LabourRateInfo::LabourRateInfo(int32_t rateKind, const char16_t* rateName, double perHour)
    : rate(perHour), kind(rateKind)
{
    if (rateName && rateName[0])
        name = rateName;
    else
        name = DefaultName();
}

Storable* LabourRateInfo::Create()
{
    return new (std::nothrow) LabourRateInfo();
}

LabourRateInfo* LabourRateInfo::Clone() const
{
    // The null name gives the copy a default name at first, which the lines below overwrite;
    // usageCount starts at 0 in the copy.
    LabourRateInfo* copy = new (std::nothrow) LabourRateInfo(kind, nullptr, rate);
    if (copy) {
        copy->name = name;
        copy->annotation = annotation;
        copy->gangIndex = gangIndex;
    }
    return copy;
}

VokText LabourRateInfo::DefaultName(int32_t ofKind) const
{
    int32_t k = ofKind < 0 ? kind : ofKind;
    if (k >= 0 && k < 4)
        return VokText(UiText(kKindNames[k]));
    return VokText();
}

VokText LabourRateInfo::DisplayText(bool showRate, bool star) const
{
    VokText text(name);
    if (star)
        text += u"*";
    if (showRate) {
        VokText number;
        number.SetReal(rate, 2, 4);
        text += u" (";
        text += number;
        text += u")";
    }
    return text;
}

VokText LabourRateInfo::TaggedName() const
{
    VokText text(name);
    if (!annotation.IsEmpty()) {
        text += u" {";
        text += annotation;
        text += u"}";
    }
    return text;
}

void LabourRateInfo::Serialise(StoreArchive& archive)
{
    archive.Transfer(kind);
    archive.TransferDouble(rate);
    if (archive.IsReading()) {
        archive.TransferText(name);
        if (name.IsEmpty())
            name = DefaultName();
    } else {
        // A name equal to the default is stored as empty text, and reading rebuilds it from
        // UiText. The kind is transferred first because DefaultName needs it.
        VokText stored;
        if (!name.EqualsExact(DefaultName()))
            stored = name;
        archive.TransferText(stored);
    }
    archive.TransferText(annotation);
    archive.Transfer(gangIndex);
    archive.EndObject();
}

bool LabourRateInfo::Matches(VokDatabase* database, const LabourRateInfo& other,
                             int32_t mode) const
{
    if (!name.EqualsExact(other.name))
        return false;
    if (mode != 1)
        return true;
    if (gangIndex == 0)
        return rate == other.rate;
    // The gang numbers themselves are not compared: each is looked up in its own database, so gang
    // 2 here can match gang 5 there.
    const EstimatingInfo* mine = VokDatabase::Get()->estimating;
    const EstimatingInfo* theirs = database ? database->estimating : nullptr;
    const GangRate* a = mine ? mine->GetGang(gangIndex) : nullptr;
    const GangRate* b = theirs ? theirs->GetGang(other.gangIndex) : nullptr;
    // If a gang is not found, the rates match only when the other is not found either.
    if (!a || !b)
        return a == b;
    return a->Matches(database, *b, 1);
}

bool LabourRateInfo::Equals(const LabourRateInfo& other) const
{
    return kind == other.kind && rate == other.rate && gangIndex == other.gangIndex &&
           name.EqualsExact(other.name) && annotation.EqualsExact(other.annotation);
}
