// Display: the drawing surface of a window, a handed-over DC (paint, erase,
// owner-draw, printer), an off-screen memory DC or the screen. It takes its
// DC lazily in nested BeginPaint / EndPaint scopes and keeps its drawing
// state and the stacks of selected pens, brushes, fonts and palettes between
// scopes, so every scope starts from the same state.
//
// Drawing operations do nothing without a DC. Coordinates passed to GDI are
// held within the Application's coordinate limit; operations that take a
// non-const point, rectangle or point array clamp (or clip) the caller's
// values in place.
#ifndef VOK_GUI_DISPLAY_H
#define VOK_GUI_DISPLAY_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/RGBColour.h"

class Window;
class VokText;
class PointList;
class PointListSet;
class wPen;
class wBrush;
class wFont;
class wPalette;
class wIcon;
class wBitmap;

class Display
{
public:
    enum : int32_t {
        KindScreen = 0,
        KindPrinter = 1,
        KindOffscreen = 2
    };
    // Effects of DrawText.
    enum : int32_t {
        TextPlain = 0,
        TextOutline = 1,
        TextShadow = 2
    };

    Display();
    // Draws on the window's client area (GetDC of its handle at BeginPaint).
    explicit Display(Window* window);
    // Compatible with the parent surface, whose state it copies.
    explicit Display(Display* parent);
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    // Ends drawing however deep, closes the theme and deletes every object
    // still pushed.
    virtual ~Display();

    // Client size of the window, else the device size, else 0 x 0.
    virtual SIZE GetSize();

    // ---- drawing scope ----
    // The outermost call takes the DC (the given one, which stays the
    // caller's, or one of its own) and applies the stored state, or with
    // adopt reads the DC's state into the Display. Returns the new depth.
    int32_t BeginPaint(HDC dc = nullptr, bool adopt = false);
    // The outermost call restores the DC's initial objects and gives back a
    // DC the Display obtained itself. Returns the remaining depth.
    int32_t EndPaint();

    HDC GetDC() const { return m_dc; }
    int32_t Depth() const { return m_depth; }
    int32_t Kind() const { return m_kind; }
    Window* GetWindow() const { return m_window; }
    Display* GetParent() const { return m_parent; }

    // ---- state ----
    // Each stores the value and applies it to a held DC.
    RGBColour SetTextColour(RGBColour colour);   // the DC's previous, 0 without
    RGBColour SetBkColour(RGBColour colour);     // the DC's previous, 0 without
    int32_t SetBkMode(int32_t mode);             // previously stored
    int32_t SetMapMode(int32_t mode);            // the DC's previous, else stored
    int32_t SetROP2(int32_t mode);               // previously stored
    int32_t SetPolyFillMode(int32_t mode);       // previously stored
    int32_t SetWindowOrg(const IntPoint& origin);  // the call's result
    int32_t SetWindowExt(SIZE extent);
    int32_t SetViewportOrg(const IntPoint& origin);
    int32_t SetViewportExt(SIZE extent);
    bool SetPaletteBackground(bool background);  // previous flag

    RGBColour GetTextColour() const { return m_textColour; }
    RGBColour GetBkColour() const { return m_bkColour; }
    int32_t GetBkMode() const { return m_bkMode; }
    int32_t GetMapMode() const { return m_mapMode; }
    int32_t GetROP2() const { return m_rop2; }
    int32_t GetPolyFillMode() const { return m_polyFillMode; }
    IntPoint GetWindowOrg() const { return m_windowOrg; }
    SIZE GetWindowExt() const { return m_windowExt; }
    IntPoint GetViewportOrg() const { return m_viewportOrg; }
    SIZE GetViewportExt() const { return m_viewportExt; }
    bool GetPaletteBackground() const { return m_paletteBackground != 0; }

    void SetClipRect(const IntRect& rect);
    void ClearClip();
    // The bound window's background colour; all bits set without a window.
    RGBColour GetBackgroundColour() const;
    // 0 without a DC or when the call fails.
    RGBColour GetNearestColour(RGBColour colour) const;

