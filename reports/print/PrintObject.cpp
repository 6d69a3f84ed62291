/*
 * Measures, wraps, draws and copies the pieces of a printout. Sizes are taken on the measuring
 * display and drawing goes to the output display, which the size methods use when there is no
 * measuring display. Layout wraps text by cutting each line with FitText and inserting the rest
 * behind it, so it has to run before heights are taken or lines drawn. Layouts and headers turn
 * percentages of the printable rectangle into zone rectangles and derive zone fonts from the
 * measuring display's current font. A header's GetHeight also stores the block height that its
 * Print uses.
 */
#include "reports/print/PrintObject.h"

#include <new>

#include "gui/draw/Display.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wBrush.h"
#include "reports/print/ObjectProperties.h"
#include "reports/print/PrinterDisplay.h"

namespace {

// The printable rectangle of a printer surface, else the display's extent.
IntRect PrintableOf(Display* measure, Display* output)
{
    // A null measure casts to null as well and falls through to the output. The output's own type
    // is not asked, so margins are taken off only when the printer is the measuring display.
    if (PrinterDisplay* printer = dynamic_cast<PrinterDisplay*>(measure))
        return printer->GetPrintableRect();
    Display* display = measure ? measure : output;
    if (!display)
        return IntRect();
    const SIZE size = display->GetSize();
    return IntRect(0, 0, size.cx, size.cy);
}

// Measured in the display's current font, so a special font has to be pushed before the call.
int32_t TextWidth(Display* display, const VokText& text)
{
    if (!display || text.IsEmpty())
        return 0;
    return display->GetTextExtent(text.CStr()).cx;
}

VokText Prefix(const VokText& text, int32_t n)
{
    VokText piece;
    for (int32_t i = 0; i < n && i < text.Length(); ++i)
        piece.AppendChar(text.CStr()[i]);
    return piece;
}

// The base's own weight, slant and underline are not compared, so plain properties with the same
// face and scale 1 count as the base font.
bool SameFont(const LOGFONTW& base, const ObjectProperties& p)
{
    return p.faceName.EqualsExact(VokText(reinterpret_cast<const char16_t*>(base.lfFaceName))) &&
           p.fontScale.X() == 1 && p.fontScale.Y() == 1 && !p.bold && !p.italic && !p.underlined;
}

// The zone's font from the base font, or null when the base serves.
wFont* ZoneFont(const LOGFONTW& base, const ObjectProperties* p)
{
    // The caller owns the font and deletes it after popping it. Null also comes back when the
    // allocation fails, and the zone is then drawn in the base font.
    if (!p || SameFont(base, *p))
        return nullptr;
    LOGFONTW made = base;
    if (!p->faceName.IsEmpty()) {
        // lfFaceName holds LF_FACESIZE (32) units with its closing zero, so at most 31 characters
        // are copied and the zero goes in at index n.
        const int32_t n = p->faceName.Length() < LF_FACESIZE - 1 ? p->faceName.Length()
                                                                  : LF_FACESIZE - 1;
        for (int32_t i = 0; i < n; ++i)
            made.lfFaceName[i] = WCHAR(p->faceName.CStr()[i]);
        made.lfFaceName[n] = 0;
    }
    // The scale keeps the sign of the base's size: a height of -40 at scale 1.5 becomes -60.
    made.lfWidth = LONG(made.lfWidth * p->fontScale.X());
    made.lfHeight = LONG(made.lfHeight * p->fontScale.Y());
    made.lfWeight = p->bold ? FW_BOLD : FW_NORMAL;
    made.lfItalic = BYTE(p->italic ? 1 : 0);
    made.lfUnderline = BYTE(p->underlined ? 1 : 0);
    return new (std::nothrow) wFont(made);
}

LOGFONTW BaseLogFont(Display* measure)
{
    // Without a display or a font on it the structure stays zeroed, and GDI then picks its default
    // face and size.
    LOGFONTW base{};
    if (measure)
        if (wFont* font = measure->GetFont())
            font->GetLogFont(base);
    return base;
}

}  // namespace

// ---- the base -----------------------------------------------------------------------

PrintObject::~PrintObject() {}

PrintObject* PrintObject::Clone() const
{
    return new (std::nothrow) PrintObject(KindBare);
}

