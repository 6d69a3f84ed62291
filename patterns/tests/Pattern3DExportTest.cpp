/*
 * Exports a model's faces to a DXF file and reads the file back to see where they landed, then
 * checks the seam flags worked out for two duct ends. The fixture builds a one-quad model and puts
 * its own OpenGL settings into the shared database, so the export test can switch useOpenGL
 * between exports. FaceXs reduces the file to x values kept as text, and the test compares those
 * lists from one export to the next. The seam test needs neither the fixture nor a file.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <memory>
#include <string>
#include <vector>

#include "database/VokDatabase.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/VokFile.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

// The x values (group 10) of the 3DFACE entities of a DXF file, in order.
std::vector<std::string> FaceXs(const std::u16string& path)
{
    VokFile file(path.c_str());
    std::vector<std::string> xs;
    // A file that won't open gives an empty list, which the size check against the model's face
    // count then catches.
    if (!file.Open(VokFile::ModeRead))
        return xs;
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        // Codes and values are compared as exact text below, so a carriage return or padding such
        // as "  0" has to go first.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        while (!line.empty() && line.front() == ' ')
            line.erase(line.begin());
        lines.push_back(line);
        at = end + 1;
    }
    bool inFace = false;
    // DXF text alternates a group code line with a value line, hence the step of two; a last line
    // without a partner is ignored.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        // Code 0 starts the next entity, so the flag drops again there and a group 10 belonging to
        // something other than a 3DFACE is not collected.
        if (lines[i] == "0")
            inFace = lines[i + 1] == "3DFACE";
        else if (inFace && lines[i] == "10")
            xs.push_back(lines[i + 1]);
    }
    return xs;
}

class Pattern3DExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Made());
        saved = VokDatabase::Get()->openGL;
        VokDatabase::Get()->openGL = &settings;
        model.AddQuad(Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(10, 10, 0), Point3D(0, 10, 0),
                      15);
    }
    // The database holds a plain pointer to the fixture's settings member, so the old pointer must
    // be back before the fixture is destroyed.
    void TearDown() override { VokDatabase::Get()->openGL = saved; }

    VokTestFolder m_temp{"Pattern3DExportTest"};
    OpenGLInfo settings;
    OpenGLInfo* saved = nullptr;
    Pattern3D model;
};

} // namespace

TEST_F(Pattern3DExportTest, FacesAreWrittenMovedOnlyWhenPrimitivesAreInUse)
{
    ASSERT_GT(model.Faces().Count(), 0);
    const Matrix3D moved(Point3D(1, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 1), Point3D(100, 0, 0));
    const std::u16string path = m_temp.Path(u"faces.dxf");

    settings.useOpenGL = 1;
    ASSERT_TRUE(model.ExportFacesDxf(path.c_str(), Matrix3D()));
    const std::vector<std::string> plain = FaceXs(path);
    ASSERT_EQ(plain.size(), size_t(model.Faces().Count()));
    // Only the first character is compared, so the number of decimals written doesn't matter.
    EXPECT_EQ(plain[0].substr(0, 1), "0");

    ASSERT_TRUE(model.ExportFacesDxf(path.c_str(), moved));
    const std::vector<std::string> shifted = FaceXs(path);
    ASSERT_EQ(shifted.size(), plain.size());
    // The first corner has x = 0, and the matrix adds 100 to it.
    EXPECT_EQ(shifted[0].substr(0, 3), "100");

    settings.useOpenGL = 0;
    ASSERT_TRUE(model.ExportFacesDxf(path.c_str(), moved));
    // With useOpenGL at 0 the same matrix has no effect: the x values match the unmoved export
    // text for text.
    EXPECT_EQ(FaceXs(path), plain);

    // A folder that does not exist: failure, nothing written.
    const std::u16string nowhere = m_temp.Path(u"missing/faces.dxf");
    EXPECT_FALSE(model.ExportFacesDxf(nowhere.c_str(), Matrix3D()));
    // The three successful exports overwrote one path, so one file is the expected total after the
    // failed call.
    EXPECT_EQ(m_temp.FileCount(), 1);
}

TEST(Pattern3DSeamPointFlagsTest, StartAndNextMarksFromEitherEnd)
{
    // Point 2 is marked in a and point 5 in b. The table shows that i and l are looked up in a,
    // but j and k in b.
    DuctEnd a(8, 0);
    DuctEnd b(8, 0);
    a.ExtraIndices.InsertAt(2, -1);
    b.ExtraIndices.InsertAt(5, -1);
    struct Case {
        int32_t i, j, k, l, flags;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {2, 0, 0, 0, 0x8000000},               // start marked in a
        {0, 5, 0, 0, 0x8000000},               // start marked in b
        {0, 0, 0, 2, 0x20000000},              // next marked in a
        {0, 0, 5, 0, 0x20000000},              // next marked in b
        {2, 0, 5, 0, 0x20000000 | 0x8000000},  // both
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pattern3D::SeamPointFlags(&a, &b, c.i, c.j, c.k, c.l), c.flags)
            << c.i << " " << c.j << " " << c.k << " " << c.l;
    EXPECT_EQ(Pattern3D::SeamPointFlags(nullptr, nullptr, 2, 5, 5, 2), 0);
}
