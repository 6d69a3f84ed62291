#include "gui/menus/PopupMenu.h"

#include "app/Application.h"

PopupMenu::PopupMenu(Window* parent, const POINT* screenPosition, ImageList* images,
                     bool ownsImages)
    : Menu(parent, images, ownsImages)
{
    m_owner = parent;
    if (screenPosition)
        m_popupPos = *screenPosition;
    else
        GetCursorPos(&m_popupPos);
}

PopupMenu::~PopupMenu()
{
    // The application's current pop-up must not point here any longer; the
    // holder is only cleared, never asked to delete this menu again.
    Application* app = *Application::Instance();
    if (app && app->OwnedMenu() == this)
        app->ReleaseOwnedMenu();
}
