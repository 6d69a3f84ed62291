/*
 * Treats one line of text as a box around its middle line and does its geometry on that box.
 * Anchor, angle and justification give the start and end points, with the measured Length where
 * needed. Corners widens these by half the height, and the bounds, the screen outline and the
 * intersections are taken from the corners. Changes either shift the stored bounds or clear
 * boundsValid, so that the box is worked out again when next needed.
 */
#include "geometry/elements/TextDef.h"

#include <windows.h>

#include <cmath>
#include <new>

#include "core/DevicePointList.h"
#include "core/UiText.h"
#include "core/VokMath.h"
#include "exchange/dxf/InsertInfo.h"
#include "geometry/elements/LineDef.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "job/itemprops/DefDrawContext.h"
#include "persist/StoreArchive.h"

namespace {

Point2D Polar(double x, double y, double distance, double angle)
{
    return Point2D(x + distance * CosDeg(angle), y + distance * SinDeg(angle));
}

LOGFONTW ArialFont(int32_t height, int32_t width, int32_t escapement)
{
    LOGFONTW f = {};
    f.lfHeight = height;
    f.lfWidth = width;
    f.lfEscapement = escapement;
    f.lfOrientation = 0;
    f.lfWeight = 400;
    f.lfCharSet = 1;
    const char16_t* face = u"Arial";
    // The structure starts zeroed, so the name stays terminated although only its letters are
    // copied.
    for (int i = 0; face[i]; ++i)
        f.lfFaceName[i] = WCHAR(face[i]);
    return f;
}

} // namespace

TextDef::TextDef()
    : x(0), y(0), angle(0), height(0), widthFactor(1.0), justification(0), verticalAlignment(0),
      fontName(UiText(DefaultFontText))
{
    kind = KindText;
    tag = -1;
}

TextDef::TextDef(VokText text_, double x_, double y_, double height_, int32_t justification_,
                 double angle_, double widthFactor_, int32_t verticalAlignment_)
    : text(text_), x(x_), y(y_), angle(angle_), height(height_), widthFactor(widthFactor_),
      justification(justification_), verticalAlignment(verticalAlignment_),
      fontName(UiText(DefaultFontText))
{
    ClearFlags(FlagInvalid);
    kind = KindText;
    tag = -1;
}

TextDef::~TextDef() {}

uint32_t TextDef::ClassId() const
{
    return ClassIdValue;
}

Storable* TextDef::Create()
{
    return new (std::nothrow) TextDef();
}

void TextDef::Serialise(StoreArchive& archive)
{
    archive.TransferText(text);
    archive.TransferDouble(x);
    archive.TransferDouble(y);
    archive.TransferDouble(height);
    archive.TransferInt32(justification);
    archive.TransferDouble(angle);
    archive.TransferDouble(widthFactor);
    archive.TransferText(fontName);
    archive.TransferInt32(verticalAlignment);
    archive.NextSection();
    Def::Serialise(archive);
    if (archive.IsReading()) {
        tag = -1;
        boundsValid = 0;
    }
}

// Measures at a fixed font size and scales the ratio of width to height: an extent of 300 by 100
// with height 5 and widthFactor 0.8 gives 12. Returns 0 if no font could be made or the measured
// height is 0.
double TextDef::Length() const
{
    if (height == 0)
        return 0;
    Display display;
    display.BeginPaint(nullptr);
    LOGFONTW logFont = ArialFont(100, 68, 1);
    wFont* font = new (std::nothrow) wFont(logFont);
    SIZE extent = {0, 0};
    if (font) {
        display.PushFont(font, false);
        VokText measured(text);
        measured += u":";
        extent = display.GetTextExtent(measured.CStr());
        // The font must leave the display before it is deleted, as GDI may not lose a font still
        // selected.
        display.PopFont();
        delete font;
    }
    display.EndPaint();
    if (extent.cy == 0)
        return 0;
    return double(extent.cx) * height / double(extent.cy) * widthFactor;
}

// With the anchor at (10, 0), angle 0 and length 6, the start is at x 10 for left, 7 for centred
// and 4 for right. Left needs no measuring.
Point2D TextDef::StartPoint() const
{
    if (justification == JustifyLeft)
        return Point2D(x, y);
    const double l = Length();
    return Polar(x, y, justification == JustifyRight ? -l : -l / 2, angle);
}

