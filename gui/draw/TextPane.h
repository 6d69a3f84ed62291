// TextPane: a scrolling pane of text lines that follows the end of the text;
// the oldest lines go when the line cap is reached.
#ifndef VOK_GUI_TEXTPANE_H
#define VOK_GUI_TEXTPANE_H

#include "gui/window/Pane.h"

class TextPane : public Pane
{
public:
    // Style gets WS_HSCROLL and WS_VSCROLL, the extended style WS_EX_CLIENTEDGE.
    TextPane(Window* parent, const RECT& rect, uint32_t style, int32_t lineCap, bool keepTop);
    ~TextPane() override;

    // Line feeds start new lines; a text without one leaves the line open.
    int32_t Append(const char16_t* text);
    int32_t Printf(const char16_t* format, ...);
    void Clear();
    // The pane owns the font from now on.
    void SetFont(HFONT font);
    void SetTextColour(COLORREF colour, bool redraw);
    void SetBackgroundColour(COLORREF colour, bool redraw);
    void SetHighlightColour(COLORREF colour, bool redraw);
    void UpdateScrollBars(bool recheck);
    // Moves the vertical position by pages (negative: up).
    void ScrollPages(int32_t pages);

    int32_t LineCount() const { return m_lines.Count(); }
    VokText Line(int32_t i) const;
    int32_t FirstLine() const { return m_firstLine; }
    int32_t LineCap() const { return m_lineCap; }

    intptr_t OnMessage(const WinMessage& message) override;

private:
    void MeasureCell();
    void Paint(HDC dc);
    void ScrollTo(int32_t bar, int32_t position);
    RECT TextArea() const;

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
    COLORREF m_highlightColour;
    COLORREF m_backgroundColour;
    COLORREF m_textColour;
    int32_t m_hasHighlight;
    int32_t m_hasBackground;
    int32_t m_hasText;
    HFONT m_font;
    DynPtrArray<VokText> m_lines;
};

#endif
