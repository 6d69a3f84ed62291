// The IFC STEP readers: points, placements and profiles; representation
// items and products; units, property sets and surface colours.
#include "exchange/ifc/IfcStepFile.h"

#include <cmath>
#include <new>

#include "core/Checksum64.h"
#include "exchange/ifc/IfcOptions.h"
#include "exchange/ifc/IfcStepAccess.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/shell/Shell3D.h"
#include "geometry/shell/VokPropertySet.h"

namespace {

// Placements, mapped items and clipping operands nested deeper are refused.
constexpr int32_t kIfcStepMaxDepth = 32;

// Counts one nesting level for as long as it lives, so each return path of a reader restores the
// counter. The readers share one counter, so a mapped item inside a clipping operand adds to the
// same depth.
struct IfcDepthGuard
{
    explicit IfcDepthGuard(int32_t& d) : depth(d) { ++depth; }
    ~IfcDepthGuard() { --depth; }
    // Tested after the increment: 32 levels pass and the 33rd is refused. This is what ends a file
    // whose entities refer to themselves.
    bool TooDeep() const { return depth > kIfcStepMaxDepth; }
    int32_t& depth;
};

VokText IfcTypeName(bStepModel& model, bStepInstance* instance)
{
    return instance ? VokText(model.names.NameOf(instance->type).CStr()) : VokText();
}

// Gives degrees from 0 up to 360. An x close to zero is treated as vertical, so (0, 1) gives
// exactly 90 and (0, -1) gives 270; (-1, -1) comes out of atan2 as -135 and becomes 225.
double IfcAngleOf(double x, double y)
{
    if (std::fabs(x) < 0.01)
        return y > 0 ? 90 : y < 0 ? 270 : 0;
    double a = std::atan2(y, x) * 180 / M_PI;
    if (a < 0)
        a += 360;
    return a;
}

Section* IfcNewSection()
{
    return new (std::nothrow) Section(u"", 0);
}

} // namespace

// ---- points, placements, profiles ----------------------------------------------------

Point3D IfcStepFile::ReadPoint(bStepInstance* instance)
{
    // A point and a direction have the same layout, a single list of numbers, so the raw triple is
    // read first and then converted. With a file in metres and a program in millimetres, (1.5, 0,
    // 2) becomes (1500, 0, 2000).
    Point3D p = ReadDirection(instance);
    return Point3D(Length(p.x), Length(p.y), Length(p.z));
}

// Returns the numbers as they stand in the file, with no unit conversion and no normalising. Two
// coordinates are enough, and z is then 0, which lets the same reader serve 2D profiles. Anything
// else gives a default point without a report.
Point3D IfcStepFile::ReadDirection(bStepInstance* instance)
{
    if (!instance || instance->ParamCount() != 1)
        return Point3D();
    bStepParam* list = instance->Param(0);
    if (list->kind != bStepParam::List || list->members.Count() < 2)
        return Point3D();
    return Point3D(IfcStepReal(list->members.At(0)), IfcStepReal(list->members.At(1)),
                   list->members.Count() > 2 ? IfcStepReal(list->members.At(2)) : 0.0);
}

// Appends to the array and returns how many points this face added, so 0 tells the caller to skip
// the face.
int32_t IfcStepFile::ReadFaceOuterLoop(bStepModel& model, bStepInstance* face, DynArray<Point3D>& points)
{
    // Without an index IfcEntity takes the first element of the bounds list, so the outer bound
    // has to stand first.
    IfcEntity bound(model, face, 0);
    if (!Is(bound, IfcName::IfcFaceOuterBound)) {
        ReportError(u"Expected OuterBound @ P1", &model, face, nullptr);
        return 0;
    }
    IfcEntity loop(model, bound, 0);
    if (!Is(loop, IfcName::IfcPolyLoop)) {
        ReportError(u"Expected Polyloop @ P1", &model, bound, nullptr);
        return 0;
    }
    int32_t added = 0;
    const int32_t n = IfcStepCount(loop, 0);
    for (int32_t i = 0; i < n; ++i) {
        IfcEntity point(model, loop, 0, i);
        if (Is(point, IfcName::IfcCartesianPoint)) {
            points.InsertAt(ReadPoint(point), -1);
            ++added;
        } else {
            // A wrong member is left out and the loop goes on, but the error flag is now set and
            // the import as a whole will return 0.
            ReportError(u"Expected Point @ P1", &model, loop, nullptr);
        }
    }
    return added;
}

