// The own-drawn tree: items, structure, expanding, layout and scrolling.

#include "gui/dataviews/VokTreeView.h"

#include <commctrl.h>

#include "app/Timer.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/TextHelper.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "app/ResourceTexts.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wFont.h"
#include "gui/resources/VokResources.h"
#include "gui/window/VokMessages.h"

// ---------------------------------------------------------------------------
// VokTreeItem

VokTreeItem::VokTreeItem(const char16_t* text, int32_t tickImage, int32_t* variable,
                         intptr_t value, int32_t colour, int32_t enabled)
    : m_level(0), m_flags(0), m_textWidth(0), m_parent(nullptr), m_children(false),
      m_value(value), m_text(text ? text : u""), m_tickImage(tickImage), m_variable(variable),
      m_colour(colour), m_enabled(enabled)
{
}

// Changes just the given bits, which may combine several flags; the other flags keep their state.
void VokTreeItem::SetFlags(int32_t bits, bool on)
{
    if (on)
        m_flags |= bits;
    else
        m_flags &= ~bits;
}

// Stops below the invisible root, so a top-level item reports no parent although its m_parent
// points to m_root. Code inside the view that walks upwards uses m_parent and IsRoot() instead.
VokTreeItem* VokTreeItem::GetParent() const
{
    return m_parent && !m_parent->IsRoot() ? m_parent : nullptr;
}

// Scans the parent's child list for this item, so the cost grows with the number of siblings. The
// loop starts at 1 because the first child has nothing before it; that case falls through to null,
// as does an item not yet inserted.
VokTreeItem* VokTreeItem::PrevSibling() const
{
    if (!m_parent)
        return nullptr;
    DynPtrArray<VokTreeItem>& siblings = m_parent->m_children;
    for (int32_t i = 1; i < siblings.Count(); ++i)
        if (siblings.At(i) == this)
            return siblings.At(i - 1);
    return nullptr;
}

// Mirror of PrevSibling: the loop stops one short of the end, so the last child falls through to
// null.
VokTreeItem* VokTreeItem::NextSibling() const
{
    if (!m_parent)
        return nullptr;
    DynPtrArray<VokTreeItem>& siblings = m_parent->m_children;
    for (int32_t i = 0; i + 1 < siblings.Count(); ++i)
        if (siblings.At(i) == this)
            return siblings.At(i + 1);
    return nullptr;
}

// The view's flat list is in tree order, so an item at index i and its descendants fill exactly
// the indexes i to i + CountSubtree() - 1. Insertion, deletion and row skipping rely on this. An
// item with two children, one of which has a child itself, counts 4.
int32_t VokTreeItem::CountSubtree() const
{
    int32_t count = 1;
    for (int32_t i = 0; i < m_children.Count(); ++i)
        count += Child(i)->CountSubtree();
    return count;
}

// ---------------------------------------------------------------------------
// Construction

VokTreeView::VokTreeView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : Control(parent, layout, style | WS_VSCROLL | WS_HSCROLL, controlId, 0, 0),
      m_root(u"", -1, nullptr, 0, -1, 1), m_items(true)
{
    // Class name and extended style must be in place before Create(), which makes the window from
    // them. Init() follows because it attaches the scroll bar handlers just when m_handle exists.
    m_className = u"SysTreeView32";
    m_exStyle = WS_EX_CLIENTEDGE;
    Create();
    Init();
}

VokTreeView::VokTreeView(DialogFrame* dialog, int32_t controlId)
    : Control(dialog, controlId, 0, 0), m_root(u"", -1, nullptr, 0, -1, 1), m_items(true)
{
    Init();
}

// Shared by both constructors. The order matters near the end: the button images must be loaded
// before m_indent and RecalcItemHeight(), which take their sizes from them.
void VokTreeView::Init()
{
    m_hint = nullptr;
    m_lastHorz = 0;
    m_lastVert = 0;
    m_itemHeight = 1;
    m_textHeight = 1;
    m_shownRows = 0;
    m_focus = -1;
    m_contentWidth = 0;
    m_ownsStateImages = 0;
    m_multiSelect = 0;
    m_updatesSuspended = 0;
    m_readOnlyLook = 0;
    m_stateImages = nullptr;
    m_keySelectTimer =
        new OneShotTimer(this, &VokTreeView::KeySelectTick, 250, u"VokTreeView Key Select Timer",
                         false);
    SIZE cell = { 16, 16 };
    m_buttonImages = new ImageList(cell, ILC_COLOR24 | ILC_MASK, 0, 2);
    ResourceRef resource(IDB_TREE_BUTTONS, GetGuiResourceModule().CStr());
    m_buttonImages->AddStrip(new wBitmap(resource, false, false), cell, 0, -1, true,
                             RGBColour(192, 192, 192));
    // The smallest indent in use: with 16 pixel button cells it is 16 + 4 = 20. SetIndent accepts
    // larger values.
    m_indent = ButtonWidth() + 4;
    // InsertItem gives a child its parent's level plus one, so -1 here puts top-level items on
    // level 0.
    m_root.m_level = -1;
    // The root is no row itself, but it must count as shown and expanded: InsertItem makes a new
    // item visible on the strength of these two flags of its parent.
    m_root.m_flags = VokTreeItem::FlagRoot | VokTreeItem::FlagShown | VokTreeItem::FlagExpanded;
    m_items.SetOwns(true);
    if (!m_display)
        SetDisplay(new Display(this));
    // The bars are reset before the handlers are attached, so both start from an empty range.
    if (m_handle) {
        ScrollBar* vertical = GetVerticalScrollBar();
        ScrollBar* horizontal = GetHorizontalScrollBar();
        if (vertical) {
            vertical->Reset();
            vertical->AddChangeHandler(Bind(this, &VokTreeView::OnVertScroll));
        }
        if (horizontal) {
            horizontal->Reset();
            horizontal->AddChangeHandler(Bind(this, &VokTreeView::OnHorzScroll));
        }
    }
    m_hint = new TextHelper(this, 200, 250);
    RecalcItemHeight();
}

