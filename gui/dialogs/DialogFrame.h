// DialogFrame: the framework's dialog window, created by the system dialog
// manager from a dialog-template resource, modal (in the system's modal loop)
// or modeless, with the OK and Cancel protocol, "^N" text expansion, placement
// memory and the following of a modeless tool dialog's owner.
#ifndef VOK_GUI_DIALOGFRAME_H
#define VOK_GUI_DIALOGFRAME_H

#include <windows.h>
#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/draw/ResourceRef.h"

class DialogTemplate;
class PushButton;

// A size in dialog units.
struct DlgSize
{
    int32_t x;
    int32_t y;

    DlgSize() : x(0), y(0) {}
    DlgSize(int32_t cx, int32_t cy) : x(cx), y(cy) {}
    void Zero() { x = y = 0; }
    // Pixels from the system font's base units (x * width / 4, y * height / 8).
    DlgSize ToPixels() const;
};

DlgSize DialogUnitsToPixels(const DlgSize& units);
// Pixels to dialog units; a base unit of 0 gives 0.
DlgSize PixelsToDialogUnits(int32_t x, int32_t y);
void PixelsToDialogUnits(const DlgSize& pixels, DlgSize& units);

// One row of FormDialog's row compaction.
struct DialogRow
{
    RECT rect;
    DynArray<HWND> windows;
    int32_t hidden;
    int32_t shift;

    DialogRow() : rect{0, 0, 0, 0}, hidden(0), shift(0) {}
};

// The rows of the last compaction (owning).
struct DialogRowSet
{
    int32_t applied;
    int32_t totalShift;
    DynPtrArray<DialogRow> rows;
    // Pixels the dialog's height is currently reduced by the compaction.
    int32_t resizedShift;

    DialogRowSet() : applied(0), totalShift(0), rows(true), resizedShift(0) {}
    ~DialogRowSet() { Clear(); }
    void Clear();
};

class DialogFrame : public AppFrame
{
public:
    // Flag bits of SetFlags.
    static constexpr int32_t CentreOnParent = 0x01;
    static constexpr int32_t Animate = 0x02;
    static constexpr int32_t CentreOnParentToo = 0x04;
    static constexpr int32_t CentreOnWorkArea = 0x08;
    static constexpr int32_t ShowOnInit = 0x10;
    static constexpr int32_t ShowMaximized = 0x20;
    static constexpr int32_t PositionOnly = 0x40;
    static constexpr int32_t NoPlacement = 0x80;

    // The second Cancel button some templates carry.
    static constexpr int32_t AltCancelId = 1809;

    // Without a parent the main frame becomes the parent. No window is made.
    DialogFrame(Window* parent, const ResourceRef& dialogTemplate, bool handlesOk,
                bool handlesCancel);
    // The same with an in-memory template (not owned; it must live until the
    // window has been created).
    DialogFrame(Window* parent, const DialogTemplate* dialogTemplate, bool handlesOk,
                bool handlesCancel);
    // Closes a window that still exists (saving the placement).
    ~DialogFrame() override;

    // --- Overrides ---
    bool Create() override;
    // Saves the placement, ends (modal) or destroys the window.
    void SaveState() override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    Window* NextChild(Window* child, bool wrap) override;
    Window* PrevChild(Window* child, bool wrap) override;
    // The template number as decimal text.
    VokText GetText() const override;
    // Registers "VokDialogFrame" once; non-zero when it exists.
    uint16_t RegisterWindowClass() override;

    // --- Virtual operations of dialogs ---
    // The framework's part of WM_INITDIALOG.
    virtual LRESULT OnInitDialog(const WinMessage& message);
    // Creates and runs the dialog. Modal: returns when it has ended.
    // False when no window could be created (the reason in LastError).
    virtual bool Run(bool modal);
    // Last step of the set-up, once shown and placed.
    virtual void AfterInit() {}
    // The derived class's set-up; non-zero lets the system set the focus.
    virtual LRESULT SetUpControls(const WinMessage& message) { return 0; }
    // OK and Cancel pressed: 0 closes the dialog, non-zero keeps it open.
    virtual int32_t Accept() { return 0; }
    virtual int32_t OnCancel() { return 0; }

