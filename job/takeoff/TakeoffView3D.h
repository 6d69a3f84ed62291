// TakeoffView3D: the 3D view container that shows the one item being taken
// off, beside the entry pages of the take-off dialog. It adds its own view
// words, a viewport arrangement, the edit (maximised) state, automatic
// rotation and the picture export to the container's command registry.
#ifndef VOK_JOB_TAKEOFF_TAKEOFFVIEW3D_H
#define VOK_JOB_TAKEOFF_TAKEOFFVIEW3D_H

#include <windows.h>

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "views/container/oglBaseContainer.h"

class ItemStruct;
class ViewerOverrides;

// One viewport of the view: its place in percent of the view and how it
// shows the item.
struct TakeoffViewport
{
    double left = 0, top = 0, width = 100, height = 100;
    int32_t viewKind = 106;
    int32_t drawStyle = 4;
    int32_t annotations = 0;
    int32_t indicators = 1;
    // 1 maximised, -1 hidden behind a maximised one, 0 normal.
    int32_t maximised = 0;
    int32_t autoRotate = 0;
    // The turn of the model that automatic rotation has built up.
    Matrix3D rotation;

    bool IsFreeView() const { return viewKind == 106 || viewKind == 6; }
};

// One entry of the view's context menu.
struct TakeoffMenuEntry
{
    enum : int32_t { Normal = 0, Greyed = 1, Checked = 2, Separator = 3 };
    int32_t textId = 0;
    VokText word;
    int32_t state = Normal;
    // 0 the menu itself, 1 the export sub-menu.
    int32_t level = 0;
};

class TakeoffView3D : public oglBaseContainer
{
public:
    // Posted to the view: a deferred edit-state change, wParam the state.
    static constexpr UINT MsgDeferredMaximise = WM_APP + 108;
    // Sent to the owner window when the edit state changes, wParam the state.
    static constexpr UINT MsgViewMaximised = WM_APP + 109;
    // Container features: selection, editing, clipboard, dimensions and the
    // draw-style words, not the base's view words.
    static constexpr uint32_t Features = 0x10027;
    static constexpr UINT_PTR RotateTimerId = 4711;

    // An empty settings name keeps no settings.
    TakeoffView3D(Window* parent, const char16_t* settingsName, int32_t viewportsEnabled,
                  int32_t maximiseButton);
    ~TakeoffView3D() override;

    // Creates the window in the parent and registers the words.
    bool Create(HWND parentHandle, const RECT& rect, uint32_t style);
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnContextMenu(const WinMessage& message) override;
    // The view's right-button menu: the entries of BuildContextMenu.
    int32_t FillContextMenu(ContextMenuEntryList& menu) override;

    // The entries of the context menu for the view as it is now; the number
    // of top-level entries.
    int32_t BuildContextMenu(DynPtrArray<TakeoffMenuEntry>& out) const;
    void OnDestroy() override;

    // ---- the item ---------------------------------------------------------------
    // Shows the item (nothing for null), building its model afresh; target
    // size, when given, is the pixel size the zoom fits to.
    void SetItem(ItemStruct* shown, const SIZE* targetSize, int32_t flags);
    void RefreshItem() { SetItem(item, nullptr, 0); }
    void ZoomToItem(const SIZE* targetSize);
    ItemStruct* Item() const { return item; }

    // ---- edit state ----------------------------------------------------------------
    // 1 edit mode (maximised), 0 restored; the owner hears of each change.
    void SetMaximised(int32_t state);
    int32_t IsMaximised() const { return editMode; }
    void SetNotifyWindow(HWND window) { notifyWindow = window; }

    // ---- viewports ---------------------------------------------------------------
    int32_t ViewportCount() const { return viewports.Count(); }
    TakeoffViewport* ViewportAt(int32_t i) const
    {
        return i >= 0 && i < viewports.Count() ? viewports.Items()[i] : nullptr;
    }
    int32_t CurrentViewport() const { return current; }
    TakeoffViewport* Current() const { return ViewportAt(current); }
    // Sets the number of viewports (1 to 4): removes the last ones or
    // appends new ones of the kinds 105, 103 and 106; then arranges them.
    bool SetViewportCount(int32_t count);
    // Places the viewports in a view of w by h pixels: side by side when it
    // is more than twice as wide as high, stacked when more than twice as
    // high as wide, else in a 2 x 2 grid.
    static void ArrangeViewports(DynPtrArray<TakeoffViewport>& list, int32_t w, int32_t h);
    void Arrange();

    // ---- automatic rotation ---------------------------------------------------------
    // One rotation step at tick now: 45 degrees a second about each axis
    // from the last step, 4 degrees for the first. True when a viewport turned.
    bool RotateStep(uint32_t now);
    uint32_t LastRotateTick() const { return lastRotateTick; }

    // ---- exports ----------------------------------------------------------------------
    // A square picture of the current viewport, size pixels a side (0: the
    // smaller of the view's width and height), as a PNG or, with bitmap
    // set, a Windows bitmap; the file takes the format's extension.
    bool ExportImage(const VokText& path, bool bitmap, int32_t size);
    // The item's 64-pixel PNG icon, without annotations or indicators.
    bool SaveIcon(const VokText& path);
    // A model of the item built afresh for the export, written as DXF
    // faces or as XGL; the shown model stays as it is.
    bool ExportModel(const VokText& path, bool asDXF, bool asXGL);
    const VokText& LastExportFolder() const { return exportFolder; }

    // ---- settings ---------------------------------------------------------------------
    // The owner's overrides (not owned); the viewports follow them.
    void SetViewerOverrides(ViewerOverrides* overrides);
    ViewerOverrides* GetViewerOverrides() const { return overrides; }
    // The viewports from the overrides, and back into them.
    void LoadViewports();
    void StoreViewports();
    // "SETTINGS": the view's own settings dialog on its overrides, else the
    // program-wide one.
    int32_t OpenViewerSettings() override;
    // Whether the settings offer the node size.
    int32_t nodeOption = 0;

    const VokText& SettingsName() const { return settingsName; }
    int32_t ViewportsEnabled() const { return viewportsEnabled; }

    // The word handlers.
    int32_t RunAutoRotate();
    int32_t RunAnnotate();
    int32_t RunConnectionIndicators();
    int32_t RunRestore();
    int32_t RunMaximise();
    int32_t RunView(int32_t kind);
    int32_t RunViewports();
    int32_t RunExport(int32_t bitmap);
    int32_t RunExportModel(int32_t asXGL);

protected:
    // The file an export word writes, when the word names none; false when
    // the user cancelled.
    virtual bool AskExportPath(VokText& path, const char16_t* description,
                               const char16_t* pattern);

private:
    void RegisterWords();
    void ApplyViewKind(int32_t kind);
    // The free view's accumulated turn into the 3D view's model transform.
    void ApplyRotation();

    ItemStruct* item;
    int32_t itemFlags;
    VokText settingsName;
    int32_t userMaximised;
    int32_t rotatedBeforeEdit;
    int32_t viewportsEnabled;
    int32_t maximiseButton;
    int32_t editMode;
    int32_t mouseMode;
    uint32_t lastRotateTick;
    HWND notifyWindow;
    DynPtrArray<TakeoffViewport> viewports{true};
    int32_t current;
    VokText exportFolder;
    ViewerOverrides* overrides = nullptr;
};

#endif
