// JobOpenGL3DView: the OpenGL child window in which a job is shown in 3D. It
// owns the rendering context, the cameras of its viewports, the scene lists
// its drawables live in, the selection and the undo list, draws frames pass
// by pass and picks objects under the cursor. Its owner, a view container,
// receives its requests as WM_APP+97 messages.
#ifndef VOK_VIEWS_JOBVIEW_JOBOPENGL3DVIEW_H
#define VOK_VIEWS_JOBVIEW_JOBOPENGL3DVIEW_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Rect3D.h"
#include "gui/window/Window.h"
#include "persist/Storable.h"
#include "views/glshell/Camera3D.h"
#include "views/opengl/OffscreenGLWindow.h"
#include "views/glshell/LayerManager.h"
#include "views/glshell/RenderState.h"
#include "views/opengl/GLTypes.h"

class JobOpenGLViewSettings;
class ManualNestJob;
class ViewerInfo;
class oglCommand;
class oglDrawable;
class oglDrawFragment;

// The messages between the view and its container.
enum : uint32_t {
    VokMsgViewRequest = WM_APP + 97,
    VokMsgDeferredWord = WM_APP + 99,
    VokMsgZoomToFit = WM_APP + 107
};

// One viewport: its camera, an extra model transform and what applying the
// camera left behind.
struct ViewportEntry
{
    ViewportEntry() : navigationMode(1), renderStyle(3), transparency(0), hiddenLines(0)
    {
        for (int32_t i = 0; i < 16; ++i)
            modelView[i] = projection[i] = (i % 5 == 0) ? 1.0 : 0.0;
        for (int32_t i = 0; i < 4; ++i)
            viewport[i] = 0;
    }
    Camera3D camera;
    Matrix3D extra;
    double modelView[16];
    double projection[16];
    int32_t viewport[4];
    int32_t navigationMode;
    int32_t renderStyle;
    int32_t transparency;
    int32_t hiddenLines;
};

class JobOpenGL3DView : public Window
{
public:
    // Render styles.
    enum : int32_t {
        StyleWireframe = 0,
        StyleWireframe2D = 1,
        StyleWireframeHLR = 2,
        StyleSolid = 3,
        StyleShaded = 4,
        StyleSolidLines = 5,
        StyleShadedLines = 6
    };
    // Interaction modes.
    static constexpr int32_t ModeSelect = 1;
    static constexpr int32_t ModePickPoint = 17;
    // Requests to the container beyond its own kinds: a typed character.
    // Outside the container's request kinds.
    static constexpr int32_t RequestTypedChar = 100;
    // The undo list's memory bound.
    static constexpr int64_t UndoMemoryLimit = 33554432;

    JobOpenGL3DView(Window* parent, int32_t mode, int32_t promptAllowed,
                    JobOpenGLViewSettings* settings);
    ~JobOpenGL3DView() override;

    // Creates the child window in the parent at the rectangle.
    bool CreateViewWindow(HWND parentHandle, const RECT& rect, uint32_t style);
    void OnDestroy() override;
    LRESULT OnMessage(const WinMessage& message) override;
    // Each paint renders one frame.
    LRESULT OnPaint(const WinMessage& message) override;

    // ---- context and paint cycle (JobOpenGL3DViewContext.cpp) -----------------------
    bool CreateContext();
    bool EnsureContext();
    bool LockContext();
    void UnlockContext();
    void ReleaseGL(int32_t deleteContext, int32_t clearCaches);
    void ClearScene();
    bool RemoveDrawableAt(int32_t index, int32_t flag);
    void ReleaseDrawableGL(oglDrawable* drawable);
    uint32_t NewDisplayLists(int32_t count);
    void DeleteDisplayLists(uint32_t base, int32_t count);
    int32_t GenTextures(int32_t n, uint32_t* names);
    void DeleteTextures(int32_t n, const uint32_t* names);
    bool HasContext() const { return glContext != nullptr; }
    double RenderFrame(int32_t force, int32_t fullRedraw);
    // Draws a frame now and returns the pixels of the frame copy: 24 bits per
    // pixel, rows bottom up, blue first; null without a frame copy.
    const uint8_t* FramePixels(int32_t& width, int32_t& height, int32_t& stride) const;

