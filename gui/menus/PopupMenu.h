// PopupMenu: a context menu owned by a window, filled like any Menu and run
// modally at a screen point; the chosen command reaches the owner as WM_COMMAND.
#ifndef VOK_GUI_POPUPMENU_H
#define VOK_GUI_POPUPMENU_H

#include <windows.h>
#include <cstdint>

#include "gui/menus/Menu.h"

class ImageList;

class PopupMenu : public Menu
{
public:
    // A null point means the mouse cursor position when tracking starts.
    PopupMenu(Window* owner, const POINT* screenPoint, ImageList* images, uint32_t style);
    ~PopupMenu() override;

    // Item texts of the form "^N" are shown as their dictionary texts;
    // returns the number of items that have one.
    int32_t Translate();
    // Removes the last item when it is a separator.
    bool RemoveTrailingSeparator();
    int32_t Size() const { return PartCount(); }

    // Runs the menu until an item is chosen or it is dismissed; returns the
    // chosen command id (also sent to the owner as WM_COMMAND), 0 when
    // dismissed. A null position uses the menu's own point.
    int32_t TrackModal(bool modal, int32_t direction, const POINT* position);

    POINT Position() const { return m_position; }

private:
    HMENU BuildNative(Menu* menu) const;

    int32_t m_translate;
};

#endif