// The items go first, while the images and the timer still exist. During this destructor
// OnDeleteItem resolves to this class's empty version, so a derived view that needs its own
// override called must empty the tree in its own destructor.
VokTreeView::~VokTreeView()
{
    DeleteAllItems();
    if (m_hint) {
        m_hint->DetachFrom(this);
        delete m_hint;
        m_hint = nullptr;
    }
    delete m_keySelectTimer;
    m_keySelectTimer = nullptr;
    // A state image list set without ownership stays with the caller; the button images belong to
    // the view in either case.
    if (m_ownsStateImages)
        delete m_stateImages;
    m_stateImages = nullptr;
    delete m_buttonImages;
    m_buttonImages = nullptr;
}

// ---------------------------------------------------------------------------
// Small values

int32_t VokTreeView::LevelOffset() const
{
    // Once there is a window, its live style counts, as it can differ from the m_style given at
    // construction.
    uint32_t style = m_handle ? uint32_t(GetWindowLongW(m_handle, GWL_STYLE)) : m_style;
    // Subtracted from an item's level when its x position is worked out. Without TVS_LINESATROOT
    // everything moves one indent to the left, which leaves no button column for the top level.
    return (style & TVS_LINESATROOT) ? 0 : 1;
}

int32_t VokTreeView::ButtonWidth() const
{
    return m_buttonImages ? m_buttonImages->CellSize().cx : 0;
}

int32_t VokTreeView::ButtonHeight() const
{
    return m_buttonImages ? m_buttonImages->CellSize().cy : 0;
}

int32_t VokTreeView::StateWidth() const
{
    return m_stateImages ? m_stateImages->CellSize().cx : 0;
}

int32_t VokTreeView::StateHeight() const
{
    return m_stateImages ? m_stateImages->CellSize().cy : 0;
}

int32_t VokTreeView::VertPos() const
{
    return m_vScroll ? m_vScroll->GetPos() : 0;
}

int32_t VokTreeView::HorzPos() const
{
    return m_hScroll ? m_hScroll->GetPos() : 0;
}

// Whole rows that fit the client area, at least 1 so that paging still moves in a very low window.
// A height of 100 with rows of 18 gives 5.
int32_t VokTreeView::PageRows() const
{
    RECT client = GetClientRect();
    int32_t page = m_itemHeight > 0 ? (client.bottom - client.top) / m_itemHeight : 1;
    return page > 0 ? page : 1;
}

HFONT VokTreeView::ViewFont()
{
    wFont* font = GetFont();
    return font ? font->Handle() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Works before the window exists too, as GetDC with a null handle yields the screen's context. The
// old font is selected back before the context is released. Returns 0 when no context can be had.
int32_t VokTreeView::MeasureText(const VokText& text)
{
    HDC dc = ::GetDC(m_handle);
    if (!dc)
        return 0;
    HGDIOBJ old = SelectObject(dc, ViewFont());
    SIZE size = { 0, 0 };
    GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text.CStr()), text.Length(), &size);
    SelectObject(dc, old);
    ::ReleaseDC(m_handle, dc);
    return size.cx;
}

bool VokTreeView::ViewFocused() const
{
    return m_handle && ::GetFocus() == m_handle;
}

VokTreeItem* VokTreeView::ItemAt(int32_t index) const
{
    if (index < 0 || index >= m_items.Count())
        return nullptr;
    return const_cast<DynPtrArray<VokTreeItem>&>(m_items).At(index);
}

// Also serves as the membership test of the public item methods: it compares addresses without
// looking into the item, and null gives -1, so these methods refuse null and foreign items through
// one check. The search is linear.
int32_t VokTreeView::IndexOf(const VokTreeItem* item) const
{
    if (!item)
        return -1;
    // From both ends at once.
    for (int32_t low = 0, high = m_items.Count() - 1; low <= high; ++low, --high) {
        if (ItemAt(low) == item)
            return low;
        if (ItemAt(high) == item)
            return high;
    }
    return -1;
}

// Steps from one shown row to the next in the flat list. A collapsed item at index 5 with three
// descendants leads to 5 + 4 = 9, an expanded one or a leaf to 6. An invalid index gives the item
// count, which ends the loops built on it. The starting item has to be a shown one.
int32_t VokTreeView::NextShownIndex(int32_t index) const
{
    VokTreeItem* item = ItemAt(index);
    if (!item)
        return m_items.Count();
    if (!item->HasChildren() || item->IsExpanded())
        return index + 1;
    return index + item->CountSubtree();
}

