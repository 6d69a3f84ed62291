/*
 * Copies, stores and queries one stiffener position. Serialise runs one sequence of transfers for
 * both reading and writing, so the order of its calls is the stored layout. On reading, values of
 * the older layout are folded into section last, which lets HasStiffening and AxisOffset look at
 * section alone.
 */
#include "item/StiffenerPos.h"

#include <new>

#include "persist/StoreArchive.h"

StiffenerPos::StiffenerPos() : kind(KindIntermediate), endNumber(0), keepAlways(1), offset(0)
{
}

Storable* StiffenerPos::Create()
{
    return new (std::nothrow) StiffenerPos();
}

StiffenerPos* StiffenerPos::Clone() const
{
    StiffenerPos* copy = new (std::nothrow) StiffenerPos();
    if (!copy)
        return nullptr;
    copy->sizeA = sizeA;
    copy->sizeB = sizeB;
    copy->kind = kind;
    copy->endNumber = endNumber;
    copy->section = section;
    copy->keepAlways = keepAlways;
    copy->offset = offset;
    return copy;
}

void StiffenerPos::Serialise(StoreArchive& archive)
{
    archive.Transfer(kind);
    archive.TransferDouble(offset);
    archive.TransferSize2D(sizeB);
    // Stiffening of older layouts: two counts and two size values.
    double oldCount1 = 0;
    double oldCount2 = 0;
    double oldSize1 = 0;
    archive.TransferDouble(oldCount1);
    archive.TransferDouble(oldCount2);
    archive.TransferDouble(oldSize1);
    archive.Transfer(endNumber);
    archive.Transfer(keepAlways);
    archive.TransferSize2D(sizeA);
    // A width of 0 marks sizeA as unset, and it then takes the sizeB read above.
    if (archive.IsReading() && sizeA.Width() == 0)
        sizeA = sizeB;
    // On reading it starts from oldSize1, which axis 2 therefore gets if the transfer leaves the
    // value unchanged.
    double oldSize2 = archive.IsReading() ? oldSize1 : 0;
    archive.TransferDouble(oldSize2);
    archive.TransferObject(&section);
    if (archive.IsReading()) {
        // Clamps before the cast, because converting an out-of-range double to int32_t is
        // undefined: 3e9 gives 2147483647, and 2.9 is cut to 2.
        auto asCount = [](double v) {
            return v >= 2147483647.0 ? 2147483647 : v <= -2147483647.0 ? -2147483647 : int32_t(v);
        };
        // Must follow the transfer of section, which would otherwise overwrite these values; a
        // zero leaves what section holds.
        if (oldCount1 != 0)
            section.axis1.rodCount = asCount(oldCount1);
        if (oldCount2 != 0)
            section.axis2.rodCount = asCount(oldCount2);
        if (oldSize1 != 0)
            section.axis1.rodOffset = oldSize1;
        if (oldSize2 != 0)
            section.axis2.rodOffset = oldSize2;
    }
    archive.EndObject();
}

bool StiffenerPos::HasStiffening() const
{
    return section.axis1.rodCount > 0 || section.axis2.rodCount > 0;
}

double StiffenerPos::AxisOffset(int32_t axis) const
{
    // Any axis other than 2 reads axis 1; offset 500 with a rodOffset of 50 gives 550.
    return offset + (axis == 2 ? section.axis2.rodOffset : section.axis1.rodOffset);
}
