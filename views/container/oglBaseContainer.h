// oglBaseContainer: the window that hosts one 3D view with the command-word
// registry that drives it. Typed lines, menus, tool bars and the view's own
// actions all end in ExecuteCommand, which runs the word's handler later
// from the container's message queue; interactive words wait for input in
// nested command loops.
#ifndef VOK_VIEWS_CONTAINER_OGLBASECONTAINER_H
#define VOK_VIEWS_CONTAINER_OGLBASECONTAINER_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/window/Window.h"
#include "geometry/kernel/Point3D.h"
#include "views/glshell/Camera3D.h"
#include "views/settings/JobOpenGLViewSettings.h"

class ImageList;
class ItemStruct;
class JobOpenGL3DView;
class ManualNestJob;
class ToolBar;
class Storable;
class oglCommand;
class oglDrawable;

class Def;
class Matrix3D;

typedef int32_t (*CommandWordHandler)(void* target, int32_t value);

// What the view knew of a point the user gave: its snap and snapped object.
struct PickedPointRecord
{
    int32_t snapKind = 0;
    uint32_t snapFlags = 0;
    oglDrawable* snapped = nullptr;
    void* object = nullptr;
};

// The caller's side of a polyline input; every pointer is optional.
struct PolylineRequest
{
    // Switched on while the input runs.
    uint32_t snapBits = 0;
    DynPtrArray<PickedPointRecord>* pickedPoints = nullptr;
    // Shown while the input runs and told of each point.
    oglCommand* command = nullptr;
    // Receives copies of the segments, all but the open last one.
    DynPtrArray<Def>* segmentsOut = nullptr;
    int32_t arcsAllowed = 0;
    // The working plane; null follows the view.
    Matrix3D* plane = nullptr;
    Matrix3D* planeOut = nullptr;
    // 1 while points are being given, else 0.
    int32_t* inputState = nullptr;
    VokText* extraPrompt = nullptr;
    int32_t threeDimensional = 0;
    int32_t showAxes = 0;
    int32_t singleSegment = 0;
};

// One registered command word.
class CommandWordRecord
{
public:
    // Flags.
    static constexpr int32_t CancelWaitsFirst = 1;
    static constexpr int32_t NotRepeatable = 2;
    static constexpr int32_t HiddenFromHelp = 4;
    static constexpr int32_t TypedInput = 8;
    static constexpr int32_t Reported = 16;

    CommandWordRecord() : target(nullptr), handler(nullptr), value(0), shadowed(nullptr), flags(0) {}
    ~CommandWordRecord() { delete shadowed; }

    void* target;
    CommandWordHandler handler;
    int32_t value;
    CommandWordRecord* shadowed;
    VokText word;
    VokText alias;
    VokText helpText;
    int32_t flags;
};

class ContextMenuEntryList;
class oglBaseContainer : public Window
{
public:
    // Feature flags.
    static constexpr uint32_t FeatureSelection = 0x1;
    static constexpr uint32_t FeatureEditing = 0x2;
    static constexpr uint32_t FeatureClipboard = 0x4;
    static constexpr uint32_t FeatureExport = 0x8;
    static constexpr uint32_t FeatureDimensions = 0x20;
    static constexpr uint32_t FeatureCameras = 0x80;
    static constexpr uint32_t FeatureFlyModes = 0x200;
    static constexpr uint32_t FeatureStandardViews = 0x8000;
    static constexpr uint32_t FeatureDrawingStyles = 0x10000;
    static constexpr uint32_t FeatureRunExport = 0x40000;
    // The snap rows offered on the snap bar unless a container says otherwise.
    static constexpr uint32_t DefaultSnapButtons = 36947;
    // Request kinds of the view.
    static constexpr int32_t RequestRunWord = 1;
    static constexpr int32_t RequestExecute = 2;
    static constexpr int32_t RequestEndWait = 3;
    static constexpr int32_t RequestIsWaiting = 4;
    static constexpr int32_t RequestShowPoint = 5;
    static constexpr int32_t RequestIsRegistered = 8;
    static constexpr int32_t RequestContainerCommands = 9;
    static constexpr int32_t RequestViewSubmenu = 10;
    static constexpr int32_t RequestContextMenu = 12;
    static constexpr int32_t RequestSelectionCommands = 13;

