// wPalette: an owned logical palette, empty or copied from the system palette.
#ifndef VOK_GUI_WPALETTE_H
#define VOK_GUI_WPALETTE_H

#include "gui/draw/wObject.h"

class wPalette : public wObject
{
public:
    // fromSystem false leaves the wrapper empty.
    explicit wPalette(bool fromSystem);
    // Takes ownership.
    explicit wPalette(HPALETTE palette);

    HPALETTE Handle() const { return static_cast<HPALETTE>(m_handle); }
};

#endif
