/*
 * Lists the sources that the entries of a database came from, and lets the user release ticked
 * sources or compact the database. Refresh asks the database for a usage report and rebuilds the
 * list, the buttons and the compact caption from it. The rows are tied to the ticks in that
 * report, which Release reads back and passes to the database, so list and report have to be
 * renewed together. After compacting or a successful release, m_changed is set and Refresh runs
 * again.
 */
#include "database/DatabaseManager.h"

#include <windows.h>
#include <commctrl.h>

#include "app/ResourceTexts.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/StaticText.h"
#include "gui/controls/ToolTipCtrl.h"
#include "gui/resources/VokResources.h"
#include "gui/views/TickListView.h"
#include "gui/window/Window.h"

namespace {

constexpr int32_t kManagerTitleText = 6175;
constexpr int32_t kWarningTitle = 1580;
constexpr int32_t kSourceColumn = 1910;
constexpr int32_t kSectionsColumn = 4683;
constexpr int32_t kNothingText = 4684;
constexpr int32_t kCompactCaption = 4678;
constexpr int32_t kGapsWord = 4725;
constexpr int32_t kSureText = 6178;
constexpr int32_t kCompactedText = 6198;

} // namespace

DatabaseManager::DatabaseManager(Window* parent, VokDatabase* database, bool allowCompact)
    : FormDialog(parent, ResourceRef(IDD_DATABASE_MANAGER, GetGuiResourceModule().CStr()), true,
                 true),
      m_database(database), m_allowCompact(allowCompact ? 1 : 0)
{
    SetPlacementName(u"Database Manager");
}

DatabaseManager::~DatabaseManager()
{
    m_report.Reset();
}

LRESULT DatabaseManager::SetUpControls(const WinMessage&)
{
    m_info = new StaticText(this, IdInfo);
    m_list = new TickListView(this, IdList);
    ListView_SetExtendedListViewStyleEx(m_list->Handle(), LVS_EX_FULLROWSELECT,
                                        LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, UiText(kSourceColumn), LVCFMT_LEFT, 150);
    m_list->InsertColumn(1, UiText(kSectionsColumn), LVCFMT_LEFT, 250);
    m_compact = new PushButton(this, IdCompact);
    m_remove = new PushButton(this, IdRemove);
    m_keep = new PushButton(this, IdKeep);
    m_compact->Enable(m_allowCompact != 0);
    m_tips = new ToolTipCtrl(this);
    // Runs last because it fills the list and uses the buttons and tooltip made above; true allows
    // a message when there is nothing to show.
    Refresh(true);
    return 0;
}

LRESULT DatabaseManager::OnCommand(const WinMessage& message)
{
    if (HIWORD(message.wParam) == BN_CLICKED) {
        switch (LOWORD(message.wParam)) {
        case IdCompact: OnCompact(); return 1;
        case IdRemove: OnRemove(); return 1;
        case IdKeep: OnKeep(); return 1;
        default: break;
        }
    }
    return FormDialog::OnCommand(message);
}

int32_t DatabaseManager::Tell(const VokText& text, int32_t titleText, uint32_t flags)
{
    return UiMessageBox(text.CStr(), UiText(titleText), flags, 0, Handle());
}

// Remove and keep share one state, since both work on the ticked sources.
void DatabaseManager::EnableButtons(bool remove, bool compact)
{
    if (m_remove)
        m_remove->Enable(remove);
    if (m_keep)
        m_keep->Enable(remove);
    if (m_compact)
        m_compact->Enable(compact);
}

