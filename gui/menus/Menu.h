// Menu: the program's own menu window, either a bar of entries side by side
// inside a frame or a pop-up of entries one under the other; sub-menus are
// Menus of their own attached to text entries and cascade from it.
#ifndef VOK_GUI_MENU_H
#define VOK_GUI_MENU_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/RGBColour.h"
#include "gui/menus/HotTracker.h"
#include "gui/window/Pane.h"
#include "gui/window/VokMessages.h"

// Declares a menu window that lays out, draws and tracks its own entries, plus the small pane that
// casts a pop-up's shadow. Entries live in an array of parts and are addressed either by position
// or by command id, so callers must keep the two kinds of number apart. Open menus form a chain
// through parent and open-child pointers, with one current entry index held in each Menu. Mouse,
// key and tracker handlers work on that shared state. A choice is passed on as a command or, in a
// modal run, becomes the return value of TrackModal.
class ImageList;
class MenuBarPart;
class MenuBarSeparator;
class MenuBarText;
class MenuPopupShadowPane;
class OneShotTimer;
class ResourceRef;
class Timer;
class wIcon;

// The kind is stored as a plain int32_t and tested by equality, so a value other than 0 or 1 would
// make IsBar and IsPopup both false.
enum : int32_t { MenuKindBar = 0, MenuKindPopup = 1 };

// Sides a pop-up opened on.
enum : int32_t {
    // Each value is a single bit, so one int32_t can hold a horizontal and a vertical side
    // together: right and below is 1 + 4 = 5. Test such a value with a mask, not with equality.
    MenuOpenRight = 1,
    MenuOpenLeft = 2,
    MenuOpenBelow = 4,
    MenuOpenAbove = 8,
    MenuOpenCentre = 16
};

// Tracker regions of a menu.
enum : int32_t {
    // The first four ids are single bits, but the scroll ids are 256 + 1 and 256 + 2. Compare the
    // whole id: a mask test for MenuRegionClose would also match 257, because 257 & 1 is 1.
    MenuRegionClose = 1,
    MenuRegionRestore = 2,
    MenuRegionNext = 4,
    MenuRegionPrevious = 8,
    MenuRegionScrollFirst = 257,
    MenuRegionScrollSecond = 258
};

// Messages between a menu and its owner.
enum : uint32_t {
    // WM_APP opens the range that Windows leaves to applications, so these offsets must not clash
    // with other WM_APP messages sent to the same windows. MenuMsgActivated takes its value from
    // VokMessages.h and follows any change made there.
    MenuMsgDeferredCommand = WM_APP + 7,
    MenuMsgActivated = VokMsgMenuOpened,
    MenuMsgCaptionButton = WM_APP + 260
};

// With two base classes, the HotTracker part may sit at a different address from the Pane part.
// Convert between the pointer types with static_cast or implicitly, never by way of void* or an
// integer, or the adjustment is lost.
class Menu : public Pane, public HotTracker
{
public:
    // All three arguments have defaults, so this also serves as the default constructor; explicit
    // stops a Window* from turning silently into a temporary Menu.
    explicit Menu(Window* parent = nullptr, ImageList* images = nullptr, bool ownsImages = false);
    // Nothing has a default here. A literal 0 as the first of three arguments selects this
    // overload, since int matches exactly, so a missing parent must be written as nullptr to reach
    // the constructor above.
    Menu(int32_t menuId, ImageList* images, bool ownsImages);
    Menu(const ResourceRef& resource, ImageList* images, bool ownsImages);
    ~Menu() override;

    // ---- parts ----
    MenuBarText* InsertText(const char16_t* caption, int32_t commandId, int32_t index,
                            int32_t imageIndex);
    MenuBarText* AddText(const char16_t* caption, int32_t commandId, int32_t imageIndex = -1);
    MenuBarText* InsertSubMenu(Menu* subMenu, const char16_t* caption, int32_t index,
                               int32_t imageIndex);
    MenuBarText* AddSubMenu(Menu* subMenu, const char16_t* caption, int32_t imageIndex = -1);
    MenuBarSeparator* InsertSeparator(int32_t index);
    MenuBarSeparator* AddSeparator();
    MenuBarSeparator* AddSeparatorIfNeeded();
    void AddPart(MenuBarPart* part, int32_t commandId);
    void BorrowPart(Menu* source, int32_t index, int32_t position);

