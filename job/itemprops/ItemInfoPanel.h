// EnterItemInfo: the item information panel, a child control that shows
// chosen fields of an item (or a design record or a job) as labelled rows of
// cells bound to the record; only the current row and the row under the
// mouse have real editors. ItemInfoRow: one row of it.
#ifndef VOK_JOB_ITEMPROPS_ITEMINFOPANEL_H
#define VOK_JOB_ITEMPROPS_ITEMINFOPANEL_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/controls/Control.h"
#include "job/itemprops/ItemInfoRules.h"

class BoundCell;
class CustomOrderList;
class DesignItemInfo;
class ItemStruct;
class ManualNestJob;
class PatternDim;

class ItemInfoRow
{
public:
    ItemInfoRow(int32_t fieldId, int32_t subIndex, int32_t skinIndex);
    ItemInfoRow(const ItemInfoRow&) = delete;
    ItemInfoRow& operator=(const ItemInfoRow&) = delete;
    ~ItemInfoRow();

    // Lock images of the panel's image strip.
    enum : int32_t {
        LockOpen = 46, LockClosed = 47, LockRedOpen = 48, LockQuestion = 49, LockRedClosed = 50
    };
    static constexpr int32_t TriStateValue = int32_t(0x80000000);
    // The image for a lock value, and the value one click gives.
    static int32_t LockImageFor(bool specRow, bool triState, int32_t value);
    static int32_t NextLockValue(bool specRow, bool triState, int32_t value);

    void AddCell(BoundCell* cell, bool autoLock);
    int32_t CellCount() const { return cells.Count(); }
    BoundCell* CellAt(int32_t i) const { return cells.Items()[i]; }
    int32_t FindCell(HWND editor) const;
    bool IsSpecRow() const { return fieldId == 19 || fieldId == 5171; }
    int32_t GetLockImage() const;
    void CycleLock();
    // The row holds its lock like its cells hold their values: the item's
    // flag changes only on Save, so Cancel leaves it as it was.
    void SetLock(int32_t value) { lockValue = value; }

    // Editors of the cells (a cell without one leaves its place empty).
    bool HasEditors() const { return editorsOpen != 0; }
    void OpenEditors(HWND panel, HFONT font, int32_t firstId);
    // With validation an editor that fails flashes, takes the focus and
    // keeps every editor open; the answer is then false.
    bool CloseEditors(bool validate);
    void MoveEditors();
    HWND EditorAt(int32_t i) const;
    // The first (or last) enabled editor, and the one that has the focus.
    int32_t FirstEditor(bool last) const;
    int32_t FocusedEditor() const;

    bool Save();
    bool Validate();
    void Load();

    RECT button = {};
    RECT label = {};
    mutable DynArray<RECT> cellRects;
    DynPtrArray<BoundCell> cells{true};
    DynArray<int32_t> autoLock;
    int32_t editButton = 0;
    int32_t triState = 0;
    int32_t buttonImage = 12;
    int32_t* lockFlag = nullptr;
    int32_t lockValue = 0;
    // The bits of the lock word the row holds (0: the whole word); a seam's
    // lock is one bit of its flags.
    int32_t lockMask = 0;
    VokText labelText;
    int32_t kind = 1;
    int32_t groupMask = 0;
    int32_t lockId = 0;
    int32_t fieldId;
    int32_t subIndex;
    int32_t skinIndex;
    int32_t shown = 1;
    int32_t enabled = 1;
    int32_t editorsOpen = 0;
};

class EnterItemInfo : public Control
{
public:
    // Messages to the owner's handlers (the panel is the sender).
    enum : uint32_t {
        MsgRegenerate = 0x8019, MsgKeySize = 0x801A, MsgLayoutChanged = 0x8042,
        MsgChanged = 0x8069
    };
    // Flags bits the panel reads.
    enum : int32_t { FlagEstimating = 0x8, FlagPrices = 0x10, FlagLinks = 0x20000 };

    EnterItemInfo(Window* parent, StdSize* layout, ItemStruct* item, int32_t groupMask,
                  const CustomOrderList* fields, bool specInterlock, int32_t ownerValue,
                  int32_t flags, int32_t specEditorMode);
    ~EnterItemInfo() override;

