/*
 * Builds, copies and stores a collar and works out the length around it. The two longer
 * constructors chain down to the default one, so fields they do not take keep its zeros. Perimeter
 * reads the shape, the sizes and the third-size flag, and takes seam allowances from the database
 * on request. Clone and Serialise each list the fields by hand, so a new field has to be added to
 * both if it is to be copied and stored.
 */
#include "item/CollarDef.h"

#include <algorithm>
#include <new>

#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

constexpr double kCollarPi = 3.14159265358979323846;

} // namespace

CollarDef::CollarDef()
    : shape(ShapeRound), size1(0), size2(0), size3(0), length(0), extraLength(0), seam(0),
      connector(0), end(0), shapeSwitch(0), paired(0), thirdSize(0), reserved1(0), reserved2(0)
{
}

CollarDef::CollarDef(double size, double collarLength, int32_t connectorNumber, int32_t endNumber,
                     const char16_t* collarName, double extra, int32_t collarShape)
    : CollarDef()
{
    size1 = size;
    length = collarLength;
    connector = connectorNumber;
    end = endNumber;
    // A null name leaves the text empty.
    if (collarName)
        name = collarName;
    extraLength = extra;
    shape = collarShape;
}

// The arguments may come in either order: 300 and 200 give size1 200 and size2 300.
CollarDef::CollarDef(double sizeOne, double sizeTwo, double collarLength, int32_t connectorNumber,
                     int32_t endNumber, const char16_t* collarName, double extra,
                     int32_t collarShape)
    : CollarDef(std::min(sizeOne, sizeTwo), collarLength, connectorNumber, endNumber, collarName,
                extra, collarShape)
{
    size2 = std::max(sizeOne, sizeTwo);
}

Storable* CollarDef::Create()
{
    return new (std::nothrow) CollarDef();
}

CollarDef* CollarDef::Clone() const
{
    CollarDef* copy = new (std::nothrow) CollarDef();
    if (!copy)
        return nullptr;
    copy->shape = shape;
    copy->name = name;
    copy->size1 = size1;
    copy->size2 = size2;
    copy->size3 = size3;
    copy->length = length;
    copy->extraLength = extraLength;
    copy->seam = seam;
    copy->connector = connector;
    copy->end = end;
    copy->shapeSwitch = shapeSwitch;
    copy->paired = paired;
    copy->thirdSize = thirdSize;
    copy->reserved1 = reserved1;
    copy->reserved2 = reserved2;
    // Carried into the copy although Serialise leaves both offset fields out, so a clone keeps an
    // offset that storing loses.
    copy->offset = offset;
    copy->hasOffset = hasOffset;
    return copy;
}

// The order of the transfers is the stored layout for both directions. The two reserved numbers
// each sit in a section of their own and have to stay there.
void CollarDef::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(size1);
    archive.TransferDouble(length);
    archive.Transfer(connector);
    archive.Transfer(end);
    archive.Transfer(seam);
    archive.TransferText(name);
    archive.TransferDouble(extraLength);
    archive.Transfer(shape);
    archive.TransferDouble(size2);
    archive.Transfer(shapeSwitch);
    archive.TransferDouble(size3);
    archive.Transfer(thirdSize);
    archive.Transfer(paired);
    archive.NextSection();
    archive.Transfer(reserved1);
    archive.NextSection();
    archive.Transfer(reserved2);
    archive.EndObject();
}

void CollarDef::SetThirdSize(double value)
{
    // The flag, not the value, switches Perimeter to the three-size rule, so even a third size of
    // 0 has an effect.
    size3 = value;
    thirdSize = 1;
}

// Shapes other than the rectangle are turned into the diameter of a circle with the same length
// around, then multiplied by pi again. A negative length becomes 0 on the way.
double CollarDef::Perimeter(bool withSeam) const
{
    double perimeter;
    if (shape == ShapeRectangular) {
        perimeter = 2 * (size1 + size2);
    } else {
        double d = size1;
        // The flag goes before the oval test. Sizes 2 and 3 count only by what they exceed size1:
        // 100, 150 and 80 give 314.16 + 100 + 0 = 414.16.
        if (thirdSize) {
            const double around = kCollarPi * size1 + 2 * std::max(size2 - size1, 0.0) +
                                  2 * std::max(size3 - size1, 0.0);
            d = around > 0 ? around / kCollarPi : 0;
        } else if (shape == ShapeOval && size2 != size1) {
            // Two straight sides plus a circle of the smaller size: 200 by 100 gives 2 * 100 +
            // 314.16 = 514.16. The sizes are sorted here since the fields can be set directly.
            const double larger = std::max(size1, size2);
            const double smaller = std::min(size1, size2);
            const double around = 2 * (larger - smaller) + kCollarPi * smaller;
            d = around > 0 ? around / kCollarPi : 0;
        }
        perimeter = kCollarPi * d;
    }
    if (withSeam) {
        const SeamInfo* entry = VokDatabase::Get()->seams.GetSeam(seam, false);
        // Without a seam entry the plain perimeter is returned.
        if (entry)
            perimeter += entry->GetAllowance(0) + entry->GetAllowance(1);
    }
    return perimeter;
}
