/*
 * Runs the window side of a 3D view: its creation and teardown, painting, and the turning of mouse
 * and keyboard messages into picks, selections and requests to the container. The constructor only
 * prepares state; CreateViewWindow then makes the window. OnMessage branches on mode, stores what
 * a click or key gave, and calls NotifyContainer, whose receiver answers before the call returns.
 * Drawing is left to OnPaint, with redrawAll carrying the need for a full redraw from a resize to
 * the next paint.
 */
#include "views/jobview/JobOpenGL3DView.h"

#include "views/scene/oglDrawFragment.h"

#include "database/VokDatabase.h"
#include "gui/draw/Display.h"
#include "views/commands/oglCommand.h"
#include "views/glshell/GLConstants.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/oglDrawable.h"
#include "views/settings/JobOpenGLViewSettings.h"
#include "views/settings/ViewerInfo.h"

JobOpenGL3DView::JobOpenGL3DView(Window* parent, int32_t interactionMode, int32_t allowPrompt,
                                 JobOpenGLViewSettings* viewSettings)
    : Window(parent, nullptr, WS_CHILD | WS_VISIBLE), settings(viewSettings),
      ownSettings(nullptr), ownerWindow(nullptr), job(nullptr), windowDC(nullptr),
      glContext(nullptr), destroyed(0), stencilBits(0), depthBits(16), doubleBuffered(0),
      dibBitmap(nullptr), dibBits(nullptr), useFrameCopy(1), paintSuspended(0), redrawAll(1),
      fullResetPending(1), mode(interactionMode), defaultMode(interactionMode),
      promptAllowed(allowPrompt), detailLevel(0), lightingOn(-1), lightFlags(3),
      renderMode(GL_RENDER), renderTarget(0), activeViewport(1), requestedViewport(1),
      sceneRadius(1000), nearPlane(0), farPlane(4000), extentMargin(0), extentRounding(-1),
      transitionPending(0), hasBackgroundColour(0), kindFilter(-1), pickKindMask(-1),
      cullingEnabled(1), hoverObject(nullptr), lastFrameMs(0), framesDrawn(0)
{
    // Paint messages reach OnPaint through the window's display.
    SetDisplay(new Display(this));
    // A view given no settings keeps its own.
    if (!settings)
        settings = ownSettings = new JobOpenGLViewSettings();
    for (int32_t i = 0; i < 4; ++i)
        clientRect[i] = 0;
    dibSize[0] = dibSize[1] = 0;
    pickPoint[0] = pickPoint[1] = 0;
    pickSize[0] = pickSize[1] = 16;
    // Entry 0 is the whole window, entry 1 the one viewport.
    viewports.InsertAt(new ViewportEntry(), -1);
    // activeViewport and requestedViewport both start at 1, so the list needs this second entry
    // from the outset.
    viewports.InsertAt(new ViewportEntry(), -1);
    sceneBox = Rect3D(1000, -1000, -1000, 1000, -1000, 1000);
}

JobOpenGL3DView::~JobOpenGL3DView()
{
    DestroyLiveWindow();
    // OnDestroy makes the same call, so ReleaseGL has to bear running twice for one view.
    ReleaseGL(1, 1);
    for (int32_t i = 0; i < fragments.Count(); ++i)
        delete fragments.Items()[i];
    // The pointers now dangle, so they are dropped before the list itself is destroyed.
    fragments.Clear();
    // Null when the caller supplied the settings, which then stay the caller's to free.
    delete ownSettings;
}

bool JobOpenGL3DView::CreateViewWindow(HWND parentHandle, const RECT& rect, uint32_t style)
{
    // CS_OWNDC gives the window a device context of its own, so the pixel format and GL binding
    // set on it persist between paints.
    if (!RegisterOwnClass(4, CS_OWNDC | CS_DBLCLKS, -1))
        return false;
    HWND handle = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(m_className.CStr()),
                                  reinterpret_cast<LPCWSTR>(u""),
                                  style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parentHandle,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle)
        return false;
    // Messages sent while CreateWindowExW runs come before this pointer is stored, so the client
    // size is read directly below instead of waiting for a WM_SIZE.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_handle = handle;
    RECT client;
    ::GetClientRect(handle, &client);
    clientRect[0] = client.left;
    clientRect[1] = client.top;
    clientRect[2] = client.right;
    clientRect[3] = client.bottom;
    return true;
}