    // Reads the array afresh on each call, so a loop that removes parts must not keep an earlier
    // count. With 3 parts the positions are 0 to 2.
    int32_t GetPartCount() const { return m_parts.Count(); }
    MenuBarPart* GetPart(int32_t index) const;
    int32_t IndexOfPart(const MenuBarPart* part) const;
    int32_t IndexOfCommand(int32_t id) const;
    int32_t IndexOfSubMenu(const Menu* menu) const;
    Menu* GetSubMenu(int32_t index) const;
    MenuBarPart* FindPart(int32_t id);
    void RemovePartAt(int32_t index);
    int32_t DeletePart(int32_t positionOrId, bool byPosition, bool tidySeparators);
    int32_t RemoveSubMenu(Menu* menu);
    int32_t RemoveTrailingSeparator();
    bool EndsWithCommand() const;
    int32_t RemoveRedundantSeparators(bool atEnds, bool recursive);

    // ---- command states and texts ----
    int32_t EnableItem(int32_t id, bool enable);
    int32_t CheckItem(int32_t id, bool check);
    int32_t EnablePartAt(int32_t index, bool enable);
    int32_t SetDefaultCommand(int32_t id);
    int32_t GetDefaultCommand() const { return m_defaultCommand; }
    int32_t SetPartImage(int32_t idOrIndex, bool byPosition, int32_t imageIndex);
    // Pairs of id and image index, ended by an id below 0.
    int32_t SetPartImages(const int32_t* pairs);
    VokText GetPartText(int32_t idOrIndex, bool byPosition);
    // Passes false for byPosition, so the number is taken as a command id: 2 means the entry with
    // id 2, not the third entry.
    VokText GetItemText(int32_t id) { return GetPartText(id, false); }
    int32_t SetPartText(int32_t idOrIndex, bool byPosition, const char16_t* caption);
    // Like GetItemText, this goes by command id; to change an entry by its place, call SetPartText
    // with byPosition true.
    int32_t SetItemText(int32_t id, const char16_t* caption) { return SetPartText(id, false, caption); }
    void SetImageList(ImageList* images, bool owns);
    void SetBackColour(RGBColour colour);
    RGBColour GetBackColour() const;
    int32_t SetCommandList(int32_t firstId, int32_t maxCount, const DynPtrArray<VokText>& texts,
                           const char16_t* emptyCaption, bool enabled, bool numbered);
    // A bare pointer carries no length, so count gives the number of strings in the array, apart
    // from the maxCount limit.
    int32_t SetCommandListFromStrings(int32_t firstId, int32_t maxCount,
                                      const char16_t* const* texts, int32_t count,
                                      const char16_t* emptyCaption, bool enabled, bool numbered);
    int32_t ExpandTextRefs();
    int32_t AssignMnemonics();

    // ---- other ----
    Menu* Clone() const;
    HMENU BuildNativeMenu(bool owns);
    // Not a plain getter: each call goes through BuildNativeMenu and asks for the menu to own the
    // handle. Call BuildNativeMenu(false) where ownership should not be requested.
    HMENU GetNativeMenu() { return BuildNativeMenu(true); }
    Menu* GetRoot();
    bool IsAncestorOf(const Menu* menu) const;
    bool IsPopup() const { return m_menuKind == MenuKindPopup; }
    bool IsBar() const { return m_menuKind == MenuKindBar; }
    int32_t GetKind() const { return m_menuKind; }
    bool IsFrameBar() const { return m_isFrameBar != 0; }
    Window* GetOwner() const { return m_owner; }
    // Only stores the pointer; it does not notify the old or new owner or repaint. The owner is
    // kept apart from the parent window given at construction.
    void SetOwner(Window* owner) { m_owner = owner; }
    ImageList* GetImageList() const { return m_imageList; }
    ImageList* GetDefaultImageList() const { return m_defaultImageList; }
    int32_t GetOpenSide() const { return m_openSide; }
    bool IsFancy() const { return m_fancy != 0; }
    int32_t GetMenuId() const { return m_menuId; }
    Menu* GetParentMenu() const { return m_parentMenu; }
    Menu* GetOpenChild() const { return m_openChild; }
    int32_t GetCurrent() const { return m_current; }
    bool IsActive() const { return m_active != 0; }
    bool IsOpen() const { return m_isOpen != 0; }
    bool IsModal() const { return m_modal != 0; }
    int32_t GetFirstVisible() const { return m_firstVisible; }
    bool HasScrollArrows() const { return m_scrollArrows != 0; }
    // Marks the menu for drawing afresh at its next paint.
    void MarkChanged();
    bool IsMarked() const { return m_marked != 0; }
    // Resets the flag and nothing else, so a caller that clears it before drawing drops the
    // pending request made by MarkChanged.
    void ClearMarked() { m_marked = 0; }