Point2D TextDef::EndPoint() const
{
    if (justification == JustifyRight)
        return Point2D(x, y);
    const double l = Length();
    return Polar(x, y, justification == JustifyLeft ? l : l / 2, angle);
}

Point2D TextDef::MidPoint() const
{
    const Point2D s = StartPoint();
    const Point2D e = EndPoint();
    return Point2D(s.X() / 2 + e.X() / 2, s.Y() / 2 + e.Y() / 2);
}

// A text from (0, 0) to (6, 0) with height 2 has the corners (0, 1), (0, -1), (6, 1) and (6, -1).
// This order is no walk round the box; the outline goes 0, 2, 3, 1.
void TextDef::Corners(Point2D out[4]) const
{
    const Point2D s = StartPoint();
    const Point2D e = EndPoint();
    const double h = height / 2;
    out[0] = Polar(s.X(), s.Y(), h, angle + 90);
    out[1] = Polar(s.X(), s.Y(), h, angle - 90);
    out[2] = Polar(e.X(), e.Y(), h, angle + 90);
    out[3] = Polar(e.X(), e.Y(), h, angle - 90);
}

void TextDef::UpdateBounds()
{
    Point2D c[4];
    Corners(c);
    double minX = c[0].X(), minY = c[0].Y(), maxX = minX, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::fmin(minX, c[i].X());
        minY = std::fmin(minY, c[i].Y());
        maxX = std::fmax(maxX, c[i].X());
        maxY = std::fmax(maxY, c[i].Y());
    }
    bounds.SetMin(minX, minY);
    bounds.SetMax(maxX, maxY);
    boundsValid = 1;
}

// False means only that the box misses the clip; an invalid text adds nothing and still returns
// true.
bool TextDef::AddScreenPoints(DefDrawContext& ctx, DevicePointList& list, const Box2D* clip)
{
    if (HasFlags(FlagInvalid))
        return true;
    if (!boundsValid)
        UpdateBounds();
    if (clip && !bounds.Overlaps(*clip))
        return false;
    Point2D c[4];
    Corners(c);
    // The first corner is added here only to open an empty list; the last append returns to it and
    // closes the outline.
    if (list.IsEmpty())
        list.Append(ctx.ToDevice(c[0]));
    list.Append(ctx.ToDevice(c[2]));
    list.Append(ctx.ToDevice(c[3]));
    list.Append(ctx.ToDevice(c[1]));
    list.Append(ctx.ToDevice(c[0]));
    return true;
}

void TextDef::Draw(DefDrawContext& ctx, const Box2D*, const Point2D* offset)
{
    Display* display = ctx.GetDisplay();
    if (!display)
        return;
    const double h = std::fabs(ctx.LengthToDevice(height));
    const double a = NormaliseAngle(angle);
    // LOGFONT counts escapement in tenths of a degree, so 45 gives 450. An exact quarter turn gets
    // one tenth more: 90 gives 901.
    int32_t escapement = int32_t(a * 10);
    if (a == 0 || a == 90 || a == 180 || a == 270)
        escapement += 1;
    wFont* font = new (std::nothrow)
        wFont(ArialFont(int32_t(h), int32_t(h * 0.4 * widthFactor), escapement));
    if (!font)
        return;
    LOGFONTW made = {};
    font->GetLogFont(made);
    // A height below one device unit truncates to 0, which Windows takes as a request for a
    // default size, so such a text is not drawn.
    if (made.lfHeight == 0) {
        delete font;
        return;
    }
    const int32_t oldMode = display->SetBkMode(TRANSPARENT);
    display->PushFont(font);
    Point2D p = StartPoint();
    if (offset)
        p += *offset;
    // The start point lies on the middle line, while drawing begins 0.6 heights off it towards
    // angle + 90: 6 for height 10.
    const Point2D at = Polar(p.X(), p.Y(), height * 1.2 * 0.5, angle + 90);
    display->DrawText(ctx.ToDevice(at), text.CStr());
    display->PopFont();
    delete font;
    display->SetBkMode(oldMode);
}

void TextDef::Scale(double sx, double sy)
{
    x *= sx;
    y *= sy;
    height *= sy;
    // Length follows height times widthFactor, so this makes it grow by sx: scales 2 and 4 take
    // height 5 and factor 1 to 20 and 0.5, twice the length. With sy 0 the factor is kept.
    if (sy != 0)
        widthFactor *= sx / sy;
    boundsValid = 0;
}

