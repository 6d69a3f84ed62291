// The rendering context, display lists and the paint cycle of the 3D view.
#include "views/jobview/JobOpenGL3DView.h"

#include "views/commands/oglCommand.h"
#include "views/glshell/GLConstants.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/opengl/PixelFormat.h"
#include "views/scene/oglDrawable.h"

// Keeps one rendering context for the view and the display lists, textures and drawables that
// depend on it. CreateContext builds the context on a hidden drawable the first time it is needed,
// and LockContext and UnlockContext bracket GL work. These brackets nest: ReleaseGL holds a lock
// while ClearScene deletes lists through helpers that lock again. Teardown runs from the
// drawables' lists down to the context and then the window resources, because lists can only be
// deleted while the context lives. RenderFrame times one pass of RenderScene, and FramePixels
// exposes the bitmap that pass copied.
bool JobOpenGL3DView::CreateContext()
{
    if (glContext)
        return true;
    if (destroyed || !m_handle)
        return false;
    if (!OpenGLLib.IsLoaded() && !OpenGLLib.LoadOpenGL())
        return false;
    if (!windowDC)
        windowDC = GetDC(m_handle);
    if (!windowDC)
        return false;
    // The view's own window keeps no pixel format: the context draws into a
    // hidden window and each frame is copied across.
    RECT client;
    ::GetClientRect(m_handle, &client);
    if (!glWindow.Ensure(client.right - client.left, client.bottom - client.top))
        return false;
    HDC drawableDC = glWindow.DC();
    PIXELFORMATDESCRIPTOR format;
    const int32_t index = ChooseBestPixelFormat(drawableDC, GetDeviceCaps(windowDC, BITSPIXEL), 0,
                                                0, 1, 0, &format, 0);
    if (index <= 0)
        return false;
    // A pixel format must be set on the device context before wglCreateContext will accept it.
    if (!SetPixelFormat(drawableDC, index, &format))
        return false;
    glContext = OpenGLLib.WRAP_wglCreateContext(drawableDC);
    if (!glContext)
        return false;
    // A context that can't be locked is deleted and nulled, so glContext is non-null only for a
    // usable one and a later call tries again.
    if (!LockContext()) {
        OpenGLLib.WRAP_wglDeleteContext(glContext);
        glContext = nullptr;
        return false;
    }
    stencilBits = format.cStencilBits;
    depthBits = format.cDepthBits;
    doubleBuffered = (format.dwFlags & PFD_DOUBLEBUFFER) != 0;
    OpenGLLib.SetVersionFromText(reinterpret_cast<const char*>(OpenGLLib.WRAP_glGetString(GL_VERSION)));
    OpenGLLib.WRAP_glEnable(GL_DEPTH_TEST);
    // With GL_LEQUAL a fragment at the same depth as the one already drawn still passes, so a
    // later pass can draw over an earlier one on the same surface.
    OpenGLLib.WRAP_glDepthFunc(GL_LEQUAL);
    UnlockContext();
    return true;
}

// True means that this call made the context. False covers both a context that already existed and
// a failed creation.
bool JobOpenGL3DView::EnsureContext()
{
    if (glContext)
        return false;
    return CreateContext();
}

bool JobOpenGL3DView::LockContext()
{
    if (!glContext || !OpenGLLib.LockContext(glContext))
        return false;
    // The client rectangle is read again at the lock, so code between lock and unlock works with
    // the current window size. With another render target clientRect stays as it was.
    if (renderTarget == 0 && m_handle) {
        RECT client;
        ::GetClientRect(m_handle, &client);
        clientRect[0] = client.left;
        clientRect[1] = client.top;
        clientRect[2] = client.right;
        clientRect[3] = client.bottom;
        // A grown view needs a drawable as large.
        glWindow.Ensure(client.right - client.left, client.bottom - client.top);
    }
    return true;
}

void JobOpenGL3DView::UnlockContext()
{
    if (glContext)
        OpenGLLib.UnlockContext(glContext, 0);
}

void JobOpenGL3DView::ReleaseGL(int32_t deleteContext, int32_t clearCaches)
{
    if (clearCaches) {
        undoStack.DeleteAll();
        currentCommands.Clear();
    }
    // ClearScene needs a current context to delete lists and textures, so it runs only under a
    // lock.
    if (glContext && LockContext()) {
        ClearScene();
        UnlockContext();
    } else {
        // Without a context the lists went with it; the objects still go.
        temporaries.DeleteAll();
        workingSet.Clear();
        allDrawables.DeleteAll();
        clippingPlanes.DeleteAll();
    }
    if (deleteContext && glContext) {
        // The context is made non-current before it is deleted, if the record says it is the
        // current one.
        if (OpenGLLib.CurrentRecord() && OpenGLLib.CurrentRecord()->rc == glContext)
            OpenGLLib.WRAP_wglMakeCurrent(nullptr, nullptr);
        OpenGLLib.WRAP_wglDeleteContext(glContext);
        glContext = nullptr;
    }
    // The hidden window goes after the context that draws into it. Nulling windowDC makes the next
    // CreateContext fetch a new one.
    if (deleteContext) {
        glWindow.Destroy();
        if (windowDC && m_handle)
            ReleaseDC(m_handle, windowDC);
        windowDC = nullptr;
        if (dibBitmap)
            DeleteObject(dibBitmap);
        dibBitmap = nullptr;
        dibBits = nullptr;
        dibSize[0] = dibSize[1] = 0;
    }
}

