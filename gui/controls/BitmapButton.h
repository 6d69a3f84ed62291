// BitmapButton: an own-drawn push button showing one image of an image list,
// optionally beside its caption and inside a coloured frame (selected or
// plain colour); it lights up while the mouse is over it.
#ifndef VOK_GUI_CONTROLS_BITMAPBUTTON_H
#define VOK_GUI_CONTROLS_BITMAPBUTTON_H

#include <cstdint>

#include "core/RGBColour.h"
#include "gui/controls/Button.h"
#include "gui/menus/HotTracker.h"

class ImageList;
class ToolTipCtrl;

class BitmapButton : public PushButton, public HotTracker
{
public:
    // A dialog item (the template gives BS_OWNERDRAW).
    BitmapButton(DialogFrame* dialog, int32_t controlId, ImageList* images, int32_t image,
                 bool ownsImages, ToolTipCtrl* tips, bool showCaption);
    // Own window, created at once with BS_OWNERDRAW.
    BitmapButton(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                 const char16_t* caption, ImageList* images, int32_t image, bool ownsImages,
                 ToolTipCtrl* tips, bool showCaption);
    ~BitmapButton() override;

    void SetImage(int32_t image, bool repaint);
    int32_t GetImage() const { return m_image; }
    // The previous flag.
    bool SetShowCaption(bool show);
    void ShowFrame(bool selected);
    void HideFrame();
    bool IsFrameShown() const { return m_frameShown != 0; }
    bool IsFrameSelected() const { return m_frameSelected != 0; }
    // Below 2 gives 3.
    void SetFrameWidth(int32_t width);
    int32_t GetFrameWidth() const { return m_frameWidth; }
    // -1: the system colour (highlight, button shadow).
    void SetSelectedFrameColour(RGBColour colour);
    void SetFrameColour(RGBColour colour);
    void SetPressed(bool pressed) { m_pressed = pressed ? 1 : 0; }
    bool IsPressed() const { return m_pressed != 0; }

    void OnSysColorChange() override;
    LRESULT DrawItem(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    int32_t OnRegionState(int32_t id, const IntRect& rect, int32_t state) override;

private:
    void InitBitmapButton(ToolTipCtrl* tips);
    void Repaint();
    void DrawButton(const DRAWITEMSTRUCT& item);
    void DrawImage(HDC dc, const IntRect& space, bool disabled);

    ImageList* m_images;
    int32_t m_ownsImages;
    int32_t m_image;
    int32_t m_frameShown = 0;
    int32_t m_frameSelected = 0;
    int32_t m_showCaption;
    int32_t m_pressed = 0;
    RGBColour m_selectedFrameColour;
    RGBColour m_frameColour;
    int32_t m_frameWidth = 3;
};

#endif
