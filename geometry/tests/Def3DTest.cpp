/*
 * Checks the 3D line element and its plain base class through their public calls: dumping,
 * storing, measuring, moving, and writing to DXF. The dump tests share a fixture that points the
 * debug log at a private temp folder, so they can compare the whole log text from its first
 * character. Storage tests write an object to a memory block and read it back through a second
 * archive, once the stored classes are registered. The remaining tests build a line from small
 * round numbers and compare the results with values worked out by hand.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <memory>
#include <string>

#include "core/ByteBuffer.h"
#include "exchange/dxf/DxfWriter.h"
#include "geometry/elements/LineDef.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/model3d/Def3D.h"
#include "persist/DebugLog.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

// Kept at namespace scope because DebugLogFolders takes plain function pointers, which cannot
// carry a fixture instance with them.
VokText g_def3dLogFolder;

VokText Def3DLogFolder()
{
    return g_def3dLogFolder;
}

// A file that cannot be opened gives an empty string, the same result as an empty file.
std::string FileBytes(const VokText& path)
{
    VokFile file(path.CStr());
    if (!file.Open(VokFile::ModeRead))
        return std::string();
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

// The debug log as 8-bit text.
std::string LogText(const VokText& path)
{
    const std::string bytes = FileBytes(path);
    // Without the two bytes FF FE, the UTF-16 little-endian mark, the content is taken as 8-bit
    // text already and returned unchanged.
    if (bytes.size() < 2 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xFE)
        return bytes;
    std::string text;
    // Starts after the mark and keeps the low byte of each pair, so 0A 00 becomes a single line
    // feed. This is exact only for characters below 256. An odd last byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += char(uint8_t(bytes[i]));
    return text;
}

// Stores the object and returns a new one made from the stored bytes, owned by the caller. The
// checks inside do not stop the test, so callers must test the result for null before using it.
std::unique_ptr<Storable> RoundTrip(Storable& source)
{
    Def3D::RegisterStoredClasses();
    Point3D::RegisterStoredClass();
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&source, block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(block));
    EXPECT_EQ(0u, in.ErrorBits());
    return made;
}

class Def3DDump : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        g_def3dLogFolder = temp;
        g_def3dLogFolder.ReplaceChar(u'\\', u'/');
        g_def3dLogFolder.EnsureLast(u'/', false);
        // The process id keeps test processes that run at the same time out of each other's logs.
        g_def3dLogFolder.AppendFormat(u"Def3DDump%u/", unsigned(GetCurrentProcessId()));
        // A log left behind under the same process id would come before the expected text and
        // break the comparisons of the whole log.
        VokFile::DeleteTree(g_def3dLogFolder.CStr(), false);
        DebugLogFolders folders = {&Def3DLogFolder, &Def3DLogFolder};
        DebugLog::SetFolders(&folders);
    }
    void TearDown() override
    {
        // The log lets go of the folder before the folder is deleted.
        DebugLog::SetFolders(nullptr);
        VokFile::DeleteTree(g_def3dLogFolder.CStr(), false);
    }
    // The log writes its line ends as CR LF.
    std::string Log()
    {
        std::string text = LogText(g_def3dLogFolder + u"Debug.Log");
        std::string plain;
        for (char c : text)
            if (c != '\r')
                plain += c;
        return plain;
    }
};

} // namespace

TEST_F(Def3DDump, PlainPrimitiveAndLineWriteTheirDumps)
{
    Def3D plain;
    plain.Dump();
    EXPECT_EQ("\n Unknown Def3D", Log());

    Line3D line(Point3D(0, 0, 0), Point3D(1, 2, 3), 63, 8);
    // The log is appended to, so the text expected below still begins with the first dump.
    line.Dump();
    // A point's dump writes nothing for a point without a NaN.
    EXPECT_EQ("\n Unknown Def3D\nLine\n  From \n  To \n  Display In Views = 63\n  Style = 8\n",
              Log());
}

TEST(Def3DTest, PlainPrimitiveIsStyleOneAndKeepsStillUnderEveryMove)
{
    Def3D plain;
    EXPECT_EQ(1, plain.GetStyle());
    EXPECT_EQ(0, plain.GetKind());
    EXPECT_EQ(nullptr, plain.Clone());
    plain.Translate(1, 2, 3);
    plain.RotateAbout(nullptr, 10, 20, 30);
    // Inverted start values: a single point added to the bounds would pull min down and max up, so
    // unchanged values show that nothing was added.
    Point3D min(1e9, 1e9, 1e9), max(-1e9, -1e9, -1e9);
    plain.ExtendBounds(min, max, nullptr);
    EXPECT_EQ(1e9, min.x);
    EXPECT_EQ(-1e9, max.z);

    // Stored empty: a new primitive read from it keeps its own style.
    plain.SetStyle(7);
    Def3D::RegisterStoredClasses();
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&plain, block));
    // The object is made by class id first and then filled, so its style is the constructor's 1
    // unless the stream overrides it. The 7 set above must not reappear.
    std::unique_ptr<Storable> made(StorableRegistry::Instance()->Create(1500));
    ASSERT_NE(nullptr, made);
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    EXPECT_TRUE(in.ReadIntoObjectFromBuffer(made.get(), block));
    EXPECT_EQ(0u, in.ErrorBits());
    EXPECT_EQ(1500u, made->ClassId());
    EXPECT_EQ(1, static_cast<Def3D*>(made.get())->GetStyle());
}

TEST(Def3DTest, LineReadBackKeepsPointsViewsAndStyle)
{
    Line3D line(Point3D(1.5, -2, 3), Point3D(4, 5, -6.25), 63, 8);
    std::unique_ptr<Storable> back = RoundTrip(line);
    Line3D* read = dynamic_cast<Line3D*>(back.get());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(Point3D(1.5, -2, 3), read->GetStart());
    EXPECT_EQ(Point3D(4, 5, -6.25), read->GetEnd());
    EXPECT_EQ(63, read->GetDisplayInViews());
    EXPECT_EQ(8, read->GetStyle());
    EXPECT_EQ(6, read->GetKind());
}

TEST(Def3DTest, LineLengthsByPlane)
{
    // The argument picks the two coordinates measured: 1 takes x and y, sqrt(9 + 16) = 5; 2 takes
    // x and z; 3 takes y and z. Both 0 and 7 give the full length, sqrt(9 + 16 + 144) = 13.
    Line3D line(Point3D(0, 0, 0), Point3D(3, 4, 12), 63, 1);
    EXPECT_DOUBLE_EQ(5, line.GetLength(1));
    EXPECT_DOUBLE_EQ(std::sqrt(9.0 + 144.0), line.GetLength(2));
    EXPECT_DOUBLE_EQ(std::sqrt(16.0 + 144.0), line.GetLength(3));
    EXPECT_DOUBLE_EQ(13, line.GetLength(0));
    EXPECT_DOUBLE_EQ(13, line.GetLength(7));
    Point3D half = line.PointAtFraction(0.5);
    EXPECT_EQ(Point3D(1.5, 2, 6), half);
    // The fraction is not limited to 0..1; 2 runs on past the end to twice the line's extent.
    EXPECT_EQ(Point3D(6, 8, 24), line.PointAtFraction(2));
    Point3D unit = line.GetDirection(true);
    EXPECT_NEAR(1, unit.Length(), 1e-12);
}

TEST(Def3DTest, ShortenEndsMovesBothEndsAndRefusesADegenerateLine)
{
    Line3D line(Point3D(0, 0, 0), Point3D(10, 0, 0), 63, 1);
    EXPECT_TRUE(line.ShortenEnds(1, 0.001));
    EXPECT_EQ(Point3D(1, 0, 0), line.GetStart());
    EXPECT_EQ(Point3D(9, 0, 0), line.GetEnd());
    // A negative amount lengthens: the ends at 1 and 9 move out by 2 to -1 and 11, which makes 12.
    EXPECT_TRUE(line.ShortenEnds(-2, 0.001));
    EXPECT_DOUBLE_EQ(12, line.GetLength(0));

    // Coinciding ends give no direction to move along, so the call returns false and leaves the
    // points alone.
    Line3D point(Point3D(2, 2, 2), Point3D(2, 2, 2), 63, 1);
    EXPECT_FALSE(point.ShortenEnds(1, 0.001));
    EXPECT_EQ(Point3D(2, 2, 2), point.GetStart());
}

TEST(Def3DTest, LineMovesRotatesAndTransforms)
{
    Line3D line(Point3D(1, 0, 0), Point3D(2, 0, 0), 63, 1);
    line.Translate(1, 1, 1);
    EXPECT_EQ(Point3D(2, 1, 1), line.GetStart());
    // A null centre turns about the origin. A quarter turn about z takes (x, y) to (-y, x), so the
    // start (2, 1) goes to (-1, 2).
    line.RotateAbout(nullptr, 0, 0, 90);
    EXPECT_NEAR(-1, line.GetStart().x, 1e-12);
    EXPECT_NEAR(2, line.GetStart().y, 1e-12);

    // The untouched entries act as identity, so z keeps its value. The last column holds the
    // shift: (1, 1, 1) becomes (1 + 10, 2 * 1, 1).
    AffineTransform3D t;
    t.m[0][3] = 10;     // x + 10
    t.m[1][1] = 2;      // 2y
    Line3D moved(Point3D(1, 1, 1), Point3D(0, 3, 0), 63, 1);
    moved.ApplyMatrix(t);
    EXPECT_EQ(Point3D(11, 2, 1), moved.GetStart());
    EXPECT_EQ(Point3D(10, 6, 0), moved.GetEnd());

    Point3D min(1e9, 1e9, 1e9), max(-1e9, -1e9, -1e9);
    moved.ExtendBounds(min, max, nullptr);
    // The bounds are taken per coordinate, so a corner may combine values of both ends: x and z
    // come from the end, y from the start.
    EXPECT_EQ(Point3D(10, 2, 0), min);
    EXPECT_EQ(Point3D(11, 6, 1), max);

    std::unique_ptr<Def3D> copy(moved.Clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(Point3D(10, 6, 0), copy->PointAt(1));
}

TEST(Def3DTest, LineWritesItsPlanToDxf)
{
    VokTestFolder folder("Def3DDxf");
    ASSERT_TRUE(folder.Made());
    const std::u16string path = folder.Path(u"line.dxf");
    {
        // The inner block ends the writer's life before the file is read back.
        DxfWriter writer(path.c_str(), 0);
        Line3D rising(Point3D(1, 2, 0), Point3D(4, 6, 50), 63, 1);
        rising.WriteDxf(writer);
        ASSERT_TRUE(writer.Finish());
    }
    const std::string text = FileBytes(VokText(path.c_str()));
    const size_t at = text.find("LINE\r\n");
    ASSERT_NE(std::string::npos, at);
    // Drops everything before the entity, so that the checks below cannot match text in front of
    // it.
    const std::string entity = text.substr(at);
    // Group codes 11, 21 and 31 are the end point's x, y and z. The z written is 0.0 although the
    // line rises to 50, since only the plan goes out.
    EXPECT_NE(std::string::npos, entity.find(" 11\r\n4.000000\r\n 21\r\n6.000000\r\n 31\r\n0.0\r\n"));
    EXPECT_EQ(std::string::npos, entity.find("50.0"));
}
