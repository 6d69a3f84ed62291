/*
 * Edits one service and its templates inside a working copy of the services, which Accept merges
 * into the caller's data. The service's templateId picks the working template, and LoadTemplate
 * points the combos, the group list and the tabs at it, or at nothing when there is none. The
 * combos hold addresses inside that template, so they are stored before a switch and rebound after
 * a deletion. Notices tie the tabs and the group list together, the list's selection passing
 * through a timer. The side panel lets the user browse item folders and templates.
 */
#include "database/services/EditSystemTemplate.h"

#include <windows.h>

#include "app/Timer.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/SpecCombo.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/services/ConditionListView.h"
#include "database/services/EditableSystemCombo.h"
#include "database/services/ProductTreeView.h"
#include "database/services/ServiceMessages.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "database/services/SystemTabs.h"
#include "gui/controls/ColorSelButton.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/StaticText.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/EditPrompt.h"
#include "gui/menus/TabBar.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

namespace {

void TemplateEditorLabel(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, const char16_t* text)
{
    t.Item(DialogTemplate::StaticClass, SS_LEFT, x, y + 2, cx, 8, 0xFFFF, text);
}

const DialogTemplate* TemplateEditorTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        const uint32_t list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        const uint32_t edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 600, 280,
                u"^5430");
        TemplateEditorLabel(t, 7, 7, 60, u"^5435");
        t.Item(DialogTemplate::EditClass, edit, 70, 7, 130, 12, EditSystemTemplate::IdName, u"");
        TemplateEditorLabel(t, 210, 7, 60, u"^121");
        t.Item(DialogTemplate::EditClass, edit, 273, 7, 140, 12, EditSystemTemplate::IdFurtherText,
               u"");
        TemplateEditorLabel(t, 7, 23, 60, u"^2932");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               70, 23, 130, 100, EditSystemTemplate::IdGroup, u"");
        t.Item(DialogTemplate::ButtonClass, BS_OWNERDRAW | WS_TABSTOP, 210, 22, 80, 15,
               EditSystemTemplate::IdColour, u"");
        TemplateEditorLabel(t, 7, 41, 60, u"^5433");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               70, 41, 130, 120, EditSystemTemplate::IdTemplate, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 204, 40, 40, 14,
               EditSystemTemplate::IdNewTemplate, u"^5431");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 248, 40, 40, 14,
               EditSystemTemplate::IdDeleteTemplate, u"^5432");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 292, 40, 14, 14,
               EditSystemTemplate::IdNote, u"i");
        TemplateEditorLabel(t, 7, 59, 60, u"^5434");
        t.Item(DialogTemplate::ComboBoxClass, list, 70, 59, 130, 120,
               EditSystemTemplate::IdSpecification, u"");
        TemplateEditorLabel(t, 210, 59, 60, u"^6688");
        t.Item(DialogTemplate::ComboBoxClass, list, 273, 59, 140, 80,
               EditSystemTemplate::IdCategory, u"");
        TemplateEditorLabel(t, 7, 77, 60, u"^6642");
        t.Item(DialogTemplate::ComboBoxClass, list, 70, 77, 130, 80,
               EditSystemTemplate::IdSettingA, u"");
        t.Item(DialogTemplate::ComboBoxClass, list, 273, 77, 140, 80,
               EditSystemTemplate::IdSettingB, u"");
        t.Item(u"SysTabControl32", WS_TABSTOP | WS_CLIPCHILDREN, 7, 96, 406, 100,
               EditSystemTemplate::IdTabs, u"");
        t.Item(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 200,
               406, 54, EditSystemTemplate::IdProductGroups, u"");
        // Holds just the tab bar; the controls of its pages are made later by SetUpSidePanel,
        // which places them over its display area.
        t.Item(u"SysTabControl32", WS_TABSTOP | WS_CLIPSIBLINGS, 420, 7, 173, 247,
               EditSystemTemplate::IdSidePanel, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 489, 260, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 543, 260, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

// The strings carry no number of their own, so their order is what links a choice to the stored
// value.
void TemplateEditorFill(ComboBox* combo, const int32_t* texts, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        combo->AddString(UiText(texts[i]));
}

SystemDef* TemplateEditorTake(DynPtrArray<SystemDef>& list, int32_t templateId)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        SystemDef* system = list.At(i);
        // Removal with false hands the object to the caller instead of deleting it. The first
        // match ends the search, so the shortened list isn't read again.
        if (system && system->templateId == templateId)
            return list.RemoveAt(i, false);
    }
    return nullptr;
}

} // namespace

