// JobOpenGLViewSettings: what one OpenGL view container and its 3D view
// remember from one run to the next: display style and grid, the files and
// file types its dialogs chose last, the splitter beside an item list, the
// tip and selection-filter columns, the docking of its panes and the view's
// display flags.
#ifndef VOK_VIEWS_SETTINGS_JOBOPENGLVIEWSETTINGS_H
#define VOK_VIEWS_SETTINGS_JOBOPENGLVIEWSETTINGS_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/DockingLayout.h"
#include "persist/Storable.h"
#include "reports/designers/CustomOrderList.h"

class JobOpenGLViewSettings : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 17010601;
    // The leading values of the stream a reader takes at most.
    static constexpr int32_t MaxLeadingValues = 8;

    JobOpenGLViewSettings();
    ~JobOpenGLViewSettings() override;
    JobOpenGLViewSettings(const JobOpenGLViewSettings&) = delete;
    JobOpenGLViewSettings& operator=(const JobOpenGLViewSettings&) = delete;

    static Storable* Create();
    static void RegisterStoredClass();
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;

    // The reset values; the exchange layout name and the two docking
    // arrangements keep theirs.
    void Reset();
    int32_t DisplayStyle() const { return displayStyle; }
    void SetDisplayStyle(int32_t style) { displayStyle = style; }
    int32_t GridShown() const { return gridShown; }
    void SetGridShown(int32_t shown) { gridShown = shown ? 1 : 0; }
    // Within 0 to 100.
    static double ClampSplit(double percentage);

    int32_t displayStyle;
    int32_t gridShown;
    double splitPercentage;
    VokText underlayFolder;
    VokText exchangeLayoutName;
    VokText pictureFolder;
    VokText exportFileName;
    int32_t underlayFileKind;
    int32_t exportType1;
    int32_t exportType2;
    int32_t listExportType;
    CustomOrderList tipColumns;
    CustomOrderList selectionFilterColumns;
    DockingLayout paneDocking;
    DockingLayout maximisedDocking;
    // The view's display flag word; -1 when none is stored.
    int32_t viewFlags;
};

#endif
