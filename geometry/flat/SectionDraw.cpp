/*
 * Draws a section, writes it to DXF and makes the copies for a DXF array insert. Each of these
 * visits the elements in list order, skips empty slots and leaves the real work to the element.
 * Draw first puts a pen built from the section's attributes on the display and takes it off again
 * afterwards.
 */
#include "geometry/flat/Section.h"

#include <cmath>
#include <new>

#include "exchange/dxf/DxfWriter.h"
#include "exchange/dxf/InsertInfo.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/DrawAttrib.h"
#include "gui/draw/Display.h"
#include "gui/draw/wPen.h"
#include "job/itemprops/DefDrawContext.h"

namespace {

// Pen style of a line-style name; unknown names draw solid.
int32_t PenStyleOf(const VokText& name)
{
    // The longest name is tested first, because DASHDOTDOT contains DASHDOT, which in turn
    // contains both DASH and DOT.
    if (name.Find(u"DASHDOTDOT", 1, true, false) > 0)
        return PS_DASHDOTDOT;
    if (name.Find(u"DASHDOT", 1, true, false) > 0)
        return PS_DASHDOT;
    if (name.Find(u"DASH", 1, true, false) > 0 || name.Find(u"HIDDEN", 1, true, false) > 0)
        return PS_DASH;
    if (name.Find(u"DOT", 1, true, false) > 0)
        return PS_DOT;
    return PS_SOLID;
}

// The pen the attributes ask for, or null when the current pen already is it.
wPen* AttributePen(Display& display, const DrawAttrib& attrib)
{
    // Start from the current pen, so that only the properties the attributes really have are
    // changed.
    const wPen* current = display.GetPen();
    RGBColour colour = current ? current->Colour() : RGBColour();
    int32_t width = current ? current->Width() : 1;
    int32_t style = current ? current->Style() : PS_SOLID;
    if (attrib.HasColour())
        colour = attrib.colour;
    if (attrib.HasLineWeight()) {
        // Hundredths of a millimetre at the finer of the two resolutions.
        double perMm = display.PixelsPerMmX();
        if (display.PixelsPerMmY() > perMm)
            perMm = display.PixelsPerMmY();
        // A weight of 50 at 10 pixels per millimetre gives 50 / 100 * 10 = 5 pixels. Thin lines
        // are raised to one pixel below.
        width = int32_t(std::lround(attrib.lineWeight / 100.0 * perMm));
        if (width < 1)
            width = 1;
    }
    if (attrib.HasLineStyle())
        style = PenStyleOf(attrib.lineStyle);
    if (current && current->Colour().Word() == colour.Word() && current->Width() == width &&
        current->Style() == style)
        return nullptr;
    return new (std::nothrow) wPen(colour, style, width);
}

} // namespace

void Section::Draw(DefDrawContext* context, const Box2D* clip, const Point2D* offset)
{
    wPen* pen = nullptr;
    Display* display = context ? context->GetDisplay() : nullptr;
    // No pen is made when there is nothing to draw or the attributes are at their defaults.
    if (attrib && !attrib->IsDefault() && display && elements.Count() > 0) {
        pen = AttributePen(*display, *attrib);
        if (pen)
            display->PushPen(pen);
    }
    if (context) {
        for (int32_t i = 0; i < elements.Count(); ++i) {
            if (Def* d = elements.Items()[i])
                d->Draw(*context, clip, offset);
        }
    }
    // The pen is popped before it is deleted, so the display does not keep using a destroyed one.
    // A null pen means nothing was pushed.
    if (pen) {
        display->PopPen();
        delete pen;
    }
}

void Section::DrawAnnotations(DefDrawContext& context, int32_t)
{
    for (int32_t i = 0; i < elements.Count(); ++i) {
        if (Def* d = elements.Items()[i])
            d->DrawAnnotation(context);
    }
}

void Section::WriteDxf(DxfWriter& writer, int32_t mode)
{
    // The uncut gap of a stitch is no geometry of the drawing.
    if (mode != 0 && toolNames.Count() > 0 && toolNames.At(0).EqualsNoCase(u"NT3"))
        return;
    // The layer is set once for the section, before its elements are written.
    writer.SetLayerFromSection(this, mode);
    for (int32_t i = 0; i < elements.Count(); ++i) {
        if (Def* d = elements.Items()[i])
            d->WriteDxf(writer);
    }
}

void Section::ReplicateGrid(DynPtrArray<Def>& out, const InsertInfo& insert) const
{
    // Without at least one row and one column there are no cells, and out stays as it was.
    if (insert.xrpt <= 0 || insert.yrpt <= 0)
        return;
    const double radians = insert.angle * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    // The cell steps turn with the insert: at 90 degrees an xint of 10 gives the column step (0,
    // 10), and a yint of 5 the row step (-5, 0).
    const Point2D column(insert.xint * c, insert.xint * s);
    const Point2D row(-insert.yint * s, insert.yint * c);
    DefPlacement placement;
    placement.baseX = insertBase[0];
    placement.baseY = insertBase[1];
    placement.scaleX = insert.xscale;
    placement.scaleY = insert.yscale;
    placement.rotation = insert.angle;
    for (int32_t i = 0; i < insert.yrpt; ++i) {
        for (int32_t j = 0; j < insert.xrpt; ++j) {
            // Each target is computed from the insert point and not from the previous cell, so
            // rounding does not build up across the grid.
            placement.targetX = insert.x + j * column.X() + i * row.X();
            placement.targetY = insert.y + j * column.Y() + i * row.Y();
            for (int32_t k = 0; k < elements.Count(); ++k) {
                const Def* d = elements.Items()[k];
                if (!d)
                    continue;
                if (Def* copy = d->TransformedCopy(placement))
                    out.InsertAt(copy, -1);
            }
        }
    }
}