// The parameters are not in axis order: axes 1 and 2 are at 0 and 1, the origin at 2, the scale at
// 3 and axis 3 at 4. Each may be unset.
Matrix3D IfcStepFile::ReadTransformationOperator(bStepModel& model, bStepInstance* instance)
{
    Matrix3D m;
    const int32_t axes[3] = { 0, 1, 4 };
    const char16_t* messages[3] = { u"Expected IFCDIRECTION @ P1", u"Expected IFCDIRECTION @ P2",
                                    u"Expected IFCDIRECTION @ P5" };
    // This pass only reports entities of a wrong type. The block after it tests the types again
    // and falls back to defaults for whatever is not a direction.
    for (int32_t k = 0; k < 3; ++k) {
        IfcEntity d(model, instance, axes[k]);
        if (d.Get() && !Is(d, IfcName::IfcDirection))
            ReportError(messages[k], &model, instance, nullptr);
    }
    // The axes given are applied, completed to a right-handed frame.
    IfcEntity a1(model, instance, 0), a2(model, instance, 1), a3(model, instance, 4);
    if (Is(a1, IfcName::IfcDirection) || Is(a2, IfcName::IfcDirection) || Is(a3, IfcName::IfcDirection)) {
        Point3D x = Is(a1, IfcName::IfcDirection) ? ReadDirection(a1) : Point3D(1, 0, 0);
        Point3D z = Is(a3, IfcName::IfcDirection) ? ReadDirection(a3) : Point3D(0, 0, 1);
        x.Normalise(false);
        z.Normalise(false);
        // A missing second axis follows from the other two: with x = (1, 0, 0) and z = (0, 0, 1)
        // it is (0, 1, 0). Both must be normalised before this.
        Point3D y = Is(a2, IfcName::IfcDirection) ? ReadDirection(a2) : z.UnitCross(x);
        y.Normalise(false);
        // A usable axis has length 1 by now, while a zero vector cannot reach 0.5. If one axis
        // fails, none is stored, so the matrix never gets a partly replaced frame.
        if (x.Length() > 0.5 && y.Length() > 0.5 && z.Length() > 0.5) {
            m.axes[0] = x;
            m.axes[1] = y;
            m.axes[2] = z;
        }
    }
    IfcEntity origin(model, instance, 2);
    if (Is(origin, IfcName::IfcCartesianPoint))
        m.origin = ReadPoint(origin);
    else if (origin.Get())
        ReportError(u"Expected IFCCARTESIANPOINT @ P3", &model, instance, nullptr);
    const double scale = IfcStepReal(instance, 3);
    // IfcStepReal gives 0 for an unset parameter, so 0 here means no scale was given; applying it
    // would collapse the geometry. The scaling acts on the axes stored above and so has to follow
    // them.
    if (scale != 0)
        m.ScaleAxes(scale, scale, scale);
    return m;
}

Matrix3D IfcStepFile::ReadAxis2Placement3D(bStepModel& model, bStepInstance* instance)
{
    Matrix3D m;
    IfcEntity location(model, instance, 0);
    if (Is(location, IfcName::IfcCartesianPoint))
        m.origin = ReadPoint(location);
    IfcEntity axis(model, instance, 1), ref(model, instance, 2);
    // The axes are replaced only when both directions are present; with one alone the matrix keeps
    // its default axes. For z = (0, 0, 1) and x = (0, 1, 0), a quarter turn, y becomes (-1, 0, 0).
    if (Is(axis, IfcName::IfcDirection) && Is(ref, IfcName::IfcDirection)) {
        Point3D z = ReadDirection(axis);
        const Point3D x = ReadDirection(ref);
        const Point3D y = z.UnitCross(x);
        // The two given directions go in with the lengths the file gives them; only y is made a
        // unit vector here.
        m.axes[0] = x;
        m.axes[1] = y;
        m.axes[2] = z;
    }
    return m;
}

// Resolves a chain of placements from the outside in: the parent is worked out first by recursion,
// then combined with this one. The result places the element in the coordinates of the outermost
// placement.
Matrix3D IfcStepFile::ReadLocalPlacement(bStepModel& model, bStepInstance* instance)
{
    IfcDepthGuard guard(depth);
    Matrix3D local;
    // A chain that leads back to itself would recurse without end. The error raised here makes
    // ImportModel stop and return 0.
    if (guard.TooDeep()) {
        ReportError(u"Placement cycle", &model, instance, nullptr);
        return local;
    }
    Matrix3D parent;
    IfcEntity relTo(model, instance, 0);
    if (Is(relTo, IfcName::IfcLocalPlacement))
        parent = ReadLocalPlacement(model, relTo);
    IfcEntity relative(model, instance, 1);
    if (Is(relative, IfcName::IfcAxis2Placement3D))
        local = ReadAxis2Placement3D(model, relative);
    else
        ReportError(u"Expected IFCAXIS2PLACEMENT3D @ P2", &model, instance, nullptr);
    // Without a parent the matrix is still the default one, so the product is skipped. PreMultiply
    // keeps the parent on the outside: the local placement acts first, then the parent's.
    if (!parent.IsIdentity(IfcLengthTolerance()))
        local.PreMultiply(parent);
    return local;
}

