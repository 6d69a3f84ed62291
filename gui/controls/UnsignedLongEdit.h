// UnsignedLongEdit: a TextEdit bound to an unsigned int; only an optional '+'
// and digits can be typed.
#ifndef VOK_GUI_CONTROLS_UNSIGNEDLONGEDIT_H
#define VOK_GUI_CONTROLS_UNSIGNEDLONGEDIT_H

#include "gui/controls/TextEdit.h"

class UnsignedLongEdit : public TextEdit
{
public:
    // Bounds 0 and 0 mean no range; a null format means "%u".
    UnsignedLongEdit(DialogFrame* dialog, int32_t controlId, uint32_t* variable, double minimum,
                     double maximum, const char16_t* format = nullptr);
    UnsignedLongEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                     uint32_t* variable, double minimum, double maximum,
                     const char16_t* format = nullptr);
    ~UnsignedLongEdit() override;

    int32_t CheckText(VokText& text, EditSel& selection) override;

private:
    void SetUp(uint32_t* variable, double minimum, double maximum, const char16_t* format);
};

#endif
