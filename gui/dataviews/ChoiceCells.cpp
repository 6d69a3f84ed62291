#include "gui/dataviews/ChoiceCells.h"

#include <windows.h>

IntCell::IntCell(MultiBox* grid, int32_t* variable, int32_t minimum, int32_t maximum,
                 int32_t tabOrder)
    : TextCell(grid, nullptr, tabOrder)
{
    if (minimum != 0 || maximum != 0)
        SetRange(minimum, maximum);
    if (variable) {
        BindInt(variable);
        DataStore::Load();
    }
}

ValueChoiceCell::ValueChoiceCell(MultiBox* grid, int32_t* variable, int32_t tabOrder)
    : BoundCell(grid, DataKindInt, tabOrder)
{
    if (variable) {
        BindInt(variable);
        DataStore::Load();
    }
}

void ValueChoiceCell::AddChoice(const VokText& text, int32_t value)
{
    m_texts.InsertAt(text, -1);
    m_values.InsertAt(value, -1);
    if (m_control)
        SendMessageW(m_control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.CStr()));
}

int32_t ValueChoiceCell::FindChoice(int32_t value) const
{
    DynArray<int32_t>& values = const_cast<DynArray<int32_t>&>(m_values);
    for (int32_t i = 0; i < values.Count(); ++i)
        if (values.At(i) == value)
            return i;
    return -1;
}

HWND ValueChoiceCell::CreateControl(HWND grid, int32_t id)
{
    HWND combo = MakeControl(grid, id, u"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    if (!combo)
        return nullptr;
    for (int32_t i = 0; i < m_texts.Count(); ++i)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_texts.At(i).CStr()));
    return combo;
}

bool ValueChoiceCell::OnControlNotify(int32_t code)
{
    if (code != CBN_SELCHANGE)
        return false;
    FromControl();
    return true;
}

VokText ValueChoiceCell::DisplayText() const
{
    const int32_t i = FindChoice(HeldInt());
    return i >= 0 ? const_cast<DynArray<VokText>&>(m_texts).At(i) : VokText();
}

void ValueChoiceCell::ToControl()
{
    SendMessageW(m_control, CB_SETCURSEL, FindChoice(HeldInt()), 0);
}

void ValueChoiceCell::FromControl()
{
    const LRESULT chosen = SendMessageW(m_control, CB_GETCURSEL, 0, 0);
    if (chosen != CB_ERR && chosen < m_values.Count())
        SetHeldInt(m_values.At(int32_t(chosen)));
}

IntSpinCell::IntSpinCell(MultiBox* grid, int32_t* variable, int32_t minimum, int32_t maximum,
                         int32_t step, int32_t tabOrder)
    : ValueChoiceCell(grid, variable, tabOrder)
{
    if (step < 1)
        step = 1;
    for (int32_t v = minimum; v <= maximum; v += step) {
        VokText text;
        text.Format(u"%i", v);
        AddChoice(text, v);
    }
}
