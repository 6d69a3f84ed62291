/*
 * Offers services by id in a drop-down and shows them in grid cells. ServiceCombo holds at most
 * one row, for the current value, until FillList runs and FillAll builds the grouped list;
 * m_filled tells the two states apart. Refresh returns it to the first state. m_seenCounter keeps
 * the change tick of the services last shown, and OnFocus compares it to notice newer data.
 * ServiceCell formats the value itself and creates a ServiceCombo over its edit value.
 */
#include "database/services/ServiceCombo.h"

#include "core/DynPtrArray.h"
#include "core/UiText.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "gui/window/StdSize.h"

// ---- ServiceCombo ---------------------------------------------------------------

ServiceCombo::ServiceCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable,
                           ServicingInfo* services, bool noneAllowed)
    : ReportViewCombo(dialog, controlId, variable, true, false),
      m_list(services ? &services->services : nullptr), m_services(services),
      m_noneAllowed(noneAllowed ? 1 : 0), m_filled(0), m_seenCounter(0)
{
    // Adds the second column, which holds the owner text. It must exist before Refresh, because
    // loading the current value already writes to it.
    AddColumn(-1);
    Refresh(true);
}

ServiceCombo::ServiceCombo(Window* parent, StdSize* size, uint32_t style, int32_t controlId,
                           int32_t* variable, ServicingInfo* services, bool noneAllowed)
    : ReportViewCombo(parent, size, style | 0x200000, controlId, variable, true, false),
      m_list(services ? &services->services : nullptr), m_services(services),
      m_noneAllowed(noneAllowed ? 1 : 0), m_filled(0), m_seenCounter(0)
{
    AddColumn(-1);
    Refresh(true);
}

// Without a ServicingInfo the change tick stays 0 and OnFocus skips its reload check, so the
// caller must refresh the combo after changing the list.
ServiceCombo::ServiceCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable,
                           ServiceList* list, bool noneAllowed)
    : ReportViewCombo(dialog, controlId, variable, true, false), m_list(list),
      m_services(nullptr), m_noneAllowed(noneAllowed ? 1 : 0), m_filled(0), m_seenCounter(0)
{
    AddColumn(-1);
    Refresh(true);
}

ServiceCombo::~ServiceCombo() = default;

VokText ServiceCombo::DisplayName(ServiceType* service)
{
    return service ? service->GetDisplayText(false, true, false) : VokText();
}

VokText ServiceCombo::OwnerText(ServiceType* service)
{
    return service ? service->owner.Describe() : VokText();
}

uint32_t ServiceCombo::DatabaseCounter() const
{
    return m_services ? m_services->ChangeTick() : 0;
}

void ServiceCombo::SetServicingInfo(ServicingInfo* services)
{
    // Both pointers change together, and m_list points into the ServicingInfo, which must
    // therefore outlive its use here. Refresh comes last because it reads them.
    m_services = services;
    m_list = services ? &services->services : nullptr;
    Refresh(true);
}

void ServiceCombo::SetServiceList(ServiceList* list)
{
    // Clearing this ends the checks on focus, which would otherwise follow the former services.
    m_services = nullptr;
    m_list = list;
    Refresh(true);
}

void ServiceCombo::Refresh(bool full)
{
    ResetContent(false);
    // Makes the next FillList rebuild the rows. A full refresh goes through Load and reads the
    // bound variable again; otherwise the value already held is shown.
    m_filled = 0;
    if (full)
        Load();
    else
        ShowCurrentValue();
}

// Returns 1 only when the value was loaded and a row for it could be selected. A filled list keeps
// its rows and only the selection moves.
int32_t ServiceCombo::Load()
{
    if (!DataStore::Load())
        return 0;
    if (!m_filled)
        ShowCurrentValue();
    const bool found = SelectById(HeldInt());
    Invalidate(nullptr, false);
    return found ? 1 : 0;
}

// Runs only while m_filled is 0, since it replaces the rows with at most one. An id that the list
// does not know leaves the combo empty.
void ServiceCombo::ShowCurrentValue()
{
    ResetContent(false);
    const int32_t value = HeldInt();
    if (m_noneAllowed && value == 0) {
        AddItem(VokText(UiText(38)), -1, 0, -1);
    } else if (value == ServiceValueVaries) {
        AddItem(VokText(UiText(2463)), -1, ServiceValueVaries, -1);
    } else if (m_list) {
        if (ServiceType* service = m_list->FindService(value)) {
            int32_t row = AddItem(DisplayName(service), -1, value, -1);
            SetItemText(row, 1, OwnerText(service));
        }
    }
    m_seenCounter = DatabaseCounter();
    SelectById(value);
}

