/*
 * Lets the user pick a text from a drop-down list while the cell holds the integer paired with it.
 * Texts and values sit in two arrays with matching indexes, which are also the combo box
 * positions, so all three must grow and empty together.
 */
#include "gui/dataviews/ValueListCell.h"

ValueListCell::ValueListCell(MultiBox* grid, int32_t* variable, int32_t tabOrder)
    : BoundCell(grid, DataKindInt, tabOrder)
{
    if (variable) {
        BindInt(variable);
        DataStore::Load();
    }
}

void ValueListCell::AddChoice(const VokText& text, int32_t value)
{
    m_texts.InsertAt(text, -1);
    m_values.InsertAt(value, -1);
    if (m_control) {
        SendMessageW(m_control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.CStr()));
        // The held value may have been loaded before its choice was added; selecting again makes
        // it appear.
        ToControl();
    }
}

// The held value stays, so adding its choice again brings the selection back.
void ValueListCell::ClearChoices()
{
    m_texts.RemoveAll();
    m_values.RemoveAll();
    if (m_control)
        SendMessageW(m_control, CB_RESETCONTENT, 0, 0);
}

// With values 10, 20, 30 a held 20 gives 1. For duplicates the first match wins.
int32_t ValueListCell::FindChoice(int32_t value) const
{
    DynArray<int32_t>& values = const_cast<DynArray<int32_t>&>(m_values);
    for (int32_t i = 0; i < values.Count(); ++i)
        if (values.At(i) == value)
            return i;
    return -1;
}

HWND ValueListCell::CreateControl(HWND grid, int32_t id)
{
    HWND combo = MakeControl(grid, id, u"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    if (!combo)
        return nullptr;
    for (int32_t i = 0; i < m_texts.Count(); ++i)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_texts.At(i).CStr()));
    return combo;
}

bool ValueListCell::OnControlNotify(int32_t code)
{
    if (code != CBN_SELCHANGE)
        return false;
    FromControl();
    return true;
}

VokText ValueListCell::DisplayText() const
{
    const int32_t i = FindChoice(HeldInt());
    return i >= 0 ? const_cast<DynArray<VokText>&>(m_texts).At(i) : VokText();
}

void ValueListCell::ToControl()
{
    // An unknown value gives -1, which clears the selection.
    SendMessageW(m_control, CB_SETCURSEL, FindChoice(HeldInt()), 0);
}

void ValueListCell::FromControl()
{
    const LRESULT chosen = SendMessageW(m_control, CB_GETCURSEL, 0, 0);
    // CB_ERR is negative and fails the test, so the held value is kept.
    if (chosen >= 0 && chosen < m_values.Count())
        SetHeldInt(m_values.At(int32_t(chosen)));
}
