/*
 * Draws a design object with immediate-mode OpenGL: sections as separate line segments, the picked
 * points of the run in progress as joined segments, and nodes and fittings as points. The object
 * is read again through Design() on each draw, so no geometry is cached here and Build has nothing
 * to prepare beyond the bounds. The bounds and the empty test also take in pendingRun, whose
 * points are not yet part of the design.
 */
#include "views/design/oglDesignObj.h"

#include "design/DesignObj.h"
#include "views/glshell/GLConstants.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"

oglDesignObj::oglDesignObj(DesignObj* design, ManualNestJob* fromJob)
    : oglDrawable(design, fromJob)
{
}

int32_t oglDesignObj::Build(JobOpenGL3DView* view, int32_t flag)
{
    UpdateBounds(view);
    return 1;
}

int32_t oglDesignObj::IsEmpty() const
{
    const DesignObj* design = Design();
    // A run in progress counts as content, so the first picked point makes this non-empty even
    // while the design has no nodes.
    return (!design || design->nodes.Count() == 0) && pendingRun.Count() == 0;
}

int64_t oglDesignObj::GetObjectId() const
{
    int64_t id = 0;
    return Design() ? Design()->GetId(id) : 0;
}

Rect3D oglDesignObj::GetBounds(JobOpenGL3DView* view)
{
    Rect3D out;
    // The first point sets the box and later ones extend it, so the default box's own corners do
    // not leak into the result. With no points at all the default box is returned.
    bool first = true;
    auto add = [&](const Point3D& p) {
        if (first)
            out.SetToPoint(&p);
        else
            out.Extend(p);
        first = false;
    };
    if (const DesignObj* design = Design())
        for (int32_t i = 0; i < design->nodes.Count(); ++i)
            if (const LineNode* node = design->nodes.Items()[i])
                add(node->Position);
    for (int32_t i = 0; i < pendingRun.Count(); ++i)
        add(pendingRun.At(i));
    return out;
}

int32_t oglDesignObj::Draw(JobOpenGL3DView* view, int32_t pass, int32_t drawStyle,
                           int32_t transparent)
{
    const DesignObj* design = Design();
    // There is a single pass, numbered 0. This test comes before any GL state is changed, so
    // returning here leaves nothing to restore.
    if (pass != 0 || !view || !design)
        return 0;
    OpenGLLibrary& gl = OpenGLLib;
    // Every vertex below has this offset subtracted in double precision, which keeps the numbers
    // small for jobs far from the origin. A vertex sent without it would be displaced from the
    // rest.
    const Point3D& o = view->OriginOffset();
    // With lighting on, the plain glColor values would not decide the colours; it is switched back
    // on at the end.
    gl.WRAP_glDisable(GL_LIGHTING);
    gl.WRAP_glLineWidth(3.0f);
    gl.WRAP_glBegin(GL_LINES);
    for (int32_t i = 0; i < design->sections.Count(); ++i) {
        const LineSection* s = design->sections.Items()[i];
        const LineNode* a = s ? design->GetNode(s->StartNodeNumber, 0) : nullptr;
        const LineNode* b = s ? design->GetNode(s->EndNodeNumber, 0) : nullptr;
        if (!a || !b)
            continue;
        bool selected = false;
        // selectedSections holds positions in the sections array, hence the comparison with i and
        // not with a node number.
        for (int32_t k = 0; k < design->selectedSections.Count(); ++k)
            selected = selected || const_cast<DynArray<int32_t>&>(design->selectedSections).At(k) == i;
        if (selected)
            gl.WRAP_glColor3d(1.0, 0.85, 0.0);
        else
            gl.WRAP_glColor3d(0.0, 0.75, 1.0);
        gl.WRAP_glVertex3d(a->Position.x - o.x, a->Position.y - o.y, a->Position.z - o.z);
        gl.WRAP_glVertex3d(b->Position.x - o.x, b->Position.y - o.y, b->Position.z - o.z);
    }
    gl.WRAP_glColor3d(1.0, 0.3, 0.3);
    // Starts at 1 because each step joins a point to the one before: three points give two
    // segments, a single point gives none.
    for (int32_t i = 1; i < pendingRun.Count(); ++i) {
        const Point3D& a = pendingRun.At(i - 1);
        const Point3D& b = pendingRun.At(i);
        gl.WRAP_glVertex3d(a.x - o.x, a.y - o.y, a.z - o.z);
        gl.WRAP_glVertex3d(b.x - o.x, b.y - o.y, b.z - o.z);
    }
    gl.WRAP_glEnd();
    // The point size cannot be changed between glBegin and glEnd, so the line batch is closed
    // first.
    gl.WRAP_glPointSize(7.0f);
    gl.WRAP_glBegin(0 /* GL_POINTS */);
    for (int32_t i = 0; i < design->nodes.Count(); ++i)
        if (const LineNode* node = design->nodes.Items()[i]) {
            // Selection is tested first, so a selected terminal node shows the selection colour.
            if (node->Selected)
                gl.WRAP_glColor3d(1.0, 0.85, 0.0);
            else if (node->IsTerminal())
                gl.WRAP_glColor3d(0.2, 1.0, 0.2);
            else
                gl.WRAP_glColor3d(1.0, 1.0, 1.0);
            gl.WRAP_glVertex3d(node->Position.x - o.x, node->Position.y - o.y,
                               node->Position.z - o.z);
        }
    // Fittings placed on the lines.
    for (int32_t i = 0; i < design->fittings.Count(); ++i)
        if (const LineNode* node = design->fittings.Items()[i]) {
            if (node->Selected)
                gl.WRAP_glColor3d(1.0, 0.85, 0.0);
            else
                gl.WRAP_glColor3d(1.0, 0.2, 1.0);
            gl.WRAP_glVertex3d(node->Position.x - o.x, node->Position.y - o.y,
                               node->Position.z - o.z);
        }
    gl.WRAP_glEnd();
    gl.WRAP_glLineWidth(1.0f);
    gl.WRAP_glEnable(GL_LIGHTING);
    return 1;
}
