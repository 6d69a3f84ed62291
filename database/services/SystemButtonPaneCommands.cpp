// The commands of the service button pane: its context menus, the clipboard
// of buttons and whole tabs, the tab and button commands of edit mode, and
// the adoption of product groups for buttons from another template.
#include "database/services/SystemButtonPane.h"

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/services/ButtonListDlg.h"
#include "database/services/CacheItem.h"
#include "database/services/GenericOrderList.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceMessages.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "design/DesignInterface.h"
#include "gui/controls/EditTextPrompt.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/menus/PopupMenu.h"

namespace {

// ServicesEditBegin tests this right: a user without it gets a read-only lock, and nothing is
// saved for them.
const uint32_t kPaneRightEdit = 0x2;
// Enables the entries of the first item submenu (kind 1). The item check asks for it together with
// kPaneRightEdit.
const uint32_t kPaneRightItems = 0x10;

// Ids of the use-mode menu.
enum : int32_t {
    // UseCmdButtonList and UseCmdItemCheck lie inside the item range: 311 is also the twelfth item
    // of the submenu that starts at 300. An id can therefore only be read together with whether a
    // button was clicked.
    UseCmdAction7 = 100, UseCmdIcon64 = 101, UseCmdIcon32 = 102, UseCmdIcon16 = 103,
    UseCmdIconAuto = 104, UseCmdButtonFill = 105, UseCmdTabFill = 106, UseCmdEditor = 107,
    UseCmdImport = 108, UseCmdButtonList = 311, UseCmdItemCheck = 312,
    UseCmdFlushCache = 123456, UseCmdRefreshTemplate = 123455,
    // The item range holds six submenus of 20 ids each, the product range 100 ids. The loops in
    // BuildUseMenu stop at the same limits, so a change here needs one there.
    UseItemsFirst = 200, UseItemsLast = 319, UseProductsFirst = 11100, UseProductsLast = 11199,
    UseFixedFirst = 8, UseFixedLast = 23,
};

// Ids of the edit-mode menu on a button.
enum : int32_t {
    // These numbers are used again with other meanings by the menu on empty space: 104 deletes
    // here and chooses an icon size there. RunEditCommand tells them apart by the clicked index.
    EditCmdRename = 101, EditCmdImage = 102, EditCmdRemoveGroup = 103, EditCmdDelete = 104,
    EditCmdEditor = 105, EditCmdMoveToTab = 106, EditCmdCopy = 110, EditCmdPaste = 111,
    EditItemsFirst = 200, EditItemsLast = 299,
};

// Ids of the edit-mode menu on empty space.
enum : int32_t {
    // The four icon ids must stay consecutive and in this order, because RunEditCommand subtracts
    // SpaceCmdIcon16 to index its table of view modes.
    SpaceCmdNewTab = 101, SpaceCmdDeleteTab = 102, SpaceCmdRenameTab = 103, SpaceCmdIcon16 = 104,
    SpaceCmdIcon32 = 105, SpaceCmdIcon64 = 106, SpaceCmdIconAuto = 107, SpaceCmdTabLeft = 108,
    SpaceCmdTabRight = 109, SpaceCmdCopy = 110, SpaceCmdPaste = 111,
};

// The fixed design commands: menu id and design command.
struct PaneFixedCommand
{
    // Must lie between UseFixedFirst and UseFixedLast, or RunUseCommand does not look it up here.
    int32_t id;
    int32_t text;
    int32_t command;
};
// The row order is the order in the menu. BuildUseMenu puts separators after certain ids and moves
// 11 and 20 to 23 into a nested submenu, so a new or moved row has to be checked against those
// tests.
const PaneFixedCommand kPaneFixedCommands[] = {
    { 8, 1604, 28206 },  { 9, 7757, 28207 },  { 14, 7760, 28212 }, { 10, 5982, 28208 },
    { 11, 2438, 28209 }, { 20, 1352, 28219 }, { 21, 1353, 28221 }, { 22, 1189, 28218 },
    { 23, 1191, 28220 }, { 12, 7759, 28210 }, { 15, 7761, 28213 }, { 16, 8760, 28214 },
    { 13, 8761, 28211 }, { 18, 8762, 28216 }, { 19, 8763, 28217 },
};

// The item submenus of use mode: first id, text, option bit, action kind.
struct PaneItemMenu
{
    // The entry for item i gets the id first + i, with i below 20.
    int32_t first;
    int32_t text;
    // The submenu appears only when this bit is set in the pane's options and the owner also
    // supports the action kind.
    uint32_t option;
    int32_t kind;
};
// The first ids lie 20 apart so that the ranges don't overlap. The rows stand in display order,
// which is why 260 comes before 240.
const PaneItemMenu kPaneItemMenus[] = {
    { 200, 1408, 0x20000, 1 }, { 220, 1770, 0x20, 2 },     { 260, 5764, 0x2000, 4 },
    { 240, 5765, 0x200000, 3 }, { 280, 5766, 0x200000, 5 }, { 300, 264, 0x20000, 6 },
};

// Prefixes the text with the name of the item's product group, as in "Group: path". An item whose
// group the template doesn't know, or a null template, gives the bare text.
VokText PaneItemLabel(const SystemDef* def, const CacheItem& item, const VokText& shown)
{
    ProductGroupSpec* group = def ? def->FindGroup(item.productGroupId) : nullptr;
    VokText label;
    if (group)
        label.Format(u"%s: %s", group->name.CStr(), shown.CStr());
    else
        label = shown;
    return label;
}

bool PaneUserHas(uint32_t rights)
{
    return CurrentUser().HasRights(rights);
}

} // namespace

// ---- product groups of buttons from another template ------------------------------------

