/*
 * Holds drawing attributes whose unset state is a set of sentinel values, and copies, compares,
 * resets and stores them. The default constructor and Reset write the same sentinels, and
 * IsDefault relies on this when it compares against a fresh object.
 */
#include "geometry/elements/DrawAttrib.h"

#include <new>

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

DrawAttrib::DrawAttrib() : colour(NoColour), lineWeight(-1), textMode(NoTextMode)
{
}

DrawAttrib::DrawAttrib(const DrawAttrib& other)
    : Storable(other), colour(other.colour), lineWeight(other.lineWeight),
      lineStyle(other.lineStyle), textMode(other.textMode)
{
}

DrawAttrib::~DrawAttrib() = default;

uint32_t DrawAttrib::ClassId() const
{
    return ClassIdValue;
}

Storable* DrawAttrib::Create()
{
    // Gives null instead of throwing when memory runs out.
    return new (std::nothrow) DrawAttrib();
}

void DrawAttrib::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &DrawAttrib::Create, ClassIdValue, u"DrawAttrib");
}

// Copies the four attributes only; unlike the copy constructor it leaves the Storable base alone.
void DrawAttrib::Assign(const DrawAttrib& other)
{
    colour = other.colour;
    lineWeight = other.lineWeight;
    lineStyle.Assign(other.lineStyle);
    textMode = other.textMode;
}

void DrawAttrib::Reset()
{
    colour = RGBColour(NoColour);
    lineWeight = -1;
    lineStyle.Clear();
    textMode = NoTextMode;
}

bool DrawAttrib::Equals(const DrawAttrib* other) const
{
    return other && colour == other->colour && lineWeight == other->lineWeight &&
           lineStyle.Equals(other->lineStyle) && textMode == other->textMode;
}

bool DrawAttrib::IsDefault() const
{
    DrawAttrib fresh;
    return Equals(&fresh);
}

void DrawAttrib::Serialise(StoreArchive& archive)
{
    int32_t marker = FormatMarker;
    uint32_t word = colour.Word();
    // Reading starts from the unset colour, so the object's previous colour cannot survive a
    // transfer that fills in nothing.
    if (archive.IsReading())
        word = NoColour;
    // One sequence serves reading and writing, so its order is the record layout.
    archive.TransferInt32(marker);
    archive.TransferInt32(lineWeight);
    archive.TransferText(lineStyle);
    archive.Transfer(word);
    archive.TransferInt32(textMode);
    archive.EndObject();
    // Older records start with a colour-table index; without the table the
    // colour stays unset.
    colour = RGBColour(archive.IsReading() && marker != FormatMarker ? NoColour : word);
}
