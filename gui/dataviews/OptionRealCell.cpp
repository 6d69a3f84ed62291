/*
 * Edits a double through two parallel lists, m_texts and m_values, where the same index means the
 * same choice in both and in the combo box entries. The held value is the single source of truth:
 * ToControl shows it as a choice or as a number, and FromControl and OnControlNotify write it
 * back. Matching a value or a text against the choices comes before any treatment as a plain
 * number.
 */
#include "gui/dataviews/OptionRealCell.h"

OptionRealCell::OptionRealCell(MultiBox* grid, double* variable, double minimum, double maximum,
                               int32_t minDecimals, int32_t maxDecimals, bool feetInches,
                               int32_t tabOrder)
    : BoundCell(grid, DataKindReal, tabOrder)
{
    SetRealFormat(minDecimals, maxDecimals);
    SetImperial(feetInches ? 1 : 0);
    if (minimum != 0 || maximum != 0)
        SetRange(minimum, maximum);
    if (variable) {
        BindDouble(variable);
        DataStore::Load();
    }
}

void OptionRealCell::AddChoice(const VokText& text, double value)
{
    m_texts.InsertAt(text, -1);
    m_values.InsertAt(value, -1);
    // Before the control exists, CreateControl adds the texts later. Once it exists the entry is
    // added at once, and the display is redone because the new choice may name the value already
    // held.
    if (m_control) {
        SendMessageW(m_control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.CStr()));
        ToControl();
    }
}

bool OptionRealCell::IsInRange(double value)
{
    return FindChoice(value) >= 0 || DataStore::IsInRange(value);
}

int32_t OptionRealCell::FindChoice(double value) const
{
    DynArray<double>& values = const_cast<DynArray<double>&>(m_values);
    // The comparison is exact, so a held 0.1 + 0.2 does not match a choice of 0.3. Of choices with
    // equal values the first one added wins.
    for (int32_t i = 0; i < values.Count(); ++i)
        if (values.At(i) == value)
            return i;
    return -1;
}

double OptionRealCell::ChoiceValue(int32_t i) const
{
    return i >= 0 && i < m_values.Count() ? const_cast<DynArray<double>&>(m_values).At(i) : 0.0;
}

const VokText& OptionRealCell::ChoiceText(int32_t i) const
{
    static const VokText none;
    return i >= 0 && i < m_texts.Count() ? const_cast<DynArray<VokText>&>(m_texts).At(i) : none;
}

bool OptionRealCell::ParseText(const VokText& text, double& value) const
{
    VokText trimmed(text);
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return false;
    // Choices are tried before numbers: if the text "1" names the value 5, typing 1 gives 5.
    for (int32_t i = 0; i < m_texts.Count(); ++i)
        if (!trimmed.IsEmpty() && trimmed.EqualsNoCase(ChoiceText(i).CStr())) {
            value = ChoiceValue(i);
            return true;
        }
    if (!IsValidRealText(trimmed))
        return false;
    return TextToReal(&trimmed, &value) != 0;
}

HWND OptionRealCell::CreateControl(HWND grid, int32_t id)
{
    HWND combo = MakeControl(grid, id, u"COMBOBOX",
                             WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL);
    if (!combo)
        return nullptr;
    for (int32_t i = 0; i < m_texts.Count(); ++i)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ChoiceText(i).CStr()));
    return combo;
}

bool OptionRealCell::OnControlNotify(int32_t code)
{
    if (code == CBN_SELCHANGE) {
        const LRESULT chosen = SendMessageW(m_control, CB_GETCURSEL, 0, 0);
        // Entries are added in list order and the combo has no sort style, so its index also
        // serves for m_values.
        if (chosen == CB_ERR || chosen >= m_values.Count())
            return false;
        SetHeldReal(ChoiceValue(int32_t(chosen)));
        return true;
    }
    if (code == CBN_KILLFOCUS) {
        FromControl();
        return true;
    }
    return false;
}

VokText OptionRealCell::DisplayText() const
{
    const int32_t choice = FindChoice(HeldReal());
    if (choice >= 0)
        return ChoiceText(choice);
    VokText text;
    const double value = HeldReal();
    RealToText(&value, &text);
    return text;
}

void OptionRealCell::ToControl()
{
    const int32_t choice = FindChoice(HeldReal());
    // An index of -1 clears the combo's selection and its edit text, so the number has to be
    // written afterwards.
    SendMessageW(m_control, CB_SETCURSEL, choice, 0);
    if (choice < 0)
        SetControlText(DisplayText());
}

void OptionRealCell::FromControl()
{
    // A typed text that reads as neither keeps the held value.
    // The chosen entry stands for its value while the text still shows it.
    const VokText text = ControlText();
    const LRESULT chosen = SendMessageW(m_control, CB_GETCURSEL, 0, 0);
    // The index tells apart choices that share a text; ParseText would settle on the first of
    // them.
    if (chosen >= 0 && chosen < m_values.Count() && text.Equals(ChoiceText(int32_t(chosen)))) {
        SetHeldReal(ChoiceValue(int32_t(chosen)));
        return;
    }
    double value = HeldReal();
    if (ParseText(text, value))
        SetHeldReal(value);
}
