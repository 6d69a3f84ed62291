// The tree-driven property dialog: groups and entries, the group tool bar,
// showing the page of a tree entry with the pages' consent, stepping through
// entries, folding the tree away, and the Tab cycle.

#include "gui/dialogs/PropertyList.h"

#include <windows.h>

#include "app/Application.h"
#include "app/KeyboardHelpers.h"
#include "app/ResourceTexts.h"
#include "gui/controls/Button.h"
#include "gui/controls/StaticText.h"
#include "gui/draw/ImageList.h"
#include "gui/menus/TabBar.h"
#include "gui/menus/ToolBar.h"
#include "gui/resources/VokResources.h"
#include "gui/views/TreeView.h"
#include "gui/window/ChildRect.h"
#include "gui/window/StdSize.h"

namespace {

// Runs a property dialog whose pages are picked from a tree. SetUpControls binds the controls and
// calls ShowGroup, which fills the tree with the entries whose pages exist and shows a first page.
// Later page changes go through ShowPageFor, which asks the old page for consent before the new
// one appears, and its callers record m_currentItem only after it succeeds. The current page is
// derived from that item, so updating it too early would make the wrong page answer. m_busy is
// held while code changes the tree, so that OnTreeSelChange ignores selection changes raised by
// the dialog itself.
struct BusyFlagScope
{
    // The flag must outlive the scope, because the destructor writes through this reference.
    int32_t& flag;
    int32_t saved;
    // Keeping the old value rather than assuming 0 lets scopes nest: an inner scope puts back 1,
    // and only the outermost puts back 0.
    explicit BusyFlagScope(int32_t& f) : flag(f), saved(f) { flag = 1; }
    ~BusyFlagScope() { flag = saved; }
};

bool ContainsValue(const DynArray<int64_t>& values, int64_t value)
{
    // The cast is for reading alone; the list is not changed.
    DynArray<int64_t>& list = const_cast<DynArray<int64_t>&>(values);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i) == value)
            return true;
    return false;
}

void MoveTo(Window* window, const RECT& rect)
{
    // A missing window is skipped, so callers can pass optional controls.
    if (!window)
        return;
    window->SetPosition(rect, true, false);
    // The returned rectangle is dropped on purpose: the call lets the sizer take the new position
    // as its base, so a later layout does not start from the old place.
    if (window->GetSizer())
        window->GetSizer()->GetRect();
}

} // namespace

// ---------------------------------------------------------------------------
// Entries and groups

PropertyListEntry::PropertyListEntry(const char16_t* text, int64_t value, int64_t sub)
    : caption(text ? text : u""), pageValue(value), subValue(sub), children(true)
{
}

// The new entry goes to the end of the children and is returned so that deeper levels can be added
// to it. It remains part of this entry's list.
PropertyListEntry* PropertyListEntry::AddChild(const char16_t* text, int64_t value, int64_t sub)
{
    return children.InsertAt(new PropertyListEntry(text, value, sub), -1);
}

// A wanted value of -1 asks whether anything below here can be shown. Otherwise both numbers must
// match exactly: wanted 3 with sub value -1 does not match an entry holding 3 and 7.
bool PropertyListEntry::HasPage(const DynArray<int64_t>& pageValues, int64_t wanted,
                                int64_t wantedSub) const
{
    // A page value of -1 marks a folder, which has no page of its own and can succeed only through
    // its children.
    if (pageValue != -1) {
        // An entry whose page is absent hides its whole subtree, even if a child names a page that
        // exists. InsertInto cuts the tree at the same place, so search and display agree.
        if (!ContainsValue(pageValues, pageValue))
            return false;
        if (wanted == -1 || (pageValue == wanted && subValue == wantedSub))
            return true;
    }
    DynPtrArray<PropertyListEntry>& list = const_cast<DynPtrArray<PropertyListEntry>&>(children);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i)->HasPage(pageValues, wanted, wantedSub))
            return true;
    return false;
}