// The base kind draws nothing and has no size, so a page break, which overrides just Clone, takes
// no room on the page.
int32_t PrintObject::Print(Display*, Display*, const IntPoint&)
{
    return 0;
}

int32_t PrintObject::GetWidth(Display*, Display*)
{
    return 0;
}

int32_t PrintObject::GetHeight(Display*, Display*)
{
    return 0;
}

int32_t PrintObject::FitHeight(Display*, Display*, int32_t)
{
    return 0;
}

int32_t PrintObject::Layout(Display*, const IntRect&, int32_t&)
{
    return 0;
}

// Callers have to expect 0 without a display; LinesThatFit divides by this height.
int32_t PrintObject::LineHeight(Display* display)
{
    return display ? display->GetTextExtent(u"X").cy : 0;
}

// n counts the characters to keep and blank the length up to the last word end seen. With "ab cd
// ef" and room for six equal characters, the "e" would be the seventh, blank is 5, the text
// becomes "ab cd" and the remainder "ef".
int32_t PrintObject::FitText(Display* measure, VokText& text, VokText& remainder, int32_t width,
                             int32_t& flags)
{
    remainder.Clear();
    if (TextWidth(measure, text) <= width)
        return 0;
    // A width below three X's is not wrapped. The text gives way to the dots with no remainder, so
    // Layout does not break it into a column of single characters.
    if (TextWidth(measure, VokText(u"XXX")) > width) {
        flags |= FlagTextCut;
        if (!text.IsEmpty())
            text = u"...";
        return 0;
    }
    // At least one character is kept however wide it is, which makes the remainder shorter than
    // the text. Layout fits each remainder again and needs this to come to an end.
    int32_t n = 1;
    int32_t blank = 0;
    for (int32_t i = 1; i < text.Length(); ++i) {
        if (text.CStr()[i] == u' ') {
            // n still stands at the end of the word before, so a run of blanks gives one break
            // point. Blanks are not measured here and cannot force a break by themselves.
            blank = n;
            continue;
        }
        if (TextWidth(measure, Prefix(text, i + 1)) <= width)
            n = i + 1;
        else
            break;
    }
    // When closing blanks alone pass the width, the loop runs to the end and the break falls after
    // the last word. The remainder is then nothing but blanks, is emptied below, and the result is
    // 0.
    if (blank > 0)
        n = blank;
    if (n < text.Length()) {
        for (int32_t i = n; i < text.Length(); ++i)
            remainder.AppendChar(text.CStr()[i]);
        text = Prefix(text, n);
        // Blanks left at the break would indent the next line. A tab is dropped here too, though
        // it is no break point above.
        while (!remainder.IsEmpty() &&
               (remainder.FirstChar() == u' ' || remainder.FirstChar() == u'\t')) {
            VokText rest;
            for (int32_t i = 1; i < remainder.Length(); ++i)
                rest.AppendChar(remainder.CStr()[i]);
            remainder = rest;
        }
    }
    // A text that fitted has returned long before, so it keeps its closing blanks.
    while (!text.IsEmpty() && (text.LastChar() == u' ' || text.LastChar() == u'\t'))
        text.DropLast(1);
    return remainder.IsEmpty() ? 0 : 1;
}

void PrintObject::DrawTextLine(Display* measure, Display* output, const IntPoint& point,
                               const VokText& text)
{
    if (!output || text.IsEmpty())
        return;
    // The output's font may have other advances than the measuring one, so each character is
    // placed by its measured width. If the array cannot be allocated, the text is still drawn with
    // the output's own spacing.
    if (measure && measure != output) {
        int32_t* widths = new (std::nothrow) int32_t[text.Length()];
        if (widths) {
            measure->GetCharWidths(text, widths);
            output->DrawTextSpaced(point, text.CStr(), widths);
            delete[] widths;
            return;
        }
    }
    output->DrawText(point, text.CStr());
}

int32_t PrintObject::DrawTextLines(Display* measure, Display* output, IntPoint point,
                                   const DynPtrArray<VokText>& lines, wFont* font)
{
    // A display given in both roles gets the font once, and the pops at the end match these
    // pushes.
    if (font) {
        if (measure)
            measure->PushFont(font);
        if (output && output != measure)
            output->PushFont(font);
    }
    // Taken after the push, so it is the height of the given font.
    const int32_t h = LineHeight(measure ? measure : output);
    for (int32_t i = 0; i < lines.Count(); ++i) {
        if (const VokText* line = lines.Items()[i])
            DrawTextLine(measure, output, point, *line);
        // A null line still uses up its height, so the lines after it keep their places.
        point.y += h;
    }
    if (font) {
        if (measure)
            measure->PopFont();
        if (output && output != measure)
            output->PopFont();
    }
    return h;
}

