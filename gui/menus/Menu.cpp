// Menu: construction, resource menus and the operations that build and edit
// the parts of a menu tree.

#include "gui/menus/Menu.h"

#include <climits>

#include "app/Application.h"
#include "app/TextHolder.h"
#include "app/Timer.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wIcon.h"
#include "gui/menus/MenuItem.h"

namespace {

// Initialise gives the timer the Menu pointer as its argument, so the cast back from void* is to
// the type that was passed in.
int32_t ScrollTimerFired(void* menu)
{
    static_cast<Menu*>(menu)->DoScroll();
    return 0;
}

} // namespace

// A failed query counts as no shadow. Initialise then gives the window a dialog frame so that its
// edge still stands out.
bool MenuDropShadowOn()
{
    BOOL on = FALSE;
    if (!SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &on, 0))
        return false;
    return on != FALSE;
}

// The part array owns its entries, while the borrowed array just points at parts that another menu
// owns; RemovePartAt depends on this split.
Menu::Menu(Window* parent, ImageList* images, bool ownsImages)
    : Pane(parent), m_parts(true), m_borrowedParts(false)
{
    Initialise(images, ownsImages);
}

Menu::Menu(int32_t menuId, ImageList* images, bool ownsImages)
    : Pane(nullptr), m_parts(true), m_borrowedParts(false)
{
    // Uses the main frame as parent when there is one; without an application or a frame the menu
    // stays without a parent.
    Application* app = *Application::Instance();
    if (app && app->MainFrame())
        SetParentWindow(app->MainFrame(), false, false);
    Initialise(images, ownsImages);
    // Has to follow Initialise, which sets the id to 0.
    m_menuId = menuId;
}

// The delegated constructor runs first, so the image list is in place when LoadResource creates
// sub-menus that share it.
Menu::Menu(const ResourceRef& resource, ImageList* images, bool ownsImages)
    : Menu(resource.Number(), images, ownsImages)
{
    LoadResource(resource);
}

// Gives the constructors one common starting state. The image-list pointer and its ownership flag
// must be cleared before SetImageList, which looks at the old list to decide whether to delete it.
void Menu::Initialise(ImageList* images, bool ownsImages)
{
    m_kind = WindowKindMenu;
    m_className = u"VokCustomMenuClass";
    m_buffered = 1;
    m_menuKind = MenuKindPopup;
    m_isFrameBar = 0;
    m_handlesAltKey = 0;
    m_owner = nullptr;
    // -1 stands for no current part.
    m_current = -1;
    m_active = 0;
    m_itemHeight = 1;
    m_defaultCommand = -1;
    m_isOpen = 0;
    m_fancy = Application::UseFancyToolbars() ? 1 : 0;
    m_altDown = 0;
    m_altOtherKey = 0;
    // The all-ones word means the system colour; GetBackColour resolves it.
    m_backColour = RGBColour(0xFFFFFFFFu);
    m_captionButtons = 0;
    m_closeButtonOnly = 0;
    m_closeCommand = 0;
    m_childIcon = nullptr;
    m_childIconSize = SIZE{ 0, 0 };
    m_scrollArrows = 0;
    m_firstVisible = 0;
    m_imageList = nullptr;
    m_ownsImageList = 0;
    m_defaultImageList = nullptr;
    m_ownsDefaultImageList = 0;
    m_hidePopupTimer = nullptr;
    m_clickCurrentTimer = nullptr;
    m_popupPos = POINT{ 0, 0 };
    // A position no real mouse reports.
    m_lastMousePos = POINT{ INT_MAX, INT_MAX };
    m_modal = 0;
    m_popupMode = 0;
    m_holdsCapture = 0;
    m_chosenCommand = 0;
    m_openSide = MenuOpenCentre;
    m_openChild = nullptr;
    m_parentMenu = nullptr;
    m_savedFocus = nullptr;
    m_nativeMenu = nullptr;
    m_ownsNativeMenu = 0;
    m_menuId = 0;
    m_shadowPane = nullptr;
    m_marked = 1;
    m_frameBound = 0;
    m_keyHooked = 0;
    m_boundFrame = nullptr;
    m_style = WS_POPUP | (MenuDropShadowOn() ? 0 : WS_DLGFRAME);

    m_scrollTimer = new Timer(this, ScrollTimerFired, 100, u"Menu::DoScroll", false);
    Application* app = *Application::Instance();
    // The application's list is shared and not freed here; a list created as a substitute belongs
    // to this menu, which the flag records for the destructor.
    m_defaultImageList = app ? app->GetImageList() : nullptr;
    if (!m_defaultImageList) {
        m_defaultImageList = new ImageList(SIZE{ 16, 16 }, 5, 0, 1);
        m_ownsDefaultImageList = 1;
    }
    SetImageList(images, ownsImages);
    // All measuring and drawing of the menu uses the system menu font.
    if (m_display && m_display->FontCount() == 0) {
        LOGFONTW logFont;
        GetSystemLogFont(3, &logFont);
        m_display->PushFont(new wFont(logFont));
    }
    OnSettingChange();
}

