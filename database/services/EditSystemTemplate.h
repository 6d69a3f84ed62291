// EditSystemTemplate: the dialog that ties one service to a service template
// and edits that template: name, note, specification, category, settings,
// product groups and the button tabs. It works on its own copy of the
// services and hands the service and the templates back only on OK. A side
// panel offers the item-folder tree and a browser of all templates as
// sources to drag from.
#ifndef VOK_DATABASE_SERVICES_EDITSYSTEMTEMPLATE_H
#define VOK_DATABASE_SERVICES_EDITSYSTEMTEMPLATE_H

#include <cstdint>
#include <functional>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class ColorSelButton;
class ComboBox;
class SpecCombo;
class ConditionListView;
class EditableSystemCombo;
class ItemDirectories;
class ProductTreeView;
class StaticText;
class TabBar;
class OneShotTimer;
class ServiceType;
class ServicingInfo;
class SystemDef;
class SystemTabs;
class Button;

// Holds the dialog's copy of the services; as the first base it outlives the
// controls bound to it.
struct EditSystemTemplateCopy
{
    EditSystemTemplateCopy();
    ~EditSystemTemplateCopy();
    EditSystemTemplateCopy(const EditSystemTemplateCopy&) = delete;
    EditSystemTemplateCopy& operator=(const EditSystemTemplateCopy&) = delete;

    ServicingInfo* m_working;
};

class EditSystemTemplate : private EditSystemTemplateCopy, public FormDialog
{
public:
    enum : int32_t {
        IdName = 7641, IdFurtherText = 7642, IdGroup = 7644, IdTemplate = 7645,
        IdNewTemplate = 7646, IdDeleteTemplate = 7647, IdNote = 8405, IdSpecification = 7648,
        IdProductGroups = 7649, IdTabs = 7650, IdCategory = 8431, IdSettingA = 8407,
        IdSettingB = 8461, IdColour = 8876, IdSidePanel = 7651, IdBrowseTemplate = 8780,
        IdProductTree = 8781, IdBrowseTabs = 8782, IdBrowseLabel = 8783
    };
    // Pages of the side panel.
    enum : int32_t { PageItemFolders = 0, PageTemplates = 1 };
    static constexpr uint32_t UpdateDelay = 100;

    // services: the caller's working copy, changed only on OK. The service
    // id must name a service of it. folders: the item-library folders the
    // tree shows (not owned; null: an empty tree).
    EditSystemTemplate(Window* parent, ServicingInfo* services, int32_t serviceId,
                       const DynArray<VokText>* groupNames, bool readOnly,
                       ItemDirectories* folders = nullptr);
    ~EditSystemTemplate() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // Shows the service's template (fromChange: the controls are stored
    // first).
    void LoadTemplate(bool fromChange);
    // The commands of the two template buttons; false when they did nothing.
    bool NewTemplate();
    bool DeleteTemplate();
    // The timer's work: the selected group's items marked in the current tab.
    void UpdateButtons();
    // Clicking the note: the template's note in a text prompt.
    bool EditNote();

    bool IsReadOnly() const { return m_readOnly; }
    int32_t NextTemplateId() const { return m_nextTemplateId; }
    // The dialog's copies: the services and the edited service.
    ServicingInfo* Working() const { return m_working; }
    ServiceType* WorkingService() const;
    SystemDef* WorkingTemplate() const;
    ConditionListView* GroupList() const { return m_groups; }
    EditableSystemCombo* TemplateCombo() const { return m_templateCombo; }
    SystemTabs* Tabs() const { return m_tabs; }
    ColorSelButton* ColourButton() const { return m_colourButton; }
    OneShotTimer* UpdateTimer() const { return m_timer; }
    TabBar* SidePanel() const { return m_sidePanel; }
    ProductTreeView* ProductTree() const { return m_tree; }
    EditableSystemCombo* BrowseCombo() const { return m_browseCombo; }
    SystemTabs* BrowseTabs() const { return m_browseTabs; }
    int32_t SidePage() const { return m_sidePage; }
    int32_t BrowseTemplateId() const { return m_browseTemplateId; }
    // Hides the controls of the shown page and shows those of the page.
    void ShowSidePage(int32_t page);

    // The Yes/No questions (true: Yes); tests replace them.
    std::function<bool(const VokText& question, int32_t captionText)> ask;
    // The note prompt (true: accepted); tests replace it.
    std::function<bool(VokText& note, const VokText& title)> runNotePrompt;

private:
    static int32_t UpdateButtonsFired(void* dialog);
    bool Ask(const VokText& question, int32_t captionText, uint32_t icon);
    void StoreControls();
    LRESULT OnTemplateChanged(const WinMessage& message);
    LRESULT OnCategoryChanged(const WinMessage& message);
    LRESULT OnGroupSelection(const WinMessage& message);
    LRESULT OnGroupDeleted(const WinMessage& message);
    LRESULT OnTabsChanged(const WinMessage& message);
    LRESULT OnSidePageChanged(const WinMessage& message);
    LRESULT OnBrowseTemplateChanged(const WinMessage& message);
    LRESULT OnItemChosen(const WinMessage& message);
    void SetUpSidePanel();

    ServicingInfo* m_target;
    int32_t m_serviceId;
    DynArray<VokText> m_groupNames;
    bool m_readOnly;
    int32_t m_nextTemplateId = 1;
    int32_t m_unbound = -1;
    // Ids of the templates shown in the dialog: they may have been edited.
    DynArray<int32_t> m_shownIds;
    OneShotTimer* m_timer = nullptr;
    Window* m_nameEdit = nullptr;
    Window* m_furtherEdit = nullptr;
    ComboBox* m_groupCombo = nullptr;
    EditableSystemCombo* m_templateCombo = nullptr;
    SpecCombo* m_specCombo = nullptr;
    ComboBox* m_category = nullptr;
    ComboBox* m_settingA = nullptr;
    ComboBox* m_settingB = nullptr;
    ConditionListView* m_groups = nullptr;
    SystemTabs* m_tabs = nullptr;
    ColorSelButton* m_colourButton = nullptr;
    ItemDirectories* m_folders;
    int32_t m_sidePage = PageItemFolders;
    int32_t m_browseTemplateId = -1;
    TabBar* m_sidePanel = nullptr;
    ProductTreeView* m_tree = nullptr;
    StaticText* m_browseLabel = nullptr;
    EditableSystemCombo* m_browseCombo = nullptr;
    SystemTabs* m_browseTabs = nullptr;
};

#endif
