/*
 * Turns a 3D model's faces into an indexed quad mesh and writes it as XGL or DirectX text. The
 * constructor does the collecting: it gathers plain and strip faces, turns their corners if asked
 * and merges equal corners, so that a face is just four point indexes. The write methods only read
 * these lists and refuse to start unless the constructor reached its end. Output passes line by
 * line through a helper that fills a temporary file, and the target is replaced only when its
 * finishing call finds no failure.
 */
#include "patterns/model3d/Pattern3DMeshWriter.h"

#include <cmath>
#include <cstdarg>

#include "core/ValueArray.h"
#include "core/VokPath.h"
#include "core/VokText.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/VokFile.h"

namespace {

// A text file written beside its target and put in its place when whole.
class MeshTextOutput
{
public:
    // The temporary file is made in the target's own folder, or in the current one when the path
    // names no folder, so the final replacement stays within one folder. An empty path, or a file
    // that can't be made or opened, only sets failed; the caller learns of it from Finish.
    explicit MeshTextOutput(const char16_t* path)
        : target(path ? path : u""), failed(false)
    {
        if (target.IsEmpty()) {
            failed = true;
            return;
        }
        VokText folder = FolderOf(target.CStr(), false);
        temp = VokFile::NewTempFile(folder.IsEmpty() ? u"." : folder.CStr());
        if (temp.IsEmpty()) {
            failed = true;
            return;
        }
        file.SetPath(temp.CStr());
        if (!file.Open(VokFile::ModeWrite | VokFile::ModeText))
            failed = true;
    }
    ~MeshTextOutput()
    {
        // The order matters: an open file is let go before its temporary file is deleted. After a
        // successful Finish temp is empty, so DropTemp does nothing.
        if (file.IsOpen())
            file.Abandon();
        DropTemp();
    }
    MeshTextOutput(const MeshTextOutput&) = delete;
    MeshTextOutput& operator=(const MeshTextOutput&) = delete;

    // Failure sticks: after the first failed write each later call returns at once, so callers can
    // send a whole document unchecked and test Finish alone.
    void Line(const char16_t* format, ...)
    {
        if (failed)
            return;
        va_list args;
        va_start(args, format);
        line.FormatV(format, args);
        va_end(args);
        line.AppendChar(u'\n');
        if (file.WriteText(line) == 0)
            failed = true;
    }

    // Closes the file first, since a failed close must keep the target as it was. temp is cleared
    // only after the replacement; on failure it keeps its name and the destructor deletes the
    // file.
    bool Finish()
    {
        bool ok = !failed && file.Close();
        if (ok)
            ok = VokFile::ReplaceWithFile(temp.CStr(), target.CStr());
        if (ok)
            temp.Clear();
        failed = !ok;
        return ok;
    }

private:
    void DropTemp()
    {
        if (temp.IsEmpty())
            return;
        VokFile scrap(temp.CStr());
        scrap.Delete();
        temp.Clear();
    }

    VokText target;
    VokText temp;
    VokFile file;
    VokText line;
    bool failed;
};

} // namespace

Pattern3DMeshWriter::Pattern3DMeshWriter(const Pattern3D& model, const Matrix3D& m, bool rotate)
    : coords(nullptr), indexes(nullptr), pointCount(0), faceCount(0), farthest(0), ready(false)
{
    // Strip and fan surfaces are written as the faces they stand for.
    DynPtrArray<Facet3D> stripFaces(true);
    model.AppendStripFaces(stripFaces);
    DynPtrArray<Facet3D> faces(false);
    faces.AppendAll(model.Faces());
    faces.AppendAll(stripFaces);
    int32_t n = 0;
    for (int32_t i = 0; i < faces.Count(); ++i)
        if (faces.Items()[i])
            ++n;
    // Four corners a face; a count past what an int holds is refused.
    if (n > 0x7FFFFFFF / 12)
        return;
    // Sized for the worst case, in which no corner is shared: 4 points of 3 doubles a face. Two
    // quads sharing an edge get room for 8 points but fill 6. FindOrAddPoint relies on this and
    // makes no room check.
    coords = new ValueArray<double>(n * 12);
    indexes = new ValueArray<int32_t>(n * 4);
    // With no faces the lists may be without storage, and an empty mesh still counts as ready.
    if (n > 0 && (!coords->Items() || !indexes->Items()))
        return;
    const bool turn = rotate && !m.HasIdentityAxes();
    for (int32_t i = 0; i < faces.Count(); ++i) {
        const Facet3D* face = faces.Items()[i];
        if (!face)
            continue;
        for (int32_t c = 0; c < 4; ++c) {
            Point3D p = face->GetCorner(c);
            if (turn)
                m.TransformDirection(p);
            indexes->Items()[faceCount * 4 + c] = FindOrAddPoint(p);
        }
        ++faceCount;
    }
    ready = true;
}

