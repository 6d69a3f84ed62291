#include "patterns/model3d/Pattern3D.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "persist/StoreArchive.h"

namespace {

const double kNear = 0.001;

} // namespace

Pattern3D::Pattern3D()
    : m_faces(true), m_calculationOnly(0)
{
}

Pattern3D::~Pattern3D()
{
    m_faces.DeleteAll();
}

uint32_t Pattern3D::ClassId() const
{
    return ClassIdValue;
}

void Pattern3D::Serialise(StoreArchive& archive)
{
    UiMessageBox(u"Pattern3d::io - ERROR", u"", MB_ICONINFORMATION);
    archive.EndObject();
}

int32_t Pattern3D::AddQuad(Point3D p1, Point3D p2, Point3D p3, Point3D p4, int32_t edges,
                           int32_t edges2, int32_t split, int32_t edges3, int32_t value,
                           int32_t code, int32_t unused1, int32_t unused2, int32_t tag,
                           SurfaceSegmentInfo* segments)
{
    if (m_calculationOnly)
        split = 0;

    bool neighboursNear = p1.IsNear(p2, kNear) || p2.IsNear(p3, kNear) || p3.IsNear(p4, kNear)
        || p4.IsNear(p1, kNear);
    if (split && !neighboursNear) {
        int32_t e2 = edges2 == -1 ? edges : edges2;
        // Split along p1-p3; the diagonal is never an edge.
        bool first = AddTriangle(p1, p2, p3, edges & 3, e2 & 3, value, code, 0, 0, tag);
        bool second = AddTriangle(p3, p4, p1, (edges >> 2) & 3, (e2 >> 2) & 3, value, code, 0,
                                  0, tag);
        return (first || second) ? 1 : 0;
    }

    Facet3D* face = new Facet3D;
    face->Set(p1, p2, p3, p4, static_cast<uint32_t>(edges), edges2, 0, m_calculationOnly, edges3,
              static_cast<uint32_t>(value), 0, tag);
    if (code != -1)
        face->SetAttribute(static_cast<uint32_t>(code));
    AddFace(face);
    return 1;
}

bool Pattern3D::AddTriangle(Point3D p1, Point3D p2, Point3D p3, int32_t edges, int32_t edges2,
                            int32_t value, int32_t code, int32_t unused1, int32_t unused2,
                            int32_t tag)
{
    if (p1.IsNear(p2, kNear) || p2.IsNear(p3, kNear) || p1.IsNear(p3, kNear))
        return false;
    Facet3D* face = new Facet3D;
    face->Set(p1, p2, p3, p1, static_cast<uint32_t>(edges), edges2, 0, m_calculationOnly, 0,
              static_cast<uint32_t>(value), 0, tag);
    if (code != -1)
        face->SetAttribute(static_cast<uint32_t>(code));
    AddFace(face);
    return true;
}

void Pattern3D::AddFace(Facet3D* face, int32_t shellCode)
{
    if (!face)
        return;
    if (face->HasNaN()) {
        delete face;
        return;
    }
    m_faces.InsertAt(face, -1);
}