void ServiceCombo::FillAll()
{
    ResetContent(false);
    // Leaves m_filled at 0, so a list set later can still be filled.
    if (!m_list)
        return;
    if (m_noneAllowed)
        AddItem(VokText(UiText(38)), -1, 0, -1);
    DynPtrArray<VokText> groups(true);
    m_list->CollectGroups(groups, true);
    // The index in groups serves as the group id, which the search below relies on.
    for (int32_t g = 0; g < groups.Count(); ++g)
        AddGroup(*groups.At(g), g, -1);
    for (int32_t i = 0; i < m_list->GetCount(); ++i) {
        ServiceType* service = m_list->GetAt(i);
        if (!service)
            continue;
        // A service without a group goes into the first group, or outside any group (-1) when
        // there are none. A name that matches no group also stays at -1.
        int32_t group = -1;
        if (service->Group().IsEmpty()) {
            group = groups.Count() > 0 ? 0 : -1;
        } else {
            for (int32_t g = 0; g < groups.Count() && group < 0; ++g)
                if (groups.At(g)->EqualsExact(service->Group()))
                    group = g;
        }
        int32_t row = AddItem(DisplayName(service), group, service->id, -1);
        SetItemText(row, 1, OwnerText(service));
    }
    // Sorting comes before the "varies" row is added, so that row stays at the end. It is offered
    // only while it is the held value.
    Sort();
    if (HeldInt() == ServiceValueVaries)
        AddItem(VokText(UiText(2463)), -1, ServiceValueVaries, -1);
    m_seenCounter = DatabaseCounter();
    m_filled = 1;
}

bool ServiceCombo::FillList()
{
    if (!m_filled) {
        BeginRedrawLock();
        FillAll();
        EndRedrawLock(true, false);
        // Rebuilding the rows lost the selection, so the held value is selected again.
        SelectById(HeldInt());
    }
    return true;
}

LRESULT ServiceCombo::OnFocus(const WinMessage& message)
{
    if (message.message == WM_SETFOCUS && m_services) {
        // The reload comes first so that the tick test below also covers it. That test catches
        // changes made elsewhere in the program too.
        if (m_services->FileChangedOnDisk())
            m_services->Load(Handle(), true);
        if (m_services->ChangeTick() != m_seenCounter)
            Refresh(true);
    }
    return ReportViewCombo::OnFocus(message);
}

// ---- ServiceCell ------------------------------------------------------------------

ServiceCell::ServiceCell(MultiBox* grid, int32_t* variable, ServicingInfo* services,
                         int32_t tabOrder, int32_t dropOption)
    : DatabaseCell(grid, variable, tabOrder), m_services(services), m_dropOption(dropOption)
{
}

// An id that cannot be found shows the same text as 0 with an asterisk added, which keeps a lost
// service apart from a deliberate none.
VokText ServiceCell::GetDisplayText() const
{
    const int32_t value = HeldInt();
    if (value == 0)
        return VokText(UiText(38));
    if (value == ServiceValueVaries)
        return VokText(UiText(2463));
    if (ServiceType* service = m_services ? m_services->GetService(value) : nullptr)
        return ServiceCombo::DisplayName(service);
    VokText text(UiText(38));
    text += VokText(u"*");
    return text;
}

VokText ServiceCell::GetTipText() const
{
    ServiceType* service = m_services ? m_services->GetService(HeldInt()) : nullptr;
    return ServiceCombo::OwnerText(service);
}

// The combo is bound to m_editValue and not to the cell's own variable. None is allowed, so the
// cell can be set back to 0; the 10 by 10 rectangle is only a starting size.
ReportViewCombo* ServiceCell::CreateEditor(Window* parent, int32_t controlId)
{
    // The drop-down option is handed on unchanged; the list has no use for it.
    return new ServiceCombo(parent, StdSize::FromRect(RECT{0, 0, 10, 10}), 0x40200100, controlId,
                            &m_editValue, m_services, true);
}

void ServiceCell::Reload(bool flag)
{
    if (flag)
        DataStore::Load();
    // The cast relies on CreateEditor, which makes only ServiceCombo editors. The edit value is
    // updated first because a full refresh loads the combo from it.
    if (ServiceCombo* combo = static_cast<ServiceCombo*>(m_editor)) {
        m_editValue = HeldInt();
        combo->Refresh(flag);
    }
}
