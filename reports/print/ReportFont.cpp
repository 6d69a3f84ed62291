/*
 * Stores a report font and turns it into a wFont for a surface. The fields may hold unusable
 * values after a read or a direct change, since Serialise and Assign do not check them. CreateFont
 * takes its size from SizeInTenths, which runs Normalise first and so corrects the object itself.
 */
#include "reports/print/ReportFont.h"

#include <cmath>

#include "gui/draw/wFont.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

const char16_t* const DefaultFace = u"Courier New";

} // namespace

ReportFont::ReportFont()
{
    SetDefaults();
}

ReportFont::ReportFont(const ReportFont& other)
    : Storable(other), faceName(other.faceName), pointSize(other.pointSize),
      widthFactor(other.widthFactor)
{
}

ReportFont& ReportFont::operator=(const ReportFont& other)
{
    Assign(other);
    return *this;
}

ReportFont::~ReportFont()
{
}

Storable* ReportFont::Create()
{
    return new ReportFont();
}

void ReportFont::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ReportFont::Create, ClassIdValue, u"ReportFont");
}

uint32_t ReportFont::ClassId() const
{
    return ClassIdValue;
}

void ReportFont::Serialise(StoreArchive& archive)
{
    archive.TransferText(faceName);
    archive.TransferInt32(pointSize);
    archive.TransferDouble(widthFactor);
    archive.EndObject();
}

void ReportFont::Assign(const ReportFont& other)
{
    faceName = other.faceName;
    pointSize = other.pointSize;
    widthFactor = other.widthFactor;
}

void ReportFont::Normalise()
{
    if (faceName.IsEmpty())
        faceName = DefaultFace;
    // The width snaps to a fixed step on either side of 1: 0.9 becomes 0.6 and 1.3 becomes 2.0.
    if (widthFactor < 1)
        widthFactor = Narrow;
    else if (widthFactor > 1)
        widthFactor = Wide;
    else
        widthFactor = Normal;
    // A negative or absurd size is a damaged record, not a font.
    if (pointSize <= 0)
        pointSize = DefaultPointSize;
    else if (pointSize > MaxPointSize)
        pointSize = MaxPointSize;
}

void ReportFont::SetDefaults()
{
    faceName = DefaultFace;
    pointSize = DefaultPointSize;
    widthFactor = Normal;
}

SIZE ReportFont::SizeInTenths(bool withWidth)
{
    Normalise();
    SIZE tenths = { 0, pointSize * 10 };
    // The exact comparison works because Normalise has just stored one of the constants. At 12
    // points, wide gives floor(12) * 10 = 120 and narrow floor(3.6) * 10 = 30, while normal leaves
    // cx at 0.
    if (withWidth && widthFactor != Normal)
        tenths.cx = int32_t(std::floor(pointSize * 0.5 * widthFactor)) * 10;
    return tenths;
}

wFont* ReportFont::CreateFont(Display* surface, bool withWidth)
{
    // This call must come before faceName is used, as it fills in an empty face.
    SIZE tenths = SizeInTenths(withWidth);
    SIZE size = FontSizeForDevice(tenths.cx, tenths.cy, surface);
    return new wFont(faceName.CStr(), size, FW_NORMAL, 0, 0, 0, 0, 0, DEFAULT_CHARSET);
}
