// DockingSite: the docking place of one hosting window: a rebar per edge, the
// floating windows it made and the layout that remembers where each bar goes.
#ifndef VOK_GUI_DIALOGS_DOCKINGSITE_H
#define VOK_GUI_DIALOGS_DOCKINGSITE_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"

class DockingLayout;
class DockingPos;
class FloatingBar;
class ReBar;
class Window;

// Dock edges.
enum : int32_t {
    DockEdgeFloating = 0,
    DockEdgeLeft = 1,
    DockEdgeTop = 2,
    DockEdgeRight = 3,
    DockEdgeBottom = 4
};

// The window dock side of a bar docked at an edge (0 for floating).
int32_t DockSideOfEdge(int32_t edge);

class DockingSite
{
public:
    DockingSite();
    // Deletes the rebars and every floating bar (their bar windows go too).
    ~DockingSite();
    DockingSite(const DockingSite&) = delete;
    DockingSite& operator=(const DockingSite&) = delete;

    void SetOwner(Window* owner) { m_owner = owner; }
    Window* GetOwner() const { return m_owner; }

    // Layout binding; the layout stays its holder's.
    DockingLayout* BindLayout(DockingLayout* layout);
    DockingLayout* GetLayout() const { return m_layout; }
    void SetLayout(DockingLayout* layout, bool capture);
    void ApplyLayout();
    int32_t CaptureLayout();
    void ResetPositions();
    bool IsLocked() const;
    int32_t SetLocked(bool locked);
    bool HasPosition(int32_t id) const;
    int32_t IsBarVisible(int32_t id) const;

    // Hiding, showing and toggling bars by id (-1: every bar).
    bool HideBars(int32_t id);
    bool ShowBars(int32_t id);
    void ToggleBar(int32_t id);

    // Places a bar at an edge (1-4) or floating at the rectangle's corner.
    ReBar* DockBar(int32_t edge, Window* bar, int32_t id);
    FloatingBar* FloatBar(const RECT& rect, Window* bar, int32_t id);
    // A drag step of a bar at a screen point; 1 when it changed place.
    int32_t DragTo(int32_t id, POINT screenPoint);
    int32_t MoveToEdge(int32_t id, int32_t edge);
    int32_t RemoveBar(int32_t id);

    int32_t FindEdge(int32_t id) const;
    int32_t FindFloatingBar(int32_t id) const;
    int32_t RecordDocked(DockingPos* position);
    int32_t RecordFloating(DockingPos* position);
    void HideFloatingBars();
    void ShowFloatingBars();

    // The rebar of an edge (1-4) or null; the floating windows made so far.
    ReBar* GetReBar(int32_t edge) const;
    int32_t FloatingBarCount() const { return m_floating.Count(); }
    FloatingBar* GetFloatingBar(int32_t index) const;

private:
    ReBar* MakeReBar(int32_t edge);
    // Takes the bar out of the rebar or floating bar that holds it; the
    // window, or null when none holds it.
    Window* TakeOut(int32_t id, bool endDrag, POINT screenPoint);
    void ApplyPosition(DockingPos* position);

    Window* m_owner;
    ReBar* m_rebars[4];
    DynPtrArray<FloatingBar> m_floating;
    DockingLayout* m_layout;
};

#endif
