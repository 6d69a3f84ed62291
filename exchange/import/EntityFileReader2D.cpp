// The 2D reader of entity files: a flat drawing projected onto one of six
// planes, its layers as islands and its drawing attributes as sections.
#include "exchange/import/EntityFileReader2D.h"

#include <cmath>
#include <memory>
#include <new>

#include "app/ProgressMonitor.h"
#include "app/TextHolder.h"
#include "core/RGBColour.h"
#include "core/VokMath.h"
#include "database/LayerInfo.h"
#include "exchange/entity/EntityPalette.h"
#include "exchange/import/CadImporter.h"
#include "exchange/import/EntityFileReader.h"
#include "geometry/elements/DrawAttrib.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/kernel/Matrix3D.h"
#include "views/underlay/SchematicObj.h"

namespace {

const double Reader2DPi = 3.14159265358979323846;
// 32 MiB: a smaller file is read whole, one of this size or more is streamed.
const uint64_t Reader2DMemoryLimit = 0x2000000;

// Maps model points to the u and v of the flat drawing by dropping one coordinate and, in some
// modes, mirroring another. Mode 2 takes (1, 2, 3) to (1, 3) and mode 5 takes it to (-3, 2). A
// mode outside 1 to 5 keeps x and y.
struct Projection
{
    int32_t mode;
    void Project(double x, double y, double z, double& u, double& v) const
    {
        switch (mode) {
        case 1: u = -x, v = y; break;
        case 2: u = x, v = z; break;
        case 3: u = x, v = -z; break;
        case 4: u = z, v = y; break;
        case 5: u = -z, v = y; break;
        default: u = x, v = y; break;
        }
    }
    Point3D XAxis() const
    {
        switch (mode) {
        case 0: case 1: case 2: case 3: return Point3D(1, 0, 0);
        case 4: return Point3D(0, 0, 1);
        case 5: return Point3D(0, 0, -1);
        default: return Point3D(0, 0, 0);
        }
    }
    Point3D YAxis() const
    {
        switch (mode) {
        case 0: case 1: case 4: case 5: return Point3D(0, 1, 0);
        case 2: case 3: return Point3D(0, 0, -1);
        default: return Point3D(0, 0, 0);
        }
    }
};

// A spline flattened by evaluating it at even parameter steps.
void FlattenSpline(const Entity_Spline& s, std::vector<Point3D>& out)
{
    // The record stores last indices, so the counts are one more. A spline of n points and degree
    // p needs n + p + 1 knots: a cubic with 4 points needs 8. Anything else leaves out empty, and
    // AddRun then draws nothing.
    int32_t n = s.m_lastControlPoint + 1;
    int32_t p = static_cast<int32_t>(s.m_degree);
    int32_t k = s.m_lastKnot + 1;
    if (n < 2 || p < 1 || k != n + p + 1)
        return;
    const double* knots = s.m_knots;
    // The curve exists only between these two knots. For the knots 0, 0, 0, 0, 1, 1, 1, 1 of a
    // cubic with 4 points they are knots[3] = 0 and knots[4] = 1. The negated test also turns away
    // NaN.
    double lo = knots[p], hi = knots[n];
    if (!(hi > lo))
        return;
    // Twenty steps for each of the n - p knot intervals: 4 points of degree 3 give 20 steps, thus
    // 21 points with both ends.
    const int32_t steps = 20 * (n - p);
    // Points without a stored weight keep the weight 1, so a plain spline runs through the same
    // rational formula.
    std::vector<double> w(n, 1.0);
    if (s.m_rational)
        for (int32_t i = 0; i < n && i <= s.m_lastWeight; ++i)
            w[i] = s.m_weights[i];
    for (int32_t step = 0; step <= steps; ++step) {
        double u = lo + (hi - lo) * step / steps;
        int32_t span = p;
        // Finds the interval holding u. Stopping at n - 1 lets the last step, where u equals hi,
        // be evaluated in the last interval instead of running past the knots.
        while (span < n - 1 && u >= knots[span + 1])
            ++span;
        // de Boor in homogeneous coordinates.
        std::vector<double> dx(p + 1), dy(p + 1), dz(p + 1), dw(p + 1);
        for (int32_t j = 0; j <= p; ++j) {
            const EntityPoint& c = s.m_controlPoints[span - p + j];
            double wt = w[span - p + j];
            dx[j] = c.x * wt;
            dy[j] = c.y * wt;
            dz[j] = c.z * wt;
            dw[j] = wt;
        }
        for (int32_t r = 1; r <= p; ++r) {
            // j runs downwards because each entry still needs its lower neighbour from the round
            // before; upwards, that neighbour would already be overwritten.
            for (int32_t j = p; j >= r; --j) {
                int32_t i = span - p + j;
                double denominator = knots[i + p - r + 1] - knots[i];
                // Repeated knots make the denominator zero; the blend factor is then taken as 0 to
                // avoid dividing by it.
                double a = denominator == 0 ? 0 : (u - knots[i]) / denominator;
                dx[j] = (1 - a) * dx[j - 1] + a * dx[j];
                dy[j] = (1 - a) * dy[j - 1] + a * dy[j];
                dz[j] = (1 - a) * dz[j - 1] + a * dz[j];
                dw[j] = (1 - a) * dw[j - 1] + a * dw[j];
            }
        }
        // A point with zero weight has no finite position, so it is left out and its neighbours
        // are joined directly.
        if (dw[p] == 0)
            continue;
        out.push_back(Point3D(dx[p] / dw[p], dy[p] / dw[p], dz[p] / dw[p]));
    }
}

// A section without attributes of its own counts as equal to default attributes.
bool SameAttrib(const DrawAttrib* a, const DrawAttrib& b)
{
    return a ? a->Equals(&b) : b.IsDefault();
}

}  // namespace

