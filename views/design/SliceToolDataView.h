// SliceToolDataView: the grid of the slice tool dialog: a row per cut line
// with the rows of its pieces below it (service, size, elevation, Process,
// button code), cell editors for Process and the code, and a row menu that
// sets them for the selected pieces. It holds the tool's model.
#ifndef VOK_VIEWS_DESIGN_SLICETOOLDATAVIEW_H
#define VOK_VIEWS_DESIGN_SLICETOOLDATAVIEW_H

#include <windows.h>

#include <cstdint>

#include "design/SliceToolModel.h"
#include "gui/views/ListView.h"

class ComboBox;
class DialogFrame;

class SliceToolDataView : public ListView, public SliceToolModel
{
public:
    enum : int32_t { ColService = 0, ColSize = 1, ColElevation = 2, ColProcess = 3, ColCode = 4 };
    // Row menu commands; the codes of the code list follow the first.
    enum : int32_t { CmdProcessYes = 100, CmdProcessNo = 101, CmdClearCodes = 102,
                     CmdFirstCode = 103 };
    enum : int32_t { EditorId = 1900 };
    // The editor's notification, posted to the grid, that ends the edit.
    enum : int32_t { EndEditCode = 0x7FFF };

    SliceToolDataView(DialogFrame* dialog, int32_t controlId, DesignInterface* designInterface,
                      DynPtrArray<Line3D>* cutLines);
    ~SliceToolDataView() override;

    void SetUpColumns();
    // A cut-line row before the first piece of each line, then the piece rows.
    void FillRows();
    int32_t Load() override;
    int32_t Save() override;

    // The index of the row's cut line, -1 for a piece row.
    int32_t LineOfRow(int32_t row);
    // The row's piece index; -1 for a cut-line row.
    int32_t PieceOfRow(int32_t row);
    ItemStruct* GetPieceItem(int32_t row);
    VokText GetCellText(int32_t row, int32_t column);
    // Cut-line rows have the button face behind them; false for the defaults.
    bool GetCellColours(int32_t row, int32_t column, COLORREF& back, COLORREF& text);
    // The pieces of the selected rows in row order: a cut-line row gives all
    // its pieces. A piece may come twice.
    int32_t GetSelectedPieces(DynArray<int32_t>& out);

    // The row menu's codes: the remembered ones, then the codes of the first
    // selected piece's service not yet listed.
    void RowMenuCodes(DynArray<VokText>& codes);
    int32_t FillItemMenu(Menu* menu) override;
    // A row menu command on the selected pieces; false for none of them.
    bool ApplyRowCommand(int32_t command);

    // The editor of the cell (Process or code of a piece row), placed on
    // it; null for any other cell.
    ComboBox* CreateCellEditor(int32_t column, int32_t row);
    // The open editor's value into its piece; the editor goes.
    void EndEdit();
    ComboBox* Editor() const { return m_editor; }

    void Clear() override;

    LRESULT OnNotify(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;

private:
    ComboBox* m_editor = nullptr;
    int32_t m_editPiece = -1;
    int32_t m_editColumn = -1;
    int32_t m_editFlag = 0;
    VokText m_editCode;
    DynArray<VokText> m_menuCodes;
    DynArray<VokText> m_editorCodes;
};

#endif