EditSystemTemplateCopy::EditSystemTemplateCopy() : m_working(new ServicingInfo()) {}

// Runs after the body of EditSystemTemplate's destructor, so the working copy is still there while
// the timer is being stopped.
EditSystemTemplateCopy::~EditSystemTemplateCopy()
{
    delete m_working;
}

// The dialog is also read-only when the user lacks the right to edit the database, whatever the
// caller passes. A null services pointer leaves the working copy as newly made.
EditSystemTemplate::EditSystemTemplate(Window* parent, ServicingInfo* services,
                                       int32_t serviceId, const DynArray<VokText>* groupNames,
                                       bool readOnly, ItemDirectories* folders)
    : FormDialog(parent, TemplateEditorTemplate(), true, true), m_target(services),
      m_serviceId(serviceId),
      m_readOnly(readOnly || !CurrentUser().HasRights(ServicingInfo::RightEditDatabase)),
      m_folders(folders)
{
    SetPlacementName(u"Edit System Template");
    if (services) {
        *m_working = *services;
        // The copies keep the specification names and legacy tab names too.
        for (int32_t i = 0; i < m_working->scripts.templates.Count(); ++i) {
            SystemDef* copy = m_working->scripts.templates.At(i);
            // Copies and originals are paired by position, which relies on the assignment keeping
            // their order; the check covers a shorter source list.
            SystemDef* original = i < services->scripts.templates.Count()
                                      ? services->scripts.templates.At(i)
                                      : nullptr;
            if (!copy || !original)
                continue;
            copy->specName = original->specName;
            // Emptied first, so that names the assignment may have brought along don't appear
            // twice.
            copy->legacyTabNames.DeleteAll();
            for (int32_t k = 0; k < original->legacyTabNames.Count(); ++k)
                if (VokText* text = original->legacyTabNames.At(k))
                    copy->legacyTabNames.InsertAt(new VokText(*text), -1);
        }
    }
    if (groupNames)
        for (int32_t i = 0; i < groupNames->Count(); ++i)
            m_groupNames.InsertAt(const_cast<DynArray<VokText>*>(groupNames)->At(i), -1);
    // Ends one above the highest id in use. From a start of 1, say, the ids 3, 7 and 5 move it to
    // 4, then to 8, and 5 changes nothing, so the first new template gets 8.
    for (int32_t i = 0; i < m_working->scripts.templates.Count(); ++i) {
        SystemDef* system = m_working->scripts.templates.At(i);
        if (system && system->templateId >= m_nextTemplateId)
            m_nextTemplateId = system->templateId + 1;
    }
    // Gets the dialog as its argument, which UpdateButtonsFired casts back. OnGroupSelection
    // starts it.
    m_timer = new OneShotTimer(this, &EditSystemTemplate::UpdateButtonsFired, UpdateDelay,
                               u"EditSystemTemplate::UpdateButtons", false);
}

EditSystemTemplate::~EditSystemTemplate()
{
    // Stopped before it is deleted and before the dialog goes, since its callback calls into the
    // dialog.
    if (m_timer)
        m_timer->Stop();
    delete m_timer;
}

ServiceType* EditSystemTemplate::WorkingService() const
{
    // Looked up afresh on each call, so no pointer is kept. Callers must expect null when the id
    // finds no service.
    return m_working->GetService(m_serviceId);
}

// Follows the service's current templateId, so the result changes as soon as that field does.
// NewTemplate and DeleteTemplate switch the dialog by setting the field and then calling
// LoadTemplate.
SystemDef* EditSystemTemplate::WorkingTemplate() const
{
    ServiceType* service = WorkingService();
    return service ? m_working->GetTemplate(service->templateId) : nullptr;
}

