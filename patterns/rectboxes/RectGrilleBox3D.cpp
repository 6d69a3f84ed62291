// The grille box's model: the box open on its grille face, its spigots
// standing on their faces, the end markers and the dims.
#include "patterns/rectboxes/RectGrilleBox.h"

#include <cmath>

#include "core/VokMath.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

void RectGrilleBox::FaceAxes(int32_t face, Point3D& u, Point3D& v, Point3D& n) const
{
    switch (face) {
    case 0: u = Point3D(1, 0, 0); v = Point3D(0, -1, 0); n = Point3D(0, 0, 1); break;
    case 1: u = Point3D(1, 0, 0); v = Point3D(0, 0, -1); n = Point3D(0, 1, 0); break;
    case 2: u = Point3D(1, 0, 0); v = Point3D(0, -1, 0); n = Point3D(0, 0, -1); break;
    case 3: u = Point3D(1, 0, 0); v = Point3D(0, 0, -1); n = Point3D(0, -1, 0); break;
    case 4: u = Point3D(0, 0, -1); v = Point3D(0, -1, 0); n = Point3D(1, 0, 0); break;
    default: u = Point3D(0, 0, 1); v = Point3D(0, -1, 0); n = Point3D(-1, 0, 0); break;
    }
}

// The corner the positions of a face run from.
Point3D RectGrilleBox::FaceCentre(int32_t face) const
{
    const double W = width, D = depth, L = length;
    switch (face) {
    case 0: return Point3D(0, W / 2, D / 2);
    case 1: return Point3D(0, W / 2, D / 2);
    case 2: return Point3D(0, W / 2, -D / 2);
    case 3: return Point3D(0, -W / 2, D / 2);
    case 4: return Point3D(L, W / 2, D / 2);
    default: return Point3D(0, W / 2, -D / 2);
    }
}

void RectGrilleBox::AddSpigot3D(Pattern3D* model, const Spigot& s, bool added)
{
    if (!s.HasSize())
        return;
    Point3D u, v, n;
    FaceAxes(s.face, u, v, n);
    double x = s.x, y = s.y;
    // Face 3 of 382 is its grille: a spigot added there goes on the near
    // end, placed from its centre.
    const bool nearEnd = added && number == 382 && s.face == 3;
    if (nearEnd) {
        FaceAxes(5, u, v, n);
        v = Point3D(0, 1, 0);
    } else if (added) {
        // Added spigots are placed from their face's centre.
        const double spanX = s.face >= 4 ? depth : length;
        const double spanY = s.face == 1 || s.face == 3 ? depth : width;
        x += spanX / 2;
        y += spanY / 2;
    }
    const Point3D at = nearEnd ? origin + u * x + v * y
                               : origin + FaceCentre(s.face) + u * x + v * y;
    // The collar turns about its own axis; 26 turns its end spigot the
    // other way.
    const double turn = number == 26 && !added && s.end == 2 ? -s.rotation : s.rotation;
    if (turn != 0) {
        const double c = CosDeg(turn), sn = SinDeg(turn);
        const Point3D u0 = u, v0 = v;
        u = u0 * c + v0 * sn;
        v = v0 * c - u0 * sn;
    }
    if (s.length > GetLengthTolerance()) {
        const bool round = s.width == s.depth && s.radius >= s.width / 2;
        const int32_t m = round ? 24 : 4;
        Point3D ring[24];
        for (int32_t j = 0; j < m; ++j) {
            if (round) {
                const double a = 360.0 * j / m;
                ring[j] = at + u * (s.width / 2 * CosDeg(a)) + v * (s.width / 2 * SinDeg(a));
            } else {
                const double su = j == 0 || j == 3 ? -1 : 1, sv = j < 2 ? -1 : 1;
                ring[j] = at + u * (su * s.width / 2) + v * (sv * s.depth / 2);
            }
        }
        for (int32_t j = 0; j < m; ++j) {
            const Point3D& p = ring[j];
            const Point3D& q = ring[(j + 1) % m];
            model->AddQuad(p, q, q + n * s.length, p + n * s.length, round ? 10 : 15);
        }
    }
    if (s.end <= endCodes.Count())
        model->AddEndInfoAxes(at + n * s.length, n, u, v, s.end);
}