// Builds an island with one section of straight lines. The caller owns the result; null means that
// the curve is no polyline or that memory ran out.
Island* IfcStepFile::ReadPolyline(bStepModel& model, bStepInstance* instance, int32_t islandKind)
{
    if (!Is(instance, IfcName::IfcPolyline)) {
        ReportWarning(u"Expected Polyline", &model, instance, nullptr);
        return nullptr;
    }
    Section* section = IfcNewSection();
    Island* island = section ? new (std::nothrow) Island(islandKind) : nullptr;
    if (!island) {
        delete section;
        return nullptr;
    }
    // From here the island owns the section, so the lines added through the section pointer below
    // go to the caller with it.
    island->InsertSection(section);
    double px = 0, py = 0, fx = 0, fy = 0;
    const int32_t n = IfcStepCount(instance, 0);
    for (int32_t i = 0; i < n; ++i) {
        IfcEntity point(model, instance, 0, i);
        if (!Is(point, IfcName::IfcCartesianPoint)) {
            ReportError(u"Expected Point @ P1", &model, instance, nullptr);
            continue;
        }
        const Point3D p = ReadPoint(point);
        // The first point only starts the line; each later one adds a segment from the point
        // before it.
        if (i == 0) {
            fx = p.x;
            fy = p.y;
        } else {
            section->InsertElement(new (std::nothrow) LineDef(px, py, p.x, p.y, 0));
        }
        px = p.x;
        py = p.y;
    }
    // Closes the outline if the file left it open. Four points (0,0), (10,0), (10,10), (0,10) give
    // three lines above and a fourth here; if the file repeats (0,0) as a fifth point, the loop
    // has drawn that line and nothing is added.
    if (std::fabs(px - fx) > 0.01 || std::fabs(py - fy) > 0.01)
        section->InsertElement(new (std::nothrow) LineDef(px, py, fx, fy, 0));
    return island;
}

// Returns a new part that the caller must delete, or null. An arbitrary profile takes its outline
// from a polyline; rectangles and circles are built from their sizes and their own 2D position.
Part* IfcStepFile::ReadProfile(bStepModel& model, bStepInstance* instance)
{
    if (Is(instance, IfcName::IfcArbitraryClosedProfileDef)) {
        // Only profiles that stand for an area can be extruded to a solid. Others are a warning,
        // so the import goes on without this item.
        if (!IfcStepEnumIs(instance, 0, u"AREA")) {
            ReportWarning(u"Unknown Profile type @ P1", &model, instance,
                          model.ParamText(instance->Param(0)).CStr());
            return nullptr;
        }
        IfcEntity curve(model, instance, 2);
        Island* island = ReadPolyline(model, curve, Island::Outer);
        if (!island)
            return nullptr;
        Part* part = new (std::nothrow) Part();
        // The part takes over the island. If no part could be made, the island still belongs to
        // this method and has to be deleted here.
        if (part)
            part->InsertIsland(island);
        else
            delete island;
        return part;
    }
    if (!instance)
        return nullptr;
    if (!IfcStepEnumIs(instance, 0, u"AREA")) {
        ReportWarning(u"Unknown Profile AREA type @ P1", &model, instance,
                      model.ParamText(instance->Param(0)).CStr());
        return nullptr;
    }
    // Centre at the origin and x direction (1, 0), that is, no shift and no turn, for a position
    // that leaves either one out.
    double ox = 0, oy = 0, dx = 1, dy = 0;
    {
        IfcEntity position(model, instance, 2);
        if (Is(position, IfcName::IfcAxis2Placement2D)) {
            IfcEntity location(model, position, 0), direction(model, position, 1);
            if (location.Get()) {
                const Point3D p = ReadPoint(location);
                ox = p.x;
                oy = p.y;
            }
            if (direction.Get()) {
                // Only the angle of the direction is used later, so its length does not matter.
                const Point3D d = ReadDirection(direction);
                dx = d.x;
                dy = d.y;
            }
        } else {
            ReportError(u"Expected IFCAXIS2PLACEMENT2D @ P3", &model, instance, nullptr);
        }
    }
    Section* section = IfcNewSection();
    if (!section)
        return nullptr;
    if (Is(instance, IfcName::IfcRectangleProfileDef)) {
        const double X = Length(IfcStepReal(instance, 3)), Y = Length(IfcStepReal(instance, 4));
        // The corners run anticlockwise around the centre, as the position gives the middle of the
        // rectangle and not a corner.
        double cx[4] = { -X / 2, X / 2, X / 2, -X / 2 }, cy[4] = { -Y / 2, -Y / 2, Y / 2, Y / 2 };
        const double angle = IfcAngleOf(dx, dy);
        const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
        for (int32_t k = 0; k < 4; ++k) {
            const double x = cx[k], y = cy[k];
            // The corner is turned about the centre first and shifted afterwards; the other way
            // round the offset would be turned too. With sides 200 and 100 and an angle of 90,
            // corner (-100, -50) goes to (50, -100).
            if (angle != 0) {
                cx[k] = x * c - y * s;
                cy[k] = x * s + y * c;
            }
            cx[k] += ox;
            cy[k] += oy;
        }
        // The modulo joins the last corner to the first, so the fourth line closes the outline.
        for (int32_t k = 0; k < 4; ++k)
            section->InsertElement(new (std::nothrow) LineDef(cx[k], cy[k], cx[(k + 1) % 4], cy[(k + 1) % 4], 0));
    } else if (Is(instance, IfcName::IfcCircleProfileDef)) {
        const double r = Length(IfcStepReal(instance, 3));
        // The circle becomes 24 chords of 15 degrees each, with their ends on the true circle. The
        // last ends at 360 degrees, back at the start. A radius of 0 adds no line, and the profile
        // is then refused below.
        for (int32_t k = 0; k < 24 && r != 0; ++k) {
            const double a = 15.0 * k * M_PI / 180, b = 15.0 * (k + 1) * M_PI / 180;
            section->InsertElement(new (std::nothrow) LineDef(ox + r * std::cos(a), oy + r * std::sin(a),
                                                              ox + r * std::cos(b), oy + r * std::sin(b), 0));
        }
    } else {
        ReportWarning(u"Unknown Profile type", &model, instance, IfcTypeName(model, instance).CStr());
    }
    // Nothing was drawn, because the type is unknown or the radius is 0. The empty section has no
    // owner yet, so it is deleted here.
    if (section->Count() == 0) {
        delete section;
        return nullptr;
    }
    Island* island = new (std::nothrow) Island(Island::Outer);
    Part* part = island ? new (std::nothrow) Part() : nullptr;
    // Nothing is joined yet, so each piece is deleted separately. After the two inserts below, the
    // part owns the whole tree.
    if (!part) {
        delete island;
        delete section;
        return nullptr;
    }
    island->InsertSection(section);
    part->InsertIsland(island);
    return part;
}