LRESULT EditSystemTemplate::SetUpControls(const WinMessage&)
{
    ServiceType* service = WorkingService();
    if (!service)
        return 0;
    m_nameEdit = new TextEdit(this, IdName, &service->name);
    m_furtherEdit = new TextEdit(this, IdFurtherText, &service->FurtherText());
    m_groupCombo = new ComboBoxFull(this, IdGroup, &service->Group(), &m_groupNames);
    m_colourButton = new ColorSelButton(this, IdColour, &service->colour, UiText(3352), nullptr);
    // Bound to the service's own templateId, so a choice made here changes the service;
    // OnTemplateChanged then reloads the rest.
    m_templateCombo = new EditableSystemCombo(this, IdTemplate, &service->templateId,
                                              &m_working->scripts, true);
    m_templateCombo->Fill(&m_working->scripts);
    m_templateCombo->AddSelChangeHandler(Bind(this, &EditSystemTemplate::OnTemplateChanged));

    // These combos edit fields of a template, and no template has been loaded yet. They start on
    // m_unbound, and LoadTemplate binds them to the real fields.
    m_specCombo = new SpecCombo(this, IdSpecification, &m_unbound, nullptr,
                                SpecDatabase::KindItem, true, false, 0);
    m_category = new ComboBox(this, IdCategory, &m_unbound);
    const int32_t categories[3] = {6689, 4451, 4779};
    TemplateEditorFill(m_category, categories, 3);
    m_category->AddSelChangeHandler(Bind(this, &EditSystemTemplate::OnCategoryChanged));
    m_settingA = new ComboBox(this, IdSettingA, &m_unbound);
    const int32_t settingsA[4] = {6886, 6649, 6650, 6887};
    TemplateEditorFill(m_settingA, settingsA, 4);
    m_settingB = new ComboBox(this, IdSettingB, &m_unbound);
    const int32_t settingsB[4] = {6888, 6889, 6890, 6891};
    TemplateEditorFill(m_settingB, settingsB, 4);

    m_tabs = new SystemTabs(this, IdTabs, m_working, m_serviceId, 0, nullptr);
    m_tabs->AddChangeHandler(Bind(this, &EditSystemTemplate::OnTabsChanged));
    m_tabs->AddItemChosenHandler(Bind(this, &EditSystemTemplate::OnItemChosen));

    m_groups = new ConditionListView(this, IdProductGroups, m_working, service->templateId);
    m_groups->AddSelectionHandler(Bind(this, &EditSystemTemplate::OnGroupSelection));
    m_groups->AddHandler(Bind(this, &EditSystemTemplate::OnGroupDeleted),
                         ServiceMessages::ChangeNotice);

    if (m_readOnly) {
        // A read-only edit box still lets its text be selected and copied, which a disabled one
        // doesn't.
        SendMessageW(m_nameEdit->Handle(), EM_SETREADONLY, TRUE, 0);
        SendMessageW(m_furtherEdit->Handle(), EM_SETREADONLY, TRUE, 0);
        for (Window* control : {static_cast<Window*>(m_groupCombo),
                                static_cast<Window*>(m_templateCombo),
                                static_cast<Window*>(m_colourButton)})
            EnableWindow(control->Handle(), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdNewTemplate), FALSE);
    }
    // Set before the side panel is made, because the panel shows this template in its browse tabs
    // at once.
    m_browseTemplateId = service->templateId;
    SetUpSidePanel();
    LoadControls();
    LoadTemplate(false);
    return 0;
}

