/*
 * Holds one cost variation, its texts and a list of item numbers, and stores it in an archive.
 * Serialise works in both directions, so the order of its transfers is the stored format. Reading
 * treats the list's length as doubtful until it has been checked.
 */
#include "estimating/CostVariation.h"

#include <new>

#include "core/UiText.h"
#include "core/wSystemTime.h"
#include "persist/StoreArchive.h"

namespace {

constexpr int32_t kTextNewVariation = 136;

} // namespace

CostVariation::CostVariation() = default;

// The base is copied here because the assignment below copies only this class's own members.
CostVariation::CostVariation(const CostVariation& other) : Storable(other)
{
    *this = other;
}

CostVariation& CostVariation::operator=(const CostVariation& other)
{
    if (&other == this)
        return *this;
    name = other.name;
    description = other.description;
    date = other.date;
    itemNumbers = other.itemNumbers;
    itemCount = other.itemCount;
    baseFlag = other.baseFlag;
    return *this;
}

CostVariation::~CostVariation() = default;

Storable* CostVariation::Create()
{
    return new (std::nothrow) CostVariation();
}

void CostVariation::InitNew()
{
    name = UiText(kTextNewVariation);
    date = wSystemTime::Current(true).DateText(false, false);
}

CostVariation* CostVariation::Clone() const
{
    return new (std::nothrow) CostVariation(*this);
}

void CostVariation::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferText(description);
    archive.TransferText(date);
    if (archive.IsWriting()) {
        int32_t n = itemNumbers.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.Transfer(itemNumbers.At(i));
    } else {
        itemNumbers.RemoveAll();
        int32_t n = 0;
        archive.Transfer(n);
        // Checked before anything is added: the count must be within MaxItems, and the archive
        // must still have room for 4 bytes per number. After an error n is 0, so the list stays
        // empty.
        if (n < 0 || n > MaxItems || !archive.CountFits(n, 4)) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        // Ends at the first read error, so no numbers are added after it.
        for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
            int32_t value = 0;
            archive.Transfer(value);
            itemNumbers.InsertAt(value, -1);
        }
    }
    archive.Transfer(itemCount);
    archive.Transfer(baseFlag);
    archive.EndObject();
}

// Transfers just the three texts, in the same order as Serialise, without the numbers.
void CostVariation::SerialiseEnd(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferText(description);
    archive.TransferText(date);
    archive.EndObject();
}
