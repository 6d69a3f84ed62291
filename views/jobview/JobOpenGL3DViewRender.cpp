// Frame rendering: the viewports, their lights and passes, culling and the
// presentation of the frame through the frame copy.
#include "views/jobview/JobOpenGL3DView.h"

#include "views/scene/oglDrawFragment.h"

#include "views/commands/oglCommand.h"
#include "views/glshell/GLConstants.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/oglDrawable.h"
#include "views/settings/ViewerInfo.h"

// Draws a frame of the scene and brings it to the window. RenderScene locks the context, has
// PrepareFrame rebuild dirty drawables, clears the background, calls RenderViewport and then
// copies the pixels through a bitmap or swaps buffers. RenderViewport sets camera and lights, lets
// CullObjects decide who takes part and in how many passes, and draws pass by pass. PickName
// reuses it with renderMode set to GL_SELECT, which skips lights, temporaries and fragments. The
// style setters change the requested viewport and ask for a repaint.
RGBColour JobOpenGL3DView::GetStyleColour(int32_t id) const
{
    // Number 100 is the background: the view's own colour comes first, then the viewer's, then
    // black. Other unknown numbers give white.
    if (id == 100 && hasBackgroundColour)
        return backgroundColour;
    if (ColourObject* colour = Viewer().FindColour(id))
        return colour->colour;
    return id == 100 ? RGBColour(0, 0, 0) : RGBColour(255, 255, 255);
}

void JobOpenGL3DView::SetGLColour(RGBColour colour, int32_t avoidBackground)
{
    OpenGLLib.SetColour(colour, avoidBackground);
}

// A style out of range is ignored. The requested viewport must be a valid index, as it is not
// checked here.
void JobOpenGL3DView::SetRenderStyle(int32_t style)
{
    if (style < StyleWireframe || style > StyleShadedLines)
        return;
    viewports.Items()[requestedViewport]->renderStyle = style;
    Rebuild();
}

int32_t JobOpenGL3DView::GetRenderStyle() const
{
    return viewports.Items()[requestedViewport]->renderStyle;
}

int32_t JobOpenGL3DView::GetTransparency() const
{
    return viewports.Items()[requestedViewport]->transparency;
}

// The setting is stored for any style, but RenderViewport applies it only from StyleSolid upwards.
void JobOpenGL3DView::SetTransparency(int32_t on)
{
    viewports.Items()[requestedViewport]->transparency = on ? 1 : 0;
    Rebuild();
}

int32_t JobOpenGL3DView::GetHiddenLines() const
{
    return viewports.Items()[requestedViewport]->hiddenLines;
}

void JobOpenGL3DView::SetHiddenLines(int32_t on)
{
    viewports.Items()[requestedViewport]->hiddenLines = on ? 1 : 0;
    Rebuild();
}

namespace {

// Maps three button numbers to the slots 0 to 2 of viewSwitches, and others to -1, which reads as
// off and is ignored when set.
int32_t ViewSwitchIndex(int32_t button)
{
    return button == 6008 ? 0 : button == 6013 ? 1 : button == 6040 ? 2 : -1;
}

} // namespace

int32_t JobOpenGL3DView::GetViewSwitch(int32_t button) const
{
    const int32_t i = ViewSwitchIndex(button);
    return i < 0 ? 0 : viewSwitches[i];
}

// Unlike the style setters this asks for no repaint.
void JobOpenGL3DView::SetViewSwitch(int32_t button, int32_t on)
{
    const int32_t i = ViewSwitchIndex(button);
    if (i >= 0)
        viewSwitches[i] = on ? 1 : 0;
}

