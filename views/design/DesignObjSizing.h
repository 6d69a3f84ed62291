// DesignObjSizing: the modeless dialog in which a design object is sized
// from its terminals: the list of its terminals and open ends with their
// flow, height, section size, direction, position and further properties,
// a flow to give the selected rows, and the sizing itself. Flows typed in
// are held by the dialog until OK, which writes them and sizes the lines
// as one edit; Cancel drops them. It works on whichever design object the
// design interface gives it.
#ifndef VOK_VIEWS_DESIGN_DESIGNOBJSIZING_H
#define VOK_VIEWS_DESIGN_DESIGNOBJSIZING_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/DirectionList.h"
#include "gui/dialogs/FormDialog.h"

class CamDesignInterface;
class DesignObj;
class LineNode;

class DesignObjSizing : public FormDialog
{
public:
    enum : int32_t {
        IdList = 7776,
        IdPickTerminals = 8786,
        IdFlow = 7777,
        IdSetFlow = 7778,
        IdOk = 1,
        IdCancel = 2,
        // Older names of the two.
        IdSize = IdOk,
        IdClose = IdCancel
    };
    enum Column : int32_t {
        ColName, ColFlow, ColHeight, ColDiameter, ColDirection, ColPosition, ColSize, ColTag,
        ColWidth, ColDepth, ColActive, ColConstraints, ColStyle, ColAngle, ColumnCount
    };

    // The parent owns the dialog's window (null: the main frame).
    DesignObjSizing(CamDesignInterface* di, Window* parent);
    ~DesignObjSizing() override;

    // Creates the dialog's window, modeless and hidden.
    bool OpenWindow();
    LRESULT SetUpControls(const WinMessage& message) override;
    // Shows the design object with the id (0: none) and refills the list;
    // flows not yet written are dropped.
    void SetDesignObject(int64_t id);
    int64_t DesignId() const { return m_design; }
    // The rows: the node index of each, in list order.
    int32_t RowCount() const { return m_rows.Count(); }
    int32_t RowNode(int32_t row) const;
    VokText CellText(int32_t row, int32_t column) const;
    // The column's header: its text, with the design object's display unit
    // where the column has one.
    VokText ColumnHeader(int32_t column) const;
    // Gives the flow (in the program's flow unit) to the selected rows
    // (every row when none is selected), to be written on OK; false when
    // the flow is not a positive number.
    bool ApplyFlow(double flow);
    bool HasPendingFlows() const { return m_pendingNodes.Count() > 0; }
    // OK: the held flows written and the lines sized from the terminals,
    // one edit; false (the flows still written) when sizing fails.
    bool SizeNow();
    // Cancel: the held flows dropped, the list shown as the design object is.
    void CancelEdits();
    void Refill();
    // The rows follow the design object's node selection.
    void OnSelectionChanged();
    // The design object's node selection takes the selected rows' nodes (the
    // list's changes are gathered for half a second first).
    void SelectionsChanged();
    bool IsRowSelected(int32_t row) const;
    void SelectRow(int32_t row, bool on);
    // The named directions of the direction column; new ones stay.
    const DirectionList& Directions() const { return m_directions; }
    static constexpr UINT_PTR SelectionTimer = 1;
    static constexpr UINT SelectionDelayMs = 500;

    // The dialog's buttons; 0 for other commands.
    LRESULT OnButton(int32_t id);
    LRESULT OnClose(const WinMessage& message) override;
    LRESULT OnNotify(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;

private:
    DesignObj* Design() const;
    // Hides the dialog; the design object's node selection is cleared.
    void HideDialog();
    void ClearNodeSelection(DesignObj* design);
    void SetColumns();
    // The held flow of the node; false when none is held.
    bool PendingFlow(int32_t node, double& flow) const;
    void DropPending();
    // Drops the held flows whose node is no longer at its index.
    void DropStalePending();
    static VokText Significant(double value);

    CamDesignInterface* m_interface;
    int64_t m_design = 0;
    DynArray<int32_t> m_rows;
    DynArray<int32_t> m_pendingNodes;
    DynArray<double> m_pendingFlows;
    // The node each held flow is for: a flow whose index names another node
    // by now (the network was edited meanwhile) is dropped.
    DynPtrArray<const LineNode> m_pendingFor{false};
    mutable DirectionList m_directions;
    HWND m_list = nullptr;
    HWND m_flow = nullptr;
    int32_t m_syncing = 0;
};

#endif
