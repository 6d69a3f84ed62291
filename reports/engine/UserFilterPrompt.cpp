#include "reports/engine/UserFilterPrompt.h"

#include <windows.h>

#include "app/ResourceTexts.h"
#include "gui/resources/VokResources.h"
#include "reports/tasks/FilterPromptEntry.h"

UserFilterPrompt::UserFilterPrompt(Window* owner, const VokText& title,
                                   DynPtrArray<FilterPromptEntry>& entries)
    : FormDialog(owner, ResourceRef(IDD_USER_FILTER_PROMPT, GetGuiResourceModule().CStr()), true,
                 true),
      m_title(title), m_entries(entries)
{
    SetPlacementName(u"User Filter Prompt");
}

UserFilterPrompt::~UserFilterPrompt()
{
}

LRESULT UserFilterPrompt::SetUpControls(const WinMessage&)
{
    VokText caption;
    caption.Format(u"Enter Filter(s) for \"%s\"", m_title.CStr());
    SetText(caption.CStr());

    HWND dialog = Handle();
    RECT units = {4, 4, 0, 10};
    MapDialogRect(dialog, &units);
    const int margin = units.left;
    const int rowHeight = units.bottom;
    RECT client;
    ::GetClientRect(dialog, &client);
    const int third = (client.right - client.left) / 3;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));

    int top = units.top;
    HWND first = nullptr;
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        const FilterPromptEntry* entry = m_entries.At(i);
        HWND label = CreateWindowExW(0, u"STATIC", entry->placeholder.CStr(),
                                     WS_CHILD | WS_VISIBLE | SS_RIGHT, margin, top,
                                     third - 2 * margin, rowHeight, dialog, nullptr, instance,
                                     nullptr);
        HWND edit = CreateWindowExW(
            WS_EX_CLIENTEDGE, u"EDIT", entry->answer.CStr(),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, third, top,
            client.right - margin - third, rowHeight,
            dialog, reinterpret_cast<HMENU>(intptr_t(AnswerControlId(i))), instance, nullptr);
        SendMessageW(label, WM_SETFONT, WPARAM(font), 0);
        SendMessageW(edit, WM_SETFONT, WPARAM(font), 0);
        if (!first)
            first = edit;
        top += rowHeight + margin;
    }

    // The buttons move below the rows and the dialog grows by them.
    const int grown = top - units.top;
    for (int id : {IDOK, IDCANCEL}) {
        HWND button = GetDlgItem(dialog, id);
        RECT r;
        ::GetWindowRect(button, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(button, nullptr, r.left, r.top + grown, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    RECT frame;
    ::GetWindowRect(dialog, &frame);
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grown,
                 SWP_NOMOVE | SWP_NOZORDER);
    if (first)
        SetFocus(first);
    SetFlags(Flags() | 0x14);
    return 0;
}

int32_t UserFilterPrompt::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        HWND edit = GetDlgItem(Handle(), AnswerControlId(i));
        if (!edit)
            continue;
        const int length = GetWindowTextLengthW(edit);
        VokText answer;
        if (length > 0) {
            WCHAR* buffer = new WCHAR[length + 1];
            GetWindowTextW(edit, buffer, length + 1);
            answer = reinterpret_cast<const char16_t*>(buffer);
            delete[] buffer;
        }
        m_entries.At(i)->answer = answer;
    }
    return 0;
}
