#include "database/LayerInfo.h"

#include <windows.h>

#include <cmath>
#include <new>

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

LayerInfo* LayerInfo::Clone() const
{
    LayerInfo* copy = new (std::nothrow)
        LayerInfo(Name.CStr(), Tag.CStr(), Description.CStr(), attributes.colour,
                  attributes.lineWeight, attributes.lineStyle.CStr());
    if (!copy)
        return nullptr;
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
    const double px = attributes.lineWeight / 100.0 / 25.4 * dpi;
    const int32_t w = int32_t(std::floor(px + 0.5));
    return w < 1 ? 1 : w;
}
