/*
 * Turns an item's 3D model into two display lists, filled faces and edge loops, and replays them
 * for drawing, picking and the hover outline. Build makes a missing model, compiles both lists and
 * refreshes the bounds; Draw and DrawOutline replay what is there and return early while listBase
 * is zero. Moving the item changes its matrix and bounds, not the lists, which hold no placement.
 * Model() settles which model compiling, shell and emptiness rely on, so a clone can show its
 * source's.
 */
#include "views/scene/oglItem.h"

#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "views/glshell/GLConstants.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

// Corner count of a face: a triangle repeats its third corner.
int32_t CornerCount(const Facet3D& face)
{
    return face.GetCorner(3) == face.GetCorner(2) ? 3 : 4;
}

void EmitFace(OpenGLLibrary& gl, const Facet3D& face)
{
    Point3D normal;
    face.GetNormal(normal);
    gl.WRAP_glNormal3d(normal.x, normal.y, normal.z);
    const int32_t n = CornerCount(face);
    gl.WRAP_glBegin(GL_POLYGON);
    for (int32_t c = 0; c < n; ++c) {
        const Point3D p = face.GetCorner(c);
        gl.WRAP_glVertex3d(p.x, p.y, p.z);
    }
    gl.WRAP_glEnd();
}

void EmitShellFacets(OpenGLLibrary& gl, Shell3D& shell, bool outline)
{
    for (int32_t f = 0; f < shell.FacetCount(); ++f) {
        int32_t corners = 0;
        const int32_t* index = shell.FacetAt(f, &corners);
        // The normal below needs three corners, so a smaller facet is passed over; the limit of
        // four in the loops keeps the writes inside p.
        if (!index || corners < 3)
            continue;
        Point3D p[4];
        for (int32_t c = 0; c < corners && c < 4; ++c) {
            const ShellVertex& v = shell.VertexAt(index[c]);
            p[c].Set(v.x, v.y, v.z);
        }
        Point3D u = p[1].Minus(p[0]), w = p[2].Minus(p[0]);
        // Cross product of two edges leaving p[0]: corners (0,0,0), (1,0,0), (0,1,0) give u =
        // (1,0,0), w = (0,1,0) and the normal (0,0,1), so the corner order decides which side the
        // facet faces.
        Point3D normal(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
        normal.Normalise(false);
        gl.WRAP_glNormal3d(normal.x, normal.y, normal.z);
        gl.WRAP_glBegin(outline ? GL_LINE_LOOP : GL_POLYGON);
        for (int32_t c = 0; c < corners && c < 4; ++c)
            gl.WRAP_glVertex3d(p[c].x, p[c].y, p[c].z);
        gl.WRAP_glEnd();
    }
}

} // namespace

oglItem::oglItem(ItemStruct* item, ManualNestJob* fromJob)
    : oglDrawable(item, fromJob), sourceModel(nullptr), isClone(0), faceCount(0)
{
}

oglItem::~oglItem()
{
    if (ownsObject)
        delete Item();
    // Cleared before the base destructor runs, so that it never sees a pointer to the deleted
    // item.
    object = nullptr;
}

Pattern3D* oglItem::Model() const
{
    ItemStruct* item = Item();
    if (!item)
        return nullptr;
    if (Pattern3D* own = item->GetEndModel())
        return own;
    // A copy borrows its source's model only while it is the copy's own
    // item; once a document took the item, the source may be gone.
    return ownsObject ? sourceModel : nullptr;
}

int32_t oglItem::Build(JobOpenGL3DView* view, int32_t flag)
{
    if (!view || !Item())
        return 0;
    ItemStruct* item = Item();
    // A borrowed model counts here, so a clone that has one makes none. If no model results,
    // CompileModel still records two empty lists and Build returns 1.
    if (!Model() && item->pattern)
        item->pattern->MakeModel3D();
    CompileModel(view);
    UpdateBounds(view);
    return 1;
}

void oglItem::CompileModel(JobOpenGL3DView* view)
{
    Pattern3D* model = Model();
    // Names already allocated are reused on a rebuild, since glNewList replaces a list's old
    // contents.
    if (listCount != uint32_t(ListCount))
        AllocateLists(view, ListCount);
    if (!listBase)
        return;
    OpenGLLibrary& gl = OpenGLLib;
    faceCount = 0;
    for (int32_t list = 0; list < ListCount; ++list) {
        gl.WRAP_glNewList(listBase + uint32_t(list), GL_COMPILE);
        if (model) {
            const DynPtrArray<Facet3D>& faces = model->Faces();
            for (int32_t f = 0; f < faces.Count(); ++f) {
                const Facet3D* face = faces.Items()[f];
                if (!face)
                    continue;
                if (list == ListFaces) {
                    EmitFace(gl, *face);
                    ++faceCount;
                } else {
                    gl.WRAP_glBegin(GL_LINE_LOOP);
                    for (int32_t c = 0; c < CornerCount(*face); ++c) {
                        const Point3D p = face->GetCorner(c);
                        gl.WRAP_glVertex3d(p.x, p.y, p.z);
                    }
                    gl.WRAP_glEnd();
                }
            }
            if (Shell3D* shell = model->GetDisplayShell()) {
                EmitShellFacets(gl, *shell, list == ListEdges);
                // Counted in the face pass alone, or the edge pass would add the shell again: 10
                // faces and a 6-facet shell give 16, not 22.
                if (list == ListFaces)
                    faceCount += shell->FacetCount();
            }
        }
        gl.WRAP_glEndList();
    }
}