int32_t SnapLineWeight(int32_t weight)
{
    static const int32_t weights[] = { 0,  5,  9,  13, 15,  18,  20,  25,  30,  35,  40,  50,
                                       53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211 };
    if (weight < 0)
        return 0;
    int32_t snapped = 0;
    // The table rises, so the last match is the largest: 55 gives 53, 4 gives 0 and 300 gives 211.
    for (int32_t w : weights)
        if (w <= weight)
            snapped = w;
    return snapped;
}

// Works in x and y only; the centre and the stepped points take the z of start. When it returns
// false, none of the outputs has been written.
bool ArcThroughPoints(const Point3D& start, const Point3D& middle, const Point3D& end,
                      int32_t segments, double tolerance, Point3D& centre, double& radius,
                      double& sweep, std::vector<Point3D>& points)
{
    double ax = middle.x - start.x, ay = middle.y - start.y;
    double bx = end.x - middle.x, by = end.y - middle.y;
    if (std::hypot(ax, ay) < tolerance || std::hypot(bx, by) < tolerance)
        return false;
    // The perpendicular bisectors of the two chords meet at the centre.
    double cross = ax * by - ay * bx;
    // The cross product over both lengths is the sine of the angle between the chords. With a
    // tolerance of 0.001, a sine below 0.000001 counts as straight. The fixed limit also guards
    // the division by cross below.
    if (std::fabs(cross) < tolerance * std::hypot(ax, ay) * std::hypot(bx, by) / 1000 ||
        std::fabs(cross) < 1e-12)
        return false;
    double m1x = (start.x + middle.x) / 2, m1y = (start.y + middle.y) / 2;
    double m2x = (middle.x + end.x) / 2, m2y = (middle.y + end.y) / 2;
    // The centre is the first chord's midpoint plus t times that chord turned by 90 degrees, with
    // t chosen so that the centre also lies on the second bisector. For (1, 0), (0, 1), (-1, 0)
    // cross is 2 and t is 0.5, which puts the centre at (0, 0).
    double t = ((m2x - m1x) * bx + (m2y - m1y) * by) / cross;
    centre = Point3D(m1x - ay * t, m1y + ax * t, start.z);
    radius = std::hypot(start.x - centre.x, start.y - centre.y);
    double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    double a2 = std::atan2(end.y - centre.y, end.x - centre.x);
    double total = a2 - a0;
    // The sign of cross tells which way the three points turn: positive is anticlockwise. The
    // angle is shifted by whole turns until it has that sign. From 170 to -170 degrees the
    // difference of -340 becomes 20 when anticlockwise and stays -340 when clockwise.
    if (cross > 0) {
        while (total <= 0)
            total += 2 * Reader2DPi;
    } else {
        while (total >= 0)
            total -= 2 * Reader2DPi;
    }
    sweep = total * 180 / Reader2DPi;
    if (segments < 1)
        segments = 1;
    points.clear();
    points.push_back(start);
    // These points lie at equal angles, so middle itself need not be among them.
    for (int32_t i = 1; i < segments; ++i) {
        double a = a0 + total * i / segments;
        points.push_back(Point3D(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a),
                                 start.z));
    }
    // The given end is stored rather than a computed one, which keeps it exact; it is left out if
    // it would fall on the previous point.
    if (std::hypot(end.x - points.back().x, end.y - points.back().y) > tolerance)
        points.push_back(end);
    return true;
}

