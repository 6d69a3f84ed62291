// HeaderControl: a wrapper of a "SysHeader32" window, as a list view's
// report header (control id -1, attached to the existing header window).
#ifndef VOK_GUI_CONTROLS_HEADERCONTROL_H
#define VOK_GUI_CONTROLS_HEADERCONTROL_H

#include "gui/controls/Control.h"

class HeaderControl : public Control
{
public:
    // With control id -1 no window is made; Attach wraps an existing header.
    HeaderControl(Window* owner, int32_t controlId);
    ~HeaderControl() override;

    int32_t GetItemCount();
    // The item's rectangle in the header's client coordinates; empty when none.
    RECT GetItemRect(int32_t index);

private:
    // Made with id -1: the header window belongs to its owner.
    int32_t m_wrapsOnly;
};

#endif
