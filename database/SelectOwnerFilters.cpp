/*
 * Shows the offered owners as ticks in a tree and merges the outcome into the caller's filter. The
 * constructor derives one tick per owner from the filter, SetUpControls gives the tree the address
 * of each tick, and Accept compares ticks with the filter. The caller's list must therefore
 * outlive the dialog.
 */
#include "database/SelectOwnerFilters.h"

#include <windows.h>
#include <commctrl.h>

#include "app/ProductKey.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/views/TickTreeView.h"

namespace {

const DialogTemplate* OwnerFiltersTemplate()
{
    static DialogTemplate t;
    // The template is built on the first call and shared by later dialogs.
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 140, 175, u"^8622");
        t.Item(u"SysTreeView32", TVS_CHECKBOXES | WS_BORDER | WS_TABSTOP, 4, 4, 132, 148,
               SelectOwnerFilters::IdOwners, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 36, 156, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 88, 156, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

} // namespace

SelectOwnerFilters::SelectOwnerFilters(Window* parent, const DynArray<uint16_t>& offeredOwners,
                                       DynArray<uint16_t>* filter)
    : FormDialog(parent, OwnerFiltersTemplate(), true, true), m_offered(offeredOwners),
      m_filter(filter)
{
    SetPlacementName(u"Select Owner Filters");
    for (int32_t i = 0; i < m_offered.Count(); ++i) {
        const bool listed = filter && filter->Find(m_offered.At(i)) >= 0;
        m_ticks.InsertAt(listed ? 1 : 0, -1);
    }
}

SelectOwnerFilters::~SelectOwnerFilters() = default;

LRESULT SelectOwnerFilters::SetUpControls(const WinMessage&)
{
    TickTreeView* tree = new TickTreeView(this, IdOwners);
    // The tree holds addresses into m_ticks, so that list must not grow or shrink from here on.
    for (int32_t i = 0; i < m_offered.Count(); ++i)
        tree->AddTickItem(ContentOwnerName(m_offered.At(i)).CStr(), &m_ticks.At(i), -1, nullptr,
                          false);
    tree->Load();
    return 1;
}

int32_t SelectOwnerFilters::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused || !m_filter)
        return refused;
    // Only offered owners are added or removed; other entries in the filter stay, and one already
    // listed is not added twice.
    for (int32_t i = 0; i < m_offered.Count(); ++i) {
        const uint16_t owner = m_offered.At(i);
        const int32_t at = m_filter->Find(owner);
        if (m_ticks.At(i) && at < 0)
            m_filter->InsertAt(owner, -1);
        else if (!m_ticks.At(i) && at >= 0)
            m_filter->RemoveAt(at);
    }
    return 0;
}
