// EdgeRuler: the bevelled strip on one edge of a definition zoom pane that
// shows the ticks and values of the pane's scale in that direction.
// RulerScale: the value range and tick step of one direction, shared by the
// rulers and the grid.
#ifndef VOK_JOB_ITEMPROPS_EDGERULER_H
#define VOK_JOB_ITEMPROPS_EDGERULER_H

#include <cstdint>

#include "gui/window/Pane.h"

class DefZoomPane;
class Window;

struct RulerScale
{
    enum : int32_t { KindNone = 0, KindPercent = 1, KindCoordinates = 2 };
    // The value returned by SnapToTick when the scale has no step.
    static constexpr double NoValue = 2147483647.0;

    void Clear();
    void Set(double startValue, double endValue, int32_t kindValue);
    void Assign(const RulerScale& other) { *this = other; }

    // Values at the edges of the pane's client area (left and right for a
    // horizontal direction, bottom and top for a vertical one).
    double VisibleStart(DefZoomPane& pane, int32_t direction) const;
    double VisibleEnd(DefZoomPane& pane, int32_t direction) const;
    void ComputeTicks(DefZoomPane& pane, int32_t direction);
    // Pane device coordinate of a value, or in the window's client
    // coordinates when one is given.
    int32_t ValueToPixel(double value, DefZoomPane& pane, int32_t direction,
                         Window* window = nullptr) const;
    double SnapToTick(double world, DefZoomPane& pane, int32_t direction) const;

    double start = 0;
    double end = 0;
    int32_t kind = 0;
    double firstTick = 0;
    double lastTick = 0;
    double step = 0;
};

// Directions (edges): 1 left, 2 top, 3 right, 4 bottom.
inline bool IsHorizontalEdge(int32_t edge)
{
    return edge == 2 || edge == 4;
}

class EdgeRuler : public Pane
{
public:
    EdgeRuler(DefZoomPane* pane, int32_t edge, int32_t thickness);
    ~EdgeRuler() override;

    bool IsHorizontal() const { return IsHorizontalEdge(edge); }
    int32_t GetEdge() const { return edge; }
    int32_t GetThickness() const;
    // Ruler client pixel along its axis of a pane world coordinate.
    int32_t ValueToPixel(double world) const;

    void OnSysColorChange() override;
    LRESULT OnPaint(const WinMessage& message) override;

    // Where the last painting put its major ticks and how many minor ticks
    // it drew, for those who check the drawing.
    int32_t MajorTickCount() const { return majorTicks; }
    int32_t MinorTickCount() const { return minorTicks; }
    int32_t LastTextY() const { return lastTextY; }

private:
    DefZoomPane* pane;
    int32_t edge;
    int32_t majorTicks = 0;
    int32_t minorTicks = 0;
    int32_t lastTextY = 0;
};

#endif
