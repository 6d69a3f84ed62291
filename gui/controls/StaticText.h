// StaticText and StaticFrame: "STATIC" controls without a value; a plain
// label, and a frame whose inner controls still report to the frame's parent.
#ifndef VOK_GUI_CONTROLS_STATICTEXT_H
#define VOK_GUI_CONTROLS_STATICTEXT_H

#include "gui/controls/Control.h"

class StaticText : public Control
{
public:
    StaticText(DialogFrame* dialog, int32_t controlId);
    // Creates the window; text may be null.
    StaticText(Window* parent, StdSize* layout, uint32_t style, const char16_t* text,
               int32_t controlId);
    ~StaticText() override;
};

class StaticFrame : public Control
{
public:
    StaticFrame(DialogFrame* dialog, int32_t controlId);
    StaticFrame(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    ~StaticFrame() override;

    // Keeps the cursor, takes the mouse and passes WM_COMMAND of inner
    // controls on to the parent.
    LRESULT OnMessage(const WinMessage& message) override;
};

#endif