// ---------------------------------------------------------------------------
// Items

VokTreeItem* VokTreeView::AddItem(const char16_t* text, int32_t* variable, intptr_t value,
                                  VokTreeItem* parent, bool sorted, int32_t colour)
{
    // -1 means no tick box, 1 ticked, 0 not ticked. The variable is read here once; a later change
    // of it does not alter the item's image by itself.
    int32_t tick = value == -2 ? -1 : (variable && *variable ? 1 : 0);
    VokTreeItem* item = new VokTreeItem(text, tick, variable, value, colour, 1);
    // InsertItem takes ownership when it succeeds, so after a refusal the item must be deleted
    // here.
    if (!InsertItem(item, parent, sorted, false, true)) {
        delete item;
        return nullptr;
    }
    return item;
}

// Links the item into two structures that must agree: the parent's child list and the flat list
// m_items in tree order. On null the caller still owns the item; afterwards m_items does.
VokTreeItem* VokTreeView::InsertItem(VokTreeItem* item, VokTreeItem* parent, bool sorted,
                                     bool onDemand, bool recomputeWidth)
{
    // An item that already has a parent or is in the list is refused, since it would otherwise
    // stand in the tree twice and be deleted twice.
    if (!item || item->m_parent || IndexOf(item) >= 0)
        return nullptr;
    // Null stands for the top level. The root is not in m_items, so handing in RootItem() fails
    // the test below.
    if (!parent)
        parent = &m_root;
    else if (IndexOf(parent) < 0)
        return nullptr;
    item->m_parent = parent;
    item->m_level = parent->m_level + 1;
    item->SetOnDemand(onDemand);
    // Starts hidden; the flag is set further down together with the row count, so that m_shownRows
    // stays equal to the number of items flagged as shown.
    item->SetFlags(VokTreeItem::FlagShown, false);

    DynPtrArray<VokTreeItem>& siblings = parent->m_children;
    int32_t place = siblings.Count();
    // The new item goes before the first sibling that compares greater, hence behind those that
    // compare equal. This gives a sorted list just as long as the siblings present are in order
    // already.
    if (sorted) {
        for (int32_t i = 0; i < siblings.Count(); ++i) {
            if (siblings.At(i)->m_text.CompareNatural(item->m_text, true, false) > 0) {
                place = i;
                break;
            }
        }
    }
    siblings.InsertAt(item, place);

    int32_t index;
    // The flat index follows from the sibling before it: if that one is at 4 and has two
    // descendants, its subtree fills 4 to 6 and the new item goes to 7. A first child comes
    // directly behind its parent.
    if (place > 0) {
        VokTreeItem* previous = siblings.At(place - 1);
        index = IndexOf(previous) + previous->CountSubtree();
    } else {
        index = parent->IsRoot() ? 0 : IndexOf(parent) + 1;
    }
    m_items.InsertAt(item, index);
    // The focus is kept as an index, so it has to move along when something is inserted at or
    // before it.
    if (m_focus >= index)
        ++m_focus;

    item->m_textWidth = MeasureText(item->m_text);
    // Under a collapsed or hidden parent no row appears, so neither the scroll range nor the width
    // changes; ShowChildren counts the item when the branch opens.
    if (parent->IsShown() && parent->IsExpanded()) {
        ++m_shownRows;
        item->SetFlags(VokTreeItem::FlagShown, true);
        if (!m_updatesSuspended && m_handle)
            Invalidate(nullptr, true);
        // RecalcContentWidth() walks all shown rows and ends in UpdateScrollBars(). Passing false
        // for recomputeWidth saves that walk on bulk inserts, but then the caller has to run
        // RecalcContentWidth() at the end.
        if (recomputeWidth)
            RecalcContentWidth();
        else
            UpdateScrollBars();
    }
    return item;
}

// Removes the descendants of item from the last child to the first, so that RemoveAt(i) does not
// shift children still to be visited. Rows and selection are not accounted for here; DeleteItem
// has counted both before the call.
void VokTreeView::DeleteChildren(VokTreeItem* item)
{
    for (int32_t i = item->m_children.Count() - 1; i >= 0; --i) {
        VokTreeItem* child = item->m_children.At(i);
        DeleteChildren(child);
        OnDeleteItem(child);
        int32_t index = IndexOf(child);
        // Merely unlinks the child from its parent. The object itself is destroyed by the RemoveAt
        // on m_items below, which owns it.
        item->m_children.RemoveAt(i, false);
        if (index >= 0) {
            // A focus on a deleted item is dropped; one further down moves up by one to stay on
            // the same item.
            if (m_focus == index)
                m_focus = -1;
            else if (m_focus > index)
                --m_focus;
            m_items.RemoveAt(index, true);
        }
    }
}

