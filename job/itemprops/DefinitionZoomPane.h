// DefZoomPane: the child window that shows flat geometry through a view
// mapping at an adjustable scale, with zoom by box, factor and wheel, pan
// by scroll bars, rulers on its edges, a grid and the zoom hot keys.
// Subclasses draw their own content in their paint handler.
#ifndef VOK_JOB_ITEMPROPS_DEFINITIONZOOMPANE_H
#define VOK_JOB_ITEMPROPS_DEFINITIONZOOMPANE_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/Point2D.h"
#include "gui/window/Pane.h"
#include "job/itemprops/EdgeRuler.h"
#include "job/itemprops/ViewMapping.h"

class StdSize;

class DefZoomPane : public Pane
{
public:
    enum : int32_t {
        CmdZoomIn = 3800, CmdZoomOut = 3801, CmdZoomFit = 3802, CmdCentre = 3803
    };
    static constexpr double ClickZoom = 0.25;
    static constexpr double WheelZoom = 0.05;

    DefZoomPane(Window* parent, StdSize* sizer, uint32_t style, uint32_t extendedStyle);
    ~DefZoomPane() override;

    void SetContent(const Box2D& content, bool keepView, int32_t marginX = 0, int32_t marginY = 0);
    // False, nothing changed, for a box that misses the content.
    virtual bool ZoomToBox(const Box2D& box);
    void ZoomToFit();
    void ZoomIn(const Point2D* centre, double fraction);
    void ZoomOut(const Point2D* centre, double fraction);
    bool CentreOn(const Point2D& point);
    // The world distance really scrolled, in whole pixels.
    virtual double ScrollX(double dx);
    virtual double ScrollY(double dy);
    virtual Point2D ScrollBy(const Point2D& v);
    virtual IntRect GetDrawRect();
    Box2D GetVisibleBox();
    void UpdateScrollBars(bool repaintRulers);

    void AttachCommands(Window* window);
    void DetachCommands();
    Window* GetCommandWindow() const { return commandWindow; }

    bool ShowRuler(int32_t edge, int32_t thickness);
    bool HideRuler(int32_t edge);
    int32_t HideAllRulers();
    bool HasRuler(int32_t edge) const;
    EdgeRuler* GetRuler(int32_t edge) const;
    int32_t InvalidateRulers(int32_t which);
    void SetGrid(bool on);
    bool HasGrid() const { return grid != 0; }
    void SetRulerKinds(int32_t kind);
    void UpdateRulerScales();
    // Grid lines at the major ticks, in the current pen; returns how many.
    int32_t DrawGrid();

    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    LRESULT Scroll(bool downward, int32_t amount) override;
    using Window::Scroll;

    const Box2D& GetViewBox() const { return viewBox; }
    const Box2D& GetContentBox() const { return contentBox; }
    ViewMapping& Mapping() { return mapping; }
    RulerScale& HorizontalScale() { return hScale; }
    RulerScale& VerticalScale() { return vScale; }
    // Refits the mapping to the view box in the draw rectangle.
    void Refit();

protected:
    LRESULT OnHScroll(const WinMessage& message);
    LRESULT OnVScroll(const WinMessage& message);
    LRESULT OnZoomCommand(const WinMessage& message);

    Window* commandWindow = nullptr;
    int32_t grid = 0;
    double hRest = 0;
    double vRest = 0;
    double hFactor = 1;
    double vFactor = 1;
    int32_t updatingBars = 0;
    EdgeRuler* rulers[4] = {nullptr, nullptr, nullptr, nullptr};
    Box2D viewBox;
    Box2D contentBox;
    int32_t marginX = 0;
    int32_t marginY = 0;
    ViewMapping mapping;
    RulerScale hScale;
    RulerScale vScale;

private:
    double ScrollAxis(double d, bool horizontal);
    RECT ScrolledArea() const;
    void ScrollPixels(int32_t dx, int32_t dy);
    void BindCommands(Window* window, bool bind);
};

#endif
