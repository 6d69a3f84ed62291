// GridSystemDlg: edits a zone's ceiling grid system: the tile gap, the trim
// style and the component mappings (through its component list), and removes
// the components placed by hand. It works on a copy that reaches the grid
// system only on OK, so closing it otherwise changes nothing.
#ifndef VOK_VIEWS_ZONES_GRIDSYSTEMDLG_H
#define VOK_VIEWS_ZONES_GRIDSYSTEMDLG_H

#include <cstdint>

#include "gui/dialogs/FormDialog.h"

class DesignInterface;
class EditComponentsView;
class PushButton;
class ToolBar;
class ZoneGridSystemInfo;

class GridSystemDlg : public FormDialog
{
public:
    enum : int32_t {
        IdBarHost = 8566, IdList = 8567, IdTileGap = 8581, IdClearPlacements = 8571,
        IdTrimStyle = 8663
    };

    GridSystemDlg(Window* parent, ZoneGridSystemInfo* gridSystem,
                  DesignInterface* designInterface);
    ~GridSystemDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnUpdateCommands(const WinMessage& message) override;
    int32_t Accept() override;

    // Asks, then removes every placed component of the copy; false when
    // nothing was removed.
    bool ClearPlacements();
    // The enabled states of the bar's commands and the clear button.
    void UpdateCommandStates();

    ZoneGridSystemInfo& Working() { return *working; }
    EditComponentsView* List() const { return list; }
    ToolBar* Bar() const { return bar; }

private:
    LRESULT OnListSelection(const WinMessage& message);

    DesignInterface* designInterface;   // not owned
    ZoneGridSystemInfo* gridSystem;     // not owned
    ZoneGridSystemInfo* working;        // owned copy
    ToolBar* bar = nullptr;
    EditComponentsView* list = nullptr;
    PushButton* clearButton = nullptr;
};

#endif