Pattern3DMeshWriter::~Pattern3DMeshWriter()
{
    delete coords;
    delete indexes;
}

// Compares exactly, without a tolerance, so corners that differ in the last bit stay two points.
// The search is linear, so time grows with faces times distinct points. farthest need only look at
// new points, as a repeated one has the same length.
int32_t Pattern3DMeshWriter::FindOrAddPoint(const Point3D& p)
{
    double* xyz = coords->Items();
    for (int32_t i = 0; i < pointCount; ++i)
        if (xyz[i * 3] == p.x && xyz[i * 3 + 1] == p.y && xyz[i * 3 + 2] == p.z)
            return i;
    xyz[pointCount * 3] = p.x;
    xyz[pointCount * 3 + 1] = p.y;
    xyz[pointCount * 3 + 2] = p.z;
    double d = p.Length();
    if (d > farthest)
        farthest = d;
    return pointCount++;
}

Point3D Pattern3DMeshWriter::PointAt(int32_t i) const
{
    if (i < 0 || i >= pointCount)
        return Point3D();
    const double* xyz = coords->Items() + i * 3;
    return Point3D(xyz[0], xyz[1], xyz[2]);
}

int32_t Pattern3DMeshWriter::IndexAt(int32_t f, int32_t corner) const
{
    if (f < 0 || f >= faceCount || corner < 0 || corner > 3)
        return -1;
    return indexes->Items()[f * 4 + corner];
}

bool Pattern3DMeshWriter::WriteXGL(const char16_t* path) const
{
    if (!ready)
        return false;
    MeshTextOutput out(path);
    out.Line(u"<WORLD>");
    out.Line(u"<LIGHTING>");
    out.Line(u"<DIRECTIONALLIGHT>");
    out.Line(u"<DIFFUSE>0.500,0.800,0.800</DIFFUSE>");
    out.Line(u"<SPECULAR>0.100,0.100,0.100</SPECULAR>");
    out.Line(u"<DIRECTION>-0.302,0.302,0.905</DIRECTION>");
    out.Line(u"</DIRECTIONALLIGHT>");
    out.Line(u"<AMBIENT>0.200,0.200,0.200</AMBIENT>");
    out.Line(u"</LIGHTING>");
    out.Line(u"<OBJECT>");
    out.Line(u"<MESH ID=\"0\">");
    out.Line(u"<MAT ID=\"0\">");
    out.Line(u"<AMB>0.600,0.600,0.600</AMB>");
    out.Line(u"<DIFF>0.600,0.600,0.600</DIFF>");
    out.Line(u"<SPEC>1.000,1.000,1.000</SPEC>");
    out.Line(u"<EMISS>0.000,0.000,0.000</EMISS>");
    out.Line(u"<SHINE>51.200</SHINE>");
    out.Line(u"<ALPHA>1.000</ALPHA>");
    out.Line(u"</MAT>");
    for (int32_t i = 0; i < pointCount; ++i) {
        Point3D p = PointAt(i);
        out.Line(u"<P ID=\"%i\">%1.6f,%1.6f,%1.6f</P>", i, p.x, p.y, p.z);
    }
    // Each quad as the triangles (0, 1, 3) and (1, 2, 3).
    static const int32_t triangles[2][3] = {{0, 1, 3}, {1, 2, 3}};
    // A face with indexes 4, 5, 6, 7 gives 4, 5, 7 and 5, 6, 7, both in the quad's own corner
    // order.
    for (int32_t f = 0; f < faceCount; ++f) {
        for (const auto& t : triangles) {
            out.Line(u"<F>");
            out.Line(u"<MATREF>0</MATREF>");
            out.Line(u"<FV1>");
            out.Line(u"<PREF>%i</PREF>", IndexAt(f, t[0]));
            out.Line(u"</FV1>");
            out.Line(u"<FV2>");
            out.Line(u"<PREF>%i</PREF>", IndexAt(f, t[1]));
            out.Line(u"</FV2>");
            out.Line(u"<FV3>");
            out.Line(u"<PREF>%i</PREF>", IndexAt(f, t[2]));
            out.Line(u"</FV3>");
            out.Line(u"</F>");
        }
    }
    out.Line(u"<SURFACE></SURFACE>");
    out.Line(u"</MESH>");
    out.Line(u"<TRANSFORM>");
    out.Line(u"<FORWARD>0.000000,0.000000,1.000000</FORWARD>");
    out.Line(u"<UP>0.000000,1.000000,0.000000</UP>");
    out.Line(u"<POSITION>0.0,0.0,0.0</POSITION>");
    out.Line(u"<SCALE>1.000000</SCALE>");
    out.Line(u"</TRANSFORM>");
    out.Line(u"<MESHREF>0</MESHREF>");
    out.Line(u"</OBJECT>");
    out.Line(u"<BACKGROUND>");
    out.Line(u"<BACKCOLOR>1.0,1.0,1.0</BACKCOLOR>");
    out.Line(u"</BACKGROUND>");
    out.Line(u"</WORLD>");
    return out.Finish();
}

