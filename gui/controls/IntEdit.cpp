/*
 * Lets a text edit hold whole numbers and, with a spinner, step them. IntEdit's constructors set
 * format and range first, then bind the variable and load it into the window; CheckText filters
 * what is typed. IntSpinEdit uses a vertical scroll bar as a pair of buttons: the bar rests at 1
 * of 0 to 2, OnSpin reads which way it moved, rewrites the text and centres it again. The spinner
 * is set up after construction of the base and again after each Attach, with m_busy set so that
 * setup does not take the focus.
 */
#include "gui/controls/IntEdit.h"

#include "gui/controls/ScrollBar.h"

namespace {

// An optional sign (when allowed) followed by digits only.
bool IsIntegerText(const VokText& text, bool minusAllowed)
{
    const char16_t* s = text.CStr();
    int32_t n = text.Length();
    int32_t i = 0;
    // Skips one leading sign. A sign alone or empty text also passes, so that "-12" can be typed
    // character by character, while "1-2" fails.
    if (n > 0 && (s[0] == u'+' || (minusAllowed && s[0] == u'-')))
        i = 1;
    for (; i < n; ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return false;
    }
    return true;
}

// Bounds 0 and 100 count as a range; 0 and 0 do not.
bool IsRangeGiven(double minimum, double maximum)
{
    // NaN compares unequal to 0 and so counts as a bound.
    return minimum != 0 || maximum != 0;
}

} // namespace

// Shared with UnsignedLongEdit.
int32_t CheckIntegerTyping(VokText& text, EditSel& selection, bool minusAllowed)
{
    // An emptied field becomes "0" with all of it selected (0 to -1), so the next digit typed
    // replaces the zero.
    if (text.IsEmpty()) {
        text = u"0";
        selection.start = 0;
        selection.end = -1;
        return 1;
    }
    return IsIntegerText(text, minusAllowed) ? 1 : 0;
}

IntEdit::IntEdit(DialogFrame* dialog, int32_t controlId, int32_t* variable, double minimum,
                 double maximum, const char16_t* format)
    : TextEdit(dialog, controlId)
{
    SetUp(minimum, maximum, format);
    BindInt(variable);
    ShowLoaded();
}

// Format and range are in place before the window exists, and the variable is bound after it, so
// the final load has both a window and a value to show.
IntEdit::IntEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                 int32_t* variable, double minimum, double maximum, const char16_t* format)
    : TextEdit(parent, layout, style, controlId)
{
    SetUp(minimum, maximum, format);
    Control::Create();
    BindUpdate();
    BindInt(variable);
    ShowLoaded();
}

IntEdit::~IntEdit() = default;

void IntEdit::SetUp(double minimum, double maximum, const char16_t* format)
{
    SetIntFormat(format);
    if (IsRangeGiven(minimum, maximum))
        SetRange(minimum, maximum);
}

void IntEdit::ShowLoaded()
{
    // Named with its class, so the call stays on TextEdit's version whatever a derived class
    // overrides.
    TextEdit::Load();
}

int32_t IntEdit::CheckText(VokText& text, EditSel& selection)
{
    return CheckIntegerTyping(text, selection, true);
}

int32_t IntEdit::SetIntValue(int32_t value, int32_t relative)
{
    // Adds to the number on display, not to the bound variable: 5 on a shown "10" gives 15.
    if (relative) {
        VokText shown = GetWindowText();
        value += static_cast<int32_t>(shown.TakeInteger(false));
    }
    VokText text;
    IntToText(&value, &text);
    SetWindowText(text);
    Invalidate(nullptr, true);
    return 1;
}

// ---------------------------------------------------------------------------

IntSpinEdit::IntSpinEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                         int32_t* variable, int32_t minimum, int32_t maximum, int32_t step)
    : IntEdit(parent, layout, style | WS_VSCROLL, controlId, variable, minimum, maximum, nullptr),
      m_busy(0), m_step(step)
{
    // Virtual calls made during IntEdit's construction do not reach IntSpinEdit::Attach, so the
    // spinner is set up here.
    SetStep(step);
}