    // ---- window and drawing ----
    uint16_t RegisterWindowClass() override;
    bool Create() override;
    RECT GetClientArea() const override;
    SIZE CalcSize();
    // Runs CalcSize and keeps one half of the result. Code that needs both width and height should
    // call CalcSize once, as this and GetHeight would measure twice.
    int32_t GetWidth() { return CalcSize().cx; }
    int32_t GetHeight() { return CalcSize().cy; }
    IntRect GetPartRect(int32_t index);
    int32_t HitTestPart(const IntPoint& point);
    int32_t LastFullyVisible();
    int32_t EnsureVisible(int32_t index);
    IntRect GetCaptionButtonRect(int32_t n) const;
    IntRect GetScrollArrowRect(int32_t which);
    void AddScrollArrows();
    void RemoveScrollArrows();
    void UpdateScrollArrows();
    void UpdateScrollMode();
    void DoScroll();
    void SetCaptionButtons(bool show, wIcon* icon, uint32_t enabledMask);
    void SetCloseButtonOnly(bool on, int32_t command);
    bool GetTipText(VokText& text, POINT clientPoint) override;
    void PlacePopup(Menu* parent, int32_t index);
    // Virtual, as is Close, so a derived menu can replace how it appears and disappears; code
    // holding a Menu* reaches the derived version.
    virtual void Show(bool animate);
    void ShowPartShadow();
    void DeletePartShadow();
    void OpenSubMenu(Menu* subMenu, int32_t index);
    void OpenSubMenuOfPart(Menu* subMenu, MenuBarPart* part);
    virtual void Close();
    void DoHidePopup();
    void DrawBackground() override;
    void DrawContents();
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    void OnSysColorChange() override;
    void OnSettingChange() override;
    int32_t OnRegionState(int32_t id, const IntRect& rect, int32_t state) override;

    // ---- tracking ----
    void Activate();
    void Deactivate();
    int32_t SetCurrent(int32_t index);
    Menu* MenuAtPoint(POINT screenPoint);
    int32_t NextSelectable();
    int32_t PrevSelectable();
    int32_t FirstSelectable();
    int32_t LastSelectable();
    int32_t FindByMnemonicKey(uint32_t virtualKey);
    int32_t HighlightSubMenuPart(Menu* subMenu);
    void OpenCurrent(bool deferred);
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    void TrackMouseOver(const IntPoint& point);
    LRESULT OnCaptureChanged(const WinMessage& message) override;
    int32_t OnRegionPressed(int32_t id, int32_t button) override;
    int32_t OnRegionReleased(int32_t id, int32_t button) override;
    void OnRegionEnter(int32_t id) override;
    void OnRegionLeave(int32_t id) override;
    void DoClickCurrent();
    LRESULT OnKeyHook(const WinMessage& message) override;
    LRESULT OnNavigationKey(const WinMessage& message);
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnFrameMessage(const WinMessage& message);
    void OnDestroy() override;
    // Runs the menu as a pop-up; modal waits and returns the chosen command
    // (0 when dismissed); a null position keeps popupPos.
    int32_t TrackModal(bool modal, uint32_t flags, const POINT* position);
    void AttachAsMenuBar(Window* frame, bool handlesAltKey, bool moveToFront);
    void HidePopupLater(bool now);
    void NotifyOwnerActivated();