void EditSystemTemplate::SetUpSidePanel()
{
    m_sidePanel = new TabBar(this, IdSidePanel);
    m_sidePanel->InsertTab(TabBarItem(UiText(261)), -1);
    m_sidePanel->InsertTab(TabBarItem(UiText(8964)), -1);
    m_sidePanel->OnSelChange(this, &EditSystemTemplate::OnSidePageChanged);

    // The pages lie over the panel's display area, in dialog coordinates.
    RECT area = m_sidePanel->GetLayoutArea();
    // Maps both corners of the rectangle in one call by passing it as two points.
    MapWindowPoints(m_sidePanel->Handle(), Handle(), reinterpret_cast<POINT*>(&area), 2);
    const LONG barHeight = 26;
    const uint32_t child = WS_CHILD | WS_VISIBLE;
    m_tree = new ProductTreeView(this, StdSize::FromRect(area),
                                 child | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                     TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                 IdProductTree, m_folders);
    RECT label = {area.left + 2, area.top + 6, area.left + 60, area.top + 22};
    m_browseLabel = new StaticText(this, StdSize::FromRect(label), child | SS_LEFT, UiText(8965),
                                   IdBrowseLabel);
    // The list is 150 wide unless the panel is too narrow. With area.left 0 and area.right 300 it
    // runs from 62 to 212; with area.right 190 it stops at 190.
    RECT combo = {label.right + 2, area.top + 2, area.right < label.right + 152 ? area.right : label.right + 152,
                  area.top + 200};
    m_browseCombo = new EditableSystemCombo(this, StdSize::FromRect(combo), child | WS_TABSTOP,
                                            IdBrowseTemplate, &m_browseTemplateId,
                                            &m_working->scripts, false);
    m_browseCombo->AddSelChangeHandler(Bind(this, &EditSystemTemplate::OnBrowseTemplateChanged));
    RECT tabs = {area.left, area.top + barHeight, area.right, area.bottom};
    m_browseTabs = new SystemTabs(this, StdSize::FromRect(tabs), child | WS_TABSTOP,
                                  IdBrowseTabs, m_working, m_serviceId, 0);
    m_browseTabs->SetTemplate(m_browseTemplateId, true, 0);
    m_sidePanel->SetCurSel(PageItemFolders);
    m_sidePage = PageTemplates;
    // The controls of both pages were created visible, so this call hides those of the template
    // page.
    ShowSidePage(PageItemFolders);
}

void EditSystemTemplate::ShowSidePage(int32_t page)
{
    if (page != PageItemFolders && page != PageTemplates)
        return;
    Window* const treePage[] = {m_tree};
    Window* const templatePage[] = {m_browseLabel, m_browseCombo, m_browseTabs};
    for (Window* control : treePage)
        if (control)
            ShowWindow(control->Handle(), page == PageItemFolders ? SW_SHOW : SW_HIDE);
    for (Window* control : templatePage)
        if (control)
            ShowWindow(control->Handle(), page == PageTemplates ? SW_SHOW : SW_HIDE);
    m_sidePage = page;
    // After a click the bar already shows the page; it is set only when a call from code asks for
    // another one.
    if (m_sidePanel && m_sidePanel->GetCurSel() != page)
        m_sidePanel->SetCurSel(page);
}

LRESULT EditSystemTemplate::OnSidePageChanged(const WinMessage&)
{
    if (m_sidePanel)
        ShowSidePage(m_sidePanel->GetCurSel());
    return 0;
}

LRESULT EditSystemTemplate::OnBrowseTemplateChanged(const WinMessage&)
{
    // Changes that come while the combo is updating itself are ignored.
    if (!m_browseCombo || m_browseCombo->IsUpdating())
        return 0;
    m_browseCombo->Save();
    if (m_browseTabs)
        m_browseTabs->SetTemplate(m_browseTemplateId, true, 0);
    return 0;
}

LRESULT EditSystemTemplate::OnItemChosen(const WinMessage& message)
{
    const char16_t* path = reinterpret_cast<const char16_t*>(message.lParam);
    if (m_tree && path)
        m_tree->SelectItemFile(path);
    return 0;
}

void EditSystemTemplate::StoreControls()
{
    // A pending edit in the template list is committed first; the other controls are then
    // validated only if no field is invalid.
    if (m_templateCombo)
        m_templateCombo->CommitEditedItem(true);
    if (!FindInvalidField())
        ValidateControls();
}

