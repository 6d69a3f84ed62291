/*
 * Holds one damper's values and moves them between memory, storage and copies. Create makes an
 * empty damper that Serialise then fills from a stream, and the same Serialise writes it back.
 * Clone and Equals name the fields one by one, so a new field has to be added in both as well as
 * in Serialise.
 */
#include "database/ancillaries/DamperInfo.h"

#include <new>

#include "database/DbEntry.h"
#include "persist/StoreArchive.h"

DamperInfo::DamperInfo() = default;

DamperInfo::~DamperInfo() = default;

uint32_t DamperInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* DamperInfo::Create()
{
    return new (std::nothrow) DamperInfo();
}

// The one call sequence serves reading and writing, so the order is the stored format. It differs
// from the order of the members: holeSize2 comes after axisAngle, for instance.
void DamperInfo::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferDouble(bladeClearance);
    archive.TransferDouble(holeOffset);
    archive.TransferDouble(holeSize1);
    archive.TransferInt32(developBlade);
    archive.TransferDouble(axisAngle);
    archive.TransferDouble(holeSize2);
    archive.TransferDouble(bladeGauge);
    archive.NextSection();
    // A stream that ends here keeps the defaults below.
    archive.TransferText(tag);
    archive.TransferInt32(kind);
    archive.TransferInt32(mirrored);
    archive.TransferDouble(extraLength);
    archive.TransferInt32(extraFlag);
    archive.TransferDouble(extraSize);
    archive.EndObject();
}

DamperInfo* DamperInfo::Clone() const
{
    // The caller owns the copy and must expect null when memory runs out.
    DamperInfo* copy = new (std::nothrow) DamperInfo();
    if (!copy)
        return nullptr;
    copy->name = name;
    copy->tag = tag;
    copy->bladeClearance = bladeClearance;
    copy->holeSize1 = holeSize1;
    copy->holeSize2 = holeSize2;
    copy->holeOffset = holeOffset;
    copy->axisAngle = axisAngle;
    copy->bladeGauge = bladeGauge;
    copy->extraLength = extraLength;
    copy->extraSize = extraSize;
    copy->developBlade = developBlade;
    copy->kind = kind;
    copy->mirrored = mirrored;
    copy->extraFlag = extraFlag;
    return copy;
}

VokText DamperInfo::DisplayName() const
{
    return DbEntry::ComposeLabel(name, tag.CStr(), nullptr, nullptr);
}

bool DamperInfo::Equals(const DamperInfo* other, int32_t mode) const
{
    if (!other)
        return false;
    // Names alone decide here, so two dampers with different blades but one name count as equal.
    if (mode != CompareContent)
        return name.EqualsExact(other->name);
    // Doubles are compared exactly, without a tolerance.
    return bladeClearance == other->bladeClearance && holeOffset == other->holeOffset &&
           holeSize1 == other->holeSize1 && developBlade == other->developBlade &&
           name.EqualsExact(other->name) && axisAngle == other->axisAngle &&
           holeSize2 == other->holeSize2 && bladeGauge == other->bladeGauge &&
           kind == other->kind && mirrored == other->mirrored &&
           extraLength == other->extraLength && extraSize == other->extraSize &&
           extraFlag == other->extraFlag;
}
