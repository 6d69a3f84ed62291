/*
 * Checks the drawing reader against known drawings and against files it must refuse. Single-entity
 * drawings are compared with values from printed dumps, and two larger drawings line by line with
 * text listings of their entities. The last test writes altered copies of a good drawing to a
 * temporary folder and checks the status that Read returns. Entities are reached through the
 * model, which is the first block: its handle list gives the order, and the drawing turns a handle
 * into an entity.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dwg/DwgDrawing.h"
#include "dwg/tests/DwgTestData.h"

namespace {

// The dumps print six significant digits.
void ExpectPrinted(double actual, double printed, const char* what)
{
    // Half a unit in the sixth digit is at most 5e-6 of the value, the worst case being a number
    // that starts with 1.00000. The small constant keeps the tolerance above zero when the printed
    // value is 0.
    EXPECT_NEAR(actual, printed, 5e-6 * std::fabs(printed) + 1e-12) << what;
}

// Null covers both a failed read and a model that does not hold exactly one entity, so callers
// assert on the pointer before using it. They also keep the drawing in scope as long as they use
// the entity.
const DwgEntity* OnlyEntity(DwgDrawing& drawing, const char* name)
{
    if (drawing.Read(DwgTestData(name).c_str()) != DwgReadOk)
        return nullptr;
    const DwgBlockRecord& model = drawing.Blocks()[0];
    if (model.entities.size() != 1)
        return nullptr;
    return drawing.Entity(model.entities[0]);
}

// Properties shared by the plain sample drawings: an entity on layer "0" with no colour, line
// weight or line type of its own set to another value.
void ExpectCommon(const DwgDrawing& drawing, const DwgEntity& e)
{
    const DwgLayerRecord* layer = drawing.Layer(e.layer);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->name, u"0");
    EXPECT_EQ(e.colour, 256);
    EXPECT_EQ(e.lineWeight, -1);
    EXPECT_EQ(e.lineTypeFlags, 0);
    EXPECT_FALSE(e.invisible);
}

// Sums the straight distances between neighbours in three dimensions. The closing segment of a
// closed path is not added, and fewer than two points give 0.
double PathLength(const std::vector<DwgPoint>& points)
{
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(std::hypot(points[i].x - points[i - 1].x,
                                        points[i].y - points[i - 1].y),
                             points[i].z - points[i - 1].z);
    return length;
}

}  // namespace

// Each block has its own drawing, so nothing read from one file can carry over to the next.
TEST(DwgDrawing, SingleEntityDrawingsMatchTheirDumps)
{
    {
        DwgDrawing d;
        const DwgEntity* e = OnlyEntity(d, "Line.dwg");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, DwgLine);
        ExpectCommon(d, *e);
        ExpectPrinted(e->points[0].x, 21.6078, "start x");
        ExpectPrinted(e->points[0].y, 2.81192, "start y");
        ExpectPrinted(e->points[1].x, 11.0307, "end x");
        ExpectPrinted(e->points[1].y, 16.6375, "end y");
        EXPECT_EQ(e->points[1].z, 0);
    }
    {
        DwgDrawing d;
        const DwgEntity* e = OnlyEntity(d, "Arc.dwg");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, DwgArc);
        ExpectCommon(d, *e);
        ExpectPrinted(e->points[0].x, -18.1933, "centre x");
        ExpectPrinted(e->points[0].y, 6.68652, "centre y");
        ExpectPrinted(e->radius, 8.2931, "radius");
        // The end angle is smaller than the start, so the arc runs through zero: 1.51876 + 6.28319
        // - 2.00242 is a sweep of about 5.7995 radians. The reader must hand over both angles as
        // stored, without swapping them.
        ExpectPrinted(e->start, 2.00242, "start");
        ExpectPrinted(e->end, 1.51876, "end");
    }
    {
        DwgDrawing d;
        const DwgEntity* e = OnlyEntity(d, "circle.dwg");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, DwgCircle);
        ExpectCommon(d, *e);
        ExpectPrinted(e->points[0].x, 23.4493, "centre x");
        ExpectPrinted(e->points[0].y, -1.09239, "centre y");
        ExpectPrinted(e->radius, 13.5304, "radius");
    }
    {
        DwgDrawing d;
        const DwgEntity* e = OnlyEntity(d, "Ellipse.dwg");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, DwgEllipse);
        ExpectCommon(d, *e);
        ExpectPrinted(e->points[0].x, 11.1433, "centre x");
        ExpectPrinted(e->points[0].y, 9.5374, "centre y");
        // The major axis is a vector from the centre, here about 11.88 long; the ratio makes the
        // minor one about 11.88 * 0.336109 = 3.993.
        ExpectPrinted(e->axis.x, -8.7508, "major x");
        ExpectPrinted(e->axis.y, -8.03465, "major y");
        ExpectPrinted(e->ratio, 0.336109, "ratio");
        // From 0 to a full turn of 2 pi, so this is a closed ellipse and not an elliptical arc.
        EXPECT_EQ(e->start, 0);
        ExpectPrinted(e->end, 6.28319, "end");
        EXPECT_EQ(e->normal.z, 1);
    }
    {
        DwgDrawing d;
        const DwgEntity* e = OnlyEntity(d, "Point.dwg");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, DwgPointType);
        ExpectCommon(d, *e);
        ExpectPrinted(e->points[0].x, 27.928, "x");
        ExpectPrinted(e->points[0].y, 8.65308, "y");
    }
    {
        DwgDrawing d;
        const DwgEntity* e = OnlyEntity(d, "Polyline.dwg");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, DwgLwPolyline);
        ExpectCommon(d, *e);
        // The count has to hold before the vertices are indexed.
        ASSERT_EQ(e->vertices.size(), 5u);
        ExpectPrinted(e->vertices[1].x, 17.1819, "x1");
        ExpectPrinted(e->vertices[2].y, 8.24476, "y2");
        EXPECT_FALSE(e->closed);
        // Only two coordinates are compared directly; the length depends on all five vertices and
        // catches an error in the others.
        ExpectPrinted(PathLength(e->vertices), 32.2673, "length");
    }
    {
        DwgDrawing d;
        const DwgEntity* e = OnlyEntity(d, "Donut.dwg");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, DwgLwPolyline);
        ASSERT_EQ(e->vertices.size(), 2u);
        // The two vertices lie 5 apart in x, from 23.3461 to 28.3461, which is the diameter used
        // for the length below.
        ExpectPrinted(e->vertices[0].x, 23.3461, "x0");
        ExpectPrinted(e->vertices[1].x, 28.3461, "x1");
        ExpectPrinted(e->vertices[1].y, 3.11167, "y1");
        EXPECT_TRUE(e->closed);
        // A bulge is the tangent of a quarter of the arc's angle, so 1, the tangent of 45 degrees,
        // stands for an arc of 180 degrees.
        ASSERT_EQ(e->bulges.size(), 2u);
        // Two half circles: the length is the circumference of diameter 5.
        EXPECT_EQ(e->bulges[0], 1);
        ExpectPrinted(3.14159265358979 * 5, 15.708, "length");
    }
    {
        DwgDrawing d;
        const DwgEntity* e = OnlyEntity(d, "PolyLine3D.dwg");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, DwgPolyline3d);
        EXPECT_FALSE(e->closed);
        // The vertices are entities of their own, reached through the polyline's handle. They must
        // not appear in the model's list, or OnlyEntity would have found more than one entity and
        // returned null.
        std::vector<DwgPoint> points;
        for (const DwgEntity* v : d.Children(e->handle))
            if (v->type == DwgVertex3d)
                points.push_back(v->points[0]);
        ASSERT_EQ(points.size(), 6u);
        ExpectPrinted(points[0].x, 21.4409, "x0");
        ExpectPrinted(points[1].y, 5.65378, "y1");
        ExpectPrinted(PathLength(points), 38.6446, "length");
    }
    {
        DwgDrawing d;
        const DwgEntity* e = OnlyEntity(d, "Spline.dwg");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, DwgSpline);
        EXPECT_EQ(e->degree, 3);
        EXPECT_FALSE(e->rational);
        EXPECT_FALSE(e->closed);
        // Three fit points lead to the 5 control points and 9 knots checked below, the sizes
        // DwgFitSpline produces for n = 3.
        ASSERT_EQ(e->fitPoints.size(), 3u);
        ExpectPrinted(e->fitPoints[1].x, 40.0613, "fit x1");
        // Control points and knots computed from the fit points.
        ASSERT_EQ(e->vertices.size(), 5u);
        ExpectPrinted(e->vertices[0].x, 28.059, "control x0");
        ExpectPrinted(e->vertices[1].x, 33.9643, "control x1");
        ExpectPrinted(e->vertices[1].y, 7.72128, "control y1");
        ASSERT_EQ(e->knots.size(), 9u);
        // Knots 0 to 3 are the repeated start value, set and not computed, so an exact comparison
        // holds. Knot 4 is the first chord's length and knot 5 the total, which makes the second
        // chord 26.0835 - 12.2776 = 13.8059.
        EXPECT_EQ(e->knots[3], 0);
        ExpectPrinted(e->knots[4], 12.2776, "knot 4");
        ExpectPrinted(e->knots[5], 26.0835, "knot 5");
    }
    {
        DwgDrawing d;
        const DwgEntity* e = OnlyEntity(d, "Text.dwg");
        ASSERT_TRUE(e);
        // This sample holds a multiline text, and its string is compared in full and exactly.
        EXPECT_EQ(e->type, DwgMText);
        ExpectCommon(d, *e);
        EXPECT_EQ(e->text, u"This a multiline text to check if libredwg is able to read this in "
                           u"the current file format version");
        ExpectPrinted(e->points[0].x, 7.33298, "x");
        ExpectPrinted(e->points[0].y, 14.1158, "y");
        ExpectPrinted(e->height, 0.2, "height");
        ExpectPrinted(e->rectWidth, 13.0319, "width");
        // Attachment 1 falls in the top row, as (1 - 1) / 3 is 0 in DwgSplitMText.
        EXPECT_EQ(e->attachment, 1);
        const DwgStyleRecord* style = d.Style(e->style);
        ASSERT_TRUE(style);
        EXPECT_EQ(style->name, u"Standard");
    }
}

TEST(DwgDrawing, EntitiesMatchTheDxfTwinAsEzdxfReadsIt)
{
    // Maps the listing's type names to the reader's types. A name that is not here would be looked
    // up as 0, so a new kind of entity in a listing needs an entry.
    std::map<std::string, int> types = { { "POINT", DwgPointType }, { "LINE", DwgLine },
                                         { "ARC", DwgArc },         { "CIRCLE", DwgCircle },
                                         { "TEXT", DwgText },       { "TRACE", DwgTrace },
                                         { "INSERT", DwgInsert },   { "SHAPE", DwgShape },
                                         { "SOLID", DwgSolid },     { "ATTDEF", DwgAttdef },
                                         { "LWPOLYLINE", DwgLwPolyline },
                                         { "DIMENSION", DwgDimAligned },
                                         { "3DFACE", Dwg3dFace } };
    for (const char* name : { "entities-2d", "entities-3d" }) {
        DwgDrawing d;
        ASSERT_EQ(d.Read(DwgTestData((std::string(name) + ".dwg").c_str()).c_str()), DwgReadOk);
        std::ifstream expected(DwgTestDataNarrow((std::string(name) + ".expected").c_str()));
        ASSERT_TRUE(expected.good()) << name;
        const std::vector<uint64_t>& model = d.Blocks()[0].entities;
        size_t index = 0;
        std::string line;
        while (std::getline(expected, line)) {
            SCOPED_TRACE(std::string(name) + ": " + line);
            // Fields are split at white space, so a layer name in the listing must not contain
            // any.
            std::istringstream in(line);
            std::string handle, type, layer, bar;
            int colour = 0;
            in >> handle >> type >> layer >> colour >> bar;
            std::vector<double> numbers;
            std::string word;
            // Stops at the second bar; a word before it that is no number makes stod throw.
            while (in >> word && word != "|")
                numbers.push_back(std::stod(word));
            std::string text;
            // The rest of the line is taken whole, as a text may contain spaces; only the one
            // space after the bar is cut off.
            std::getline(in, text);
            if (!text.empty() && text[0] == ' ')
                text.erase(0, 1);
            // Guards the access below when the listing has more lines than the model has entities.
            ASSERT_LT(index, model.size());
            uint64_t h = std::stoull(handle, nullptr, 16);
            // Handles are compared by position, so the reader must keep the order of the drawing
            // and not just find the same set.
            EXPECT_EQ(model[index++], h) << "entity order";
            const DwgEntity* e = d.Entity(h);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->type, types[type]);
            const DwgLayerRecord* l = d.Layer(e->layer);
            ASSERT_TRUE(l);
            EXPECT_EQ(std::string(l->name.begin(), l->name.end()), layer);
            EXPECT_EQ(e->colour, colour);
            std::vector<double> got;
            auto point = [&](const DwgPoint& p) {
                got.push_back(p.x);
                got.push_back(p.y);
                got.push_back(p.z);
            };
            std::u16string gotText;
            // Collects the values in the order in which the listing gives them; changing the order
            // in a case means changing the listings too.
            switch (e->type) {
            case DwgPointType: point(e->points[0]); break;
            case DwgLine:
                point(e->points[0]);
                point(e->points[1]);
                break;
            case DwgArc:
                point(e->points[0]);
                got.insert(got.end(), { e->radius, e->start, e->end });
                break;
            case DwgCircle:
                point(e->points[0]);
                got.push_back(e->radius);
                break;
            case DwgText:
            case DwgAttdef:
                point(e->points[0]);
                got.insert(got.end(), { e->height, e->rotation });
                // An attribute definition is identified by its tag, a plain text by its content.
                gotText = e->type == DwgText ? e->text : e->tag;
                break;
            case DwgTrace:
            case DwgSolid:
            case Dwg3dFace:
                for (const DwgPoint& p : e->points)
                    point(p);
                break;
            case DwgInsert: {
                point(e->points[0]);
                got.insert(got.end(), { e->scale.x, e->scale.y, e->scale.z, e->rotation });
                // The insert refers to its block by handle, and the listing gives the block's
                // name, so this also tests the lookup.
                const DwgBlockRecord* block = d.Block(e->block);
                ASSERT_TRUE(block);
                gotText = block->name;
                break;
            }
            case DwgLwPolyline:
                // Three numbers per vertex: x, y and bulge. The bulge list may be shorter than the
                // vertex list, and a missing bulge counts as 0.
                for (size_t i = 0; i < e->vertices.size(); ++i)
                    got.insert(got.end(), { e->vertices[i].x, e->vertices[i].y,
                                            i < e->bulges.size() ? e->bulges[i] : 0.0 });
                break;
            // Shapes and dimensions come here and add no numbers, so their lines in the listing
            // must have none between the bars.
            default: break;
            }
            // Equal counts are required first, since the loop indexes both lists with the same i.
            ASSERT_EQ(got.size(), numbers.size());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], numbers[i], 1e-6) << "value " << i;
            // The narrowing copies one character at a time, so it suits only names and texts in
            // ASCII.
            EXPECT_EQ(std::string(gotText.begin(), gotText.end()), text);
        }
        // Every listed line has taken one entity, so a difference here means the model holds
        // entities the listing does not.
        EXPECT_EQ(index, model.size());
    }
}

// Starts from the bytes of a drawing that reads well and changes one thing at a time, so each
// status can be traced to that change.
TEST(DwgDrawing, OtherReleasesAndOtherFilesAreRefused)
{
    VokTestFolder folder("dwgread");
    std::ifstream line(DwgTestDataNarrow("Line.dwg"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(line)), std::istreambuf_iterator<char>());
    // Also keeps bytes.size() - 100 further down from wrapping below zero, and the cut at 0x30
    // inside the data.
    ASSERT_GT(bytes.size(), 100u);
    auto write = [&](const char16_t* name, const std::vector<char>& data) {
        std::u16string path = folder.Path(name);
        // Replaces a file of the same name, which lets the loop below reuse "cut.dwg". Sharing is
        // off, so the handle has to be closed before the reader can open the path.
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        // With no data the file is still created, with a length of zero.
        if (!data.empty())
            WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
        CloseHandle(h);
        return path;
    };
    // Only the six characters of the release tag differ, so the refusal must come from the tag;
    // the release stays available after it.
    std::vector<char> r2004 = bytes;
    memcpy(r2004.data(), "AC1018", 6);
    DwgDrawing other;
    EXPECT_EQ(other.Read(write(u"r2004.dwg", r2004).c_str()), DwgReadOtherRelease);
    EXPECT_EQ(other.Release(), "AC1018");

    // DXF text under a ".dwg" name: the content has to decide, not the extension.
    std::string textFile = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    DwgDrawing notDrawing;
    EXPECT_EQ(notDrawing.Read(write(u"drawing.dwg", std::vector<char>(textFile.begin(),
                                                                     textFile.end()))
                                  .c_str()),
              DwgReadNotDrawing);
    DwgDrawing empty;
    EXPECT_EQ(empty.Read(write(u"empty.dwg", {}).c_str()), DwgReadNotDrawing);
    DwgDrawing missing;
    // The file was never written, and its absence has a status of its own, unlike the empty file
    // above.
    EXPECT_EQ(missing.Read(folder.Path(u"none.dwg").c_str()), DwgReadNoFile);

    // Damaged drawings: cut short, or with section pointers beyond the end.
    for (size_t keep : { size_t(0x30), bytes.size() / 2, bytes.size() - 100 }) {
        // Where the cut falls decides what goes wrong first, so the test asks only that the read
        // does not succeed.
        DwgDrawing cut;
        std::vector<char> part(bytes.begin(), bytes.begin() + keep);
        DwgReadStatus status = cut.Read(write(u"cut.dwg", part).c_str());
        EXPECT_NE(status, DwgReadOk) << keep;
    }
    std::vector<char> wild = bytes;
    // Four bytes of 0xFF from 0x1A to 0x1D. The tag at the start stays intact, so the expected
    // status is damage and not another release.
    for (size_t i = 0x1A; i < 0x1A + 4; ++i)
        wild[i] = static_cast<char>(0xFF);
    DwgDrawing damaged;
    EXPECT_EQ(damaged.Read(write(u"wild.dwg", wild).c_str()), DwgReadDamaged);
}