    // ---- cameras and draw context (JobOpenGL3DViewCamera.cpp) -------------------------
    void GetViewportRect(int32_t out[4], int32_t index) const;
    int32_t SetCurrentViewport(int32_t index, int32_t force, int32_t reset);
    int32_t ApplyViewportCamera(int32_t reset);
    void FillDrawContext();
    double PixelSize(int32_t pixels);
    Point3D UnprojectPoint(int32_t x, int32_t y, int32_t toJob);
    // The job point under the window point on the level plane at the height;
    // where the line of sight runs level, the point at the view's middle depth.
    Point3D LevelPoint(int32_t x, int32_t y, double height);
    // Window point (y from the top) of a job point, with its depth.
    bool WorldToScreen(const Point3D& point, double& x, double& y, double* depth = nullptr);
    void ProjectBox(int32_t out[4], const Rect3D& box, int32_t inJob);
    Camera3D& CurrentCamera();
    Point3D GetEyePoint();
    Rect3D ToGLCoordinates(const Rect3D& box) const;
    const Point3D& OriginOffset() const { return originOffset; }

    // ---- extents, standard views, zoom (JobOpenGL3DViewCamera.cpp) -----------------------
    // Recomputes the scene box from the shown drawables; the origin offset
    // follows the box's centre.
    void UpdateExtents(int32_t rebuild, int32_t changedOnly);
    // Grows the scene box to take in a box (in job coordinates) while the
    // picture stays as it is: the origin offset stays, parallel cameras keep
    // their scale on the screen, and only the depth that can be seen grows.
    // False when the box was inside already.
    bool TakeIntoScene(const Rect3D& box);
    double RadiusOf(const Rect3D& box) const;
    void SetStandardView(int32_t index, int32_t animate, int32_t fit, int32_t redraw);
    void ZoomToFit(int32_t animate, int32_t marginPixels);
    void ZoomBy(double factor);
    // Plays a pending camera change from the kept camera to the current one
    // over the duration (Escape ends it early); the frames drawn.
    int32_t AnimateCamera(double durationMs);
    // Moves the camera sideways so that the cursor point comes to the
    // middle of the view.
    void RecentreOnCursor();
    const Rect3D& SceneBox() const { return sceneBox; }
    double SceneRadius() const { return sceneRadius; }

    // ---- drawables and selection (JobOpenGL3DViewScene.cpp) -------------------------------
    void AddDrawable(oglDrawable* drawable, int32_t intoWorkingSet);
    int32_t RemoveDrawable(oglDrawable* drawable, int32_t flag);
    oglDrawable* GetDrawable(int32_t index, int32_t fromAll) const;
    int32_t GetDrawableCount(int32_t all) const;
    oglDrawable* FindDrawableForObject(const void* object, int32_t from, int32_t to) const;
    oglDrawable* FindDrawableById(int64_t id, int32_t inAll) const;
    int32_t AnySelected() const;
    int32_t CountSelected() const;
    oglDrawable* GetSelected(int32_t n) const;
    int32_t CollectSelected(DynPtrArray<oglDrawable>& out) const;
    int32_t Select(oglDrawable* drawable);
    int32_t Deselect(oglDrawable* drawable);
    int32_t SelectOnly(oglDrawable* drawable);
    int32_t SelectNone(int32_t alsoClippingPlanes);
    int32_t SelectAll();
    int32_t InvertSelection();
    int32_t IsShown(const oglDrawable* drawable, int32_t checkLayers) const;
    int32_t SetKindFilter(int32_t mask, int32_t refresh);
    int32_t ShowsKind(int32_t kind) const { return (kindFilter & kind) != 0; }
    void AddTemporary(oglDrawable* drawable);
    void RemoveTemporary(oglDrawable* drawable);
    int32_t DeleteObjectsById(const DynArray<int64_t>& ids);
    // The drawables showing the ids, in the ids' order; their number.
    int32_t ObjectsByIds(const DynArray<uint64_t>& ids, DynPtrArray<oglDrawable>& out) const;
    // Hides the drawables in the view's current layout, or shows them again.
    void HideDrawables(const DynPtrArray<oglDrawable>& drawables);
    void ShowDrawables(const DynPtrArray<oglDrawable>& drawables);
    // Puts the drawable in the place of the one showing the id; with the
    // replace action bound, the container takes the old object out of its
    // document and the new one in first (a drawable it refused is deleted).
    int32_t ReplaceObjectById(int64_t id, oglDrawable* replacement);
    void AddObject(oglDrawable* drawable);
    // Removes the drawables showing the ids, then the remove action takes
    // their objects out of the document; the number removed.
    int32_t RemoveDrawablesByIds(const DynArray<int64_t>& ids);
    // A selected drawable that is not read-only (any, with includeLocked),
    // or, with withClippingPlanes, a selected clipping plane.
    int32_t HasSelection(int32_t includeLocked, int32_t withClippingPlanes) const;