    // --- State ---
    void SetFlags(int32_t flags) { m_flags = flags; }
    int32_t Flags() const { return m_flags; }
    bool IsModal() const { return m_modal != 0; }
    PushButton* GetOkButton() const { return m_okButton; }
    PushButton* GetCancelButton() const { return m_cancelButton; }
    PushButton* GetAltCancelButton() const { return m_altCancelButton; }
    // The explicit owner, else the main frame (null for the main frame).
    Window* GetOwner() const;
    // The dialog itself or the main frame store null.
    void SetOwner(Window* owner);
    bool IsOwnedModeless() const;
    void SetPlacementName(const char16_t* name) { m_placementName = name ? name : u""; }
    const char16_t* GetPlacementName() const;
    bool SavePlacement();
    // True when a stored placement was applied.
    bool RestorePlacement(bool applySize);
    bool IsVokDialogClass() const;
    int32_t TemplateNumber() const { return m_templateNumber; }
    bool HasSizeGrip() const { return m_sizeGrip != 0; }
    // The system error of the last failed creation; 0 after a success.
    uint32_t LastError() const { return m_lastError; }
    // The result the modal loop returned (-1: the dialog could not be made).
    intptr_t ModalResult() const { return m_modalResult; }

    // --- Controls and buttons ---
    // Binds a handler to the template item's WM_COMMAND, making a PushButton
    // for an item without an object. Nothing without the item.
    template <class T>
    bool BindButton(T* target, LRESULT (T::*handler)(const WinMessage&), int32_t controlId)
    {
        return BindButtonHandler(Bind(target, handler), controlId);
    }
    template <class T>
    bool UnbindButton(T* target, LRESULT (T::*handler)(const WinMessage&), int32_t controlId)
    {
        return UnbindButtonHandler(Bind(target, handler), controlId);
    }
    bool BindButtonHandler(const EvtHandler& handler, int32_t controlId);
    bool UnbindButtonHandler(const EvtHandler& handler, int32_t controlId);
    // Accept and, when it agrees, close; an event handler (list double-click).
    LRESULT AcceptAndClose(const WinMessage& message);
    // ShowWindow on every descendant except the windows of the listed objects
    // (null-terminated, may be null); returns how many were changed.
    int32_t ShowChildren(int32_t showCommand, Window* const* exceptions);
    // WM_SETFONT with the dialog's font to descendants without an object.
    void ApplyFontToChildren();
    // Expands "^N" references in the texts of the window and its
    // descendants (whole texts, any length); returns how many changed.
    static int32_t TranslateDialogTexts(HWND window);

    // The handler bound on a modeless dialog's owner.
    LRESULT OnOwnerMessage(const WinMessage& message);

    // The framework's dialog procedure, and the window procedure of the
    // class "VokDialogFrame".
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam,
                                            LPARAM lParam);

protected:
    // Row compaction of FormDialog.
    DialogRowSet m_rows;
    int32_t m_modal;
    int32_t m_handlesOk;
    int32_t m_handlesCancel;
    int32_t m_enabledMemory;
    int32_t m_shownMemory;
    ResourceModule m_template;
    int32_t m_flags;
    VokText m_placementName;
    PushButton* m_okButton;
    PushButton* m_cancelButton;
    PushButton* m_altCancelButton;
    Window* m_owner;
    int32_t m_sizeGrip;
    int32_t m_templateNumber;

private:
    void InitFields(bool handlesOk, bool handlesCancel);
    void AddOwnerBindings(Window* owner);
    void RemoveOwnerBindings(Window* owner);
    void DrawAnimation(bool opening);
    void CollectTabStops(DynPtrArray<Window>& stops);

    const DialogTemplate* m_memoryTemplate;
    uint32_t m_lastError;
    intptr_t m_modalResult;
    // Hot keys suspended for the modal run, not yet resumed.
    int32_t m_hotKeysSuspended;
    // The owner the three owner bindings were made on.
    Window* m_boundOwner;
};

#endif