// ---- representation items and products -------------------------------------------------

void IfcStepFile::AddFaces(bStepModel& model, bStepInstance* set, Shell3D& target, bool& added)
{
    const int32_t n = IfcStepCount(set, 0);
    for (int32_t i = 0; i < n; ++i) {
        IfcEntity face(model, set, 0, i);
        if (!Is(face, IfcName::IfcFace)) {
            ReportError(u"Expected IfcFace @ P1", &model, set, nullptr);
            continue;
        }
        DynArray<Point3D> points;
        if (ReadFaceOuterLoop(model, face, points) > 0) {
            const int32_t count = points.Count();
            // AddPolygon wants the corners as one plain array, so they are copied out of the list.
            // The array is freed right after the call.
            Point3D* corners = new (std::nothrow) Point3D[size_t(count)];
            if (corners) {
                for (int32_t k = 0; k < count; ++k)
                    corners[k] = points.At(k);
                target.AddPolygon(corners, count, 0, nullptr, 0, nullptr, false);
                delete[] corners;
            }
            added = true;
        }
    }
}

// Goes through the connected face sets and collects all their faces in the one target. True means
// that at least one face was read.
bool IfcStepFile::ReadFaceBasedSurfaceModel(bStepModel& model, bStepInstance* instance, Shell3D& target)
{
    bool added = false;
    const int32_t n = IfcStepCount(instance, 0);
    for (int32_t i = 0; i < n; ++i) {
        IfcEntity set(model, instance, 0, i);
        if (!Is(set, IfcName::IfcConnectedFaceSet)) {
            ReportError(u"Expected IfcConnectedFaceSet @ P1", &model, instance, nullptr);
            continue;
        }
        AddFaces(model, set, target, added);
    }
    return added;
}

bool IfcStepFile::ReadShellModel(bStepModel& model, bStepInstance* instance, Shell3D& target)
{
    bool added = false;
    // A surface model holds a list of shells and a faceted brep a single reference. IfcStepCount
    // gives 1 for a reference and IfcEntity ignores the index there, so this loop handles both.
    const int32_t n = IfcStepCount(instance, 0);
    for (int32_t i = 0; i < n; ++i) {
        IfcEntity shell(model, instance, 0, i);
        if (Is(shell, IfcName::IfcClosedShell) || Is(shell, IfcName::IfcOpenShell))
            AddFaces(model, shell, target, added);
        else
            ReportWarning(u"Unknown Shell type @ P1", &model, instance, IfcTypeName(model, shell).CStr());
    }
    return added;
}

// Extrudes a profile along a direction and merges the result into the target. The direction and
// the profile are in the solid's own coordinates, which is why the position is applied after the
// extrusion.
bool IfcStepFile::ReadExtrudedAreaSolid(bStepModel& model, bStepInstance* instance, Shell3D& target)
{
    Part* profile = nullptr;
    {
        IfcEntity area(model, instance, 0);
        if (Is(area, IfcName::IfcArbitraryClosedProfileDef) || Is(area, IfcName::IfcRectangleProfileDef)
            || Is(area, IfcName::IfcCircleProfileDef)) {
            profile = ReadProfile(model, area);
        } else {
            ReportWarning(u"Unknown Profile Definition @ P1", &model, instance, IfcTypeName(model, area).CStr());
            return false;
        }
    }
    if (!profile)
        return false;
    Matrix3D m;
    IfcEntity position(model, instance, 1);
    if (Is(position, IfcName::IfcAxis2Placement3D))
        m = ReadAxis2Placement3D(model, position);
    Point3D d;
    IfcEntity direction(model, instance, 2);
    if (Is(direction, IfcName::IfcDirection))
        d = ReadDirection(direction);
    const double extent = Length(IfcStepReal(instance, 3));
    bool result = false;
    // The direction must have some length and the extent must be positive. A missing direction or
    // depth therefore ends here with false and without a message.
    if ((std::fabs(d.x) >= 0.001 || std::fabs(d.y) >= 0.001 || std::fabs(d.z) >= 0.001) && extent > 0) {
        // The solid gets a shell of its own, so the transform moves only this solid and not what
        // the target already holds from earlier items.
        Shell3D* solid = new (std::nothrow) Shell3D(-1);
        if (solid) {
            solid->AddExtrusion(*profile, d, extent, true, false, 0);
            if (!m.IsIdentity(IfcLengthTolerance()))
                solid->Transform(m, true);
            target.Merge(*solid, true, true);
            delete solid;
            result = true;
        }
    }
    // The profile is needed only while the solid is built; it is freed whether or not there was a
    // result.
    delete profile;
    return result;
}