void PropertyListEntry::InsertInto(TreeView* tree, TreeViewItem* parent,
                                   const DynArray<int64_t>& pageValues)
{
    if (pageValue != -1 && !ContainsValue(pageValues, pageValue))
        return;
    // A folder with no reachable page is left out, so the tree shows no empty folders.
    if (!HasPage(pageValues, -1, -1))
        return;
    // The entry itself becomes the item's user data, which EntryOf casts back. Entries must
    // therefore stay alive as long as the tree items made from them.
    TreeViewItem* item = tree->AddItem(this, caption.CStr(), -1, false, parent, false);
    if (!item)
        return;
    // Children follow their parent because they need its new tree item to hang from. Each child
    // repeats the page checks for itself.
    for (int32_t i = 0; i < children.Count(); ++i)
        children.At(i)->InsertInto(tree, item, pageValues);
}

PropertyListGroup::PropertyListGroup(const char16_t* text, int32_t image)
    : name(text ? text : u""), imageIndex(image), entries(true)
{
}

PropertyListEntry* PropertyListGroup::AddEntry(const char16_t* caption, int64_t pageValue,
                                               int64_t subValue)
{
    return entries.InsertAt(new PropertyListEntry(caption, pageValue, subValue), -1);
}

bool PropertyListGroup::HasPage(const DynArray<int64_t>& pageValues, int64_t wanted,
                                int64_t wantedSub) const
{
    DynPtrArray<PropertyListEntry>& list = const_cast<DynPtrArray<PropertyListEntry>&>(entries);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i)->HasPage(pageValues, wanted, wantedSub))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// PropertyList

PropertyList::PropertyList(Window* parent, const char16_t* caption, bool centreOnOwner,
                           const char16_t* placementName)
    : PropertyDialog(parent, caption, centreOnOwner, placementName), m_busy(0),
      m_toggle(nullptr), m_tree(nullptr), m_pageArea(nullptr), m_extraButton(nullptr),
      m_groupBar(nullptr), m_collapsed(0), m_treeRight(0), m_currentItem(nullptr),
      m_preselectValue(-1), m_preselectSub(-1), m_currentGroup(0), m_groupImages(nullptr),
      m_ownsImages(0), m_groups(true), m_messageLine(nullptr)
{
    AddStyle(WS_CLIPCHILDREN);
}

PropertyList::~PropertyList()
{
    // An image list that was only lent to the dialog is left to its owner.
    if (m_ownsImages)
        delete m_groupImages;
    m_groupImages = nullptr;
    m_groups.DeleteAll();
}

bool PropertyList::Create()
{
    // The template has to be set before the base class creates the window from it.
    m_template.SetResource(ResourceRef(IDD_PROPERTY_LIST, GetGuiResourceModule().CStr()));
    return DialogFrame::Create();
}

PropertyListGroup* PropertyList::AddGroup(const char16_t* name, int32_t imageIndex)
{
    return m_groups.InsertAt(new PropertyListGroup(name, imageIndex), -1);
}

void PropertyList::SetGroupImageList(ImageList* list, bool owned)
{
    // Setting the same list again must not delete it, since it is stored once more just below.
    // Such a call can still change who owns it.
    if (m_ownsImages && m_groupImages != list)
        delete m_groupImages;
    m_groupImages = list;
    m_ownsImages = owned ? 1 : 0;
}

void PropertyList::SetPreselection(int64_t pageValue, int64_t subValue)
{
    // The wish is kept after use: SetUpControls reads it to pick the group, and each later
    // ShowGroup looks for it again. A page value of -1 means no wish.
    m_preselectValue = pageValue;
    m_preselectSub = subValue;
}

void PropertyList::CollectPageValues(DynArray<int64_t>& values) const
{
    values.RemoveAll();
    for (int32_t i = 0; i < m_pages.Count(); ++i)
        values.InsertAt(GetPage(i)->GetPageValue(), -1);
}

PropertyPage* PropertyList::FindPage(int64_t value) const
{
    // If two pages share a value, the first one added to the list is found and the other cannot be
    // reached by value.
    for (int32_t i = 0; i < m_pages.Count(); ++i)
        if (GetPage(i)->GetPageValue() == value)
            return GetPage(i);
    return nullptr;
}

PropertyListEntry* PropertyList::EntryOf(TreeViewItem* item) const
{
    // The cast is valid because InsertInto stores a PropertyListEntry as user data for the items
    // it adds. A null item gives a null entry, which callers test.
    return item ? static_cast<PropertyListEntry*>(item->UserData()) : nullptr;
}