void SystemButtonPane::AdoptGroups(ScriptCmds& button, const DynPtrArray<ProductGroupSpec>& sourceGroups)
{
    SystemDef* def = GetTemplate();
    if (!def)
        return;
    // The target groups are scanned anew for each item, so a group added for one item is among the
    // candidates for the next ones.
    for (int32_t i = 0; i < button.items.Count(); ++i) {
        CacheItem* item = button.items.Items()[i];
        if (!item)
            continue;
        const ProductGroupSpec* source = nullptr;
        // Group ids mean something only within their own template, so the item's id is looked up
        // among the source groups first. The loop ends at the first match.
        for (int32_t g = 0; g < sourceGroups.Count() && !source; ++g) {
            const ProductGroupSpec* candidate = sourceGroups.Items()[g];
            if (candidate && candidate->groupId == item->productGroupId)
                source = candidate;
        }
        // Both stay -1 when nothing fits. The first fitting group wins in either case.
        int32_t unrestricted = -1;
        int32_t sameBounds = -1;
        for (int32_t g = 0; g < def->groups.Count(); ++g) {
            ProductGroupSpec* target = def->groups.Items()[g];
            if (!target)
                continue;
            if (unrestricted < 0 && target->IsUnrestricted())
                unrestricted = target->groupId;
            // Bounds decide here, not name or id: an item of source group 7 goes to target group 3
            // when these two have the same bounds.
            if (sameBounds < 0 && source && target->HasSameBounds(*source))
                sameBounds = target->groupId;
        }
        if (!source) {
            // With the source group unknown there are no bounds to compare, so the item goes to
            // the unrestricted group, or to id 0 when the template has none.
            item->productGroupId = unrestricted < 0 ? 0 : unrestricted;
        } else if (sameBounds >= 0) {
            item->productGroupId = sameBounds;
        } else {
            ProductGroupSpec* added = def->AddGroup(source->name.CStr());
            if (!added) {
                // When no group can be added, the item is treated like one with an unknown source
                // group.
                item->productGroupId = unrestricted < 0 ? 0 : unrestricted;
                continue;
            }
            // CopyFrom takes over the source's fields, so the id given by AddGroup is kept aside
            // and put back. Otherwise the new group would carry an id of the other template.
            int32_t id = added->groupId;
            added->CopyFrom(*source);
            added->groupId = id;
            item->productGroupId = id;
            Notify(ServiceMessages::ProductGroupAdded, id);
        }
    }
}

// ---- clipboard -------------------------------------------------------------------------------

void SystemButtonPane::TakeGroupCopies()
{
    // The clipboard keeps its own copies of the groups, because the pane may show another template
    // by the time of the paste and AdoptGroups then needs the bounds from the source. Without a
    // template the list is left empty.
    m_clipboardGroups.DeleteAll();
    SystemDef* def = GetTemplate();
    for (int32_t g = 0; def && g < def->groups.Count(); ++g)
        if (ProductGroupSpec* group = def->groups.Items()[g])
            m_clipboardGroups.InsertAt(group->Clone(), -1);
}

// Clones the selected buttons into a tab that serves only as a container. An empty selection still
// replaces the old clipboard, after which HasClipboard is false.
void SystemButtonPane::CopySelected()
{
    ButtonTab* copy = new ButtonTab();
    for (int32_t k = 0; k < m_selection.Count(); ++k)
        if (ScriptCmds* button = GetButton(m_selection.At(k)))
            copy->buttons.InsertAt(button->Clone(), -1);
    delete m_clipboard;
    m_clipboard = copy;
    m_clipboardWholeTab = false;
    TakeGroupCopies();
}

// Without a current tab the old clipboard and its groups are kept.
void SystemButtonPane::CopyTab()
{
    ButtonTab* tab = GetCurrentTab();
    if (!tab)
        return;
    delete m_clipboard;
    m_clipboard = tab->Clone();
    m_clipboardWholeTab = true;
    TakeGroupCopies();
}

// A copied tab counts even when it has no buttons, since pasting it still creates a tab. A copied
// selection needs at least one button.
bool SystemButtonPane::HasClipboard() const
{
    return m_clipboard && (m_clipboardWholeTab || m_clipboard->buttons.Count() > 0);
}

// A copied tab becomes a new last tab and the current one; copied buttons are appended to the
// current tab. Both cases need a current tab.
bool SystemButtonPane::Paste()
{
    SystemDef* def = GetTemplate();
    ButtonTab* tab = GetCurrentTab();
    if (!def || !tab || !HasClipboard())
        return false;
    if (m_clipboardWholeTab) {
        // Pasting a clone leaves the clipboard intact, so the same content can be pasted again,
        // also into another template.
        ButtonTab* copy = m_clipboard->Clone();
        // The groups are adopted on the clone, so the clipboard keeps the source ids that match
        // m_clipboardGroups.
        for (int32_t b = 0; b < copy->buttons.Count(); ++b)
            if (ScriptCmds* button = copy->buttons.Items()[b])
                AdoptGroups(*button, m_clipboardGroups);
        def->tabs.InsertAt(copy, -1);
        m_currentTab = def->tabs.Count() - 1;
        Notify(ServiceMessages::TabsChanged, 0);
    } else {
        for (int32_t b = 0; b < m_clipboard->buttons.Count(); ++b) {
            ScriptCmds* source = m_clipboard->buttons.Items()[b];
            if (!source)
                continue;
            ScriptCmds* button = source->Clone();
            // May add groups to the template. Later buttons of the same paste then find them by
            // their bounds.
            AdoptGroups(*button, m_clipboardGroups);
            tab->buttons.InsertAt(button, -1);
        }
    }
    Refresh(m_currentTab, m_productGroup);
    return true;
}

// ---- tab commands ------------------------------------------------------------------------------

void SystemButtonPane::NewTab(const char16_t* name)
{
    SystemDef* def = GetTemplate();
    if (!def)
        return;
    // A single tab without a name is taken as a placeholder: it gets the name and keeps its
    // buttons, and no second tab is added.
    if (def->tabs.Count() == 1 && def->tabs.Items()[0] && def->tabs.Items()[0]->name.IsEmpty()) {
        def->tabs.Items()[0]->name = name ? name : u"";
        // The index can still be negative when no tab was chosen before. Refresh would then have
        // no current tab to fall back on.
        if (m_currentTab < 0)
            m_currentTab = 0;
    } else {
        def->AddTab(name);
        m_currentTab = def->tabs.Count() - 1;
    }
    Refresh(m_currentTab, m_productGroup);
    Notify(ServiceMessages::TabsChanged, 0);
}

