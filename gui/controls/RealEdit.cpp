/*
 * Shows a bound double as text, with SetUp shared by both constructors. CheckText judges a
 * candidate text and may replace it, while SetRealValue and SetIntValue format a number and put it
 * in the window.
 */
#include "gui/controls/RealEdit.h"

RealEdit::RealEdit(DialogFrame* dialog, int32_t controlId, double* variable,
                   int32_t minDecimals, int32_t maxDecimals, double minimum, double maximum,
                   int32_t imperial)
    : TextEdit(dialog, controlId)
{
    SetUp(variable, minDecimals, maxDecimals, minimum, maximum, imperial);
}

RealEdit::RealEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   double* variable, int32_t minDecimals, int32_t maxDecimals, double minimum,
                   double maximum, int32_t imperial)
    : TextEdit(parent, layout, style, controlId)
{
    // Id -1 makes an auxiliary wrapper, attached later to an existing edit.
    if (controlId >= 0) {
        Control::Create();
        BindUpdate();
    }
    SetUp(variable, minDecimals, maxDecimals, minimum, maximum, imperial);
}

RealEdit::~RealEdit() = default;

void RealEdit::SetUp(double* variable, int32_t minDecimals, int32_t maxDecimals, double minimum,
                     double maximum, int32_t imperial)
{
    // Format, unit and range are set before the load, so that the first text shown already follows
    // them.
    SetRealFormat(minDecimals, maxDecimals);
    SetImperial(imperial);
    if (minimum != 0 || maximum != 0)
        SetRange(minimum, maximum);
    BindDouble(variable);
    TextEdit::Load();
}

int32_t RealEdit::CheckText(VokText& text, EditSel& selection)
{
    // Emptied text turns into a formatted zero, and the selection 0 to -1 covers all of it, so the
    // next digit typed replaces the zero.
    if (text.IsEmpty()) {
        double zero = 0;
        RealToText(&zero, &text);
        selection.start = 0;
        selection.end = -1;
        return 1;
    }
    return IsValidRealText(text) ? 1 : 0;
}

int32_t RealEdit::SetRealValue(double value, int32_t relative)
{
    // The base of a relative change is the number shown, not the bound variable: 2.5 on screen
    // with a value of 1 gives 3.5.
    if (relative) {
        VokText shown = GetWindowText();
        value += shown.ParseLength(false, true, true);
    }
    VokText text;
    RealToText(&value, &text);
    SetWindowText(text);
    Invalidate(nullptr, true);
    return 1;
}

int32_t RealEdit::SetIntValue(int32_t value, int32_t relative)
{
    return SetRealValue(static_cast<double>(value), relative);
}