Menu::~Menu()
{
    // Closing comes first, while the parts, timers and images are still there.
    Close();
    // Parts go through RemovePartAt because it keeps borrowed parts from being deleted. Going from
    // last to first means that no removal shifts an index still to be visited.
    for (int32_t i = m_parts.Count() - 1; i >= 0; --i)
        RemovePartAt(i);
    if (m_ownsImageList)
        delete m_imageList;
    m_imageList = nullptr;
    if (m_ownsDefaultImageList)
        delete m_defaultImageList;
    m_defaultImageList = nullptr;
    delete m_scrollTimer;
    delete m_hidePopupTimer;
    delete m_clickCurrentTimer;
    m_scrollTimer = nullptr;
    m_hidePopupTimer = nullptr;
    m_clickCurrentTimer = nullptr;
    delete m_childIcon;
    m_childIcon = nullptr;
    DeletePartShadow();
    if (m_nativeMenu && m_ownsNativeMenu)
        DestroyMenu(m_nativeMenu);
    m_nativeMenu = nullptr;
    // Sub-menus are child windows and go with the window; they must not
    // reach back to this menu.
    for (int32_t i = 0; i < ChildCount(); ++i) {
        Window* child = Child(i);
        if (child && child->Kind() == WindowKindMenu)
            static_cast<Menu*>(child)->m_parentMenu = nullptr;
    }
}

// Sets flags and draws nothing; a caller that needs the change on screen at once uses Rerender.
void Menu::MarkChanged()
{
    m_marked = 1;
    m_backgroundStale = 1;
}

// ---- resource menus -----------------------------------------------------