void EditSystemTemplate::LoadTemplate(bool fromChange)
{
    // Runs before the lookups below: the combos are still bound to the template being left, so
    // their pending values go there and not into the new one.
    if (fromChange)
        StoreControls();
    ServiceType* service = WorkingService();
    SystemDef* system = WorkingTemplate();
    const bool editable = !m_readOnly;
    if (service && system) {
        bool known = false;
        // Each id is recorded once. Accept takes the copy of a template listed here even if
        // nothing was edited, because the controls write to it without leaving a mark.
        for (int32_t i = 0; i < m_shownIds.Count(); ++i)
            known = known || m_shownIds.At(i) == system->templateId;
        if (!known)
            m_shownIds.InsertAt(system->templateId, -1);
        // From here the combo is tied to a field of the shown template, so that template must not
        // be deleted without binding the combo elsewhere afterwards.
        m_specCombo->BindInt(&system->specNumber);
        m_specCombo->Load();
        EnableWindow(m_specCombo->Handle(), editable);
        m_groups->SetTemplateId(system->templateId);
        m_groups->Refill();
        EnableWindow(m_groups->Handle(), editable);
        m_tabs->SetService(m_serviceId, true, 0);
        EnableWindow(m_tabs->Handle(), editable);
        m_category->BindInt(&system->category);
        m_settingA->BindInt(&system->settingA);
        m_settingB->BindInt(&system->settingB);
        for (ComboBox* combo : {m_category, m_settingA, m_settingB}) {
            combo->Load();
            EnableWindow(combo->Handle(), editable);
        }
        // Starts on the first tab, or passes -1 when the template has no tabs.
        m_tabs->SelectTabAndGroup(system->tabs.Count() > 0 ? 0 : -1,
                                  m_groups->GetSelectedGroupId());
        EnableWindow(GetDlgItem(Handle(), IdDeleteTemplate), editable);
        EnableWindow(GetDlgItem(Handle(), IdNote), editable || !system->note.IsEmpty());
    } else {
        // After a deletion the old bindings point into a template that is gone; moving them to
        // m_unbound keeps a later load or save away from it.
        m_specCombo->BindInt(&m_unbound);
        m_specCombo->Refresh(true);
        EnableWindow(m_specCombo->Handle(), FALSE);
        for (ComboBox* combo : {m_category, m_settingA, m_settingB}) {
            combo->BindInt(&m_unbound);
            combo->SetCurSel(-1);
            EnableWindow(combo->Handle(), FALSE);
        }
        m_groups->SetTemplateId(0);
        m_groups->Refill();
        EnableWindow(m_groups->Handle(), TRUE);
        m_tabs->SetService(m_serviceId, true, 0);
        m_tabs->Refresh();
        EnableWindow(m_tabs->Handle(), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdDeleteTemplate), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdNote), FALSE);
    }
}

// A set ask function answers in place of the message box and isn't given the icon. In the box,
// only Yes counts as consent.
bool EditSystemTemplate::Ask(const VokText& question, int32_t captionText, uint32_t icon)
{
    if (ask)
        return ask(question, captionText);
    return UiMessageBox(question.CStr(), UiText(captionText), icon | MB_YESNO, 0, Handle()) ==
           IDYES;
}

bool EditSystemTemplate::NewTemplate()
{
    ServiceType* service = WorkingService();
    if (m_readOnly || !service)
        return false;
    // Pending edits go into the working template first, so that a clone includes them.
    StoreControls();
    SystemDef* shown = m_tabs ? m_tabs->GetTemplate() : WorkingTemplate();
    SystemDef* made = nullptr;
    if (shown) {
        VokText question;
        question.Format(u"%s \"%s\" ?", UiText(5537), shown->name.CStr());
        // Answering no doesn't cancel the command: it leads to the new empty template below.
        if (Ask(question, 5538, MB_ICONQUESTION)) {
            made = SystemDef::Clone(*shown);
            made->specName = shown->specName;
            made->name.Format(u"%s %s", UiText(1136), shown->name.CStr());
        }
    }
    if (!made) {
        made = new SystemDef(0, UiText(136), UiText(SystemDef::DefaultGroupText), true);
        made->AddTab(u"");
    }
    // Accept pairs templates by id, so the new one needs an id of its own. The counter never goes
    // back, so an id given to a template that is deleted again isn't reused in this dialog.
    made->templateId = m_nextTemplateId++;
    m_working->scripts.templates.InsertAt(made, -1);
    service->templateId = made->templateId;
    m_templateCombo->Fill(&m_working->scripts);
    if (m_browseCombo)
        m_browseCombo->Fill(&m_working->scripts);
    SetFocus(m_templateCombo->Handle());
    LoadTemplate(false);
    return true;
}

