// ZoneDlg: edits a zone's definition (name, kind, heights and colours,
// switches and, for ceiling kinds, the grid) on a copy that reaches the zone
// only on OK; loads and saves grid-system files into the copy and can close
// asking for the ceiling to be filled or cleared.
#ifndef VOK_VIEWS_ZONES_ZONEDLG_H
#define VOK_VIEWS_ZONES_ZONEDLG_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class ComboBox;
class DesignInterface;
class ZoneDefinition;
class ZoneObj;

class ZoneDlg : public FormDialog
{
public:
    enum : int32_t {
        IdName = 8555, IdKind = 8553, IdHeight1 = 8552, IdColour1 = 8557, IdHeight2 = 8665,
        IdColour2 = 8701, IdSwitch1 = 8559, IdHidden = 8610, IdPercentage = 8708,
        IdModuleX = 8550, IdModuleY = 8551, IdAngle = 8554, IdStyle = 8561, IdLoad = 8206,
        IdSave = 8207, IdAlignX = 8556, IdAlignY = 8560, IdFill = 8572, IdClear = 8573,
        IdGridSystem = 8574
    };
    // How the dialog was closed.
    enum : int32_t { ClosedPlain = 0, ClosedForFill = 1, ClosedForClear = 2 };

    // Gives the zone its default colours and a 600 x 600 module when it has
    // none; these stay even when the dialog is cancelled.
    ZoneDlg(Window* parent, ZoneObj* zone, DesignInterface* designInterface);
    ~ZoneDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // The grid controls are enabled for the ceiling kinds only.
    void UpdateGridControls();
    // The grid-system dialog on the copy's grid system; true on OK.
    bool EditGridSystem();
    // Asks for a file, then loads it into the copy or saves the copy's grid.
    bool TransferGridSystemFile(bool load);
    // The same for a chosen path; a file that cannot be read leaves the copy
    // and the controls as they were.
    bool TransferGridSystemPath(bool load, const char16_t* path);

    const ZoneDefinition& Copy() const { return *copy; }
    int32_t resultCode = ClosedPlain;

protected:
    // The file dialog; false when none was chosen.
    virtual bool ChooseGridSystemFile(bool load, VokText& path);

private:
    void CloseFor(int32_t code);
    LRESULT OnKindChanged(const WinMessage& message);

    DesignInterface* designInterface;   // not owned
    ZoneObj* zone;                      // not owned
    ZoneDefinition* copy;               // owned
    RGBColour colour1;
    RGBColour colour2;
    ComboBox* kindCombo = nullptr;
    DynPtrArray<Window> gridControls;   // not owned
};

#endif
