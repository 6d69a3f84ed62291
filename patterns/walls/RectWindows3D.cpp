// The window's 3D model: pane frames, opening sashes, the sill with its
// square, chamfered or rounded front corners, and the annotations.
#include "patterns/walls/RectWindows.h"

#include <cmath>
#include <new>
#include <vector>

#include "core/VokText.h"
#include "patterns/elements/PictureFrameElement.h"
#include "patterns/elements/RectWindowElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/walls/AngleAnnotation.h"

namespace {

// Degrees in one radian: dividing by it turns degrees into radians for the trigonometric
// functions.
constexpr double kRwDeg = 57.29577951308232;

// A quarter of an ellipse about centre from a to b degrees with radii rx
// (along x) and ry, turned by tilt degrees about the x axis through centre.
std::vector<Point3D> RwQuarter(const Point3D& centre, double a, double b, double rx, double ry,
                               double tilt, int32_t segments)
{
    // The result holds segments + 1 points with both ends included, so segments must be at least
    // 1. From 180 to 270 in 4 segments the angles are 180, 202.5, 225, 247.5 and 270.
    std::vector<Point3D> out;
    const double ct = std::cos(tilt / kRwDeg), st = std::sin(tilt / kRwDeg);
    for (int32_t i = 0; i <= segments; ++i) {
        const double t = (a + (b - a) * i / segments) / kRwDeg;
        const double x = rx * std::cos(t), y = ry * std::sin(t);
        // The tilt spreads the ellipse's y between y and z. At -90 the arc lies flat, and its 270
        // degree end, where y is -ry, lands at z = +ry, towards the front.
        out.push_back(centre + Point3D(x, y * ct, y * st));
    }
    return out;
}

} // namespace