bool EditSystemTemplate::DeleteTemplate()
{
    ServiceType* service = WorkingService();
    SystemDef* shown = m_tabs ? m_tabs->GetTemplate() : WorkingTemplate();
    if (m_readOnly || !service || !shown)
        return false;
    StoreControls();
    VokText question;
    question.Format(u"%s \"%s\" %s ?", UiText(5539), shown->name.CStr(), UiText(5529));
    if (!Ask(question, 266, MB_ICONWARNING))
        return false;
    // Nothing may point at the template once it is gone.
    m_tabs->SetTemplate(-1, true, 0);
    // Worked out now, because shown can no longer be read after RemoveAt.
    const bool browsed = m_browseTemplateId == shown->templateId;
    if (m_browseTabs && browsed)
        m_browseTabs->SetTemplate(-1, true, 0);
    m_groups->SetTemplateId(0);
    m_groups->Refill();
    DynPtrArray<SystemDef>& templates = m_working->scripts.templates;
    for (int32_t i = 0; i < templates.Count(); ++i) {
        if (templates.At(i) == shown) {
            // Deletes the object as well as its slot. The caller's original stays until Accept.
            templates.RemoveAt(i, true);
            break;
        }
    }
    // With -1 the service names no template, so LoadTemplate takes its empty branch and lets go of
    // the deleted template's fields.
    service->templateId = -1;
    m_templateCombo->Fill(&m_working->scripts);
    if (browsed)
        m_browseTemplateId = -1;
    if (m_browseCombo)
        m_browseCombo->Fill(&m_working->scripts);
    LoadTemplate(false);
    return true;
}

void EditSystemTemplate::UpdateButtons()
{
    if (m_tabs && m_groups)
        m_tabs->SelectTabAndGroup(m_tabs->GetCurrentTab(), m_groups->GetSelectedGroupId());
}

int32_t EditSystemTemplate::UpdateButtonsFired(void* dialog)
{
    static_cast<EditSystemTemplate*>(dialog)->UpdateButtons();
    return 0;
}

// The prompt works on a copy of the note, so a cancel leaves the template unchanged. An accepted
// note goes into the working template and reaches the caller's data through Accept.
bool EditSystemTemplate::EditNote()
{
    SystemDef* system = WorkingTemplate();
    if (m_readOnly || !system)
        return false;
    VokText note = system->note;
    bool accepted = false;
    if (runNotePrompt) {
        accepted = runNotePrompt(note, system->name);
    } else {
        EditPrompt prompt(this, system->name.CStr(), UiText(3000), &note, 6);
        prompt.Run(true);
        accepted = prompt.IsAccepted();
    }
    if (accepted)
        system->note = note;
    return accepted;
}

LRESULT EditSystemTemplate::OnTemplateChanged(const WinMessage&)
{
    // LoadTemplate must not run while the combo is being filled: NewTemplate and DeleteTemplate
    // fill it and then load the template themselves.
    if (m_templateCombo && !m_templateCombo->IsUpdating())
        LoadTemplate(true);
    return 0;
}

LRESULT EditSystemTemplate::OnCategoryChanged(const WinMessage&)
{
    if (m_category) {
        // Saved before the refill, so that the group list is rebuilt with the new category in
        // place.
        m_category->Save();
        m_groups->Refill();
    }
    return 0;
}

