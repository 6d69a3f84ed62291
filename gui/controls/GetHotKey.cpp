/*
 * Turns a text edit into a field that records a key combination instead of typed characters. Each
 * key press replaces the held key code and the modifier flags, and ShowKey rewrites the visible
 * text from these two. Load and Save move the pair between the field and the two bound variables,
 * so the text is never parsed back.
 */
#include "gui/controls/GetHotKey.h"

GetHotKey::GetHotKey(DialogFrame* dialog, int32_t controlId, int32_t* keyVariable,
                     int32_t* modifiersVariable)
    : TextEdit(dialog, controlId), m_modifiersVariable(nullptr), m_modifiers(0)
{
    InitHotKey(keyVariable, modifiersVariable);
}

GetHotKey::GetHotKey(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                     int32_t* keyVariable, int32_t* modifiersVariable)
    : TextEdit(parent, layout, style, controlId), m_modifiersVariable(nullptr), m_modifiers(0)
{
    Control::Create();
    BindUpdate();
    InitHotKey(keyVariable, modifiersVariable);
}

GetHotKey::~GetHotKey()
{
    RemoveHandler(::Bind(this, &GetHotKey::OnKeyDown), WM_KEYDOWN, -1, 0, nullptr);
    RemoveHandler(::Bind(this, &GetHotKey::OnKeyDown), WM_SYSKEYDOWN, -1, 0, nullptr);
}

void GetHotKey::InitHotKey(int32_t* keyVariable, int32_t* modifiersVariable)
{
    SetInternalKind(DataKindInt);
    BindInt(keyVariable);
    m_modifiersVariable = modifiersVariable;
    m_modifiers = 0;
    // Keys pressed together with Alt arrive as WM_SYSKEYDOWN, so both messages lead to the same
    // method.
    AddHandler(::Bind(this, &GetHotKey::OnKeyDown), WM_KEYDOWN, -1, 0, nullptr);
    AddHandler(::Bind(this, &GetHotKey::OnKeyDown), WM_SYSKEYDOWN, -1, 0, nullptr);
    // Asks the dialog to leave keys such as Tab, Enter and Escape to this field.
    m_dlgCode = DLGC_WANTALLKEYS;
    if (DataStore::Load() && m_modifiersVariable)
        m_modifiers = *m_modifiersVariable;
    ShowKey();
}

// Changes only the addresses; the held modifiers and the shown text follow at the next Load.
void GetHotKey::Bind(int32_t* keyVariable, int32_t* modifiersVariable)
{
    BindInt(keyVariable);
    m_modifiersVariable = modifiersVariable;
}

int32_t GetHotKey::Load()
{
    int32_t result = DataStore::Load();
    if (result && m_modifiersVariable)
        m_modifiers = *m_modifiersVariable;
    ShowKey();
    return result;
}

int32_t GetHotKey::Save()
{
    int32_t result = DataStore::Save();
    // The modifiers are written only when the key was saved, so the two variables stay a pair.
    if (result && m_modifiersVariable)
        *m_modifiersVariable = m_modifiers;
    return result;
}

LRESULT GetHotKey::OnKeyDown(const WinMessage& message)
{
    int32_t key = static_cast<int32_t>(message.wParam & 0xFF);
    if (key == VK_OEM_8 && GetKeyState(VK_CONTROL) < 0) {
        SetHeldInt(0);
        m_modifiers = 0;
    } else if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) {
        SetHeldInt(key);
        m_modifiers = 0;
        if (GetKeyState(VK_CONTROL) < 0)
            m_modifiers |= MOD_CONTROL;
        if (GetKeyState(VK_SHIFT) < 0)
            m_modifiers |= MOD_SHIFT;
        if (GetKeyState(VK_MENU) < 0)
            m_modifiers |= MOD_ALT;
    }
    ShowKey();
    return 1;
}

void GetHotKey::ShowKey()
{
    VokText text;
    int32_t key = HeldInt();
    if (key == 0) {
        text = u"None";
    } else {
        if (m_modifiers & MOD_CONTROL)
            text += u"Ctrl + ";
        if (m_modifiers & MOD_SHIFT)
            text += u"Shift + ";
        if (m_modifiers & MOD_ALT)
            text += u"Alt + ";
        UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
        // GetKeyNameTextW expects the scan code in bits 16 to 23, as in a key message's lParam. A
        // key without a name is shown by its number.
        char16_t name[256] = {};
        int length = GetKeyNameTextW(static_cast<LONG>(scan << 16), reinterpret_cast<WCHAR*>(name),
                                     256);
        if (length > 0)
            text += name;
        else
            text.AppendFormat(u"Key '%i'", key);
    }
    m_typingGuard = 1;
    SetWindowText(text);
    m_typingGuard = 0;
    m_lastAccepted = text;
}