// Reads a shape that is defined once and placed here: the shared representation goes into a
// temporary shell, is moved, and is then merged. Each mapped item reads the representation anew.
bool IfcStepFile::ReadMappedItem(bStepModel& model, bStepInstance* instance, Shell3D& target)
{
    IfcDepthGuard guard(depth);
    // The path ReadShapeRepresentation, ReadRepresentationItem and back to this method is a
    // recursion, so a map that contains itself is stopped here.
    if (guard.TooDeep()) {
        ReportError(u"Mapped item cycle", &model, instance, nullptr);
        return false;
    }
    IfcEntity source(model, instance, 0);
    if (!Is(source, IfcName::IfcRepresentationMap)) {
        ReportError(u"Expected IfcRepresentationMap @ P1", &model, instance, nullptr);
        return false;
    }
    Matrix3D m;
    IfcEntity operation(model, instance, 1);
    if (Is(operation, IfcName::IfcCartesianTransformationOperator3D))
        m = ReadTransformationOperator(model, operation);
    IfcEntity origin(model, source, 0);
    if (Is(origin, IfcName::IfcAxis2Placement3D)) {
        // The map's own origin is combined with the operator into one matrix, so the mapped shell
        // is transformed only once.
        const Matrix3D o = ReadAxis2Placement3D(model, origin);
        if (!o.IsIdentity(IfcLengthTolerance()))
            m.Multiply(o);
    }
    IfcEntity representation(model, source, 1);
    if (!Is(representation, IfcName::IfcShapeRepresentation)) {
        ReportError(u"Expected IfcShapeRepresentation @ P2", &model, source, nullptr);
        return false;
    }
    Shell3D* mapped = new (std::nothrow) Shell3D(-1);
    if (!mapped)
        return false;
    bool result = false;
    // If no item of the representation could be read, the target stays untouched and the caller
    // sees false.
    if (ReadShapeRepresentation(model, representation, *mapped)) {
        if (!m.IsIdentity(IfcLengthTolerance()))
            mapped->Transform(m, true);
        target.Merge(*mapped, true, true);
        result = true;
    }
    delete mapped;
    return result;
}

// Reads the first operand into a temporary shell, cuts it with the half space of the second, and
// merges what is left. The first operand may itself be a clipping result, so a row of cuts is
// worked off from the innermost outwards.
bool IfcStepFile::ReadClippingResult(bStepModel& model, bStepInstance* instance, Shell3D& target)
{
    IfcDepthGuard guard(depth);
    if (guard.TooDeep()) {
        ReportError(u"Clipping cycle", &model, instance, nullptr);
        return false;
    }
    Shell3D* s = new (std::nothrow) Shell3D(-1);
    if (!s)
        return false;
    bool result = false;
    IfcEntity first(model, instance, 1);
    // The operands are parameters 1 and 2. Without a readable first operand there is nothing to
    // cut, and the target is left as it was.
    if (first.Get() && ReadRepresentationItem(model, first, *s)) {
        IfcEntity half(model, instance, 2);
        if (half.Get()) {
            Matrix3D m;
            bool plane = false;
            IfcEntity surface(model, half, 0);
            if (!Is(surface, IfcName::IfcPlane)) {
                // A surface that is no plane is a warning, not an error. An ordinary half space
                // then makes no cut and the first operand is merged whole.
                ReportWarning(u"IFCPLANE Expected @ Param 1", &model, half, nullptr);
            } else {
                IfcEntity position(model, surface, 0);
                if (!Is(position, IfcName::IfcAxis2Placement3D)) {
                    ReportWarning(u"IFCAXIS2PLACEMENT3D Expected @ Param 1", &model, surface, nullptr);
                } else {
                    m = ReadAxis2Placement3D(model, position);
                    plane = true;
                }
            }
            // A half space agreeing with its plane's normal is the material
            // below the plane: the difference keeps what lies above it.
            const int32_t agreement = IfcStepEnumIs(half, 1, u"T") ? 1 : 0;
            if (Is(half, IfcName::IfcHalfSpaceSolid)) {
                if (plane)
                    s->ClipByPlane(m, agreement, true);
            } else if (Is(half, IfcName::IfcPolygonalBoundedHalfSpace)) {
                s->ClipByPlane(m, agreement, true);
            }
        }
        target.Merge(*s, true, true);
        result = true;
    }
    delete s;
    return result;
}