// ---- texts ------------------------------------------------------------------------------

TextPrintObject::TextPrintObject(const char16_t* text) : PrintObject(KindText)
{
    if (text)
        AddText(text);
}

// The line pointers pass over without copying the texts. With five lines and n = 3, the lines at
// index 3 and 4 move and split keeps three. A negative n counts as 0 and moves every line; an n at
// or past the end moves none.
TextPrintObject::TextPrintObject(TextPrintObject* split, int32_t n) : PrintObject(KindText)
{
    if (!split)
        return;
    for (int32_t i = n < 0 ? 0 : n; i < split->lines.Count(); ++i)
        lines.InsertAt(split->lines.At(i), -1);
    if (n < split->lines.Count())
        split->lines.SetSize(n < 0 ? 0 : n);
}

PrintObject* TextPrintObject::Clone() const
{
    TextPrintObject* copy = new (std::nothrow) TextPrintObject();
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        // A null entry becomes an empty text, so the copy has as many lines and the same height.
        const VokText* line = lines.Items()[i];
        copy->lines.InsertAt(new (std::nothrow) VokText(line ? *line : VokText()), -1);
    }
    copy->openLine = openLine;
    return copy;
}

// A closing newline gives no further empty piece: "a\nb\n" makes two pieces and closes the last
// line, while "a\nb" makes two and leaves it open for the next call.
int32_t TextPrintObject::AddText(const char16_t* text)
{
    if (!text || !*text)
        return 0;
    int32_t pieces = 0;
    const char16_t* start = text;
    for (;;) {
        const char16_t* end = start;
        while (*end && *end != u'\n')
            ++end;
        VokText piece;
        for (const char16_t* c = start; c < end; ++c)
            piece += *c;
        // Later pieces follow a newline, so just the first can join an existing line. openLine
        // starts at 1, hence the test that there is a line to join.
        if (pieces == 0 && openLine && lines.Count() > 0)
            *lines.At(lines.Count() - 1) += piece;
        else
            lines.InsertAt(new (std::nothrow) VokText(piece), -1);
        ++pieces;
        if (!*end)
            break;
        start = end + 1;
        if (!*start)
            break;
    }
    const int32_t n = VokText(text).Length();
    openLine = text[n - 1] != u'\n' ? 1 : 0;
    return pieces;
}

// No font is pushed here. The caller must have the same font selected for Layout, GetHeight and
// Print, or breaks and positions will not agree.
int32_t TextPrintObject::Print(Display* measure, Display* output, const IntPoint& position)
{
    const int32_t h = LineHeight(measure ? measure : output);
    IntPoint point = position;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        if (const VokText* line = lines.Items()[i])
            DrawTextLine(measure, output, point, *line);
        point.y += h;
    }
    return 1;
}

// The widest line as the lines stand now; before Layout has run this can exceed the page.
int32_t TextPrintObject::GetWidth(Display* measure, Display* output)
{
    int32_t widest = 0;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const VokText* line = lines.Items()[i];
        const int32_t w = line ? TextWidth(measure ? measure : output, *line) : 0;
        if (w > widest)
            widest = w;
    }
    return widest;
}

int32_t TextPrintObject::GetHeight(Display* measure, Display* output)
{
    return lines.Count() * LineHeight(measure ? measure : output);
}

int32_t TextPrintObject::Layout(Display* measure, const IntRect& printable, int32_t& flags)
{
    const int32_t width = printable.right - printable.left;
    int32_t added = 0;
    // The list grows while the loop runs: the rest of a line goes in at i + 1 and is fitted on the
    // next turn. A paragraph that needs three lines adds two.
    for (int32_t i = 0; i < lines.Count(); ++i) {
        VokText* line = lines.At(i);
        if (!line)
            continue;
        VokText rest;
        if (FitText(measure, *line, rest, width, flags)) {
            lines.InsertAt(new (std::nothrow) VokText(rest), i + 1);
            ++added;
        }
    }
    return added;
}