namespace {

// Turns records into a drawing, one Record call at a time and in file order, because colour,
// layer, matrix and font records set the state used by those that follow. Layers go into the
// drawing; in the part, each layer index has an island, each set of attributes a section, and each
// polyline number one object in that section. The drawing and the part are only borrowed.
class Reader2D
{
public:
    Reader2D(SchematicObj* drawing, Part* part, int32_t mode) : m_drawing(drawing), m_part(part)
    {
        m_projection.mode = mode;
    }
    void Record(const Entity_Base& header, Entity_Base& record);

private:
    int32_t FindLayerByNumber(int32_t number) const;
    int32_t FindLayerByAttrib(const DrawAttrib& attrib) const;
    Section* FindSection(int32_t layerIndex, const DrawAttrib& attrib);
    MultiPolylineDef* FindPolyline(Section* section, int32_t number);
    void AddRun(Section* section, int32_t number, const std::vector<Point3D>& points,
                bool project);

    SchematicObj* m_drawing;
    Part* m_part;
    Projection m_projection;
    // Matrix of the latest matrix record. It turns flagged texts and places pictures; the points
    // of lines and arcs are not moved by it.
    Matrix3D m_transform;
    VokText m_font;
    // Colour of the latest colour record, NoColour until one arrives. Records with colour index
    // 256 use it.
    RGBColour m_colour{ static_cast<uint32_t>(DrawAttrib::NoColour) };
    // Attributes of the current layer, set by layer and colour records. They find or create a
    // layer when a record has no layer number.
    DrawAttrib m_layerAttrib;
    // Once set, a colour record no longer replaces a colour that the layer record gave.
    bool m_layerSeen = false;
};

// Compares the number as text with each layer's Tag. Returns -1 for a negative number or when no
// layer has it.
int32_t Reader2D::FindLayerByNumber(int32_t number) const
{
    if (number < 0)
        return -1;
    VokText text;
    text.SetInteger(number);
    for (int32_t i = 0; i < m_drawing->layers.Count(); ++i) {
        LayerInfo* layer = const_cast<DynPtrArray<LayerInfo>&>(m_drawing->layers).At(i);
        if (layer && layer->Tag.EqualsExact(text))
            return i;
    }
    return -1;
}

// Returns the first layer that does not contradict attrib. A weight, style or colour missing on
// either side is not compared, so a layer with none of them set agrees with everything, and layer
// order decides between several matches.
int32_t Reader2D::FindLayerByAttrib(const DrawAttrib& attrib) const
{
    for (int32_t i = 0; i < m_drawing->layers.Count(); ++i) {
        LayerInfo* layer = const_cast<DynPtrArray<LayerInfo>&>(m_drawing->layers).At(i);
        if (!layer)
            continue;
        const DrawAttrib& a = layer->attributes;
        bool agrees = true;
        if (a.lineWeight >= 0 && attrib.lineWeight >= 0 && a.lineWeight != attrib.lineWeight)
            agrees = false;
        if (!a.lineStyle.IsEmpty() && !attrib.lineStyle.IsEmpty() &&
            !a.lineStyle.EqualsExact(attrib.lineStyle))
            agrees = false;
        if (a.HasColour() && attrib.HasColour() && a.colour.Word() != attrib.colour.Word())
            agrees = false;
        if (agrees)
            return i;
    }
    return -1;
}

// Finds the section of the layer's island whose attributes equal attrib, creating whichever of the
// two does not exist. Null means there is no part or an allocation failed, and the record is then
// dropped.
Section* Reader2D::FindSection(int32_t layerIndex, const DrawAttrib& attrib)
{
    if (!m_part)
        return nullptr;
    for (int32_t i = 0; i < m_part->islands.Count(); ++i) {
        Island* island = m_part->islands.At(i);
        if (!island || island->layerIndex != layerIndex)
            continue;
        for (int32_t s = 0; s < island->sections.Count(); ++s) {
            Section* section = island->sections.At(s);
            if (section && SameAttrib(section->GetAttrib(), attrib))
                return section;
        }
        // The island exists but has no section with these attributes. Sections added here have no
        // name, while the first one of a new island is called CT.
        Section* section = new (std::nothrow) Section(u"", 0);
        if (!section)
            return nullptr;
        section->SetAttrib(attrib);
        island->InsertSection(section, -1);
        return section;
    }
    Island* island = new (std::nothrow) Island(2);
    Section* section = new (std::nothrow) Section(u"CT", 0);
    // If just one of the two allocations worked, it has to be released here, as nothing else holds
    // it yet.
    if (!island || !section) {
        delete island;
        delete section;
        return nullptr;
    }
    island->layerIndex = layerIndex;
    section->SetAttrib(attrib);
    island->InsertSection(section, -1);
    m_part->InsertIsland(island, -1);
    return section;
}

// Runs with the same number share one object within a section, so many short lines do not each
// become an element.
MultiPolylineDef* Reader2D::FindPolyline(Section* section, int32_t number)
{
    for (int32_t i = 0; i < section->elements.Count(); ++i) {
        MultiPolylineDef* line = dynamic_cast<MultiPolylineDef*>(section->elements.At(i));
        if (line && line->group == number)
            return line;
    }
    MultiPolylineDef* line = new (std::nothrow) MultiPolylineDef(number);
    if (line)
        section->InsertElement(line, -1);
    return line;
}

// Adds one connected run. Pass project as false for points that already lie in the drawing plane,
// or they would be projected twice. Runs of fewer than two points are dropped.
void Reader2D::AddRun(Section* section, int32_t number, const std::vector<Point3D>& points,
                      bool project)
{
    if (points.size() < 2)
        return;
    MultiPolylineDef* line = FindPolyline(section, number);
    if (!line)
        return;
    // The shared object may already hold earlier runs, so the open one is ended before the first
    // new point goes in.
    line->EndPolyline();
    for (const Point3D& p : points) {
        double u = p.x, v = p.y;
        if (project)
            m_projection.Project(p.x, p.y, p.z, u, v);
        line->AddPoint(u, v);
    }
}

// Works in fixed steps: update the colour and layer state, find or create the layer, find or
// create the section, then add the element. Colour, font and matrix records take the same path, so
// a layer can come into being before anything is drawn on it.
void Reader2D::Record(const Entity_Base& header, Entity_Base& record)
{
    int32_t weight = SnapLineWeight(header.m_lineWeight);
    VokText lineType(header.m_lineType ? header.m_lineType : u"");
    if (header.m_kind == EntityKindInformation)
        return;
    DrawAttrib recordAttrib;
    VokText layerName;
    int32_t layerNumber = header.m_layerNumber;
    if (header.m_kind == EntityKindColour) {
        Entity_Colour& colour = static_cast<Entity_Colour&>(record);
        m_colour = RGBColour(colour.ColourRed(), colour.ColourGreen(), colour.ColourBlue());
        if (!m_layerSeen || !m_layerAttrib.HasColour())
            m_layerAttrib.colour = m_colour;
        m_layerAttrib.lineWeight = weight;
        m_layerAttrib.lineStyle = lineType;
    } else if (header.m_kind == EntityKindLayer) {
        Entity_Layer& layer = static_cast<Entity_Layer&>(record);
        layerName = layer.Name();
        layerNumber = layer.m_number;
        // Red is in the highest byte, then green and blue; the lowest byte is ignored. 0xFF800000
        // gives 255, 128, 0. All bits set means that the layer has no colour.
        m_layerAttrib.colour =
            header.m_trueColour == 0xFFFFFFFFu
                ? RGBColour(static_cast<uint32_t>(DrawAttrib::NoColour))
                : RGBColour((header.m_trueColour >> 24) & 0xFF,
                            (header.m_trueColour >> 16) & 0xFF, (header.m_trueColour >> 8) & 0xFF);
        m_layerAttrib.lineWeight = weight;
        m_layerAttrib.lineStyle = lineType;
        m_layerSeen = true;
    } else {
        // Index 256 means that the record has no palette colour. The current colour is stored on
        // the section only where it differs from the layer's, so sections otherwise leave the
        // colour unset.
        if (header.m_colourIndex == 256) {
            if (m_colour.Word() != m_layerAttrib.colour.Word())
                recordAttrib.colour = m_colour;
        } else {
            uint8_t r, g, b;
            EntityPaletteColour(header.m_colourIndex, r, g, b);
            recordAttrib.colour = RGBColour(r, g, b);
        }
        recordAttrib.lineWeight = weight;
        if (!lineType.IsEmpty())
            recordAttrib.lineStyle = lineType;
    }
    // A layer number decides if there is one; otherwise the current layer attributes do.
    int32_t layerIndex =
        layerNumber >= 0 ? FindLayerByNumber(layerNumber) : FindLayerByAttrib(m_layerAttrib);
    if (layerIndex < 0) {
        VokText name = layerName;
        // Without a name from a layer record, one is built from the attributes. Red with style
        // DASHED and weight 25 becomes RGB255000000-DASHED--025, and without a style
        // RGB255000000-025.
        if (name.IsEmpty()) {
            if (m_layerAttrib.HasColour()) {
                name.Format(u"RGB%03i%03i%03i", m_layerAttrib.colour.Red(),
                            m_layerAttrib.colour.Green(), m_layerAttrib.colour.Blue());
            }
            if (!m_layerAttrib.lineStyle.IsEmpty())
                name.AppendFormat(u"-%s-", m_layerAttrib.lineStyle.CStr());
            name.AppendFormat(u"-%03i", m_layerAttrib.lineWeight);
        }
        VokText number;
        if (layerNumber >= 0)
            number.SetInteger(layerNumber);
        LayerInfo* layer = new (std::nothrow)
            LayerInfo(name.CStr(), number.CStr(), u"", m_layerAttrib.colour,
                      m_layerAttrib.lineWeight, m_layerAttrib.lineStyle.CStr());
        if (!layer)
            return;
        m_drawing->layers.InsertAt(layer, -1);
        // The layer was appended, so its index is the last one.
        layerIndex = m_drawing->layers.Count() - 1;
    } else {
        LayerInfo* layer = m_drawing->layers.At(layerIndex);
        // A layer created before its colour was known gets it from a later record; a colour
        // already set is kept.
        if (layer && !layer->attributes.HasColour())
            layer->attributes.colour = m_layerAttrib.colour;
    }
    Section* section = FindSection(layerIndex, recordAttrib);
    if (!section)
        return;
    switch (header.m_kind) {
    case EntityKindPolyline: {
        Entity_Polyline& line = static_cast<Entity_Polyline&>(record);
        std::vector<Point3D> points;
        for (int32_t i = 0; i < line.PointCount(); ++i)
            points.push_back(Point3D(line.Point(i).x, line.Point(i).y, line.Point(i).z));
        // m_closed serves as the polyline number, so polylines with different values go into
        // separate objects. The other kinds use 0.
        AddRun(section, static_cast<int32_t>(line.m_closed), points, true);
        break;
    }
    case EntityKindShell: {
        Entity_Shell& shell = static_cast<Entity_Shell&>(record);
        for (int32_t f = 0; f < shell.FacetCount(); ++f) {
            const EntityFacet& facet = shell.Facet(f);
            std::vector<Point3D> points;
            for (int c = 0; c < facet.used; ++c)
                points.push_back(Point3D(facet.corners[c].x, facet.corners[c].y,
                                         facet.corners[c].z));
            // Repeating the first corner closes the outline: a triangle becomes a run of four
            // points.
            if (!points.empty())
                points.push_back(points.front());
            AddRun(section, 0, points, true);
        }
        break;
    }
    case EntityKindEllipticalArc: {
        Entity_Elliptical_Arc& arc = static_cast<Entity_Elliptical_Arc&>(record);
        EllArcDef flat(arc.m_centreX, arc.m_centreY, arc.m_radiusX, arc.m_radiusY, arc.m_start,
                       arc.m_end, arc.m_rotation, 0);
        DynArray<Point2D> vertices;
        flat.AppendVertices(vertices, nullptr);
        std::vector<Point3D> points;
        for (int32_t i = 0; i < vertices.Count(); ++i)
            points.push_back(Point3D(vertices.At(i).X(), vertices.At(i).Y(), 0));
        // The centre and radii are taken as drawing coordinates, so no projection is applied.
        AddRun(section, 0, points, false);
        break;
    }
    case EntityKindText: {
        Entity_Text& text = static_cast<Entity_Text&>(record);
        if (!text.m_text || !text.m_text[0])
            break;
        double u = 0, v = 0;
        m_projection.Project(text.m_position.x, text.m_position.y, text.m_position.z, u, v);
        double rotation = text.m_rotation;
        // With m_flag set, the record's own rotation gives way to the direction in which the
        // current matrix turns the x axis, measured along the axes of the drawing.
        if (text.m_flag) {
            Point3D x = m_transform.TransformedDirection(Point3D(1, 0, 0));
            Point3D ax = m_projection.XAxis(), ay = m_projection.YAxis();
            rotation = AngleOf(x.Dot(ay), x.Dot(ax), true, 0.01);
        }
        TextDef* def = new (std::nothrow) TextDef(VokText(text.m_text), u, v, text.TextHeight(),
                                                  text.m_hAlign, rotation, 0.9, text.m_vAlign);
        if (!def)
            break;
        if (!m_font.IsEmpty())
            def->fontName = m_font;
        section->InsertElement(def, -1);
        break;
    }
    case EntityKindCircularArc: {
        Entity_Circular_Arc& arc = static_cast<Entity_Circular_Arc&>(record);
        // Only arcs of form 1 are drawn; others add nothing.
        if (arc.m_form != 1)
            break;
        Point3D start(arc.m_start.x, arc.m_start.y, arc.m_start.z);
        Point3D middle(arc.m_middle.x, arc.m_middle.y, arc.m_middle.z);
        Point3D end(arc.m_end.x, arc.m_end.y, arc.m_end.z);
        // The circle is found in the drawing plane of the projection.
        double su, sv, mu, mv, eu, ev;
        m_projection.Project(start.x, start.y, start.z, su, sv);
        m_projection.Project(middle.x, middle.y, middle.z, mu, mv);
        m_projection.Project(end.x, end.y, end.z, eu, ev);
        Point3D centre;
        double radius = 0, sweep = 0;
        std::vector<Point3D> points;
        if (!ArcThroughPoints(Point3D(su, sv, 0), Point3D(mu, mv, 0), Point3D(eu, ev, 0), 10,
                              0.001, centre, radius, sweep, points)) {
            // Chords that are too short or in line have no usable circle, so the three points are
            // joined by straight lines.
            points = { Point3D(su, sv, 0), Point3D(mu, mv, 0), Point3D(eu, ev, 0) };
        }
        AddRun(section, 0, points, false);
        break;
    }
    case EntityKindMatrix:
        // The new matrix replaces the old one and is not combined with it.
        m_transform.SetFromGLMatrix(static_cast<Entity_Matrix&>(record).m_matrix);
        break;
    case EntityKindFont:
        m_font = static_cast<Entity_Font&>(record).Name();
        break;
    case EntityKindRaster: {
        Entity_Raster& raster = static_cast<Entity_Raster&>(record);
        RasterObj* picture = new (std::nothrow) RasterObj(0);
        if (!picture)
            break;
        picture->transform = m_transform;
        // A picture without bytes is still added, with its size and placement but no image data.
        if (raster.m_picture && raster.m_byteCount)
            picture->imageData = ByteBuffer(raster.m_picture, raster.m_byteCount, true);
        picture->pixelWidth = raster.m_value2;
        picture->pixelHeight = raster.m_value3;
        picture->width = raster.m_width;
        picture->height = raster.m_height;
        picture->angle = raster.m_rotation;
        picture->x = raster.m_value5;
        picture->y = raster.m_value6;
        picture->bytesPerRow = raster.m_value4;
        picture->bitsPerPixel = raster.m_value7;
        picture->twoColour = raster.m_value8;
        picture->mirror = raster.m_value9;
        picture->flip = raster.m_value10;
        m_drawing->rasters.InsertAt(picture, -1);
        break;
    }
    case EntityKindSpline: {
        std::vector<Point3D> points;
        FlattenSpline(static_cast<Entity_Spline&>(record), points);
        AddRun(section, 0, points, true);
        break;
    }
    default: break;
    }
}

}  // namespace

