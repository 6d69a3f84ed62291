// BoxPane: one column of a MultiBox grid. It paints the column's cells as
// boxes, raised or sunken for the selected one, and turns clicks and drags
// into cell selection and a pushed-cell message to the grid.
#ifndef VOK_GUI_DRAW_BOXPANE_H
#define VOK_GUI_DRAW_BOXPANE_H

#include "gui/window/Pane.h"

class MultiBox;

class BoxPane : public Pane
{
public:
    explicit BoxPane(MultiBox* multiBox);
    ~BoxPane() override;

    // Scrolls the whole client area by rows of the grid; 0 for no rows.
    int32_t ScrollRows(int32_t rows);

    int32_t Column() const { return m_column; }
    void SetColumn(int32_t column) { m_column = column; }
    bool IsDragging() const { return m_dragging != 0; }

    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;

private:
    MultiBox* m_owner;
    int32_t m_column;
    int32_t m_dragging;
};

#endif