    // ---- actions bound to command words (JobOpenGL3DViewTools.cpp) ------------------
    // Action codes.
    enum : int32_t {
        ActionEdit = 1,
        ActionDelete = 2,
        ActionDragGrips = 3,
        ActionSelectWindow = 4,
        ActionRemoveObjects = 5,
        ActionGripWindow = 8,
        ActionReplaceObject = 9,
        ActionAddObject = 10,
        ActionCodeCount = 16
    };
    // A later binding of the same action wins.
    void AddActionWord(int32_t code, const VokText& word);
    const VokText& ActionWord(int32_t code) const;
    // Runs the action's word at once (queued: as a typed line, after the
    // running word and ending waits as the word says); 1 when a bound word
    // ran or was started.
    int32_t RaiseAction(int32_t code, int32_t queued = 0);

    // ---- undo and commands (JobOpenGL3DViewScene.cpp) -------------------------------------
    void AddUndo(oglCommand* command);
    oglCommand* TopUndo() const;
    void DropTopUndo();
    int32_t UndoCount() const { return undoStack.Count(); }
    void StartCommand(oglCommand* command);
    void EndCommand(oglCommand* command);

    // ---- rebuild (JobOpenGL3DViewScene.cpp) ------------------------------------------------
    int32_t BeginRebuild(int32_t kind, int32_t resetNow);
    void EndRebuild(int32_t updateExtents, int32_t clearDrawableFlags);
    void Rebuild();
    void Repaint();
    int32_t IsUpdating() const { return paintSuspended; }

    // ---- frame rendering (JobOpenGL3DViewRender.cpp) ----------------------------------------
    int32_t RenderScene(int32_t forceFull, int32_t captureVideo);
    void RenderViewport(int32_t index);
    void PrepareFrame();
    // Marks the drawables inside the viewport; the largest pass count.
    int32_t CullObjects(Camera3D& camera, const int32_t rect[4]);
    void ClearBackground();
    void SetRenderStyle(int32_t style);
    int32_t GetRenderStyle() const;
    RGBColour GetStyleColour(int32_t id) const;
    void SetGLColour(RGBColour colour, int32_t avoidBackground);
    int32_t IsSelectionMode() const { return renderMode == GL_SELECT_MODE; }
    void SetCulling(int32_t on) { cullingEnabled = on; }

    // ---- picking (JobOpenGL3DViewPick.cpp) --------------------------------------------------
    // The GL selection name nearest the eye at the window point, 0 for none.
    uint32_t PickName(int32_t x, int32_t y, int32_t kindMask);
    oglDrawable* FindDrawableByName(uint32_t name) const;
    // Click selection at a window point: selects the object there (Shift
    // toggles), or clears the selection over empty space.
    oglDrawable* ClickSelect(int32_t x, int32_t y, int32_t shift);

