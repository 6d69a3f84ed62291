/*
 * Shows the OpenGL options as a property page and applies them when the page is accepted. The
 * constructor copies both records and builds the dialog template; SetUpControls then binds the
 * controls to the copies. The sub-dialogs and the font chooser change the same copies, so leaving
 * the page without accepting it drops their changes as well. Accept first takes in the controls,
 * then adjusts the OpenGL library, and last copies the results to the records and saves them.
 */
#include "views/settings/OpenGLOptions.h"

#include <windows.h>
#include <commctrl.h>

#include <new>

#include "core/UiText.h"
#include "gui/controls/Button.h"
#include "gui/controls/OptionRealEdit.h"
#include "gui/controls/TrackerBar.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/FontChooser.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/draw/wFont.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/settings/ViewerOptionPages.h"

namespace {

constexpr const char16_t* kSliderClass = u"msctls_trackbar32";

VokText WithDots(int32_t id)
{
    VokText text(UiText(id));
    text += u"...";
    return text;
}

// The page's template, with the texts of the dictionary in use.
void BuildPageTemplate(DialogTemplate& t)
{
    const uint32_t check = BS_AUTOCHECKBOX | WS_TABSTOP;
    const uint32_t push = BS_PUSHBUTTON | WS_TABSTOP;
    const uint32_t slider = TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 263, 241, UiText(5239));
    t.Item(DialogTemplate::ButtonClass, check, 8, 0, 248, 10, OpenGLOptions::IdUseOpenGL,
           UiText(5650));
    // Items with the id 0xFFFF are not looked up by the page; the items it binds, enables or
    // handles have ids from the enum.
    t.Item(DialogTemplate::StaticClass, SS_ETCHEDHORZ, 16, 12, 232, 1, 0xFFFF, u"");
    t.Item(DialogTemplate::ButtonClass, check, 8, 16, 164, 10, OpenGLOptions::IdCompatibility,
           UiText(5863));
    t.Item(DialogTemplate::ButtonClass, push, 176, 16, 84, 14, OpenGLOptions::IdAdvanced,
           WithDots(1835).CStr());
    t.Item(DialogTemplate::ButtonClass, push, 176, 35, 84, 14, OpenGLOptions::IdSettings,
           WithDots(8480).CStr());
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 6, 54, 120, 68, 0xFFFF, UiText(5651));
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 12, 72, 46, 10, 0xFFFF, UiText(5653));
    t.Item(kSliderClass, slider, 60, 72, 61, 11, OpenGLOptions::IdAmbientLight, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 12, 96, 46, 10, 0xFFFF, UiText(5654));
    t.Item(kSliderClass, slider, 60, 96, 61, 11, OpenGLOptions::IdLightLevel, u"");
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 132, 54, 126, 68, 0xFFFF, UiText(5656));
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 138, 72, 52, 10, 0xFFFF, UiText(5657));
    t.Item(kSliderClass, slider, 192, 72, 60, 11, OpenGLOptions::IdLineWidth, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 138, 96, 54, 10, 0xFFFF, UiText(6068));
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
           194, 94, 54, 120, OpenGLOptions::IdPrintResolution, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 6, 132, 252, 18, 0xFFFF, UiText(9039));
    t.Item(DialogTemplate::ButtonClass, push, 6, 150, 42, 14, OpenGLOptions::IdChooseFont,
           UiText(5664));
    // The text here is a placeholder that SetUpControls replaces with FontText.
    t.Item(DialogTemplate::StaticClass, SS_LEFT | SS_SUNKEN, 54, 152, 188, 13,
           OpenGLOptions::IdFontText, u"Font name, Point size, Style");
}

// The sub-dialogs' size, the least and the most they may take.
constexpr SIZE kSubDialogSize = {130, 190};

} // namespace

// The base class is constructed before m_template, so at that point it can be given just the
// address; the body fills the template afterwards.
OpenGLOptions::OpenGLOptions(PropertyDialog* dialog, OpenGLInfo* openGL, ViewerInfo* viewer)
    : PropertyPage(dialog, &m_template, UiText(5239), nullptr), m_openGLTarget(openGL),
      m_viewerTarget(viewer)
{
    // The window is made from the template later, when the page is shown.
    BuildPageTemplate(m_template);
    // Either record may be null. Its copy then keeps its constructed values, and Accept skips
    // writing and saving it.
    if (openGL)
        m_openGL.CopyFrom(*openGL);
    if (viewer)
        m_viewer.CopyFrom(*viewer);
}

OpenGLOptions::~OpenGLOptions() = default;

LRESULT OpenGLOptions::SetUpControls(const WinMessage&)
{
    // The stored switch is always on; the box only shows it.
    CheckBox* useOpenGL = new CheckBox(this, IdUseOpenGL, &m_openGL.useOpenGL, 1);
    EnableWindow(useOpenGL->Handle(), FALSE);
    new CheckBox(this, IdCompatibility, &m_openGL.compatibilityMode, 1);
    new TrackerBar(this, IdAmbientLight, &m_openGL.ambientLight, 0, 10);
    new TrackerBar(this, IdLightLevel, &m_openGL.lightLevel, 0, 10);
    new TrackerBar(this, IdLineWidth, &m_openGL.lineWidth, 1, 4);
    // Typed values are limited to 72 to 2400. The first named entry stands for 0, which is outside
    // that range and so can be had only from the list.
    m_resolution = new OptionRealEdit(this, IdPrintResolution, &m_openGL.printResolution, 72, 2400);
    m_resolution->AddOption(UiText(553), 0);
    for (int32_t dpi : {72, 96, 120, 300, 600, 1200, 2400}) {
        VokText text;
        text.Format(u"%d", dpi);
        m_resolution->AddOption(text.CStr(), dpi);
    }
    SetDlgItemTextW(Handle(), IdFontText, reinterpret_cast<LPCWSTR>(FontText().CStr()));
    // Loading comes after the controls exist and are bound, and EnableControls after that, because
    // it validates the controls before it reads the switch.
    LoadControls();
    EnableControls();
    return 0;
}

