// JobViewPage: what the main frame asks of the job's 3D view container, the
// page it shows first. CreateJobViewPage is the one place the container is
// made; it gives none when the view's window cannot be made, and the frame
// then keeps the page empty and works on the job alone.
#ifndef VOK_SHELL_FRAME_JOBVIEWPAGE_H
#define VOK_SHELL_FRAME_JOBVIEWPAGE_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"

class ItemStruct;
class ManualNestJob;
class ProgressBar;
class Storable;
class Window;
struct WinMessage;

class JobViewPage
{
public:
    virtual ~JobViewPage() = default;

    // The container's window, a child of the frame's tab control.
    virtual Window* PageWindow() = 0;
    // Menu and tool-bar commands, offered before the frame's own handling.
    virtual LRESULT OnPageCommand(const WinMessage& message) = 0;
    // A command waits for input or linked jobs are being cached.
    virtual bool IsBusy() = 0;
    // Ends whatever the user is doing in the view.
    virtual void EndInteraction() = 0;
    // Empties the view's contents before the job is cleared.
    virtual void ResetContents(int32_t flag) = 0;
    // Writes the view state when the frame closes.
    virtual void SaveViewState() = 0;
    // Brings the drawables of the objects (null: all) of the kind up to date.
    virtual void RefreshObjects(int32_t kind, const DynPtrArray<Storable>* objects,
                                bool progress) = 0;
    virtual void RefreshView() = 0;
    // Adds the item to the job and places it; takes the item.
    virtual int32_t AddAndPlaceItem(ItemStruct* item, const char16_t* filePath,
                                    const char16_t* secondText) = 0;
    // Cuts the item into a straight run; takes the item.
    virtual int32_t CutInItem(ItemStruct* item, const char16_t* filePath,
                              const char16_t* secondText) = 0;
    // The standard view number (0-9) and the drawing style (0-6).
    virtual int32_t CurrentView() = 0;
    virtual int32_t DrawingStyle() = 0;
};

// Ids of the frame's menus that the 3D view container carries out.
bool IsViewContainerCommand(int32_t id);

// What the frame hands the container it hosts.
struct JobViewPageSetup
{
    Window* frame;
    Window* tabs;
    ManualNestJob* job;
    int32_t* workspaceX;
    double* workspaceSplit;
    const char16_t* layoutFile;
    uint32_t viewOptions;
    uint32_t features;
    ProgressBar* progress;
    const char16_t* caption;
};

// The container for the frame's first page, or null.
JobViewPage* CreateJobViewPage(const JobViewPageSetup& setup);

#endif
