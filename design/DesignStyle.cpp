/*
 * Sets up, compares and stores the drawing style of a constraint set. The defaults depend on the
 * unit system of the database at construction, and one routine both reads and writes the style, so
 * its sequence of transfers is the stored layout.
 */
#include "design/DesignStyle.h"

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

DesignStyle::DesignStyle()
{
    VokDatabase* database = VokDatabase::Get();
    // Without a database the metric width of 25 from the member initialiser stays.
    if (database && database->setup.IsImperial())
        Width = 1.0;
}

DesignStyle::DesignStyle(const DesignStyle& other)
    : Storable(other), Colour(other.Colour), Width(other.Width), StyleCode(other.StyleCode)
{
}

DesignStyle& DesignStyle::operator=(const DesignStyle& other)
{
    Colour = other.Colour;
    Width = other.Width;
    StyleCode = other.StyleCode;
    return *this;
}

DesignStyle::~DesignStyle() = default;

uint32_t DesignStyle::ClassId() const
{
    return ClassIdValue;
}

Storable* DesignStyle::Create()
{
    return new DesignStyle();
}

int32_t DesignStyle::IsEqual(const DesignStyle& other) const
{
    return Colour.Word() == other.Colour.Word() && Width == other.Width &&
                   StyleCode == other.StyleCode
               ? 1
               : 0;
}

void DesignStyle::Serialise(StoreArchive& archive)
{
    int32_t unused = 0;
    uint32_t olderWidth = 0;
    uint32_t secondOlderWidth = 0;
    uint32_t colour = Colour.Word();
    archive.Transfer(unused);
    archive.Transfer(olderWidth);
    archive.Transfer(StyleCode);
    archive.Transfer(colour);
    archive.Transfer(secondOlderWidth);
    archive.TransferDouble(Width);
    archive.EndObject();
    if (!archive.IsReading())
        return;
    Colour = RGBColour(colour);
    // A non-zero whole-number width wins over the double, the first before the second: 30 and 0
    // give 30. Writing stores both as 0, so the double counts when read back.
    const uint32_t older = olderWidth ? olderWidth : secondOlderWidth;
    if (older)
        Width = double(older);
    if (Width > 2147483647.0)
        Width = 0;
}