IntSpinEdit::IntSpinEdit(DialogFrame* dialog, int32_t controlId, int32_t* variable,
                         int32_t minimum, int32_t maximum, int32_t step)
    : IntEdit(dialog, controlId, variable, minimum, maximum, nullptr), m_busy(0), m_step(step)
{
    SetStep(step);
}

IntSpinEdit::IntSpinEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                         double* variable, int32_t minimum, int32_t maximum, int32_t step)
    : IntEdit(parent, layout, style | WS_VSCROLL, controlId, nullptr, minimum, maximum, nullptr),
      m_busy(0), m_step(step)
{
    // IntEdit was constructed with a null int variable, so the double is bound and given its
    // format here, and the value has to be loaded a second time.
    BindDouble(variable);
    SetRealFormat(0, 0);
    ShowLoaded();
    SetStep(step);
}

IntSpinEdit::IntSpinEdit(DialogFrame* dialog, int32_t controlId, double* variable,
                         int32_t minimum, int32_t maximum, int32_t step)
    : IntEdit(dialog, controlId, nullptr, minimum, maximum, nullptr), m_busy(0), m_step(step)
{
    BindDouble(variable);
    SetRealFormat(0, 0);
    ShowLoaded();
    SetStep(step);
}

IntSpinEdit::~IntSpinEdit()
{
    // The change handler refers to this object, so it is removed before the object goes away.
    ScrollBar* bar = PeekVerticalScrollBar();
    if (bar)
        bar->RemoveChangeHandler(::Bind(this, &IntSpinEdit::OnSpin));
}

void IntSpinEdit::SetStep(int32_t step)
{
    m_step = step;
    // Setting up the bar may report a change; m_busy keeps OnSpin from moving the focus then.
    m_busy = 1;
    SetUpSpinner();
    m_busy = 0;
}

// Does nothing without a window; a dialog control gets its spinner later, through Attach.
void IntSpinEdit::SetUpSpinner()
{
    if (!m_handle)
        return;
    ScrollBar* bar = GetVerticalScrollBar();
    if (!bar)
        return;
    bar->AddChangeHandler(::Bind(this, &IntSpinEdit::OnSpin));
    // Three positions with the rest in the middle leave one step free in either direction.
    bar->SetRange(ScrollRange{ 0, 2 }, 1, 1, true);
    bar->SetPos(1, true, true);
}

LRESULT IntSpinEdit::OnSpin(const WinMessage&)
{
    if (m_handle && (GetWindowLongW(m_handle, GWL_STYLE) & ES_READONLY))
        return 0;
    ScrollBar* bar = PeekVerticalScrollBar();
    if (!bar)
        return 1;
    if (!m_busy)
        SetFocus();
    VokText shown = GetWindowText();
    int32_t current = 0;
    TextToInt(&shown, &current);
    bool wasInRange = IsInRange(current);
    int32_t position = bar->GetPos();
    // Position 0 steps up and 2 steps down: with 10 shown and step 5 they give 15 and 5, while the
    // resting position 1 changes nothing. The sum is made in 64 bits so it cannot overflow before
    // the check below.
    int64_t next = static_cast<int64_t>(current) - static_cast<int64_t>(position - 1) * m_step;
    // A step past the int limits is no step at all.
    if (next > INT32_MAX || next < INT32_MIN)
        next = current;
    int32_t value = static_cast<int32_t>(next);
    // A step may not leave the range: in 0 to 12, 10 plus 5 is refused and the text stays. A shown
    // value already outside, such as 50, may still step, so it can be brought back.
    if (IsInRange(value) || !wasInRange) {
        VokText text;
        IntToText(&value, &text);
        SetWindowText(text);
    }
    // Back to the middle, or the next press in the same direction would have no room to move.
    bar->SetPos(1, true, false);
    return 1;
}

bool IntSpinEdit::Attach(HWND handle)
{
    m_busy = 1;
    // The old bar goes before the new window is attached, so that SetUpSpinner works with a bar of
    // the new window.
    DeleteVerticalScrollBar();
    bool result = TextEdit::Attach(handle);
    SetUpSpinner();
    m_busy = 0;
    return result;
}
