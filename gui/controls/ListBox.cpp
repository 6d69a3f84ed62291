/*
 * Keeps the selected index of a list box in step with a bound integer: Load fetches the held value
 * and selects it, Save reads the selection back and stores it. The window is reached through list
 * box messages, and each call copes with a missing handle.
 */
#include "gui/controls/ListBox.h"

ListBox::ListBox(Window* parent, int32_t controlId, int32_t* variable)
    : Control(parent, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, controlId,
              LBN_SETFOCUS, LBN_KILLFOCUS)
{
    m_className = u"LISTBOX";
    m_exStyle = WS_EX_CLIENTEDGE;
    SetInternalKind(DataKindInt);
    BindInt(variable);
    if (controlId >= 0)
        Control::Create();
}

ListBox::ListBox(DialogFrame* dialog, int32_t controlId, int32_t* variable)
    : Control(dialog, controlId, LBN_SETFOCUS, LBN_KILLFOCUS)
{
    SetInternalKind(DataKindInt);
    BindInt(variable);
}

ListBox::~ListBox() = default;

int32_t ListBox::Load()
{
    int32_t result = DataStore::Load();
    if (result)
        SetCurSel(HeldInt());
    return result;
}

int32_t ListBox::Save()
{
    // Without a window GetCurSel gives -1, which would overwrite the held index.
    if (m_handle)
        SetHeldInt(GetCurSel());
    return DataStore::Save();
}

int32_t ListBox::GetCount()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, LB_GETCOUNT, 0, 0)) : 0;
}

int32_t ListBox::GetCurSel()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, LB_GETCURSEL, 0, 0)) : -1;
}

int32_t ListBox::SetCurSel(int32_t index)
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, LB_SETCURSEL, index, 0)) : -1;
}