void SystemButtonPane::RenameTab(const char16_t* name)
{
    ButtonTab* tab = GetCurrentTab();
    if (!tab)
        return;
    // Null gives an empty name. The buttons don't change, so the notice is enough and no rebuild
    // is needed.
    tab->name = name ? name : u"";
    Notify(ServiceMessages::TabsChanged, 0);
}

void SystemButtonPane::DeleteTab()
{
    SystemDef* def = GetTemplate();
    if (!def || !GetCurrentTab())
        return;
    // The selection holds button indices of the tab that is about to go, so it is emptied first.
    ClearSelection();
    def->tabs.RemoveAt(m_currentTab, true);
    // After the removal the same index means the next tab. Only when the last tab was deleted does
    // it step back: with three tabs and index 2, two remain and the index becomes 1. Deleting the
    // sole tab leaves -1.
    if (m_currentTab >= def->tabs.Count())
        m_currentTab = def->tabs.Count() - 1;
    Refresh(m_currentTab, m_productGroup);
    Notify(ServiceMessages::TabsChanged, 0);
}

void SystemButtonPane::MoveTab(bool left)
{
    SystemDef* def = GetTemplate();
    if (!def || !GetCurrentTab())
        return;
    // A move past either end is ignored, so the order doesn't wrap around.
    int32_t other = m_currentTab + (left ? -1 : 1);
    if (other < 0 || other >= def->tabs.Count())
        return;
    // Passing false takes the tab out without deleting it. The target index also holds after the
    // removal: moving B right in A B C gives other = 2, the list becomes A C, and inserting at 2
    // yields A C B.
    ButtonTab* tab = def->tabs.RemoveAt(m_currentTab, false);
    def->tabs.InsertAt(tab, other);
    m_currentTab = other;
    Refresh(m_currentTab, m_productGroup);
    Notify(ServiceMessages::TabsChanged, 0);
}

// ---- button commands ---------------------------------------------------------------------------

void SystemButtonPane::RenameButton(int32_t index, const char16_t* title)
{
    // Changes only the stored title. The caller has to refresh the pane, as RunEditCommand does
    // after the prompt.
    if (ScriptCmds* button = GetButton(index))
        button->title = title ? title : u"";
}

void SystemButtonPane::SetButtonImage(int32_t index, const char16_t* path)
{
    ScriptCmds* button = GetButton(index);
    if (!button)
        return;
    // Null or an empty path removes the button's own picture. The refresh is needed for the pane
    // to build its pictures from the new path.
    button->iconPath = path ? path : u"";
    Refresh(m_currentTab, m_productGroup);
}

void SystemButtonPane::RemoveGroupItems(int32_t index)
{
    ScriptCmds* button = GetButton(index);
    if (!button)
        return;
    // Runs backwards because each removal shifts the later items down. Going forwards would skip
    // the item after a removed one.
    for (int32_t i = button->items.Count() - 1; i >= 0; --i) {
        CacheItem* item = button->items.Items()[i];
        if (item && item->productGroupId == m_productGroup)
            button->items.RemoveAt(i, true);
    }
    // The number of buttons is unchanged, so updating their group state and repainting is enough;
    // the selection and the buttons need no rebuild.
    ApplyGroupState();
    Invalidate(nullptr, true);
}

void SystemButtonPane::DeleteSelected()
{
    ButtonTab* tab = GetCurrentTab();
    if (!tab)
        return;
    // Going from the end keeps the remaining indices valid when the selection is in ascending
    // order. With 1 and 3 selected, 3 goes first and 1 still means the same button; the other way
    // round, 3 would hit the former button 4.
    for (int32_t k = m_selection.Count() - 1; k >= 0; --k) {
        int32_t index = m_selection.At(k);
        if (index >= 0 && index < tab->buttons.Count())
            tab->buttons.RemoveAt(index, true);
    }
    // The indices refer to the list before the deletion, so they are dropped ahead of the refresh.
    m_selection.RemoveAll();
    Refresh(m_currentTab, m_productGroup);
}

// Moves the buttons themselves, not copies, to the end of the named tab, which is created if
// needed. The pane stays on the current tab. An empty name or an empty selection does nothing.
void SystemButtonPane::MoveSelectedToTab(const char16_t* tabName)
{
    SystemDef* def = GetTemplate();
    ButtonTab* current = GetCurrentTab();
    VokText name(tabName ? tabName : u"");
    if (!def || !current || name.IsEmpty() || m_selection.Count() == 0)
        return;
    ButtonTab* target = nullptr;
    for (int32_t t = 0; t < def->tabs.Count() && !target; ++t) {
        ButtonTab* tab = def->tabs.Items()[t];
        // The match is exact, so a name that differs at all from the existing ones leads to a new
        // tab.
        if (tab && tab->name.EqualsExact(name))
            target = tab;
    }
    if (target == current)
        return;
    bool added = false;
    if (!target) {
        target = def->AddTab(name.CStr());
        added = true;
    }
    // Collects the pointers before anything is removed, because the selected indices no longer fit
    // the list afterwards. It also keeps the buttons in selection order for the target.
    DynPtrArray<ScriptCmds> moved;
    for (int32_t k = 0; k < m_selection.Count(); ++k)
        if (ScriptCmds* button = GetButton(m_selection.At(k)))
            moved.InsertAt(button, -1);
    // Passing false keeps the buttons alive, since the target tab takes them over in the next
    // loop.
    for (int32_t k = m_selection.Count() - 1; k >= 0; --k)
        current->buttons.RemoveAt(m_selection.At(k), false);
    for (int32_t k = 0; k < moved.Count(); ++k)
        target->buttons.InsertAt(moved.Items()[k], -1);
    m_selection.RemoveAll();
    // The tab list changed only if a tab was created; moving buttons between existing tabs needs
    // no notice.
    if (added)
        Notify(ServiceMessages::TabsChanged, 0);
    Refresh(m_currentTab, m_productGroup);
}

void SystemButtonPane::ToggleButtonFill(int32_t index)
{
    if (ScriptCmds* button = GetButton(index)) {
        button->excludeFromFill = button->excludeFromFill ? 0 : 1;
        Invalidate(nullptr, true);
    }
}

