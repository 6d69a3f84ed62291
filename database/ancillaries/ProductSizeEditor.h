// ProductSizeEditor: the dialog that edits an ancillary's product size table
// in a grid of width, height and product code, with undo and redo.
// EditProductSizeView: the grid's rows over the table and the undo copies.
#ifndef VOK_DATABASE_ANCILLARIES_PRODUCTSIZEEDITOR_H
#define VOK_DATABASE_ANCILLARIES_PRODUCTSIZEEDITOR_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/ancillaries/ProductSizeTable.h"
#include "gui/dialogs/FormDialog.h"
#include "gui/views/GridEditSupport.h"

class ListView;
class ToolBar;

class EditProductSizeView
{
public:
    static constexpr int32_t MaxUndo = 100;
    enum Column : int32_t { ColumnWidth = 0, ColumnHeight = 1, ColumnCode = 2, ColumnCount = 3 };

    explicit EditProductSizeView(ProductSizeTable* table);
    ~EditProductSizeView();

    // Ends editing and reloads over the table (not owned).
    void SetTable(ProductSizeTable* table);
    ProductSizeTable* Table() const { return m_table; }
    void Attach(ListView* grid);
    ListView* Grid() const { return m_grid; }
    // Columns and rows from the table; selection kept where it fits.
    void Reload();

    int32_t RowCount() const { return m_table ? m_table->Count() : 0; }
    // As shown: 0 is "any" (text 4315), lengths in the setup's units.
    VokText CellText(int32_t row, int32_t column) const;
    // Stores an edited cell as one undo step; "any" or an empty length
    // gives 0. False when nothing was stored.
    bool StoreCell(int32_t row, int32_t column, const VokText& text);

    // A change is Begin, the change, then End: End commits the copy taken
    // by Begin when the table differs from it, else drops it.
    void BeginChange();
    void EndChange();
    void Commit();
    bool Undo();
    bool Redo();
    bool CanUndo() const { return undoStack.Count() > 0; }
    bool CanRedo() const { return redoStack.Count() > 0; }

    int32_t GetSelectedRows(DynArray<int32_t>& rows) const;
    void SelectRows(const DynArray<int32_t>& rows);

    DynPtrArray<ProductSizeTable> undoStack{true};   // newest last
    DynPtrArray<ProductSizeTable> redoStack{true};
    ProductSizeTable* pendingSnapshot = nullptr;    // owned

private:
    EditProductSizeView(const EditProductSizeView&) = delete;
    EditProductSizeView& operator=(const EditProductSizeView&) = delete;
    // Restores the newest copy of from; the table as it was goes onto to.
    bool Step(DynPtrArray<ProductSizeTable>& from, DynPtrArray<ProductSizeTable>& to);

    ProductSizeTable* m_table;
    ListView* m_grid = nullptr;
    GridRowSelection m_selection;
};

class ProductSizeEditor : public FormDialog
{
public:
    enum : int32_t {
        IdTopStrip = 3783, IdLeftStrip = 3784, IdGrid = 3785,
        CommandInsert = 3786, CommandDelete = 3787, CommandUndo = 3788, CommandRedo = 3789,
        CommandCut = 1058, CommandCopy = 1059, CommandPaste = 1060,
        ToolBarEdit = 100, ToolBarRows = 101
    };

    // The target is not owned and may be null.
    ProductSizeEditor(Window* parent, ProductSizeTable* target, bool readOnly);
    ~ProductSizeEditor() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnNotify(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    // After the base accepts, the target takes the rows as shown.
    int32_t Accept() override;

    void InsertRow();
    // Asks first; the selected rows from the highest down.
    void DeleteRows();
    void UndoStep();
    void RedoStep();
    // The selected rows' cell texts, fields joined by the list separator.
    VokText CopyText() const;
    void CopyRows();
    void CutRows();
    // Appends a row per line of the text; no undo step. Rows added.
    int32_t PasteText(const VokText& text, bool tableText);
    void PasteRows();
    void RefreshCommands();
    // Opens the cell's editor in place: a drop-down offering "any" (text
    // 4315) for a length, an edit for the code. False when read-only or
    // without a window.
    bool BeginCellEdit(int32_t row, int32_t column);
    // Closes the editor; with store its text goes into the cell as one undo step.
    void EndCellEdit(bool store);
    HWND CellEditor() const { return m_cellEditor; }

    ProductSizeTable workingTable;
    EditProductSizeView& View() { return m_view; }
    bool IsReadOnly() const { return m_readOnly; }

protected:
    virtual bool AskYesNo(const VokText& text, int32_t captionId);
    // Clipboard text; tableText tells whether it came as table text.
    virtual VokText ReadClipboard(bool& tableText) const;
    virtual void WriteClipboard(const VokText& text);

private:
    void EditCell(int32_t row, int32_t column);
    void ShowContextMenu(const WinMessage& message);
    void PlaceControls();
    bool CanPaste() const;

    ProductSizeTable* targetTable;
    bool m_readOnly;
    EditProductSizeView m_view;
    ToolBar* m_editBar = nullptr;
    ToolBar* m_rowBar = nullptr;
    ListView* m_grid = nullptr;
    HWND m_cellEditor = nullptr;
    int32_t m_editRow = -1;
    int32_t m_editColumn = -1;
};

#endif