// Deletes the item with its whole subtree. Returns false for an item that is not in this tree.
// Selection changes are reported at the end, when both lists are consistent again and a handler
// may query the tree.
bool VokTreeView::DeleteItem(VokTreeItem* item)
{
    int32_t index = IndexOf(item);
    if (index < 0)
        return false;
    bool wasShown = item->IsShown();
    int32_t span = item->CountSubtree();
    int32_t shownRemoved = 0;
    bool lostSelection = false;
    // Shown rows and selection must be gathered before DeleteChildren, since the items carrying
    // these flags are gone afterwards.
    for (int32_t i = index; i < index + span; ++i) {
        VokTreeItem* each = ItemAt(i);
        shownRemoved += each->IsShown() ? 1 : 0;
        lostSelection = lostSelection || each->IsSelected();
    }
    DeleteChildren(item);
    if (wasShown)
        m_shownRows -= shownRemoved;
    OnDeleteItem(item);
    // Read again, as the OnDeleteItem overrides have run since the first lookup.
    index = IndexOf(item);
    VokTreeItem* parent = item->m_parent;
    if (parent) {
        for (int32_t i = 0; i < parent->m_children.Count(); ++i)
            if (parent->m_children.At(i) == item) {
                parent->m_children.RemoveAt(i, false);
                break;
            }
    }
    if (m_focus == index)
        m_focus = -1;
    else if (m_focus > index)
        --m_focus;
    m_items.RemoveAt(index, true);
    if (wasShown && m_handle) {
        if (!m_updatesSuspended)
            RecalcContentWidth();
        UpdateScrollBars();
        Invalidate(nullptr, true);
    }
    if (lostSelection)
        NotifySelectionChanged();
    return true;
}

// Returns how many items there were. Unlike DeleteItem it sends no selection change, even if
// selected items go.
int32_t VokTreeView::DeleteAllItems()
{
    // The pending type-ahead search and its text refer to the old items, so they are dropped
    // first.
    if (m_keySelectTimer)
        m_keySelectTimer->Stop();
    m_typedText.Clear();
    int32_t count = m_items.Count();
    if (m_handle)
        BeginRedrawLock();
    // Children before parents, in tree order of the top-level items.
    for (int32_t i = m_items.Count() - 1; i >= 0; --i)
        OnDeleteItem(ItemAt(i));
    m_shownRows = 0;
    // The root's child list just borrows its pointers; it is emptied before the items are
    // destroyed so that it does not point at deleted ones.
    m_root.m_children.Clear();
    m_items.DeleteAll(true);
    m_items.Clear();
    m_focus = -1;
    RecalcContentWidth();
    if (m_handle)
        EndRedrawLock(true, false);
    return count;
}

// Checks each item before its descendants. The recursion passes the first child as the new
// starting sibling, so one loop serves each level. A first that has not been inserted has no
// parent and gives null.
VokTreeItem* VokTreeView::FindItemByValue(intptr_t value, VokTreeItem* first, bool recursive) const
{
    const VokTreeItem* parent = first ? first->m_parent : &m_root;
    if (!parent)
        return nullptr;
    int32_t start = 0;
    if (first) {
        // Siblings before first are skipped, so a search can be resumed by passing the next
        // sibling of the last match.
        while (start < parent->m_children.Count() && parent->Child(start) != first)
            ++start;
    }
    for (int32_t i = start; i < parent->m_children.Count(); ++i) {
        VokTreeItem* item = parent->Child(i);
        if (item->m_value == value)
            return item;
        if (recursive && item->m_children.Count() > 0) {
            VokTreeItem* found = FindItemByValue(value, item->Child(0), true);
            if (found)
                return found;
        }
    }
    return nullptr;
}

void VokTreeView::SetItemText(VokTreeItem* item, const char16_t* text, bool recomputeWidth)
{
    if (IndexOf(item) < 0)
        return;
    item->m_text = text ? text : u"";
    // m_textWidth is a cached measure that ItemRect and RecalcContentWidth rely on, so it must be
    // renewed with the text, even for hidden items: they are not measured again when they become
    // shown.
    item->m_textWidth = MeasureText(item->m_text);
    if (item->IsShown()) {
        if (recomputeWidth)
            RecalcContentWidth();
        RedrawItemOf(item);
    }
}

// Returns the previous state as 1 or 0; 0 is also the answer for an item that is not in the tree.
int32_t VokTreeView::SetItemEnabled(VokTreeItem* item, bool enabled)
{
    if (IndexOf(item) < 0)
        return 0;
    int32_t previous = item->m_enabled;
    item->m_enabled = enabled ? 1 : 0;
    if (previous != item->m_enabled)
        RedrawItemOf(item);
    return previous;
}

void VokTreeView::SetTickImage(VokTreeItem* item, int32_t image)
{
    if (IndexOf(item) < 0 || item->m_tickImage == image)
        return;
    item->m_tickImage = image;
    RedrawItemOf(item);
}

// ---------------------------------------------------------------------------
// Expanding and collapsing

int32_t VokTreeView::ShowChildren(VokTreeItem* item)
{
    if (item->m_children.Count() == 0 && item->TestFlags(VokTreeItem::FlagOnDemand)) {
        // The new children become shown as they are inserted.
        PopulateChildren(item);
        // InsertItem has already counted the new rows in m_shownRows, so returning their number
        // would count them twice.
        return 0;
    }
    int32_t count = 0;
    for (int32_t i = 0; i < item->m_children.Count(); ++i) {
        VokTreeItem* child = item->Child(i);
        if (!child->IsShown()) {
            child->SetFlags(VokTreeItem::FlagShown, true);
            ++count;
        }
        // A branch below may have been left expanded when its ancestor was collapsed; this brings
        // it back in the same shape.
        if (child->IsExpanded())
            count += ShowChildren(child);
    }
    return count;
}