// Builds the sill as a separate part from the shared points array, filling entries 20 to 27 here
// from the corner arcs and taking the others as they stand. The annotations go into a second part
// that gets the same half-turn, so they stay on the sill.
void RectWindows::BuildSill3D(Pattern3D* model)
{
    Pattern3D* sill = new (std::nothrow) Pattern3D(this);
    if (!sill)
        return;
    Point3D* p = points;
    const double l = sillLength, t = sillThickness, s = sillDepth, d = depth, r = sillCorner;
    // Without a corner size the arcs stay empty, so the style is forced to 0 and the branches that
    // index them cannot run.
    const int32_t style = r != 0 ? cornerStyle : 0;
    // A corner covers a quarter circle, so it gets a quarter of the segments. A count of 3 would
    // divide to 0, hence the minimum of 1.
    int32_t n = GetCircleSegments() / 4;
    if (n < 1)
        n = 1;
    std::vector<Point3D> arc1, arc2, arc3, arc4;
    if (r != 0) {
        // Slope 0 gives -90, a level top. Slope 10 gives -80, so the top arcs drop towards the
        // front, while the bottom arcs stay level at -90.
        const double tilt = -(90 - sillSlope);
        arc1 = RwQuarter(p[16], 180, 270, r, sillCornerSlant, tilt, n);
        arc2 = RwQuarter(p[17], 270, 360, r, sillCornerSlant, tilt, n);
        arc3 = RwQuarter(p[18], 180, 270, r, r, -90, n);
        arc4 = RwQuarter(p[19], 270, 360, r, r, -90, n);
        p[20] = arc1.front();
        p[21] = arc1.back();
        p[22] = arc3.front();
        p[23] = arc3.back();
        p[24] = arc2.front();
        p[25] = arc2.back();
        p[26] = arc4.front();
        p[27] = arc4.back();
    } else {
        // Only the four outer points are needed here, because 21, 23, 24 and 26 are read by the
        // chamfered and rounded corners alone.
        p[20] = Point3D(-l / 2, 0, d / 2);
        p[22] = Point3D(-l / 2, -t, d / 2);
        p[25] = Point3D(l / 2, 0, d / 2);
        p[27] = Point3D(l / 2, -t, d / 2);
    }
    auto quad = [sill, p](int32_t a, int32_t b, int32_t c, int32_t e, int32_t edges) {
        sill->AddQuad(p[a], p[b], p[c], p[e], edges);
    };
    auto tri = [sill, p](int32_t a, int32_t b, int32_t c, int32_t edges) {
        sill->AddTriangle(p[a], p[b], p[c], edges);
    };
    quad(28, 2, 6, 8, 8);
    quad(22, 28, 8, 10, 8);
    quad(29, 9, 7, 3, 1);
    quad(29, 27, 11, 9, 2);
    quad(9, 11, 10, 8, 15);
    if (sillRearOffset != 0)
        quad(6, 7, 9, 8, 0);
    // Square corners, also used for a style above 2. They read only points 20, 22, 25 and 27,
    // which are set whether or not there is a corner size.
    if (style == 0 || style > 2) {
        quad(20, 12, 13, 25, 7);
        quad(12, 14, 15, 13, 5);
        quad(15, 14, 10, 11, 11);
        quad(20, 22, 14, 12, 0);
        quad(27, 25, 13, 15, 0);
    } else {
        // The chamfer uses just the end points of each arc: a triangle above, one below and a flat
        // face between them.
        if (style == 1) {
            tri(20, 21, 16, 1);
            tri(23, 22, 18, 1);
            quad(20, 22, 23, 21, 5);
            tri(24, 25, 17, 1);
            tri(27, 26, 19, 1);
            quad(24, 26, 27, 25, 5);
        } else {
            // The rounded corners: a band between the top and bottom arcs
            // and a fan closing each arc.
            for (int32_t i = 0; i < n; ++i) {
                sill->AddQuad(arc1[i], arc1[i + 1], arc3[i + 1], arc3[i], 10);
                sill->AddQuad(arc2[i], arc2[i + 1], arc4[i + 1], arc4[i], 10);
                // The top fan runs against the arc's order and the bottom fan with it, so that the
                // two face opposite ways.
                sill->AddTriangle(p[16], arc1[i + 1], arc1[i], 0);
                sill->AddTriangle(p[18], arc3[i], arc3[i + 1], 0);
                sill->AddTriangle(p[17], arc2[i + 1], arc2[i], 0);
                sill->AddTriangle(p[19], arc4[i], arc4[i + 1], 0);
            }
        }
        // The straight front between the corners, then the strips behind it above and below, and
        // last the rest of the underside.
        quad(21, 23, 26, 24, 10);
        quad(21, 24, 17, 16, 0);
        quad(26, 23, 18, 19, 0);
        quad(27, 22, 10, 11, 0);
    }
    // The flat top between the frame's face and the band, where the sill
    // stands out in front of the frame.
    if (s - d - r > 0.001) {
        quad(25, 29, 28, 20, 0);
        tri(20, 28, 22, 1);
        tri(29, 25, 27, 1);
    }
    // The sill is modelled towards +z and swung to the other side by a half-turn about y. This
    // comes before the append so that the rest of the model is not turned.
    if (!sillOnFront)
        sill->RotateXYZ(0, 180, 0, Point3D(), 0);
    model->Append(sill, 1);
    delete sill;

    Pattern3D* notes = new (std::nothrow) Pattern3D(this);
    if (!notes)
        return;
    // Marks the fold where the sloping band begins.
    if (sillSlope > 0)
        notes->AddEdgeLine(p[20], p[25], 8);
    if (WantsDimAnnotations()) {
        auto dim = [this, notes](int32_t i, const Point3D& a, const Point3D& b) {
            if (IsDimAnnotated(i, false))
                notes->AddDimension(i, a, b, 127);
        };
        dim(7, p[14], p[15]);
        dim(8, p[8], p[10]);
        dim(9, p[14], p[10]);
        dim(12, p[8], p[8] + Point3D(0, 0, sillRearOffset));
        // The corner size and, turned into the end plane, the slope.
        if (IsDimAnnotated(10, false))
            AddAngleAnnotation(notes, 10, p[17], Point3D(0, 0, 1), Point3D(1, 0, 0), sillCorner, 63);
        if (IsDimAnnotated(11, false)) {
            // The slope's direction is measured against level: at 0 both directions are (0, 0, 1),
            // and at 10 degrees the first is about (0, -0.17, 0.98).
            const double a = sillSlope / kRwDeg;
            AddAngleAnnotation(notes, 11, p[17], Point3D(0, -std::sin(a), std::cos(a)), Point3D(0, 0, 1),
                               sillCorner, 63);
        }
    }
    if (!sillOnFront)
        notes->RotateXYZ(0, 180, 0, Point3D(), 0);
    model->Append(notes, 1);
    delete notes;
}

