// HotTracker: numbered hot rectangles of a window that light up under the
// mouse, look pressed while held and report presses and releases to the owner.
#ifndef VOK_GUI_MENUS_HOTTRACKER_H
#define VOK_GUI_MENUS_HOTTRACKER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/IntRect.h"

class Window;
class wCursor;
struct WinMessage;

enum : int32_t {
    HotStateNormal = 0,
    HotStateHot = 1,
    HotStateDisabled = 2,
    HotStatePressed = 3
};

struct HotRegion
{
    int32_t id;
    IntRect rect;
    int32_t state;
    wCursor* cursor;   // not owned
};

class HotTracker
{
public:
    HotTracker();
    virtual ~HotTracker();
    HotTracker(const HotTracker&) = delete;
    HotTracker& operator=(const HotTracker&) = delete;

    // The owner repaints the region in the new look.
    virtual int32_t OnRegionState(int32_t id, const IntRect& rect, int32_t state);
    virtual int32_t OnRegionPressed(int32_t id, int32_t button);
    // A release over the region that was pressed: the click.
    virtual int32_t OnRegionReleased(int32_t id, int32_t button);
    virtual void OnRegionEnter(int32_t id);
    virtual void OnRegionLeave(int32_t id);

    void Attach(Window* window, bool enabled, bool useCapture);
    void AddRegion(int32_t id, const IntRect& rect, wCursor* cursor, int32_t state);
    int32_t RemoveRegion(int32_t id);
    HotRegion* FindRegion(int32_t id);
    HotRegion* FindRegionInState(int32_t state);
    int32_t GetRegionState(int32_t id);
    bool IsRegionActive(int32_t id);
    int32_t EnableRegion(int32_t id, bool enable);
    IntRect GetRegionRect(int32_t id);
    IntRect SetRegionRect(int32_t id, const IntRect& rect);
    void RepaintRegion(HotRegion* region);
    HotRegion* RegionAtPoint(const IntPoint& point);
    int32_t RegionCount() const { return m_regions.Count(); }

    // Mouse messages of the owner's window; nonzero when handled.
    int32_t OnMouseMove(const WinMessage& message);
    int32_t OnButtonDown(const WinMessage& message);
    int32_t OnButtonUp(const WinMessage& message);

    bool IsTrackerEnabled() const { return m_enabled != 0; }
    bool IsTrackerCapturing() const { return m_capturing != 0; }
    int32_t PressState() const { return m_pressState; }
    Window* TrackedWindow() const { return m_window; }

protected:
    void EnterRegion(HotRegion* region);
    void LeaveRegion(HotRegion* region);
    void TakeCapture();
    void DropCapture();

    Window* m_window;
    DynPtrArray<HotRegion> m_regions;
    int32_t m_enabled;
    int32_t m_capturing;
    int32_t m_useCapture;
    int32_t m_pressState;
};

#endif
