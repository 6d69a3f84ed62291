// SystemButtonPane: the buttons of one tab of a service template as a grid of
// icon buttons. In use mode a press hands the button to the design view; in
// edit mode the buttons are arranged, renamed and given items (also by drag
// and drop); in pick mode buttons are dragged out to another pane. The pane
// keeps no copy of the template: it looks it up through the services again
// at every access. Always created by SystemTabs.
#ifndef VOK_DATABASE_SERVICES_SYSTEMBUTTONPANE_H
#define VOK_DATABASE_SERVICES_SYSTEMBUTTONPANE_H

#include <windows.h>
#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/menus/ButtonPane.h"
#include "gui/window/DragDrop.h"

class ButtonTab;
class DDFileObject;
class DDSysBtnObject;
class DesignInterface;
class Menu;
class OneShotTimer;
class ProductGroupSpec;
class ScriptCmds;
class ItemFolderCache;
class ServicingInfo;
class SystemDef;

class SystemButtonPane : public ButtonPane, public DragDrop
{
public:
    enum Mode : int32_t { ModeUse = 0, ModeEdit = 1, ModePick = 2 };
    // Option bits (shared with SystemTabs).
    enum : uint32_t {
        OptionItemsKind2 = 0x20,
        OptionFillExclusion = 0x2000,
        OptionItemEditing = 0x20000,
        OptionDesignCommands = 0x200000,
    };
    static constexpr uint32_t HighlightDelay = 250;
    static constexpr int32_t DefaultIconResource = 4005;

    // services null: those of the database in use, looked up at every access.
    SystemButtonPane(Window* parent, StdSize* sizer, uint32_t style, ServicingInfo* services,
                     int32_t serviceId, int32_t mode, DesignInterface* owner, uint32_t options,
                     void* importContext);
    ~SystemButtonPane() override;

    // ---- queries ------------------------------------------------------------
    ServicingInfo* GetServices() const;
    SystemDef* GetTemplate() const;
    ButtonTab* GetCurrentTab() const;
    ScriptCmds* GetButton(int32_t index) const;
    bool IsDefaultGroupCurrent() const;
    bool HasGroupItem(int32_t index) const;
    int32_t GetServiceId() const { return m_serviceId; }
    int32_t GetTemplateId() const { return m_templateId; }
    int32_t GetCurrentTabIndex() const { return m_currentTab; }
    int32_t GetProductGroup() const { return m_productGroup; }
    int32_t GetMode() const { return m_mode; }
    uint32_t GetOptions() const { return m_options; }
    DesignInterface* GetOwner() const { return m_owner; }

    // ---- profiles -------------------------------------------------------------
    // Makes the profile at index active (loading its database with
    // loadDatabase); false when that is refused or changes nothing.
    // Otherwise the cache (may be null) is flushed and the active profile
    // stored for the user.
    static bool SwitchProfile(int32_t index, ItemFolderCache* cache, bool loadDatabase,
                              Window* window);
    // Flushes the cache and stores the active profile; the registry
    // write's result.
    static bool StoreProfile(ItemFolderCache* cache);

    // ---- template and rebuild -------------------------------------------------
    void SetTemplate(int32_t templateId);
    void SetService(int32_t serviceId);
    // Rebuilds the buttons of the tab (negative: the current one) for the
    // group; the number of buttons.
    int32_t Refresh(int32_t tab, int32_t group);
    int32_t Reload();
    // Reloads changed services (outside edit mode) and rebuilds after a
    // load or save of them since the last refresh.
    void CheckServices();
    int32_t AddTab(const char16_t* name);
    void RemoveProductGroup(int32_t groupId);

    // ---- selection (edit and pick modes) ---------------------------------------
    const DynArray<int32_t>& Selection() const { return m_selection; }
    bool IsSelected(int32_t index) const;
    void SelectOnly(int32_t index);
    void ToggleSelected(int32_t index);
    void ClearSelection();
    // Moves the button to the slot (the count: after the last); refreshes and
    // selects it at its new place.
    void MoveButton(int32_t index, int32_t slot);
    int32_t GetHighlight() const { return m_highlight; }

    // ---- commands (SystemButtonPaneCommands.cpp) --------------------------------
    // Gives the button's items group ids of the target template: an
    // unrestricted group for an unknown source group, a group with the same
    // bounds, or a copy of the source group under a new id.
    void AdoptGroups(ScriptCmds& button, const DynPtrArray<ProductGroupSpec>& sourceGroups);
    void CopySelected();
    void CopyTab();
    bool Paste();
    bool HasClipboard() const;
    bool ClipboardIsWholeTab() const { return m_clipboardWholeTab; }
    void NewTab(const char16_t* name);
    void RenameTab(const char16_t* name);
    void DeleteTab();
    void MoveTab(bool left);
    void RenameButton(int32_t index, const char16_t* title);
    void SetButtonImage(int32_t index, const char16_t* path);
    void RemoveGroupItems(int32_t index);
    // Deletes the selected buttons, highest index first.
    void DeleteSelected();
    void MoveSelectedToTab(const char16_t* tabName);
    void ToggleButtonFill(int32_t index);
    // Sets every button of the tab to the opposite of whether all were excluded.
    void ToggleTabButtonsFill();
    // Checks the item and icon files of every button of the services, moving
    // item references as a chosen mapping file says (ButtonItemCheck.cpp).
    void CheckItemFiles();
    // Runs a command of the context menu on the clicked button (-1 none).
    void RunMenuCommand(int32_t command, int32_t clicked);

