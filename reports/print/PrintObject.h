// PrintObject: one object of the stream a printout is built from, in reading
// order (texts, drawings, tables, zone layouts, page breaks, headers and
// footers). Each measures itself on the measuring display (the printer) and
// draws on the output display (the printer, or the preview mapped to
// printer units); the height of "X" is the unit of printed lines.
#ifndef VOK_REPORTS_PRINTOBJECT_H
#define VOK_REPORTS_PRINTOBJECT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/VokText.h"

class Display;
class ObjectProperties;
class wBitmap;

class PrintObject
{
public:
    enum Kind : int32_t {
        KindBare = 0, KindText = 1, KindGraphics = 2, KindTable = 3, KindLayout = 4,
        KindPageBreak = 5, KindHeader = 6, KindFooter = 7, KindBitmap = 8
    };
    // Bit of the stream's flags word: a text was cut to "...".
    static constexpr int32_t FlagTextCut = 2;

    explicit PrintObject(int32_t objectKind = KindBare) : kind(objectKind) {}
    virtual ~PrintObject();
    // The base gives a bare object.
    virtual PrintObject* Clone() const;
    virtual int32_t Print(Display* measure, Display* output, const IntPoint& position);
    virtual int32_t GetWidth(Display* measure, Display* output);
    // What the object occupies; the next object moves down by it.
    virtual int32_t GetHeight(Display* measure, Display* output);
    virtual int32_t FitHeight(Display* measure, Display* output, int32_t available);
    // Prepares the object for the page width; flags collects problems.
    virtual int32_t Layout(Display* measure, const IntRect& printable, int32_t& flags);

    // Fits text into width on the display, breaking at the last blank
    // before the first character that does not fit (inside a word when
    // there is none); the rest goes to remainder. 1 when a remainder is left.
    static int32_t FitText(Display* measure, VokText& text, VokText& remainder, int32_t width,
                           int32_t& flags);
    // The height of "X" in the display's current font.
    static int32_t LineHeight(Display* display);
    // Draws text at point; with two different displays, with the measuring
    // display's character advances, so lines break where they do on paper.
    static void DrawTextLine(Display* measure, Display* output, const IntPoint& point,
                             const VokText& text);
    // Lines at point, one "X" height apart, with an optional font selected
    // on both displays; the line height.
    static int32_t DrawTextLines(Display* measure, Display* output, IntPoint point,
                                 const DynPtrArray<VokText>& lines, class wFont* font);

    int32_t kind;

private:
    PrintObject(const PrintObject&) = delete;
    PrintObject& operator=(const PrintObject&) = delete;
};

// Lines of text; the next text continues the last line while it is open.
class TextPrintObject : public PrintObject
{
public:
    explicit TextPrintObject(const char16_t* text = nullptr);
    // The continuation of a text split after its first n lines: the later
    // lines move here.
    TextPrintObject(TextPrintObject* split, int32_t n);
    PrintObject* Clone() const override;
    // Splits at newlines (dropped); returns the number of pieces.
    int32_t AddText(const char16_t* text);
    int32_t Print(Display* measure, Display* output, const IntPoint& position) override;
    int32_t GetWidth(Display* measure, Display* output) override;
    int32_t GetHeight(Display* measure, Display* output) override;
    // Wraps the lines to the rectangle's width; the number of lines added.
    int32_t Layout(Display* measure, const IntRect& printable, int32_t& flags) override;
    // How many lines fit in space; -1 without a display or line height.
    int32_t LinesThatFit(Display* display, int32_t space);

    DynPtrArray<VokText> lines{true};
    int32_t openLine = 1;
};

// A drawing of a height in millimetres; drawing kinds build on it.
class GraphicsPrintObject : public PrintObject
{
public:
    explicit GraphicsPrintObject(int32_t heightMm, int32_t objectKind = KindGraphics)
        : PrintObject(objectKind), heightMm(heightMm) {}
    int32_t GetHeight(Display* measure, Display* output) override;

    int32_t heightMm;
};

class BitmapPrintObject : public GraphicsPrintObject
{
public:
    // Takes the bitmap.
    BitmapPrintObject(int32_t heightMm, wBitmap* picture);
    BitmapPrintObject(int32_t heightMm, const char16_t* imagePath);
    ~BitmapPrintObject() override;
    int32_t Print(Display* measure, Display* output, const IntPoint& position) override;

    wBitmap* bitmap = nullptr;   // owned
};

// 0 ends the page here; 1 and 2 mark first- and second-choice break points.
class PageBreakObject : public PrintObject
{
public:
    explicit PageBreakObject(int32_t breakValue = 0) : PrintObject(KindPageBreak), value(breakValue) {}
    PrintObject* Clone() const override;

    int32_t value;
};

// A text in a rectangle given in percent of the block it lies in.
class ZonePrintObject
{
public:
    // The id of the page-number zone of a header or footer.
    static constexpr int32_t PageNumberId = -2;

    ZonePrintObject(double zoneLeft, double zoneTop, double zoneRight, double zoneBottom,
                    const ObjectProperties* zoneProperties, const char16_t* zoneText,
                    int32_t zoneId);
    virtual ~ZonePrintObject();
    virtual ZonePrintObject* Clone() const;
    virtual int32_t Print(Display* measure, Display* output, const IntRect& rect);
    bool SetProperties(const ObjectProperties* source);

    double left, top, right, bottom;
    ObjectProperties* properties;   // owned
    VokText text;
    int32_t id;

private:
    ZonePrintObject(const ZonePrintObject&) = delete;
    ZonePrintObject& operator=(const ZonePrintObject&) = delete;
};

// A block of zones sized in percent of the printable rectangle.
class LayoutPrintObject : public PrintObject
{
public:
    LayoutPrintObject(double widthPercent, double heightPercent, int32_t objectKind = KindLayout);
    ~LayoutPrintObject() override;
    int32_t Print(Display* measure, Display* output, const IntPoint& position) override;
    int32_t GetWidth(Display* measure, Display* output) override;
    int32_t GetHeight(Display* measure, Display* output) override;

    double width;
    double height;
    DynPtrArray<ZonePrintObject> zones{true};
};

// A page header (kind 6) or footer (kind 7), repeated on every page when
// option bit 0 is set, with a page-number zone in the third the options
// name (2 middle, 4 left, 8 right).
class PageHeaderObject : public LayoutPrintObject
{
public:
    enum : int32_t { Repeat = 1, NumberMiddle = 2, NumberLeft = 4, NumberRight = 8 };

    PageHeaderObject(int32_t headerKind, int32_t offset, int32_t headerOptions,
                     const char16_t* format);
    PrintObject* Clone() const override;
    void SetPageNumber(int32_t page);
    void SetFontName(const char16_t* faceName);
    ZonePrintObject* FindZone(int32_t zoneId) const;
    bool Repeats() const { return (options & Repeat) != 0; }
    int32_t Print(Display* measure, Display* output, const IntPoint& position) override;
    int32_t GetHeight(Display* measure, Display* output) override;

    int32_t options;
    int32_t pageOffset;
    VokText numberFormat;
    double spacing = 0.5;
};

#endif