// Counterpart of ShowChildren: returns the rows removed. FlagExpanded of the descendants stays
// untouched, which lets a later expand restore their state.
int32_t VokTreeView::HideDescendants(VokTreeItem* item)
{
    int32_t count = 0;
    for (int32_t i = 0; i < item->m_children.Count(); ++i) {
        VokTreeItem* child = item->Child(i);
        if (child->IsShown()) {
            child->SetFlags(VokTreeItem::FlagShown, false);
            ++count;
        }
        count += HideDescendants(child);
    }
    return count;
}

namespace {

bool MenuAnimationOn()
{
    // Stays FALSE if the system call fails, so the tree then opens and closes without animation.
    BOOL on = FALSE;
    SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &on, 0);
    return on != FALSE;
}

} // namespace

// Opens the item and, with all, everything below it. The return value tells whether the item
// itself was collapsed before; children opened on the way do not count. Leaves and foreign items
// give false, which also ends the recursion.
bool VokTreeView::Expand(VokTreeItem* item, bool all, bool animate)
{
    if (IndexOf(item) < 0 || !item->HasChildren())
        return false;
    int32_t suspended = m_updatesSuspended;
    // Holds back layout and painting during the recursion. Nested calls find 1 and restore 1, so
    // the refresh at the end runs once, in the outermost call, and not at all if the caller had
    // suspended updates himself.
    if (all) {
        m_updatesSuspended = 1;
        animate = false;
    }
    if (item->TestFlags(VokTreeItem::FlagOnDemand))
        animate = false;
    animate = animate && m_handle && MenuAnimationOn();
    // Paints what is pending first, because the animation moves the pixels that are on the screen.
    if (animate)
        Update();
    bool expanded = false;
    if (!item->IsExpanded()) {
        expanded = true;
        // Must be set before ShowChildren: for an on-demand item that call inserts the children,
        // and InsertItem shows them just under an expanded parent.
        item->SetFlags(VokTreeItem::FlagExpanded, true);
        // For an item that is itself hidden the flag is enough; its rows are counted when an
        // ancestor opens and ShowChildren reaches it.
        if (item->IsShown()) {
            int32_t added = ShowChildren(item);
            m_shownRows += added;
            int32_t index = IndexOf(item);
            // Nothing came to light, so just the item's own row needs painting again.
            if (added == 0 && item->m_children.Count() == 0) {
                RedrawItem(index);
            } else if (m_handle && !m_updatesSuspended) {
                UpdateScrollBars();
                int32_t row = RowOfIndex(index);
                if (animate && row >= 0 && added > 0) {
                    RECT client = GetClientRect();
                    IntRect band(client.left, client.top, client.right, client.bottom);
                    // Lower edge of the item's row in pixels. Row 5 at scroll position 2 with a
                    // row height of 18 gives (5 - 2 + 1) * 18 = 72; three added rows then fill the
                    // strip from 72 to 126.
                    int32_t offset = (row - VertPos() + 1) * m_itemHeight;
                    AnimateScroll(band, offset, added * m_itemHeight);
                    RECT strip = { client.left, offset, client.right,
                                   offset + added * m_itemHeight };
                    Invalidate(&strip, true);
                    Update();
                } else {
                    Invalidate(nullptr, true);
                }
            }
            RecalcContentWidth();
        }
    }
    // Runs even if the item was open already, and after an on-demand item has received its
    // children, so these are opened as well.
    if (all) {
        for (int32_t i = 0; i < item->m_children.Count(); ++i)
            Expand(item->Child(i), true, false);
        m_updatesSuspended = suspended;
        if (!m_updatesSuspended) {
            RecalcContentWidth();
            UpdateScrollBars();
            if (m_handle)
                Invalidate(nullptr, true);
        }
    }
    return expanded;
}

