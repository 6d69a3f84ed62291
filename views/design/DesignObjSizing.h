// DesignObjSizing: the modeless dialog in which a design object is sized
// from its terminals: the list of its terminals and open ends with their
// flows and the size of the line that feeds each, a flow to give the
// selected rows, and the sizing itself. It works on whichever design object
// the design interface gives it.
#ifndef VOK_VIEWS_DESIGN_DESIGNOBJSIZING_H
#define VOK_VIEWS_DESIGN_DESIGNOBJSIZING_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/window/Window.h"

class CamDesignInterface;
class DesignObj;

class DesignObjSizing : public Window
{
public:
    enum : int32_t {
        IdList = 7776,
        IdPickTerminals = 8786,
        IdFlow = 7777,
        IdSetFlow = 7778,
        IdSize = 1,
        IdClose = 2
    };

    explicit DesignObjSizing(CamDesignInterface* di);
    ~DesignObjSizing() override;

    // Creates the dialog's window, hidden, owned by the owner.
    bool OpenWindow(HWND owner);
    // Shows the design object with the id (0: none) and refills the list.
    void SetDesignObject(int64_t id);
    int64_t DesignId() const { return m_design; }
    // The rows: the node index of each, in list order.
    int32_t RowCount() const { return m_rows.Count(); }
    int32_t RowNode(int32_t row) const;
    VokText CellText(int32_t row, int32_t column) const;
    // Gives the flow to the selected rows (every row when none is
    // selected); false when the flow is not a positive number.
    bool ApplyFlow(double flow);
    bool SizeNow();
    void Refill();
    // The rows follow the design object's node selection.
    void OnSelectionChanged();
    // The design object's node selection takes the selected rows' nodes (the
    // list's changes are gathered for half a second first).
    void SelectionsChanged();
    bool IsRowSelected(int32_t row) const;
    void SelectRow(int32_t row, bool on);
    static constexpr UINT_PTR SelectionTimer = 1;
    static constexpr UINT SelectionDelayMs = 500;

    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnClose(const WinMessage& message) override;
    LRESULT OnNotify(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;

private:
    DesignObj* Design() const;

    CamDesignInterface* m_interface;
    int64_t m_design = 0;
    DynArray<int32_t> m_rows;
    HWND m_list = nullptr;
    HWND m_flow = nullptr;
    int32_t m_syncing = 0;
};

#endif
