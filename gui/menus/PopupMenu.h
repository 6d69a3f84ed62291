// PopupMenu: a context menu of a window, opened at a screen position and run
// with Menu::TrackModal; its owner is the window it belongs to.
#ifndef VOK_GUI_POPUPMENU_H
#define VOK_GUI_POPUPMENU_H

#include <windows.h>

#include "gui/menus/Menu.h"

class ImageList;

class PopupMenu : public Menu
{
public:
    // A null position means the cursor position at construction.
    PopupMenu(Window* parent, const POINT* screenPosition, ImageList* images, bool ownsImages);
    ~PopupMenu() override;
};

#endif
