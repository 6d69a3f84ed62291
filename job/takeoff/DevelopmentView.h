// DevelopmentView: the child window that draws one flat part, scaled to fit
// its client area: outer contours black, holes red, marks and folds blue.
#ifndef VOK_JOB_TAKEOFF_DEVELOPMENTVIEW_H
#define VOK_JOB_TAKEOFF_DEVELOPMENTVIEW_H

#include <windows.h>

#include <cstdint>

#include "gui/window/Window.h"

class Part;

class DevelopmentView : public Window
{
public:
    explicit DevelopmentView(Window* parent);
    ~DevelopmentView() override;

    bool CreateIn(HWND parentHandle, const RECT& rect);
    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;

    // The part shown (not owned); null shows an empty view.
    void SetPart(Part* shown);
    Part* GetPart() const { return part; }
    // Draws the part into a device context of w by h pixels.
    void DrawInto(HDC dc, int32_t w, int32_t h);
    // The pixels of a fresh drawing: 24 bits, rows top down, blue first.
    bool Capture(uint8_t** rgb, int32_t& w, int32_t& h);

private:
    Part* part;
};

#endif