// Must run with the context locked and before drawing, since Build makes the lists that Draw
// relies on.
void JobOpenGL3DView::PrepareFrame()
{
    renderState.preparing = 1;
    for (int32_t i = 0; i < allDrawables.Count(); ++i) {
        oglDrawable* d = allDrawables.Items()[i];
        // A drawable that has passes but no lists is built even when it is not dirty, for instance
        // after its lists were freed.
        if (d && (d->TestDirty(0x7FFFFFFFu) || (d->listCount == 0 && d->GetPassCount(this) > 0))) {
            d->Build(this, 0);
            // The flags are cleared after the build, so the next frame reuses the lists.
            d->SetDirty(0, 0x7FFFFFFFu);
        }
    }
    for (int32_t i = 0; i < temporaries.Count(); ++i) {
        oglDrawable* d = temporaries.Items()[i];
        if (d && d->TestDirty(0x7FFFFFFFu)) {
            d->Build(this, 1);
            d->SetDirty(0, 0x7FFFFFFFu);
        }
    }
    renderState.preparing = 0;
}

// Marks the objects in view, stores their pass counts and returns the largest one, which bounds
// the pass loop: counts of 1, 3 and 2 give 3.
int32_t JobOpenGL3DView::CullObjects(Camera3D& camera, const int32_t rect[4])
{
    int32_t largest = 0;
    for (int32_t i = 0; i < workingSet.Count(); ++i) {
        oglDrawable* d = workingSet.Items()[i];
        d->SetStateFlag(oglDrawable::StateInView, 0);
        // Reset first, so a hidden or culled object does not keep the count of an earlier frame.
        d->passCount = 0;
        if (!IsShown(d, 1))
            continue;
        // An object with empty bounds has no box to test, so it is never culled.
        if (cullingEnabled && !d->IsEmpty()) {
            ProjectBox(d->screenRect, d->GetBoundsRef(), 1);
            if (d->screenRect[2] < rect[0] || d->screenRect[0] > rect[2] ||
                d->screenRect[3] < rect[1] || d->screenRect[1] > rect[3])
                continue;
        }
        d->SetStateFlag(oglDrawable::StateInView, 1);
        d->passCount = d->GetPassCount(this);
        if (d->passCount > largest)
            largest = d->passCount;
    }
    return largest;
}

void JobOpenGL3DView::ClearBackground()
{
    const RGBColour back = GetStyleColour(100);
    OpenGLLibrary& gl = OpenGLLib;
    // glClear is limited by the scissor box, so the test is off while the whole drawable is
    // cleared.
    gl.WRAP_glDisable(GL_SCISSOR_TEST);
    gl.WRAP_glClearColor(back.Red() / 255.0f, back.Green() / 255.0f, back.Blue() / 255.0f, 1.0f);
    gl.WRAP_glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.WRAP_glEnable(GL_SCISSOR_TEST);
}

