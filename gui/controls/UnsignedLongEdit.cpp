/*
 * Sets up a text edit for an unsigned variable and refuses a minus sign while typing. Both
 * constructors end in SetUp; the one taking a layout creates its window first.
 */
#include "gui/controls/UnsignedLongEdit.h"

int32_t CheckIntegerTyping(VokText& text, EditSel& selection, bool minusAllowed);

UnsignedLongEdit::UnsignedLongEdit(DialogFrame* dialog, int32_t controlId, uint32_t* variable,
                                   double minimum, double maximum, const char16_t* format)
    : TextEdit(dialog, controlId)
{
    SetUp(variable, minimum, maximum, format);
}

UnsignedLongEdit::UnsignedLongEdit(Window* parent, StdSize* layout, uint32_t style,
                                   int32_t controlId, uint32_t* variable, double minimum,
                                   double maximum, const char16_t* format)
    : TextEdit(parent, layout, style, controlId)
{
    Control::Create();
    BindUpdate();
    SetUp(variable, minimum, maximum, format);
}

UnsignedLongEdit::~UnsignedLongEdit() = default;

void UnsignedLongEdit::SetUp(uint32_t* variable, double minimum, double maximum,
                             const char16_t* format)
{
    // The format goes in before the load, because a conversion to text uses the format held at
    // that moment. The bounds are doubles, which hold 32-bit unsigned values exactly.
    SetUnsignedFormat(format);
    if (minimum != 0 || maximum != 0)
        SetRange(minimum, maximum);
    BindUnsigned(variable);
    TextEdit::Load();
}

int32_t UnsignedLongEdit::CheckText(VokText& text, EditSel& selection)
{
    return CheckIntegerTyping(text, selection, false);
}
