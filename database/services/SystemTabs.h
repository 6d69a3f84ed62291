// SystemTabs: the tab control that shows the tabs of a service template and
// owns the SystemButtonPane with the buttons of the current tab. The design
// view creates one in use mode, the template editor one in edit mode and one
// in pick mode as a source of buttons to drag.
#ifndef VOK_DATABASE_SERVICES_SYSTEMTABS_H
#define VOK_DATABASE_SERVICES_SYSTEMTABS_H

#include <windows.h>
#include <cstdint>

#include "gui/menus/TabBar.h"

class ButtonTab;
class DesignInterface;
class Menu;
class ScriptCmds;
class ServicingInfo;
class SystemButtonPane;
class SystemDef;

class SystemTabs : public TabBar
{
public:
    // Tab layouts: a column (1, 3) or a row (2, 4).
    enum : int32_t { LayoutColumn = 1, LayoutRow = 2 };
    static constexpr int32_t UnnamedTabText = 136;
    static constexpr int32_t ExcludedTabText = 6428;

    // Edit mode, on an item of the template editor.
    SystemTabs(DialogFrame* dialog, int32_t controlId, ServicingInfo* services, int32_t serviceId,
               uint32_t options, void* importContext);
    // Use mode, on the services of the database in use.
    SystemTabs(Window* parent, StdSize* sizer, uint32_t style, int32_t controlId,
               int32_t serviceId, DesignInterface* owner, uint32_t options, void* importContext);
    // Pick mode (or, given, edit mode) in a window of its own.
    SystemTabs(Window* parent, StdSize* sizer, uint32_t style, int32_t controlId,
               ServicingInfo* services, int32_t serviceId, uint32_t options, int32_t mode = 2);
    ~SystemTabs() override;

    void SetService(int32_t serviceId, bool force, int32_t tab);
    void SetTemplate(int32_t templateId, bool force, int32_t tab);
    void SelectTabAndGroup(int32_t tab, int32_t group);
    void Refresh();
    void CheckServices(bool reload);
    void RemoveProductGroup(int32_t groupId);
    ScriptCmds* GetButton(int32_t index) const;
    SystemDef* GetTemplate() const;
    bool HasFocus() const;
    void FocusPane();
    void PressFocusedButton();

    // One binding each: the pane's button press, its item choice, and the
    // change notice that the tab control passes on.
    bool AddPressedHandler(const EvtHandler& handler);
    bool RemovePressedHandler(const EvtHandler& handler);
    bool AddItemChosenHandler(const EvtHandler& handler);
    bool RemoveItemChosenHandler(const EvtHandler& handler);
    bool AddChangeHandler(const EvtHandler& handler);
    bool RemoveChangeHandler(const EvtHandler& handler);

    SystemButtonPane* GetPane() const { return m_pane; }
    int32_t GetMode() const { return m_mode; }
    int32_t GetCurrentTab() const { return m_currentTab; }
    int32_t GetProductGroup() const { return m_productGroup; }
    int32_t GetLayout() const { return m_layout; }
    // Tab captions as shown (for checks).
    VokText GetTabCaption(int32_t index) const;

    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnContextMenu(const WinMessage& message) override;
    void OnFocusDefault() override;

    // Runs a command of the tab context menu for the tab (-1 none).
    void RunTabCommand(int32_t command, int32_t tab);

protected:
    virtual int32_t TrackMenu(Menu& menu, POINT screenPoint);

private:
    void SetUp();
    void RebuildTabs();
    void SetLayout(int32_t layout);
    // Fits the pane into the area below (or beside) the tabs.
    void PlacePane();
    int32_t TabAt(POINT screenPoint) const;
    LRESULT OnPaneChange(const WinMessage& message);
    LRESULT OnTabChanged(const WinMessage& message);
    void ToggleTabFill(int32_t tab);

    uint32_t m_options;
    SystemButtonPane* m_pane = nullptr;
    bool m_rebuilding = false;
    ServicingInfo* m_services;
    DesignInterface* m_owner;
    void* m_importContext;
    int32_t m_serviceId;
    int32_t m_templateId = -1;
    int32_t m_mode;
    int32_t m_currentTab = 0;
    int32_t m_productGroup = 0;
    uint32_t m_seenTick = 0;
    int32_t m_layout = LayoutRow;
};

#endif