    // ---- interaction mode, snapping and display switches ---------------------------------
    int32_t GetMode() const { return mode; }
    // The previous mode.
    int32_t SetMode(int32_t newMode)
    {
        const int32_t old = mode;
        mode = newMode;
        return old;
    }
    uint32_t GetSnapFlags() const { return snapFlags; }
    uint32_t SetSnapFlags(uint32_t flags)
    {
        const uint32_t old = snapFlags;
        snapFlags = flags;
        return old;
    }
    void AddSnapFlags(uint32_t bits) { snapFlags |= bits; }
    void RemoveSnapFlags(uint32_t bits) { snapFlags &= ~bits; }
    void SetSnapFlagsOnOff(uint32_t bits, int32_t on)
    {
        if (on)
            AddSnapFlags(bits);
        else
            RemoveSnapFlags(bits);
    }
    int32_t TestViewFlag(uint32_t flag) const { return (viewFlags & flag) != 0 ? 1 : 0; }
    void SetViewFlag(uint32_t flag, int32_t on)
    {
        viewFlags = on ? (viewFlags | flag) : (viewFlags & ~flag);
    }
    // The switches behind the buttons 6008, 6013 and 6040; 0 for another id.
    int32_t GetViewSwitch(int32_t button) const;
    void SetViewSwitch(int32_t button, int32_t on);
    // Transparency and hidden-line drawing of the active viewport.
    int32_t GetTransparency() const;
    void SetTransparency(int32_t on);
    int32_t GetHiddenLines() const;
    void SetHiddenLines(int32_t on);

    // ---- draw fragments and point input (JobOpenGL3DViewScene.cpp) -----------------------
    // The view owns the fragment from then on.
    oglDrawFragment* AddDrawFragment(oglDrawFragment* fragment);
    // Removes and deletes the fragment; its index, -1 when not there.
    int32_t RemoveDrawFragment(oglDrawFragment* fragment);
    int32_t DrawFragmentCount() const { return fragments.Count(); }
    // The fragments in draw order, active ones only.
    void DrawFragments(bool overlay);
    // Window-pixel drawing over the scene (y down, no depth test, no
    // lighting); EndWindowPixels puts the matrices and states back.
    void BeginWindowPixels();
    void EndWindowPixels();
    // Axes of the construction plane of the current standard view: normal,
    // up and right (plan for a free camera).
    void ConstructionPlaneAxes(Point3D& normal, Point3D& up, Point3D& right);
    // The points picked in the current point input.
    void AddPickedPoint(const Point3D& p) { pickedPoints.InsertAt(p, -1); }
    void RemoveLastPickedPoint()
    {
        if (pickedPoints.Count() > 0)
            pickedPoints.RemoveAt(pickedPoints.Count() - 1);
    }
    Point3D LastPickedPoint() const;
    void ClearPickedPoints() { pickedPoints.RemoveAll(); }

    // ---- owner and requests ------------------------------------------------------------------
    LRESULT NotifyContainer(WPARAM kind, LPARAM argument);
    // The right-button menu: the container's entries, its own and the
    // selected objects', tracked at the screen point; the chosen entry's
    // word runs as a typed line.
    void ShowContextMenu(POINT screenPoint);
    LRESULT OnContextMenu(const WinMessage& message) override;
    // While set, hover tips stay away.
    int32_t contextMenuOpen = 0;
    int64_t CurrentLayoutId() const { return 0; }
    LayerManager* GetLayerManager() { return &layers; }
    const RenderState& GetRenderState() const { return renderState; }
    void SetJob(ManualNestJob* shown) { job = shown; }
    ManualNestJob* GetJob() const { return job; }
    ViewerInfo& Viewer() const;

