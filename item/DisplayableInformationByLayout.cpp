/*
 * Holds one annotation placement and marks in four flags which point or value was placed. The
 * point setters store their point and then go through SetPlacedKind, which leaves at most one flag
 * set; the constructors leave all four clear. Clone carries every field, while the stored form
 * leaves out text2.
 */
#include "item/DisplayableInformationByLayout.h"

#include <new>

#include "persist/StoreArchive.h"

// Size starts at Unset rather than 0, so a size of 0 stays distinguishable from none given.
DisplayableInformationByLayout::DisplayableInformationByLayout()
    : layoutId(0), size(Unset), layoutOnly(0), placedB(0), placedA(0), placedValue(0), placedC(0),
      visible(1), value(0), tag(0)
{
}

DisplayableInformationByLayout::DisplayableInformationByLayout(
    uint64_t layout, double entrySize, const Point3D& a, const Point3D& b, const Point3D& c,
    double entryValue, const VokText& entryText, const VokText& entryText2)
    : layoutId(layout), pointA(a), pointB(b), pointC(c), size(entrySize), layoutOnly(0),
      placedB(0), placedA(0), placedValue(0), placedC(0), visible(1), value(entryValue), tag(0),
      text(entryText), text2(entryText2)
{
}

Storable* DisplayableInformationByLayout::Create()
{
    return new (std::nothrow) DisplayableInformationByLayout();
}

DisplayableInformationByLayout* DisplayableInformationByLayout::Clone() const
{
    DisplayableInformationByLayout* copy = new (std::nothrow)
        DisplayableInformationByLayout(layoutId, size, pointA, pointB, pointC, value, text, text2);
    if (!copy)
        return nullptr;
    // The constructor used above resets these fields to their defaults, so they have to be copied
    // afterwards.
    copy->layoutOnly = layoutOnly;
    copy->placedB = placedB;
    copy->placedA = placedA;
    copy->placedValue = placedValue;
    copy->placedC = placedC;
    copy->visible = visible;
    copy->tag = tag;
    return copy;
}

void DisplayableInformationByLayout::Serialise(StoreArchive& archive)
{
    // This point only fills a slot in the stream: a default one is written and whatever is read is
    // discarded. Removing it would shift every later field.
    Point3D dropped;
    archive.Transfer(layoutId);
    archive.TransferObject(&pointA);
    archive.TransferObject(&pointB);
    archive.TransferDouble(size);
    archive.Transfer(layoutOnly);
    archive.TransferObject(&dropped);
    archive.Transfer(placedB);
    archive.TransferDouble(value);
    archive.Transfer(placedA);
    archive.Transfer(placedValue);
    archive.Transfer(tag);
    archive.TransferObject(&pointC);
    archive.Transfer(placedC);
    archive.Transfer(visible);
    archive.TransferText(text);
    archive.EndObject();
}

void DisplayableInformationByLayout::SetPlacedKind(int32_t kind)
{
    // Kind 2 sets placedValue to 1 and the others to 0; a kind outside 0 to 3 clears all four.
    placedA = kind == PlacedPointA ? 1 : 0;
    placedB = kind == PlacedPointB ? 1 : 0;
    placedValue = kind == PlacedValue ? 1 : 0;
    placedC = kind == PlacedPointC ? 1 : 0;
}

void DisplayableInformationByLayout::SetPointA(const Point3D& p)
{
    pointA = p;
    SetPlacedKind(PlacedPointA);
}

void DisplayableInformationByLayout::SetPointB(const Point3D& p)
{
    pointB = p;
    SetPlacedKind(PlacedPointB);
}

void DisplayableInformationByLayout::SetPointC(const Point3D& p)
{
    pointC = p;
    SetPlacedKind(PlacedPointC);
}