    oglBaseContainer(Window* parent, uint32_t features, int32_t viewMode);
    ~oglBaseContainer() override;

    // Creates the container's window and its view filling it.
    bool CreateContainerWindow(HWND parentHandle, const RECT& rect, uint32_t style);
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    void OnDestroy() override;

    // ---- command words -------------------------------------------------------------
    int32_t FindCommandWord(const VokText& text) const;
    int32_t AddCommandWord(const char16_t* word, const char16_t* alias, const char16_t* help,
                           void* target, CommandWordHandler handler, int32_t flags,
                           int32_t value = 0);
    int32_t RemoveCommandWord(const VokText& word);
    int32_t ReplaceCommandWord(const char16_t* word, const char16_t* alias, const char16_t* help,
                               void* target, CommandWordHandler handler, int32_t flags,
                               int32_t value = 0);
    int32_t RestoreCommandWord(const VokText& word);
    // The internal words through which the view's actions reach the
    // container (REMOVEOBJS, REPLACEOBJ, ADDOBJ), with the editing feature.
    void AddToolCommands();
    void AddViewCommands();
    void AddEditCommands();
    // Binds the view's actions to the words registered for them.
    void BindActionWords();
    // A word that only stands in the registry: it runs nothing.
    void AddInternalWord(const char16_t* word);
    bool ExecuteCommand(const VokText& line);
    int32_t RunWordHandler(const VokText& word);
    int32_t SetDefaultCommand(const VokText& line, int32_t runNow);
    int32_t RunDefaultCommand();
    int32_t WordCount() const { return commandWords.Count(); }
    CommandWordRecord* WordAt(int32_t i) const
    {
        return i >= 0 && i < commandWords.Count() ? commandWords.Items()[i] : nullptr;
    }
    LRESULT HandleViewRequest(int32_t kind, LPARAM argument);

    // ---- the right-button menu (oglBaseContainerContextMenu.cpp) ---------------------
    // Each appends to the list and answers how many entries it added.
    virtual int32_t FillContextMenu(ContextMenuEntryList& menu);
    virtual int32_t AddSelectionCommands(ContextMenuEntryList& menu);
    virtual int32_t AddContainerCommands(ContextMenuEntryList& menu);
    virtual int32_t FillViewSubmenu(ContextMenuEntryList& menu);

    // ---- input waits -----------------------------------------------------------------
    // Waits in a nested message loop until the innermost wait is ended; its
    // end code (0 cancelled, 1 input given, 2 finished, 3 stopped by
    // Ctrl+Pause or a quit request, 4 a word typed for the waiting command).
    // With frames per second, the view draws its animation frames while the
    // loop waits; without, the main frame's idle processing runs.
    int32_t RunCommandLoop(int32_t framesPerSecond = 0);
    // The frame interval of a loop in milliseconds; 0 for none.
    static int32_t FrameIntervalMs(int32_t framesPerSecond);
    void EndInputWait(int32_t code);
    void EndInput(int32_t code) { EndInputWait(code); }
    // Every wait ends with the code; the default command is not run after.
    void CancelAllInput(int32_t code);
    // Waits while the user selects objects of the kinds in the view: 1 when
    // objects that count are selected, 0 cancelled (the selection cleared),
    // 3 when nothing that counts is selected or the wait was stopped.
    int32_t GetSelection(const char16_t* prompt, int32_t kindMask, int32_t keep,
                         int32_t includeLocked);
    // Carries a new object with the cursor until a point is picked, then
    // adds it to the view's job; 1 when it was added.
    int32_t PlaceObject(Storable* object);
    // The weighted centre of the items among the drawables; 1 with the
    // point, 0 (after an error box) when none has a weight.
    int32_t CentreOfGravity(HWND window, const DynPtrArray<oglDrawable>& objects, Point3D& point);
    // A polyline of lines (and, in a plane, tangent arcs) point by point:
    // U takes the last point back, C closes, L and A switch between lines
    // and arcs. 2 when finished or closed, 4 for another typed word, 0 or 3
    // when stopped or no first point was given.
    int32_t PolylineInput(PolylineRequest& request);
    // An item's weight from its material.
    virtual double ItemWeight(ItemStruct* item);
    // Asks for a point in the view with the prompt: the view picks it on the
    // level plane and the running commands are told of it. The loop's end
    // code (1: a point was given, in point).
    int32_t GetPoint(const char16_t* prompt, int32_t snapFlags, int32_t mode, Point3D& point);
    bool IsWaitingForInput() const { return inputWaits.Count() > 0; }
    void CancelInput();

