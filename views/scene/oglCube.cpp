/*
 * Draws a box as plain lines and reports bounds that follow its placement. The box itself stays in
 * local coordinates; moves and turns change only the placement matrix, and both Draw and GetBounds
 * go through it.
 */
#include "views/scene/oglCube.h"

#include "views/jobview/JobOpenGL3DView.h"
#include "views/glshell/GLConstants.h"
#include "views/opengl/OpenGLLibrary.h"

oglCube::oglCube(const Rect3D& cubeBox, ManualNestJob* fromJob)
    : oglDrawable(nullptr, fromJob), box(cubeBox)
{
}

int32_t oglCube::Build(JobOpenGL3DView* view, int32_t flag)
{
    UpdateBounds(view);
    return 1;
}

int32_t oglCube::Draw(JobOpenGL3DView* view, int32_t pass, int32_t drawStyle,
                      int32_t transparent)
{
    if (pass != 0 || !view)
        return 0;
    OpenGLLibrary& gl = OpenGLLib;
    gl.WRAP_glPushMatrix();
    double m[16];
    placement.ToGLMatrix(m, &view->OriginOffset());
    gl.WRAP_glMultMatrixd(m);
    gl.WRAP_glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const RGBColour back = view->GetStyleColour(100);
    // Inverts the 24 colour bits, so 0xFFFFFF gives 0 and 0 gives 0xFFFFFF; the mask keeps the top
    // byte clear.
    view->SetGLColour(RGBColour(~back.Word() & 0xFFFFFFu), 1);
    const Point3D lo = box.MinCorner(), hi = box.MaxCorner();
    gl.WRAP_glBegin(GL_LINES);
    for (int32_t i = 0; i < 4; ++i) {
        const double a = (i & 1) ? hi.y : lo.y, b = (i & 2) ? hi.z : lo.z;
        gl.WRAP_glVertex3d(lo.x, a, b);
        gl.WRAP_glVertex3d(hi.x, a, b);
        const double c = (i & 1) ? hi.x : lo.x;
        gl.WRAP_glVertex3d(c, lo.y, b);
        gl.WRAP_glVertex3d(c, hi.y, b);
        gl.WRAP_glVertex3d(c, a, lo.z);
        gl.WRAP_glVertex3d(c, a, hi.z);
    }
    gl.WRAP_glEnd();
    gl.WRAP_glPopMatrix();
    return 1;
}

Rect3D oglCube::GetBounds(JobOpenGL3DView* view)
{
    Rect3D out;
    for (int32_t i = 0; i < 8; ++i) {
        // All eight corners are needed: once the placement turns the box, its two extreme corners
        // no longer give the extent.
        const Point3D p = placement.Transformed(box.Corner(i));
        if (i == 0)
            out.SetToPoint(&p);
        else
            out.Extend(p);
    }
    return out;
}

int32_t oglCube::Transform(JobOpenGL3DView* view, const Matrix3D& matrix)
{
    // After a turn the base calls GetBounds again, which reads the placement just changed.
    return ApplyTransform(view, placement, matrix);
}