PropertyPage* PropertyList::GetCurrentPage() const
{
    // With no current item there is no current page; this is the state before the first page is
    // shown and while ShowGroup swaps trees.
    PropertyListEntry* entry = EntryOf(m_currentItem);
    return entry ? FindPage(entry->pageValue) : nullptr;
}

VokText PropertyList::GetText() const
{
    return PropertyDialog::GetText();
}

int32_t PropertyList::CreatePage(PropertyPage* page)
{
    if (!page)
        return 1;
    // Until SetUpControls has made the page area, pages are hosted by the dialog itself.
    Window* host = m_pageArea ? m_pageArea : this;
    return CreatePageIn(host, page);
}

// ---------------------------------------------------------------------------
// Set-up

LRESULT PropertyList::SetUpControls(const WinMessage&)
{
    // Without groups, one unnamed group is built with an entry for each page. Pages are renumbered
    // 0, 1, 2 and so on, replacing earlier values, so that each entry finds exactly its own page.
    if (m_groups.Count() == 0) {
        PropertyListGroup* group = AddGroup(u"", -1);
        for (int32_t i = 0; i < m_pages.Count(); ++i) {
            GetPage(i)->SetPageValue(i);
            group->AddEntry(GetPage(i)->GetCaption().CStr(), i, -1);
        }
    }
    SetText(m_caption.CStr());
    // This control serves as a placeholder: its rectangle is taken for the group bar, then it is
    // hidden.
    StaticText* frame = new StaticText(this, IDC_PROPERTY_GROUPS);
    RECT barRect = ChildRectInParent(frame);
    frame->Show(SW_HIDE);

    // Collected after the possible renumbering above, as the group checks below compare against
    // these values.
    DynArray<int64_t> values;
    CollectPageValues(values);

    m_groupBar = new ToolBar(this, StdSize::FromRect(barRect),
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    if (m_groups.Count() > 1) {
        for (int32_t i = 0; i < m_groups.Count(); ++i) {
            PropertyListGroup* group = m_groups.At(i);
            // A group without pages gets no button, but the others keep their own index: if group
            // 1 is skipped, group 2 still sends 1902, which OnCommand turns back into 2.
            if (group->HasPage(values))
                m_groupBar->AddButton(GroupCommand + i, group->imageIndex, group->name.CStr());
        }
        m_groupBar->Realize();
    }

    m_pageArea = new TabBar(this, IDC_PROPERTY_TABS);
    m_tree = new TreeView(this, IDC_PROPERTY_TREE);
    // Remembered while the tree is still unfolded; OnToggleList needs it to restore the width.
    m_treeRight = ChildRectInParent(m_tree).right;
    PushButton* toggle = new PushButton(this, IDC_PROPERTY_TOGGLE);
    toggle->AddClickHandler(Bind(this, &PropertyList::OnToggleList));
    m_toggle = toggle;
    PushButton* extra = new PushButton(this, IDC_PROPERTY_EXTRA);
    extra->Show(SW_SHOW);
    extra->AddClickHandler(Bind(this, &PropertyList::OnExtraButtonClick));
    m_extraButton = extra;

    RECT extraRect = ChildRectInParent(extra);
    RECT cancelRect = m_cancelButton ? ChildRectInParent(m_cancelButton) : extraRect;
    int32_t gap = DlgSize(4, 0).ToPixels().x;
    // The message line starts a gap to the right of the extra button and ends at Cancel's right
    // edge, so it shares the button row.
    RECT lineRect = {extraRect.right + gap, extraRect.top, cancelRect.right, extraRect.bottom};
    m_messageLine = new StaticText(this, StdSize::FromRect(lineRect), WS_CHILD, u"", 99);
    m_messageLine->Show(SW_HIDE);

    int32_t groupToShow = -1;
    // A single group needs no bar. The tree, page area and toggle move their top edges up into its
    // space while their bottoms stay, so they grow taller.
    if (m_groups.Count() == 1) {
        m_groupBar->Show(SW_HIDE);
        int32_t top = barRect.top + DlgSize(0, 4).ToPixels().y;
        Window* moved[3] = {m_tree, m_pageArea, m_toggle};
        for (Window* window : moved) {
            RECT rect = ChildRectInParent(window);
            rect.top = top;
            MoveTo(window, rect);
        }
        groupToShow = 0;
    } else {
        for (int32_t i = 0; i < m_groups.Count() && groupToShow < 0; ++i) {
            // Takes the first group that holds the preselected entry or, with no preselection, the
            // first that has a page at all. If none matches, the index stays -1 and ShowGroup
            // leaves the tree empty.
            bool match = m_preselectValue != -1
                             ? m_groups.At(i)->HasPage(values, m_preselectValue, m_preselectSub)
                             : m_groups.At(i)->HasPage(values);
            if (match)
                groupToShow = i;
        }
    }
    ShowGroup(groupToShow);
    // Attached after the first group is shown, so the initial filling does not reach the handler.
    m_tree->AddSelChangedHandler(Bind(this, &PropertyList::OnTreeSelChange));

    SizerEntry rules[] = {{m_groupBar, 1, 1, 2, 1},   {m_tree, 1, 1, 1, 2},
                          {m_toggle, 1, 1, 1, 2},     {m_pageArea, 1, 1, 2, 2},
                          {m_cancelButton, 2, 2, 2, 2}, {m_okButton, 2, 2, 2, 2},
                          {m_extraButton, 1, 2, 1, 2}, {m_altCancelButton, 2, 2, 2, 2}};
    // Room for the eight rules and the end mark. Rules with a null window are dropped, because a
    // null window ends the list and would cut off the rules after it.
    SizerEntry list[9];
    int32_t n = 0;
    for (const SizerEntry& rule : rules)
        if (rule.window)
            list[n++] = rule;
    list[n] = SizerEntry{nullptr, 0, 0, 0, 0};
    ApplySizers(list);

    ApplyInitialSize();
    AddHotKey(PreviousItemCommand, VK_PRIOR, 2);
    AddHotKey(NextItemCommand, VK_NEXT, 2);
    SetFlags(m_centreOnOwner ? 0x14 : 0x10);
    return 0;
}

// ---------------------------------------------------------------------------
// Groups and entries

TreeViewItem* PropertyList::FindItem(TreeViewItem* from, int64_t value, int64_t sub) const
{
    // Searches depth first: an item, then its descendants, then its next sibling. A null start,
    // such as the child of a leaf, ends the recursion.
    for (TreeViewItem* item = from; item; item = item->GetNextSibling()) {
        PropertyListEntry* entry = EntryOf(item);
        if (entry && entry->pageValue == value && entry->subValue == sub)
            return item;
        TreeViewItem* found = FindItem(item->GetFirstChild(), value, sub);
        if (found)
            return found;
    }
    return nullptr;
}

int32_t PropertyList::ShowGroup(int32_t index)
{
    PropertyPage* current = GetCurrentPage();
    if (current) {
        // The page may refuse to be left. Nothing has been changed by then, so the old group and
        // its tree remain.
        if (!LeavePage(current, -1))
            return 0;
        DeactivatePage(current);
    }
    m_currentGroup = index;
    // Cleared before the tree is emptied, since it would point at a deleted item. It also makes
    // ShowPageFor see no previous page, so the page that just agreed is not asked twice.
    m_currentItem = nullptr;
    BusyFlagScope busy(m_busy);
    // The answer is kept in a variable so that the lock is released exactly when it was taken,
    // even if visibility changes in between.
    bool locked = IsShown() && m_handle && IsWindowVisible(m_handle);
    if (locked)
        BeginRedrawLock();
    m_tree->DeleteAllItems(true);
    // Buttons exist only with several groups; exactly the one for this index is left checked.
    if (m_groups.Count() > 1)
        for (int32_t i = 0; i < m_groups.Count(); ++i)
            m_groupBar->CheckCommand(GroupCommand + i, i == index);
    if (index >= 0 && index < m_groups.Count()) {
        DynArray<int64_t> values;
        CollectPageValues(values);
        PropertyListGroup* group = m_groups.At(index);
        for (int32_t i = 0; i < group->entries.Count(); ++i)
            group->entries.At(i)->InsertInto(m_tree, nullptr, values);
        // Only the top level is expanded; deeper folders stay as the tree made them.
        for (TreeViewItem* root = m_tree->GetRootItem(); root; root = root->GetNextSibling())
            m_tree->Expand(root);
        TreeViewItem* show = nullptr;
        if (m_preselectValue != -1)
            show = FindItem(m_tree->GetRootItem(), m_preselectValue, m_preselectSub);
        // A preselected entry that is not in this group falls back to the first item.
        if (!show)
            show = m_tree->GetRootItem();
        PropertyListEntry* entry = EntryOf(show);
        // The page is shown before its item is selected. If the page refuses, m_currentItem stays
        // null and the dialog has no current page.
        if (entry && ShowPageFor(entry->pageValue, entry->subValue)) {
            m_tree->SelectItem(show);
            m_currentItem = show;
        }
    }
    if (locked)
        EndRedrawLock(true, true);
    return 0;
}

int32_t PropertyList::ShowPageFor(int64_t pageValue, int64_t subValue)
{
    // Read through m_currentItem, so callers must not set the new item before this call returns 1.
    PropertyPage* previous = GetCurrentPage();
    PropertyPage* target = FindPage(pageValue);
    // Consent is asked even when the target is the same page, as happens between two entries that
    // differ only in sub value.
    if (previous && !LeavePage(previous, -1))
        return 0;
    if (ShowPage(target)) {
        // A sub value of -1 names the page alone, so there is nothing to select inside it.
        if (subValue != -1)
            SelectInPage(target, subValue);
        return 1;
    }
    // The new page could not be shown, so the old one is brought back and the caller keeps its
    // current item.
    if (previous)
        ShowPage(previous);
    return 0;
}

int32_t PropertyList::SelectItem(TreeViewItem* item, bool select)
{
    PropertyListEntry* entry = EntryOf(item);
    if (!entry)
        return 0;
    BusyFlagScope busy(m_busy);
    if (!ShowPageFor(entry->pageValue, entry->subValue))
        return 0;
    m_currentItem = item;
    // Pass false when the tree already has the right selection; the current item is updated either
    // way.
    if (select)
        m_tree->SelectItem(item);
    return 1;
}

LRESULT PropertyList::OnTreeSelChange(const WinMessage&)
{
    // Ignores changes the dialog makes itself; otherwise putting the selection back below would
    // start another page change.
    if (m_busy || !m_tree)
        return 0;
    BusyFlagScope busy(m_busy);
    TreeViewItem* selected = m_tree->GetSelectedItem();
    PropertyListEntry* entry = EntryOf(selected);
    if (entry && ShowPageFor(entry->pageValue, entry->subValue))
        m_currentItem = selected;
    else if (m_currentItem)
        m_tree->SelectItem(m_currentItem);
    return 0;
}

int32_t PropertyList::StepItem(bool forward)
{
    TreeViewItem* selected = m_tree ? m_tree->GetSelectedItem() : nullptr;
    if (!selected)
        return 0;
    // Steps among siblings and, at either end, to the parent; it does not go down into children.
    // With A holding A1 and A2, forward from A2 leads to A, and from there to B. Past the last
    // top-level item there is no parent, so the step returns 0 without wrapping.
    TreeViewItem* target = forward ? selected->GetNextSibling() : selected->GetPrevSibling();
    if (!target)
        target = selected->GetParent();
    PropertyListEntry* entry = EntryOf(target);
    if (!entry)
        return 0;
    BusyFlagScope busy(m_busy);
    if (!ShowPageFor(entry->pageValue, entry->subValue))
        return 0;
    m_tree->SelectItem(target);
    m_currentItem = target;
    return 1;
}

int32_t PropertyList::SelectPreviousItem()
{
    return StepItem(false);
}

int32_t PropertyList::SelectNextItem()
{
    return StepItem(true);
}

LRESULT PropertyList::OnCommand(const WinMessage& message)
{
    int32_t id = LOWORD(message.wParam);
    // Group commands start at 1900, above the step commands 1804 and 1805, so the ranges do not
    // overlap. With three groups, 1900 to 1902 are accepted.
    if (id >= GroupCommand && id < GroupCommand + m_groups.Count())
        ShowGroup(id - GroupCommand);
    else if (id == PreviousItemCommand)
        SelectPreviousItem();
    else if (id == NextItemCommand)
        SelectNextItem();
    return 0;
}

// ---------------------------------------------------------------------------
// Tree toggle, extra button, message line

LRESULT PropertyList::OnToggleList(const WinMessage&)
{
    if (!m_tree || !m_toggle || !m_pageArea)
        return 0;
    RECT tree = ChildRectInParent(m_tree);
    RECT button = ChildRectInParent(m_toggle);
    RECT area = ChildRectInParent(m_pageArea);
    int32_t width = button.right - button.left;
    // With the tree from 10 to 150, the button from 150 to 158 and the area from 160, folding
    // gives a shift of -140: the tree gets zero width, the button moves to 10 and the area to 20.
    // Unfolding uses the saved 150 and shifts everything back by 140.
    int32_t newLeft = m_collapsed ? m_treeRight : tree.left;
    int32_t shift = newLeft - button.left;
    tree.right = m_collapsed ? m_treeRight : tree.left;
    button.left = newLeft;
    button.right = newLeft + width;
    area.left += shift;
    MoveTo(m_tree, tree);
    MoveTo(m_toggle, button);
    MoveTo(m_pageArea, area);
    // Still reads the old state, so the text and the positions must be set before the flag flips
    // below.
    m_toggle->SetWindowText(m_collapsed ? u"<" : u">");
    m_collapsed = m_collapsed ? 0 : 1;
    // The area has changed width, so the windows inside it are laid out again.
    if (m_pageArea->GetSizer())
        m_pageArea->GetSizer()->LayoutChildren();
    return 0;
}

LRESULT PropertyList::OnExtraButtonClick(const WinMessage&)
{
    PropertyPage* page = GetCurrentPage();
    return page ? page->OnExtraButton() : 0;
}

StaticText* PropertyList::ShowMessageLine()
{
    // Cancel is hidden only if its alternative exists, so the dialog keeps a cancel button in
    // either case.
    if (m_altCancelButton) {
        m_altCancelButton->Show(SW_SHOW);
        if (m_cancelButton)
            m_cancelButton->Show(SW_HIDE);
    }
    if (m_messageLine)
        m_messageLine->Show(SW_SHOW);
    // Returned so the caller can fill in the text; null before SetUpControls has run.
    return m_messageLine;
}

void PropertyList::HideMessageLine()
{
    if (m_altCancelButton) {
        m_altCancelButton->Show(SW_HIDE);
        if (m_cancelButton)
            m_cancelButton->Show(SW_SHOW);
    }
    if (m_messageLine)
        m_messageLine->Show(SW_HIDE);
}

// ---------------------------------------------------------------------------
// Focus

void PropertyList::BuildTabOrder()
{
    // Rebuilt on each focus move, because the page in first place changes with the tree entry.
    // Missing windows are skipped, so the list holds no null pointers.
    m_tabOrder.Clear();
    Window* order[] = {GetCurrentPage(), m_extraButton, m_okButton, m_cancelButton,
                       m_groups.Count() > 0 ? m_groupBar : nullptr, m_tree, m_toggle};
    for (Window* window : order)
        if (window)
            m_tabOrder.InsertAt(window, -1);
}

int32_t PropertyList::MoveFocus(bool forward)
{
    // With Ctrl held, the keys step through tree entries instead of controls, and the move counts
    // as handled even when there is no further entry.
    if (IsKeyDown(VK_CONTROL)) {
        if (forward)
            SelectNextItem();
        else
            SelectPreviousItem();
        return 0;
    }
    // Only a modal tab group wraps around. Otherwise 1 is returned at the ends, telling the caller
    // that the focus was not moved.
    bool wrap = IsTabGroup() && IsModal();
    BuildTabOrder();
    int32_t at = -1;
    for (int32_t i = 0; i < m_tabOrder.Count() && at < 0; ++i)
        if (m_tabOrder.At(i)->HasFocus(true))
            at = i;
    if (at < 0)
        return 1;
    Window* element = m_tabOrder.At(at);
    // The focused element first tries to move the focus within itself; 0 means it did, and the
    // dialog leaves it there.
    if ((forward ? element->FocusNext() : element->FocusPrev()) == 0)
        return 0;
    int32_t next = forward ? at + 1 : at - 1;
    if (next < 0 || next >= m_tabOrder.Count()) {
        if (!wrap)
            return 1;
        // With seven windows, going forward from index 6 gives 7 and wraps to 0; going back from 0
        // gives -1 and wraps to 6.
        next = forward ? 0 : m_tabOrder.Count() - 1;
    }
    m_tabOrder.At(next)->SetFocus(true, true);
    return 0;
}

int32_t PropertyList::FocusNext()
{
    return MoveFocus(true);
}

int32_t PropertyList::FocusPrev()
{
    return MoveFocus(false);
}