// Sends an item to the reader for its type. The readers add to the target, so several items can
// build up one shell. False means that nothing was added; an unsupported type is a warning, so the
// import carries on.
bool IfcStepFile::ReadRepresentationItem(bStepModel& model, bStepInstance* instance, Shell3D& target)
{
    if (!instance)
        return false;
    target.SetStateFlags(g_ifcCalcShading ? 4 : 128, true);
    // ImportModel later finds the shell for a styled item by this number. It is set before the
    // item is read, and readers that work in a temporary shell tag only that one through their
    // nested calls.
    target.SetIdTag(instance->number);
    bool result = false;
    if (Is(instance, IfcName::IfcShellBasedSurfaceModel) || Is(instance, IfcName::IfcFacetedBrep))
        result = ReadShellModel(model, instance, target);
    else if (Is(instance, IfcName::IfcFaceBasedSurfaceModel))
        result = ReadFaceBasedSurfaceModel(model, instance, target);
    else if (Is(instance, IfcName::IfcMappedItem))
        result = ReadMappedItem(model, instance, target);
    else if (Is(instance, IfcName::IfcExtrudedAreaSolid))
        result = ReadExtrudedAreaSolid(model, instance, target);
    else if (Is(instance, IfcName::IfcBooleanClippingResult))
        result = ReadClippingResult(model, instance, target);
    else
        ReportWarning(u"Unsupported Representation Type", &model, instance, IfcTypeName(model, instance).CStr());
    return result;
}

// Reads all items into the same target and does not stop at one that fails. One readable item is
// enough for true.
bool IfcStepFile::ReadShapeRepresentation(bStepModel& model, bStepInstance* instance, Shell3D& target)
{
    bool any = false;
    const int32_t n = IfcStepCount(instance, 3);
    for (int32_t i = 0; i < n; ++i) {
        IfcEntity item(model, instance, 3, i);
        if (ReadRepresentationItem(model, item, target))
            any = true;
    }
    return any;
}

// Reads one element to a new shell that the caller owns. The shell is returned even if the element
// has no shape, because relations look it up by number: an assembly without geometry must be found
// before its parts are read. ImportModel removes the empty ones at the end.
Shell3D* IfcStepFile::ReadProduct(bStepModel& model, bStepInstance* instance)
{
    Shell3D* shell = new (std::nothrow) Shell3D(0);
    if (!shell || !instance)
        return shell;
    // A text that is no GlobalId gives a zero id and the element is still read.
    const IfcGlobalId id = IfcGlobalIdFromText(VokText(IfcStepText(instance, 0).CStr()).CStr());
    Matrix3D m;
    {
        IfcEntity placement(model, instance, 5);
        if (Is(placement, IfcName::IfcLocalPlacement))
            m = ReadLocalPlacement(model, placement);
    }
    IfcEntity shape(model, instance, 6);
    if (shape.Get()) {
        if (!Is(shape, IfcName::IfcProductDefinitionShape)) {
            ReportError(u"Expected ProductDefinitionShape @ P7", &model, instance, nullptr);
        } else {
            const VokText name(IfcStepText(shape, 0).CStr()), description(IfcStepText(shape, 1).CStr());
            const int32_t n = IfcStepCount(shape, 2);
            for (int32_t i = 0; i < n; ++i) {
                IfcEntity representation(model, shape, 2, i);
                if (!Is(representation, IfcName::IfcShapeRepresentation)) {
                    ReportError(u"Expected IfcShapeRepresentation @ P3", &model, instance, nullptr);
                    continue;
                }
                // The representations are tried in order and the first one that gives geometry is
                // used. One with only unsupported items leaves warnings and the next is tried; the
                // break keeps the element from getting its geometry twice.
                if (ReadShapeRepresentation(model, representation, *shell)) {
                    shell->SetTag(name.CStr());
                    shell->SetDescription(description.CStr());
                    break;
                }
            }
        }
    }
    // The halves change places: IfcGlobalId declares the high half first, while the low half is
    // passed first here.
    shell->SetGlobalId(ShellGlobalId{ id.low, id.high });
    // The instance number is the key for the property, aggregate and opening relations, and also
    // stops an element named twice from being read again.
    shell->SetReference(instance->number);
    // The items were read in the element's own coordinates, so the placement is set once for the
    // whole shell.
    if (!m.IsIdentity(IfcLengthTolerance()))
        shell->SetTransform(m);
    return shell;
}

// ---- units, properties, colours -------------------------------------------------------

