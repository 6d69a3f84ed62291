// PreviewPane: the window in which a printable document is previewed and
// printed. A subclass draws one page in its paint operation in the
// printer's device units; the pane maps them onto the screen at a zoom,
// draws the paper around them, zooms with the mouse and scrolls, and prints
// the same paint operation page by page through a PrintJob.
#ifndef VOK_REPORTS_PRINT_PREVIEWPANE_H
#define VOK_REPORTS_PRINT_PREVIEWPANE_H

#include <cstdint>

#include "core/IntRect.h"
#include "core/RGBColour.h"
#include "gui/window/Pane.h"

class Display;
class PrintDialog;
class PrinterDisplay;
class wPen;

class PreviewPane : public Pane
{
public:
    PreviewPane(Window* parent, StdSize* layout, uint32_t style, int32_t value,
                PrinterDisplay* printer);
    ~PreviewPane() override;

    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    LRESULT Scroll(bool downward, int32_t amount) override;
    // Draws page n on the display the print job pushed, at zoom 1.
    int32_t PrintPage(int32_t page) override;

    // The page range with copies; false without a printer surface or its
    // device context, and when the run was cancelled or the spooler failed.
    bool Print(const char16_t* title, bool withProgress, PrintDialog* dialog);
    bool SetZoom(double percent, bool redraw);
    bool ZoomBy(double factor, bool redraw) { return SetZoom(m_zoom * 100 * factor, redraw); }
    bool SetCentre(const IntPoint& point, bool redraw);
    void FitToWindow();
    void ActualSize();
    void Relayout();
    int32_t SetUnitsMode(int32_t millimetres, bool relayout);
    RGBColour SetBackgroundColour(RGBColour colour, bool redraw);
    RGBColour SetPaperColour(RGBColour colour, bool redraw);
    bool ChoosePrinter();
    bool IsReady() const { return m_laidOut && m_positioned && m_zoomSet; }

    // A client point in page units.
    IntPoint ClientToPage(POINT client);
    // The page and the paper in page units.
    IntRect GetPageRect() const;
    IntRect GetPaperRect() const;
    double GetZoom() const { return m_zoom; }
    IntPoint GetCentre() const { return m_centre; }
    PrinterDisplay* GetPrinter() const { return m_printer; }
    void SetPrinter(PrinterDisplay* printer) { m_printer = printer; m_laidOut = 0; }

    int32_t firstPage = 1;
    int32_t lastPage = 1;
    int32_t copies = 1;
    int32_t currentPage = 1;

protected:
    // The paper grey with the rectangles (page units) white on it, as label
    // sheets show their labels.
    LRESULT EraseWithWhiteRects(const WinMessage& message, const IntRect* rects, int32_t count);

    // Drawing a page: transparent text, and on the screen a black pen.
    class PageDrawing
    {
    public:
        explicit PageDrawing(PreviewPane& pane);
        ~PageDrawing();
        Display* display() const { return m_display; }

    private:
        Display* m_display;
        wPen* m_pen = nullptr;
        int32_t m_oldMode = 0;
    };

    // Lays the view out; scrollBars sets the scroll ranges too.
    void LayoutView(bool scrollBars);
    // The page rectangle on the screen for a centre and a zoom.
    IntRect ScreenPageRect(const IntPoint& centre, double zoom) const;
    bool IsOutside(const IntRect& screenRect) const;
    LRESULT OnHorizontalScroll(const WinMessage& message);
    LRESULT OnVerticalScroll(const WinMessage& message);

    PrinterDisplay* m_printer;   // not owned
    IntPoint m_centre;
    double m_zoom = 1.0;
    int32_t m_laidOut = 0;
    int32_t m_positioned = 0;
    int32_t m_zoomSet = 0;
    int32_t m_scrolling = 0;
    int32_t m_captured = 0;
    int32_t m_unitsMode = 0;
    RGBColour m_paperColour{255, 255, 255};
    RGBColour m_backgroundColour;
    RGBColour m_marginColour;
    RGBColour m_outlineColour{192, 192, 192};
    RGBColour m_textColour{0, 0, 0};
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
};

#endif