int32_t oglItem::GetPassCount(JobOpenGL3DView* view)
{
    return Item() ? 1 : 0;
}

// Multiplies onto the current GL matrix, so callers push it first and pop it afterwards; view and
// item must be non-null, which both callers check.
void oglItem::MultiplyPlacement(JobOpenGL3DView* view)
{
    Matrix3D placement;
    Item()->GetTransform(placement);
    double m[16];
    placement.ToGLMatrix(m, &view->OriginOffset());
    OpenGLLib.WRAP_glMultMatrixd(m);
}

int32_t oglItem::Draw(JobOpenGL3DView* view, int32_t pass, int32_t drawStyle,
                      int32_t transparent)
{
    if (!view || !Item() || !listBase || pass != 0)
        return 0;
    OpenGLLibrary& gl = OpenGLLib;
    const bool picking = view->IsSelectionMode();
    // The name must be on the stack while the faces are drawn, so that selection hits report this
    // item.
    if (picking)
        gl.WRAP_glPushName(GetList(0));
    gl.WRAP_glPushMatrix();
    MultiplyPlacement(view);
    const RGBColour fill = IsSelected() ? view->GetStyleColour(205) : view->GetStyleColour(201);
    // Picking fills the faces even in styles below StyleSolid, so a click inside an outline hits
    // the item.
    if (drawStyle >= JobOpenGL3DView::StyleSolid || picking) {
        gl.WRAP_glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Pushes the fill slightly back in depth, so edges drawn later in the same planes are not
        // lost in it.
        gl.WRAP_glEnable(GL_POLYGON_OFFSET_FILL);
        gl.WRAP_glPolygonOffset(1.0f, 1.0f);
        gl.SetMaterialColour(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, fill, 1.0, 0);
        view->SetGLColour(fill, 0);
        gl.WRAP_glCallList(GetList(ListFaces));
        gl.WRAP_glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (!picking && drawStyle != JobOpenGL3DView::StyleSolid &&
        drawStyle != JobOpenGL3DView::StyleShaded) {
        const int32_t wasLit = view->lightingOn;
        if (wasLit > 0)
            gl.WRAP_glDisable(GL_LIGHTING);
        // Below StyleSolid the edges are the whole picture, so they carry the fill colour and with
        // it the selection.
        view->SetGLColour(drawStyle < JobOpenGL3DView::StyleSolid ? fill
                                                                   : view->GetStyleColour(101),
                          1);
        gl.WRAP_glCallList(GetList(ListEdges));
        if (wasLit > 0)
            gl.WRAP_glEnable(GL_LIGHTING);
    }
    gl.WRAP_glPopMatrix();
    if (picking)
        gl.WRAP_glPopName();
    return 0;
}

void oglItem::DrawOutline(JobOpenGL3DView* view)
{
    if (!view || !Item() || !listBase)
        return;
    OpenGLLib.WRAP_glPushMatrix();
    MultiplyPlacement(view);
    OpenGLLib.WRAP_glCallList(GetList(ListEdges));
    OpenGLLib.WRAP_glPopMatrix();
}

Matrix3D* oglItem::GetMatrix() const
{
    return Item() ? Item()->EnsureTransform() : nullptr;
}

Shell3D* oglItem::GetShell() const
{
    Pattern3D* model = Model();
    return model ? model->GetDisplayShell() : nullptr;
}

VokText oglItem::GetName() const
{
    return Item() ? Item()->GetDisplayName() : VokText();
}

int64_t oglItem::GetObjectId() const
{
    if (!Item() || Item()->handle == 0)
        return -1;
    return int64_t(Item()->handle);
}

int32_t oglItem::Transform(JobOpenGL3DView* view, const Matrix3D& matrix)
{
    if (!Item())
        return 0;
    ApplyTransform(view, *Item()->EnsureTransform(), matrix);
    UpdateBounds(view);
    return 1;
}

Rect3D oglItem::GetBounds(JobOpenGL3DView* view)
{
    if (!Item())
        return Rect3D();
    // An item with its own model answers for its box itself; a borrowed model is measured under
    // the clone's own placement.
    if (Item()->GetEndModel())
        return Item()->GetBox(false);
    Pattern3D* model = Model();
    if (!model)
        return Rect3D();
    Point3D lo, hi, mid;
    Matrix3D placement;
    Item()->GetTransform(placement);
    model->GetBounds(lo, hi, mid, &placement);
    return Rect3D::Rect3DFromPoints(lo, hi);
}

int32_t oglItem::IsEmpty() const
{
    return Model() ? 0 : 1;
}

oglDrawable* oglItem::Clone(JobOpenGL3DView* view, int32_t flag)
{
    if (!Item())
        return nullptr;
    ItemStruct* copy = ItemStruct::Clone(Item(), false, false);
    if (!copy)
        return nullptr;
    // A snapshot keeps the item as it is, its creation stamp too.
    copy->created = Item()->created;
    oglItem* clone = new oglItem(copy, linkedJob);
    // ownsObject makes the clone's destructor delete the copy and lets Model() fall back on
    // sourceModel, which stays the source's and must outlive that use. No lists are copied, so the
    // clone needs its own Build before it draws.
    clone->ownsObject = 1;
    clone->isClone = 1;
    clone->sourceModel = Model();
    clone->bounds = bounds;
    return clone;
}

void oglItem::AddAnnotation(int32_t kind)
{
    for (int32_t i = 0; i < annotations.Count(); ++i)
        if (annotations.At(i) == kind)
            return;
    annotations.InsertAt(kind, -1);
}