int32_t TextPrintObject::LinesThatFit(Display* display, int32_t space)
{
    const int32_t h = LineHeight(display);
    if (!display || h == 0)
        return -1;
    return space / h;
}

// ---- drawings ------------------------------------------------------------------------------

int32_t GraphicsPrintObject::GetHeight(Display* measure, Display* output)
{
    // The fraction is dropped: 10 mm at 11.81 pixels per mm gives 118.
    Display* display = measure ? measure : output;
    return display ? int32_t(heightMm * display->PixelsPerMmY()) : 0;
}

BitmapPrintObject::BitmapPrintObject(int32_t height, wBitmap* picture)
    : GraphicsPrintObject(height, KindBitmap), bitmap(picture)
{
}

BitmapPrintObject::BitmapPrintObject(int32_t height, const char16_t* imagePath)
    : GraphicsPrintObject(height, KindBitmap), bitmap(wBitmap::LoadFile(imagePath, false, false))
{
}

BitmapPrintObject::~BitmapPrintObject()
{
    delete bitmap;
}

int32_t BitmapPrintObject::Print(Display* measure, Display* output, const IntPoint& position)
{
    // A missing or invalid picture draws nothing, yet GetHeight still reserves its room, as that
    // depends on heightMm alone.
    if (!bitmap || !bitmap->IsValid() || !output)
        return 0;
    const int32_t h = GetHeight(measure, output);
    const SIZE size = bitmap->GetSize();
    if (size.cx <= 0 || size.cy <= 0)
        return 0;
    double xres = 1, yres = 1;
    if (PrinterDisplay* printer = dynamic_cast<PrinterDisplay*>(measure)) {
        if (const uint8_t* block = printer->DevMode()) {
            const DEVMODEW* mode = reinterpret_cast<const DEVMODEW*>(block);
            // Printers can differ in resolution across and down. A negative dmPrintQuality names a
            // quality grade rather than dots per inch, so both values must be positive to be used;
            // otherwise the ratio stays 1.
            if (mode->dmPrintQuality > 0 && mode->dmYResolution > 0) {
                xres = mode->dmPrintQuality;
                yres = mode->dmYResolution;
            }
        }
    }
    // r is the width to height ratio in device dots, and the longer side gets h. A 200 by 100
    // picture with h = 300 and equal resolutions gives r = 2, w = 300, hb = 150. A square picture
    // at 600 by 300 dots per inch gives the same figures, which are square on paper.
    const double r = (xres / yres) * size.cx / size.cy;
    const int32_t w = r > 1 ? h : int32_t(h * r);
    const int32_t hb = r > 1 ? int32_t(h / r) : h;
    IntPoint corners[5] = {{position.x, position.y},
                           {position.x + w, position.y},
                           {position.x + w, position.y + hb},
                           {position.x, position.y + hb},
                           {position.x, position.y}};
    output->DrawPolyline(corners, 5);
    HDC dc = output->GetDC();
    HDC source = CreateCompatibleDC(dc);
    if (source) {
        HGDIOBJ old = SelectObject(source, bitmap->GetHandle());
        StretchBlt(dc, position.x, position.y, w, hb, source, 0, 0, size.cx, size.cy, SRCCOPY);
        // The bitmap belongs to this object and outlives the DC, so it is selected out before the
        // DC is deleted.
        SelectObject(source, old);
        DeleteDC(source);
    }
    return 1;
}

PrintObject* PageBreakObject::Clone() const
{
    return new (std::nothrow) PageBreakObject(value);
}

// ---- zones, layouts, headers -----------------------------------------------------------

ZonePrintObject::ZonePrintObject(double zoneLeft, double zoneTop, double zoneRight,
                                 double zoneBottom, const ObjectProperties* zoneProperties,
                                 const char16_t* zoneText, int32_t zoneId)
    : left(zoneLeft), top(zoneTop), right(zoneRight), bottom(zoneBottom),
      properties(zoneProperties ? zoneProperties->Clone() : new (std::nothrow) ObjectProperties()),
      text(zoneText ? zoneText : u""), id(zoneId)
{
}

ZonePrintObject::~ZonePrintObject()
{
    delete properties;
}

// The constructor clones the properties it is given, so the copy shares nothing with this zone.
ZonePrintObject* ZonePrintObject::Clone() const
{
    return new (std::nothrow) ZonePrintObject(left, top, right, bottom, properties, text.CStr(), id);
}