Def* TextDef::TransformedCopy(const DefPlacement& placement) const
{
    TextDef* copy = static_cast<TextDef*>(Clone());
    if (!copy)
        return nullptr;
    // The scales act on the anchor alone, before the rotation and shift; height and widthFactor
    // stay.
    double px = x * placement.scaleX;
    double py = y * placement.scaleY;
    copy->angle = angle + placement.rotation;
    PlacePoint(px, py, placement.targetX - placement.baseX, placement.targetY - placement.baseY,
               placement.rotation);
    copy->x = px;
    copy->y = py;
    copy->boundsValid = 0;
    return copy;
}

Def* TextDef::Clone() const
{
    TextDef* copy = new (std::nothrow)
        TextDef(text, x, y, height, justification, angle, widthFactor, verticalAlignment);
    if (!copy)
        return nullptr;
    CopyAttributesTo(copy);
    // The constructor gave the copy a default tag and font name, so both are set afterwards.
    copy->tag = tag;
    copy->fontName = fontName;
    return copy;
}

int32_t TextDef::Intersect(Def& other, Point2D* first, Point2D* second, bool bounded)
{
    Point2D c[4];
    Corners(c);
    const int order[4][2] = {{0, 2}, {2, 3}, {3, 1}, {1, 0}};
    int32_t count = 0;
    for (const auto& side : order) {
        LineDef line(c[side[0]], c[side[1]]);
        count += line.Intersect(other, first, second, bounded);
    }
    return count;
}

void TextDef::SetStartPoint(const Point2D& p)
{
    Move(p - StartPoint());
    boundsValid = 0;
}

void TextDef::SetEndPoint(const Point2D& p)
{
    Move(p - EndPoint());
    boundsValid = 0;
}

void TextDef::Move(const Point2D& offset)
{
    x += offset.X();
    y += offset.Y();
    // The box shifts by the same offset as the anchor, so valid bounds stay valid without
    // measuring again.
    bounds.Min() += offset;
    bounds.Max() += offset;
}

void TextDef::Rotate(const Point2D& centre, double a)
{
    Point2D anchor(x, y);
    anchor.RotateAbout(centre, a);
    x = anchor.X();
    y = anchor.Y();
    angle += a;
    boundsValid = 0;
}

void TextDef::MirrorX(double c)
{
    x = 2 * c - x;
    boundsValid = 0;
}

// Measures to the upright bounds, not to the turned text box; a point inside them is its own
// nearest point.
Point2D TextDef::NearestPoint(const Point2D& p) const
{
    TextDef& self = const_cast<TextDef&>(*this);
    self.UpdateBounds();
    if (bounds.ContainsPoint(p, 0))
        return p;
    const Point2D lo = bounds.Min(), hi = bounds.Max();
    const LineDef sides[4] = {LineDef(lo.X(), lo.Y(), hi.X(), lo.Y(), 0),
                              LineDef(lo.X(), hi.Y(), hi.X(), hi.Y(), 0),
                              LineDef(lo.X(), lo.Y(), lo.X(), hi.Y(), 0),
                              LineDef(hi.X(), lo.Y(), hi.X(), hi.Y(), 0)};
    double best = 2147483647.0;
    Point2D nearest = p;
    for (const LineDef& side : sides) {
        const Point2D q = side.NearestPoint(p);
        const double d = q.DistanceTo(p);
        if (d < best) {
            best = d;
            nearest = q;
        }
    }
    return nearest;
}

void TextDef::ShiftToLine(int32_t lineIndex, int32_t lineCount)
{
    // Three lines of height 10 get the offsets 12, 0 and -12, a pitch of 1.2 heights centred on
    // the anchor. The shift is relative, so a second call adds to the first.
    const double d = ((lineCount - 1) * 0.5 - lineIndex) * height * 1.2;
    Move(Polar(0, 0, d, angle + 90));
}

InsertInfo* TextDef::MakeInsert() const
{
    InsertInfo* insert = new (std::nothrow) InsertInfo();
    if (!insert)
        return nullptr;
    // Height 5 with widthFactor 0.8 gives the scales 0.04 and 0.05.
    insert->xscale = widthFactor * height / 100;
    insert->yscale = height / 100;
    insert->angle = angle;
    insert->xrpt = insert->yrpt = 1;
    insert->xint = x;
    insert->yint = y;
    return insert;
}
