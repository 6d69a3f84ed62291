// TextButtonCell: a grid push button that shows a text (a letter, a label)
// instead of a bitmap, optionally in colours of its own; its click is a cell
// change, as for ButtonCell.
#ifndef VOK_GUI_DATAVIEWS_TEXTBUTTONCELL_H
#define VOK_GUI_DATAVIEWS_TEXTBUTTONCELL_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dataviews/ValueCells.h"

class TextButtonCell : public ButtonCell
{
public:
    TextButtonCell(MultiBox* grid, const VokText& text, int32_t command);

    void DrawControl(const DRAWITEMSTRUCT& item) override;
    VokText DisplayText() const override { return m_label; }
    const VokText& Label() const { return m_label; }
    // Face and text colours; without them the system's button colours.
    void SetColours(COLORREF face, COLORREF text);

private:
    VokText m_label;
    int32_t m_ownColours = 0;
    COLORREF m_face = 0;
    COLORREF m_text = 0;
};

#endif
