/*
 * Runs the dialog that picks the views in which a connector or seam is shown. The choice lives as
 * bits in views: SetUpControls loads them from the record and ties each check box to one bit, the
 * two select buttons overwrite views and reload the boxes, and Accept writes the result back. One
 * table of id, bit and text drives the template, the boxes and their disabling, so a new view
 * starts there.
 */
#include "job/itemprops/ConnSeamViewProps.h"

#include <windows.h>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ConnDef.h"
#include "item/SeamDef.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

struct ViewBox
{
    int32_t id;
    int32_t bit;
    const char16_t* text;
};
const ViewBox kViewBoxes[] = {
    {ConnSeamViewPropsDlg::IdView1, ConnSeamViewPropsDlg::View1, u"View 1"},
    {ConnSeamViewPropsDlg::IdView1Mirrored, ConnSeamViewPropsDlg::View1Mirrored,
     u"View 1 (Mirrored)"},
    {ConnSeamViewPropsDlg::IdView2, ConnSeamViewPropsDlg::View2, u"View 2"},
    {ConnSeamViewPropsDlg::IdView2Mirrored, ConnSeamViewPropsDlg::View2Mirrored,
     u"View 2 (Mirrored)"},
    {ConnSeamViewPropsDlg::IdView3, ConnSeamViewPropsDlg::View3, u"View 3"},
    {ConnSeamViewPropsDlg::IdView3Mirrored, ConnSeamViewPropsDlg::View3Mirrored,
     u"View 3 (Mirrored)"},
    {ConnSeamViewPropsDlg::IdIsometric, ConnSeamViewPropsDlg::Isometric, u"Isometric"},
};

// Built on the first call and shared by later dialogs, so nothing that belongs to one record may
// go in; the title is set in SetUpControls.
const DialogTemplate* ConnSeamViewTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 150, 150, u"");
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 6, 4, 138, 106, 0xFFFF,
           u"Display in view/s");
    // Seven boxes at a step of 13 start at 16, and the last runs from 94 to 104, just inside the
    // frame's bottom edge at 110; an eighth would cross it.
    int16_t y = 16;
    for (const ViewBox& box : kViewBoxes) {
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 14, y, 122, 10, box.id,
               box.text);
        y += 13;
    }
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 6, 114, 66, 14,
           ConnSeamViewPropsDlg::IdSelectAll, u"Select All");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 78, 114, 66, 14,
           ConnSeamViewPropsDlg::IdDeselectAll, u"Deselect All");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 22, 132, 50, 14, IDOK,
           UiText(47));
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 78, 132, 50, 14, IDCANCEL,
           UiText(48));
    return &t;
}

bool ViewSettingOn()
{
    VokDatabase* db = VokDatabase::Get();
    return db && db->openGL && db->openGL->useOpenGL != 0;
}

} // namespace

ConnSeamViewPropsDlg::ConnSeamViewPropsDlg(Window* owner, const VokText& titleIn, ConnDef* connIn,
                                           SeamDef* seamIn)
    : FormDialog(owner, ConnSeamViewTemplate(), true, true), title(titleIn), seam(seamIn),
      conn(connIn)
{
    SetPlacementName(u"Connector Seam View Properties");
}

ConnSeamViewPropsDlg::~ConnSeamViewPropsDlg() = default;

// Stored tells an empty choice from one never made: 0x80 gives no views, while 0 gives Isometric
// alone and 0x05 gives 0x45.
int32_t ConnSeamViewPropsDlg::ShownViews(int32_t flags)
{
    return (flags & Stored) ? (flags & AllViews) : ((flags & (AllViews & ~Isometric)) | Isometric);
}

LRESULT ConnSeamViewPropsDlg::SetUpControls(const WinMessage&)
{
    SetWindowTextW(Handle(), reinterpret_cast<LPCWSTR>(title.CStr()));
    // The record's spare int holds its view flags.
    const int32_t flags = seam ? seam->spare : conn ? conn->spare : 0;
    views = ShownViews(flags);
    // The boxes work on views itself, so it has to hold the record's flags before LoadControls
    // shows them.
    for (const ViewBox& box : kViewBoxes)
        new CheckBox(this, box.id, &views, uint32_t(box.bit));
    new PushButton(this, IdSelectAll);
    new PushButton(this, IdDeselectAll);
    LoadControls();
    // The views exist only where the 3D display is in use.
    if (!ViewSettingOn()) {
        for (const ViewBox& box : kViewBoxes)
            EnableWindow(GetDlgItem(Handle(), box.id), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdSelectAll), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdDeselectAll), FALSE);
    }
    SetFlags(Flags() | CentreOnWorkArea);
    return 1;
}

LRESULT ConnSeamViewPropsDlg::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    if (HIWORD(message.wParam) == BN_CLICKED && (id == IdSelectAll || id == IdDeselectAll)) {
        views = id == IdSelectAll ? AllViews : 0;
        LoadControls();
        return 1;
    }
    return FormDialog::OnCommand(message);
}

// A refusal by the base leaves both records untouched. Stored goes in even when no box is ticked,
// so that ShownViews does not fall back to Isometric. Both records are written if both are given,
// although SetUpControls reads the seam in preference.
int32_t ConnSeamViewPropsDlg::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    const int32_t flags = Stored | (views & AllViews);
    if (conn)
        conn->spare = flags;
    if (seam)
        seam->spare = flags;
    return 0;
}
