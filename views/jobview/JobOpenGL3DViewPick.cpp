// Picking in OpenGL selection mode and the click selection of the 3D view.
#include "views/jobview/JobOpenGL3DView.h"

#include "views/glshell/GLConstants.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/oglDrawable.h"

// Finds what lies under the cursor by drawing the scene in GL selection mode, and turns the result
// into a selection change. PickName marks candidates by their screen boxes, lets RenderViewport
// draw just those and returns the name of the nearest hit. FindDrawableByName maps that name, a
// display list number, back to its owner, and ClickSelect applies the click rules. The context
// stays locked for the whole pick, and renderMode and cullingEnabled are put back before it ends.
uint32_t JobOpenGL3DView::PickName(int32_t x, int32_t y, int32_t kindMask)
{
    if (!glContext && !CreateContext())
        return 0;
    if (!LockContext())
        return 0;
    OpenGLLibrary& gl = OpenGLLib;
    PrepareFrame();
    // Only objects whose kind the mask takes, and whose screen box meets
    // the pick region, are drawn.
    ApplyViewportCamera(0);
    int32_t names = 0;
    // The region is centred on the point: x = 100 with a pick width of 10 gives 95 to 105. Boxes
    // that just touch its edge still count.
    const int32_t left = x - pickSize[0] / 2, right = x + pickSize[0] / 2;
    const int32_t top = y - pickSize[1] / 2, bottom = y + pickSize[1] / 2;
    for (int32_t i = 0; i < workingSet.Count(); ++i) {
        oglDrawable* d = workingSet.Items()[i];
        d->SetStateFlag(oglDrawable::StatePickCandidate, 0);
        if (!(d->GetKind() & kindMask) || !IsShown(d, 1))
            continue;
        ProjectBox(d->screenRect, d->GetBoundsRef(), 1);
        if (d->screenRect[2] < left || d->screenRect[0] > right || d->screenRect[3] < top ||
            d->screenRect[1] > bottom)
            continue;
        d->SetStateFlag(oglDrawable::StatePickCandidate, 1);
        names += d->GetPickNameCount(this) > 0 ? d->GetPickNameCount(this) : 1;
    }
    uint32_t picked = 0;
    if (names > 0) {
        // A hit record holds a name count, two depths and the names, so a record with one name
        // takes four values. Ten names give a buffer of 104.
        const int32_t size = 4 * names + 64;
        uint32_t* buffer = new uint32_t[size_t(size)];
        pickPoint[0] = x;
        pickPoint[1] = y;
        // GL wants the select buffer before selection mode starts, and ignores glInitNames outside
        // that mode.
        gl.WRAP_glSelectBuffer(size, buffer);
        gl.WRAP_glRenderMode(GL_SELECT);
        renderMode = GL_SELECT;
        gl.WRAP_glInitNames();
        const int32_t cull = cullingEnabled;
        // The boxes were already tested above. With culling off, CullObjects still sets passCount
        // for shown objects, without which a candidate would not draw.
        cullingEnabled = 0;
        RenderViewport(requestedViewport);
        cullingEnabled = cull;
        // Leaving selection mode returns the number of hit records, or -1 if the buffer
        // overflowed, in which case the loop finds nothing.
        const GLint hits = gl.WRAP_glRenderMode(GL_RENDER);
        renderMode = GL_RENDER;
        uint32_t nearest = 0xFFFFFFFFu;
        int32_t at = 0;
        for (GLint h = 0; h < hits && at + 3 <= size; ++h) {
            const uint32_t count = buffer[at];
            const uint32_t zMin = buffer[at + 1];
            if (at + 3 + int32_t(count) > size)
                break;
            // The last name of the nearest record wins, and on equal depth the later record. For
            // the records 1, 500, 600, 7 and 2, 300, 400, 7, 9 the result is 9.
            if (count > 0 && zMin <= nearest) {
                nearest = zMin;
                picked = buffer[at + 3 + count - 1];
            }
            at += 3 + int32_t(count);
        }
        delete[] buffer;
        ApplyViewportCamera(0);
    }
    for (int32_t i = 0; i < workingSet.Count(); ++i)
        workingSet.Items()[i]->SetStateFlag(oglDrawable::StatePickCandidate, 0);
    UnlockContext();
    return picked;
}

oglDrawable* JobOpenGL3DView::FindDrawableByName(uint32_t name) const
{
    if (!name)
        return nullptr;
    for (int32_t i = 0; i < workingSet.Count(); ++i)
        if (workingSet.Items()[i]->OwnsList(name))
            return workingSet.Items()[i];
    for (int32_t i = 0; i < clippingPlanes.Count(); ++i)
        if (clippingPlanes.Items()[i]->OwnsList(name))
            return clippingPlanes.Items()[i];
    return nullptr;
}

oglDrawable* JobOpenGL3DView::ClickSelect(int32_t x, int32_t y, int32_t shift)
{
    // The mask -5 has each bit set but the one worth 4, so drawables whose kind is just that bit
    // are not hit.
    oglDrawable* hit = FindDrawableByName(PickName(x, y, -5));
    if (!hit) {
        if (!shift)
            SelectNone(1);
        return nullptr;
    }
    // Shift toggles the hit object. A plain click on an object already selected changes nothing,
    // so a multiple selection survives it.
    if (shift && hit->IsSelected())
        Deselect(hit);
    else if (!hit->IsSelected())
        shift ? Select(hit) : SelectOnly(hit);
    return hit;
}
