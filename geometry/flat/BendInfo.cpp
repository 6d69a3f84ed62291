/*
 * Holds the values of one bend entry, which can be copied, negated, compared and stored in a fixed
 * field order.
 */
#include "geometry/flat/BendInfo.h"

#include <new>

#include "persist/StoreArchive.h"

BendInfo::BendInfo(int bendKind, double bendLength, double bendAngle, int bendCount,
                   double bendPosition)
    : kind(bendKind), angle(bendAngle), count(bendCount), length(bendLength),
      position(bendPosition)
{
}

BendInfo::~BendInfo() = default;

uint32_t BendInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* BendInfo::Create()
{
    return new (std::nothrow) BendInfo(0, 0, 0, 0, 0);
}

BendInfo* BendInfo::Clone() const
{
    // Length goes before angle here, while the archive puts the angle first; both are doubles, so
    // a swap would compile unnoticed.
    return new (std::nothrow) BendInfo(kind, length, angle, count, position);
}

void BendInfo::Negate()
{
    angle = -angle;
    // An entry of the second kind keeps the sign of its length.
    if (kind == KindBend)
        length = -length;
}

bool BendInfo::Equals(const BendInfo& other) const
{
    return angle == other.angle && count == other.count && length == other.length &&
           kind == other.kind && position == other.position;
}

void BendInfo::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(kind);
    archive.TransferDouble(angle);
    archive.TransferDouble(length);
    archive.TransferInt32(count);
    archive.TransferDouble(position);
    archive.EndObject();
}
