/*
 * Keeps twenty integer switches and a list of integers, gives them defaults, copies them and
 * stores them in one fixed order shared by reading and writing.
 */
#include "database/MaintainedInfo.h"

#include <new>

#include "persist/StoreArchive.h"

MaintainedInfo::MaintainedInfo()
{
    // Positions 0-3 and 10-12 start as 1, the rest as 0.
    const int32_t defaults[SwitchCount] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
                                           1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < SwitchCount; ++i)
        keep[i] = defaults[i];
}

MaintainedInfo::~MaintainedInfo() {}

uint32_t MaintainedInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* MaintainedInfo::Create()
{
    return new (std::nothrow) MaintainedInfo();
}

// The stored order is not the array order: 0-8, 10, 11, the list, then the nine positions in rest,
// which together cover each of the 20 switches once. Moving a transfer would make existing files
// read into the wrong fields.
void MaintainedInfo::Serialise(StoreArchive& archive)
{
    for (int32_t i = 0; i < 9; ++i)
        archive.Transfer(keep[i]);
    archive.Transfer(keep[10]);
    archive.Transfer(keep[11]);
    int32_t count = keptProperties.Count();
    if (archive.IsReading()) {
        // Emptied first, so that reading into a used record does not add to its old values.
        keptProperties.RemoveAll();
        count = 0;
    }
    if (archive.Transfer(count)) {
        if (archive.IsReading()) {
            if (count < 0 || count > MaxKeptProperties || !archive.CountFits(count, 4)) {
                archive.RaiseError(StoreArchive::ErrorDamaged);
            } else {
                for (int32_t i = 0; i < count; ++i) {
                    int32_t v = 0;
                    if (!archive.Transfer(v))
                        break;
                    keptProperties.InsertAt(v, -1);
                }
            }
        } else {
            for (int32_t i = 0; i < count; ++i)
                archive.Transfer(keptProperties.At(i));
        }
    }
    // keep13 ... keep16, keep18 ... keep20, keep17, keep10.
    const int32_t rest[] = {12, 13, 14, 15, 17, 18, 19, 16, 9};
    for (int32_t i : rest)
        archive.Transfer(keep[i]);
    archive.EndObject();
}

void MaintainedInfo::Assign(const MaintainedInfo& other)
{
    for (int32_t i = 0; i < SwitchCount; ++i)
        keep[i] = other.keep[i];
    keptProperties.Assign(other.keptProperties);
}
