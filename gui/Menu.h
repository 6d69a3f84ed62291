// Menu: the program's own-drawn menu and menu bar.
#ifndef VOK_GUI_MENU_H
#define VOK_GUI_MENU_H

#include "gui/Window.h"

class Menu : public Window
{
public:
    Menu();
    ~Menu() override;
};

#endif