void JobOpenGL3DView::RenderViewport(int32_t index)
{
    OpenGLLibrary& gl = OpenGLLib;
    if (index != activeViewport || renderMode == GL_SELECT) {
        activeViewport = index;
    }
    // The camera comes first: ProjectBox in the culling and the light position below both depend
    // on it.
    ApplyViewportCamera(1);
    Camera3D& camera = CurrentCamera();
    int32_t rect[4];
    GetViewportRect(rect, index);
    lightingOn = 0;
    if (renderMode == GL_RENDER) {
        gl.WRAP_glEnable(GL_NORMALIZE);
        // Two-sided lighting also lights faces seen from behind.
        gl.WRAP_glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
        const GLfloat e = 0.8f;
        const GLfloat diffuse[4] = {e, e, e, e};
        const GLfloat noAmbient[4] = {0, 0, 0, e};
        const Point3D toEye = camera.Forward().Negated();
        // The last component 0 makes this a directional light, shining from the eye along the
        // view. GL transforms it by the modelview matrix current at the glLightfv call.
        const GLfloat position[4] = {GLfloat(toEye.x), GLfloat(toEye.y), GLfloat(toEye.z), 0};
        if (lightFlags & 2) {
            gl.WRAP_glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
            gl.WRAP_glLightfv(GL_LIGHT0, GL_SPECULAR, diffuse);
            gl.WRAP_glLightfv(GL_LIGHT0, GL_AMBIENT, noAmbient);
            gl.WRAP_glLightfv(GL_LIGHT0, GL_POSITION, position);
            gl.WRAP_glEnable(GL_LIGHT0);
        } else {
            gl.WRAP_glDisable(GL_LIGHT0);
        }
        // Bit 1 of lightFlags gives the ambient light and bit 2 the light from the eye. A value of
        // 1 leaves an even 0.35, and 3 combines both.
        const GLfloat a = (lightFlags & 1) ? 0.35f : 0.0f;
        const GLfloat ambient[4] = {a, a, a, 1};
        gl.WRAP_glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        gl.WRAP_glEnable(GL_LIGHTING);
        lightingOn = 1;
    } else {
        gl.WRAP_glDisable(GL_LIGHTING);
    }
    gl.WRAP_glLineWidth(1.0f);
    gl.WRAP_glEnable(GL_DEPTH_TEST);
    const int32_t passes = CullObjects(camera, rect);
    int32_t style = viewports.Items()[index]->renderStyle;
    const int32_t transparency =
        style >= StyleSolid ? viewports.Items()[index]->transparency : 0;
    // At a raised detail level the lined and shaded solid styles fall back to StyleSolid, while
    // simpler styles stay. Transparency was already taken from the style before this.
    if (detailLevel > 0)
        style = style == StyleSolidLines ? StyleSolid
                                         : (style >= StyleShaded ? StyleSolid : style);
    gl.WRAP_glShadeModel(style == StyleShaded || style == StyleShadedLines ? GL_SMOOTH : GL_FLAT);
    const bool rendering = renderMode == GL_RENDER;
    // Passes are the outer loop, so pass 0 of all objects is drawn before pass 1 of any. Objects
    // with 1 and 2 passes draw as first 0, second 0, second 1.
    for (int32_t pass = 0; pass < passes; ++pass)
        for (int32_t i = 0; i < workingSet.Count(); ++i) {
            oglDrawable* d = workingSet.Items()[i];
            const bool takesPart = rendering ? (d->state & oglDrawable::StateInView) != 0
                                             : (d->state & oglDrawable::StatePickCandidate) != 0;
            if (takesPart && d->passCount > pass)
                d->Draw(this, pass, style, transparency);
        }
    // Ghosts and previews follow the scene.
    for (int32_t i = 0; rendering && i < temporaries.Count(); ++i)
        temporaries.Items()[i]->Draw(this, 0, style, transparency);
    // Lighting ends here so that the fragments start unlit.
    if (lightingOn > 0)
        gl.WRAP_glDisable(GL_LIGHTING);
    lightingOn = 0;
    // Fragments in the scene, then over it in window pixels.
    if (rendering && fragments.Count() > 0) {
        DrawFragments(false);
        DrawFragments(true);
    }
}

// Switches to window pixels with the origin at the top left and y downwards: in an 800 by 600 view
// the point 800, 600 is the bottom right corner. Each call needs a matching EndWindowPixels, or
// the matrix and attribute stacks fill up.
void JobOpenGL3DView::BeginWindowPixels()
{
    OpenGLLibrary& gl = OpenGLLib;
    const int32_t w = clientRect[2] - clientRect[0];
    const int32_t h = clientRect[3] - clientRect[1];
    gl.WRAP_glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_VIEWPORT_BIT);
    gl.WRAP_glDisable(GL_DEPTH_TEST);
    gl.WRAP_glDisable(GL_LIGHTING);
    gl.WRAP_glViewport(0, 0, w, h);
    gl.WRAP_glMatrixMode(GL_PROJECTION);
    gl.WRAP_glPushMatrix();
    gl.WRAP_glLoadIdentity();
    gl.WRAP_glOrtho(0, w, h, 0, -1, 1);
    gl.WRAP_glMatrixMode(GL_MODELVIEW);
    gl.WRAP_glPushMatrix();
    gl.WRAP_glLoadIdentity();
}