void SystemButtonPane::ToggleTabButtonsFill()
{
    ButtonTab* tab = GetCurrentTab();
    if (!tab)
        return;
    // Starts false for a tab without buttons. One button that isn't excluded makes it false: the
    // states 1, 1, 0 become 1, 1, 1, and the next call turns them into 0, 0, 0.
    bool all = tab->buttons.Count() > 0;
    for (int32_t b = 0; b < tab->buttons.Count(); ++b)
        if (ScriptCmds* button = tab->buttons.Items()[b])
            all = all && button->excludeFromFill != 0;
    for (int32_t b = 0; b < tab->buttons.Count(); ++b)
        if (ScriptCmds* button = tab->buttons.Items()[b])
            button->excludeFromFill = all ? 0 : 1;
    Invalidate(nullptr, true);
}

// ---- the services' edit lock of use-mode commands ------------------------------------------------

bool SystemButtonPane::ServicesEditBegin(int32_t& state, bool& readOnly)
{
    ServicingInfo* info = GetServices();
    if (!info)
        return false;
    readOnly = !PaneUserHas(kPaneRightEdit);
    // Users without the edit right ask for state 1 instead of 0. They can open the dialogs, but
    // ServicesEditEnd won't save for them.
    state = readOnly ? 1 : 0;
    if (!info->LockForEdit(Handle(), state, true)) {
        // A failed attempt is also released here, with the state it was made with, which is why
        // callers simply return.
        info->Unlock(state);
        return false;
    }
    return true;
}

void SystemButtonPane::ServicesEditEnd(int32_t state, bool readOnly, bool save)
{
    ServicingInfo* info = GetServices();
    if (!info)
        return;
    // Saving comes before the unlock, so the services are written while the lock is still held.
    if (save && !readOnly)
        info->Save(Handle(), false, false);
    info->Unlock(state);
}

// ---- user interaction ------------------------------------------------------------------------------

bool SystemButtonPane::AskText(int32_t captionText, int32_t promptText, VokText& value,
                               DynPtrArray<VokText>* choices)
{
    // With a list of choices the prompt offers them, and the sixth argument changes from 0 to 1
    // along with it.
    EditTextPrompt prompt(this, UiText(captionText), UiText(promptText), &value, choices,
                          choices ? 1 : 0, 0, 0);
    return prompt.Run(true) && prompt.IsAccepted();
}

bool SystemButtonPane::Confirm(const VokText& question, int32_t captionText)
{
    // Only Yes counts as consent; any other way of closing the box returns false.
    return UiMessageBox(question.CStr(), UiText(captionText), MB_YESNO | MB_ICONWARNING, 0,
                        Handle()) == IDYES;
}

bool SystemButtonPane::ChooseImageFile(VokText& path, int32_t filter)
{
    // Pairs of label and pattern, ended by null. The filter number counts the pairs from one:
    // PromptButtonImage passes 1 for bmp and 2 for png.
    const char16_t* filters[] = { UiText(4371), u"*.bmp", UiText(5336), u"*.png", nullptr };
    FileOpenForm form(this, UiText(5484), path.CStr(), filters, filter, false, false);
    if (form.Show() <= 0)
        return false;
    // The path is overwritten only after a file was chosen, so cancelling leaves the caller's text
    // as it was.
    path = form.GetFileName();
    return !path.IsEmpty();
}

int32_t SystemButtonPane::TrackMenu(Menu& menu, POINT screenPoint)
{
    return menu.TrackModal(true, 0, &screenPoint);
}

bool SystemButtonPane::RunButtonEditor(ScriptCmds& button, SystemDef& systemDef)
{
    GenericOrderList editor(this, static_cast<int32_t>(m_options), &button, &systemDef, GetServices());
    return editor.Run(true) && editor.IsAccepted();
}

bool SystemButtonPane::RunButtonList(SystemDef& workingCopy)
{
    ButtonListDlg dialog(this, &workingCopy, GetServices(), static_cast<int32_t>(m_options));
    // OK without a change returns false too, so EditButtonList then neither copies back nor saves.
    return dialog.Run(true) && dialog.IsAccepted() && dialog.IsChanged();
}

void SystemButtonPane::EditButtonLocked(int32_t index)
{
    // This first lookup only avoids taking the lock when there is nothing to edit. The pointers
    // must not be used after ServicesEditBegin.
    ScriptCmds* button = GetButton(index);
    SystemDef* def = GetTemplate();
    int32_t state = 0;
    bool readOnly = false;
    if (!button || !def || !ServicesEditBegin(state, readOnly))
        return;
    // The lock may have reloaded the services: look the button up again.
    button = GetButton(index);
    def = GetTemplate();
    // The button or template may have vanished in a reload. The editor is then skipped, but the
    // code still runs on to release the lock.
    bool accepted = button && def && RunButtonEditor(*button, *def);
    if (accepted)
        Refresh(m_currentTab, m_productGroup);
    // The result of the editor also decides about saving, so a cancelled edit unlocks without
    // writing.
    ServicesEditEnd(state, readOnly, accepted);
}

// The list works on a clone of the template. Cancelling throws the clone away, while OK with a
// change assigns it back and saves.
void SystemButtonPane::EditButtonList()
{
    int32_t state = 0;
    bool readOnly = false;
    if (!GetTemplate() || !ServicesEditBegin(state, readOnly))
        return;
    // Looked up only after the lock, so that the clone is made from the services as they are now.
    SystemDef* def = GetTemplate();
    SystemDef* copy = def ? SystemDef::Clone(*def) : nullptr;
    bool changed = copy && RunButtonList(*copy);
    if (changed) {
        // Assigning into the existing template keeps the object itself in place and replaces just
        // its content.
        def->Assign(*copy);
        Refresh(m_currentTab, m_productGroup);
    }
    delete copy;
    ServicesEditEnd(state, readOnly, changed);
}

void SystemButtonPane::PromptNewTab()
{
    // The standard text is offered as the name, and the user can change it before OK.
    VokText name(UiText(136));
    if (AskText(5522, 3000, name, nullptr))
        NewTab(name.CStr());
}

