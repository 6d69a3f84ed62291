// SliceToolDlg: the slice tool's dialog: the grid of the pieces under the
// cut lines the user sketched, the choice to rebuild the cut runs with
// catalogue straights, and OK that cuts the processed pieces. The grid's
// selection is shown as the selection of the straights in the 3D view.
#ifndef VOK_VIEWS_DESIGN_SLICETOOLDLG_H
#define VOK_VIEWS_DESIGN_SLICETOOLDLG_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "gui/dialogs/FormDialog.h"

class CheckBox;
class DesignInterface;
class Line3D;
class OneShotTimer;
class SliceToolDataView;

class SliceToolDlg : public FormDialog
{
public:
    enum : int32_t { IdGrid = 8745, IdRebuild = 8781 };
    // The grid's selection reaches the view this long after its last change.
    static constexpr uint32_t SelectionDelay = 200;

    // The cut lines stay the caller's.
    SliceToolDlg(Window* parent, DesignInterface* designInterface, DynPtrArray<Line3D>* cutLines);
    ~SliceToolDlg() override;

    LRESULT OnClose(const WinMessage& message) override;
    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;
    int32_t OnCancel() override;

    LRESULT OnGridSelectionChanged(const WinMessage& message);
    static int32_t SelectionChanged(void* dialog);

    SliceToolDataView* Grid() const { return dataView; }

    OneShotTimer* timer = nullptr;
    DynPtrArray<Line3D>* cutLines;
    DesignInterface* designInterface;
    SliceToolDataView* dataView = nullptr;
    int32_t rebuildStraights;

private:
    // The straights of the pieces still listed are deselected in the view.
    void DeselectPieces();
};

#endif
