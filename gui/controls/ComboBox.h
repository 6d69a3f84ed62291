// ComboBox: a "COMBOBOX" control bound to an int (the selected index, or the
// selected entry's item data) or to a text (the selected entry's text).
// ComboBoxFull is the editable form whose bound text is whatever is typed.
#ifndef VOK_GUI_CONTROLS_COMBOBOX_H
#define VOK_GUI_CONTROLS_COMBOBOX_H

#include "gui/controls/Control.h"

template <class T> class DynArray;
template <class T> class DynPtrArray;
class ListBox;
class TextEdit;

// The first "EDIT" child window of a combo box, or null.
HWND FindEditChild(HWND combo);

class ComboBox : public Control
{
public:
    // Own window, not created (for derived classes); bound to an int later.
    ComboBox(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    // Dialog items.
    ComboBox(DialogFrame* dialog, int32_t controlId);
    ComboBox(DialogFrame* dialog, int32_t controlId, int32_t* variable);
    // With a list the entries are set and the variable loaded.
    ComboBox(DialogFrame* dialog, int32_t controlId, VokText* variable,
             DynArray<VokText>* items);
    // Own windows (a drop-down list), created.
    ComboBox(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
             int32_t* variable);
    ComboBox(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
             VokText* variable, DynArray<VokText>* items);
    ~ComboBox() override;

    // --- Window and Control operations ---
    bool Recreate() override;
    LRESULT OnKeyDown(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    wFont* CreateDefaultFont() override;
    uint32_t SetDlgCode(uint32_t bits) override;
    int32_t AddMessageHandler(const EvtHandler& handler, uint32_t message) override;
    int32_t RemoveMessageHandler(const EvtHandler& handler, uint32_t message) override;

    // --- Operations added, in slot order ---
    // Width of the entry's text on the display (a temporary one when null).
    virtual int32_t GetItemWidth(int32_t index, Display* display);
    // The text an entry's item data stands for; by default the data is the
    // address of a VokText (AddText, InsertText).
    virtual VokText* ItemTextOf(intptr_t itemData);
    virtual int32_t GetItemTextWidth(int32_t index, Display* display);

    // --- DataStore ---
    int32_t Load() override;
    int32_t Save() override;

    // --- Entries (0, or -1 for an index, without a window) ---
    int32_t AddString(const char16_t* text);
    int32_t AddItem(const char16_t* text, intptr_t data);
    int32_t AddText(VokText* text);
    int32_t InsertString(const char16_t* text, int32_t index);
    int32_t InsertText(VokText* text, int32_t index);
    int32_t InsertItem(const char16_t* text, intptr_t data, int32_t index);
    // Replaces the entries by the non-empty texts (item data 0).
    int32_t SetItems(DynArray<VokText>* items);
    // Every non-null text; item data its index when indexData is set. Returns
    // the number added.
    int32_t AddTexts(DynPtrArray<VokText>* texts, bool indexData);
    int32_t DeleteString(int32_t index);
    int32_t DeleteString(const char16_t* text);
    int32_t ResetContent();
    int32_t GetCount();
    int32_t GetCurSel();
    int32_t SetCurSel(int32_t index);
    int32_t SelectString(const char16_t* text);
    intptr_t GetItemData(int32_t index);
    int32_t SetItemData(int32_t index, intptr_t data);
    int32_t FindItemData(intptr_t data);
    intptr_t GetSelectedItemData();
    int32_t SelectItemData(intptr_t data);
    // A negative index means the selected entry; empty when there is none.
    VokText GetItemText(int32_t index);
    // The window text, at most 199 characters.
    VokText GetEditText();
    int32_t ShowDropDown();
    int32_t HideDropDown();
    int32_t GetDroppedState();
    int32_t SetEditSel(int32_t start, int32_t end);
    int32_t InitStorage(int32_t entries, int32_t characters);
    int32_t Dir(uint32_t attributes, const char16_t* fileSpec);
    static int32_t GetDropButtonWidth();

    // --- Child windows ---
    int32_t AttachEdit();
    void DetachEdit();
    int32_t AttachList();
    void DetachList();
    TextEdit* EditChild() const { return m_edit; }
    ListBox* ListChild() const { return m_list; }
    void SetEditReadOnly(bool readOnly);

    // --- Options ---
    // Returns the previous flag.
    int32_t SetEditableItems(int32_t flag);
    int32_t GetEditableItems() const { return m_editableItems; }
    int32_t IsUpdating() const { return m_updating; }
    void SetItemDataBinding(int32_t flag) { m_itemDataBinding = flag; }
    int32_t GetItemDataBinding() const { return m_itemDataBinding; }
    int32_t RememberedSelection() const { return m_remembered; }

    // Renames the remembered entry from the typed text (editable items only);
    // 1 when renamed.
    int32_t CommitEditedItem(bool reselect);
    // Widens the drop-down list to its longest entry, kept on the monitor.
    void FitDropWidth();
    // Gives a combo's drop-down list the width, capped at the right edge of
    // the monitor's work area (the list then scrolls sideways).
    static void ApplyDropWidth(HWND combo, int32_t width);

    // --- Notification bindings ---
    bool AddSelChangeHandler(const EvtHandler& handler);
    bool RemoveSelChangeHandler(const EvtHandler& handler);
    bool AddDoubleClickHandler(const EvtHandler& handler);
    bool RemoveDoubleClickHandler(const EvtHandler& handler);
    bool AddEditChangeHandler(const EvtHandler& handler);
    bool RemoveEditChangeHandler(const EvtHandler& handler);
    bool AddEditUpdateHandler(const EvtHandler& handler);
    bool RemoveEditUpdateHandler(const EvtHandler& handler);
    bool AddDropDownHandler(const EvtHandler& handler);
    bool RemoveDropDownHandler(const EvtHandler& handler);

protected:
    void InitCombo();

    int32_t m_remembered;
    int32_t m_editableItems;
    int32_t m_updating;
    int32_t m_itemDataBinding;
    TextEdit* m_edit;
    ListBox* m_list;
};

class ComboBoxFull : public ComboBox
{
public:
    ComboBoxFull(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                 int32_t* variable);
    ComboBoxFull(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                 VokText* variable, DynArray<VokText>* items);
    ComboBoxFull(DialogFrame* dialog, int32_t controlId, VokText* variable,
                 DynArray<VokText>* items);
    ComboBoxFull(DialogFrame* dialog, int32_t controlId, int32_t* variable);
    ~ComboBoxFull() override;

    int32_t Load() override;
    int32_t Save() override;
};

#endif