void DatabaseManager::Refresh(bool tellWhenEmpty)
{
    // The rows were given addresses of the report's ticks, so they go before the report is reset.
    if (m_list)
        m_list->DeleteAllItems(false);
    m_report.Reset();
    // The tip is built anew below, so the old tool is removed before the button is registered
    // again.
    if (m_tips && m_compact)
        m_tips->RemoveTool(m_compact);
    BeginWaitCursor(this);

    if (m_database)
        m_database->ReportUsage(m_report);
    for (int32_t i = 0; i < m_report.SourceCount(); ++i) {
        // Taken by reference because its address goes to the row: a tick there must change the
        // report's own element.
        int32_t& tick = m_report.ticks.At(i);
        tick = 0;
        if (!m_list)
            continue;
        const int32_t row = m_list->AddTickItem(m_report.sources.At(i)->CStr(), &tick);
        if (row >= 0)
            m_list->SetItemText(row, 1, m_report.sourceSections.At(i)->CStr());
    }
    if (m_list) {
        // Index -1 addresses all rows, so this clears the selection of the whole list.
        ListView_SetItemState(m_list->Handle(), -1, 0, LVIS_SELECTED);
        InvalidateRect(m_list->Handle(), nullptr, TRUE);
    }
    EndWaitCursor(this);

    const bool allow = m_allowCompact != 0;
    // With gaps but no sources the list is empty and remove and keep are enabled all the same;
    // Release then stops because nothing is ticked. Gaps count only where compacting is allowed.
    if (m_report.SourceCount() > 0 || (allow && m_report.gaps > 0)) {
        EnableButtons(true, allow);
    } else {
        // The first fill from SetUpControls passes true; after compacting or releasing, the done
        // message appears instead.
        if (tellWhenEmpty)
            Tell(VokText(UiText(kNothingText)), kManagerTitleText, MB_ICONINFORMATION | MB_OK);
        EnableButtons(false, false);
    }

    VokText caption(UiText(kCompactCaption));
    // For a percent text of 12 this adds "(12% ", the gaps word and a closing bracket to the
    // caption.
    caption += u" (";
    caption += UsageReport::PercentText(m_report.GapPercent());
    caption += u"% ";
    caption += UiText(kGapsWord);
    caption += u')';
    VokText tip;
    for (int32_t i = 0; i < m_report.gapTexts.Count(); ++i) {
        tip += u"\n ";
        tip += *m_report.gapTexts.At(i);
    }
    if (m_compact) {
        m_compact->SetText(caption.CStr());
        if (m_tips)
            m_tips->AddTool(m_compact, tip.CStr());
    }
}

int32_t DatabaseManager::OnCompact()
{
    if (!m_allowCompact)
        return 0;
    ValidateControls();
    if (Tell(VokText(UiText(kSureText)), kWarningTitle, MB_ICONWARNING | MB_YESNO) != IDYES)
        return 0;
    if (m_database)
        m_database->Compact();
    m_changed = true;
    Refresh(false);
    Tell(VokText(UiText(kCompactedText)), kManagerTitleText, MB_ICONINFORMATION | MB_OK);
    return 0;
}

// Shared by remove and keep, which differ in the mode and the two texts. Returns the number
// reported by ReleaseTickedSources, or 0 when nothing is ticked or the question is not answered
// with Yes.
int32_t DatabaseManager::Release(int32_t mode, int32_t questionText, int32_t doneText)
{
    ValidateControls();
    bool ticked = false;
    for (int32_t i = 0; i < m_report.ticks.Count() && !ticked; ++i)
        ticked = m_report.ticks.At(i) != 0;
    if (!ticked)
        return 0;
    VokText question(UiText(questionText));
    question += u"\n\n";
    question += UiText(kSureText);
    if (Tell(question, kWarningTitle, MB_ICONWARNING | MB_YESNO) != IDYES)
        return 0;
    const int32_t n = m_database ? m_database->ReleaseTickedSources(m_report, mode) : 0;
    // With 0 the list stays as it is, ticks included, and no done message appears.
    if (n > 0) {
        m_changed = true;
        Refresh(false);
        Tell(VokText(UiText(doneText)), kManagerTitleText, MB_ICONINFORMATION | MB_OK);
    }
    return n;
}

int32_t DatabaseManager::OnRemove()
{
    Release(DbHolder::ReleaseDelete, 6177, 4686);
    return 0;
}

int32_t DatabaseManager::OnKeep()
{
    Release(DbHolder::ReleaseAdopt, 6179, 6176);
    return 0;
}
