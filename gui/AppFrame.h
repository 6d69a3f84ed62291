// AppFrame: a top-level frame window; the first one constructed becomes the
// Application's main frame.
#ifndef VOK_GUI_APPFRAME_H
#define VOK_GUI_APPFRAME_H

#include "gui/Window.h"

class AppFrame : public Window
{
public:
    explicit AppFrame(const char16_t* caption, Window* parent = nullptr);
    ~AppFrame() override;

    // Registers the frame's window class ("VOK:t1:n" and a serial) and
    // creates the hidden overlapped window.
    bool Create() override;
};

#endif