void Menu::LoadResource(const ResourceRef& resource)
{
    // Reads a standard menu template: a header, then items made of an option word, an id word that
    // pop-up items lack, and a zero-terminated UTF-16 caption. Sub-menu items follow their pop-up
    // item directly. A template that ends early or nests too deeply stops the loop, and the parts
    // added up to then stay.
    ResourceModule module(resource);
    HMODULE handle = module.Acquire();
    HRSRC found = handle ? FindResourceW(handle, MAKEINTRESOURCEW(resource.Number()),
                                         reinterpret_cast<LPCWSTR>(RT_MENU))
                         : nullptr;
    HGLOBAL loaded = found ? ::LoadResource(handle, found) : nullptr;
    const uint8_t* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    const DWORD size = found ? SizeofResource(handle, found) : 0;
    if (data && size >= 4) {
        // Puts a little-endian word together from bytes, so the offset needs no alignment. The
        // caller must make sure that two bytes are left.
        auto word = [&](DWORD at) -> uint16_t {
            return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
        };
        // The second header word gives the number of extra header bytes to skip before the first
        // item.
        DWORD at = 4 + word(2);
        // Each level's menu and whether an item closing a level is pending
        // after its sub-menu.
        Menu* stack[32];
        bool closesAfter[32];
        int32_t depth = 0;
        stack[0] = this;
        closesAfter[0] = false;
        bool ok = true;
        while (depth >= 0 && ok) {
            if (at + 2 > size) {
                ok = false;
                break;
            }
            uint16_t option = word(at);
            at += 2;
            uint16_t id = 0;
            if (!(option & MF_POPUP)) {
                if (at + 2 > size) {
                    ok = false;
                    break;
                }
                id = word(at);
                at += 2;
            }
            VokText caption;
            for (;;) {
                if (at + 2 > size) {
                    ok = false;
                    break;
                }
                char16_t c = static_cast<char16_t>(word(at));
                at += 2;
                if (!c)
                    break;
                caption.AppendChar(c);
            }
            if (!ok)
                break;
            Menu* top = stack[depth];
            if (option & MF_POPUP) {
                // The two arrays hold 32 levels, this menu included.
                if (depth + 1 >= 32) {
                    ok = false;
                    break;
                }
                Menu* sub = new Menu(top, m_imageList, false);
                // The sub-menu is inserted while still empty; the items that follow are added
                // through the stack entry.
                top->InsertSubMenu(sub, caption.CStr(), -1, -1);
                ++depth;
                stack[depth] = sub;
                // Remembers that the pop-up item was the last of its own level. That level cannot
                // close yet, because the sub-menu's items come first.
                closesAfter[depth] = (option & MF_END) != 0;
                continue;
            }
            if (caption.IsEmpty()) {
                top->AddSeparator();
            } else {
                MenuBarText* part = top->InsertText(caption.CStr(), id, -1, -1);
                if (option & MF_GRAYED)
                    part->SetEnabled(false);
                if (option & MF_CHECKED)
                    part->SetChecked(1);
            }
            if (option & MF_END) {
                // Closing this level may close the levels whose pop-up item
                // was the last of its own level.
                bool again;
                // If the last item of the bar is a pop-up whose last item is Exit, Exit closes
                // depth 1, and closesAfter[1] makes the loop close depth 0 as well. Depth is then
                // -1, which ends the outer loop.
                do {
                    again = closesAfter[depth];
                    --depth;
                } while (again && depth >= 0);
            }
        }
    }
    // The template data lies inside the module, so the module is released after the last read.
    module.Release();
    // Done once for the finished tree, since the expansion goes down into the sub-menus itself.
    ExpandTextRefs();
}

// ---- adding parts -------------------------------------------------------

void Menu::InsertPartAt(MenuBarPart* part, int32_t index)
{
    // A negative or too large index appends, which is what callers passing -1 rely on.
    if (index < 0 || index > m_parts.Count())
        index = m_parts.Count();
    m_parts.InsertAt(part, index);
    // Keeps the same part current: with part 2 current, an insertion at 1 or at 2 moves it to 3.
    if (m_current >= index && m_current >= 0)
        ++m_current;
    MarkChanged();
}

// An open menu needs access keys for a new part at once; a closed one is left as it is.
void Menu::AfterAdding()
{
    if (m_isOpen)
        AssignMnemonics();
}

// The menu owns the new part; the returned pointer is valid until the part is removed.
MenuBarText* Menu::InsertText(const char16_t* caption, int32_t commandId, int32_t index,
                              int32_t imageIndex)
{
    MenuBarText* part = new MenuBarText(this, caption, commandId, imageIndex, nullptr);
    InsertPartAt(part, index);
    AfterAdding();
    return part;
}

MenuBarText* Menu::AddText(const char16_t* caption, int32_t commandId, int32_t imageIndex)
{
    return InsertText(caption, commandId, -1, imageIndex);
}

MenuBarText* Menu::InsertSubMenu(Menu* subMenu, const char16_t* caption, int32_t index,
                                 int32_t imageIndex)
{
    // A menu inside itself would make the walks over the tree endless.
    if (!subMenu || subMenu == this)
        return nullptr;
    // The sub-menu and the menus below it share this menu's images without owning them, so this
    // list has to outlive their use of it.
    subMenu->SetImageList(m_imageList, false);
    subMenu->SetParentWindow(this, true, false);
    subMenu->m_parentMenu = this;
    // A sub-menu item has command id -1, so a search for a real command id does not stop at it.
    MenuBarText* part = new MenuBarText(this, caption, -1, imageIndex, subMenu);
    InsertPartAt(part, index);
    AfterAdding();
    return part;
}

MenuBarText* Menu::AddSubMenu(Menu* subMenu, const char16_t* caption, int32_t imageIndex)
{
    return InsertSubMenu(subMenu, caption, -1, imageIndex);
}

MenuBarSeparator* Menu::InsertSeparator(int32_t index)
{
    MenuBarSeparator* part = new MenuBarSeparator(this);
    InsertPartAt(part, index);
    AfterAdding();
    return part;
}

