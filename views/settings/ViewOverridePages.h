// View override pages: the grid pages that edit one view's ViewerOverrides
// (the view switches, the display colours and one page per viewport), and
// the take-off view's "Takeoff Settings" dialog that shows them with the
// short form of the program-wide viewer page. Each page edits a copy and
// writes it back on OK; Cancel leaves the overrides as they were.
#ifndef VOK_VIEWS_SETTINGS_VIEWOVERRIDEPAGES_H
#define VOK_VIEWS_SETTINGS_VIEWOVERRIDEPAGES_H

#include <cstdint>

#include "gui/dialogs/MultiViewPage.h"
#include "views/settings/ViewerOverrides.h"

class Window;

class TOCommonOptions : public MultiViewPage
{
public:
    TOCommonOptions(PropertyDialog* dialog, ViewerOverrides* target);
    int32_t Accept() override;
    ViewerOverrides& WorkingCopy() { return m_work; }

protected:
    void BuildRows() override;

private:
    ViewerOverrides* m_target;
    ViewerOverrides m_work;
};

class TOViewportOptions : public MultiViewPage
{
public:
    // position counts from 0.
    TOViewportOptions(PropertyDialog* dialog, ViewportInfo* target, int32_t position);
    int32_t Accept() override;
    ViewportInfo& WorkingCopy() { return m_work; }

protected:
    void BuildRows() override;

private:
    ViewportInfo* m_target;
    ViewportInfo m_work;
};

class TOColourOptions : public MultiViewPage
{
public:
    TOColourOptions(PropertyDialog* dialog, ViewerOverrides* target);
    int32_t Accept() override;
    ViewerOverrides& WorkingCopy() { return m_work; }

protected:
    void BuildRows() override;

private:
    ViewerOverrides* m_target;
    ViewerOverrides m_work;
};

// The take-off view's settings dialog on its overrides, modal; true when
// every page accepted. nodeOption offers the node size row. The
// program-wide viewer settings that its last page edits are saved on OK.
bool RunTakeoffSettingsDialog(Window* parent, ViewerOverrides* overrides, int32_t nodeOption,
                              int32_t maximiseButton);

#endif