// Returns a drawing that the caller owns, or null if the file cannot be opened, memory runs out or
// the user cancels. Only the first of these writes to the error log.
SchematicObj* CadImporter::ReadEntityFile2D(const char16_t* path, int32_t mode, bool deleteFile)
{
    EntityFileSource source(path, Reader2DMemoryLimit);
    if (!source.IsOpen()) {
        m_errorLog.AppendFormat(u"\n%s", TextHolder::GetText(6169));
        return nullptr;
    }
    SchematicObj* drawing = new (std::nothrow) SchematicObj();
    Part* part = new (std::nothrow) Part();
    if (!drawing || !part) {
        delete drawing;
        delete part;
        return nullptr;
    }
    // Progress values are 32-bit signed, so size and position are both capped at 0x7FFFFFFF; past
    // that point a larger file shows as complete.
    if (m_progress)
        m_progress->BeginStage(static_cast<int32_t>(source.Size() > 0x7FFFFFFF ? 0x7FFFFFFF
                                                                               : source.Size()));
    bool cancelled = false;
    {
        Reader2D reader(drawing, part, mode);
        const uint32_t wanted = EntityKindPolyline | EntityKindShell | EntityKindEllipticalArc |
                                EntityKindText | EntityKindColour | EntityKindCircularArc |
                                EntityKindMatrix | EntityKindLayer | EntityKindFont |
                                EntityKindRaster | EntityKindInformation | EntityKindSpline |
                                EntityKindVOKClass;
        for (;;) {
            if (m_progress && m_progress->IsCancelled()) {
                cancelled = true;
                break;
            }
            Entity_Base header;
            // The record is freed at the end of each pass, so anything needed later has to be held
            // by the reader or the drawing.
            std::unique_ptr<Entity_Base> record(source.Next(header, wanted));
            // A null record ends the loop without an error, and what was read so far is returned.
            if (!record)
                break;
            reader.Record(header, *record);
            if (m_progress)
                m_progress->SetPosition(
                    static_cast<int32_t>(source.Size() > 0x7FFFFFFF ? 0x7FFFFFFF : source.Size()),
                    static_cast<int32_t>(source.Stream().GetPosition() > 0x7FFFFFFF
                                             ? 0x7FFFFFFF
                                             : source.Stream().GetPosition()));
        }
    }
    if (m_progress)
        m_progress->EndStage();
    // Deletion also happens after a cancel, but not when the file could not be opened.
    if (deleteFile)
        source.DeleteEntityFile();
    // The part has not been given to the drawing yet, so both are deleted separately.
    if (cancelled) {
        delete part;
        delete drawing;
        return nullptr;
    }
    drawing->SetPart(part);
    return drawing;
}