MenuBarSeparator* Menu::AddSeparator()
{
    return InsertSeparator(-1);
}

// Returns null when nothing was added, which is the case for an empty menu or one that already
// ends with a separator.
MenuBarSeparator* Menu::AddSeparatorIfNeeded()
{
    return EndsWithCommand() ? AddSeparator() : nullptr;
}

// Takes over an existing part. Its owner and its sub-menu's parent must point here, because the
// methods that find a part by id act on the part's owner.
void Menu::AddPart(MenuBarPart* part, int32_t commandId)
{
    if (!part)
        return;
    part->SetOwner(this);
    part->SetCommandId(commandId);
    if (part->SubMenu()) {
        part->SubMenu()->SetParentWindow(this, false, false);
        part->SubMenu()->m_parentMenu = this;
    }
    InsertPartAt(part, -1);
}

// The part stays in the source's list and appears here as well. The source keeps ownership and
// must keep the part alive while it is listed here; the entry in m_borrowedParts stops
// RemovePartAt from deleting it.
void Menu::BorrowPart(Menu* source, int32_t index, int32_t position)
{
    MenuBarPart* part = source ? source->GetPart(index) : nullptr;
    if (!part)
        return;
    InsertPartAt(part, position);
    m_borrowedParts.InsertAt(part, m_borrowedParts.Count());
    part->SetOwner(this);
    if (part->SubMenu())
        part->SubMenu()->m_parentMenu = this;
}

// ---- finding and removing -------------------------------------------

MenuBarPart* Menu::GetPart(int32_t index) const
{
    if (index < 0 || index >= m_parts.Count())
        return nullptr;
    return const_cast<DynPtrArray<MenuBarPart>&>(m_parts).At(index);
}

int32_t Menu::IndexOfPart(const MenuBarPart* part) const
{
    for (int32_t i = 0; i < m_parts.Count(); ++i)
        if (GetPart(i) == part)
            return i;
    return -1;
}

// Looks at this menu's own parts and returns the first match; FindPart also searches the
// sub-menus.
int32_t Menu::IndexOfCommand(int32_t id) const
{
    for (int32_t i = 0; i < m_parts.Count(); ++i)
        if (GetPart(i)->CommandId() == id)
            return i;
    return -1;
}

int32_t Menu::IndexOfSubMenu(const Menu* menu) const
{
    // Without this test null would match the first part that has no sub-menu.
    if (!menu)
        return -1;
    for (int32_t i = 0; i < m_parts.Count(); ++i)
        if (GetPart(i)->SubMenu() == menu)
            return i;
    return -1;
}

Menu* Menu::GetSubMenu(int32_t index) const
{
    MenuBarPart* part = GetPart(index);
    return part ? part->SubMenu() : nullptr;
}

MenuBarPart* Menu::FindPart(int32_t id)
{
    // This menu's own parts come before the sub-menus, so an id used on both levels gives the part
    // here. The sub-menus are then searched depth first, in order.
    int32_t index = IndexOfCommand(id);
    if (index >= 0)
        return GetPart(index);
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        Menu* sub = GetPart(i)->SubMenu();
        if (!sub || sub == this)
            continue;
        MenuBarPart* found = sub->FindPart(id);
        if (found)
            return found;
    }
    return nullptr;
}

void Menu::RemovePartAt(int32_t index)
{
    MenuBarPart* part = GetPart(index);
    if (!part)
        return;
    // The open child belongs to the part about to go, so it must be closed and forgotten while it
    // still exists.
    if (part->SubMenu() && part->SubMenu() == m_openChild) {
        DeletePartShadow();
        m_openChild->Close();
        m_openChild = nullptr;
    }
    int32_t borrowed = -1;
    for (int32_t i = 0; i < m_borrowedParts.Count(); ++i)
        if (m_borrowedParts.At(i) == part)
            borrowed = i;
    // A borrowed part is taken out of both lists and left alive for its owner; an own part is
    // deleted with its entry.
    if (borrowed >= 0) {
        m_borrowedParts.RemoveAt(borrowed, false);
        m_parts.RemoveAt(index, false);
    } else {
        m_parts.RemoveAt(index, true);
    }
    // Removing the current part leaves none current. Removing an earlier one shifts the index:
    // with part 3 current, removing part 1 makes it 2.
    if (m_current == index)
        m_current = -1;
    else if (m_current > index)
        --m_current;
    MarkChanged();
}

