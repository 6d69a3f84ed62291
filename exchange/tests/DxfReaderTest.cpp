/*
 * Checks the DXF import by putting small drawings into a test folder, running an import job over
 * them and comparing the elements found under their layers with coordinates worked out by hand.
 * Two tests have the ezdxf probe make the drawing and share the panel and bolt checks; the others
 * write group text themselves or call the reader's text helpers directly. A job is used in a fixed
 * order: Run reads the file, BuildItem makes the item from the result, and only then are layers
 * mapped and applied. One test also changes the shared database setup and puts it back.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EzdxfProbe.h"
#include "database/LayerInfo.h"
#include "database/VokDatabase.h"
#include "exchange/dxf/DxfImport.h"
#include "exchange/dxf/DxfReader.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/PierceDef.h"
#include "geometry/elements/SplineDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"

namespace {

std::string Narrow(const VokText& text)
{
    std::string out;
    // Characters from 128 up become '?', so this form suits ASCII names and messages; texts with
    // other signs are compared as VokText in the tests below.
    for (int32_t i = 0; i < text.Length(); ++i)
        out += char(text.CStr()[i] < 128 ? text.CStr()[i] : '?');
    return out;
}

// The elements of one layer's island of a class, in order.
std::vector<Def*> ElementsOf(DxfImport& job, const char16_t* layerName, int32_t elementClass)
{
    std::vector<Def*> out;
    for (int32_t i = 0; i < job.layers.Count(); ++i) {
        LayerInfo* layer = job.layers.Items()[i];
        // Layer names match without regard to case, and a layer without elements of the class has
        // a null island, which is skipped.
        if (!layer->Name.EqualsNoCase(layerName) || !layer->islands[elementClass])
            continue;
        Island* island = layer->islands[elementClass];
        // Sections are run together, so a layer split by colour still gives one flat list; a test
        // that cares about the split has to look at the island itself.
        for (int32_t s = 0; s < island->Count(); ++s)
            for (int32_t e = 0; e < island->SectionAt(s)->Count(); ++e)
                out.push_back(island->SectionAt(s)->ElementAt(e));
    }
    return out;
}

// Gives the tool name of section 0 in the first matching layer that has an island of the class.
// When there is none, the text "(none)" makes the caller's comparison fail with something
// readable.
VokText FirstSectionName(DxfImport& job, const char16_t* layerName, int32_t elementClass)
{
    for (int32_t i = 0; i < job.layers.Count(); ++i) {
        LayerInfo* layer = job.layers.Items()[i];
        if (layer->Name.EqualsNoCase(layerName) && layer->islands[elementClass])
            return layer->islands[elementClass]->SectionAt(0)->ToolName(0);
    }
    return VokText(u"(none)");
}

::testing::AssertionResult Near(const Point2D& p, double x, double y, double tolerance = 1e-6)
{
    // The axes are compared separately, so the tolerance is a square around the expected point. A
    // coordinate that is not a number fails both comparisons and so counts as not near.
    if (std::fabs(p.X() - x) <= tolerance && std::fabs(p.Y() - y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.X() << ", " << p.Y() << ") is not (" << x << ", "
                                         << y << ")";
}

// GoogleTest builds a new fixture object for each TEST_F, so a test gets its own folder object and
// shares no member state with the others.
class DxfReaderTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works with a folder that
    // was not made.
    void SetUp() override { ASSERT_TRUE(m_temp.Made()); }

    std::u16string Path(const char16_t* name) const { return m_temp.Path(name); }
    std::u16string Write(const char16_t* name, const std::string& text)
    {
        const std::u16string path = Path(name);
        // An ASSERT would need a function returning void. After a failed write the path is still
        // returned, and the import that follows reports its own failure too.
        EXPECT_TRUE(ezdxf_probe::SaveBytes(path, text));
        return path;
    }

    VokTestFolder m_temp{"DxfReaderTest"};
};

// A drawing as group lines; codes and values alternate.
std::string Drawing(const std::vector<std::string>& entityGroups,
                    const std::vector<std::string>& blockGroups = {})
{
    // AC1009 marks the drawing as Release 12. Each string passed in becomes one line, so the lists
    // need an even number of strings: one too many or too few would make the reader take values
    // for codes from there on.
    std::string out = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n";
    // Without blocks the whole section is left out, which is also how the undefined block case
    // gets an INSERT with nothing to refer to.
    if (!blockGroups.empty()) {
        out += "  0\nSECTION\n  2\nBLOCKS\n";
        for (const std::string& g : blockGroups)
            out += g + "\n";
        out += "  0\nENDSEC\n";
    }
    out += "  0\nSECTION\n  2\nENTITIES\n";
    for (const std::string& g : entityGroups)
        out += g + "\n";
    out += "  0\nENDSEC\n  0\nEOF\n";
    return out;
}

// Returns void because the ASSERT macros need it. A fatal failure leaves only this helper; the
// calling test goes on with its next check.
void CheckPanel(DxfImport& job)
{
    // A closed polyline with a bulge of 1 on its second side and -0.5 on
    // its closing side: line, half circle, line, clockwise arc.
    const std::vector<Def*> panel = ElementsOf(job, u"PANEL-CT1", DxfReader::ClassProfile);
    ASSERT_EQ(4u, panel.size());
    EXPECT_EQ("CT1", Narrow(FirstSectionName(job, u"PANEL-CT1", DxfReader::ClassProfile)));
    EXPECT_EQ(Def::KindLine, panel[0]->kind);
    EXPECT_TRUE(Near(panel[0]->StartPoint(), 0, 0));
    EXPECT_TRUE(Near(panel[0]->EndPoint(), 100, 0));
    ASSERT_EQ(Def::KindArc, panel[1]->kind);
    const ArcDef* half = static_cast<const ArcDef*>(panel[1]);
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. The chord
    // from (100, 0) to (100, 50) is then the diameter: centre (100, 25), radius 25.
    EXPECT_TRUE(Near(Point2D(half->centreX, half->centreY), 100, 25));
    EXPECT_NEAR(25, half->radius, 1e-9);
    EXPECT_EQ(0, half->clockwise);
    EXPECT_TRUE(Near(panel[1]->StartPoint(), 100, 0));
    EXPECT_TRUE(Near(panel[1]->EndPoint(), 100, 50));
    EXPECT_TRUE(Near(panel[2]->EndPoint(), 0, 50));
    ASSERT_EQ(Def::KindArc, panel[3]->kind);
    // A negative bulge turns clockwise. The arc keeps the direction of the polyline, from (0, 50)
    // to (0, 0), and the flag carries the sense instead of the ends being swapped.
    EXPECT_EQ(1, static_cast<const ArcDef*>(panel[3])->clockwise);
    EXPECT_TRUE(Near(panel[3]->StartPoint(), 0, 50));
    EXPECT_TRUE(Near(panel[3]->EndPoint(), 0, 0));
}

void CheckBolts(DxfImport& job)
{
    // Block base (5, 5) lands on the insertion point; scale 2, turned by 90
    // degrees; 2 rows 40 apart and 3 columns 30 apart, turned with it.
    const std::vector<Def*> bolts = ElementsOf(job, u"BOLTS", DxfReader::ClassProfile);
    // One line and one circle for each of the 2 x 3 copies.
    ASSERT_EQ(12u, bolts.size());
    std::vector<std::pair<double, double>> lineStarts, centres;
    for (Def* d : bolts) {
        if (d->kind == Def::KindLine) {
            const Point2D s = d->StartPoint(), e = d->EndPoint();
            // After the quarter turn the line points straight up, 20 long: at scale 2 that is a
            // line of 10 along x in the block. In the same way the circle's radius of 4 comes from
            // 2.
            EXPECT_NEAR(s.X(), e.X(), 1e-6);
            EXPECT_NEAR(s.Y() + 20, e.Y(), 1e-6);
            // Turning and scaling leave rounding noise in the last digits. Rounded to six
            // decimals, the pairs sort in a stable order and can be compared exactly.
            lineStarts.emplace_back(std::round(s.X() * 1e6) / 1e6, std::round(s.Y() * 1e6) / 1e6);
        } else {
            ASSERT_EQ(Def::KindCircle, d->kind);
            const CircleDef* c = static_cast<const CircleDef*>(d);
            EXPECT_NEAR(4, c->radius, 1e-9);
            centres.emplace_back(std::round(c->centreX * 1e6) / 1e6, std::round(c->centreY * 1e6) / 1e6);
        }
    }
    std::vector<std::pair<double, double>> expected;
    // Turned by 90 degrees, the row step of 40 along y points to -x and the column step of 30
    // along x points to +y. The last copy, r = 1 and c = 2, lands at (160, 160).
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            expected.emplace_back(200 - 40 * r, 100 + 30 * c);
    // All three lists are sorted because the order in which the copies are made is not part of the
    // check.
    std::sort(expected.begin(), expected.end());
    std::sort(lineStarts.begin(), lineStarts.end());
    std::sort(centres.begin(), centres.end());
    EXPECT_EQ(expected, lineStarts);
    EXPECT_EQ(expected, centres);
}

} // namespace

TEST_F(DxfReaderTest, ImportsARelease2000DrawingOfAnotherProgram)
{
    const std::u16string path = Path(u"r2000.dxf");
    // The probe writes the drawing to the path; without it there is nothing to import, so the test
    // stops here.
    ASSERT_TRUE(ezdxf_probe::Run(m_temp.Folder(), { u"make", u"R2000", path }));
    DxfImport job(path.c_str(), 0, 1);
    ASSERT_EQ(0, job.Run(nullptr));
    ASSERT_EQ(1, job.parts.Count());
    CheckPanel(job);
    CheckBolts(job);

    const std::vector<Def*> texts = ElementsOf(job, u"TEXTS", DxfReader::ClassText);
    ASSERT_EQ(2u, texts.size());
    const TextDef* first = static_cast<const TextDef*>(texts[0]);
    const TextDef* second = static_cast<const TextDef*>(texts[1]);
    // Bottom-left attachment, two lines: the first above the insertion.
    EXPECT_EQ("Line one", Narrow(first->text));
    EXPECT_EQ("Line two", Narrow(second->text));
    // Each line of the text becomes a TextDef of its own with the same x. The two stand 7 apart,
    // 1.4 times the height of 5.
    EXPECT_TRUE(Near(Point2D(first->x, first->y), 10, 304.5));
    EXPECT_TRUE(Near(Point2D(second->x, second->y), 10, 297.5));
    EXPECT_EQ(-1, first->justification);
    EXPECT_EQ(1, first->verticalAlignment);
    EXPECT_DOUBLE_EQ(5, first->height);

    const std::vector<Def*> curves = ElementsOf(job, u"CURVES", DxfReader::ClassProfile);
    ASSERT_EQ(1u, curves.size());
    ASSERT_EQ(Def::KindSpline, curves[0]->kind);
    SplineDef* spline = static_cast<SplineDef*>(curves[0]);
    EXPECT_EQ(3, spline->degree);
    EXPECT_EQ(4, spline->controlPoints.Count());
    // A spline has as many knots as control points plus degree plus one: 4 + 3 + 1 = 8.
    EXPECT_EQ(8, spline->knots.Count());
    EXPECT_TRUE(Near(spline->StartPoint(), 0, 0));
    // The end is taken half a tolerance inside the last knot.
    EXPECT_TRUE(Near(spline->EndPoint(), 40, 0, 0.05));
    const Box2D& box = spline->Bounds();
    EXPECT_NEAR(15, box.MaxY(), 0.1);   // the cubic's peak between its control points

    // Run has only filled layers and parts; the item with its stored part is looked for after this
    // call.
    job.BuildItem();
    EXPECT_EQ(1, job.IsDone());
    ASSERT_EQ(1, job.items.Count());
    EXPECT_EQ(1, job.items.Items()[0]->storedParts.Count());
    EXPECT_NE(nullptr, job.FirstPart());
}

TEST_F(DxfReaderTest, ImportsARelease12DrawingOfAnotherProgram)
{
    const std::u16string path = Path(u"r12.dxf");
    ASSERT_TRUE(ezdxf_probe::Run(m_temp.Folder(), { u"make", u"R12", path }));
    DxfImport job(path.c_str(), 0, 1);
    ASSERT_EQ(0, job.Run(nullptr));
    CheckPanel(job);
    CheckBolts(job);
    // Release 12 knows neither multi-line text nor splines, so there is one plain text to check
    // here and no curve.
    const std::vector<Def*> texts = ElementsOf(job, u"TEXTS", DxfReader::ClassText);
    ASSERT_EQ(1u, texts.size());
    const TextDef* text = static_cast<const TextDef*>(texts[0]);
    EXPECT_EQ("Plate 1", Narrow(text->text));
    // Baseline insertion: the text's middle lies half its height above.
    EXPECT_TRUE(Near(Point2D(text->x, text->y), 10, 205));
    EXPECT_EQ(-1, text->justification);
}

TEST_F(DxfReaderTest, StatusOfFilesThatCannotBeRead)
{
    struct Case {
        const char* what;
        std::string text;
        int32_t status;
    };
    // The binary samples end right after their first line, so the status has to come from the
    // start of the file. The cut-off one stops inside a LINE, after its x and before its y.
    const Case cases[] = {
        { "binary", "PendrelBinaryDXF\r\n\x1a", DxfReader::StatusBinary },
        { "binary, other sentinel", "Some Binary DXF\r\n\x1a", DxfReader::StatusBinary },
        { "cut off", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n", DxfReader::StatusTruncated },
        { "undefined block", Drawing({ "  0", "INSERT", "  2", "NONE" }), DxfReader::StatusNoBlock },
    };
    for (const Case& c : cases) {
        // The same file name is written again for each case, and the job lives only for one turn
        // of the loop.
        const std::u16string path = Write(u"case.dxf", c.text);
        DxfImport job(path.c_str(), 0, 1);
        EXPECT_EQ(c.status, job.Run(nullptr)) << c.what;
    }
    DxfImport missing(Path(u"missing.dxf").c_str(), 0, 1);
    EXPECT_EQ(DxfReader::StatusCannotOpen, missing.Run(nullptr));
    // Building after a failed Run must not count as done, and the message has to name the file;
    // Find gives -1 when the text is not there.
    missing.BuildItem();
    EXPECT_EQ(0, missing.IsDone());
    EXPECT_NE(-1, missing.message.Find(u"missing.dxf"));
}

TEST_F(DxfReaderTest, TokensGroupsAndUnknownEntities)
{
    // Blanks around codes and inside numbers, an unknown entity whose values
    // name entity types, an OBJECTS section after the entities.
    const std::string text = "  0\nSECTION\n  2\nENTITIES\n"
                             "  0\nDIMENSION\n  1\nLINE\n  8\nCIRCLE\n"
                             "  0\nLINE\n  8\nA\n 10 \n1 000.5\n 20\n2\n 11\n3\n 21\n4\n"
                             "  0\nPOINT\n  8\nA\n 10\n7\n 20\n8\n"
                             "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  0\nENDSEC\n";
    const std::u16string path = Write(u"tokens.dxf", text);
    DxfImport job(path.c_str(), 0, 1);
    // The text has no EOF group at its end. As its sections are closed, success is expected here,
    // unlike the drawing cut off inside an entity.
    ASSERT_EQ(0, job.Run(nullptr));
    const std::vector<Def*> lines = ElementsOf(job, u"A", DxfReader::ClassProfile);
    // Only a value under code 0 starts an entity. Were the DIMENSION's values "LINE" and "CIRCLE"
    // taken for types, the count or the status would differ. The x written "1 000.5" has to read
    // as 1000.5.
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(Near(lines[0]->StartPoint(), 1000.5, 2));
    EXPECT_TRUE(Near(lines[0]->EndPoint(), 3, 4));
    const std::vector<Def*> points = ElementsOf(job, u"A", DxfReader::ClassPoint);
    ASSERT_EQ(1u, points.size());
    EXPECT_EQ(Def::KindPierce, points[0]->kind);
    // The skipped DIMENSION names layer "CIRCLE", which must not appear as a layer.
    EXPECT_EQ(1, job.layers.Count());
}

TEST_F(DxfReaderTest, MirroredEntitiesAndEllipse)
{
    // Group 230 is the z of the extrusion direction. At -1 the entity's own coordinates are seen
    // from behind, so x changes its sign in the drawing.
    const std::string text = Drawing({
        "  0", "ARC", "  8", "M", " 10", "0", " 20", "0", " 40", "10", " 50", "0", " 51", "90", "230", "-1",
        "  0", "CIRCLE", "  8", "M", " 10", "5", " 20", "0", " 40", "2", "230", "-1",
        "  0", "ELLIPSE", "  8", "M", " 10", "1", " 20", "2", " 11", "10", " 21", "0", " 40", "0.5",
        " 41", "0", " 42", "6.283185307179586",
    });
    DxfImport job(Write(u"mirror.dxf", text).c_str(), 0, 1);
    ASSERT_EQ(0, job.Run(nullptr));
    const std::vector<Def*> m = ElementsOf(job, u"M", DxfReader::ClassProfile);
    ASSERT_EQ(3u, m.size());
    const ArcDef* arc = static_cast<const ArcDef*>(m[0]);
    // Mirroring takes an angle a to 180 - a and reverses the sense: 0 and 90 become 180 and 90,
    // and with the ends swapped the arc again runs counter-clockwise, from 90 to 180.
    EXPECT_DOUBLE_EQ(90, arc->startAngle);
    EXPECT_DOUBLE_EQ(180, arc->endAngle);
    EXPECT_DOUBLE_EQ(-5, static_cast<const CircleDef*>(m[1])->centreX);
    ASSERT_EQ(Def::KindEllArc, m[2]->kind);
    const EllArcDef* ellipse = static_cast<const EllArcDef*>(m[2]);
    // The major axis (10, 0) is given relative to the centre and the ratio 0.5 makes the other
    // radius 5. The full range of parameters must stay 0 to 360 degrees and not fold to an empty
    // arc.
    EXPECT_DOUBLE_EQ(10, ellipse->radiusX);
    EXPECT_DOUBLE_EQ(5, ellipse->radiusY);
    EXPECT_NEAR(0, ellipse->startAngle, 1e-9);
    EXPECT_NEAR(360, ellipse->endAngle, 1e-9);
    EXPECT_NEAR(0, ellipse->rotation, 1e-9);
}

TEST_F(DxfReaderTest, BlocksNestAndCyclesAreRefused)
{
    // A inserts B (defined after it) at (5, 0) turned by 90; A is inserted
    // at (100, 0) turned by 90: B's line turns by 180 and lands at (100, 5).
    const std::vector<std::string> blocks = {
        "  0", "BLOCK", "  2", "A", " 10", "0", " 20", "0",
        "  0", "INSERT", "  2", "B", " 10", "5", " 20", "0", " 50", "90",
        "  0", "ENDBLK",
        "  0", "BLOCK", "  2", "B", " 10", "0", " 20", "0",
        "  0", "LINE", "  8", "L", " 10", "0", " 20", "0", " 11", "10", " 21", "0",
        "  0", "ENDBLK",
        "  0", "BLOCK", "  2", "LOOP", " 10", "0", " 20", "0",
        "  0", "LINE", "  8", "L", " 10", "0", " 20", "0", " 11", "1", " 21", "0",
        "  0", "INSERT", "  2", "LOOP", " 10", "1", " 20", "0",
        "  0", "ENDBLK",
    };
    // The INSERT says "a" while the block is "A", so block names have to match without regard to
    // case. LOOP is defined in this drawing as well, but as nothing inserts it, the import must
    // still succeed.
    DxfImport nested(Write(u"nested.dxf", Drawing({ "  0", "INSERT", "  2", "a", " 10", "100", " 20", "0", " 50", "90" }, blocks)).c_str(), 0, 1);
    ASSERT_EQ(0, nested.Run(nullptr));
    const std::vector<Def*> l = ElementsOf(nested, u"L", DxfReader::ClassProfile);
    ASSERT_EQ(1u, l.size());
    // B's line from (0, 0) to (10, 0) becomes (5, 0) to (5, 10) inside A. The second quarter turn
    // makes that (0, 5) to (-10, 5), and the insertion at (100, 0) gives (100, 5) to (90, 5).
    EXPECT_TRUE(Near(l[0]->StartPoint(), 100, 5));
    EXPECT_TRUE(Near(l[0]->EndPoint(), 90, 5));

    DxfImport cycle(Write(u"cycle.dxf", Drawing({ "  0", "INSERT", "  2", "LOOP" }, blocks)).c_str(), 0, 1);
    EXPECT_EQ(DxfReader::StatusBlockNesting, cycle.Run(nullptr));
    cycle.BuildItem();
    EXPECT_EQ(0, cycle.IsDone());
}

TEST_F(DxfReaderTest, LayersGiveToolCodesAndSections)
{
    struct Case {
        const char* layer;
        const char* code;
    };
    const Case cases[] = { { "WALL-CT1", "CT1" }, { "WALL-MT2", "MT2" }, { "A-BT2-CT3", "CT3" },
                           { "P-TT2", "TT2" } };
    for (const Case& c : cases) {
        VokText code(u"none");
        std::u16string name(c.layer, c.layer + std::char_traits<char>::length(c.layer));
        // The suffixes are tried in turn until one matches, and that call fills the code: "-CT" on
        // "WALL-CT1" gives "CT1". In "A-BT2-CT3" the earlier "-BT2" must not get in the way.
        EXPECT_TRUE(DxfReader::ToolCodeFromSuffix(code, u"-CT", VokText(name.c_str()))
                    || DxfReader::ToolCodeFromSuffix(code, u"-MT", VokText(name.c_str()))
                    || DxfReader::ToolCodeFromSuffix(code, u"-TT", VokText(name.c_str())))
            << c.layer;
        EXPECT_EQ(c.code, Narrow(code)) << c.layer;
    }
    VokText none(u"kept");
    // A suffix without a number gives no code, and the caller's text has to stay as it was.
    EXPECT_FALSE(DxfReader::ToolCodeFromSuffix(none, u"-CT", VokText(u"WALL-CT")));
    EXPECT_EQ("kept", Narrow(none));

    // Two colours on one layer: two Sections of one island; a table layer
    // CUT takes the entities of layer Cut.
    const std::string text = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n"
                             "  0\nLAYER\n  2\nCUT\n 62\n1\n  0\nENDTAB\n  0\nENDSEC\n"
                             "  0\nSECTION\n  2\nENTITIES\n"
                             "  0\nLINE\n  8\nCut\n 62\n1\n 11\n1\n"
                             "  0\nLINE\n  8\nCut\n 62\n3\n 11\n2\n"
                             "  0\nTEXT\n  8\nCut\n  1\n%%c50 45%%d 10%%p0.5\n 40\n2\n"
                             "  0\nENDSEC\n  0\nEOF\n";
    DxfImport job(Write(u"layers.dxf", text).c_str(), 0, 1);
    ASSERT_EQ(0, job.Run(nullptr));
    // "Cut" and "CUT" are one layer, which keeps the spelling of the table.
    ASSERT_EQ(1, job.layers.Count());
    LayerInfo* cut = job.layers.Items()[0];
    EXPECT_EQ("CUT", Narrow(cut->Name));
    ASSERT_NE(nullptr, cut->islands[0]);
    // Slot 0 of the layer's islands holds the two lines, in one section for colour 1 and one for
    // colour 3; slot 1 holds the text.
    EXPECT_EQ(2, cut->islands[0]->Count());
    ASSERT_NE(nullptr, cut->islands[1]);
    const TextDef* t = static_cast<const TextDef*>(cut->islands[1]->SectionAt(0)->ElementAt(0));
    // %%c, %%d and %%p stand for the diameter, degree and plus-minus signs. Narrow would turn all
    // three into '?', so the texts are compared directly.
    EXPECT_EQ(VokText(u"\u00D850 45\u00B0 10\u00B10.5"), t->text);
}

TEST_F(DxfReaderTest, TextFormattingCodes)
{
    struct Case {
        const char16_t* source;
        std::vector<std::u16string> lines;
    };
    // Colour, underline and font codes vanish, the last of them up to its semicolon, while escaped
    // braces stay. A \P at the very end still opens a line, so "one\Ptwo\P" gives three, the last
    // one empty.
    const Case cases[] = {
        { u"{\\C1;RED} text", { u"RED text" } },
        { u"A\\~B", { u"A B" } },
        { u"\\LUnder\\l \\fArial|b1;bold", { u"Under bold" } },
        { u"\\U+03A9 and \\{x\\}", { u"\u03A9 and {x}" } },
        { u"one\\Ptwo\\P", { u"one", u"two", u"" } },
        { u"50%%C", { u"50\u00D8" } },
    };
    for (const Case& c : cases) {
        DynArray<VokText> lines;
        DxfReader::SplitFormattedText(VokText(c.source), lines);
        // The count is checked first because the loop below indexes the result by the expected
        // lines.
        ASSERT_EQ(int32_t(c.lines.size()), lines.Count()) << Narrow(VokText(c.source));
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(VokText(c.lines[i].c_str()), lines.At(int32_t(i))) << Narrow(VokText(c.source));
    }
}

TEST_F(DxfReaderTest, LayerAssignmentsAndTreatments)
{
    // The setup belongs to the one database object that other code shares, so the old values are
    // kept for putting back at the end.
    SetupInfo& setup = VokDatabase::Get()->setup;
    const VokText oldTool = setup.toolText1;
    const int32_t oldChoices[] = { setup.importChoice1, setup.importChoice2, setup.importChoice3 };
    setup.toolText1 = u"CT7";
    setup.importChoice1 = setup.importChoice2 = setup.importChoice3 = 1;
    // The assignment is for "b" while the drawing says "B", so it has to match without regard to
    // case. With DoElements at 0 it takes away the layer's profile but not its text.
    LayerInfo* assignment = new LayerInfo(u"b", u"", u"", RGBColour(), -3, u"");
    assignment->LineType = LayerInfo::LT_IMPORTMAP;
    assignment->DoElements = 0;
    setup.keptLayerMappings.InsertAt(assignment, -1);

    const std::string text = Drawing({
        "  0", "LINE", "  8", "A-CT1", " 11", "10",
        "  0", "LINE", "  8", "B", " 11", "10",
        "  0", "TEXT", "  8", "B", "  1", "label", " 40", "2",
        "  0", "LINE", "  8", "C", " 11", "10",
    });
    DxfImport job(Write(u"treat.dxf", text).c_str(), 0, 1);
    ASSERT_EQ(0, job.Run(nullptr));
    job.BuildItem();
    ASSERT_EQ(1, job.IsDone());
    job.MapLayers(nullptr);
    job.ApplyLayers(nullptr);
    Part* part = job.FirstPart();
    ASSERT_NE(nullptr, part);
    // B's profile island is gone, its text stays; A keeps the code of its
    // name, C takes the default.
    EXPECT_EQ(3, part->Count());
    // Layers stand in the order in which the entities first name them: A-CT1, B, C. Index 1 is
    // therefore B.
    EXPECT_EQ(nullptr, job.layers.Items()[1]->islands[DxfReader::ClassProfile]);
    EXPECT_NE(nullptr, job.layers.Items()[1]->islands[DxfReader::ClassText]);
    EXPECT_EQ("CT1", Narrow(FirstSectionName(job, u"A-CT1", DxfReader::ClassProfile)));
    EXPECT_EQ("CT7", Narrow(FirstSectionName(job, u"C", DxfReader::ClassProfile)));

    // The assignment was added at the end of the list, so the last entry is the one to take out.
    setup.keptLayerMappings.RemoveAt(setup.keptLayerMappings.Count() - 1, true);
    setup.toolText1 = oldTool;
    setup.importChoice1 = oldChoices[0];
    setup.importChoice2 = oldChoices[1];
    setup.importChoice3 = oldChoices[2];
}

TEST_F(DxfReaderTest, SplitImportBuildsIslandsFromLooseLines)
{
    // The sides of a square of 10 come in the order bottom, top, right, left. The second line does
    // not touch the first, so the outline can be joined only by matching end points, not by file
    // order.
    const std::string text = Drawing({
        "  0", "LINE", "  8", "A", " 10", "100", " 20", "50", " 11", "110", " 21", "50",
        "  0", "LINE", "  8", "A", " 10", "110", " 20", "60", " 11", "100", " 21", "60",
        "  0", "LINE", "  8", "A", " 10", "110", " 20", "50", " 11", "110", " 21", "60",
        "  0", "LINE", "  8", "A", " 10", "100", " 20", "60", " 11", "100", " 21", "50",
    });
    DxfImport job(Write(u"square.dxf", text).c_str(), 1, 0);
    ASSERT_EQ(0, job.Run(nullptr));
    ASSERT_EQ(1, job.parts.Count());
    Part* part = job.parts.Items()[0];
    // Counts over all islands and sections, so the check holds however the lines are grouped and
    // fails if one is lost or doubled.
    int32_t elements = 0;
    for (int32_t i = 0; i < part->Count(); ++i)
        for (int32_t s = 0; s < part->IslandAt(i)->Count(); ++s)
            elements += part->IslandAt(i)->SectionAt(s)->Count();
    EXPECT_EQ(4, elements);
    job.BuildItem();
    ASSERT_EQ(1, job.IsDone());
    // Without keeping its position the part is moved to the origin.
    Box2D box;
    job.FirstPart()->GetBounds(box, Part::CutProfile);
    // The square was drawn with its lower left corner at (100, 50); after BuildItem that corner
    // has to be at (0, 0).
    EXPECT_NEAR(0, box.MinX(), 1e-9);
    EXPECT_NEAR(0, box.MinY(), 1e-9);
}
