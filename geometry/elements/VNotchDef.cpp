/*
 * Describes a notch by depth and angle, from which the constructor derives the slit and
 * depth-source flags, while a depth of 0 marks the notch invalid.
 */
#include "geometry/elements/VNotchDef.h"

#include <cmath>
#include <new>

#include "persist/StoreArchive.h"

VNotchDef::VNotchDef(double notchDepth, double notchAngle, int32_t keepIsland, int32_t second,
                     int32_t cutStyle)
    : depth(notchDepth), angle(notchAngle < 0 ? 0 : notchAngle), noRebuild(keepIsland),
      secondFlag(second), slit(0), reserved1(0), depthFromSection(0), depthFromNeighbours(0),
      reserved2(0), style(cutStyle)
{
    kind = KindVNotch;
    // The angle has already been raised to at least 0, so a notchAngle of -5 makes a slit too.
    slit = angle == 0 ? 1 : 0;
    depthFromSection = depth == DepthFromSection ? 1 : 0;
    depthFromNeighbours = depth == DepthFromNeighbours ? 1 : 0;
    Recalculate();
}

VNotchDef::~VNotchDef() = default;

uint32_t VNotchDef::ClassId() const
{
    return ClassIdValue;
}

Storable* VNotchDef::Create()
{
    return new (std::nothrow) VNotchDef(0, 0, 1, 1, 0);
}

void VNotchDef::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(depth);
    archive.TransferDouble(angle);
    archive.TransferInt32(noRebuild);
    archive.TransferInt32(secondFlag);
    // On reading, this and the depth-source flags are taken as stored, not derived again from
    // depth and angle.
    archive.TransferInt32(slit);
    archive.TransferInt32(reserved1);
    archive.TransferInt32(depthFromSection);
    archive.TransferInt32(depthFromNeighbours);
    archive.TransferInt32(reserved2);
    archive.TransferInt32(style);
    archive.NextSection();
    Def::Serialise(archive);
}

void VNotchDef::Recalculate()
{
    // The marker depths -1 and -2 remain valid; only exactly 0 is refused.
    if (depth == 0)
        SetFlags(FlagInvalid);
    else
        ClearFlags(FlagInvalid);
}

double VNotchDef::PathLength()
{
    return std::fabs(2 * depth);
}

Def* VNotchDef::Clone() const
{
    VNotchDef* copy = new (std::nothrow) VNotchDef(depth, angle, noRebuild, secondFlag, style);
    if (copy)
        CopyAttributesTo(copy);
    return copy;
}