void SystemButtonPane::PromptRenameTab()
{
    ButtonTab* tab = GetCurrentTab();
    if (!tab)
        return;
    // Prompts on a copy, so cancelling leaves the tab's name untouched.
    VokText name(tab->name);
    if (AskText(5523, 5527, name, nullptr))
        RenameTab(name.CStr());
}

void SystemButtonPane::PromptDeleteTab()
{
    ButtonTab* tab = GetCurrentTab();
    if (!tab)
        return;
    VokText question;
    question.Format(u"%s \"%s\" %s ?", UiText(5528), tab->name.CStr(), UiText(5529));
    if (Confirm(question, 5524))
        DeleteTab();
}

void SystemButtonPane::PromptRenameButton(int32_t index)
{
    ScriptCmds* button = GetButton(index);
    if (!button)
        return;
    VokText title(button->title);
    if (AskText(5530, 5531, title, nullptr))
        RenameButton(index, title.CStr());
}

void SystemButtonPane::PromptButtonImage(int32_t index)
{
    ScriptCmds* button = GetButton(index);
    if (!button)
        return;
    // The stored path is resolved to a loadable file first, so the dialog opens on the picture in
    // use.
    VokText path = ResolveImageFile(button->iconPath);
    int32_t filter = 2;
    if (!path.IsEmpty()) {
        // The preselected file type follows the current picture: a file ending in .BMP or .bmp
        // gives 1, anything else 2.
        filter = ExtensionOf(path.CStr()).EqualsNoCase(u".bmp") ? 1 : 2;
    } else {
        VokText images;
        GetProgramPath(images, 34);
        // Without a picture the dialog starts in a program folder with a png pattern. That pattern
        // is stored nowhere; only a chosen file reaches SetButtonImage.
        path.Format(u"%s/*%s", images.CStr(), u".png");
    }
    if (ChooseImageFile(path, filter))
        SetButtonImage(index, path.CStr());
}

void SystemButtonPane::PromptDeleteButtons()
{
    int32_t count = m_selection.Count();
    if (count == 0)
        return;
    VokText question;
    int32_t caption;
    // A single button is named by its title, several are given as a number. The question covers
    // the whole selection, which DeleteSelected then removes.
    if (count == 1) {
        ScriptCmds* button = GetButton(m_selection.At(0));
        question.Format(u"%s \"%s\" ?", UiText(5521), button ? button->title.CStr() : u"");
        caption = 5521;
    } else {
        question.Format(u"%s %i %s ?", UiText(266), count, UiText(5532));
        caption = 5533;
    }
    if (Confirm(question, caption))
        DeleteSelected();
}

void SystemButtonPane::PromptMoveToTab()
{
    SystemDef* def = GetTemplate();
    ButtonTab* tab = GetCurrentTab();
    if (!def || !tab)
        return;
    // The tab names are offered as choices, but the text is free: MoveSelectedToTab creates a tab
    // for a name that isn't in the list. The array owns the copies made for it.
    DynPtrArray<VokText> names(true);
    for (int32_t t = 0; t < def->tabs.Count(); ++t)
        if (ButtonTab* each = def->tabs.Items()[t])
            names.InsertAt(new VokText(each->name), -1);
    VokText name(tab->name);
    if (AskText(4645, 5358, name, &names))
        MoveSelectedToTab(name.CStr());
}

// Each imported file becomes a button on the current tab. This command saves and unlocks by itself
// instead of through ServicesEditEnd, because CheckServices has to run in between.
void SystemButtonPane::RunContentImport()
{
    DesignModeGui* gui = m_owner ? m_owner->GetDesignModeGui() : nullptr;
    int32_t state = 0;
    bool readOnly = false;
    if (!gui || !ServicesEditBegin(state, readOnly))
        return;
    DynPtrArray<VokText> files(true);
    int32_t added = 0;
    ButtonTab* tab = GetCurrentTab();
    // The tab is taken after the lock, which may have reloaded the services. Without a tab the
    // files are dropped and nothing is saved.
    if (gui->ImportContent(m_importContext, files) && tab)
        for (int32_t i = 0; i < files.Count(); ++i)
            if (files.Items()[i])
                added += tab->AddItemButton(files.Items()[i]->CStr(), 0);
    if (added > 0 && !readOnly)
        GetServices()->Save(Handle(), false, false);
    // Runs after the save and before the unlock: CheckServices notices the save and rebuilds the
    // pane with the new buttons.
    CheckServices();
    GetServices()->Unlock(state);
}

// ---- context menus ----------------------------------------------------------------------------------

LRESULT SystemButtonPane::OnContextMenu(const WinMessage& message)
{
    // The casts to int16_t keep the sign, since monitors left of or above the primary one have
    // negative coordinates: a low word of 0xFFF6 means -10, not 65526.
    POINT screen = { static_cast<int16_t>(LOWORD(message.lParam)),
                     static_cast<int16_t>(HIWORD(message.lParam)) };
    int32_t clicked;
    // Windows sends -1, -1 when the menu was opened from the keyboard. The button with the focus
    // then counts as clicked, and the menu opens at its centre.
    if (screen.x == -1 && screen.y == -1) {
        clicked = GetFocusIndex();
        // Without a focused button the place of the first one is used for the position only;
        // clicked stays negative, so the menu for empty space appears.
        RECT r = ButtonRect(clicked < 0 ? 0 : clicked);
        POINT centre = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
        screen = ClientToScreen(centre);
    } else {
        clicked = HitTest(ScreenToClient(screen), false);
    }
    ShowContextMenu(screen, clicked);
    return 1;
}

void SystemButtonPane::ShowContextMenu(POINT screenPoint, int32_t clicked)
{
    if (m_mode == ModePick)
        return;
    // BuildUseMenu uses the owner without testing it, so a use-mode menu must not get past this
    // point without one.
    if (m_mode == ModeUse && !m_owner)
        return;
    if (m_mode == ModeEdit && !IsEnabled())
        return;
    // A click on a button that is already selected keeps the selection, so commands can act on
    // several buttons. A click on another button selects just that one, and on empty space none.
    if (m_mode == ModeEdit) {
        if (clicked < 0)
            ClearSelection();
        else if (!IsSelected(clicked))
            SelectOnly(clicked);
    } else if (clicked >= 0) {
        SetFocusIndex(clicked);
    }
    PopupMenu* menu = new PopupMenu(this, &screenPoint, nullptr, false);
    int32_t parts = m_mode == ModeUse ? BuildUseMenu(*menu, clicked) : BuildEditMenu(*menu, clicked);
    int32_t command = 0;
    if (parts > 0) {
        // The builders add separators freely around optional parts, so leading, trailing and
        // doubled ones are cleared here.
        menu->RemoveRedundantSeparators(true, true);
        command = TrackMenu(*menu, screenPoint);
    }
    // The menu is deleted before the command runs, since the command may open dialogs or rebuild
    // the pane. The id and the clicked index are all that is needed.
    delete menu;
    if (command > 0)
        RunMenuCommand(command, clicked);
}