bool Pattern3DMeshWriter::WriteTextMesh(const char16_t* path) const
{
    if (!ready)
        return false;
    // A farthest distance of 12.7 gives 12, so the largest coordinates may come out a little above
    // 1, here up to about 1.06; 0.4 gives 1 and leaves the model unscaled.
    double scale = std::trunc(farthest);
    if (scale < 1)
        scale = 1;
    MeshTextOutput out(path);
    out.Line(u"xof 0302txt 0064");
    out.Line(u"template Mesh {");
    out.Line(u"<3D82AB44-62DA-11cf-AB39-0020AF71E433>");
    out.Line(u"DWORD nVertices;");
    out.Line(u"array Vector vertices[nVertices];");
    out.Line(u"DWORD nFaces;");
    out.Line(u"array MeshFace faces[nFaces];");
    out.Line(u"[...]");
    out.Line(u"}");
    out.Line(u"Material MeshMaterial {");
    out.Line(u"0.2000;0.6000;0.6000;1.000000;;");
    out.Line(u"0.50000;");
    out.Line(u"0.3000;0.700;0.700;;");
    out.Line(u"0.10000;0.5000;0.5000;;");
    out.Line(u"}");
    out.Line(u"Mesh PatternMesh {");
    out.Line(u"%i;", pointCount);
    for (int32_t i = 0; i < pointCount; ++i) {
        Point3D p = PointAt(i);
        // The last item must end its array with a second semicolon, while the others end with a
        // comma.
        out.Line(i + 1 < pointCount ? u"%.6f;%.6f;%.6f;," : u"%.6f;%.6f;%.6f;;", p.x / scale,
                 p.y / scale, p.z / scale);
    }
    // An empty list still ends its array.
    if (pointCount == 0)
        out.Line(u";");
    out.Line(u"%i;", faceCount);
    // Corners go out from 3 down to 0, the reverse of the XGL order: indexes 0, 1, 2, 3 become
    // 4;3,2,1,0; and the leading 4 is the corner count.
    for (int32_t f = 0; f < faceCount; ++f)
        out.Line(f + 1 < faceCount ? u"4;%i,%i,%i,%i;," : u"4;%i,%i,%i,%i;;", IndexAt(f, 3),
                 IndexAt(f, 2), IndexAt(f, 1), IndexAt(f, 0));
    if (faceCount == 0)
        out.Line(u";");
    out.Line(u"MeshMaterialList {");
    out.Line(u"1;");
    out.Line(u"1;");
    out.Line(u"0;;");
    out.Line(u"{MeshMaterial}");
    out.Line(u"}");
    out.Line(u"}");
    return out.Finish();
}

// ---- the model's writers ---------------------------------------------------

namespace {

// The viewer's surface-primitives switch. Its settings record is not held
// by the database yet: its default, on, applies.
bool MeshWriterSurfacePrimitivesOn()
{
    return true;
}

} // namespace

bool Pattern3D::WriteXGL(const char16_t* path, const Matrix3D& m) const
{
    // The switch goes in as rotate; when it is on, m's axes turn the corners.
    Pattern3DMeshWriter writer(*this, m, MeshWriterSurfacePrimitivesOn());
    return writer.WriteXGL(path);
}

bool Pattern3D::WriteTextMesh(const char16_t* path, const Matrix3D& m) const
{
    Pattern3DMeshWriter writer(*this, m, MeshWriterSurfacePrimitivesOn());
    return writer.WriteTextMesh(path);
}
