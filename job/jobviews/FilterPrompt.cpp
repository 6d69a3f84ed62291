/*
 * Runs a dialog in which the user edits a filter expression, and afterwards applies that
 * expression to a job's items. The constructor copies the caller's expression and history into
 * members, and the controls and OnCommand work on those copies. Accept writes both back through
 * the stored pointers, so these must stay valid while the dialog is open. SelectItems is a
 * separate step that tests each item of a job against the answer held at that moment.
 */
#include "job/jobviews/FilterPrompt.h"

#include <windows.h>

#include "estimating/ItemCostVariation.h"
#include "gui/controls/Button.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "reports/engine/FilterCondition.h"
#include "reports/layout/ReportContext.h"

namespace {

// The template is filled on the first call and shared by later ones; a second filling would double
// the controls, hence the test on ItemCount.
const DialogTemplate* FilterPromptTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() > 0)
        return &t;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 260, 150, u"^4970");
    t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 246, 12,
           FilterPrompt::IdExpression, u"");
    // There is no LBS_SORT here, and there must not be: OnCommand takes a row number of the list
    // box as an index into m_history.
    t.Item(DialogTemplate::ListBoxClass,
           LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP, 7, 24,
           190, 80, FilterPrompt::IdHistory, u"");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 203, 24, 50, 14,
           FilterPrompt::IdRemove, u"^266");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 203, 42, 50, 14,
           FilterPrompt::IdClear, u"^38");
    t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 110, 190, 10,
           FilterPrompt::IdHideOthers, u"^4971");
    t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 122, 190, 10,
           FilterPrompt::IdHideXRefs, u"Hide XRefs");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 149, 131, 50, 14, IDOK,
           u"^47");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 203, 131, 50, 14, IDCANCEL,
           u"^48");
    return &t;
}

// Both character types are 16 bits wide on Windows, so the cast changes the type alone. Nothing is
// copied, so use the result while the text is alive and unchanged.
LPCWSTR W(const VokText& text)
{
    return reinterpret_cast<LPCWSTR>(text.CStr());
}

} // namespace

FilterPrompt::FilterPrompt(Window* parent, const int32_t* fieldIds, VokText* expression,
                           DynPtrArray<VokText>* history, int32_t optionA, int32_t optionB)
    : FormDialog(parent, FilterPromptTemplate(), true, true), m_editor(nullptr),
      m_answer(expression ? *expression : VokText()), m_answerOut(expression),
      m_fieldIds(fieldIds), m_historyOut(history), m_optionA(optionA), m_optionB(optionB)
{
    SetPlacementName(u"Filter Prompt");
    // Null entries are skipped here, which lets FillHistory and Accept dereference every entry
    // without a check. The texts are cloned so that Remove and Clear leave the caller's list alone
    // until Accept.
    if (history)
        for (int32_t i = 0; i < history->Count(); ++i)
            if (history->Items()[i])
                m_history.InsertAt(new VokText(*history->Items()[i]), -1);
}

FilterPrompt::~FilterPrompt() = default;

LRESULT FilterPrompt::SetUpControls(const WinMessage&)
{
    m_editor = new TextEdit(this, IdExpression, &m_answer);
    m_editor->Load();
    new CheckBox(this, IdHideOthers, &m_optionA, 1);
    new CheckBox(this, IdHideXRefs, &m_optionB, 1);
    FillHistory();
    SetFocus(m_editor->Handle());
    SetFlags(Flags() | 4);
    return 0;
}

// Rebuilds the list box from m_history, so row i shows entry i again. Call it after each change to
// m_history, or the row numbers used in OnCommand point at other entries.
void FilterPrompt::FillHistory()
{
    HWND list = GetDlgItem(Handle(), IdHistory);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < m_history.Count(); ++i)
        SendMessageW(list, LB_ADDSTRING, 0, LPARAM(W(*m_history.Items()[i])));
    // An empty history disables the list and both buttons, and a later call with entries enables
    // them again.
    const BOOL any = m_history.Count() > 0 ? TRUE : FALSE;
    EnableWindow(list, any);
    EnableWindow(GetDlgItem(Handle(), IdRemove), any);
    EnableWindow(GetDlgItem(Handle(), IdClear), any);
}

