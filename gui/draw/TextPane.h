// TextPane: a scrolling pane of text lines, appended in pieces, that follows
// the end of the text unless the user scrolled away; the oldest lines go
// when the line cap is reached. Tabs stop every 16 columns.
#ifndef VOK_GUI_TEXTPANE_H
#define VOK_GUI_TEXTPANE_H

#include "core/RGBColour.h"
#include "gui/window/Pane.h"

class TextPane : public Pane
{
public:
    // Takes over an item of the dialog.
    TextPane(Window* dialog, int32_t controlId, int32_t lineCap, bool keepTop);
    // Style gets WS_HSCROLL and WS_VSCROLL, the extended style WS_EX_CLIENTEDGE.
    TextPane(Window* parent, StdSize* sizer, uint32_t style, int32_t lineCap, bool keepTop);
    TextPane(Window* parent, const RECT& rect, uint32_t style, int32_t lineCap, bool keepTop);
    ~TextPane() override;

    // Line feeds start new lines; a text without one leaves the line open.
    int32_t Append(const char16_t* text);
    // The number of characters formatted.
    int32_t Printf(const char16_t* format, ...);
    void Clear();

    using Window::SetFont;
    // The pane owns the font from now on.
    void SetFont(wFont* font);
    // Wraps the handle, which the pane deletes with it.
    void SetFont(HFONT font);
    // A colour each; the forms without one go back to the system colour.
    void SetBackgroundColour(COLORREF colour, bool redraw) override;
    void SetBackgroundColour(bool redraw);
    void SetTextColour(COLORREF colour, bool redraw);
    void SetTextColour(bool redraw);
    void SetHighlightColour(COLORREF colour, bool redraw);
    void SetHighlightColour(bool redraw);
    void SetMargin(int32_t pixels, bool redraw);
    // Returns the previous flag.
    bool SetKeepTop(bool keepTop, bool redraw);

    void UpdateScrollBars(bool recheck);
    // Moves the vertical position by pages (negative: up).
    void ScrollPages(int32_t pages);

    int32_t LineCount() const { return m_lines.Count(); }
    VokText Line(int32_t i) const;
    int32_t FirstLine() const { return m_firstLine; }
    int32_t FirstColumn() const { return m_firstColumn; }
    int32_t LineCap() const { return m_lineCap; }
    int32_t Longest() const { return m_longest; }
    SIZE CellSize() const { return SIZE{ m_cellWidth, m_cellHeight }; }
    bool FollowsEnd() const { return m_followEnd != 0; }
    int32_t Margin() const { return m_margin; }

    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    LRESULT OnContextMenu(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    // The client area less the margin on every side.
    RECT GetClientArea() const override;

    LRESULT OnVScroll(const WinMessage& message);
    LRESULT OnHScroll(const WinMessage& message);

private:
    void Init(int32_t lineCap, bool keepTop);
    void MeasureCell();
    int32_t VisibleRows() const;
    LRESULT OnKey(const WinMessage& message);
    void Redraw();

    int32_t m_lineCap;
    int32_t m_firstLine;
    int32_t m_firstColumn;
    int32_t m_longest;
    int32_t m_cellWidth;
    int32_t m_cellHeight;
    int32_t m_openLine;
    int32_t m_busy;
    int32_t m_followEnd;
    int32_t m_keepTop;
    RGBColour* m_highlightColour;
    RGBColour* m_backgroundColour;
    RGBColour* m_textColour;
    int32_t m_margin;
    DynPtrArray<VokText> m_lines;
};

#endif