void JobOpenGL3DView::EndWindowPixels()
{
    OpenGLLibrary& gl = OpenGLLib;
    // Pops the modelview matrix first, so code in between must leave the matrix mode as
    // BeginWindowPixels set it. The mode is not among the saved attributes and is set by hand.
    gl.WRAP_glPopMatrix();
    gl.WRAP_glMatrixMode(GL_PROJECTION);
    gl.WRAP_glPopMatrix();
    gl.WRAP_glMatrixMode(GL_MODELVIEW);
    gl.WRAP_glPopAttrib();
}

int32_t JobOpenGL3DView::RenderScene(int32_t forceFull, int32_t captureVideo)
{
    if (!glContext && !CreateContext())
        return 0;
    const bool onScreen = renderMode == GL_RENDER && renderTarget == 0;
    // With another render target no lock is taken here, so the caller must already have made the
    // context current.
    if (renderTarget == 0 && !LockContext())
        return 0;
    OpenGLLibrary& gl = OpenGLLib;
    if (renderMode == GL_RENDER)
        PrepareFrame();
    activeViewport = 1;
    gl.WRAP_glFrontFace(GL_CCW);
    if (renderMode == GL_RENDER)
        ClearBackground();
    RenderViewport(requestedViewport);
    gl.WRAP_glFlush();
    // Waits until GL has finished, so the time RenderFrame measures includes the drawing itself.
    gl.WRAP_glFinish();
    int32_t result = 1;
    if (onScreen) {
        const int32_t width = clientRect[2] - clientRect[0];
        const int32_t height = clientRect[3] - clientRect[1];
        if (useFrameCopy && width > 0 && height > 0) {
            // The bitmap is kept between frames and made again only when the client size changes.
            if (!dibBitmap || dibSize[0] != width || dibSize[1] != height) {
                if (dibBitmap)
                    DeleteObject(dibBitmap);
                BITMAPINFO info = {};
                info.bmiHeader.biSize = sizeof info.bmiHeader;
                info.bmiHeader.biWidth = width;
                // A positive height makes a bottom-up bitmap, which matches the row order of
                // glReadPixels, so no flip is needed.
                info.bmiHeader.biHeight = height;
                info.bmiHeader.biPlanes = 1;
                info.bmiHeader.biBitCount = 24;
                info.bmiHeader.biCompression = BI_RGB;
                void* bits = nullptr;
                dibBitmap = CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
                dibBits = static_cast<uint8_t*>(bits);
                // If the bitmap can't be made its size is 0, and the frame falls through to the
                // buffer swap below.
                dibSize[0] = dibBitmap ? width : 0;
                dibSize[1] = dibBitmap ? height : 0;
            }
        }
        if (useFrameCopy && dibBitmap) {
            // Rows aligned to four bytes match the padding of the 24-bit bitmap. With the default
            // state of another alignment the rows would shift.
            gl.WRAP_glPixelStoref(GL_PACK_ALIGNMENT, 4.0f);
            // The frame is still in the back buffer, as this path does not swap.
            gl.WRAP_glReadBuffer(doubleBuffered ? GL_BACK : GL_FRONT);
            gl.WRAP_glReadPixels(0, 0, dibSize[0], dibSize[1], GL_BGR_EXT, GL_UNSIGNED_BYTE,
                                 dibBits);
            HDC memory = CreateCompatibleDC(windowDC);
            HGDIOBJ old = SelectObject(memory, dibBitmap);
            BitBlt(windowDC, 0, height - dibSize[1], dibSize[0], dibSize[1], memory, 0, 0,
                   SRCCOPY);
            // The bitmap has to leave the memory context, because Windows can't delete one that is
            // still selected.
            SelectObject(memory, old);
            DeleteDC(memory);
        } else if (doubleBuffered) {
            SwapBuffers(glWindow.DC());
        }
    }
    if (renderTarget == 0)
        UnlockContext();
    return result;
}