int32_t SystemButtonPane::BuildUseMenu(Menu& menu, int32_t clicked)
{
    ScriptCmds* button = GetButton(clicked);
    bool withItems = button && button->items.Count() > 0;
    // Affects only whether entries are enabled; which ones exist depends on the options and on
    // what the owner supports.
    bool canAct = m_owner->CanAct() != 0;
    // The pane's option and the owner's support are both needed before any fill entry appears.
    bool fillOption = (m_options & OptionFillExclusion) &&
                      m_owner->SupportsOption(DesignInterface::OptionFillExclusion);
    SystemDef* def = GetTemplate();
    if (withItems) {
        if ((m_options & OptionDesignCommands) && m_owner->SupportsAction(7)) {
            menu.AddText(UiText(5271), UseCmdAction7);
            menu.EnableItem(UseCmdAction7, canAct);
            menu.AddSeparator();
        }
        bool fixed = (m_options & (OptionDesignCommands | OptionFillExclusion)) &&
                     m_owner->SupportsAction(8);
        if (fixed) {
            // A submenu belongs to its parent once attached with AddSubMenu. One that isn't
            // attached must be deleted here.
            Menu* sub = new PopupMenu(this, nullptr, nullptr, false);
            Menu* kinds = new PopupMenu(this, nullptr, nullptr, false);
            for (const PaneFixedCommand& entry : kPaneFixedCommands) {
                bool inKinds = entry.id == 11 || (entry.id >= 20 && entry.id <= 23);
                (inKinds ? kinds : sub)->AddText(UiText(entry.text), entry.id);
                // The nested submenu is attached right after entry 10 to fix its position. Its own
                // rows come later in the table and are still added to it.
                if (entry.id == 10)
                    sub->AddSubMenu(kinds, UiText(7758));
                if (entry.id == 14 || entry.id == 12 || entry.id == 16)
                    sub->AddSeparator();
            }
            menu.AddSubMenu(sub, UiText(1770));
            Menu* products = new PopupMenu(this, nullptr, nullptr, false);
            // Counts on across all items of the button, not per item. If the first item has three
            // products, the first product of the next gets n = 3 and the id 11103, and the owner
            // later receives 3.
            int32_t n = 0;
            for (int32_t i = 0; i < button->items.Count() && n < 100; ++i) {
                CacheItem* item = button->items.Items()[i];
                if (!item || !item->HasProducts())
                    continue;
                if (products->GetPartCount() > 0)
                    products->AddSeparator();
                for (int32_t p = 0; p < item->GetProductCount() && n < 100; ++p, ++n)
                    {
                    // A null product still gets an empty entry, so the numbers of the following
                    // products don't shift.
                    CacheItem* product = item->GetProduct(p);
                    products->AddText(product ? product->name.CStr() : u"", UseProductsFirst + n);
                }
            }
            if (n > 0)
                menu.AddSubMenu(products, UiText(9494));
            else
                delete products;
        }
        for (const PaneItemMenu& kind : kPaneItemMenus) {
            if (!(m_options & kind.option) || !m_owner->SupportsAction(kind.kind))
                continue;
            Menu* sub = new PopupMenu(this, nullptr, nullptr, false);
            // At most 20 items, the size of one id range. Null items are skipped but keep their
            // number, so the id minus the first id is the true index in the button's list.
            for (int32_t i = 0; i < button->items.Count() && i < 20; ++i) {
                CacheItem* item = button->items.Items()[i];
                if (!item)
                    continue;
                sub->AddText(PaneItemLabel(def, *item, item->GetShownPath(false)).CStr(), kind.first + i);
                // Kind 1 additionally needs the user's right for items; the other kinds depend on
                // canAct alone.
                bool enabled = canAct && (kind.kind != 1 || PaneUserHas(kPaneRightItems));
                sub->EnableItem(kind.first + i, enabled);
            }
            menu.AddSubMenu(sub, UiText(kind.text));
        }
        menu.AddSeparator();
        if (fillOption) {
            menu.AddText(UiText(5447), UseCmdButtonFill);
            menu.CheckItem(UseCmdButtonFill, button->excludeFromFill != 0);
            menu.AddSeparator();
        }
    }
    // The fill entry for the whole tab also appears on a button without items, since that button
    // gets no fill entry of its own.
    if (!withItems && fillOption && GetCurrentTab()) {
        menu.AddText(UiText(5767), UseCmdTabFill);
        ButtonTab* tab = GetCurrentTab();
        bool all = tab->buttons.Count() > 0;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b)
            all = all && tab->buttons.Items()[b] && tab->buttons.Items()[b]->excludeFromFill;
        menu.CheckItem(UseCmdTabFill, all);
        menu.AddSeparator();
    }
    // The three arrays belong together by position, so an entry must be changed in all of them.
    const int32_t sizeIds[4] = { UseCmdIcon16, UseCmdIcon32, UseCmdIcon64, UseCmdIconAuto };
    const int32_t sizeTexts[4] = { 5513, 5514, 5515, 5516 };
    const int32_t sizeModes[4] = { View16, View32, View64, ViewAuto };
    for (int32_t k = 0; k < 4; ++k) {
        if (k == 3)
            menu.AddSeparator();
        menu.AddText(UiText(sizeTexts[k]), sizeIds[k]);
        menu.CheckItem(sizeIds[k], GetViewMode() == sizeModes[k]);
    }
    // From here on the entries depend on whether a button was hit at all, even one without items.
    // This keeps the button list and item check away from the item submenus that share their ids.
    if (button) {
        if (m_options & OptionItemEditing) {
            menu.AddSeparator();
            menu.AddText(UiText(5441), UseCmdEditor);
        }
    } else {
        if (m_importContext && (m_options & OptionItemEditing)) {
            menu.AddSeparator();
            menu.AddText(UiText(8764), UseCmdImport);
        }
        menu.AddSeparator();
        menu.AddText(UiText(8584), UseCmdItemCheck);
        menu.EnableItem(UseCmdItemCheck, PaneUserHas(kPaneRightEdit | kPaneRightItems));
        menu.AddText(UiText(6296), UseCmdButtonList);
        // GetKeyState is negative while the key is down, so these two entries appear only if Shift
        // is held when the menu is built.
        if (GetKeyState(VK_SHIFT) < 0) {
            menu.AddText(UiText(8988), UseCmdFlushCache);
            menu.AddText(UiText(8989), UseCmdRefreshTemplate);
        }
    }
    return menu.GetPartCount();
}

