// ConnSeamViewPropsDlg: the dialog that chooses in which views of the 3D
// model a connector or a seam is drawn. The choice is kept in the record's
// view flags (its spare int).
#ifndef VOK_JOB_ITEMPROPS_CONNSEAMVIEWPROPS_H
#define VOK_JOB_ITEMPROPS_CONNSEAMVIEWPROPS_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class ConnDef;
class SeamDef;

class ConnSeamViewPropsDlg : public FormDialog
{
public:
    enum : int32_t {
        IdView1 = 3414, IdView1Mirrored = 3415, IdView2 = 3416, IdView2Mirrored = 3417,
        IdView3 = 3418, IdView3Mirrored = 3419, IdIsometric = 3420, IdSelectAll = 3539,
        IdDeselectAll = 3540
    };
    // View flag bits; Stored is set whenever the dialog writes the flags.
    enum : int32_t {
        View1 = 0x01, View2 = 0x02, View3 = 0x04, View1Mirrored = 0x08, View2Mirrored = 0x10,
        View3Mirrored = 0x20, Isometric = 0x40, Stored = 0x80, AllViews = 0x7F
    };

    // conn or seam may be null.
    ConnSeamViewPropsDlg(Window* owner, const VokText& title, ConnDef* conn, SeamDef* seam);
    ~ConnSeamViewPropsDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;
    LRESULT OnCommand(const WinMessage& message) override;

    // The views a record's flags show: never stored flags show the isometric view.
    static int32_t ShownViews(int32_t flags);
    int32_t Views() const { return views; }

private:
    VokText title;
    SeamDef* seam;
    ConnDef* conn;
    int32_t views = 0;
};

#endif
