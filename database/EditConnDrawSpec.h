// EditConnDrawSpec: the dialog that edits a connector's draw bands, one row
// per band and one column per drawing value the connector's shape and style
// use. It works on a copy that OK stores into the connector; Cancel leaves
// the connector as it was.
#ifndef VOK_DATABASE_EDITCONNDRAWSPEC_H
#define VOK_DATABASE_EDITCONNDRAWSPEC_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "database/SpecInfo.h"
#include "gui/dialogs/FormDialog.h"
#include "gui/views/GridEditSupport.h"

class ConnectorInfo;
class ListView;
class PushButton;
class ToolBar;

class EditConnDrawSpec : public FormDialog
{
public:
    enum : int32_t {
        IdToolStrip = 3717, IdGrid = 3451, IdSort = 3678,
        CommandAdd = 3805, CommandCut = 3853, CommandCopy = 3836, CommandPaste = 3854,
        CommandDelete = 3807,
        MenuAdd = 100, MenuCut = 101, MenuCopy = 102, MenuPaste = 103, MenuDelete = 104,
        GridAddRow = 32774, GridDeleteRows = 32775, GridChanged = 32828
    };

    // The connector is not owned and must be given.
    EditConnDrawSpec(Window* parent, ConnectorInfo* connector, bool readOnly);
    ~EditConnDrawSpec() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnNotify(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    // Sorts, asks about duplicate bands and stores the copy; 1 keeps the
    // dialog open.
    int32_t Accept() override;

    // Caption text id of value n for the connector's shape and style; 0 when
    // the value is not shown.
    static int32_t CaptionOf(const ConnectorInfo* connector, int32_t n);
    // The text of a side mask 0-15.
    static VokText SideMaskText(int32_t mask);

    // Rebuilds columns and rows from the copy.
    void FillGrid(bool keepSelection);
    // Value numbers shown as columns, in column order.
    const DynArray<int32_t>& Columns() const { return m_columns; }
    SpecInfo& WorkingCopy() { return m_working; }
    int32_t RowCount() const { return m_working.rules.Count(); }
    double ValueAt(int32_t row, int32_t n) const;
    void SetValueAt(int32_t row, int32_t n, double value);

    // Rows in selection order.
    int32_t GetSelectedRows(DynArray<int32_t>& rows) const;
    void SelectRows(const DynArray<int32_t>& rows);

    void SortRows();
    void AddRow();
    // The selected rows as clipboard text.
    VokText CopyText() const;
    void CopyRows();
    // Appends the bands of the text; the number added.
    int32_t PasteText(const VokText& text);
    void PasteRows();
    void DeleteRows(bool ask);
    void CutRows();
    // Rows of neighbouring bands (after sorting) with the same limits.
    int32_t FindDuplicateRows(DynArray<int32_t>& rows) const;

    ListView* GetGrid() const { return m_grid; }
    bool CanChange() const { return !m_readOnly; }
    bool CanCopy() const;
    bool CanPaste() const;
    void RefreshCommands();

protected:
    // The Yes/No question; true for Yes.
    virtual bool AskYesNo(const VokText& text, int32_t captionId, uint32_t icon);
    // Clipboard text, empty when there is none.
    virtual VokText ReadClipboard() const;
    virtual void WriteClipboard(const VokText& text);

private:
    void SortBands();
    VokText LengthText(double value) const;
    // The clipboard's decimal point and separator for the current setting.
    void ClipboardCharacters(char16_t& decimal, char16_t& separator) const;
    void EditCell(int32_t row, int32_t column);
    void ShowContextMenu(const WinMessage& message);
    void PlaceControls();

    ConnectorInfo* m_connector;
    bool m_readOnly;
    SpecInfo m_working;
    DynArray<int32_t> m_columns;
    GridRowSelection m_selection;
    ToolBar* m_toolBar;
    ListView* m_grid;
    PushButton* m_sort;
};

#endif