    // ---- the image-file rule --------------------------------------------------------
    // The file to load for a stored picture path, empty when there is none.
    static VokText ResolveImageFile(const VokText& path);

    // ---- window ---------------------------------------------------------------------
    LRESULT OnKeyDown(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnFocus(const WinMessage& message) override;
    LRESULT OnContextMenu(const WinMessage& message) override;

    // ---- drag and drop ---------------------------------------------------------------
    HWND DragWindow() const override;
    bool OnDragOver(DDObject& object, POINT screenPoint) override;
    void OnDragLeave() override;
    bool OnDrop(DDObject& object, POINT screenPoint) override;

protected:
    void OnTypeAhead() override;
    void PaintOver(HDC dc) override;
    // The pictures are made again at the new size.
    void OnIconSizeChanged() override;

    // User interaction, replaced by tests. A text prompt (true on OK), a
    // Yes/No question, a picture file choice, and running a menu (the chosen
    // id, 0 none).
    virtual bool AskText(int32_t captionText, int32_t promptText, VokText& value,
                         DynPtrArray<VokText>* choices);
    virtual bool Confirm(const VokText& question, int32_t captionText);
    virtual bool ChooseImageFile(VokText& path, int32_t filter);
    virtual int32_t TrackMenu(Menu& menu, POINT screenPoint);
    // The button editor on the button, and the button list on a working copy
    // of the template; true on OK (for the list: OK with a change).
    virtual bool RunButtonEditor(ScriptCmds& button, SystemDef& systemDef);
    virtual bool RunButtonList(SystemDef& workingCopy);

    // Sends the change notice of the kind with its payload to the bound handlers.
    void Notify(int32_t kind, intptr_t payload);

private:
    bool IsFillExcluded(int32_t index) const;
    void ApplyGroupState();
    void BuildImages();
    bool FileAcceptedBy(int32_t index) const;
    int32_t ChooseHighlight(const DDObject& object, POINT clientPoint) const;
    void SetHighlight(int32_t slot);
    static int32_t CheckHighlight(void* pane);
    ButtonTab* EnsureDropTab();
    void AddFolderButtons(const VokText& folder);
    void EndRubberBand();
    void DrawRubberBand();
    void DrawMarker();
    void SelectInRubberBand(bool keepOutside);
    void TakeGroupCopies();
    bool ServicesEditBegin(int32_t& state, bool& readOnly);
    void ServicesEditEnd(int32_t state, bool readOnly, bool save);

    // Context menus (SystemButtonPaneCommands.cpp).
    void ShowContextMenu(POINT screenPoint, int32_t clicked);
    int32_t BuildUseMenu(Menu& menu, int32_t clicked);
    int32_t BuildEditMenu(Menu& menu, int32_t clicked);
    void RunUseCommand(int32_t command, int32_t clicked);
    void RunEditCommand(int32_t command, int32_t clicked);
    void PromptNewTab();
    void PromptRenameTab();
    void PromptDeleteTab();
    void PromptRenameButton(int32_t index);
    void PromptButtonImage(int32_t index);
    void PromptDeleteButtons();
    void PromptMoveToTab();
    void RunContentImport();
    void EditButtonLocked(int32_t index);
    void EditButtonList();

    ServicingInfo* m_services;
    int32_t m_serviceId;
    int32_t m_templateId = -1;
    int32_t m_currentTab = -1;
    int32_t m_productGroup = 0;
    int32_t m_mode;
    uint32_t m_options;
    DesignInterface* m_owner;
    void* m_importContext;
    DynArray<int32_t> m_selection;
    bool m_rubberActive = false;
    RECT m_rubber = { 0, 0, 0, 0 };
    bool m_moving = false;
    int32_t m_marker = -1;
    int32_t m_highlight = -1;
    OneShotTimer* m_highlightTimer = nullptr;
    ButtonTab* m_clipboard = nullptr;
    bool m_clipboardWholeTab = false;
    DynPtrArray<ProductGroupSpec> m_clipboardGroups{true};
    uint32_t m_seenTick = 0;
    // The item paths of the last item submenu, by command id.
    DynPtrArray<VokText> m_menuPaths{true};
};

#endif
