/*
 * Asks for the filter values of a report in a dialog whose rows are built at run time, one per
 * entry. The constructor decides for each entry whether it gets a drop-down list or a text field,
 * SetUpControls creates the matching controls, and Accept writes the input back into the entries.
 * The choice lists and choice numbers run parallel to the entries by index, so all three must keep
 * the same length and order.
 */
#include "reports/engine/UserFilterPrompt.h"

#include <windows.h>

#include "app/ResourceTexts.h"
#include "gui/resources/VokResources.h"
#include "reports/engine/FilterChoiceList.h"
#include "reports/tasks/FilterPromptEntry.h"

UserFilterPrompt::UserFilterPrompt(Window* owner, const VokText& title,
                                   DynPtrArray<FilterPromptEntry>& entries)
    : FormDialog(owner, ResourceRef(IDD_USER_FILTER_PROMPT, GetGuiResourceModule().CStr()), true,
                 true),
      m_title(title), m_entries(entries)
{
    SetPlacementName(u"User Filter Prompt");
    // Both arrays get an element for every entry, even one without a list, because the other
    // methods look them up by the entry's index. A null list marks a plain text field; a list
    // without values is dropped for the same treatment.
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        const FilterPromptEntry* entry = m_entries.At(i);
        const int32_t field = FilterChoiceList::SingleFieldOf(*entry);
        FilterChoiceList* list = field >= 0 ? new FilterChoiceList(field) : nullptr;
        if (list && list->Count() == 0) {
            delete list;
            list = nullptr;
        }
        int32_t number = 0;
        // A list answer of an earlier run is "#" and the value's number.
        if (list && entry->answer.CStr()[0] == u'#') {
            // Only digits up to the end of the text count: "#12" gives 12, while "#" and "#1a"
            // leave the number at 0, the same as for an entry with no earlier answer.
            const char16_t* p = entry->answer.CStr() + 1;
            bool digits = false;
            int32_t value = 0;
            for (; *p >= u'0' && *p <= u'9'; ++p) {
                value = value * 10 + (*p - u'0');
                digits = true;
            }
            if (digits && *p == 0)
                number = value;
        }
        m_choiceLists.InsertAt(list, -1);
        m_choiceNumbers.InsertAt(number, -1);
    }
}

UserFilterPrompt::~UserFilterPrompt()
{
}

const FilterChoiceList* UserFilterPrompt::ChoiceList(int32_t i) const
{
    return i >= 0 && i < m_choiceLists.Count() ? m_choiceLists.Items()[i] : nullptr;
}

// An index out of range gives 0, which is also the starting number of an entry without an earlier
// choice.
int32_t UserFilterPrompt::ChoiceNumber(int32_t i) const
{
    return i >= 0 && i < m_choiceNumbers.Count() ? const_cast<DynArray<int32_t>&>(m_choiceNumbers).At(i)
                                                 : 0;
}

LRESULT UserFilterPrompt::SetUpControls(const WinMessage&)
{
    VokText caption;
    caption.Format(u"Enter Filter(s) for \"%s\"", m_title.CStr());
    SetText(caption.CStr());

    HWND dialog = Handle();
    // MapDialogRect turns dialog units into pixels in place, so the margins and the row height
    // follow the dialog's font.
    RECT units = {4, 4, 0, 10};
    MapDialogRect(dialog, &units);
    const int margin = units.left;
    const int rowHeight = units.bottom;
    RECT client;
    ::GetClientRect(dialog, &client);
    // Labels take the left third, fields the rest. With a client width of 300 and a margin of 6, a
    // label spans 6 to 94 and its field 100 to 294.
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
        const FilterChoiceList* list = ChoiceList(i);
        HWND edit = nullptr;
        if (list) {
            // Sorted by text, each value keeping its number; the drop-down
            // part 200 pixels high.
            edit = CreateWindowExW(0, u"COMBOBOX", u"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL |
                                       CBS_DROPDOWNLIST | CBS_SORT,
                                   third, top, client.right - margin - third, rowHeight + 200,
                                   dialog, reinterpret_cast<HMENU>(intptr_t(AnswerControlId(i))),
                                   instance, nullptr);
            for (int32_t c = 0; c < list->Count(); ++c) {
                // Because the box sorts, CB_ADDSTRING returns the position where the text landed,
                // not c. The value's number is stored there as item data, which stays with the
                // item when later insertions move it. Negative results are errors and get no
                // number.
                const LRESULT at = SendMessageW(edit, CB_ADDSTRING, 0,
                                                reinterpret_cast<LPARAM>(list->Text(c).CStr()));
                if (at >= 0)
                    SendMessageW(edit, CB_SETITEMDATA, WPARAM(at), LPARAM(c));
            }
            // The row is found by its stored number, since sorting makes its position differ from
            // it. If no item carries the number, nothing is selected.
            const int32_t chosen = ChoiceNumber(i);
            const LRESULT count = SendMessageW(edit, CB_GETCOUNT, 0, 0);
            for (LRESULT k = 0; k < count; ++k)
                if (SendMessageW(edit, CB_GETITEMDATA, WPARAM(k), 0) == chosen)
                    SendMessageW(edit, CB_SETCURSEL, WPARAM(k), 0);
        } else {
            edit = CreateWindowExW(
                WS_EX_CLIENTEDGE, u"EDIT", entry->answer.CStr(),
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, third, top,
                client.right - margin - third, rowHeight,
                dialog, reinterpret_cast<HMENU>(intptr_t(AnswerControlId(i))), instance, nullptr);
        }
        SendMessageW(label, WM_SETFONT, WPARAM(font), 0);
        SendMessageW(edit, WM_SETFONT, WPARAM(font), 0);
        if (!first)
            first = edit;
        top += rowHeight + margin;
    }

    // The buttons move below the rows and the dialog grows by them.
    const int grown = top - units.top;
    // Window rectangles are in screen coordinates, but a child is placed relative to its parent,
    // hence the mapping. Three rows of 20 pixels with a margin of 6 move the buttons down by 78.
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
    // The base class decides first; if it refuses, its result is passed on before any answer has
    // changed.
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        HWND edit = GetDlgItem(Handle(), AnswerControlId(i));
        if (!edit)
            continue;
        if (ChoiceList(i)) {
            // Without a selection the number from the constructor stays, so an earlier answer such
            // as "#7" is written back unchanged even if no item matches it. The "#" form is what
            // the constructor reads on the next run.
            const LRESULT selected = SendMessageW(edit, CB_GETCURSEL, 0, 0);
            if (selected != CB_ERR)
                m_choiceNumbers.At(i) = int32_t(SendMessageW(edit, CB_GETITEMDATA, WPARAM(selected), 0));
            m_entries.At(i)->answer.Format(u"#%i", int(m_choiceNumbers.At(i)));
            continue;
        }
        const int length = GetWindowTextLengthW(edit);
        VokText answer;
        if (length > 0) {
            // The reported length leaves out the terminating null, so the buffer needs one more
            // character. An empty field skips this and stores an empty answer.
            WCHAR* buffer = new WCHAR[length + 1];
            GetWindowTextW(edit, buffer, length + 1);
            answer = reinterpret_cast<const char16_t*>(buffer);
            delete[] buffer;
        }
        m_entries.At(i)->answer = answer;
    }
    return 0;
}