VokText OpenGLOptions::FontText() const
{
    const VokFont& font = m_openGL.viewFont;
    VokText text;
    // The height is in tenths of a point: 120 shows as 12, and 105 shows as 10 because the integer
    // division drops the rest.
    text.Format(u"%s, %d", font.face.CStr(), font.height / 10);
    if (font.bold) {
        text += u", ";
        text += UiText(2031);
    }
    if (font.italic) {
        text += u", ";
        text += UiText(2032);
    }
    return text;
}

void OpenGLOptions::EnableControls()
{
    // Takes in the controls first, so that the switch tested below is the current one. The print
    // resolution is not in the list and keeps its state whatever the switch says.
    ValidateControls();
    const BOOL on = m_openGL.useOpenGL ? TRUE : FALSE;
    for (int32_t id : {int32_t(IdChooseFont), int32_t(IdAdvanced), int32_t(IdSettings),
                       int32_t(IdFontText), int32_t(IdAmbientLight), int32_t(IdLightLevel),
                       int32_t(IdLineWidth), int32_t(IdCompatibility)})
        EnableWindow(GetDlgItem(Handle(), id), on);
}

bool OpenGLOptions::OpenAdvanced()
{
    // A non-zero result means that a control refused its value; the dialog then stays closed. The
    // check comes first because the sub-dialog edits the same copy that this page's controls are
    // bound to.
    if (ValidateControls())
        return false;
    StandardPropertyDialog dialog(this, UiText(5239), 0, true, true, u"OpenGL Advanced Options");
    dialog.SetMinimumSize(kSubDialogSize);
    dialog.SetInitialSize(kSubDialogSize);
    // The new page's target is this page's copy, so accepting it changes m_openGL and not yet the
    // database's record.
    dialog.AddPage(new (std::nothrow) OpenGLAdvancedOptions(&dialog, &m_openGL), 0);
    return dialog.Run(true) && dialog.AllPagesAccepted();
}

bool OpenGLOptions::OpenViewerSettings()
{
    // Same order as in OpenAdvanced: pending input is settled before another dialog works on the
    // page's copies.
    if (ValidateControls())
        return false;
    StandardPropertyDialog dialog(this, UiText(8480), 0, true, true, u"OpenGL Settings");
    dialog.SetMinimumSize(kSubDialogSize);
    dialog.SetInitialSize(kSubDialogSize);
    dialog.AddPage(new (std::nothrow) OpenGLViewerOptions(&dialog, &m_viewer,
                                                          OpenGLViewerOptions::FullForm),
                   0);
    return dialog.Run(true) && dialog.AllPagesAccepted();
}

bool OpenGLOptions::ChooseViewFont()
{
    // The chooser starts from a font made out of the working copy. That font belongs to this
    // method and is deleted before the result is tested, so both the chosen and the cancelled path
    // free it.
    wFont* current = m_openGL.viewFont.CreateFont(nullptr, 0, 0, false);
    FontChooser chooser(this, current, 0, false);
    const bool chosen = chooser.Run() != 0;
    delete current;
    if (!chosen)
        return false;
    VokFont& font = m_openGL.viewFont;
    font.face = reinterpret_cast<const char16_t*>(chooser.GetLogFont().lfFaceName);
    // Stored in the unit that FontText divides by 10. The fields are changed only after a choice,
    // so cancelling leaves the old font whole.
    font.height = chooser.GetPointSize().cy;
    font.bold = chooser.IsBold() ? 1 : 0;
    font.italic = chooser.IsItalic() ? 1 : 0;
    SetDlgItemTextW(Handle(), IdFontText, reinterpret_cast<LPCWSTR>(FontText().CStr()));
    return true;
}

LRESULT OpenGLOptions::OnCommand(const WinMessage& message)
{
    // The three buttons report the click as handled even when their dialog was cancelled. Other
    // commands go on to the base page.
    if (HIWORD(message.wParam) == BN_CLICKED) {
        switch (LOWORD(message.wParam)) {
        case IdAdvanced:
            OpenAdvanced();
            return 1;
        case IdSettings:
            OpenViewerSettings();
            return 1;
        case IdChooseFont:
            ChooseViewFont();
            return 1;
        default:
            break;
        }
    }
    return PropertyPage::OnCommand(message);
}

int32_t OpenGLOptions::Accept()
{
    // Comes before the other steps: if a control refuses its value, the library and the records
    // are still untouched.
    if (FormDialog::Accept() != 0)
        return 1;
    if (m_openGL.glTrace)
        OpenGLLib.EnableTrace();
    else
        OpenGLLib.DisableTrace();
    // The two switches are cleared in the working copy before it is copied below, so the saved
    // record has them off too. Turning compatibility mode off later doesn't bring their earlier
    // values back.
    if (m_openGL.compatibilityMode) {
        OpenGLLib.ForgetExtensionEntries();
        m_openGL.overlayBuffers = 0;
        m_openGL.meshAcceleration = 0;
    }
    // Copying precedes saving because the save takes the target record, not the working copy.
    if (m_openGLTarget) {
        m_openGLTarget->CopyFrom(m_openGL);
        SaveOpenGLSettings(*m_openGLTarget);
    }
    if (m_viewerTarget) {
        m_viewerTarget->CopyFrom(m_viewer);
        SaveViewerSettings(*m_viewerTarget);
    }
    return 0;
}