    // ---- object stacks ----
    // The stacks do not own their objects: the pusher pops and keeps them.
    // Null objects are ignored; popping an empty stack returns null.
    void PushPen(wPen* pen);
    void PushBrush(wBrush* brush);
    // measure raises the character-measuring level while a DC is held.
    void PushFont(wFont* font, bool measure = false);
    void PushPalette(wPalette* palette);
    wPen* PopPen();
    wBrush* PopBrush();
    wFont* PopFont();
    wPalette* PopPalette();
    wPen* GetPen() const;
    wBrush* GetBrush() const;
    // The top font, else the bound window's font, else null.
    wFont* GetFont() const;
    wPalette* GetPalette() const;
    int32_t PenCount() const { return m_pens.Count(); }
    int32_t BrushCount() const { return m_brushes.Count(); }
    int32_t FontCount() const { return m_fonts.Count(); }
    int32_t PaletteCount() const { return m_palettes.Count(); }

    // ---- device metrics (need a DC) ----
    int32_t GetBitsPerPixel() const;
    int32_t GetDpiX() const;
    int32_t GetDpiY() const;
    double PixelsPerMmX() const;
    double PixelsPerMmY() const;
    // The fixed scale when set, else the device's pixels per millimetre.
    double GetScaleX() const;
    double GetScaleY() const;
    // Both non-zero: a fixed scale; otherwise cleared. Returns the old flag.
    bool SetScale(double x, double y);
    // The other Display's device scale (it must hold a DC); null or this
    // Display clears the scale. Returns the old flag.
    bool SetScaleFrom(Display* other);
    bool IsScaleFixed() const { return m_scaleFixed != 0; }
    double WidthMm() const;
    double HeightMm() const;
    double LogicalPerPixel();

    // ---- coordinate conversion (a scope is opened when none is) ----
    IntPoint DPtoLP(const IntPoint& point);
    bool DPtoLP(IntPoint* points, int32_t count);
    IntPoint LPtoDP(const IntPoint& point);
    bool LPtoDP(IntPoint* points, int32_t count);

    // ---- coordinate limit ----
    // Clamps both coordinates into -L..L (L = the Application's limit; 0
    // changes nothing). Returns the point.
    IntPoint& ClampPoint(IntPoint& point) const;
    static IntPoint& ClampPoint(IntPoint& point, int32_t limit);

    // ---- visual styles ----
    // False without a window, when themes are off or the open fails.
    bool OpenTheme(HWND window, const char16_t* classList);
    bool CloseTheme();
    bool HasTheme() const { return m_theme != nullptr; }
    bool DrawThemeBackground(int32_t part, int32_t state, const IntRect& rect);
    // rect itself without a theme.
    IntRect GetThemeContentRect(int32_t part, int32_t state, const IntRect& rect);
    bool DrawThemeText(int32_t part, int32_t state, const char16_t* text, uint32_t flags,
                       const IntRect& rect);

    // ---- text ----
    // 0 x 0 without a DC or text.
    SIZE GetTextExtent(const char16_t* text);
    // The size DrawTextW needs, breaking lines at the width of the work area
    // of the monitor nearest nearRect (640 x 480 without it).
    SIZE MeasureText(const char16_t* text, uint32_t flags, const IntRect* nearRect);
    // horizontal: 0 centre, 1 right, other left; vertical: 0 single line
    // centred, 1 bottom, other top. Returns the rectangle used.
    IntRect DrawTextInRect(const IntRect& rect, const char16_t* text, int32_t horizontal,
                           int32_t vertical, uint32_t flags);
    // Effects: TextPlain, TextOutline, TextShadow. An effect colour of
    // NoColour is chosen from the text colour and written back.
    void DrawText(const IntPoint& point, const char16_t* text, int32_t effect,
                  RGBColour& effectColour);
    void DrawText(const IntPoint& point, const char16_t* text);
    // ExtTextOutW with one advance per character.
    void DrawTextSpaced(const IntPoint& point, const char16_t* text, const int32_t* advances);
    // count widths of text's characters; the total (0 while measuring with
    // ABC widths, see BeginCharMeasure).
    int32_t GetCharWidths(const char16_t* text, int32_t count, int32_t* widths);
    int32_t GetCharWidths(const VokText& text, int32_t* widths);
    // While the measuring level is above 0, GetCharWidths gives advances
    // from ABC widths (last one left unwritten).
    int32_t BeginCharMeasure(bool raise);
    int32_t EndCharMeasure();
    int32_t MeasureLevel() const { return m_measureLevel; }
    // Word-wrapped, tab-expanded paragraphs in rect (a rect of zero height
    // grows downwards without limit; rect loses half a character cell on
    // either side). out receives the rectangle used. The colours are
    // optional and set back afterwards.
    void DrawTextWrapped(IntRect& out, const char16_t* text, IntRect& rect, int32_t horizontal,
                         int32_t vertical, const RGBColour* textColour = nullptr,
                         const RGBColour* bkColour = nullptr, int32_t effect = TextPlain,
                         const RGBColour* effectColour = nullptr);

