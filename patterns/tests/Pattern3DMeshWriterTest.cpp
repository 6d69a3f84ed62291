/*
 * Checks the mesh files written from a model's faces, in XGL form and in the text form that starts
 * with "xof". The tests build small models with known corners, write them to a temporary folder
 * and compare the result as raw bytes, as lines or as parsed XML nodes. Pattern3DMeshWriter
 * gathers the distinct points first and lets faces refer to them by index, so most expected
 * numbers follow from the order in which corners are added. Each face has four corners, and a
 * triangle is a face whose last corner repeats its first.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"
#include "patterns/model3d/Pattern3DMeshWriter.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/VokFile.h"
#include "persist/XMLNode.h"
#include "persist/XMLReader.h"

namespace {

// Appends the face (a, b, c, d) as given, corner order kept.
void AddFaceAsGiven(Pattern3D& model, const Point3D& a, const Point3D& b, const Point3D& c,
                    const Point3D& d)
{
    Facet3D* face = new Facet3D;
    face->Set(a, b, c, d, 0, -1, 0, 1, 0, 0, 0, 0);
    model.AddFace(face);
}

// A unit square and a triangle sharing its edge (1,0,0)-(1,1,0).
void SquareAndTriangle(Pattern3D& model)
{
    AddFaceAsGiven(model, Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 1, 0), Point3D(0, 1, 0));
    // Only (2, 0, -0.5) is new here. The square took indexes 0 to 3, so this face has the corner
    // indexes 1, 4, 2, 1.
    AddFaceAsGiven(model, Point3D(1, 0, 0), Point3D(2, 0, -0.5), Point3D(1, 1, 0),
                   Point3D(1, 0, 0));
}

// A file that cannot be opened gives the same empty string as an empty file, so the tests assert
// that the write succeeded before they read.
std::string ReadBytes(const std::u16string& path)
{
    VokFile file(path.c_str());
    if (!file.Open(VokFile::ModeRead))
        return std::string();
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    file.Close();
    return bytes;
}

// Lines split at CR LF; a bare LF marks the file as not CR LF.
std::vector<std::string> Lines(const std::string& bytes, bool* crlf)
{
    std::vector<std::string> lines;
    *crlf = true;
    size_t at = 0;
    while (at < bytes.size()) {
        // A last line without a line feed is still returned, but it has no CR and so clears the
        // flag: "a\r\nb" gives "a" and "b" with crlf false. Empty input gives no lines and leaves
        // the flag true, so the number of lines has to be checked too.
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (line.empty() || line.back() != '\r')
            *crlf = false;
        else
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

class Pattern3DMeshWriterTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_temp.Made()); }

    std::u16string Path(const char16_t* name) const { return m_temp.Path(name); }
    int FilesInFolder() const { return m_temp.FileCount(); }

    VokTestFolder m_temp{"MeshWriterTest"};
    // This reference is bound to m_temp, which must stay declared before it because members are
    // initialised in that order.
    const std::u16string& folder = m_temp.Folder();
};

// Looks at direct children only and keeps document order. The node must not be null, and the
// pointers found belong to the parsed tree, so the reader has to outlive them.
std::vector<const XMLNode*> ChildrenNamed(const XMLNode* node, const char* name)
{
    std::vector<const XMLNode*> found;
    for (int32_t i = 0; i < node->Children().Count(); ++i) {
        const XMLNode* child = node->Children().Items()[i];
        if (VokTestNarrow(child->GetName().CStr()) == name)
            found.push_back(child);
    }
    return found;
}

const XMLNode* FirstNamed(const XMLNode* node, const char* name)
{
    // Passing null through lets lookups be chained, such as OBJECT and then MESH, with a single
    // check at the end.
    if (!node)
        return nullptr;
    std::vector<const XMLNode*> found = ChildrenNamed(node, name);
    return found.empty() ? nullptr : found[0];
}

// The point index in the corner element (FV1, FV2, FV3); -1 when missing.
int PrefOf(const XMLNode* f, const char* corner)
{
    const XMLNode* pref = FirstNamed(FirstNamed(f, corner), "PREF");
    return pref ? std::atoi(VokTestNarrow(pref->GetText().CStr()).c_str()) : -1;
}

} // namespace

TEST_F(Pattern3DMeshWriterTest, XglIsWellFormedWithSharedPointsAndTwoTrianglesPerFace)
{
    Pattern3D model;
    SquareAndTriangle(model);
    const std::u16string path = Path(u"model.xgl");
    ASSERT_TRUE(model.WriteXGL(path.c_str(), Matrix3D()));

    bool crlf = false;
    std::vector<std::string> lines = Lines(ReadBytes(path), &crlf);
    ASSERT_GT(lines.size(), 23u);
    EXPECT_TRUE(crlf);
    EXPECT_EQ("<WORLD>", lines.front());
    EXPECT_EQ("<P ID=\"4\">2.000000,0.000000,-0.500000</P>", lines[23]);

    XMLReader reader(path.c_str(), false, true);
    const XMLNode* world = reader.GetRoot();
    ASSERT_NE(nullptr, world) << VokTestNarrow(reader.GetError().CStr());
    EXPECT_EQ("WORLD", VokTestNarrow(world->GetName().CStr()));
    const XMLNode* mesh = FirstNamed(FirstNamed(world, "OBJECT"), "MESH");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ("0", VokTestNarrow(mesh->GetAttribute(u"ID").CStr()));

    // The shared edge is written once: 4 + 1 points, ids in document order.
    std::vector<const XMLNode*> points = ChildrenNamed(mesh, "P");
    ASSERT_EQ(5u, points.size());
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(std::to_string(i), VokTestNarrow(points[i]->GetAttribute(u"ID").CStr()));

    std::vector<const XMLNode*> triangles = ChildrenNamed(mesh, "F");
    ASSERT_EQ(4u, triangles.size());
    // A face with corners a, b, c, d becomes the triangles a, b, d and b, c, d. The square 0, 1,
    // 2, 3 gives the first two rows. The triangle 1, 4, 2, 1 gives 1, 4, 1, which has no area but
    // is still written, and 4, 2, 1.
    const int expected[4][3] = {{0, 1, 3}, {1, 2, 3}, {1, 4, 1}, {4, 2, 1}};
    for (size_t t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(expected[t][0], PrefOf(triangles[t], "FV1"));
        EXPECT_EQ(expected[t][1], PrefOf(triangles[t], "FV2"));
        EXPECT_EQ(expected[t][2], PrefOf(triangles[t], "FV3"));
    }
}

TEST_F(Pattern3DMeshWriterTest, PointsAreSharedOnlyWhenExactlyEqual)
{
    Pattern3D model;
    AddFaceAsGiven(model, Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 1, 0), Point3D(0, 1, 0));
    AddFaceAsGiven(model, Point3D(1, 0, 0), Point3D(2, 0, 0), Point3D(2, 1, 0),
                   Point3D(1, 1.000000001, 0));
    Pattern3DMeshWriter writer(model, Matrix3D(), false);
    ASSERT_TRUE(writer.IsReady());
    // Of the eight corners only (1, 0, 0) is shared, which leaves 7 points. The last corner is
    // 1e-9 away from (1, 1, 0), and that is enough to give it an index of its own, 6.
    EXPECT_EQ(7, writer.PointCount());
    EXPECT_EQ(1, writer.IndexAt(1, 0));
    EXPECT_EQ(6, writer.IndexAt(1, 3));
}

TEST_F(Pattern3DMeshWriterTest, TheMatrixTurnsCornersOnlyWhenAskedAndNotUnitAxes)
{
    Pattern3D model;
    SquareAndTriangle(model);
    // A quarter turn about Z, moved away from the origin.
    Matrix3D turn(Point3D(0, 1, 0), Point3D(-1, 0, 0), Point3D(0, 0, 1), Point3D(50, 60, 70));
    Matrix3D moved(Point3D(1, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 1), Point3D(50, 60, 70));

    Pattern3DMeshWriter turned(model, turn, true);
    // Point 1 is (1, 0, 0), which the turn takes to (0, 1, 0). Had the matrix origin been used,
    // 50, 60 and 70 would have been added.
    EXPECT_TRUE(turned.PointAt(1).IsNear(Point3D(0, 1, 0), 1e-12)) << "axes only, no origin";
    Pattern3DMeshWriter unitAxes(model, moved, true);
    // With unit axes the corner must come back bit for bit, so the comparison is exact and has no
    // tolerance.
    EXPECT_TRUE(unitAxes.PointAt(1).IsEqual(Point3D(1, 0, 0)));

    // Without the switch every matrix gives the same file.
    Pattern3DMeshWriter plain(model, Matrix3D(), false);
    Pattern3DMeshWriter ignored(model, turn, false);
    ASSERT_TRUE(plain.WriteXGL(Path(u"a.xgl").c_str()));
    ASSERT_TRUE(ignored.WriteXGL(Path(u"b.xgl").c_str()));
    EXPECT_EQ(ReadBytes(Path(u"a.xgl")), ReadBytes(Path(u"b.xgl")));
}

TEST_F(Pattern3DMeshWriterTest, FailuresAreReportedAndATargetIsReplacedWhole)
{
    Pattern3D model;
    SquareAndTriangle(model);
    // A missing folder and an empty path must both be reported as false, and the file count below
    // shows that the failed attempts leave nothing behind.
    EXPECT_FALSE(model.WriteXGL(Path(u"missing/model.xgl").c_str(), Matrix3D()));
    EXPECT_FALSE(model.WriteTextMesh(Path(u"missing/model.x").c_str(), Matrix3D()));
    EXPECT_FALSE(model.WriteXGL(u"", Matrix3D()));
    EXPECT_EQ(0, FilesInFolder());

    const std::u16string path = Path(u"model.xgl");
    {
        // The old file is closed at the end of this block, before the writer replaces it. None of
        // its text may remain in the new file.
        VokFile old(path.c_str());
        ASSERT_TRUE(old.Open(VokFile::ModeWrite));
        ASSERT_GT(old.Write("old content", 11), 0u);
        ASSERT_TRUE(old.Close());
    }
    Pattern3D empty;
    ASSERT_TRUE(empty.WriteXGL(path.c_str(), Matrix3D()));
    bool crlf = false;
    std::vector<std::string> lines = Lines(ReadBytes(path), &crlf);
    // Header and footer only, and no temporary file left behind.
    ASSERT_EQ(19u + 14u, lines.size());
    EXPECT_EQ("</WORLD>", lines.back());
    EXPECT_EQ(1, FilesInFolder());
}

TEST_F(Pattern3DMeshWriterTest, TextMeshIsScaledAndListsCornersBackwards)
{
    Pattern3D model;
    SquareAndTriangle(model);
    // The move takes the square away from the triangle, so no point is shared and there are 4 + 3
    // = 7 of them.
    model.Faces().Items()[0]->Translate(Point3D(0, 3.5, 0));
    // Farthest point (1, 4.5, 0) at 4.61: coordinates are divided by 4.
    const std::u16string path = Path(u"model.x");
    ASSERT_TRUE(model.WriteTextMesh(path.c_str(), Matrix3D()));
    bool crlf = false;
    std::vector<std::string> lines = Lines(ReadBytes(path), &crlf);
    EXPECT_TRUE(crlf);
    // Dividing by 4 turns y = 3.5 into 0.875 and 4.5 into 1.125. The triangle has the corners 4,
    // 5, 6, 4, which are listed backwards as 4, 6, 5, 4. Entries of a list end in ";," and the
    // last one in ";;".
    const std::vector<std::string> expected = {
        "Mesh PatternMesh {",
        "7;",
        "0.000000;0.875000;0.000000;,",
        "0.250000;0.875000;0.000000;,",
        "0.250000;1.125000;0.000000;,",
        "0.000000;1.125000;0.000000;,",
        "0.250000;0.000000;0.000000;,",
        "0.500000;0.000000;-0.125000;,",
        "0.250000;0.250000;0.000000;;",
        "2;",
        "4;3,2,1,0;,",
        "4;4,6,5,4;;",
        "MeshMaterialList {",
    };
    ASSERT_GE(lines.size(), 15u + expected.size());
    EXPECT_EQ("xof 0302txt 0064", lines[0]);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], lines[15 + i]);

    // A model inside the unit ball is written unscaled; an empty one still
    // closes its lists.
    Pattern3D small;
    AddFaceAsGiven(small, Point3D(0, 0, 0), Point3D(0.5, 0, 0), Point3D(0.5, 0.5, 0),
                   Point3D(0, 0.5, 0));
    ASSERT_TRUE(small.WriteTextMesh(path.c_str(), Matrix3D()));
    lines = Lines(ReadBytes(path), &crlf);
    ASSERT_GT(lines.size(), 19u);
    EXPECT_EQ("0.500000;0.500000;0.000000;,", lines[19]);
    Pattern3D empty;
    ASSERT_TRUE(empty.WriteTextMesh(path.c_str(), Matrix3D()));
    lines = Lines(ReadBytes(path), &crlf);
    ASSERT_GT(lines.size(), 17u);
    // With no points the count is 0, and the list is closed by a line holding only a semicolon.
    EXPECT_EQ("0;", lines[16]);
    EXPECT_EQ(";", lines[17]);
    EXPECT_EQ("}", lines.back());
}