    // ---- commands ----
    intptr_t SendCommand(int32_t id, bool deferred);
    intptr_t SendCaptionButton(int32_t id);

protected:
    void Initialise(ImageList* images, bool ownsImages);
    void LoadResource(const ResourceRef& resource);
    void InsertPartAt(MenuBarPart* part, int32_t index);
    void AfterAdding();
    bool IsSelectable(int32_t index) const;
    int32_t CaptionButtonSize() const;
    bool ShowsKeyboardCues() const;
    void RepaintNow();
    void Rerender();
    void BindFrame(bool bind);
    Window* TopLevelFrame();
    void StartTimer(Timer* timer);

    // The plain fields from here down have no initialisers in the class, so construction must set
    // each one before it is read. A new flag or pointer added here needs the same care on every
    // constructor path.
    int32_t m_menuKind;
    int32_t m_isFrameBar;
    int32_t m_handlesAltKey;
    Window* m_owner;
    DynPtrArray<MenuBarPart> m_parts;
    // A separate list from m_parts, so code that empties or deletes parts must keep track of which
    // list it is working on.
    DynPtrArray<MenuBarPart> m_borrowedParts;
    int32_t m_current;
    int32_t m_active;
    int32_t m_itemHeight;
    int32_t m_defaultCommand;
    int32_t m_isOpen;
    int32_t m_fancy;
    int32_t m_altDown;
    int32_t m_altOtherKey;
    RGBColour m_backColour;
    IntRect m_tipRect;
    int32_t m_captionButtons;
    int32_t m_closeButtonOnly;
    int32_t m_closeCommand;
    wIcon* m_childIcon;
    SIZE m_childIconSize;
    int32_t m_scrollArrows;
    int32_t m_firstVisible;
    Timer* m_scrollTimer;
    ImageList* m_imageList;
    // Ownership is recorded per image list: this flag goes with m_imageList and
    // m_ownsDefaultImageList with the default one. Change a pointer and its flag together, or the
    // wrong list may be freed or leaked.
    int32_t m_ownsImageList;
    ImageList* m_defaultImageList;
    int32_t m_ownsDefaultImageList;
    OneShotTimer* m_hidePopupTimer;
    OneShotTimer* m_clickCurrentTimer;
    // TrackModal falls back on this position when given a null one, so it must hold a sensible
    // point before such a call.
    POINT m_popupPos;
    POINT m_lastMousePos;
    int32_t m_modal;
    int32_t m_popupMode;
    int32_t m_holdsCapture;
    // Since TrackModal returns 0 for a dismissed menu, an entry with command id 0 could not be
    // told apart from no choice.
    int32_t m_chosenCommand;
    int32_t m_openSide;
    // Links one step down the cascade, as m_parentMenu links one step up. With a bar, pop-up A and
    // its sub-menu B open, the bar points to A and A to B, so both directions must be updated when
    // a level opens or closes.
    Menu* m_openChild;
    Menu* m_parentMenu;
    HWND m_savedFocus;
    HMENU m_nativeMenu;
    // Tells whether m_nativeMenu belongs to this object; an HMENU is a system handle that C++ does
    // not release by itself.
    int32_t m_ownsNativeMenu;
    int32_t m_menuId;
    MenuPopupShadowPane* m_shadowPane;
    int32_t m_marked;
    int32_t m_frameBound;
    int32_t m_keyHooked;
    Window* m_boundFrame;
};

// A borderless pane over an open bar entry, casting the pop-up's shadow.
class MenuPopupShadowPane : public Pane
{
public:
    // Of the four arguments, only the part has a field of its own in this class.
    MenuPopupShadowPane(Menu* owner, const RECT& rect, uint32_t style, MenuBarPart* part);
    uint16_t RegisterWindowClass() override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;

private:
    // A raw pointer with no ownership recorded, so the part must outlive the pane's last use of
    // it.
    MenuBarPart* m_part;
};

// True when the system draws drop shadows under pop-ups.
bool MenuDropShadowOn();

#endif