    // ---- pixels and lines ----
    void SetPixel(IntPoint& point, RGBColour colour);
    // In the top pen's colour, black without a pen.
    void SetPixel(IntPoint& point);
    RGBColour GetPixel(IntPoint& point);
    void MoveTo(IntPoint& point);
    void LineTo(IntPoint& point);
    // Clipped to the limit; endPixel also sets the last pixel in the top
    // pen's colour.
    void DrawLineClipped(IntPoint& p1, IntPoint& p2, bool endPixel);
    int32_t DrawPolyline(IntPoint* points, int32_t count);
    int32_t DrawPolyline(const PointList& list);
    // 1 when every polyline was drawn.
    int32_t DrawPolylines(const PointListSet& lists);

    // ---- rectangles and ellipses ----
    // Closed outline including the right and bottom edges; not filled.
    int32_t DrawOutline(IntRect& rect);
    void DrawRectangle(const IntRect& rect);
    // With the brush, else the top brush; nothing without either.
    void FillRect(const IntRect& rect, wBrush* brush = nullptr);
    // The parts of outer outside inner.
    void FillRectExcept(const IntRect& outer, const IntRect& inner, wBrush* brush);
    void FrameRect(const IntRect& rect, wBrush* brush);
    void InvertRect(const IntRect& rect);
    void DrawFocusRect(const IntRect& rect);
    void DrawEllipse(IntRect& rect);
    void DrawCircle(const IntPoint& centre, int32_t radius);
    int32_t DrawArc(const IntRect& rect, const IntPoint& start, const IntPoint& end);
    void DrawArc(IntPoint& corner1, IntPoint& corner2, IntPoint& start, IntPoint& end);

    // ---- polygons and fills ----
    // brushOutline: outline in the top brush's colour instead of the pen.
    int32_t DrawPolygon(IntPoint* points, int32_t count, bool brushOutline);
    // Filled (not outlined) with the brush when given, else the top brush.
    void FillPolygon(IntPoint* points, int32_t count, wBrush* brush);
    // Three points and three colours per triangle; flat (or without
    // GradientFill) each triangle takes the mean of its colours.
    int32_t FillGradientTriangles(IntPoint* points, const RGBColour* colours, int32_t count,
                                  bool flat);
    // colour1 at the left (top) edge to colour2 at the right (bottom); a
    // reversed rect is normalised in place, swapping the colours.
    void FillGradientH(IntRect& rect, RGBColour& colour1, RGBColour& colour2, int32_t step);
    void FillGradientV(IntRect& rect, RGBColour& colour1, RGBColour& colour2, int32_t step);
    // Cylinder shading: darkest at two opposite edges (vertical lines when
    // across), lightest in the middle; depth is the percentage span.
    void FillShaded(const IntRect& rect, RGBColour colour, bool across, double depth,
                    bool framed);
    // Down-right diagonals on every second diagonal of a checkerboard
    // anchored at the origin.
    void HatchRect(const IntRect& rect, RGBColour colour);
    // DrawIconEx at the icon's own size.
    void DrawIcon(const IntPoint& point, wIcon* icon, uint32_t flags = DI_NORMAL);