bool ZonePrintObject::SetProperties(const ObjectProperties* source)
{
    if (!source)
        return false;
    delete properties;
    properties = source->Clone();
    return true;
}

int32_t ZonePrintObject::Print(Display*, Display* output, const IntRect& rect)
{
    if (!output || text.IsEmpty())
        return 0;
    // The colour is put back at the end so that it does not carry over into what is drawn next.
    const RGBColour oldText = output->GetTextColour();
    if (properties)
        output->SetTextColour(properties->textColour);
    const int32_t h = properties ? properties->hAlign : -1;
    const int32_t v = properties ? properties->vAlign : -1;
    // DT_NOPREFIX prints an ampersand as it is instead of underlining the character after it.
    output->DrawTextInRect(rect, text.CStr(), h == ObjectProperties::AlignNear ? -1 : h,
                           v == ObjectProperties::AlignNear ? -1 : v, DT_NOPREFIX);
    output->SetTextColour(oldText);
    return 1;
}

LayoutPrintObject::LayoutPrintObject(double widthPercent, double heightPercent, int32_t objectKind)
    : PrintObject(objectKind), width(widthPercent), height(heightPercent)
{
}

LayoutPrintObject::~LayoutPrintObject() = default;

int32_t LayoutPrintObject::GetHeight(Display* measure, Display* output)
{
    const IntRect r = PrintableOf(measure, output);
    return int32_t((r.bottom - r.top) * height / 100);
}

int32_t LayoutPrintObject::GetWidth(Display* measure, Display* output)
{
    const IntRect r = PrintableOf(measure, output);
    return int32_t((r.right - r.left) * width / 100);
}

int32_t LayoutPrintObject::Print(Display* measure, Display* output, const IntPoint& p)
{
    if (!output)
        return 0;
    // Keeps the text from painting its own background over a zone's fill.
    const int32_t oldMode = output->SetBkMode(TRANSPARENT);
    const IntRect printable = PrintableOf(measure, output);
    const int32_t blockWidth = int32_t((printable.right - printable.left) * width / 100);
    const int32_t blockHeight = int32_t((printable.bottom - printable.top) * height / 100);
    // Read once before the loop, so each zone's font is made from the caller's font and not from
    // the zone before it.
    const LOGFONTW base = BaseLogFont(measure);
    for (int32_t i = 0; i < zones.Count(); ++i) {
        ZonePrintObject* zone = zones.At(i);
        if (!zone)
            continue;
        // Zone edges are percentages of the block, not of the page: in a block 1000 wide at p.x =
        // 200, a zone from 50 to 100 runs from 700 to 1200.
        IntRect r(p.x + int32_t(blockWidth * zone->left / 100),
                  p.y + int32_t(blockHeight * zone->top / 100),
                  p.x + int32_t(blockWidth * zone->right / 100),
                  p.y + int32_t(blockHeight * zone->bottom / 100));
        // White counts as no background, so such a zone leaves what lies beneath it visible.
        if (zone->properties && !(zone->properties->backColour == RGBColour(255, 255, 255))) {
            wBrush fill(zone->properties->backColour);
            output->FillRect(r, &fill);
        }
        wFont* font = ZoneFont(base, zone->properties);
        if (font) {
            if (measure)
                measure->PushFont(font);
            if (output != measure)
                output->PushFont(font);
        }
        zone->Print(measure, output, r);
        // Both displays must let go of the font before it is deleted, since GDI cannot delete a
        // font that a DC still has selected.
        if (font) {
            if (measure)
                measure->PopFont();
            if (output != measure)
                output->PopFont();
            delete font;
        }
        if (zone->properties && zone->properties->ruleLine) {
            IntPoint outline[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom},
                                   {r.left, r.bottom}, {r.left, r.top}};
            output->DrawPolyline(outline, 5);
        }
    }
    output->SetBkMode(oldMode);
    return 0;
}

