// A model's faces written as a DXF drawing, and the seam marks of the points
// of a strip between two ends.
#include "patterns/model3d/Pattern3D.h"

#include "exchange/dxf/DxfWriter.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "patterns/ductend/DuctEnd.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

// The list's cursor is left on the entry found.
bool MarkedPointAt(DuctEnd* end, int32_t index)
{
    if (!end)
        return false;
    DynArray<int32_t>& marked = end->ExtraIndices;
    return marked.Count() > 0 && marked.Find(index) >= 0;
}

} // namespace

bool Pattern3D::ExportFacesDxf(const char16_t* path, const Matrix3D& m) const
{
    DxfWriter writer(path, 0);
    if (!writer.IsWriting())
        return false;
    const bool asTheyAre = !OpenGLInfo::Current().useOpenGL || m.IsIdentity(1e-8);
    for (int32_t i = 0; i < faces.Count(); ++i) {
        const Facet3D* face = faces.Items()[i];
        if (!face)
            continue;
        if (asTheyAre) {
            writer.Write3DFace(*face);
        } else {
            Facet3D moved(face->GetFlags());
            moved.Assign(*face);
            moved.Transform(m);
            writer.Write3DFace(moved);
        }
    }
    return writer.Finish();
}

int32_t Pattern3D::SeamPointFlags(DuctEnd* a, DuctEnd* b, int32_t i, int32_t j, int32_t k,
                                  int32_t l)
{
    const int32_t start = MarkedPointAt(a, i) || MarkedPointAt(b, j) ? 1 : 0;
    const bool next = MarkedPointAt(a, l) || MarkedPointAt(b, k);
    return (next ? start + 4 : start) << 27;
}
