// Viewer option pages: the grid pages that edit the OpenGL switches and the
// program-wide viewer settings: the advanced OpenGL features, the drawing,
// mouse, video and texture settings, lengths and sizes, the named display
// colours and the 256 paper colours; and the "Viewer Settings" dialog of
// the view containers that shows the viewer pages together.
#ifndef VOK_VIEWS_SETTINGS_VIEWEROPTIONPAGES_H
#define VOK_VIEWS_SETTINGS_VIEWEROPTIONPAGES_H

#include <cstdint>

#include "core/DynArray.h"
#include "gui/dialogs/MultiViewPage.h"
#include "views/opengl/OpenGLInfo.h"
#include "views/settings/ViewerInfo.h"

class Window;

// Works on a copy of the record; OK copies it back.
class OpenGLAdvancedOptions : public MultiViewPage
{
public:
    OpenGLAdvancedOptions(PropertyDialog* dialog, OpenGLInfo* target);
    int32_t Accept() override;
    OpenGLInfo& WorkingCopy() { return m_work; }

protected:
    void BuildRows() override;
    // Row 2 (overlay restore) only while overlay buffers are on.
    void OnCellChanged(int32_t row) override;

private:
    OpenGLInfo* m_target;
    OpenGLInfo m_work;
};

// Works on a copy of the target; OK copies the fields of the page back,
// saving is left to whoever opened the dialog. The short form leaves out
// the frame rates, navigation and video rows.
class OpenGLViewerOptions : public MultiViewPage
{
public:
    enum : int32_t { FullForm = 0, ShortForm = 1 };
    OpenGLViewerOptions(PropertyDialog* dialog, ViewerInfo* target, int32_t form);
    int32_t Accept() override;
    ViewerInfo& WorkingCopy() { return m_work; }
    // The fields the page writes back: 1-10, 12-21, 24, 25, 28, 30, 40-44,
    // 53-57 and 59.
    static void CopyPageFields(const ViewerInfo& from, ViewerInfo& to);

protected:
    void BuildRows() override;

private:
    ViewerInfo* m_target;
    ViewerInfo m_work;
    int32_t m_form;
    double m_threshold = 0;   // field 55 as the option cell edits it
};

// The three pages below edit their target directly and keep a backup:
// OK saves the target, Cancel puts the backup back.
class ViewerOptions : public MultiViewPage
{
public:
    ViewerOptions(PropertyDialog* dialog, ViewerInfo* target);
    int32_t Accept() override;
    int32_t OnCancel() override;

protected:
    void BuildRows() override;

private:
    ViewerInfo* m_target;
    ViewerInfo m_backup;
};

class ColourOptions : public MultiViewPage
{
public:
    ColourOptions(PropertyDialog* dialog, ViewerInfo* target);
    int32_t Accept() override;
    int32_t OnCancel() override;

protected:
    void BuildRows() override;

private:
    ViewerInfo* m_target;
    ViewerInfo m_backup;
};

class PaperColourOptions : public MultiViewPage
{
public:
    PaperColourOptions(PropertyDialog* dialog, ViewerInfo* target);
    int32_t Accept() override;
    int32_t OnCancel() override;

protected:
    void BuildRows() override;
    // Each change reaches the target at once.
    void OnCellChanged(int32_t row) override;

private:
    ViewerInfo* m_target;
    ViewerInfo m_backup;
    // The colour numbers as their cells edit them.
    double m_values[ViewerInfo::PaperColourCount] = {};
    int32_t m_rows = 0;
};

// The "Viewer Settings" dialog on the database's viewer settings, modal;
// true when every opened page accepted (the settings are then saved).
// changed receives which of far length, marker length and scale changed.
struct ViewerSettingsChanges
{
    bool farLength = false;
    bool markerOrScale = false;
    bool paperColours = false;
};
bool RunViewerSettingsDialog(Window* parent, ViewerSettingsChanges* changes);

#endif