int32_t SystemButtonPane::BuildEditMenu(Menu& menu, int32_t clicked)
{
    ScriptCmds* button = GetButton(clicked);
    SystemDef* def = GetTemplate();
    // Cleared for both kinds of edit menu, so no paths of an earlier button remain.
    m_menuPaths.DeleteAll();
    if (button) {
        bool several = m_selection.Count() > 1;
        Menu* items = new PopupMenu(this, nullptr, nullptr, false);
        VokText itemsFolder;
        GetProgramPath(itemsFolder, 36);
        DynArray<int32_t> groupsSeen;
        bool hasCurrent = false;
        for (int32_t i = 0; i < button->items.Count(); ++i) {
            CacheItem* item = button->items.Items()[i];
            if (!item)
                continue;
            // Collects each group id once. This also goes on past the hundredth item, because the
            // choice of the remove entry needs the groups of all items.
            if (groupsSeen.Find(item->productGroupId) < 0)
                groupsSeen.InsertAt(item->productGroupId, -1);
            hasCurrent = hasCurrent || item->productGroupId == m_productGroup;
            if (i >= 100)
                continue;
            VokText relative = RelativeToFolder(itemsFolder.CStr(), item->path.CStr());
            // An item with no path relative to the items folder is shown with its full path.
            if (relative.IsEmpty())
                relative = item->path;
            items->AddText(PaneItemLabel(def, *item, relative).CStr(), EditItemsFirst + i);
            // The label may show a shortened path, so the full one is kept for the command, which
            // runs after the menu is gone.
            m_menuPaths.InsertAt(new VokText(item->path), -1);
        }
        if (items->GetPartCount() > 0) {
            menu.AddSubMenu(items, UiText(5193));
            menu.AddSeparator();
        } else {
            delete items;
        }
        menu.AddText(UiText(5518), EditCmdRename);
        menu.AddText(UiText(5519), EditCmdImage);
        menu.AddSeparator();
        menu.AddText(UiText(4645), EditCmdMoveToTab);
        menu.AddSeparator();
        // Removing the current group's items is offered only if items of another group remain.
        // With groups 2 and 5 and 5 current the entry appears; with 5 alone it doesn't.
        if (hasCurrent && groupsSeen.Count() >= 2)
            menu.AddText(UiText(5768), EditCmdRemoveGroup);
        menu.AddText(UiText(5521), EditCmdDelete);
        menu.AddSeparator();
        menu.AddText(UiText(2687), EditCmdCopy);
        menu.AddText(UiText(1169), EditCmdPaste);
        menu.AddSeparator();
        menu.AddText(UiText(5441), EditCmdEditor);
        menu.EnableItem(EditCmdPaste, !several && HasClipboard());
        // These entries act on one button only. Moving, deleting and copying stay enabled, as they
        // work on the whole selection.
        if (several) {
            menu.EnableItem(EditCmdRename, false);
            menu.EnableItem(EditCmdImage, false);
            menu.EnableItem(EditCmdRemoveGroup, false);
            menu.EnableItem(EditCmdEditor, false);
        }
        return menu.GetPartCount();
    }
    Menu* sizes = new PopupMenu(this, nullptr, nullptr, false);
    const int32_t sizeIds[4] = { SpaceCmdIcon16, SpaceCmdIcon32, SpaceCmdIcon64, SpaceCmdIconAuto };
    const int32_t sizeModes[4] = { View16, View32, View64, ViewAuto };
    for (int32_t k = 0; k < 4; ++k) {
        // The texts 5513 to 5516 are consecutive and in the order of sizeIds, so the index can be
        // added directly.
        sizes->AddText(UiText(5513 + k), sizeIds[k]);
        sizes->CheckItem(sizeIds[k], GetViewMode() == sizeModes[k]);
    }
    menu.AddSubMenu(sizes, UiText(5517));
    menu.AddText(UiText(5522), SpaceCmdNewTab);
    if (GetCurrentTab()) {
        menu.AddText(UiText(2687), SpaceCmdCopy);
        menu.EnableItem(SpaceCmdCopy, m_selection.Count() > 0);
        menu.AddText(UiText(1169), SpaceCmdPaste);
        menu.EnableItem(SpaceCmdPaste, HasClipboard());
        menu.AddText(UiText(5523), SpaceCmdRenameTab);
        menu.AddText(UiText(5524), SpaceCmdDeleteTab);
        // The entries for moving are left out at the ends: of three tabs, the first can only go
        // right and the last only left.
        if (m_currentTab > 0)
            menu.AddText(UiText(5525), SpaceCmdTabLeft);
        if (def && m_currentTab < def->tabs.Count() - 1)
            menu.AddText(UiText(5526), SpaceCmdTabRight);
    }
    return menu.GetPartCount();
}

// In pick mode a command has no effect.
void SystemButtonPane::RunMenuCommand(int32_t command, int32_t clicked)
{
    if (m_mode == ModeUse)
        RunUseCommand(command, clicked);
    else if (m_mode == ModeEdit)
        RunEditCommand(command, clicked);
}