LRESULT EditSystemTemplate::OnGroupSelection(const WinMessage&)
{
    // A running timer isn't restarted, so a burst of notices gives one update. Five changes within
    // one delay lead to a single UpdateButtons, which reads the selection when it runs and so sees
    // the last one.
    if (m_timer && !m_timer->IsRunning())
        m_timer->Start(false);
    return 0;
}

LRESULT EditSystemTemplate::OnGroupDeleted(const WinMessage& message)
{
    // wParam tells the kind of notice and lParam the group id. The tabs drop the group as well,
    // which keeps them in line with the list.
    if (message.wParam == WPARAM(ServiceMessages::ProductGroupDeleted) && !m_readOnly && m_tabs)
        m_tabs->RemoveProductGroup(int32_t(message.lParam));
    return 0;
}

LRESULT EditSystemTemplate::OnTabsChanged(const WinMessage& message)
{
    if (message.wParam == WPARAM(ServiceMessages::TabsChanged) ||
        message.wParam == WPARAM(ServiceMessages::ProductGroupAdded))
        m_groups->Refill();
    return 0;
}

LRESULT EditSystemTemplate::OnCommand(const WinMessage& message)
{
    if (HIWORD(message.wParam) == BN_CLICKED) {
        switch (LOWORD(message.wParam)) {
        case IdNewTemplate: NewTemplate(); return 1;
        case IdDeleteTemplate: DeleteTemplate(); return 1;
        case IdNote: EditNote(); return 1;
        default: break;
        }
    }
    return FormDialog::OnCommand(message);
}

int32_t EditSystemTemplate::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    // Has to come before the merge, which compares names to find renamed templates.
    if (m_templateCombo)
        m_templateCombo->CommitEditedItem(true);
    if (m_readOnly || !m_target)
        return 0;
    ServiceType* from = WorkingService();
    // The service may be missing on either side; its fields are then skipped, but the templates
    // are still merged.
    ServiceType* to = m_target->GetService(m_serviceId);
    if (from && to)
        to->CopyFrom(*from);

    // The templates in the dialog's order: those shown, new ones and renamed
    // ones from the copy; the others stay the caller's objects.
    DynPtrArray<SystemDef>& mine = m_working->scripts.templates;
    DynPtrArray<SystemDef>& theirs = m_target->scripts.templates;
    // Holds the pointers without owning them, so leaving the method deletes none of the templates.
    DynPtrArray<SystemDef> result(false);
    // With copies 2, 5 and 9, originals 2, 5 and 7, and only 5 and the new 9 shown, the result is
    // original 2, copy 5 and copy 9. Original 7 is never taken, so it stays in theirs and is
    // deleted with the rest.
    for (int32_t i = 0; i < mine.Count(); ++i) {
        SystemDef* copy = mine.At(i);
        if (!copy)
            continue;
        SystemDef* original = TemplateEditorTake(theirs, copy->templateId);
        // The comparison is exact, so a change of letter case alone counts as a rename.
        bool touched = !original || !copy->name.EqualsExact(original->name);
        for (int32_t k = 0; k < m_shownIds.Count() && !touched; ++k)
            touched = m_shownIds.At(k) == copy->templateId;
        if (!touched) {
            // The caller's own object goes back, so pointers to it stay valid; the unused copy is
            // deleted with the working copy.
            result.InsertAt(original, -1);
            continue;
        }
        // Needs the original's old number, so it comes before the delete. A new template has no
        // original to compare with and is passed over.
        if (original && original->specNumber != copy->specNumber)
            copy->SyncSpecificationName(1, VokDatabase::Get());
        delete original;
        // The target is about to own the copy; the emptied slot keeps the working list from
        // deleting it too.
        mine.At(i) = nullptr;
        result.InsertAt(copy, -1);
    }
    // Whatever is left was deleted in the dialog.
    theirs.DeleteAll();
    // theirs is empty by now, so the dialog's order, kept in result, becomes the caller's.
    for (int32_t i = 0; i < result.Count(); ++i)
        theirs.InsertAt(result.At(i), -1);
    return 0;
}