// Closes the item and, with all, its descendants first. Returns whether the item itself was open.
// The work on rows, focus and painting applies just to a shown item; for a hidden one the flag
// alone changes.
bool VokTreeView::Collapse(VokTreeItem* item, bool all, bool animate)
{
    if (IndexOf(item) < 0 || !item->HasChildren())
        return false;
    int32_t suspended = m_updatesSuspended;
    if (all) {
        m_updatesSuspended = 1;
        animate = false;
        for (int32_t i = 0; i < item->m_children.Count(); ++i)
            Collapse(item->Child(i), true, false);
    }
    if (item->TestFlags(VokTreeItem::FlagOnDemand))
        animate = false;
    animate = animate && m_handle && MenuAnimationOn();
    bool collapsed = false;
    if (item->IsExpanded()) {
        collapsed = true;
        item->SetFlags(VokTreeItem::FlagExpanded, false);
        if (item->IsShown()) {
            int32_t removed = HideDescendants(item);
            m_shownRows -= removed;
            // The focus may not stay hidden inside the collapsed branch.
            VokTreeItem* focus = FocusItem();
            if (focus && !focus->IsShown())
                SetFocusIndex(IndexOf(item));
            // Comes after the rows are hidden and subtracted and the focus has moved up:
            // DeleteItem on a child then finds it not shown and does not take it off m_shownRows
            // again.
            if (item->TestFlags(VokTreeItem::FlagOnDemand) && item->m_children.Count() > 0)
                ReleaseChildren(item);
            int32_t index = IndexOf(item);
            if (removed == 0) {
                RedrawItem(index);
            } else if (m_handle && !m_updatesSuspended) {
                int32_t row = RowOfIndex(index);
                if (animate && row >= 0) {
                    RECT client = GetClientRect();
                    IntRect band(client.left, client.top, client.right, client.bottom);
                    int32_t offset = (row - VertPos() + 1) * m_itemHeight;
                    AnimateScroll(band, offset, -removed * m_itemHeight);
                    RedrawItem(index);
                    // Rows removed above leave the same height to fill at the bottom: three rows
                    // of 18 pixels make a strip of 54.
                    RECT strip = { client.left, client.bottom - removed * m_itemHeight,
                                   client.right, client.bottom };
                    Invalidate(&strip, true);
                }
                // Left until after the slide, since it can reset the scroll position from which
                // offset was worked out.
                UpdateScrollBars();
                if (!animate)
                    Invalidate(nullptr, true);
            }
            RecalcContentWidth();
        }
    }
    // Restores the caller's setting in either case. With all, the calls above had no effect on
    // layout or screen, so the refresh follows here.
    m_updatesSuspended = suspended;
    if (all && !m_updatesSuspended) {
        RecalcContentWidth();
        if (m_handle)
            Invalidate(nullptr, true);
    }
    return collapsed;
}

// Moves the window content in small steps and sleeps between them, so the calling thread is
// blocked until the slide is over. Parts outside the band are cut off beforehand.
void VokTreeView::AnimateScroll(const IntRect& band, int32_t offset, int32_t pixels)
{
    if (!m_handle || pixels == 0)
        return;
    // The change lies wholly above the band, so there is nothing to slide and a full repaint
    // replaces it.
    if (offset < 0 && offset + pixels < 0) {
        Invalidate(nullptr, true);
        return;
    }
    if (offset > band.Height())
        return;
    // Keeps just the part inside the band: an offset of -18 with 54 pixels becomes offset 0 with
    // 36 pixels.
    if (offset < 0) {
        pixels += offset;
        offset = 0;
    }
    int32_t distance = pixels < 0 ? -pixels : pixels;
    if (pixels > 0 && distance > band.Height() - offset)
        distance = band.Height() - offset;
    // Also keeps the division by distance below from meeting a zero.
    if (distance <= 0)
        return;
    int32_t sign = pixels < 0 ? -1 : 1;
    // Longer slides take bigger steps, shorter ones longer pauses. 54 pixels go in 26 steps of 2
    // with 10 ms each and a last one of 2; 5 pixels go in steps of 1 with pauses of 40 ms.
    int32_t step = distance <= 20 ? 1 : distance / 20;
    DWORD pause = distance <= 20 ? DWORD(20 / distance) * 10 : 10;
    RECT area = { band.left, band.top + offset, band.right, band.bottom };
    if (sign < 0)
        area.top = band.top + offset - distance > band.top ? band.top + offset - distance
                                                            : band.top;
    int32_t moved = 0;
    while (distance - moved > step) {
        ScrollWindowEx(m_handle, 0, sign * step, &area, &area, nullptr, nullptr, SW_INVALIDATE);
        moved += step;
        UpdateWindow(m_handle);
        Sleep(pause);
    }
    // The loop leaves at most one step over; it is done here without a pause after it.
    if (distance > moved) {
        ScrollWindowEx(m_handle, 0, sign * (distance - moved), &area, &area, nullptr, nullptr,
                       SW_INVALIDATE);
        UpdateWindow(m_handle);
    }
}

// Opens collapsed ancestors and scrolls no further than needed. Returns false just for an item
// that is not in the tree; without a vertical scroll bar it still returns true.
bool VokTreeView::EnsureVisible(VokTreeItem* item)
{
    if (IndexOf(item) < 0)
        return false;
    if (!item->IsShown()) {
        // Expand the collapsed ancestors from the top down.
        DynPtrArray<VokTreeItem> chain(false);
        for (VokTreeItem* up = item->m_parent; up && !up->IsRoot(); up = up->m_parent)
            chain.InsertAt(up, 0);
        for (int32_t i = 0; i < chain.Count(); ++i)
            if (!chain.At(i)->IsExpanded())
                Expand(chain.At(i), false, false);
    }
    int32_t row = RowOfIndex(IndexOf(item));
    if (row < 0 || !m_vScroll)
        return true;
    int32_t position = VertPos();
    int32_t page = PageRows();
    // An item above the page becomes its first row, one below it the last: row 12 with 10 rows to
    // a page gives position 12 - 10 + 1 = 3.
    if (row < position)
        m_vScroll->SetPos(row, true, true);
    else if (row >= position + page)
        m_vScroll->SetPos(row - page + 1, true, true);
    return true;
}

// ---------------------------------------------------------------------------
// Geometry