// A position refers to this menu, whereas an id is also searched for in the sub-menus. Returns 1
// when a part was removed. Separators are tidied just on the way by id.
int32_t Menu::DeletePart(int32_t positionOrId, bool byPosition, bool tidySeparators)
{
    if (byPosition) {
        if (!GetPart(positionOrId))
            return 0;
        RemovePartAt(positionOrId);
        return 1;
    }
    MenuBarPart* part = FindPart(positionOrId);
    if (!part || !part->Owner())
        return 0;
    // The part may sit in a sub-menu, so the removal and the tidying happen in the menu that holds
    // it.
    Menu* holder = part->Owner();
    int32_t index = holder->IndexOfPart(part);
    if (index < 0)
        return 0;
    holder->RemovePartAt(index);
    if (tidySeparators) {
        int32_t i = 0;
        while (i < holder->m_parts.Count()) {
            MenuBarPart* p = holder->GetPart(i);
            bool separator = p->IsSeparator();
            bool redundant = separator && (i == 0 || i == holder->m_parts.Count() - 1 ||
                                           holder->GetPart(i - 1)->IsSeparator());
            // After a removal the next part has moved to i, so i stays. Deleting B from A,
            // separator, B, separator, C leaves two separators side by side, and the second one
            // goes.
            if (redundant)
                holder->RemovePartAt(i);
            else
                ++i;
        }
    }
    return 1;
}

int32_t Menu::RemoveSubMenu(Menu* menu)
{
    int32_t index = IndexOfSubMenu(menu);
    if (index < 0)
        return 0;
    RemovePartAt(index);
    return 1;
}

int32_t Menu::RemoveTrailingSeparator()
{
    if (m_parts.Count() == 0 || !GetPart(m_parts.Count() - 1)->IsSeparator())
        return 0;
    RemovePartAt(m_parts.Count() - 1);
    return 1;
}

bool Menu::EndsWithCommand() const
{
    if (m_parts.Count() == 0)
        return false;
    MenuBarPart* last = GetPart(m_parts.Count() - 1);
    // A sub-menu item has a negative id but still counts as something a separator may follow.
    return last->CommandId() >= 0 || last->SubMenu();
}

// Returns the number removed, with those in sub-menus when recursive. Without atEnds, a single
// separator at the start or end stays and just the repeats go.
int32_t Menu::RemoveRedundantSeparators(bool atEnds, bool recursive)
{
    int32_t removed = 0;
    bool previousSeparator = false;
    int32_t i = 0;
    while (i < m_parts.Count()) {
        MenuBarPart* part = GetPart(i);
        bool separator = !part->SubMenu() && part->CommandId() < 0;
        bool drop = separator && (previousSeparator ||
                                  (atEnds && (i == 0 || i == m_parts.Count() - 1)));
        if (drop) {
            RemovePartAt(i);
            ++removed;
            // A separator dropped at the end may leave another one last.
            if (atEnds && i == m_parts.Count() && i > 0) {
                MenuBarPart* last = GetPart(i - 1);
                if (!last->SubMenu() && last->CommandId() < 0) {
                    RemovePartAt(i - 1);
                    ++removed;
                }
            }
            // i and previousSeparator stay as they are, since the next part has moved into this
            // place and still follows the same part.
            continue;
        }
        previousSeparator = separator;
        ++i;
    }
    if (recursive)
        for (int32_t j = 0; j < m_parts.Count(); ++j)
            if (GetPart(j)->SubMenu())
                removed += GetPart(j)->SubMenu()->RemoveRedundantSeparators(atEnds, true);
    return removed;
}

// ---- command states and texts -------------------------------------------

int32_t Menu::EnableItem(int32_t id, bool enable)
{
    // The part may be in a sub-menu, so the change is marked on its owner. The result tells
    // whether the id was found, not whether the state changed.
    MenuBarPart* part = FindPart(id);
    if (!part)
        return 0;
    if (part->IsEnabled() != enable) {
        part->SetEnabled(enable);
        if (part->Owner())
            part->Owner()->MarkChanged();
    }
    return 1;
}

