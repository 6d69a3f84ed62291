/*
 * Writes small drawings through DxfWriter into a temporary folder and compares what lands on disk
 * with the expected text. The bytes are split into code and value groups by a small reader that
 * shares nothing with the program's own DXF import, so a mistake common to writer and importer
 * still shows. The tests then pick entities and table records out of those groups. A writer must
 * be finished or destroyed before its drawing can be read, because the target file is replaced at
 * that moment. The largest test also passes its file to ezdxf and to the program's own importer,
 * so three readers have to agree on it.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "EzdxfProbe.h"
#include "database/LayerInfo.h"
#include "exchange/dxf/DxfImport.h"
#include "exchange/dxf/DxfReader.h"
#include "exchange/dxf/DxfWriter.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/elements/PierceDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/elements/RectDef.h"
#include "geometry/kernel/Facet3D.h"
#include "persist/VokFile.h"

namespace {

using Group = std::pair<std::string, std::string>;  // code line, value line

// One entity of the ENTITIES section. The type is the value of its code 0 group; that group itself
// is not kept in groups, so groups[0] is the first one after it.
struct Entity {
    std::string type;
    std::vector<Group> groups;
    // Codes are compared as numbers, and std::stoi skips leading blanks, so " 10" answers to 10.
    // The first match wins when a code repeats. A missing code gives a marker text instead of an
    // error, so a failed comparison prints "(missing)".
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
    // Cleared by Parse when the bytes break the line or pairing rules. The groups read until then
    // are still kept, so a test has to check this flag before it relies on them.
    bool wellFormed = true;
    std::vector<Group> groups;

    // Walks the groups once, with two states: before the ENTITIES name and after it. Codes are
    // compared here as padded text, so a writer that put out "0" instead of "  0" would yield no
    // entities at all.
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
            // Code 0 starts the next entity or, with ENDSEC, ends the section. Stopping there
            // keeps the closing EOF group from being taken for an entity.
            if (g.first == "  0") {
                if (g.second == "ENDSEC")
                    break;
                out.push_back(Entity{ g.second, {} });
            } else if (!out.empty()) {
                // Groups that come before the first code 0 have no entity to belong to and are
                // dropped by the test above.
                out.back().groups.push_back(g);
            }
        }
        return out;
    }
};

// Returns an empty string when the file can't be opened. A comparison with expected content then
// fails by itself, without a separate error path.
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

// Splits on CR LF and pairs the lines: "  0", "SECTION", "  2", "HEADER" become two groups. Empty
// input gives no groups and counts as well formed.
DxfFile Parse(const std::string& bytes)
{
    DxfFile file;
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find("\r\n", at);
        // Text after the last CR LF means the file was cut off or its last line was not ended.
        // That rest is not added as a line.
        if (end == std::string::npos) {
            file.wellFormed = false;
            break;
        }
        std::string line = bytes.substr(at, end - at);
        // The search above stops at the full pair only, so a lone CR or LF would otherwise stay
        // hidden inside a line.
        if (line.find_first_of("\r\n") != std::string::npos)
            file.wellFormed = false;
        lines.push_back(line);
        at = end + 2;
    }
    if (lines.size() % 2)
        file.wellFormed = false;
    // The bound i + 1 leaves out a last line without a partner; the odd count has already cleared
    // wellFormed.
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        file.groups.emplace_back(lines[i], lines[i + 1]);
    return file;
}

class DxfWriterTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without its folder.
    void SetUp() override { ASSERT_TRUE(m_temp.Made()); }

    std::u16string Path(const char16_t* name) const { return m_temp.Path(name); }
    int FilesInFolder() const { return m_temp.FileCount(); }

    VokTestFolder m_temp{"DxfWriterTest"};
    // Refers to the name held by m_temp and must stay declared after it, because members are
    // initialised in the order of their declaration.
    const std::u16string& m_folder = m_temp.Folder();
};

} // namespace

// Checks exact text, including the number of decimals and the order of the entities. With the
// second writer argument 0 an entity carries its own colour and line type.
TEST_F(DxfWriterTest, ElementsWriteThemselvesAsEntitiesInOrder)
{
    const std::u16string path = Path(u"part.dxf");
    LineDef line(1.5, -2, 10.25, 3, 0);
    CircleDef circle(4, 5, 2.5, 0, 1);
    ArcDef arc(-1, 2, 3, 10, 80, 1);
    // Runs through 0 degrees, from 300 to 45. The angles must be written as they are, without
    // adding 360 or swapping them to make the start the smaller one.
    ArcDef through(0, 0, 1, 300, 45, 0);
    RectDef rect(0, 0, 1, 1);
    MultiPolylineDef polyline;
    for (double x : { 0.0, 1.0, 2.0 })
        polyline.AddPoint(x, 0);
    // Closes the first run, so no line joins (2, 0) to (5, 1). Three points give two segments and
    // four points give three.
    polyline.EndPolyline();
    for (double x : { 5.0, 6.0, 7.0, 8.0 })
        polyline.AddPoint(x, 1);
    {
        // The inner block destroys the writer before the file is read back.
        DxfWriter writer(path.c_str(), 0);
        ASSERT_TRUE(writer.IsWriting());
        Def* elements[] = { &line, &circle, &arc, &through, &rect, &polyline };
        for (Def* element : elements)
            element->WriteDxf(writer);
        EXPECT_TRUE(writer.Finish());
    }
    const DxfFile file = Parse(ReadBytes(path));
    ASSERT_TRUE(file.wellFormed);
    // Guards the fixed indices below; a shorter file would be read past its end.
    ASSERT_GE(file.groups.size(), 4u);
    EXPECT_EQ(Group("  0", "SECTION"), file.groups[0]);
    EXPECT_EQ(Group("  2", "HEADER"), file.groups[1]);
    EXPECT_EQ(Group("  9", "$ACADVER"), file.groups[2]);
    EXPECT_EQ(Group("  1", "AC1009"), file.groups[3]);
    EXPECT_EQ(Group("  0", "EOF"), file.groups.back());

    const std::vector<Entity> entities = file.Entities();
    // Line, circle, two arcs, four lines for the rectangle, 2 + 3 polyline segments.
    ASSERT_EQ(13u, entities.size());
    const Entity& l = entities[0];
    EXPECT_EQ("LINE", l.type);
    EXPECT_EQ("0", l.Value(8));
    // Colour and line type stand in the entity because this drawing is written without the layer
    // table flag.
    EXPECT_EQ("7", l.Value(62));
    EXPECT_EQ("CONTINUOUS", l.Value(6));
    EXPECT_EQ("1.500000", l.Value(10));
    EXPECT_EQ("-2.000000", l.Value(20));
    // The height of a line is the fixed text "0.0", while the circle below writes "0.000000". Both
    // are the same number, but the comparison is by text and tells them apart.
    EXPECT_EQ("0.0", l.Value(30));
    EXPECT_EQ("10.250000", l.Value(11));
    EXPECT_EQ("3.000000", l.Value(21));
    EXPECT_EQ("0.0", l.Value(31));
    // Three groups come before the start point. The code is also checked in its padded form here,
    // which Value would not notice.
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
    // The counter-clockwise arc keeps its start and end, unlike the one before it, whose 10 and 80
    // were exchanged.
    EXPECT_EQ("300.000000", entities[3].Value(50));
    EXPECT_EQ("45.000000", entities[3].Value(51));

    const char* const segments[5][4] = { { "0.000000", "0.000000", "1.000000", "0.000000" },
                                          { "1.000000", "0.000000", "2.000000", "0.000000" },
                                          { "5.000000", "1.000000", "6.000000", "1.000000" },
                                          { "6.000000", "1.000000", "7.000000", "1.000000" },
                                          { "7.000000", "1.000000", "8.000000", "1.000000" } };
    // Corners in the order they are written: from (0, 0) up to (0, 1), across to (1, 1) and down
    // to (1, 0). Starting the other way round would give the same shape but fail here.
    const char* const rectangle[4][2] = { { "0.000000", "0.000000" }, { "0.000000", "1.000000" },
                                          { "1.000000", "1.000000" }, { "1.000000", "0.000000" } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ("LINE", entities[4 + i].type);
        EXPECT_EQ(rectangle[i][0], entities[4 + i].Value(10)) << i;
        EXPECT_EQ(rectangle[i][1], entities[4 + i].Value(20)) << i;
        // The end of one side is the start of the next; the remainder by 4 leads the last side
        // back to corner 0.
        EXPECT_EQ(rectangle[(i + 1) % 4][0], entities[4 + i].Value(11)) << i;
    }
    for (int i = 0; i < 5; ++i) {
        // The polyline segments start at 8: line, circle and two arcs take 0 to 3, the rectangle 4
        // to 7.
        const Entity& s = entities[8 + i];
        EXPECT_EQ("LINE", s.type);
        EXPECT_EQ(segments[i][0], s.Value(10)) << i;
        EXPECT_EQ(segments[i][1], s.Value(20)) << i;
        EXPECT_EQ(segments[i][2], s.Value(11)) << i;
        EXPECT_EQ(segments[i][3], s.Value(21)) << i;
    }
}

// Writes with the layer table flag set but without layer entries. Finish is not called, so the
// destructor has to complete the file.
TEST_F(DxfWriterTest, TablesAndLayerTableFlag)
{
    const std::u16string path = Path(u"layers.dxf");
    LineDef line(0, 0, 1, 1, 0);
    Facet3D face;
    // The four heights differ in part, so that a corner written in the wrong place shows in the
    // values checked at the end.
    Point3D p0(0, 0, 0), p1(1, 0, 0.5), p2(1, 1, 0), p3(0, 1, 0.125);
    face.SetCorners(&p0, &p1, &p2, &p3);
    {
        DxfWriter writer(path.c_str(), 1);
        writer.WriteLine(line);
        writer.Write3DFace(face);
    }
    const DxfFile file = Parse(ReadBytes(path));
    ASSERT_TRUE(file.wellFormed);
    // LTYPE table: three entries; LAYER table: no records without layer entries.
    int ltypes = 0, layers = 0;
    bool dashed = false;
    // A table name comes with code 2 and a record of that table with code 0, so the same word
    // LTYPE means two things here. The loop counts the records and also compares the count stored
    // right after the table name.
    for (size_t i = 0; i < file.groups.size(); ++i) {
        const Group& g = file.groups[i];
        if (g == Group("  0", "LTYPE"))
            ++ltypes;
        if (g == Group("  0", "LAYER"))
            ++layers;
        if (g == Group("  2", "DASHED"))
            dashed = true;
        // The counts are the numbers of records that follow.
        if (g == Group("  2", "LTYPE")) {
            ASSERT_LT(i + 1, file.groups.size());
            EXPECT_EQ(Group(" 70", "3"), file.groups[i + 1]);
        }
        if (g == Group("  2", "LAYER")) {
            ASSERT_LT(i + 1, file.groups.size());
            EXPECT_EQ(Group(" 70", "0"), file.groups[i + 1]);
        }
        // Code 73 is the number of dashes in a line type and 40 the length of its pattern. A line
        // type without dashes must have the length 0.0.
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
    // In a face the second digit of the code is the corner and the first the axis: 31 is z of p1,
    // 22 is y of p2 and 33 is z of p3. Faces are written with seven decimals, lines with six.
    EXPECT_EQ("0.5000000", f.Value(31));
    EXPECT_EQ("1.0000000", f.Value(22));
    EXPECT_EQ("0.1250000", f.Value(33));
}

// Shows that a drawing is built elsewhere and takes the target's place at the end. A program that
// stops halfway therefore leaves the old file as it was.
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
    // Position 0 means the file begins with the section; any of the previous content in front
    // would move it.
    EXPECT_EQ(0u, written.find("  0\r\nSECTION\r\n"));
    const std::string tail = "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    // Without this check the subtraction below could wrap round to a huge position.
    ASSERT_GT(written.size(), tail.size());
    EXPECT_EQ(tail, written.substr(written.size() - tail.size()));
    // No temporary file is left beside it.
    EXPECT_EQ(1, FilesInFolder());
}

// The parent folder does not exist, so the writer can't create its file. Later calls must then do
// nothing, so that callers need not check IsWriting before each one.
TEST_F(DxfWriterTest, AFileThatCannotBeMadeWritesNothing)
{
    const std::u16string path = Path(u"missing/folder/part.dxf");
    DxfWriter writer(path.c_str(), 0);
    EXPECT_FALSE(writer.IsWriting());
    writer.WriteLine(LineDef(0, 0, 1, 0, 0));
    // A null polyline is passed on purpose: a writer without a file must not look at it.
    writer.WritePolyline(nullptr);
    EXPECT_FALSE(writer.Finish());
    // Asked twice, since a second call must not turn the failure into a success.
    EXPECT_FALSE(writer.Finish());
    EXPECT_EQ(0, FilesInFolder());

    // A null path counts as a file that can't be made.
    DxfWriter unnamed(nullptr, 0);
    EXPECT_FALSE(unnamed.IsWriting());
    EXPECT_FALSE(unnamed.Finish());
}

// A run of n points gives n - 1 lines, so one point gives none, and neither does an empty
// polyline. The drawing around them must still be complete and valid.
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

TEST_F(DxfWriterTest, AFlatPartPassesAnotherProgramsAuditAndReadsBack)
{
    // The part: a plate outline of lines and arcs turning both ways, a hole,
    // an elliptical cut-out, a label, a polyline and a pierce; its Section's
    // tool code maps to the layer "Cut parts".
    Part part;
    // The island and the section are put into their parents while still empty and filled
    // afterwards through the same pointers. This works because the parents keep these very
    // objects.
    Island* island = new Island(Island::Outer);
    Section* section = new Section(u"CT1", 0);
    island->InsertSection(section);
    part.InsertIsland(island);
    section->InsertElement(new LineDef(0, 0, 100, 0, 0));
    // Goes counter-clockwise from (100, 0) to (100, 50), which joins the ends of the two lines
    // around it.
    section->InsertElement(new ArcDef(100, 25, 25, -90, 90, 0));
    section->InsertElement(new LineDef(100, 50, 40, 50, 0));
    // Goes clockwise from (40, 50) through (20, 30) to (0, 50), a notch in the upper edge. Read
    // with the wrong direction it would bulge out to (20, 70) with the same end points.
    section->InsertElement(new ArcDef(20, 50, 20, 0, 180, 1));
    section->InsertElement(new LineDef(0, 50, 0, 0, 0));
    section->InsertElement(new CircleDef(30, 25, 7.5, 0, 0));
    section->InsertElement(new EllipseDef(70, 25, 12, 6, 0, 0, 0));
    // The omega lies outside ASCII, so the text comes back intact only if writer and reader agree
    // on how such characters are stored.
    section->InsertElement(new TextDef(VokText(u"Plate \u03A9"), 5, 10, 4, -1, 0, 1, 0));
    MultiPolylineDef* polyline = new MultiPolylineDef();
    polyline->AddPoint(10, 40);
    polyline->AddPoint(15, 45.125);
    section->InsertElement(polyline);
    section->InsertElement(new PierceDef(50, 10, 0));

    DynPtrArray<LayerInfo> layers(true);
    LayerInfo* cut = new LayerInfo(u"Cut parts", u"CT1", u"", RGBColour(255, 0, 0), -3, u"");
    cut->LineType = LayerInfo::LT_EXPORTMAP;
    layers.InsertAt(cut, -1);
    LayerInfo* hidden = new LayerInfo(u"Marks", u"MT1", u"", RGBColour(0, 0, 255), -3, u"Dashed");
    hidden->LineType = LayerInfo::LT_EXPORTMAP;
    // A hidden layer must still get its record in the layer table, although nothing is drawn on
    // it.
    hidden->Visible = 0;
    layers.InsertAt(hidden, -1);

    const std::u16string path = Path(u"plate.dxf");
    {
        DxfWriter writer(path.c_str(), &layers, 1);
        part.WriteDxf(writer, true, 1);
        ASSERT_TRUE(writer.Finish());
    }
    const std::u16string listing = Path(u"plate.txt");
    // Another program opens the file here, so the writer must already have finished. The results
    // come back through the listing file.
    ASSERT_TRUE(ezdxf_probe::Run(m_folder, { u"read", path, listing }));
    const ezdxf_probe::Listing read = ezdxf_probe::Parse(ezdxf_probe::LoadBytes(listing));
    EXPECT_EQ("AC1009", read.version);
    EXPECT_EQ(0, read.errors);

    // Written order: 3 lines and 2 arcs of the outline (the hole first),
    // the ellipse as lines, the text, one polyline segment, the point.
    std::vector<ezdxf_probe::Read> lines, arcs, circles, texts, points;
    for (const ezdxf_probe::Read& e : read.entities) {
        // The blank in "Cut parts" becomes an underscore in the drawing. Finding this name on the
        // entities also shows that the tool code CT1 was matched to its layer.
        EXPECT_EQ("Cut_parts", e.layer) << e.type;
        if (e.type == "LINE")
            lines.push_back(e);
        else if (e.type == "ARC")
            arcs.push_back(e);
        else if (e.type == "CIRCLE")
            circles.push_back(e);
        else if (e.type == "TEXT")
            texts.push_back(e);
        else if (e.type == "POINT")
            points.push_back(e);
        else
            ADD_FAILURE() << "unexpected " << e.type;
    }
    const std::vector<double> expectedLines[] = { { 0, 0, 100, 0 }, { 100, 50, 40, 50 }, { 0, 50, 0, 0 } };
    // At least three outline lines, one for the ellipse and one for the polyline; the indices
    // below depend on it.
    ASSERT_GE(lines.size(), 5u);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(expectedLines[i][k], lines[i].values[k], 1e-6) << i << " " << k;
    ASSERT_EQ(2u, arcs.size());
    // The start of -90 degrees comes back as 270, the same direction.
    const double ccw[] = { 100, 25, 25, 270, 90 };
    // The clockwise arc is the counter-clockwise one from its end to its start.
    const double cw[] = { 20, 50, 20, 180, 0 };
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(ccw[k], arcs[0].values[k], 1e-6) << k;
        EXPECT_NEAR(cw[k], arcs[1].values[k], 1e-6) << k;
    }
    ASSERT_EQ(1u, circles.size());
    EXPECT_NEAR(30, circles[0].values[0], 1e-6);
    EXPECT_NEAR(25, circles[0].values[1], 1e-6);
    EXPECT_NEAR(7.5, circles[0].values[2], 1e-6);
    // Every ellipse line runs between points of the ellipse and they close it.
    size_t ellipseLines = 0;
    // Starts after the three outline lines and leaves out the last line, which belongs to the
    // polyline. Shifted by the centre and divided by the radii 12 and 6, a point of the ellipse
    // lies on the unit circle: (82, 25) gives a = 1 and b = 0.
    for (size_t i = 3; i + 1 < lines.size(); ++i) {
        const std::vector<double>& v = lines[i].values;
        const double a = (v[0] - 70) / 12, b = (v[1] - 25) / 6;
        // A line that starts off the ellipse is skipped, not reported. The minimum count after the
        // loop catches an ellipse whose points are wrong.
        if (std::fabs(a * a + b * b - 1) > 1e-6)
            continue;
        ++ellipseLines;
        const double c = (v[2] - 70) / 12, d = (v[3] - 25) / 6;
        EXPECT_NEAR(1, c * c + d * d, 1e-6) << i;
    }
    EXPECT_GE(ellipseLines, 90u);
    const std::vector<double>& last = lines.back().values;
    EXPECT_NEAR(10, last[0], 1e-6);
    EXPECT_NEAR(40, last[1], 1e-6);
    EXPECT_NEAR(15, last[2], 1e-6);
    EXPECT_NEAR(45.125, last[3], 1e-6);
    ASSERT_EQ(1u, texts.size());
    EXPECT_NEAR(5, texts[0].values[0], 1e-6);
    EXPECT_NEAR(10, texts[0].values[1], 1e-6);
    EXPECT_NEAR(4, texts[0].values[2], 1e-6);
    ASSERT_EQ(1u, points.size());
    EXPECT_NEAR(50, points[0].values[0], 1e-6);

    // The layer table: both layers, the switched-off one with a negative colour.
    const DxfFile file = Parse(ReadBytes(path));
    bool cutRecord = false, marksRecord = false;
    for (size_t i = 0; i + 3 < file.groups.size(); ++i) {
        if (file.groups[i] != Group("  0", "LAYER"))
            continue;
        // A layer record holds its name, one more group and then the colour, hence the step of 3.
        // Pure red maps to colour number 1.
        if (file.groups[i + 1] == Group("  2", "Cut_parts"))
            cutRecord = file.groups[i + 3] == Group(" 62", "1");
        if (file.groups[i + 1] == Group("  2", "Marks")) {
            // Pure blue is colour number 5, and the minus sign marks the layer as switched off.
            marksRecord = file.groups[i + 3] == Group(" 62", "-5");
            EXPECT_EQ(Group("  6", "DASHED"), file.groups[i + 4]);
        }
    }
    EXPECT_TRUE(cutRecord);
    EXPECT_TRUE(marksRecord);

    // Our own reader reads the same geometry back.
    DxfImport job(path.c_str(), 0, 1);
    ASSERT_EQ(0, job.Run(nullptr));
    // The table names two layers, but Marks has no entities and the import gives just the one that
    // was drawn on.
    ASSERT_EQ(1, job.layers.Count());
    Island* back = job.layers.Items()[0]->islands[DxfReader::ClassProfile];
    ASSERT_NE(nullptr, back);
    // The first outline line runs from (0, 0) to (100, 0), so its end shows that order and
    // direction survived.
    Def* first = back->SectionAt(0)->ElementAt(0);
    EXPECT_NEAR(100, first->EndPoint().X(), 1e-6);
    Island* label = job.layers.Items()[0]->islands[DxfReader::ClassText];
    ASSERT_NE(nullptr, label);
    // The cast is not checked at run time; it relies on the text class holding TextDef elements.
    const TextDef* text = static_cast<const TextDef*>(label->SectionAt(0)->ElementAt(0));
    EXPECT_EQ(VokText(u"Plate \u03A9"), text->text);
    EXPECT_NEAR(5, text->x, 1e-6);
    EXPECT_NEAR(10, text->y, 1e-6);
}