    static constexpr GLenum GL_RENDER_MODE = 0x1C00;
    static constexpr GLenum GL_SELECT_MODE = 0x1C02;

    // ---- fields -----------------------------------------------------------------------------
    JobOpenGLViewSettings* settings;
    JobOpenGLViewSettings* ownSettings;
    Window* ownerWindow;
    ManualNestJob* job;
    HDC windowDC;
    // Holds the context's drawable; frames are copied into the view's window.
    OffscreenGLWindow glWindow;
    HGLRC glContext;
    int32_t destroyed;
    int32_t stencilBits;
    int32_t depthBits;
    int32_t doubleBuffered;
    int32_t clientRect[4];
    HBITMAP dibBitmap;
    uint8_t* dibBits;
    int32_t dibSize[2];
    int32_t useFrameCopy;
    int32_t paintSuspended;
    int32_t redrawAll;
    int32_t fullResetPending;
    int32_t mode;
    int32_t defaultMode;
    int32_t promptAllowed;
    int32_t detailLevel;
    int32_t lightingOn;
    uint32_t lightFlags;
    GLenum renderMode;
    int32_t renderTarget;
    int32_t pickPoint[2];
    int32_t pickSize[2];
    DynPtrArray<ViewportEntry> viewports{true};
    int32_t activeViewport;
    int32_t requestedViewport;
    Rect3D sceneBox;
    double sceneRadius;
    Point3D originOffset;
    double nearPlane;
    double farPlane;
    double extentMargin;
    int32_t extentRounding;
    int32_t transitionPending;
    Camera3D transitionStart;
    RenderState renderState;
    RGBColour backgroundColour;
    int32_t hasBackgroundColour;
    int32_t kindFilter;
    int32_t pickKindMask;
    int32_t cullingEnabled;
    LayerManager layers;
    DynPtrArray<oglDrawable> allDrawables{true};
    DynPtrArray<oglDrawable> workingSet{false};
    DynPtrArray<oglDrawable> clippingPlanes{true};
    DynPtrArray<oglDrawable> temporaries{true};
    DynPtrArray<oglCommand> undoStack{true};
    DynPtrArray<oglCommand> currentCommands{false};
    oglDrawable* hoverObject;
    Point3D cursorPoint;
    Point3D commandPoint;
    VokText lastCommandText;
    VokText commandArgument;
    VokText typedInput;
    double lastFrameMs;
    int64_t framesDrawn;
    DynPtrArray<oglDrawFragment> fragments{false};
    DynArray<Point3D> pickedPoints;
    // Drawing attributes of the input lines, and the construction-input flag.
    int32_t inputLineSpacing = 0;
    int32_t inputLineColour = -1;
    int32_t inputLineAlternate = 0;
    int32_t constructionInput = 0;
    uint32_t optionWord = 8;
    // How long a camera change is animated, when it is.
    double cameraAnimationMs = 400.0;
    uint32_t snapFlags = 0;
    uint32_t viewFlags = 0;
    int32_t viewSwitches[3] = {0, 0, 0};
    int32_t hiddenLineAllowed = 1;
    int32_t displayVariant = 0;
    int32_t flyMode = 0;
    int32_t colouringMode = 0;
    // The window point of the last click that answered a point prompt.
    int32_t inputClick[2] = {0, 0};
    // The key flags (MK_SHIFT, MK_CONTROL) of that click.
    int32_t inputClickKeys = 0;
    // The character of a key a point prompt took at its key-down; 0 none.
    char16_t swallowedChar = 0;
    // Set by the container while the user has typed part of a line, so that
    // Backspace takes a character back instead of deleting the selection.
    int32_t typedTextPending = 0;
    // The objects handed to the remove, add and replace actions: the
    // objects taken out, and the one object put in (which the container
    // may change or clear).
    DynPtrArray<Storable> replacedObjects{false};
    Storable* pendingObject = nullptr;
    VokText actionWords[ActionCodeCount];
};

#endif
