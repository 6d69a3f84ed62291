// FloatingBar: a small captioned top-level window that holds bars taken off
// the frame's edges; it follows its frame's enabled and active state.
#ifndef VOK_GUI_MENUS_FLOATINGBAR_H
#define VOK_GUI_MENUS_FLOATINGBAR_H

#include "gui/window/Pane.h"

class FloatingBar : public Pane
{
public:
    FloatingBar(Window* owner, POINT topLeft, int32_t number);
    ~FloatingBar() override;

    int32_t GetNumber() const { return m_number; }
    int32_t GetBarCount() const { return m_bars.Count(); }
    int32_t FindBar(int32_t id) const;
    int32_t GetBarId(int32_t index) const;
    Window* GetBarWindow(int32_t index) const;
    // Returns the bar's index.
    int32_t AddBar(Window* window, int32_t id);
    // The window is hidden and handed back to the floating bar's parent; the
    // floating bar hides when it holds nothing.
    bool RemoveBar(int32_t id);

    void MoveTo(POINT topLeft);
    // The outer size; the client size is that less the frame and caption.
    void SetSize(SIZE outer);
    void SetBarSize(Window* bar, SIZE size);
    void FollowFrame(Window* frame);
    Window* FollowedFrame() const { return m_followed; }

    void SetLocked(bool locked) { m_locked = locked ? 1 : 0; }
    bool IsLocked() const { return m_locked != 0; }
    void BeginMove(POINT clientPoint);
    void EndMove();
    bool IsMoving() const { return m_moving != 0; }

    void EnableCommand(int32_t commandId, bool enable);
    void CheckCommand(int32_t commandId, bool check);

    LRESULT OnClose(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnCaptureChanged(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;

private:
    struct Bar
    {
        Window* window;
        int32_t id;
        SIZE size;
    };
    void LayoutBars();
    void FitToScreen();

    int32_t m_number;
    int32_t m_locked;
    int32_t m_moving;
    POINT m_movePoint;
    Window* m_followed;
    DynPtrArray<Bar> m_bars;
};

#endif
