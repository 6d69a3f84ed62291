#include "job/browser/SelectJobExisting.h"

#include <windows.h>
#include <commctrl.h>

#include "core/UiText.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "job/browser/JobBrowserView.h"
#include "job/browser/JobKinds.h"
#include "job/browser/NewJobWizard.h"

namespace {

const DialogTemplate* ExistingTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 276, 150, UiText(1741));
        t.Item(DialogTemplate::StaticClass, SS_LEFT | SS_PATHELLIPSIS, 4, 4, 268, 8,
               SelectJobExisting::IdFolder, u"");
        t.Item(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 4, 14,
               268, 132, SelectJobExisting::IdList, u"");
    }
    return &t;
}

} // namespace

SelectJobExisting::SelectJobExisting(NewJobWizard* wizard)
    : PropertyPage(wizard, ExistingTemplate(), UiText(1741), nullptr), m_wizard(wizard)
{
}

SelectJobExisting::~SelectJobExisting() = default;

bool SelectJobExisting::ChoosesOne() const
{
    const int32_t action = m_wizard->typeCode & 0xFF;
    return action == NewJobWizard::CodeOpenJob || action == NewJobWizard::CodeOpenJobB;
}

LRESULT SelectJobExisting::SetUpControls(const WinMessage&)
{
    SetDlgItemTextW(Handle(), IdFolder,
                    reinterpret_cast<const WCHAR*>(m_wizard->projectsFolder.CStr()));
    m_view = new JobBrowserView(this, IdList, m_wizard->flags);
    DynPtrArray<VokText> patterns(true), locks(true);
    JobBrowserFilters(m_wizard->flags, patterns, locks);
    m_view->SetPatterns(patterns, locks);
    m_view->LoadFolder(m_wizard->projectsFolder.CStr(), -1);
    return 0;
}

int32_t SelectJobExisting::OnSetActive(int32_t)
{
    const int32_t action = m_wizard->typeCode & 0xFF;
    if (action != NewJobWizard::CodeOpenJob && action != NewJobWizard::CodeOpenJobB &&
        action != NewJobWizard::CodeCombine && action != NewJobWizard::CodeProcess)
        return 0;
    if (m_view) {
        const LONG_PTR style = GetWindowLongPtrW(m_view->Handle(), GWL_STYLE);
        SetWindowLongPtrW(m_view->Handle(), GWL_STYLE,
                          ChoosesOne() ? (style | LVS_SINGLESEL) : (style & ~LVS_SINGLESEL));
        if (m_view->GetItemCount() > 0 && m_view->GetSelectedCount() == 0)
            m_view->SelectOnly(0, true);
    }
    if (StandardPropertyDialog* sheet = dynamic_cast<StandardPropertyDialog*>(GetDialog()))
        sheet->SetWizardButtons(action == NewJobWizard::CodeCombine
                                    ? (PSWIZB_BACK | PSWIZB_NEXT)
                                    : (PSWIZB_BACK | PSWIZB_FINISH));
    return -2;
}

int32_t SelectJobExisting::OnKillActive(int32_t direction)
{
    if (direction == 0 || !m_view)
        return 1;
    const int32_t count = m_view->GetSelectedCount();
    if (count == 0 || (ChoosesOne() && count != 1)) {
        MessageBeep(MB_ICONWARNING);
        return 0;
    }
    m_wizard->chosenPaths.DeleteAll(true);
    for (int32_t i = 0; i < count; ++i)
        m_wizard->chosenPaths.InsertAt(new VokText(m_view->SelectedPath(i)),
                                       m_wizard->chosenPaths.Count());
    return 1;
}