PageHeaderObject::PageHeaderObject(int32_t headerKind, int32_t offset, int32_t headerOptions,
                                   const char16_t* format)
    : LayoutPrintObject(100, 10, headerKind == KindFooter ? KindFooter : KindHeader),
      options(headerOptions), pageOffset(offset), numberFormat(format ? format : u"")
{
    double l = -1, r = -1;
    // Exactly one of the three position bits must be set. None, or a mix such as 2 and 4, leaves l
    // at -1 and the object without a page-number zone.
    switch (options & 0xE) {
    case NumberMiddle: l = 33.3; r = 66.7; break;
    case NumberLeft: l = 0; r = 33.3; break;
    case NumberRight: l = 66.7; r = 100; break;
    default: break;
    }
    if (l >= 0)
        zones.InsertAt(new (std::nothrow) ZonePrintObject(l, 0, r, 100, nullptr,
                                                          numberFormat.CStr(), ZonePrintObject::PageNumberId),
                       -1);
}

PrintObject* PageHeaderObject::Clone() const
{
    PageHeaderObject* copy =
        new (std::nothrow) PageHeaderObject(kind, pageOffset, options, numberFormat.CStr());
    if (!copy)
        return nullptr;
    // The constructor has already made a page-number zone; it goes, so that copying this object's
    // zones does not give two with the same id.
    copy->zones.DeleteAll(true);
    copy->zones.Clear();
    for (int32_t i = 0; i < zones.Count(); ++i)
        if (const ZonePrintObject* zone = zones.Items()[i])
            copy->zones.InsertAt(zone->Clone(), -1);
    copy->width = width;
    copy->height = height;
    copy->spacing = spacing;
    return copy;
}

// The format is kept apart from the zone's text, so it can be filled in afresh for each page: page
// 3 with an offset of 10 prints 13. Call this before the page is printed, as the zone holds the
// bare format until then.
void PageHeaderObject::SetPageNumber(int32_t page)
{
    ZonePrintObject* zone = FindZone(ZonePrintObject::PageNumberId);
    if (zone && !numberFormat.IsEmpty())
        zone->text.Format(numberFormat.CStr(), int(page + pageOffset));
}

// Another face can change the line height, so GetHeight has to run again afterwards.
void PageHeaderObject::SetFontName(const char16_t* faceName)
{
    for (int32_t i = 0; i < zones.Count(); ++i)
        if (ZonePrintObject* zone = zones.At(i))
            if (zone->properties)
                zone->properties->faceName = faceName;
}

ZonePrintObject* PageHeaderObject::FindZone(int32_t zoneId) const
{
    for (int32_t i = 0; i < zones.Count(); ++i)
        if (ZonePrintObject* zone = zones.Items()[i])
            if (zone->id == zoneId)
                return zone;
    return nullptr;
}

// The tallest zone line sets the height. With lines of 60 and 40 and a spacing of 0.5 the result
// is 90.
int32_t PageHeaderObject::GetHeight(Display* measure, Display* output)
{
    Display* display = measure ? measure : output;
    if (!display)
        return 0;
    const LOGFONTW base = BaseLogFont(measure);
    int32_t a = 0;
    for (int32_t i = 0; i < zones.Count(); ++i) {
        const ZonePrintObject* zone = zones.Items()[i];
        if (!zone)
            continue;
        wFont* font = ZoneFont(base, zone->properties);
        if (font)
            display->PushFont(font);
        const int32_t h = LineHeight(display);
        if (font) {
            display->PopFont();
            delete font;
        }
        if (h > a)
            a = h;
    }
    const IntRect printable = PrintableOf(measure, output);
    const int32_t pageHeight = printable.bottom - printable.top;
    // Stores the share of the page that one line takes, replacing the constructor's 10 percent: 60
    // on a page of 6000 gives 1. The spacing is left out, so it becomes a gap outside the block.
    if (pageHeight != 0)
        height = double(a) / pageHeight * 100;
    return int32_t((spacing + 1) * a);
}

int32_t PageHeaderObject::Print(Display* measure, Display* output, const IntPoint& position)
{
    IntPoint at = position;
    // A footer measures itself here and ignores the caller's y. A header relies on an earlier
    // GetHeight call for its block height.
    if (kind == KindFooter) {
        const IntRect printable = PrintableOf(measure, output);
        const int32_t h = GetHeight(measure, output);
        // Dividing takes the spacing out again: 90 / 1.5 gives 60, which puts the end of the line
        // at the bottom of the printable rectangle.
        at.y = printable.bottom - (spacing + 1 != 0 ? int32_t(h / (spacing + 1)) : h);
    }
    return LayoutPrintObject::Print(measure, output, at);
}
