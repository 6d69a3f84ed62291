// ChooseColour: the Windows colour dialog over the program's custom colour
// table (the Application's unless the caller gives one).
#ifndef VOK_GUI_DIALOGS_COLOURCHOICE_H
#define VOK_GUI_DIALOGS_COLOURCHOICE_H

#include <windows.h>

#include <cstdint>

class Window;

class ColourChoice
{
public:
    ColourChoice() : colour(0), chosen(0) {}
    COLORREF GetColour() const { return colour; }

    COLORREF colour;
    int32_t chosen;
};

// The initial colour is offered in the custom table (in its last black
// entry, else entry 15) and that entry takes the chosen colour. A cancelled
// dialog leaves the table as it was and gives the initial colour, not
// chosen. customColours holds 16 values or is null.
ColourChoice ChooseColour(Window* owner, COLORREF initial, bool solidOnly,
                          COLORREF* customColours);

#endif