int32_t Menu::CheckItem(int32_t id, bool check)
{
    MenuBarPart* part = FindPart(id);
    if (!part)
        return 0;
    // Checked is a number; any non-zero value already counts as checked and is not overwritten.
    if ((part->Checked() != 0) != check) {
        part->SetChecked(check ? 1 : 0);
        if (part->Owner())
            part->Owner()->MarkChanged();
    }
    return 1;
}

int32_t Menu::EnablePartAt(int32_t index, bool enable)
{
    MenuBarPart* part = GetPart(index);
    if (!part)
        return 0;
    if (part->IsEnabled() != enable) {
        part->SetEnabled(enable);
        MarkChanged();
    }
    return 1;
}

// The id is kept in the menu that holds the part, which may be a sub-menu of this one.
int32_t Menu::SetDefaultCommand(int32_t id)
{
    MenuBarPart* part = FindPart(id);
    if (!part || !part->Owner())
        return 0;
    if (part->Owner()->m_defaultCommand != id) {
        part->Owner()->m_defaultCommand = id;
        part->Owner()->MarkChanged();
    }
    return 1;
}

int32_t Menu::SetPartImage(int32_t idOrIndex, bool byPosition, int32_t imageIndex)
{
    MenuBarPart* part = byPosition ? GetPart(idOrIndex) : FindPart(idOrIndex);
    // The cast gives null both for a missing part and for one that is not a text item, so both
    // return 0.
    MenuBarText* text = dynamic_cast<MenuBarText*>(part);
    if (!text)
        return 0;
    if (text->ImageIndex() != imageIndex) {
        text->SetImageIndex(imageIndex);
        if (text->Owner())
            text->Owner()->MarkChanged();
    }
    return 1;
}

// The list holds id and image in turn and ends with a negative id: {10, 3, 11, 4, -1} gives
// command 10 image 3 and command 11 image 4, and returns 2 when both exist. Without the closing
// value the loop would run past the array.
int32_t Menu::SetPartImages(const int32_t* pairs)
{
    int32_t found = 0;
    for (; pairs && pairs[0] >= 0; pairs += 2)
        found += SetPartImage(pairs[0], false, pairs[1]);
    return found;
}

// A missing part gives an empty text, the same as a part without a caption.
VokText Menu::GetPartText(int32_t idOrIndex, bool byPosition)
{
    MenuBarPart* part = byPosition ? GetPart(idOrIndex) : FindPart(idOrIndex);
    return part ? part->GetText() : VokText();
}

int32_t Menu::SetPartText(int32_t idOrIndex, bool byPosition, const char16_t* caption)
{
    MenuBarPart* part = byPosition ? GetPart(idOrIndex) : FindPart(idOrIndex);
    if (!part)
        return 0;
    if (part->GetText().CompareNaturalStr(caption ? caption : u"", false, false) != 0) {
        // The holder's open state, not this menu's, goes along with the new text, as the part may
        // be in a sub-menu.
        Menu* holder = part->Owner() ? part->Owner() : this;
        part->SetText(caption, holder->m_isOpen != 0);
        holder->MarkChanged();
    }
    return 1;
}

void Menu::SetImageList(ImageList* images, bool owns)
{
    // Passing the current list again does not delete it; just the ownership flag is set anew.
    if (images != m_imageList && m_ownsImageList)
        delete m_imageList;
    m_imageList = images;
    m_ownsImageList = owns ? 1 : 0;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        Menu* sub = GetPart(i)->SubMenu();
        // Sub-menus get the list without ownership, so that it is freed once, by the menu that
        // owns it.
        if (sub && sub != this)
            sub->SetImageList(images, false);
    }
    MarkChanged();
}

void Menu::SetBackColour(RGBColour colour)
{
    m_backColour = colour;
    Rerender();
}

RGBColour Menu::GetBackColour() const
{
    // Resolved on every call, so the menu follows a change of the system colour.
    if (m_backColour.Word() == 0xFFFFFFFFu)
        return RGBColour(static_cast<uint32_t>(GetSysColor(COLOR_BTNFACE)));
    return m_backColour;
}

