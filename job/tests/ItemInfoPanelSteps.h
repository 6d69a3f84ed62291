// Steps of the item information panel tests, as a user takes them: clicks
// on a row's cell, keys typed into the focused editor.
#ifndef VOK_JOB_TESTS_ITEMINFOPANELSTEPS_H
#define VOK_JOB_TESTS_ITEMINFOPANELSTEPS_H

#include <windows.h>

#include <string>

#include "job/itemprops/ItemInfoPanel.h"

namespace InfoSteps
{

inline POINT CellCentre(EnterItemInfo* panel, int32_t row, int32_t cell = 0)
{
    const RECT& r = panel->RowAt(row)->cellRects.At(cell);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void Click(EnterItemInfo* panel, POINT p)
{
    const LPARAM at = MAKELPARAM(p.x, p.y);
    PostMessageW(panel->Handle(), WM_MOUSEMOVE, 0, at);
    PostMessageW(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(panel->Handle(), WM_LBUTTONUP, 0, at);
}

// Selects the focused editor's text and types over it, key by key.
inline void Type(const std::u16string& text)
{
    HWND editor = GetFocus();
    SendMessageW(editor, EM_SETSEL, 0, -1);
    for (char16_t c : text)
        PostMessageW(editor, WM_CHAR, WPARAM(c), 0);
}

// Types over the editor the click at p opened: the panel's child there, or
// the focused window when the panel shows none (the focus leaves the thread
// when another program's window is activated on a shared display).
inline void TypeAt(EnterItemInfo* panel, POINT p, const std::u16string& text)
{
    HWND editor = ChildWindowFromPointEx(panel->Handle(), p, CWP_SKIPINVISIBLE);
    if (!editor || editor == panel->Handle())
        editor = GetFocus();
    SendMessageW(editor, EM_SETSEL, 0, -1);
    for (char16_t c : text)
        PostMessageW(editor, WM_CHAR, WPARAM(c), 0);
}

inline void Key(UINT key)
{
    HWND editor = GetFocus();
    PostMessageW(editor, WM_KEYDOWN, key, 0);
    PostMessageW(editor, WM_KEYUP, key, 0);
}

inline std::u16string TextOf(HWND window)
{
    WCHAR text[200] = {};
    GetWindowTextW(window, text, 200);
    return reinterpret_cast<const char16_t*>(text);
}

} // namespace InfoSteps

#endif
