// HeaderControl: a wrapper of a "SysHeader32" window, as a list view's
// report header (control id -1, attached to the existing header window).
#ifndef VOK_GUI_CONTROLS_HEADERCONTROL_H
#define VOK_GUI_CONTROLS_HEADERCONTROL_H

#include "gui/controls/Control.h"

class ImageList;

class HeaderControl : public Control
{
public:
    // With control id -1 no window is made; Attach wraps an existing header.
    HeaderControl(Window* owner, int32_t controlId);
    ~HeaderControl() override;

    // Without a live window each of these does nothing and gives 0 (-1
    // where an index is expected).
    int32_t GetItemCount();
    // The item's rectangle in the header's client coordinates; empty when none.
    RECT GetItemRect(int32_t index);
    int32_t GetItemWidth(int32_t index);
    int32_t SetItemWidth(int32_t index, int32_t width);
    int32_t GetItemImage(int32_t index);
    // A negative image takes the image off the item.
    int32_t SetItemImage(int32_t index, int32_t image);
    // -1 left, 0 centred, 1 right.
    int32_t GetItemAlign(int32_t index);
    int32_t SetItemAlign(int32_t index, int32_t alignment);
    // A negative position appends; the new item's index.
    int32_t InsertItem(const char16_t* text, int32_t width, int32_t alignment, int32_t position);
    int32_t DeleteItem(int32_t index);
    int32_t DeleteAllItems();
    int32_t HitTest(POINT point, uint32_t flags);
    VokText GetItemText(int32_t index);
    int32_t SetItemText(int32_t index, const char16_t* text);
    // The old list is detached (deleted when owned) before the new one is attached.
    void SetImageList(ImageList* list, bool owns);
    ImageList* GetImageList() const { return m_imageList; }

private:
    // Made with id -1: the header window belongs to its owner.
    int32_t m_wrapsOnly;
    ImageList* m_imageList = nullptr;
    int32_t m_ownsImageList = 0;
};

#endif