int32_t IfcStepFile::ReadUnit(bStepModel& model, bStepInstance* instance)
{
    IfcDepthGuard guard(depth);
    if (!instance || guard.TooDeep())
        return IfcUnit::None;
    if (Is(instance, IfcName::IfcSIUnit)) {
        bStepParam* type = instance->Param(1);
        bStepParam* prefix = instance->Param(2);
        bStepParam* name = instance->Param(3);
        if (type && type->kind == bStepParam::Enumeration && prefix && name
            && name->kind == bStepParam::Enumeration && IfcStepEnumIs(instance, 1, u"LENGTHUNIT")
            && IfcStepEnumIs(instance, 3, u"METRE"))
            return IfcStepEnumIs(instance, 2, u"MILLI") ? int32_t(IfcUnit::Millimetre) : int32_t(IfcUnit::Metre);
        return IfcUnit::None;
    }
    if (!Is(instance, IfcName::IfcConversionBasedUnit) || IfcStepEnum(instance, 1).IsEmpty())
        return IfcUnit::None;
    IfcEntity factor(model, instance, 3);
    if (!Is(factor, IfcName::IfcMeasureWithUnit))
        return IfcUnit::None;
    IfcEntity value(model, factor, 0);
    if (!Is(value, IfcName::IfcLengthMeasure) || value->ParamCount() < 1)
        return IfcUnit::None;
    // The factor is taken raw and not through Length, because the file's unit is just what is
    // being worked out.
    const double x = IfcStepReal(value, 0);
    IfcEntity unit(model, factor, 1);
    // The base may be a conversion unit too, hence the recursion and the depth guard at the top.
    const int32_t base = ReadUnit(model, unit);
    if (!IfcIsLengthUnit(base) || !IfcStepEnumIs(instance, 1, u"LENGTHUNIT"))
        return IfcUnit::None;
    // A factor of 1 only renames the base unit, so the base's code is returned whatever it is.
    if (std::fabs(x - 1) < 0.0001)
        return base;
    // Inch and foot are recognised by their size and not by the name in the file: 25.4 or 304.8
    // over millimetres, 0.0254 or 0.3048 over metres. The margins allow for rounded factors, so
    // 0.305 metres still counts as a foot. Other factors give None.
    if (base == IfcUnit::Millimetre)
        return std::fabs(x - 25.4) < 0.1 ? int32_t(IfcUnit::Inch)
             : std::fabs(x - 304.8) < 0.1 ? int32_t(IfcUnit::Foot) : int32_t(IfcUnit::None);
    if (base == IfcUnit::Metre)
        return std::fabs(x - 0.0254) < 0.0001 ? int32_t(IfcUnit::Inch)
             : std::fabs(x - 0.3048) < 0.001 ? int32_t(IfcUnit::Foot) : int32_t(IfcUnit::None);
    return IfcUnit::None;
}

// Needs exactly four parameters, with red, green and blue as numbers at 1 to 3; otherwise the
// answer is NoColour.
uint32_t IfcStepFile::ReadColour(bStepInstance* instance)
{
    if (!instance || instance->ParamCount() != 4)
        return NoColour;
    for (int32_t k = 1; k < 4; ++k)
        if (!instance->Param(k)->IsNumber())
            return NoColour;
    // The parts run from 0 to 1 and the fraction is cut off, so 0.5 gives 127.
    const uint32_t r = uint32_t(int32_t(IfcStepReal(instance, 1) * 255)) & 0xff;
    const uint32_t g = uint32_t(int32_t(IfcStepReal(instance, 2) * 255)) & 0xff;
    const uint32_t b = uint32_t(int32_t(IfcStepReal(instance, 3) * 255)) & 0xff;
    // Red goes in the lowest byte: 1, 0.5, 0 gives 255 + 127 * 256 = 32767. The top byte stays 0,
    // so no real colour can equal NoColour.
    return r | (g << 8) | (b << 16);
}

// Follows one chain: the first style of the assignment, the first entry of that style, then its
// colour. A link of another type is an error and not just a missing colour, so it ends the import.
uint32_t IfcStepFile::ReadSurfaceColour(bStepModel& model, bStepInstance* instance)
{
    IfcEntity style(model, instance, 0);
    if (!Is(style, IfcName::IfcSurfaceStyle)) {
        ReportError(u"Expected IfcSurfaceStyle @ P1", &model, instance, nullptr);
        return NoColour;
    }
    IfcEntity rendering(model, style, 2);
    if (!Is(rendering, IfcName::IfcSurfaceStyleRendering)) {
        ReportError(u"Expected IfcSurfaceStyleRendering @ P3", &model, style, nullptr);
        return NoColour;
    }
    IfcEntity colour(model, rendering, 0);
    if (!Is(colour, IfcName::IfcColourRgb)) {
        ReportError(u"Expected IfcColourRGB @ P1", &model, rendering, nullptr);
        return NoColour;
    }
    return ReadColour(colour);
}

