/*
 * Stores, clones and compares layer records and turns their drawing attributes into GDI pen
 * values. The long constructor does the initialising for the default one and for Clone, which then
 * copies the remaining members by hand; a new member therefore needs a place in both, and in
 * Serialise if it is to be kept. Records that carry only a palette number get their colour from
 * DefaultCadColour after reading.
 */
#include "database/LayerInfo.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "persist/StoreArchive.h"

namespace {

// Old records name their colour by its number in the default CAD palette.
RGBColour DefaultCadColour(int32_t number)
{
    static const uint8_t fixed[][3] = {{255, 255, 255}, {255, 0, 0},   {255, 255, 0},
                                       {0, 255, 0},     {0, 255, 255}, {0, 0, 255},
                                       {255, 0, 255},   {0, 0, 0},     {127, 127, 127},
                                       {191, 191, 191}};
    // Keeps the low byte, so the number is within 0 to 255 whatever is passed.
    const int32_t i = number & 0xFF;
    if (i < 10)
        return RGBColour(fixed[i][0], fixed[i][1], fixed[i][2]);
    if (i >= 250) {
        // Greys rise in steps of 42, from 0 at number 250 to 210 at 255.
        const int32_t grey = (i - 250) * 42;
        return RGBColour(grey, grey, grey);
    }
    // From 10 to 249 the tens give one of 24 hues, 0 to 23, and the units the shade.
    const int32_t h = i / 10 - 1;
    int32_t s = i % 10;
    // Distances of the hue from red, green and blue, which lie at 0, 8 and 16 on the circle of 24.
    // Red is also reached from above: hue 20 is 4 steps away, not 20.
    const int32_t distances[3] = {h > 16 ? h - 24 : h, h - 8, h - 16};
    int32_t c[3];
    for (int k = 0; k < 3; ++k) {
        const int32_t d = std::abs(distances[k]);
        // Full strength up to 4 steps, then falling to nothing at 8. Number 70 has hue 6 and
        // distances 6, 2 and 10, which gives (126, 255, 0).
        c[k] = d <= 4 ? 255 : (d <= 7 ? (8 - d) * 63 : 0);
    }
    if (s > 0) {
        // Odd units are paler: each part is halved and raised by 127, so 255 becomes 254 and 0
        // becomes 127. They are then darkened like the even unit below.
        if (s % 2 == 1) {
            for (int32_t& v : c)
                v = v / 2 + 127;
            --s;
        }
        // Units 2, 4, 6 and 8 keep 80, 60, 40 and 20 per cent. Number 12 gives (204, 0, 0).
        for (int32_t& v : c)
            v = int32_t(v * (5 - s / 2) / 5.0);
    }
    return RGBColour(c[0], c[1], c[2]);
}

} // namespace

LayerInfo::LayerInfo() : LayerInfo(nullptr, nullptr, nullptr, RGBColour(), -3, nullptr) {}

LayerInfo::LayerInfo(const char16_t* name, const char16_t* tag, const char16_t* description,
                     RGBColour colour, int32_t lineWeight, const char16_t* lineStyle)
    : islands{nullptr, nullptr, nullptr}, DoElements(1), DoText(1), DoPoints(1), Visible(1),
      unnamedFlag(1), MapLineStyle(0), LineType(0)
{
    Name.AssignStr(name);
    Tag.AssignStr(tag);
    Description.AssignStr(description);
    attributes.colour = colour;
    attributes.lineWeight = lineWeight;
    attributes.lineStyle.AssignStr(lineStyle);
}

LayerInfo::~LayerInfo() = default;

uint32_t LayerInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* LayerInfo::Create()
{
    return new (std::nothrow) LayerInfo();
}

void LayerInfo::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    // Records are written with 256 and marker 1, which both rule out the conversion at the end of
    // this method.
    int32_t legacyColour = 256;
    int32_t marker = reading ? 0 : 1;
    archive.TransferText(Name);
    archive.TransferText(Tag);
    archive.TransferText(Description);
    archive.TransferInt32(legacyColour);
    archive.TransferInt32(DoElements);
    archive.TransferInt32(DoText);
    archive.TransferInt32(DoPoints);
    archive.TransferInt32(Visible);
    archive.TransferInt32(MapLineStyle);
    archive.TransferInt32(LineType);
    archive.TransferInt32(marker);
    archive.TransferObject(&attributes);
    archive.TransferInt32(unnamedFlag);
    archive.EndObject();
    // Runs after the attributes are read, because it replaces their colour. The sign is dropped,
    // so -5 counts as 5.
    if (reading && marker == 0 && legacyColour < 256) {
        const int32_t number = std::abs(legacyColour);
        attributes.colour = number > 255 ? RGBColour() : DefaultCadColour(number);
    }
}

LayerInfo* LayerInfo::Clone() const
{
    LayerInfo* copy = new (std::nothrow)
        LayerInfo(Name.CStr(), Tag.CStr(), Description.CStr(), attributes.colour,
                  attributes.lineWeight, attributes.lineStyle.CStr());
    if (!copy)
        return nullptr;
    // The links are shared with the original, as neither record owns the islands.
    for (int i = 0; i < 3; ++i)
        copy->islands[i] = islands[i];
    copy->DoElements = DoElements;
    copy->DoText = DoText;
    copy->DoPoints = DoPoints;
    copy->Visible = Visible;
    copy->unnamedFlag = unnamedFlag;
    copy->MapLineStyle = MapLineStyle;
    copy->LineType = LineType;
    return copy;
}

bool LayerInfo::Equals(const LayerInfo& other, int32_t mode) const
{
    // Name is left out in either mode, so layers with different names can be equal.
    if (!Description.EqualsExact(other.Description) || LineType != other.LineType)
        return false;
    if (mode == 1)
        return Tag.EqualsExact(other.Tag) && attributes.Equals(&other.attributes);
    return true;
}

RGBColour LayerInfo::GetPenColour() const
{
    return attributes.HasColour() ? attributes.colour : RGBColour();
}

int32_t LayerInfo::GetPenStyle() const
{
    const VokText& s = attributes.lineStyle;
    if (s.EqualsNoCase(u"Dashed"))
        return PS_DASH;
    if (s.EqualsNoCase(u"Chained") || s.EqualsNoCase(u"DashDot"))
        return PS_DASHDOT;
    if (s.EqualsNoCase(u"Dotted"))
        return PS_DOT;
    return PS_SOLID;
}

int32_t LayerInfo::GetPenWidth(double dpi) const
{
    if (!attributes.HasLineWeight())
        return 1;
    // Hundredths of a millimetre become inches, then pixels rounded to the nearest: weight 50 at
    // 300 dpi is 5.9, so 6. Thin lines are held at 1 pixel.
    const double px = attributes.lineWeight / 100.0 / 25.4 * dpi;
    const int32_t w = int32_t(std::floor(px + 0.5));
    return w < 1 ? 1 : w;
}
