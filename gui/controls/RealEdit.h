// RealEdit: a TextEdit bound to a double, shown with a number of decimals (or
// as feet and inches) and letting only characters of a number be typed.
#ifndef VOK_GUI_CONTROLS_REALEDIT_H
#define VOK_GUI_CONTROLS_REALEDIT_H

#include "gui/controls/TextEdit.h"

// Special values of a real variable.
const double RealNoValue = -1000000.0;    // the variable holds no value
const double RealMixedValue = -100000.0;  // several edited objects differ

class RealEdit : public TextEdit
{
public:
    // Bounds 0 and 0 mean no range; decimals as in DataStore::SetRealFormat.
    RealEdit(DialogFrame* dialog, int32_t controlId, double* variable, int32_t minDecimals,
             int32_t maxDecimals, double minimum, double maximum, int32_t imperial);
    // Own window, created; with control id -1 no window is made (a wrapper
    // that is attached later).
    RealEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
             double* variable, int32_t minDecimals, int32_t maxDecimals, double minimum,
             double maximum, int32_t imperial);
    ~RealEdit() override;

    int32_t CheckText(VokText& text, EditSel& selection) override;
    int32_t SetRealValue(double value, int32_t relative) override;
    int32_t SetIntValue(int32_t value, int32_t relative) override;

private:
    void SetUp(double* variable, int32_t minDecimals, int32_t maxDecimals, double minimum,
               double maximum, int32_t imperial);
};

#endif