void SystemButtonPane::RunUseCommand(int32_t command, int32_t clicked)
{
    ScriptCmds* button = GetButton(clicked);
    if (!m_owner)
        return;
    // The item submenus exist only on a button, the button list and the item
    // check only off one; their ids overlap.
    if (button && command >= UseItemsFirst && command <= UseItemsLast) {
        // The range gives the kind and the offset gives the item: 245 lies in 240 to 259, so the
        // owner gets kind 3 and item index 5.
        for (const PaneItemMenu& kind : kPaneItemMenus)
            if (command >= kind.first && command < kind.first + 20)
                m_owner->DoButtonAction(kind.kind, button, command - kind.first);
        return;
    }
    if (command >= UseProductsFirst && command <= UseProductsLast) {
        if (button)
            m_owner->DoProductEntryAction(button, command - UseProductsFirst);
        return;
    }
    if (command >= UseFixedFirst && command <= UseFixedLast) {
        DesignModeGui* gui = m_owner->GetDesignModeGui();
        // An id in the range without a table row, such as 17, sends nothing, and neither does a
        // missing button or design window.
        for (const PaneFixedCommand& entry : kPaneFixedCommands)
            if (entry.id == command && gui && button)
                gui->SendCommand(entry.command, button);
        return;
    }
    switch (command) {
    case UseCmdAction7:
        // The action applies to the button as a whole, so -1 is passed where the item submenus
        // pass an item index.
        if (button)
            m_owner->DoButtonAction(7, button, -1);
        break;
    case UseCmdButtonFill:
        ToggleButtonFill(clicked);
        break;
    case UseCmdTabFill: {
        int32_t state = 0;
        bool readOnly = false;
        // The toggle runs only under the lock. Passing true asks for a save in any case, which
        // ServicesEditEnd still withholds from users without the edit right.
        if (ServicesEditBegin(state, readOnly)) {
            ToggleTabButtonsFill();
            ServicesEditEnd(state, readOnly, true);
        }
        break;
    }
    case UseCmdIcon16:
        SetViewMode(View16);
        Refresh(m_currentTab, m_productGroup);
        break;
    case UseCmdIcon32:
        SetViewMode(View32);
        Refresh(m_currentTab, m_productGroup);
        break;
    case UseCmdIcon64:
        SetViewMode(View64);
        Refresh(m_currentTab, m_productGroup);
        break;
    case UseCmdIconAuto:
        SetViewMode(ViewAuto);
        Refresh(m_currentTab, m_productGroup);
        break;
    case UseCmdImport:
        RunContentImport();
        break;
    case UseCmdEditor:
        EditButtonLocked(clicked);
        break;
    case UseCmdButtonList:
        EditButtonList();
        break;
    case UseCmdItemCheck:
        CheckItemFiles();
        break;
    case UseCmdFlushCache:
        m_owner->FlushItemCache();
        break;
    case UseCmdRefreshTemplate: {
        ServicingInfo* info = GetServices();
        if (info && GetTemplate()) {
            HCURSOR old = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
            DynArray<int32_t> ids;
            // Limits the refresh to the template shown in this pane.
            ids.InsertAt(m_templateId, -1);
            info->scripts.RefreshButtons(this, true, &ids, 0, 0);
            ::SetCursor(old);
        }
        // The item cache is flushed even when there were no services or no template to refresh.
        m_owner->FlushItemCache();
        break;
    }
    default:
        break;
    }
}

// The clicked index chooses the set of ids, so it must be the one the menu was built with.
void SystemButtonPane::RunEditCommand(int32_t command, int32_t clicked)
{
    if (clicked >= 0) {
        if (command >= EditItemsFirst && command <= EditItemsLast) {
            VokText* path = m_menuPaths.At(command - EditItemsFirst);
            if (path) {
                // The message carries a pointer into m_menuPaths. It stays valid until the next
                // edit menu clears that list, so a handler that keeps the path must copy it.
                WinMessage message = { Handle(), reinterpret_cast<LPARAM>(path->CStr()), 0,
                                       ServiceMessages::ItemFileChosen };
                DispatchEvent(message);
            }
            return;
        }
        switch (command) {
        case EditCmdRename:
            PromptRenameButton(clicked);
            // RenameButton doesn't touch the display, so the new title appears through this
            // refresh. It also runs after a cancelled prompt.
            Refresh(m_currentTab, m_productGroup);
            break;
        case EditCmdImage:
            PromptButtonImage(clicked);
            break;
        case EditCmdRemoveGroup:
            RemoveGroupItems(clicked);
            break;
        // Works on the selection, not on the clicked index; ShowContextMenu has made sure that the
        // clicked button is part of it.
        case EditCmdDelete:
            PromptDeleteButtons();
            break;
        case EditCmdMoveToTab:
            PromptMoveToTab();
            break;
        case EditCmdCopy:
            CopySelected();
            break;
        case EditCmdPaste:
            Paste();
            break;
        case EditCmdEditor: {
            ScriptCmds* button = GetButton(clicked);
            SystemDef* def = GetTemplate();
            // Unlike EditButtonLocked, edit mode takes no services lock here and saves nothing;
            // the change stays in the template in memory.
            if (button && def && RunButtonEditor(*button, *def))
                Refresh(m_currentTab, m_productGroup);
            break;
        }
        default:
            break;
        }
        return;
    }
    switch (command) {
    case SpaceCmdNewTab:
        PromptNewTab();
        break;
    case SpaceCmdDeleteTab:
        PromptDeleteTab();
        break;
    case SpaceCmdRenameTab:
        PromptRenameTab();
        break;
    case SpaceCmdTabLeft:
        MoveTab(true);
        break;
    case SpaceCmdTabRight:
        MoveTab(false);
        break;
    case SpaceCmdCopy:
        CopySelected();
        break;
    case SpaceCmdPaste:
        Paste();
        break;
    case SpaceCmdIcon16:
    case SpaceCmdIcon32:
    case SpaceCmdIcon64:
    case SpaceCmdIconAuto: {
        const int32_t modes[4] = { View16, View32, View64, ViewAuto };
        // The id minus the first icon id is the position in the table: 106 - 104 = 2 gives View64.
        SetViewMode(modes[command - SpaceCmdIcon16]);
        Refresh(m_currentTab, m_productGroup);
        break;
    }
    default:
        break;
    }
}
