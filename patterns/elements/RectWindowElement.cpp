/*
 * Builds the 3D model of a hinged sash from a box-shaped opening. The constructor works out 32
 * corner points once, and the model step joins them into quads by index, adds two dimensions if
 * asked and swings the result about its hinge. The face tables rely on the order of the points, so
 * the two must change together.
 */
#include "patterns/elements/RectWindowElement.h"

#include <cmath>
#include <new>

#include "patterns/model3d/Pattern3D.h"

// The angle is stored as minus its size, so 30 and -30 both become -30. BuildModel counts on that
// sign when it picks the direction of each swing.
RectWindowElement::RectWindowElement(Pattern* window, const CornerBox3D& box, double s, double t,
                                     int32_t kind, bool toFront, double angle, double f, double e)
    : PatternElement(window, 0), opening(box), centre(box.GetCentre()), sashWidth(s), sashBevel(t),
      openAngle(-std::fabs(angle)), frameWidth(f), bevel(e), sashKind(kind),
      opensToFront(toFront ? 1 : 0)
{
    ComputeProfile();
}

void RectWindowElement::ComputeProfile()
{
    const double a = opening.SizeX(), b = opening.SizeY(), c = opening.SizeZ();
    const double s = sashWidth, t = sashBevel, e = bevel;
    // y and z of S0-S15 relative to the centre, and their shifts along x.
    const double yz[16][3] = {
        {b / 2, c / 2, 0},                      {b / 2, -c / 2, 0},
        {b / 2 - s, -c / 2, -s},                {b / 2 - s - t, -c / 2 + t, -(s + t)},
        {-b / 2 + s + t, -c / 2 + t, -(s + t)}, {-b / 2 + s, -c / 2, -s},
        {-b / 2, -c / 2, 0},                    {-b / 2, c / 2, 0},
        {-b / 2 - e, c / 2 + e, e},             {-b / 2, c / 2 + 2 * e, 0},
        {-b / 2 + s, c / 2 + 2 * e, -s},        {-b / 2 + s + t, c / 2 + 2 * e - t, -(s + t)},
        {b / 2 - s - t, c / 2 + 2 * e - t, -(s + t)}, {b / 2 - s, c / 2 + 2 * e, -s},
        {b / 2, c / 2 + 2 * e, 0},              {b / 2 + e, c / 2 + e, e},
    };
    // Points i and 16 + i share y and z and mirror each other in x about the centre. A negative
    // shift moves both inwards: with a depth of 60 and s of 10, point 2 lies at +20 and point 18
    // at -20.
    for (int32_t i = 0; i < 16; ++i) {
        profile[i] = Point3D(centre.x + a / 2 + yz[i][2], centre.y + yz[i][0], centre.z + yz[i][1]);
        profile[16 + i] = Point3D(centre.x - a / 2 - yz[i][2], centre.y + yz[i][0], centre.z + yz[i][1]);
    }
}

void RectWindowElement::BuildModel(Pattern3D* model, int32_t dim)
{
    if (!model)
        return;
    // The sash gets a model of its own because the turns below act on a whole model; made directly
    // in the caller's model they would turn its other contents too.
    Pattern3D* own = new (std::nothrow) Pattern3D(owner);
    if (!own)
        return;
    const Point3D* p = profile;
    const bool open = sashKind != 0 && openAngle != 0;
    auto quad = [own, p](int32_t a, int32_t b, int32_t c, int32_t d, int32_t edges) {
        own->AddQuad(p[a], p[b], p[c], p[d], edges);
    };
    static const int32_t faces[24][5] = {
        {14, 15, 31, 30, 15}, {13, 14, 30, 29, 0}, {12, 13, 29, 28, 15}, {8, 9, 25, 24, 15},
        {9, 10, 26, 25, 0},   {10, 11, 27, 26, 15}, {8, 15, 14, 9, 1},  {9, 14, 13, 10, 5},
        {10, 13, 12, 11, 4},  {31, 24, 25, 30, 1}, {30, 25, 26, 29, 5}, {29, 26, 27, 28, 4},
        {1, 2, 18, 17, 10},   {4, 5, 21, 20, 13},  {5, 6, 22, 21, 10},  {2, 3, 19, 18, 7},
        {6, 5, 2, 1, 10},     {3, 2, 5, 4, 8},     {21, 22, 17, 18, 10}, {20, 21, 18, 19, 8},
        {3, 12, 28, 19, 5},   {11, 4, 20, 27, 5},  {11, 12, 3, 4, 0},   {28, 27, 20, 19, 0},
    };
    for (const auto& f : faces)
        quad(f[0], f[1], f[2], f[3], f[4]);
    // These outer faces are added only for a sash that is turned open; a shut one goes without
    // them.
    if (open) {
        static const int32_t more[8][5] = {
            {15, 0, 16, 31, 1}, {7, 8, 24, 23, 4}, {15, 8, 7, 0, 2},   {16, 23, 24, 31, 8},
            {17, 16, 0, 1, 7},  {7, 23, 22, 6, 11}, {0, 7, 6, 1, 1},   {17, 22, 23, 16, 4},
        };
        for (const auto& f : more)
            quad(f[0], f[1], f[2], f[3], f[4]);
    }
    if (dim >= 0 && owner && owner->IsDimAnnotated(dim, false)) {
        own->AddDimension(dim, p[29], p[29] + Point3D(0, sashWidth, 0), 63);
        own->AddDimension(dim, p[29], p[29] - Point3D(sashWidth, 0, 0), 63);
    }
    // The swing comes before the half turn about the centre, because the hinge points are those of
    // the unturned profile.
    if (open) {
        if (sashKind == 1)
            own->RotateXYZ(openAngle, 0, 0, p[15], 0);
        else if (sashKind == 2)
            own->RotateXYZ(0, -openAngle, 0, p[15], 0);
        else if (sashKind == 3)
            own->RotateXYZ(0, openAngle, 0, p[31], 0);
    }
    if (!opensToFront)
        own->RotateXYZ(0, 180, 0, centre, 0);
    model->Append(own, 1);
    delete own;
}
