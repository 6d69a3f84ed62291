// ToolBar: a bar of command buttons. This is the part the frames and the
// docking site use: command states and taking the bar down and up again.
#ifndef VOK_GUI_MENUS_TOOLBAR_H
#define VOK_GUI_MENUS_TOOLBAR_H

#include "gui/window/Pane.h"

class ToolBar : public Pane
{
public:
    ToolBar(Window* parent, StdSize* sizer, uint32_t style);
    ~ToolBar() override;

    // Appends a button; returns its index.
    int32_t AddButton(int32_t commandId, const char16_t* caption, int32_t imageIndex,
                      Window* receiver);
    int32_t ButtonCount() const { return m_buttons.Count(); }
    int32_t FindButton(int32_t commandId) const;
    bool IsButtonEnabled(int32_t index) const;
    bool IsButtonChecked(int32_t index) const;

    // Every part with the id, also in nested tool bars.
    void EnableCommand(int32_t commandId, bool enable);
    void CheckCommand(int32_t commandId, bool check);

    // Finishes the bar after a change of parts or parent and shows it.
    void Realize();
    // Hides the bar and releases a mouse capture it holds.
    void Unrealize();
    bool IsRealized() const { return m_realized != 0; }

    SIZE DefaultSpacing(int32_t dockSide) const override;
    SIZE FitDockSize(SIZE size) override;

private:
    struct Button
    {
        int32_t commandId;
        int32_t imageIndex;
        int32_t enabled;
        int32_t checked;
        Window* receiver;
        VokText caption;
    };
    DynPtrArray<Button> m_buttons;
    int32_t m_realized;
    SIZE m_buttonSize;
};

#endif