    // ---- the command line ---------------------------------------------------------------
    // A character typed in the view: Enter runs the line typed (an empty
    // line repeats the last command), Escape drops it and ends a waiting
    // command, Backspace takes the last character back.
    void OnTypedChar(char16_t ch);
    const VokText& TypedLine() const { return typedLine; }
    const VokText& ShownPrompt() const { return shownPrompt; }

    // ---- view operations ----------------------------------------------------------------
    VokText SetPrompt(const char16_t* prompt);
    virtual oglDrawable* CreateDrawable(Storable* object, ManualNestJob* fromJob);
    // Shows the items of the job: one drawable each, inside the rebuild
    // bracket; the extents follow.
    int32_t ShowJob(ManualNestJob* job);
    int32_t AddObjects(DynPtrArray<Storable>& objects, ManualNestJob* fromJob);
    void PushUndo(oglCommand* command);
    // A step that only remembers the camera.
    void PushCameraStep(const VokText& caption);
    // One undo step holding snapshots of the drawables. Snapshots of more
    // than a quarter of the undo bound are taken only when the user agrees;
    // 1 when a step was pushed.
    int32_t PushUndoStep(const VokText& caption, const DynPtrArray<oglDrawable>* objects);
    // The step for the drawable that shows the stored object; 0 when none
    // shows it.
    int32_t PushUndoForObject(const VokText& caption, const void* object);
    int32_t Undo();

    // ---- deleting and the document (oglBaseContainerEdit.cpp) ---------------------------
    // DELETE: the selected unlocked objects (asking for a selection when
    // there is none) go after the user said Yes, as one undo step; 1 when
    // they went.
    int32_t DeleteSelected();
    // The job's sub-items of sub-assemblies among the objects go with them.
    // With withUndo one undo step keeps the objects first; the selection is
    // cleared, the drawables go and the remove action takes their objects
    // out of the document. The number of drawables removed.
    int32_t DeleteObjects(const DynPtrArray<oglDrawable>& objects, int32_t withUndo);
    // The handlers of the view's remove, add and replace actions.
    int32_t RunRemoveObjects();
    int32_t RunAddObject();
    int32_t RunReplaceObject();
    // The document behind the view: objects put back or added (entries the
    // document refused become null, others the document's own object; the
    // number taken), objects taken out (the number removed) and one object
    // replacing another (the object that now stands, null when refused).
    // The base has no document.
    virtual int32_t AcceptObjects(DynPtrArray<Storable>& objects);
    virtual int32_t RemoveObjects(DynPtrArray<Storable>& objects);
    virtual Storable* ReplaceObject(Storable* old, Storable* replacement);

    int32_t StandardView(int32_t n);
    void SetStandardView(int32_t index, int32_t animate, int32_t fit, int32_t redraw);
    int32_t ZoomToFit();
    // The "Viewer Settings" dialog; the view follows what changed. 1 on OK.
    virtual int32_t OpenViewerSettings();
    JobOpenGL3DView* View() const { return view; }
    // Docks the pane at the right of the view (null: none); the view keeps
    // the rest of the container, now and on every resize.
    void SetRightDock(HWND pane, int32_t width);
    const VokText& RunningWord() const { return runningWord; }