int32_t VokTreeView::RowOfIndex(int32_t index) const
{
    VokTreeItem* item = ItemAt(index);
    if (!item || !item->IsShown())
        return -1;
    int32_t row = 0;
    for (int32_t i = 0; i < index; i = NextShownIndex(i))
        ++row;
    return row;
}

// Inverse of RowOfIndex, with the same walk, so its cost grows with the row number. -1 for a row
// outside the shown ones.
int32_t VokTreeView::IndexOfRow(int32_t row) const
{
    if (row < 0 || row >= m_shownRows)
        return -1;
    int32_t index = 0;
    for (int32_t r = 0; r < row && index < m_items.Count(); ++r)
        index = NextShownIndex(index);
    return index < m_items.Count() ? index : -1;
}

// Looks at the height of the point alone, so a hit anywhere beside the text counts for that row.
// At scroll position 2 and a row height of 18, y = 40 falls into row 2 + 40 / 18 = 4. Below the
// last item the result is -1.
int32_t VokTreeView::ItemAtPoint(POINT clientPoint) const
{
    if (m_itemHeight <= 0 || clientPoint.y < 0)
        return -1;
    RECT client = GetClientRect();
    if (clientPoint.y >= client.bottom)
        return -1;
    return IndexOfRow(VertPos() + (clientPoint.y - client.top) / m_itemHeight);
}

// Covers the text of the item, not the whole row. Items that are hidden or scrolled out give an
// empty rectangle; a row cut off by the lower edge still counts as visible.
IntRect VokTreeView::ItemRect(int32_t index) const
{
    IntRect none(0, 0, -1, -1);
    VokTreeItem* item = ItemAt(index);
    int32_t row = RowOfIndex(index);
    if (!item || row < 0)
        return none;
    int32_t position = VertPos();
    RECT client = GetClientRect();
    int32_t top = client.top + (row - position) * m_itemHeight;
    if (row < position || top >= client.bottom)
        return none;
    // With an indent of 20, buttons of 16, no state images and no horizontal scrolling, a level 1
    // item starts at 20 + 16 + 4 = 40, or at 20 without TVS_LINESATROOT.
    int32_t left = client.left - HorzPos() + (item->m_level - LevelOffset()) * m_indent +
                   ButtonWidth() + 4 + StateWidth();
    return IntRect(left, top, left + item->m_textWidth, top + m_itemHeight);
}

void VokTreeView::RedrawItem(int32_t index)
{
    if (m_updatesSuspended || !m_handle)
        return;
    IntRect rect = ItemRect(index);
    if (rect.IsEmpty())
        return;
    RECT client = GetClientRect();
    // Widened to the full client width, since the button and the state image lie to the left of
    // the text rectangle.
    RECT row = { client.left, rect.top, client.right, rect.bottom };
    Invalidate(&row, true);
}

// ---------------------------------------------------------------------------
// Layout

void VokTreeView::RecalcItemHeight()
{
    if (m_updatesSuspended)
        return;
    if (m_handle) {
        HDC dc = ::GetDC(m_handle);
        if (dc) {
            HGDIOBJ old = SelectObject(dc, ViewFont());
            SIZE size = { 0, 0 };
            GetTextExtentPoint32W(dc, u"X", 1, &size);
            SelectObject(dc, old);
            ::ReleaseDC(m_handle, dc);
            m_textHeight = size.cy > 0 ? size.cy : 1;
        }
    }
    int32_t image = ButtonHeight() > StateHeight() ? ButtonHeight() : StateHeight();
    // Two pixels more than the taller of the button and state images: 16 and 0 give 18. A change
    // of height alters how many rows fit, hence the scroll bar update.
    m_itemHeight = 2 + (image > 0 ? image : 0);
    UpdateScrollBars();
}

// Finds the right edge of the widest shown row; collapsed branches do not count. While updates are
// suspended it does nothing, and SuspendUpdates(false) does not make up for it, so whoever lifts
// the suspension has to call this and repaint.
void VokTreeView::RecalcContentWidth()
{
    if (m_updatesSuspended)
        return;
    int32_t widest = 0;
    int32_t offset = LevelOffset();
    int32_t state = StateWidth() > 0 ? StateWidth() + 2 : 0;
    for (int32_t i = 0; i < m_items.Count(); i = NextShownIndex(i)) {
        VokTreeItem* item = ItemAt(i);
        int32_t right = ButtonWidth() + (item->m_level - offset) * m_indent + state +
                        item->m_textWidth + 4;
        if (right > widest)
            widest = right;
    }
    m_contentWidth = widest;
    UpdateScrollBars();
}