// Replaces the run of items numbered from firstId with one item for each text, in the menu that
// holds firstId. Returns the number of parts inserted, separators included, or 0 when firstId is
// not found.
int32_t Menu::SetCommandList(int32_t firstId, int32_t maxCount, const DynPtrArray<VokText>& texts,
                             const char16_t* emptyCaption, bool enabled, bool numbered)
{
    MenuBarPart* placeholder = FindPart(firstId);
    if (!placeholder || !placeholder->Owner())
        return 0;
    Menu* holder = placeholder->Owner();
    // Taken before the removal, which deletes the placeholder.
    const int32_t base = holder->IndexOfPart(placeholder);
    for (int32_t n = 0; n < maxCount; ++n) {
        int32_t index = holder->IndexOfCommand(firstId + n);
        // The run ends at the first id that is missing, even if higher ids exist.
        if (index < 0)
            break;
        holder->RemovePartAt(index);
    }
    int32_t inserted = 0;
    if (texts.Count() == 0) {
        // The disabled item carries firstId, so the next call can find the place again.
        MenuBarText* part = holder->InsertText(emptyCaption ? emptyCaption : u"None", firstId,
                                               base, -1);
        part->SetEnabled(false);
        holder->MarkChanged();
        return 1;
    }
    // Ids and numbers advance on real entries only. With firstId 100, base 5 and the texts "a",
    // "", "b", numbering gives "1 a" with id 100 at 5, a separator at 6 and "2 b" with id 101 at
    // 7, and the result is 3. An id minus firstId is therefore not the text's index once blanks
    // occur.
    int32_t nextId = firstId;
    int32_t number = 0;
    for (int32_t i = 0; i < texts.Count() && i < maxCount; ++i) {
        const VokText* entry = const_cast<DynPtrArray<VokText>&>(texts).At(i);
        if (!entry || entry->IsEmpty()) {
            holder->InsertSeparator(base + i);
        } else {
            VokText plain;
            if (numbered) {
                plain.SetInteger(++number);
                plain += u" ";
            }
            plain += *entry;
            VokText caption = MenuCaptionFromText(plain.CStr(), false);
            MenuBarText* part = holder->InsertText(caption.CStr(), nextId++, base + i, -1);
            if (!enabled)
                part->SetEnabled(false);
        }
        ++inserted;
    }
    holder->MarkChanged();
    return inserted;
}

int32_t Menu::SetCommandListFromStrings(int32_t firstId, int32_t maxCount,
                                        const char16_t* const* texts, int32_t count,
                                        const char16_t* emptyCaption, bool enabled,
                                        bool numbered)
{
    // Owns the temporary texts, which are freed on return. A null string becomes an empty text and
    // so ends up as a separator.
    DynPtrArray<VokText> list(true);
    for (int32_t i = 0; texts && i < count; ++i)
        list.InsertAt(new VokText(texts[i] ? texts[i] : u""), list.Count());
    return SetCommandList(firstId, maxCount, list, emptyCaption, enabled, numbered);
}

int32_t Menu::ExpandTextRefs()
{
    TextHolder* dictionary = TextHolder::Instance();
    int32_t changed = 0;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        MenuBarPart* part = GetPart(i);
        VokText text = part->GetText();
        // A caret as the very first character does not count as a reference. The last comparison
        // keeps texts that come out unchanged from being counted.
        if (dictionary && !text.IsEmpty() && text.FindChar(u'^') > 0 &&
            dictionary->ExpandReferences(text) && text != part->GetText()) {
            part->SetText(text.CStr(), false);
            ++changed;
        }
        if (part->SubMenu() && part->SubMenu() != this)
            changed += part->SubMenu()->ExpandTextRefs();
    }
    if (changed)
        MarkChanged();
    return changed;
}

