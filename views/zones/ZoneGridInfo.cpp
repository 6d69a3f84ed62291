/*
 * Holds a zone's grid settings and moves them through copies and the archive. The constructor
 * leaves the alignment point at a sentinel value, which ZoneGrid::AlignOutline later replaces with
 * the outline's centre. The display names are built from UI texts on construction and are not
 * archived, so a loaded object has the names its constructor made.
 */
#include "views/zones/ZoneGridInfo.h"

#include <new>

#include "core/UiText.h"
#include "persist/StoreArchive.h"
#include "views/zones/ZoneStreamVersion.h"

ZoneGridInfo::ZoneGridInfo() : alignPoint(kUnsetAlign, kUnsetAlign)
{
    BuildNames();
}

// Assignment does the whole copy, so a new field needs adding in operator= alone for both to carry
// it.
ZoneGridInfo::ZoneGridInfo(const ZoneGridInfo& other) : Storable(other)
{
    *this = other;
}

ZoneGridInfo& ZoneGridInfo::operator=(const ZoneGridInfo& other)
{
    if (this == &other)
        return *this;
    moduleSize.Set(other.moduleSize.X(), other.moduleSize.Y());
    angle = other.angle;
    alignPoint.Set(other.alignPoint.X(), other.alignPoint.Y());
    style = other.style;
    styleNames = other.styleNames;
    alignX = other.alignX;
    alignY = other.alignY;
    alignNames = other.alignNames;
    return *this;
}

ZoneGridInfo::~ZoneGridInfo() = default;

void ZoneGridInfo::BuildNames()
{
    // Emptied first so that a repeated call does not double the entries.
    styleNames.RemoveAll();
    styleNames.InsertAt(VokText(UiText(1473)), -1);
    styleNames.InsertAt(VokText(UiText(4994)), -1);
    VokText both;
    both.Format(u"%s & %s", UiText(1473), UiText(5421));
    styleNames.InsertAt(both, -1);
    alignNames.RemoveAll();
    alignNames.InsertAt(VokText(UiText(1473)), -1);
    alignNames.InsertAt(VokText(UiText(5421)), -1);
}

uint32_t ZoneGridInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* ZoneGridInfo::Create()
{
    return new (std::nothrow) ZoneGridInfo();
}

ZoneGridInfo* ZoneGridInfo::Clone(int32_t mode) const
{
    // The constructor fills the name lists, so no mode has to copy them. The caller owns the
    // result, which is null when allocation fails.
    ZoneGridInfo* copy = new (std::nothrow) ZoneGridInfo();
    if (!copy)
        return nullptr;
    copy->CopyModuleSize(*this);
    if (mode == 0 || mode == 1) {
        copy->angle = angle;
        copy->alignPoint.Set(alignPoint.X(), alignPoint.Y());
        copy->style = style;
        copy->alignX = alignX;
        copy->alignY = alignY;
    }
    return copy;
}

void ZoneGridInfo::CopyModuleSize(const ZoneGridInfo& other)
{
    moduleSize.Set(other.moduleSize.X(), other.moduleSize.Y());
}

bool ZoneGridInfo::AlignPointSet() const
{
    // Compared exactly, and both coordinates must hold the sentinel; a point with only one of them
    // there counts as set.
    return !(alignPoint.X() == kUnsetAlign && alignPoint.Y() == kUnsetAlign);
}

void ZoneGridInfo::Serialise(StoreArchive& archive)
{
    archive.NextSection();
    archive.TransferPoint2D(moduleSize);
    archive.TransferDouble(angle);
    archive.TransferPoint2D(alignPoint);
    archive.TransferInt32(style);
    archive.TransferInt32(alignX);
    archive.TransferInt32(alignY);
    // Zones before version 4 kept one more value here.
    if (archive.IsReading() && ZoneStreamVersion() < 4) {
        // The old value is read and thrown away to bring the archive to the object's end.
        double dropped = 0;
        archive.TransferDouble(dropped);
    }
    archive.EndObject();
}
