/*
 * Lets the user pick one entry from a list of texts or numbers that ends with a marker value. The
 * constructor counts the entries and checks the caller's start index, SetUpControls fills the
 * combo box, and Accept hands the index back. The combo box works on a private copy of that index,
 * so the caller's variable stays as it was until the dialog is accepted. The value array is not
 * copied and must outlive the set-up of the controls.
 */
#include "gui/dialogs/SelectComboDlg.h"

#include <windows.h>

#include "core/UiText.h"
#include "core/VokText.h"
#include "gui/controls/ComboBox.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

// More entries than this are taken for a list that lost its end.
const int32_t kSelectComboMostEntries = 1000;

const DialogTemplate* SelectComboTemplate()
{
    // Built on the first call and shared by later dialogs; a template that already has items is
    // complete.
    static DialogTemplate t;
    if (t.ItemCount() > 0)
        return &t;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 180, 64, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 8, 8, 164, 8, SelectComboDlg::IdHeading, u":");
    // The height of 120 exceeds the dialog's 64 because for a drop-down combo box it includes the
    // opened list.
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 8, 20, 164,
           120, SelectComboDlg::IdList, u"");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 68, 42, 50, 14, IDOK,
           u"^47");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 122, 42, 50, 14, IDCANCEL,
           u"^48");
    return &t;
}

} // namespace

SelectComboDlg::SelectComboDlg(Window* parent, int32_t captionTextIn, int32_t headingTextIn,
                               const int32_t* valuesIn, int32_t* resultIn, bool numberedIn,
                               bool rawNumbersIn)
    : FormDialog(parent, SelectComboTemplate(), true, true), captionText(captionTextIn),
      headingText(headingTextIn), values(valuesIn), result(resultIn), numbered(numberedIn),
      rawNumbers(rawNumbersIn)
{
    SetPlacementName(u"Select Combo");
    // The tests run in this order so that a null array or an entry past the limit is never read.
    // The values 12, 40, ListEnd give a count of 2.
    while (values && count < kSelectComboMostEntries && values[count] != ListEnd)
        ++count;
    const int32_t start = result ? *result : 0;
    // A start index outside the list falls back to the first entry: with three entries, -1 and 3
    // both become 0.
    chosen = start >= 0 && start < count ? start : 0;
}

SelectComboDlg::~SelectComboDlg() = default;

LRESULT SelectComboDlg::SetUpControls(const WinMessage&)
{
    SetWindowTextW(Handle(), reinterpret_cast<LPCWSTR>(UiText(captionText)));
    SetDlgItemTextW(Handle(), IdHeading, reinterpret_cast<LPCWSTR>(UiText(headingText)));
    list = new ComboBox(this, IdList, &chosen);
    for (int32_t i = 0; i < count; ++i) {
        VokText entry;
        // numbered wins when both flags are set. The printed number is one higher than the index
        // that Accept returns.
        if (numbered)
            entry.Format(u"%i %s", i + 1, UiText(values[i]));
        else if (rawNumbers)
            entry.Format(u"%i", values[i]);
        else
            entry = UiText(values[i]);
        list->AddString(entry.CStr());
    }
    SetFlags(Flags() | CentreOnParentToo);
    // Follows the filling of the list, so that the start index has an entry to select.
    LoadControls();
    return 1;
}

int32_t SelectComboDlg::Accept()
{
    const int32_t refused = FormDialog::Accept();
    // The caller's index is written only when the base class did not refuse. With an empty list no
    // index passes the range test, so nothing is written.
    if (refused == 0 && result && chosen >= 0 && chosen < count)
        *result = chosen;
    return refused;
}

bool SelectComboDlg::Choose(Window* parent, int32_t captionTextIn, int32_t headingTextIn,
                            const int32_t* valuesIn, int32_t& resultIn)
{
    SelectComboDlg dialog(parent, captionTextIn, headingTextIn, valuesIn, &resultIn);
    // An empty list is never shown and counts as not accepted, leaving resultIn unchanged.
    if (dialog.EntryCount() == 0)
        return false;
    dialog.Run(true);
    return dialog.IsAccepted();
}
