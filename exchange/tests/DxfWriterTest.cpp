#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "exchange/dxf/DxfWriter.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/elements/RectDef.h"
#include "geometry/kernel/Facet3D.h"
#include "persist/VokFile.h"

namespace {

using Group = std::pair<std::string, std::string>;  // code line, value line

struct Entity {
    std::string type;
    std::vector<Group> groups;
    std::string Value(int code) const
    {
        for (const Group& g : groups)
            if (std::stoi(g.first) == code)
                return g.second;
        return "(missing)";
    }
    bool Has(int code) const { return Value(code) != "(missing)"; }
};

// A tiny reader: every line must end in CR LF; lines pair up as groups.
struct DxfFile {
    bool wellFormed = true;
    std::vector<Group> groups;

    std::vector<Entity> Entities() const
    {
        std::vector<Entity> out;
        bool inEntities = false;
        for (size_t i = 0; i < groups.size(); ++i) {
            const Group& g = groups[i];
            if (g.first == "  2" && g.second == "ENTITIES") {
                inEntities = true;
                continue;
            }
            if (!inEntities)
                continue;
            if (g.first == "  0") {
                if (g.second == "ENDSEC")
                    break;
                out.push_back(Entity{ g.second, {} });
            } else if (!out.empty()) {
                out.back().groups.push_back(g);
            }
        }
        return out;
    }
};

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

DxfFile Parse(const std::string& bytes)
{
    DxfFile file;
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            file.wellFormed = false;
            break;
        }
        std::string line = bytes.substr(at, end - at);
        if (line.find_first_of("\r\n") != std::string::npos)
            file.wellFormed = false;
        lines.push_back(line);
        at = end + 2;
    }
    if (lines.size() % 2)
        file.wellFormed = false;
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        file.groups.emplace_back(lines[i], lines[i + 1]);
    return file;
}

class DxfWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.Made()); }

    std::u16string Path(const char16_t* name) const { return m_temp.Path(name); }
    int FilesInFolder() const { return m_temp.FileCount(); }

    VokTestFolder m_temp{"DxfWriterTest"};
    const std::u16string& m_folder = m_temp.Folder();
};

} // namespace

TEST_F(DxfWriterTest, ElementsWriteThemselvesAsEntitiesInOrder)
{
    const std::u16string path = Path(u"part.dxf");
    LineDef line(1.5, -2, 10.25, 3, 0);
    CircleDef circle(4, 5, 2.5, 0, 1);
    ArcDef arc(-1, 2, 3, 10, 80, 1);
    ArcDef through(0, 0, 1, 300, 45, 0);
    RectDef rect(0, 0, 1, 1);
    MultiPolylineDef polyline;
    for (double x : { 0.0, 1.0, 2.0 })
        polyline.AddPoint(x, 0);
    polyline.EndPolyline();
    for (double x : { 5.0, 6.0, 7.0, 8.0 })
        polyline.AddPoint(x, 1);
    {
        DxfWriter writer(path.c_str(), 0);
        ASSERT_TRUE(writer.IsWriting());
        Def* elements[] = { &line, &circle, &arc, &through, &rect, &polyline };
        for (Def* element : elements)
            element->WriteDxf(writer);
        EXPECT_TRUE(writer.Finish());
    }
    const DxfFile file = Parse(ReadBytes(path));
    ASSERT_TRUE(file.wellFormed);
    ASSERT_GE(file.groups.size(), 4u);
    EXPECT_EQ(Group("  0", "SECTION"), file.groups[0]);
    EXPECT_EQ(Group("  2", "HEADER"), file.groups[1]);
    EXPECT_EQ(Group("  9", "$PDRVER"), file.groups[2]);
    EXPECT_EQ(Group("  1", "AC1009"), file.groups[3]);
    EXPECT_EQ(Group("  0", "EOF"), file.groups.back());

    const std::vector<Entity> entities = file.Entities();
    // Line, circle, two arcs, nothing for the rectangle, 2 + 3 polyline segments.
    ASSERT_EQ(9u, entities.size());
    const Entity& l = entities[0];
    EXPECT_EQ("LINE", l.type);
    EXPECT_EQ("0", l.Value(8));
    EXPECT_EQ("7", l.Value(62));
    EXPECT_EQ("CONTINUOUS", l.Value(6));
    EXPECT_EQ("1.500000", l.Value(10));
    EXPECT_EQ("-2.000000", l.Value(20));
    EXPECT_EQ("0.0", l.Value(30));
    EXPECT_EQ("10.250000", l.Value(11));
    EXPECT_EQ("3.000000", l.Value(21));
    EXPECT_EQ("0.0", l.Value(31));
    EXPECT_EQ(" 10", l.groups[3].first);

    const Entity& c = entities[1];
    EXPECT_EQ("CIRCLE", c.type);
    EXPECT_EQ("4.000000", c.Value(10));
    EXPECT_EQ("5.000000", c.Value(20));
    EXPECT_EQ("0.000000", c.Value(30));
    EXPECT_EQ("2.500000", c.Value(40));

    // A clockwise arc is written as the counter-clockwise arc over the same path.
    const Entity& a = entities[2];
    EXPECT_EQ("ARC", a.type);
    EXPECT_EQ("-1.000000", a.Value(10));
    EXPECT_EQ("3.000000", a.Value(40));
    EXPECT_EQ("80.000000", a.Value(50));
    EXPECT_EQ("10.000000", a.Value(51));
    EXPECT_EQ("300.000000", entities[3].Value(50));
    EXPECT_EQ("45.000000", entities[3].Value(51));

    const char* const segments[5][4] = { { "0.000000", "0.000000", "1.000000", "0.000000" },
                                          { "1.000000", "0.000000", "2.000000", "0.000000" },
                                          { "5.000000", "1.000000", "6.000000", "1.000000" },
                                          { "6.000000", "1.000000", "7.000000", "1.000000" },
                                          { "7.000000", "1.000000", "8.000000", "1.000000" } };
    for (int i = 0; i < 5; ++i) {
        const Entity& s = entities[4 + i];
        EXPECT_EQ("LINE", s.type);
        EXPECT_EQ(segments[i][0], s.Value(10)) << i;
        EXPECT_EQ(segments[i][1], s.Value(20)) << i;
        EXPECT_EQ(segments[i][2], s.Value(11)) << i;
        EXPECT_EQ(segments[i][3], s.Value(21)) << i;
    }
}