    // ---- tool bars and menu commands (oglBaseContainerBars.cpp) ------------------------
    // Buttons and menu items: most ids become command words, so that a
    // button, a menu item and a typed word do the same; the rest switch view
    // settings at once. Unknown ids are ignored.
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t RunCommandId(int32_t id);
    // Pressed and enabled states of the buttons of the bars that exist.
    LRESULT OnUpdateCommands(const WinMessage& message) override;
    void UpdateBarStates();
    // Each bar is built once, when its feature flags allow it; the derived
    // container places the bars.
    void CreateEditBar();
    void CreateViewBars(int32_t withViewOptions, int32_t withWidgetButton);
    void CreateSnapBar();
    void CreateSelectionBar(int32_t withViv);
    void CreateDisplayStyleBar();
    void CreateDimensionBar();
    void CreateClipboardBar();
    void DestroyBars();
    void SetColouringMode(int32_t mode);
    // Gives the window the view keys (F2 re-centre, F3 and F4 zoom, F5 fit,
    // F8 grid, F9 ortho) and sends their ids, and zoom to window, to the
    // container; with a filter only the keys it lists.
    static void BindViewKeys(oglBaseContainer* container, Window* window,
                             const DynArray<int32_t>* keyFilter);
    // The bars that exist, in the order they were built.
    int32_t BarCount() const { return bars.Count(); }
    ToolBar* BarAt(int32_t i) const { return i >= 0 && i < bars.Count() ? bars.Items()[i] : nullptr; }
    // Lays the bars out in a row along the top from x 0; the height used.
    int32_t PlaceBarsAtTop(int32_t width);
    // Takes a bar built elsewhere into the placed bars: it is laid out and
    // destroyed with the container's own. Again for the same bar does nothing.
    void AdoptBar(ToolBar* bar);
    bool HasBar(const ToolBar* bar) const;

    ToolBar* editBar = nullptr;
    ToolBar* viewBar = nullptr;
    ToolBar* viewSwitchDrop = nullptr;
    ToolBar* standardViewsDrop = nullptr;
    ToolBar* flyModeDrop = nullptr;
    ToolBar* snapBar = nullptr;
    ToolBar* selectionBar = nullptr;
    ToolBar* displayStyleBar = nullptr;
    ToolBar* displayVariantDrop = nullptr;
    ToolBar* dimensionBar = nullptr;
    ToolBar* clipboardBar = nullptr;
    HWND colouringCombo = nullptr;
    int32_t colouringMode = 0;
    uint32_t snapButtonMask = DefaultSnapButtons;
    // Set while the container navigates on its own (ends a wait on 6027).
    int32_t navigating = 0;
    // The setup switch behind button 6204; the button shows pressed when off.
    int32_t setupSnapSwitch = 1;
    // Animation frames the command loops have drawn.
    int64_t animationFrames = 0;

    // ---- remembered settings --------------------------------------------------------
    // Reads the settings file (when the container has one) and gives the
    // view its display flags; a missing or unreadable file leaves the reset
    // values. False when nothing was read.
    bool LoadViewSettings();
    // Takes the view's display flags into the settings and writes the file.
    bool SaveViewSettings();
    JobOpenGLViewSettings viewSettings;
    // Full path of the settings file; empty for none.
    VokText settingsFile;

    // ---- fields, in order ------------------------------------------------------------------
    uint32_t featureFlags;
    int32_t viewOption;
    int32_t cancelDefault;
    VokText defaultCommandLine;
    VokText commandLine;
    VokText runningWord;
    DynArray<int32_t> inputWaits;
    VokText promptPrefix;
    Camera3D storedCamera;
    VokText prompt;
    VokText shownPrompt;
    DynPtrArray<CommandWordRecord> commandWords{true};
    JobOpenGL3DView* view;
    // Unknown typed words show a warning box unless this is clear.
    int32_t warnUnknownWords;
    int32_t cameraAnimation;
    VokText typedLine;
    HWND rightDock = nullptr;
    int32_t rightDockWidth = 0;

private:
    ToolBar* NewBar(int32_t captionText, ImageList* images, bool owned, bool dropDown);
    DynPtrArray<ToolBar> bars{false};
    ImageList* mainImages = nullptr;
    ImageList* dimensionImages = nullptr;
};

#endif