void JobOpenGL3DView::OnDestroy()
{
    // The GL resources go first, while the window and its device context still exist.
    ReleaseGL(1, 1);
    destroyed = 1;
    Window::OnDestroy();
}

LRESULT JobOpenGL3DView::NotifyContainer(WPARAM kind, LPARAM argument)
{
    // ownerWindow, when set, takes precedence over the parent. With neither, the result is 0,
    // which callers read as a refusal.
    Window* owner = ownerWindow ? ownerWindow : Parent();
    if (!owner || !owner->Handle())
        return 0;
    return SendMessageW(owner->Handle(), VokMsgViewRequest, kind, argument);
}

// The user's viewer settings as the database read them (reading leaves the
// colour table filled); the defaults until they are read.
ViewerInfo& JobOpenGL3DView::Viewer() const
{
    VokDatabase* database = VokDatabase::Get();
    if (database && database->viewer && database->viewer->FindColour(100))
        return *database->viewer;
    // One set of defaults is shared by the views and lives until the program ends. A later call
    // may return the database's object instead, so callers should not hold on to the reference.
    static ViewerInfo* viewer = nullptr;
    if (!viewer) {
        viewer = new ViewerInfo();
        viewer->Normalise();
    }
    return *viewer;
}

LRESULT JobOpenGL3DView::OnPaint(const WinMessage&)
{
    // While painting is suspended redrawAll stays set, so the first paint afterwards is still a
    // full one.
    if (!paintSuspended) {
        if (transitionPending)
            AnimateCamera(cameraAnimationMs);
        RenderFrame(0, redrawAll);
        redrawAll = 0;
    }
    return 1;
}

