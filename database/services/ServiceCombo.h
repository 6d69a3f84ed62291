// ServiceCombo: the drop-down that chooses a service by its id, grouped by
// the services' groups with each service's owner in a second column. It
// shows only the current service until it is opened, and notices when the
// services were reloaded or their file changed. ServiceCell: the grid cell
// that shows a service's name and edits it with a ServiceCombo.
#ifndef VOK_DATABASE_SERVICES_SERVICECOMBO_H
#define VOK_DATABASE_SERVICES_SERVICECOMBO_H

#include <cstdint>

#include "core/VokText.h"
#include "database/DbCell.h"
#include "gui/dataviews/ReportViewCombo.h"

class ServiceList;
class ServiceType;
class ServicingInfo;

// Bound value of several different services.
enum : int32_t { ServiceValueVaries = -100000 };

class ServiceCombo : public ReportViewCombo
{
public:
    ServiceCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable,
                 ServicingInfo* services, bool noneAllowed);
    // In-place editor of a grid.
    ServiceCombo(Window* parent, StdSize* size, uint32_t style, int32_t controlId,
                 int32_t* variable, ServicingInfo* services, bool noneAllowed);
    // Over a bare list, with no services database.
    ServiceCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable, ServiceList* list,
                 bool noneAllowed);
    ~ServiceCombo() override;

    void SetServicingInfo(ServicingInfo* services);
    void SetServiceList(ServiceList* list);
    // Empties the combo; full loads the bound value again.
    void Refresh(bool full);
    bool IsFilled() const { return m_filled != 0; }

    bool FillList() override;
    LRESULT OnFocus(const WinMessage& message) override;
    int32_t Load() override;

    // A service's name with its source tag, and its owner text.
    static VokText DisplayName(ServiceType* service);
    static VokText OwnerText(ServiceType* service);

private:
    void ShowCurrentValue();
    void FillAll();
    uint32_t DatabaseCounter() const;

    ServiceList* m_list;
    ServicingInfo* m_services;
    int32_t m_noneAllowed;
    int32_t m_filled;
    uint32_t m_seenCounter;
};

class ServiceCell : public DatabaseCell
{
public:
    ServiceCell(MultiBox* grid, int32_t* variable, ServicingInfo* services, int32_t tabOrder,
                int32_t dropOption);

    VokText GetDisplayText() const override;
    VokText GetTipText() const override;
    ReportViewCombo* CreateEditor(Window* parent, int32_t controlId) override;
    // Loads the value again (flag) and refreshes an open editor.
    void Reload(bool flag);
    int32_t DropOption() const { return m_dropOption; }

private:
    ServicingInfo* m_services;
    int32_t m_dropOption;
};

#endif