// Returns a property the caller owns, null only when memory runs out. A value that cannot be read
// still gives the named property, without a value, next to a warning.
VokProperty* IfcStepFile::ReadProperty(bStepModel& model, bStepInstance* instance)
{
    IfcDepthGuard guard(depth);
    VokProperty* p = new (std::nothrow) VokProperty(VokText(IfcStepText(instance, 0).CStr()).CStr());
    if (!p || !instance || guard.TooDeep())
        return p;
    if (Is(instance, IfcName::IfcComplexProperty)) {
        const int32_t n = IfcStepCount(instance, 3);
        for (int32_t i = 0; i < n; ++i) {
            IfcEntity sub(model, instance, 3, i);
            // Complex properties nest through this call. At the depth limit a child comes back
            // with its name alone, which ends a property that contains itself.
            if (sub.Get())
                if (VokProperty* child = ReadProperty(model, sub))
                    p->children.InsertAt(child, -1);
        }
        return p;
    }
    if (!Is(instance, IfcName::IfcPropertySingleValue)) {
        ReportWarning(u"Unsupported Property Type @ P5", &model, instance, IfcTypeName(model, instance).CStr());
        return p;
    }
    bStepParam* nominal = instance->Param(2);
    // The value is written inline with its type, as in IFCLABEL('x'). That typed instance is
    // reached through the parameter and was not fetched by number, so it must not be released
    // here.
    bStepInstance* typed = nominal && nominal->kind == bStepParam::Typed ? nominal->typed : nullptr;
    bStepParam* v = typed ? typed->Param(0) : nullptr;
    if (!v) {
        ReportWarning(u"Unsupported Property Value @ P3", &model, instance,
                      nominal && nominal->kind != bStepParam::Unset ? model.ParamText(nominal).CStr() : u"");
        return p;
    }
    // The type numbers come from the name table built for this model and are known only at run
    // time, so the choice is a chain of tests and not a switch.
    const int32_t t = typed->type;
    // Only lengths are converted, and they are labelled with the program's unit to match. The
    // other measures keep the file's number. A unit of 0 leaves the property without one, as for
    // plain reals and integers.
    auto number = [&](int32_t unit, bool length) {
        if (!v->IsNumber())
            return;
        p->value.SetNumber(length ? Length(v->value.ToReal()) : v->value.ToReal());
        if (unit != 0)
            p->unit = UnitCode(unit);
    };
    if (t == names[IfcName::IfcPositiveLengthMeasure] || t == names[IfcName::IfcLengthMeasure]) {
        number(programUnit, true);
    } else if (t == names[IfcName::IfcText] || t == names[IfcName::IfcIdentifier] || t == names[IfcName::IfcLabel]
               || t == names[IfcName::IfcDescriptiveMeasure]) {
        if (v->IsString())
            p->value.Set(VokText(v->value.ToText(false).CStr()), 0, false);
    } else if (t == names[IfcName::IfcReal] || t == names[IfcName::IfcInteger]
               || t == names[IfcName::IfcPlaneAngleMeasure] || t == names[IfcName::IfcNumericMeasure]) {
        number(0, false);
    } else if (t == names[IfcName::IfcCountMeasure]) {
        // Counts are whole numbers, so a fraction is cut off: 3.7 is stored as 3.
        if (v->IsNumber())
            p->value.SetNumber(double(int64_t(v->value.ToReal())));
    } else if (t == names[IfcName::IfcAreaMeasure]) {
        number(IfcUnit::SquareMetre, false);
    } else if (t == names[IfcName::IfcVolumeMeasure]) {
        number(IfcUnit::CubicMetre, false);
    } else if (t == names[IfcName::IfcMassMeasure]) {
        number(IfcUnit::Kilogram, false);
    } else if (t == names[IfcName::IfcTimeMeasure]) {
        number(IfcUnit::Second, false);
    } else if (t == names[IfcName::IfcBoolean]) {
        if (v->kind != bStepParam::Enumeration) {
            ReportWarning(u"Expected enumeration in IFCBOOLEAN", &model, instance, v->ValueText().CStr());
        } else if (IfcStepEnumIs(typed, 0, u"T")) {
            p->value.SetBool(true);
        } else if (IfcStepEnumIs(typed, 0, u"F")) {
            p->value.SetBool(false);
        } else {
            ReportWarning(u"Unknown enumeration value in IFCBOOLEAN", &model, instance, v->ValueText().CStr());
        }
    } else {
        ReportWarning(u"Unsupported Property Value @ P3", &model, instance, IfcTypeName(model, typed).CStr());
    }
    return p;
}

// Returns a set the caller owns, with its properties in the order of the file.
VokPropertySet* IfcStepFile::ReadPropertySet(bStepModel& model, bStepInstance* instance)
{
    bText name = IfcStepText(instance, 2);
    // An unnamed set takes its description as name; if both are empty the set has an empty name
    // but is still read.
    if (name.IsEmpty())
        name = IfcStepText(instance, 3);
    VokPropertySet* set = new (std::nothrow) VokPropertySet(VokText(name.CStr()).CStr());
    if (!set)
        return nullptr;
    const int32_t n = IfcStepCount(instance, 4);
    for (int32_t i = 0; i < n; ++i) {
        IfcEntity property(model, instance, 4, i);
        if (property.Get())
            if (VokProperty* p = ReadProperty(model, property))
                set->properties.InsertAt(p, -1);
    }
    return set;
}