// Brings both bars in line with the content. The horizontal one works in pixels, the vertical one
// in rows. Called very often, so the bars are touched and the view repainted just when a value
// differs.
void VokTreeView::UpdateScrollBars()
{
    // The bars can still be missing, as size messages arrive while the window is being created.
    if (!m_handle || !m_vScroll || !m_hScroll || m_updatesSuspended)
        return;
    RECT client = GetClientRect();
    int32_t width = client.right - client.left;
    int32_t height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return;
    bool changed = false;
    int32_t page = width > 1 ? width : 1;
    if (m_hScroll->GetRange().maximum < int32_t(m_hScroll->GetPage()) && m_contentWidth < width) {
        if (m_hScroll->GetRange().maximum != 0 || m_hScroll->GetPos() != 0) {
            m_hScroll->Reset();
            changed = true;
        }
    } else {
        ScrollRange before = m_hScroll->GetRange();
        if (before.maximum != m_contentWidth || int32_t(m_hScroll->GetPage()) != page) {
            ScrollRange range = { 0, m_contentWidth };
            m_hScroll->SetRange(range, page, m_itemHeight, true);
            changed = true;
        }
    }
    int32_t rows = m_itemHeight > 0 ? height / m_itemHeight : 1;
    if (rows < 1)
        rows = 1;
    // Shrinking takes two calls: from 30 rows to 5 with a page of 10, the old maximum of 30 leads
    // to the other branch, which sets 0 to 5; the next call then finds everything fitting and
    // resets the bar.
    if (m_vScroll->GetRange().maximum < int32_t(m_vScroll->GetPage()) && m_shownRows < rows) {
        if (m_vScroll->GetRange().maximum != 0 || m_vScroll->GetPos() != 0) {
            m_vScroll->Reset();
            changed = true;
        }
    } else {
        ScrollRange before = m_vScroll->GetRange();
        if (before.maximum != m_shownRows || int32_t(m_vScroll->GetPage()) != rows) {
            ScrollRange range = { 0, m_shownRows };
            m_vScroll->SetRange(range, rows, 1, true);
            changed = true;
        }
    }
    // The scroll handlers measure their delta from these values, so they must follow whatever
    // position the bars have now.
    m_lastVert = VertPos();
    m_lastHorz = HorzPos();
    if (changed)
        Invalidate(nullptr, true);
}

// Returns the previous indent. Values that do not exceed ButtonWidth() + 4 are ignored, so the
// button keeps its room.
int32_t VokTreeView::SetIndent(int32_t pixels)
{
    int32_t previous = m_indent;
    if (pixels > ButtonWidth() + 4)
        m_indent = pixels;
    RecalcContentWidth();
    if (m_handle)
        Invalidate(nullptr, true);
    return previous;
}

void VokTreeView::SetStateImageList(ImageList* list, bool owned)
{
    // The comparison lets the same list be passed again, for instance to change its ownership,
    // without being deleted.
    if (m_ownsStateImages && m_stateImages != list)
        delete m_stateImages;
    m_stateImages = list;
    m_ownsStateImages = owned ? 1 : 0;
    RecalcItemHeight();
}

void VokTreeView::SetReadOnlyLook(bool on)
{
    m_readOnlyLook = on ? 1 : 0;
    if (m_handle)
        Invalidate(nullptr, true);
}

void VokTreeView::SetFont(wFont* font, bool redraw, bool owned)
{
    // First, because MeasureText picks up the new font through ViewFont(). All cached text widths
    // are then renewed, hidden items included, before the layout is worked out from them.
    Control::SetFont(font, redraw, owned);
    for (int32_t i = 0; i < m_items.Count(); ++i)
        ItemAt(i)->m_textWidth = MeasureText(ItemAt(i)->m_text);
    RecalcContentWidth();
    RecalcItemHeight();
}

// ---------------------------------------------------------------------------
// Messages and scrolling

LRESULT VokTreeView::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_SIZE:
        UpdateScrollBars();
        Invalidate(nullptr, true);
        break;
    // Both focus messages repaint the view, since the drawing can depend on whether it has the
    // focus. Each message still goes on to Control.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate(nullptr, true);
        break;
    default:
        break;
    }
    return Control::OnMessage(message);
}

// Here wParam holds the new position in rows. The window content is moved by the difference from
// m_lastVert: 3 rows down at a height of 18 shift it by -54 pixels.
LRESULT VokTreeView::OnVertScroll(const WinMessage& message)
{
    int32_t position = static_cast<int32_t>(static_cast<intptr_t>(message.wParam));
    int32_t delta = position - m_lastVert;
    m_lastVert = position;
    if (delta != 0 && m_handle) {
        RECT client = GetClientRect();
        // After a jump of a full client height or more nothing on the screen can be reused, so all
        // of it is painted anew.
        if ((delta < 0 ? -delta : delta) * m_itemHeight >= client.bottom - client.top)
            Invalidate(nullptr, true);
        else
            ScrollWindowEx(m_handle, 0, -delta * m_itemHeight, nullptr, nullptr, nullptr, nullptr,
                           SW_INVALIDATE | SW_ERASE);
        // Paints the uncovered strip at once, so fast scrolling does not leave it blank.
        Update();
    }
    return 0;
}

// Same scheme as OnVertScroll, but positions are pixels here, so the delta is used without a
// factor.
LRESULT VokTreeView::OnHorzScroll(const WinMessage& message)
{
    int32_t position = static_cast<int32_t>(static_cast<intptr_t>(message.wParam));
    int32_t delta = position - m_lastHorz;
    m_lastHorz = position;
    if (delta != 0 && m_handle) {
        RECT client = GetClientRect();
        if ((delta < 0 ? -delta : delta) >= client.right - client.left)
            Invalidate(nullptr, true);
        else
            ScrollWindowEx(m_handle, -delta, 0, nullptr, nullptr, nullptr, nullptr,
                           SW_INVALIDATE | SW_ERASE);
        Update();
    }
    return 0;
}