void JobOpenGL3DView::ClearScene()
{
    // These loops run backwards because removing an entry shifts the ones behind it.
    for (int32_t i = temporaries.Count() - 1; i >= 0; --i) {
        ReleaseDrawableGL(temporaries.Items()[i]);
        temporaries.RemoveAt(i, true);
    }
    // Attachers stay in the list, since RemoveDrawableAt refuses them.
    for (int32_t i = allDrawables.Count() - 1; i >= 0; --i)
        RemoveDrawableAt(i, 0);
    for (int32_t i = clippingPlanes.Count() - 1; i >= 0; --i) {
        ReleaseDrawableGL(clippingPlanes.Items()[i]);
        clippingPlanes.RemoveAt(i, true);
    }
    for (int32_t i = 0; i < layers.Count(); ++i) {
        LayerDef* layer = layers.At(i);
        for (int32_t k = 0; k < 4; ++k) {
            if (layer->lists[k])
                DeleteDisplayLists(layer->lists[k], 1);
            layer->lists[k] = 0;
        }
        // A layer without lists must be dirty, or nothing would tell that they need building
        // again.
        layer->MarkDirty();
    }
}

bool JobOpenGL3DView::RemoveDrawableAt(int32_t index, int32_t flag)
{
    if (index < 0 || index >= allDrawables.Count())
        return false;
    oglDrawable* drawable = allDrawables.Items()[index];
    if (drawable && drawable->GetKind() == oglDrawable::KindAttacher)
        return false;
    // The working set shares its pointers with allDrawables, so its entries go first and without
    // deletion. Otherwise it would keep a dangling pointer.
    for (int32_t i = workingSet.Count() - 1; i >= 0; --i)
        if (workingSet.Items()[i] == drawable)
            workingSet.RemoveAt(i, false);
    ReleaseDrawableGL(drawable);
    allDrawables.RemoveAt(index, true);
    return true;
}

void JobOpenGL3DView::ReleaseDrawableGL(oglDrawable* drawable)
{
    if (!drawable)
        return;
    if (glContext) {
        drawable->FreeLists(this);
        drawable->ReleaseAllTextures(this);
    } else {
        // With no context there is nothing to delete in GL, so the list numbers are just
        // forgotten.
        drawable->listBase = 0;
        drawable->listCount = 0;
        drawable->ReleaseLayers(this);
    }
    // The hover pointer must not outlive the drawable.
    if (hoverObject == drawable)
        hoverObject = nullptr;
}

// Returns the first of count consecutive list numbers, or 0 when the count is not positive, the
// lock fails or GL has no such range.
uint32_t JobOpenGL3DView::NewDisplayLists(int32_t count)
{
    if (count <= 0 || !LockContext())
        return 0;
    const uint32_t base = OpenGLLib.WRAP_glGenLists(count);
    UnlockContext();
    return base;
}

void JobOpenGL3DView::DeleteDisplayLists(uint32_t base, int32_t count)
{
    if (!base || count <= 0 || !LockContext())
        return;
    OpenGLLib.WRAP_glDeleteLists(base, count);
    UnlockContext();
}

// Returns n, or 0 with names left untouched when the arguments or the lock fail.
int32_t JobOpenGL3DView::GenTextures(int32_t n, uint32_t* names)
{
    if (n <= 0 || !names || !LockContext())
        return 0;
    OpenGLLib.WRAP_glGenTextures(n, names);
    UnlockContext();
    return n;
}

void JobOpenGL3DView::DeleteTextures(int32_t n, const uint32_t* names)
{
    if (n <= 0 || !names || !LockContext())
        return;
    OpenGLLib.WRAP_glDeleteTextures(n, names);
    UnlockContext();
}

double JobOpenGL3DView::RenderFrame(int32_t force, int32_t fullRedraw)
{
    LARGE_INTEGER frequency, start, end;
    const bool timed = QueryPerformanceFrequency(&frequency) && QueryPerformanceCounter(&start);
    const DWORD ticks = GetTickCount();
    RenderScene(fullRedraw, 0);
    double ms = 0;
    // Ticks become milliseconds: at 10,000,000 ticks a second, a difference of 250,000 gives 25
    // ms. Without the performance counter the coarser GetTickCount is used.
    if (timed && QueryPerformanceCounter(&end))
        ms = double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
    else
        ms = double(GetTickCount() - ticks);
    lastFrameMs = ms;
    ++framesDrawn;
    return force ? ms : 0;
}

const uint8_t* JobOpenGL3DView::FramePixels(int32_t& width, int32_t& height,
                                            int32_t& stride) const
{
    width = dibSize[0];
    height = dibSize[1];
    // Bitmap rows are padded to four bytes: a width of 101 needs 303 bytes and gets a stride of
    // 304. The rows run bottom-up, and the pointer holds only until the bitmap is made again or
    // released.
    stride = (width * 3 + 3) & ~3;
    return dibBits;
}