TEST_F(DxfWriterTest, TablesAndLayerTableFlag)
{
    const std::u16string path = Path(u"layers.dxf");
    LineDef line(0, 0, 1, 1, 0);
    Facet3D face;
    Point3D p0(0, 0, 0), p1(1, 0, 0.5), p2(1, 1, 0), p3(0, 1, 0.125);
    face.SetCorners(&p0, &p1, &p2, &p3);
    {
        DxfWriter writer(path.c_str(), 1);
        writer.WriteLine(line);
        writer.Write3DFace(face);
    }
    const DxfFile file = Parse(ReadBytes(path));
    ASSERT_TRUE(file.wellFormed);
    // LTYPE table: count 2 with three entries; LAYER table: count 2, no records.
    int ltypes = 0, layers = 0;
    bool dashed = false;
    for (size_t i = 0; i < file.groups.size(); ++i) {
        const Group& g = file.groups[i];
        if (g == Group("  0", "LTYPE"))
            ++ltypes;
        if (g == Group("  0", "LAYER"))
            ++layers;
        if (g == Group("  2", "Dashed"))
            dashed = true;
        if (g == Group("  2", "LTYPE") || g == Group("  2", "LAYER")) {
            ASSERT_LT(i + 1, file.groups.size());
            EXPECT_EQ(Group(" 70", "2"), file.groups[i + 1]);
        }
        if (g.first == " 40" && i > 0 && file.groups[i - 1] == Group(" 73", "0")) {
            EXPECT_EQ("0.0", g.second);
        }
    }
    EXPECT_EQ(3, ltypes);
    EXPECT_EQ(0, layers);
    EXPECT_TRUE(dashed);

    const std::vector<Entity> entities = file.Entities();
    ASSERT_EQ(2u, entities.size());
    // With the layer table an entity names only its layer.
    EXPECT_EQ("0", entities[0].Value(8));
    EXPECT_FALSE(entities[0].Has(62));
    EXPECT_FALSE(entities[0].Has(6));
    const Entity& f = entities[1];
    EXPECT_EQ("3DFACE", f.type);
    EXPECT_EQ("0.5000000", f.Value(31));
    EXPECT_EQ("1.0000000", f.Value(22));
    EXPECT_EQ("0.1250000", f.Value(33));
}

TEST_F(DxfWriterTest, ReplacesTheTargetOnlyWhenTheDrawingIsComplete)
{
    const std::u16string path = Path(u"old.dxf");
    {
        VokFile old(path.c_str());
        ASSERT_TRUE(old.Open(VokFile::ModeWrite));
        old.Write("previous", 8);
        ASSERT_TRUE(old.Close());
    }
    {
        DxfWriter writer(path.c_str(), 0);
        writer.WriteLine(LineDef(0, 0, 2, 0, 0));
        // Until the drawing is finished the target keeps its content.
        EXPECT_EQ("previous", ReadBytes(path));
    }
    const std::string written = ReadBytes(path);
    EXPECT_EQ(0u, written.find("  0\r\nSECTION\r\n"));
    const std::string tail = "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    ASSERT_GT(written.size(), tail.size());
    EXPECT_EQ(tail, written.substr(written.size() - tail.size()));
    // No temporary file is left beside it.
    EXPECT_EQ(1, FilesInFolder());
}

TEST_F(DxfWriterTest, AFileThatCannotBeMadeWritesNothing)
{
    const std::u16string path = Path(u"missing/folder/part.dxf");
    DxfWriter writer(path.c_str(), 0);
    EXPECT_FALSE(writer.IsWriting());
    writer.WriteLine(LineDef(0, 0, 1, 0, 0));
    writer.WritePolyline(nullptr);
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(writer.Finish());
    EXPECT_EQ(0, FilesInFolder());

    DxfWriter unnamed(nullptr, 0);
    EXPECT_FALSE(unnamed.IsWriting());
    EXPECT_FALSE(unnamed.Finish());
}

TEST_F(DxfWriterTest, PolylineRunsOfOnePointWriteNoLines)
{
    const std::u16string path = Path(u"single.dxf");
    MultiPolylineDef single;
    single.AddPoint(3, 3);
    MultiPolylineDef empty;
    {
        DxfWriter writer(path.c_str(), 0);
        single.WriteDxf(writer);
        empty.WriteDxf(writer);
        ASSERT_TRUE(writer.Finish());
    }
    const DxfFile file = Parse(ReadBytes(path));
    ASSERT_TRUE(file.wellFormed);
    EXPECT_TRUE(file.Entities().empty());
}
