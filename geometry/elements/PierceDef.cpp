/*
 * Implements a single marked point that answers to the Def interface, so its start and end are the
 * same place. Draw shows it as a character or a cross at a fixed position, and Decompose adds a
 * circle at that position to a list. Edits change x and y, then either shift the cached bounds or
 * mark them for UpdateBounds.
 */
#include "geometry/elements/PierceDef.h"

#include <new>

#include "core/DynPtrArray.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/DefDraw.h"
#include "gui/draw/Display.h"
#include "job/itemprops/DefDrawContext.h"
#include "persist/StoreArchive.h"

PierceDef::PierceDef() : x(0), y(0), symbol(0)
{
    kind = KindPierce;
    // A point has no length by nature, so it must not count as invalid; Draw skips invalid
    // elements.
    ClearFlags(FlagInvalid);
}

PierceDef::PierceDef(double px, double py, char16_t pointSymbol) : x(px), y(py), symbol(pointSymbol)
{
    kind = KindPierce;
    ClearFlags(FlagInvalid);
}

PierceDef::~PierceDef() = default;

uint32_t PierceDef::ClassId() const
{
    return ClassIdValue;
}

Storable* PierceDef::Create()
{
    return new (std::nothrow) PierceDef();
}

void PierceDef::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(x);
    archive.TransferDouble(y);
    archive.TransferChar(symbol);
    archive.NextSection();
    Def::Serialise(archive);
}

void PierceDef::UpdateBounds()
{
    // The box reaches 1 unit to each side, so it has an area although the point has none: a point
    // at (10, 20) gives 9 to 11 by 19 to 21.
    bounds.SetMin(x - 1, y - 1);
    bounds.SetMax(x + 1, y + 1);
    boundsValid = 1;
}

void PierceDef::SetStartPoint(const Point2D& p)
{
    x = p.X();
    y = p.Y();
    boundsValid = 0;
}

void PierceDef::SetEndPoint(const Point2D& p)
{
    // Both ends are the one point, so setting either moves the whole element.
    SetStartPoint(p);
}

void PierceDef::Move(const Point2D& offset)
{
    x += offset.X();
    y += offset.Y();
    bounds.SetMin(bounds.MinX() + offset.X(), bounds.MinY() + offset.Y());
    bounds.SetMax(bounds.MaxX() + offset.X(), bounds.MaxY() + offset.Y());
}

void PierceDef::Rotate(const Point2D& centre, double angle)
{
    Point2D p(x, y);
    p.RotateAbout(centre, angle);
    x = p.X();
    y = p.Y();
    boundsValid = 0;
}

void PierceDef::MirrorX(double mx)
{
    x = 2 * mx - x;
    boundsValid = 0;
}

Def* PierceDef::Clone() const
{
    PierceDef* copy = new (std::nothrow) PierceDef(x, y, symbol);
    if (copy)
        CopyAttributesTo(copy);
    return copy;
}

void PierceDef::Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
{
    if (IsInvalid())
        return;
    if (!boundsValid)
        UpdateBounds();
    if (DefBoundsMissClip(bounds, clip, offset))
        return;
    Display* display = ctx.GetDisplay();
    if (!display)
        return;
    const double dx = offset ? offset->X() : 0, dy = offset ? offset->Y() : 0;
    IntPoint at = ctx.ToDevice(x + dx, y + dy);
    if (symbol) {
        // The second entry ends the string, as the text calls take no length.
        const char16_t text[2] = {symbol, 0};
        const int32_t oldMode = display->SetBkMode(TRANSPARENT);
        const SIZE size = display->GetTextExtent(text);
        // Half the text size is taken off to centre the character: a 10 by 16 text at (100, 100)
        // is drawn from (95, 92).
        display->DrawText(IntPoint(at.x - size.cx / 2, at.y - size.cy / 2), text);
        display->SetBkMode(oldMode);
        display->SetPixel(at);
        return;
    }
    // The arms are measured in device units, so the cross keeps its size at every zoom.
    IntPoint a(at.x - 4, at.y - 4), b(at.x + 4, at.y + 4);
    display->DrawLineClipped(a, b, false);
    IntPoint c(at.x - 4, at.y + 4), d(at.x + 4, at.y - 4);
    display->DrawLineClipped(c, d, false);
}

int32_t PierceDef::Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t)
{
    const double radius = VokDatabase::Get()->setup.IsMetric() ? 1.0 : 0.05;
    CircleDef* circle = new (std::nothrow) CircleDef(x, y, radius, 0, 0);
    if (!circle)
        return 0;
    // With an index the circle goes right behind that entry, and the index moves on to it: 2
    // becomes 3. Without one it goes to the end.
    int32_t at = index ? *index + 1 : list.Count();
    if (index)
        *index = at;
    if (at < 0 || at > list.Count())
        at = list.Count();
    list.InsertAt(circle, at);
    return 1;
}