LRESULT JobOpenGL3DView::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_ERASEBKGND:
        // A nonzero answer tells Windows the background is dealt with, which avoids a flash of the
        // class brush between frames.
        return 1;
    case WM_SIZE:
        clientRect[0] = clientRect[1] = 0;
        clientRect[2] = LOWORD(message.lParam);
        clientRect[3] = HIWORD(message.lParam);
        redrawAll = 1;
        return 0;
    case WM_LBUTTONDOWN:
        // A child window does not gain the keyboard focus from a click by itself; without this the
        // Enter, Escape and typed characters handled below would go elsewhere.
        SetFocus(message.window);
        if (mode == ModePickPoint) {
            // The waiting prompt reads the point from the click: the view's
            // point at level 0, or the design prompt's at its own level.
            inputClick[0] = int16_t(LOWORD(message.lParam));
            // Mouse coordinates are signed 16-bit values: 0xFFFF must become -1, not 65535, when
            // the pointer is left of or above the client area.
            inputClick[1] = int16_t(HIWORD(message.lParam));
            inputClickKeys = int32_t(message.wParam);
            commandPoint = LevelPoint(int16_t(LOWORD(message.lParam)),
                                      int16_t(HIWORD(message.lParam)), 0.0);
            // Going from the end, a command that leaves the list during Finish does not shift
            // those still to be visited.
            for (int32_t i = currentCommands.Count() - 1; i >= 0; --i)
                currentCommands.Items()[i]->Finish(commandPoint, this);
            NotifyContainer(3, 1);
            return 1;
        }
        if (mode == ModeSelect) {
            DynPtrArray<oglDrawable> before(false), after(false);
            CollectSelected(before);
            ClickSelect(int16_t(LOWORD(message.lParam)), int16_t(HIWORD(message.lParam)),
                        (message.wParam & MK_SHIFT) != 0);
            CollectSelected(after);
            // Counts are compared first, which also keeps the index within both lists. Swapping
            // one selected object for another leaves the count at 1, and the pointer comparison
            // catches it.
            bool changed = before.Count() != after.Count();
            for (int32_t i = 0; !changed && i < after.Count(); ++i)
                changed = before.Items()[i] != after.Items()[i];
            // A selection that waits is given its input.
            if (changed)
                NotifyContainer(3, 1);
            return 1;
        }
        return 0;
    case WM_KEYDOWN:
        // Enter finishes a point prompt without a point, Escape cancels it.
        if (mode == ModePickPoint && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
            swallowedChar = message.wParam == VK_RETURN ? u'\r' : char16_t(27);
            // With request 3 the argument tells how the prompt ended: 1 for a click, 2 for Enter,
            // 3 for Escape. A selection sends 0 for Escape instead.
            NotifyContainer(3, message.wParam == VK_RETURN ? 2 : 3);
            return 1;
        }
        // Enter finishes a waiting selection, Escape cancels it.
        if (mode == ModeSelect && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) &&
            NotifyContainer(4, 0)) {
            // Reached only if the container answered request 4 with nonzero. Otherwise nothing is
            // swallowed and the key's character goes on to the container as typed text.
            swallowedChar = message.wParam == VK_RETURN ? u'\r' : char16_t(27);
            NotifyContainer(3, message.wParam == VK_RETURN ? 2 : 0);
            return 1;
        }
        // Delete, and Backspace while no line is being typed, delete the
        // selection through the container's word.
        if ((message.wParam == VK_DELETE || (message.wParam == VK_BACK && !typedTextPending)) &&
            mode != ModePickPoint && HasSelection(0, 1) && RaiseAction(ActionDelete, 1))
            return 1;
        return 0;
    case WM_MOUSEMOVE:
        if (fragments.Count() > 0) {
            cursorPoint = LevelPoint(int16_t(LOWORD(message.lParam)),
                                     int16_t(HIWORD(message.lParam)), 0.0);
            // Each fragment sees the move even after one has asked for a redraw, because |= does
            // not short-circuit.
            int32_t redraw = 0, rebuild = 0;
            for (int32_t i = 0; i < fragments.Count(); ++i) {
                redraw |= fragments.Items()[i]->OnMouseMove(this);
                rebuild |= fragments.Items()[i]->NeedsSceneRebuild();
            }
            // The mode is tested before each Track, so tracking stops once a command takes the
            // view out of point picking.
            for (int32_t i = currentCommands.Count() - 1; mode == ModePickPoint && i >= 0; --i)
                currentCommands.Items()[i]->Track(cursorPoint, this);
            // The rebuild comes before the repaint so that the new frame shows the rebuilt scene.
            if (redraw && rebuild)
                Rebuild();
            if (redraw || currentCommands.Count() > 0)
                Repaint();
            return 1;
        }
        // With no fragments a move matters only to a point prompt with running commands; other
        // moves are left unhandled.
        if (mode == ModePickPoint && currentCommands.Count() > 0) {
            cursorPoint = LevelPoint(int16_t(LOWORD(message.lParam)),
                                     int16_t(HIWORD(message.lParam)), 0.0);
            for (int32_t i = currentCommands.Count() - 1; i >= 0; --i)
                currentCommands.Items()[i]->Track(cursorPoint, this);
            Repaint();
            return 1;
        }
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog this keeps characters and arrow keys coming here instead of serving as
        // dialog navigation.
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_CHAR:
        // The character of an Enter or Escape that a point prompt took at
        // its key-down would run or cancel the typed line as well.
        if (swallowedChar && message.wParam == WPARAM(swallowedChar)) {
            swallowedChar = 0;
            return 1;
        }
        // A different character clears the mark too, so a stale one cannot swallow an Enter or
        // Escape pressed later.
        swallowedChar = 0;
        NotifyContainer(RequestTypedChar, LPARAM(message.wParam));
        return 1;
    default:
        return 0;
    }
}
