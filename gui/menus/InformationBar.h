// InformationBar: the status bar's text fields, as long workers reach them.
#ifndef VOK_GUI_MENUS_INFORMATIONBAR_H
#define VOK_GUI_MENUS_INFORMATIONBAR_H

#include <cstdint>

#include "core/VokText.h"

class InformationBar
{
public:
    static constexpr int32_t FieldCount = 4;

    InformationBar() : updates(0) {}
    virtual ~InformationBar() {}

    // A field outside the bar is ignored.
    virtual void SetText(const VokText& text, int32_t field)
    {
        if (field >= 0 && field < FieldCount)
            fields[field] = text;
    }
    // Repaints the bar.
    virtual void Update() { ++updates; }

    VokText fields[FieldCount];
    int32_t updates;
};

#endif