void RectWindows::AddWindowDimensions(Pattern3D* model)
{
    if (!WantsDimAnnotations() || !grid)
        return;
    const Point3D* p = points;
    auto dim = [this, model](int32_t i, const Point3D& a, const Point3D& b) {
        if (IsDimAnnotated(i, false))
            model->AddDimension(i, a, b, 63);
    };
    dim(0, p[0], p[1]);
    dim(1, p[0], p[2]);
    dim(2, p[0], p[4]);
    // The frame's inner corner, one frame width in and down from point 0. Dimension 3 is drawn
    // from it twice, across the upright and across the head.
    const Point3D k = p[0] + Point3D(frameWidth, -frameWidth, 0);
    dim(3, k, k - Point3D(frameWidth, 0, 0));
    dim(3, k, k + Point3D(0, frameWidth, 0));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            Point3D z = grid->GetPaneCentre(c, r, width, height);
            z.z = depth / 2;
            Point3D base;
            double w = 0, h = 0;
            grid->GetPanePlacement(c, r, width, height, base, w, h);
            // Widths are shown along the first row and heights down the first column, so each
            // appears once. With 3 columns and 2 rows, widths use dimensions 13 to 15 and heights
            // 16 and 17.
            if (r == 0)
                dim(FirstPaneDim + c, z - Point3D(w / 2, 0, 0), z + Point3D(w / 2, 0, 0));
            if (c == 0)
                dim(FirstPaneDim + columns + r, z + Point3D(0, h / 2, 0), z - Point3D(0, h / 2, 0));
            PaneGroup g;
            // Only the pane heading a group is numbered. The test follows the dimensions, so a
            // covered pane in the first row or column still shows its size.
            if (FindGroup(c, r, g) && (g.c0 != c || g.r0 != r))
                continue;
            VokText label;
            // Numbers count along the rows from 1: column 1, row 1 of 3 columns is 5. Covered
            // panes leave gaps in the numbering.
            label.Format(u"%i", c + r * columns + 1);
            model->AddText(label, z, 63);
        }
}

void RectWindows::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    // Must precede the loops and the sill, which read the members directly.
    Calculate(0);
    bool firstSash = true;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t p = c + r * columns;
            if (p < paneFrames.Count() && paneFrames.At(p))
                paneFrames.At(p)->BuildModel(model);
            // Each pane has three consecutive options starting at 4, so pane index 5 reads its
            // kind from option 19 and the next value from 20. Kinds outside 1 to 3 get no sash.
            const int32_t kind = int32_t(GetOptionValue(FirstPaneOption + 3 * p));
            if (kind < 1 || kind > 3)
                continue;
            CornerBox3D* box = GetSashOpening(c, r);
            if (!box)
                continue;
            RectWindowElement* sash = new (std::nothrow) RectWindowElement(
                this, *box, sashWidth, sashBevel, kind, sillOnFront != 0,
                GetOptionValue(FirstPaneOption + 3 * p + 1), frameWidth, bevel);
            if (sash)
                sash->BuildModel(model, firstSash ? 5 : -1);
            firstSash = false;
            // The sash goes before the box it was constructed from; deleting a null sash after a
            // failed allocation is harmless.
            delete sash;
            delete box;
        }
    if (sillLength != 0 && sillThickness != 0 && sillDepth != 0)
        BuildSill3D(model);
    AddWindowDimensions(model);
    if (endCodes.Count() > 0)
        model->AddEndInfo(Point3D(0, 0, 0), 0, 1);
    // The turn comes last so that frames, sashes, sill and annotations move together; anything
    // added later would keep the unturned axes.
    model->RotateXYZ(90, 0, 0, Point3D(), 0);
}