    void SetFields(const CustomOrderList* fields, bool rebuild);
    // Fields by id, in order (a shorthand for owners without a list).
    void SetFieldIds(const int32_t* ids, int32_t count, bool rebuild);
    void SetItem(ItemStruct* item, int32_t groupMask, const DynPtrArray<VokText>* texts,
                 ManualNestJob* job);
    void SetDesignRecord(DesignItemInfo* record, int32_t groupMask);
    void SetJob(ManualNestJob* job, int32_t groupMask);
    void Rebuild(int32_t groupMask);
    void SetCutTypeChoices(const DynArray<int32_t>& cutTypes);

    // DataStore
    int32_t Save() override;
    int32_t Load() override;
    bool Validate() override;

    int32_t FocusField(int32_t fieldId, int32_t subIndex, int32_t editor, int32_t skin);
    void FocusFirstInput();
    bool GetFocusedField(HWND& window, int32_t& fieldId, int32_t& subIndex, int32_t& editor,
                         int32_t& skin) const;
    int32_t GetEnteredValues(DynArray<double>& sizes, DynArray<double>& dims) const;
    void SetEnteredValues(const DynArray<double>& sizes, const DynArray<double>& dims);
    int32_t GetContentHeight() const;
    // The row after the dimensions becomes current; with afterKey the
    // dimension row after the key size. The row, or -1.
    int32_t FocusAfterKeySize(bool afterKey);
    // The size of the key end: (0, 0) without a key size.
    void GetKeySize(double& width, double& depth);

    bool AddRegenerateHandler(const EvtHandler& handler) { return AddHandler(handler, MsgRegenerate); }
    bool RemoveRegenerateHandler(const EvtHandler& handler) { return RemoveHandler(handler, MsgRegenerate); }
    bool AddKeySizeHandler(const EvtHandler& handler) { return AddHandler(handler, MsgKeySize); }
    bool RemoveKeySizeHandler(const EvtHandler& handler) { return RemoveHandler(handler, MsgKeySize); }
    bool AddLayoutChangedHandler(const EvtHandler& handler) { return AddHandler(handler, MsgLayoutChanged); }
    bool RemoveLayoutChangedHandler(const EvtHandler& handler) { return RemoveHandler(handler, MsgLayoutChanged); }
    bool AddChangedHandler(const EvtHandler& handler) { return AddHandler(handler, MsgChanged); }
    bool RemoveChangedHandler(const EvtHandler& handler) { return RemoveHandler(handler, MsgChanged); }

    // Layout and input.
    void Layout();
    bool SetCurrentRow(int32_t row, bool focus, int32_t editor);
    void OpenRowEditors(int32_t row);
    void EnsureRowVisible(int32_t row);
    void RepositionEditors();
    void ToggleRowLock(int32_t row);
    // Tab from the focused editor: false when the keyboard leaves the panel.
    bool TabFrom(bool backward);
    // Escape in an editor: the editor shows its cell's value again.
    void RestoreEditor(HWND editor);

    int32_t RowCount() const { return m_rows.Count(); }
    ItemInfoRow* RowAt(int32_t i) const { return m_rows.Items()[i]; }
    // The first row with the identity, -1 for none.
    int32_t FindRow(int32_t fieldId, int32_t subIndex, int32_t skin) const;
    int32_t CurrentRow() const { return m_currentRow; }
    int32_t OpenRow() const { return m_openRow; }
    int32_t ScrollPosition() const { return m_scrollPos; }
    int32_t RowPitch() const { return m_rowHeight + m_rowGap; }
    int32_t DimUnitChoice() const { return m_dimUnitChoice; }
    bool FeetInchesRow(int32_t dimRow) const;