// Gives an access key to parts that have none and returns how many got one. Existing keys are
// counted first, so that new ones avoid them wherever they stand in the menu.
int32_t Menu::AssignMnemonics()
{
    int32_t count[128] = {};
    bool someWithout = false;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        char16_t c = GetPart(i)->GetMnemonic();
        // Keeps the index inside the table; other characters cannot clash with the A-Z and 0-9
        // handed out below.
        if (c > 0 && c < 128)
            ++count[c];
        if (!c)
            someWithout = true;
    }
    if (!someWithout)
        return 0;
    int32_t assigned = 0;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        MenuBarPart* part = GetPart(i);
        if (part->GetMnemonic())
            continue;
        VokText text = part->GetText();
        const char16_t* s = text.CStr();
        char16_t best = 0;
        int32_t bestCount = INT_MAX;
        for (int32_t k = 0; k < text.Length(); ++k) {
            char16_t c = s[k];
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - u'a' + u'A');
            if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
                continue;
            // The first unused character wins at once: with F taken, "File" gets I. If all its
            // characters are taken, the least used one is shared, and the earlier one wins a tie.
            if (count[c] == 0) {
                best = c;
                break;
            }
            if (count[c] < bestCount) {
                best = c;
                bestCount = count[c];
            }
        }
        // A text without a letter A-Z or a digit gets no key.
        if (!best)
            continue;
        part->SetMnemonic(best);
        ++count[best];
        ++assigned;
    }
    if (assigned && m_isOpen)
        Rerender();
    return assigned;
}

// ---- other --------------------------------------------------------------

Menu* Menu::Clone() const
{
    // Copies the menu id and the parts; other settings start as Initialise leaves them. The image
    // list is shared without ownership, so it has to outlive the copy.
    Menu* copy = new Menu(m_parent, m_imageList, false);
    copy->m_menuId = m_menuId;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        MenuBarPart* part = GetPart(i)->Clone();
        // A cloned part and its sub-menu must point to the copy, or later changes would act on the
        // original menu.
        part->SetOwner(copy);
        if (part->SubMenu()) {
            part->SubMenu()->SetParentWindow(copy, false, false);
            part->SubMenu()->m_parentMenu = copy;
        }
        copy->m_parts.InsertAt(part, copy->m_parts.Count());
    }
    return copy;
}

HMENU Menu::BuildNativeMenu(bool owns)
{
    // Frees the handle from an earlier call, if this menu owns it, before it is replaced.
    if (m_nativeMenu && m_ownsNativeMenu)
        DestroyMenu(m_nativeMenu);
    HMENU native = CreateMenu();
    for (int32_t i = 0; native && i < m_parts.Count(); ++i) {
        MenuBarPart* part = GetPart(i);
        MENUITEMINFOW info;
        ZeroMemory(&info, sizeof(info));
        info.cbSize = sizeof(info);
        // The structure points into this text, so it has to live until InsertMenuItemW returns.
        VokText caption = part->GetText();
        if (part->SubMenu() || part->CommandId() > 0) {
            info.fMask = MIIM_STATE | MIIM_ID | MIIM_TYPE | MIIM_DATA;
            info.fType = MFT_STRING;
            info.fState = (part->IsEnabled() ? 0 : MFS_GRAYED) | (part->Checked() ? MFS_CHECKED : 0);
            info.wID = static_cast<UINT>(part->CommandId());
            info.dwTypeData = reinterpret_cast<LPWSTR>(caption.CStr());
            if (part->SubMenu() && part->SubMenu() != this) {
                info.fMask |= MIIM_SUBMENU;
                // DestroyMenu also destroys the sub-menus attached to a menu, so a sub-menu must
                // not own its handle or it would be destroyed twice.
                info.hSubMenu = part->SubMenu()->BuildNativeMenu(false);
            }
        } else {
            info.fMask = MIIM_TYPE;
            info.fType = MFT_SEPARATOR;
        }
        // Inserted by position and in order, so native positions match the part indexes.
        InsertMenuItemW(native, static_cast<UINT>(i), TRUE, &info);
    }
    m_nativeMenu = native;
    // Without ownership the caller has to destroy the handle. A failed CreateMenu stores and
    // returns null.
    m_ownsNativeMenu = owns ? 1 : 0;
    return native;
}

Menu* Menu::GetRoot()
{
    Menu* menu = this;
    while (menu->m_parentMenu)
        menu = menu->m_parentMenu;
    return menu;
}

bool Menu::IsAncestorOf(const Menu* menu) const
{
    // Starts at the parent, so a menu is not its own ancestor; null gives false.
    for (const Menu* m = menu ? menu->m_parentMenu : nullptr; m; m = m->m_parentMenu)
        if (m == this)
            return true;
    return false;
}
