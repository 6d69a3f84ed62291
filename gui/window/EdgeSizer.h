// EdgeSizer: lets the user drag one boundary of a dialog that is formed by
// edges of several controls, moving all of them together. Before a move it
// dispatches VokMsgEdgeSizerMove on its own bindings (lParam: the
// EdgeSizerMove); a handler that returns non-zero cancels the move.
#ifndef VOK_GUI_WINDOW_EDGESIZER_H
#define VOK_GUI_WINDOW_EDGESIZER_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "gui/window/EvtFul.h"

class Display;
class Window;

// Edge kinds.
enum : int32_t {
    EdgeLeft = 0,
    EdgeTop = 1,
    EdgeRight = 2,
    EdgeBottom = 3
};

// The record of a move that handlers may refuse.
struct EdgeSizerMove
{
    int32_t edge;
    int32_t offset;
};

class EdgeSizer : public EvtFul
{
public:
    explicit EdgeSizer(Window* dialog);
    ~EdgeSizer() override;

    // Returns the number of edges.
    int32_t AddEdge(Window* control, int32_t edge);
    // The kind of the first edge within 4 pixels of the screen point, -1 when none.
    int32_t HitTest(POINT screenPoint) const;
    // The boundary's x (left and right edges) or y, in the dialog's client coordinates.
    int32_t GetBoundaryPos(int32_t edge) const;
    // Moves every edge by the offset unless a handler refuses.
    void MoveBoundary(int32_t edge, int32_t offset);
    void SetBoundaryPercent(int32_t edge, double percent);
    double GetBoundaryPercent(int32_t edge) const;

    LRESULT OnMouseMove(const WinMessage& message);
    LRESULT OnButtonDown(const WinMessage& message);
    LRESULT OnButtonUp(const WinMessage& message);

    int32_t EdgeCount() const { return m_edges.Count(); }
    bool IsDragging() const { return m_dragging != nullptr; }
    bool HasCapture() const { return m_captured != 0; }
    int32_t ActiveEdge() const { return m_activeEdge; }
    POINT LastPoint() const { return m_last; }

private:
    struct Entry
    {
        int32_t edge;
        Window* control;
    };

    POINT ToScreen(const WinMessage& message) const;
    void SetEdgeCursor(int32_t edge) const;
    void DrawLine(POINT point, Display* display);

    Window* m_dialog;
    DynPtrArray<Entry> m_edges;
    int32_t m_captured;
    POINT m_last;
    POINT m_start;
    int32_t m_activeEdge;
    Window* m_dragging;
};

#endif