Point3D RectGrilleBox::ModelOrigin()
{
    // 382 built with the skin taken into its sizes moves to keep its skin
    // where the duct's is.
    if (number != 382 || !sizesAdjusted)
        return Point3D(0, 0, 0);
    const double t = std::fabs(GetSkinThickness());
    const bool forward = IsItemDoubleWalled() ? GetItemDimSide() == 1 : !secondSkinPass;
    return forward ? Point3D(t, -t / 2, 0) : Point3D(-t, t / 2, 0);
}

void RectGrilleBox::Add3DDimensions(Pattern3D* model)
{
    if (model)
        WantsDimAnnotations();
}

void RectGrilleBox::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    const double W = width, D = depth, L = length;
    origin = ModelOrigin();
    const Point3D& o = origin;
    const Point3D c[8] = {Point3D(0, -W / 2, D / 2),  Point3D(L, -W / 2, D / 2),
                          Point3D(L, W / 2, D / 2),   Point3D(0, W / 2, D / 2),
                          Point3D(0, -W / 2, -D / 2), Point3D(L, -W / 2, -D / 2),
                          Point3D(L, W / 2, -D / 2),  Point3D(0, W / 2, -D / 2)};
    const int32_t faces[6][4] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {4, 7, 6, 5},
                                 {0, 4, 5, 1}, {1, 5, 6, 2}, {0, 3, 7, 4}};
    for (int32_t f = 0; f < 6; ++f)
        if (f != grilleFace)
            model->AddQuad(o + c[faces[f][0]], o + c[faces[f][1]], o + c[faces[f][2]],
                       o + c[faces[f][3]], 15);
    for (int32_t i = 0; i < spigots.Count(); ++i)
        AddSpigot3D(model, *spigots.At(i), false);
    for (int32_t i = 0; i < addedSpigots.Count(); ++i)
        AddSpigot3D(model, *addedSpigots.At(i), true);
    if (WantsDimAnnotations()) {
        const int32_t across = number == 21 || number == 382 ? DimLength : DimWidth;
        const int32_t along = number == 21 || number == 382 ? DimWidth : DimLength;
        if (IsDimAnnotated(across, false))
            model->AddDimension(across, o + Point3D(0, W / 2, D / 2),
                                o + Point3D(0, -W / 2, D / 2), 63);
        if (IsDimAnnotated(along, false))
            model->AddDimension(along, o + Point3D(0, -W / 2, D / 2),
                                o + Point3D(L, -W / 2, D / 2), 63);
        if (IsDimAnnotated(DimDepth, false))
            model->AddDimension(DimDepth, o + Point3D(0, W / 2, -D / 2),
                                o + Point3D(0, W / 2, D / 2), 63);
        // The body seams: one on the +y side, the boxes of two seams a second
        // on the far end (on the near end when that is the grille face).
        model->AddSeamLabel(o + Point3D(L / 2, W / 2, 0), 64, 0, 0, -1);
        if (number != 31 && number != 382)
            model->AddSeamLabel(o + (grilleFace == 4 ? Point3D(0, 0, 0) : Point3D(L, 0, 0)), 64,
                                0, -1, -1);
    }
    if (endCodes.Count() > 0) {
        Point3D u, v, n;
        FaceAxes(grilleFace, u, v, n);
        const Point3D centre = o + (grilleFace == 3   ? Point3D(L / 2, -W / 2, 0)
                                    : grilleFace == 4 ? Point3D(L, 0, 0)
                                    : grilleFace == 2 ? Point3D(L / 2, 0, -D / 2)
                                                      : Point3D(0, 0, 0));
        model->AddEndInfoAxes(centre, n, u, v, 1);
        if (WantsDimAnnotations())
            model->AddEndLabels(0, -1, 0, 0, nullptr, 73);
    }
    // The one-piece boxes may be placed by their corner.
    PatternOption* corner = GetOption(OptionInsertPoint);
    const bool byCorner = corner && corner->kind != PatternOption::KindPlain && corner->value == 1;
    model->SetInsertPoint(byCorner ? o + Point3D(-D / 2, -W / 2, 0) : o);
}