    // ---- bitmaps (DisplayBitmaps.cpp) ----
    // The bitmap at its own size; withPalette selects its palette around it.
    int32_t DrawBitmap(const IntPoint& point, wBitmap* bitmap, uint32_t rop, bool withPalette);
    // stretchMode 0 keeps the DC's mode.
    int32_t StretchBitmap(const IntRect& rect, wBitmap* bitmap, uint32_t rop, bool withPalette,
                          int32_t stretchMode);
    // From this surface to the target: BitBlt when the sizes agree, else
    // StretchBlt. 0 when either surface has no DC.
    int32_t CopyTo(Display* target, const IntRect& srcRect, const IntRect& dstRect, uint32_t rop,
                   int32_t stretchMode);
    // Tiles over rect from an origin: anchor 0 rect's corner, 1 the window's
    // client area, 2 the window's place in its top-level window, 3 the
    // screen. window defaults to the Display's.
    void TileBitmap(wBitmap* bitmap, const IntRect& rect, bool clip, int32_t anchor,
                    Window* window = nullptr);
    // Stretched or tiled over the surface (centred on the viewport origin
    // when asked); margins the viewport origin uncovers in marginColour.
    void DrawBackgroundBitmap(wBitmap* bitmap, bool stretch, bool centred, RGBColour marginColour,
                              int32_t stretchMode);
    // Moves the pixels where the mask surface is black percent of the way
    // toward colour.
    int32_t TintThroughMask(const IntPoint& point, Display* mask, SIZE size, RGBColour colour,
                            double percent);
    // colourA drawn with R2_NOTXORPEN over colourB on a 1 x 1 bitmap.
    RGBColour ProbeColour(RGBColour colourA, RGBColour colourB);

protected:
    // For derived surfaces: the kind, and a DC obtained by the derived
    // class before the first BeginPaint, which the outermost EndPaint then
    // deletes.
    void SetKind(int32_t kind) { m_kind = kind; }
    void HandOverDC(HDC dc) { m_dc = dc; }
    // After GDI calls on a printer: reset the floating-point unit.
    void AfterGdi() const;
    // Points passed to GDI: clamped copies.
    IntPoint Clamped(const IntPoint& point) const;
    IntRect Clamped(const IntRect& rect) const;

    Window* m_window;
    Display* m_parent;
    int32_t m_depth;
    void* m_theme;
    HDC m_dc;
    DynPtrArray<wPen> m_pens;
    DynPtrArray<wBrush> m_brushes;
    DynPtrArray<wFont> m_fonts;
    DynPtrArray<wPalette> m_palettes;
    HGDIOBJ m_initialBrush;
    HGDIOBJ m_initialPen;
    HGDIOBJ m_initialFont;
    HPALETTE m_initialPalette;
    int32_t m_acquired;
    int32_t m_paletteBackground;
    int32_t m_scaleFixed;
    double m_scaleX;
    double m_scaleY;
    RGBColour m_textColour;
    RGBColour m_bkColour;
    IntPoint m_windowOrg;
    IntPoint m_viewportOrg;
    SIZE m_windowExt;
    SIZE m_viewportExt;
    int32_t m_rop2;
    int32_t m_mapMode;
    int32_t m_bkMode;
    int32_t m_polyFillMode;
    int32_t m_measureLevel;
    int32_t m_kind;

private:
    // The window whose DC was obtained by GetDC (released to it).
    HWND m_dcWindow;

    void InitialiseState();
    void CopyStateFrom(const Display& other);
    void ApplyState();
    void AdoptState();
    void SelectFontOnTop();
    void FillGradient(IntRect& rect, RGBColour& colour1, RGBColour& colour2, int32_t step,
                      bool vertical);
};

// Clips the segment in place to the square -L..L of the Application's
// coordinate limit (or the given limit); false when nothing is left to draw.
// A segment beside the square collapses onto its edge and is still drawn.
bool ClipSegmentToLimit(IntPoint& p1, IntPoint& p2);
bool ClipSegmentToLimit(IntPoint& p1, IntPoint& p2, int32_t limit);

#endif