    // Window
    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnFocus(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnCaptureChanged(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    void OnSysColorChange() override;
    // The whole label of a row whose label does not fit its column.
    bool GetTipText(VokText& text, POINT clientPoint) override;
    Window* NextChild(Window* child, bool wrap) override;
    Window* PrevChild(Window* child, bool wrap) override;

    // Paints every shown row into the device context.
    void Paint(HDC dc);

private:
    void BuildRows(DynPtrArray<ItemInfoRow>& rows);
    void BuildField(int32_t fieldId, DynPtrArray<ItemInfoRow>& rows);
    bool BuildRow(ItemInfoRow& row);
    // The rows over a design item record (ItemInfoDesignRows.cpp).
    bool BuildDesignRow(ItemInfoRow& row);
    void BuildDimRow(ItemInfoRow& row);
    void BuildOptionRow(ItemInfoRow& row);
    void PrepareDims();
    ItemInfoRules::DimUnits DimUnitsOf(int32_t dim) const;
    void OnCellChanged(ItemInfoRow& row, int32_t cell);
public:
    // The double-wall switch changed (with save) or the record was loaded:
    // the rows of the second skin show or hide to match the item.
    void OnDoubleWallChanged(bool save);
    int32_t DoubleWallValue() const { return m_doubleWallValue; }

private:
    void ShowFirstRow(int32_t fieldId, int32_t subIndex, bool show);
    bool BuildSpecRow(ItemInfoRow& row);
    bool BuildEndRow(ItemInfoRow& row);
    void FindInterlockRows();

public:
    // The specification and the material restrict each other; which one
    // leads is the row order. Works on the values the cells hold, so the
    // item changes only when the panel saves.
    void ApplySpecInterlock();
    bool SpecDrivesMaterial() const { return m_specDrivesMaterial != 0; }

private:
    void Notify(uint32_t message, bool post);
    bool HasField(int32_t fieldId) const;
    int32_t RowAtPoint(POINT point) const;
    int32_t ShownIndex(int32_t row) const;
    int32_t NextShownRow(int32_t row, int32_t step) const;
    void InvalidateRow(int32_t row);
    void DrawLock(HDC dc, const ItemInfoRow& row, bool pushed) const;
    void SubclassEditors(ItemInfoRow& row);
    void OpenEditorsOf(int32_t row);
    void CloseHoveredEditors();
    void TabNotices(int32_t left, int32_t next);
    // The dimension row of the key size: the size that closes the first run end.
    int32_t KeyDimension() const;
    // Tab past the last row: the focus goes to the dialog's next control.
    void LeavePanel(bool backward);
    void OnEditorFocus(HWND editor);
    void SetHotRow(int32_t hot, int32_t pressed, int32_t pressedState);
    void OnScroll(int32_t code, int32_t thumb);
    static LRESULT CALLBACK EditorProcThunk(HWND hwnd, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    static LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    DynPtrArray<ItemInfoRow> m_rows{true};
    DynArray<int32_t> m_fieldIds;
    int32_t m_dimUnitChoice = 0;
    // The choice the dimension values are shown in (as last loaded).
    int32_t m_shownChoice = 0;
    int32_t m_currentRow = -1;
    int32_t m_hotRow = -1;
    int32_t m_openRow = -1;
    int32_t m_pressedRow = -1;
    int32_t m_pressedState = 0;
    int32_t m_captured = 0;
    int32_t m_textHeight = 8;
    int32_t m_rowHeight = 14;
    int32_t m_rowGap = 3;
    int32_t m_busy = 0;
    int32_t m_loading = 0;
    int32_t m_doubleWallRows = 0;
    int32_t m_doubleWallValue = 0;
    int32_t m_specInterlock = 0;
    int32_t m_materialRow = -1;
    int32_t m_specRow = -1;
    int32_t m_specDrivesMaterial = 0;
    int32_t m_cachedMaterial = -1000000;
    int32_t m_cachedSpec = -1000000;
    // The interlock gave the item another material: Save applies the
    // specifications to it.
    int32_t m_applySpecs = 0;
    int32_t m_ownerValue = 0;
    DynPtrArray<VokText> m_descriptionTexts{true};
    ItemStruct* m_item = nullptr;
    DesignItemInfo* m_design = nullptr;
    ManualNestJob* m_job = nullptr;
    int32_t m_groupMask = 0;
    int32_t m_flags = 0;
    int32_t m_hasCutTypes = 0;
    DynArray<int32_t> m_cutTypes;
    int32_t m_specEditorMode = 0;
    int32_t m_inLayout = 0;
    // Right edge of the label column, and the widths of the labels.
    int32_t m_labelColumn = 0;
    DynArray<int32_t> m_labelWidths;
    int32_t m_scrollPos = 0;
    DynArray<double> m_dimValues;
    DynArray<PatternDim*> m_dims;
    HFONT m_font = nullptr;
    HFONT m_underlined = nullptr;

public:
    // Set by Save: the pattern converted its dimensions; the pattern asked
    // for a refresh. Kept for the owner.
    int32_t savedConverted = 0;
    int32_t savedRefresh = 0;
};

#endif
