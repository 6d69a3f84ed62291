// IndirectPane: a pane that hands its painting and background erasing to
// functions of another object, so that any object can draw into a simple
// child window without deriving a window class.
#ifndef VOK_GUI_DIALOGS_INDIRECTPANE_H
#define VOK_GUI_DIALOGS_INDIRECTPANE_H

#include "gui/window/Pane.h"

class IndirectPane : public Pane
{
public:
    // The target, the message record, the pane's display (drawing already
    // begun) and the value given with the handler.
    typedef LRESULT (*Handler)(void* target, const WinMessage& message, Display* display,
                               intptr_t value);

    IndirectPane(Window* parent, StdSize* sizer, uint32_t style, uint32_t extendedStyle);
    IndirectPane(Window* parent, int32_t dialogItemId);
    ~IndirectPane() override;

    void SetPaintHandler(void* target, Handler handler, intptr_t value = 0);
    void SetEraseHandler(void* target, Handler handler, intptr_t value = 0);
    // Returns the previous flag.
    bool SetRepaintOnSize(bool on);

    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;

private:
    void* m_paintTarget;
    void* m_eraseTarget;
    Handler m_paintHandler;
    Handler m_eraseHandler;
    intptr_t m_paintValue;
    intptr_t m_eraseValue;
    int32_t m_repaintOnSize;
};

#endif
