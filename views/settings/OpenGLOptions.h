// OpenGLOptions: the database editor's OpenGL page: lighting, line width,
// print resolution and the view font, with buttons that open the advanced
// switches and the OpenGL viewer settings in dialogs of their own. It edits
// working copies; only OK writes the records and saves them.
#ifndef VOK_VIEWS_SETTINGS_OPENGLOPTIONS_H
#define VOK_VIEWS_SETTINGS_OPENGLOPTIONS_H

#include <cstdint>

#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/PropertyDialog.h"
#include "views/opengl/OpenGLInfo.h"
#include "views/settings/ViewerInfo.h"

class OptionRealEdit;

class OpenGLOptions : public PropertyPage
{
public:
    enum : int32_t {
        IdUseOpenGL = 3498,
        IdCompatibility = 3583,
        IdAdvanced = 3721,
        IdSettings = 3722,
        IdAmbientLight = 3530,
        IdLightLevel = 3531,
        IdLineWidth = 3534,
        IdPrintResolution = 3743,
        IdChooseFont = 3482,
        IdFontText = 3528
    };

    // The records (the database's) are written only when the page is
    // accepted.
    OpenGLOptions(PropertyDialog* dialog, OpenGLInfo* openGL, ViewerInfo* viewer);
    ~OpenGLOptions() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    OpenGLInfo& WorkingOpenGL() { return m_openGL; }
    ViewerInfo& WorkingViewer() { return m_viewer; }
    // The view font as the page shows it.
    VokText FontText() const;
    // The two sub-dialogs, modal; true when they were accepted. They work
    // on the page's copies.
    bool OpenAdvanced();
    bool OpenViewerSettings();
    // The font dialog on the view font; true when the user chose one.
    bool ChooseViewFont();

private:
    // The controls follow the OpenGL switch.
    void EnableControls();

    DialogTemplate m_template;
    OpenGLInfo* m_openGLTarget;
    ViewerInfo* m_viewerTarget;
    OpenGLInfo m_openGL;
    ViewerInfo m_viewer;
    OptionRealEdit* m_resolution = nullptr;
};

#endif