LRESULT FilterPrompt::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    HWND list = GetDlgItem(Handle(), IdHistory);
    if (id == IdRemove && code == BN_CLICKED) {
        // Goes from the last row to the first, because the list box keeps its old numbering until
        // FillHistory. With A, B, C, D and rows 1 and 2 selected, this removes C, then B; going
        // upwards would remove B, then D.
        for (int32_t i = m_history.Count() - 1; i >= 0; --i)
            if (SendMessageW(list, LB_GETSEL, WPARAM(i), 0) > 0)
                m_history.RemoveAt(i, true);
        FillHistory();
        return 1;
    }
    if (id == IdClear && code == BN_CLICKED) {
        m_history.DeleteAll();
        FillHistory();
        return 1;
    }
    if (id == IdHistory && code == LBN_SELCHANGE) {
        // The list allows several selected rows for Remove, but an expression is taken over when
        // exactly one is selected. That also fits the single integer that LB_GETSELITEMS fills.
        if (SendMessageW(list, LB_GETSELCOUNT, 0, 0) == 1) {
            int32_t chosen = -1;
            SendMessageW(list, LB_GETSELITEMS, 1, LPARAM(&chosen));
            if (chosen >= 0 && chosen < m_history.Count()) {
                // Replaces whatever the edit field held, and Load shows the new text. Answer()
                // thus changes before OK, while the caller's expression does not.
                m_answer = *m_history.Items()[chosen];
                m_editor->Load();
            }
        }
        return 1;
    }
    return FormDialog::OnCommand(message);
}

// The base class goes first, and a nonzero result from it is passed on before anything has been
// written to the caller.
int32_t FilterPrompt::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    m_answer.Trim();
    if (m_answerOut)
        *m_answerOut = m_answer;
    // An empty answer still clears the caller's expression above, but does not enter the history.
    if (!m_answer.IsEmpty()) {
        // Drops earlier entries equal to the answer apart from case, so the newest spelling moves
        // to the front: a, b, c with the answer B becomes B, a, c.
        for (int32_t i = m_history.Count() - 1; i >= 0; --i)
            if (m_history.Items()[i]->Length() == m_answer.Length() &&
                m_history.Items()[i]->EqualsNoCase(m_answer.CStr()))
                m_history.RemoveAt(i, true);
        m_history.InsertAt(new VokText(m_answer), 0);
    }
    // Replaces the caller's whole list with fresh copies, which also carries over what Remove and
    // Clear took out.
    if (m_historyOut) {
        m_historyOut->DeleteAll();
        for (int32_t i = 0; i < m_history.Count(); ++i)
            m_historyOut->InsertAt(new VokText(*m_history.Items()[i]), -1);
    }
    return 0;
}

int32_t FilterPrompt::SelectItems(DynPtrArray<ItemStruct>& items, ManualNestJob* job) const
{
    if (!job)
        return 0;
    FilterCondition root(m_answer.CStr());
    ReportContext context(job);
    int32_t found = 0;
    for (int32_t i = 0; i < job->items.Count(); ++i) {
        ItemStruct* item = job->items.Items()[i];
        if (!item)
            continue;
        // An item without a cost variation belongs to all of them and goes on to the test.
        if (item->costVariation && !item->costVariation->IsPresentIn(job->currentCostVariation))
            continue;
        context.SetObject(item, 0);
        if (root.TestObject(&context)) {
            // Appends the job's own pointer and leaves earlier entries of the list in place. The
            // result counts what this call added, not the length of the list.
            items.InsertAt(item, -1);
            ++found;
        }
    }
    return found;
}
