/*
 * Models a rectangular damper blade with its spindle stubs and, if asked for, a lever or quadrant
 * handle and lines on the surrounding walls. Build3D first lays everything out with the spindle
 * along Y, then turns the result into place and by the blade angle. The blade's corner points are
 * kept as members and turned in step with the model, because the wall lines are projected from
 * them at the end. Handle dimensions appear only if SetDimNumbers was called before Build3D.
 */
#include "patterns/elements/RectDamperElement.h"

#include "patterns/model3d/Pattern3D.h"

RectDamperElement::RectDamperElement(Pattern* ownerPattern, int32_t flat, double spanSize,
                                     double chordSize, double edge, double gap,
                                     double spindle, double angle, int32_t turned, int32_t kind,
                                     double width, double section, double reach,
                                     int32_t minusSide)
    : PatternElement(ownerPattern, 0), span(spanSize), chord(chordSize), edgeThickness(edge),
      clearance(gap), spindleDiameter(spindle), bladeAngle(angle), handleWidth(width),
      handleSection(section), handleReach(reach), rotated(turned),
      handleOnMinusSide(minusSide), flatBlade(flat), handleKind(kind), dimWidth(-1),
      dimSection(-1), dimReach(-1)
{
    // Defaults follow the blade, by handle kind. With span 500 and chord 400, kind 1 gets width
    // 200, reach 100 and the clearance as section; kind 2 gets width 80, section 160 and reach 25.
    // For other kinds the sizes stay as given, since no handle is built.
    if (handleKind == 1) {
        if (handleWidth == DefaultSize)
            handleWidth = chord / 2;
        if (handleSection == DefaultSize)
            handleSection = clearance;
        if (handleReach == DefaultSize)
            handleReach = span / 5;
    } else if (handleKind == 2) {
        if (handleWidth == DefaultSize)
            handleWidth = chord / 5;
        if (handleSection == DefaultSize)
            handleSection = chord / 2.5;
        if (handleReach == DefaultSize)
            handleReach = span / 20;
    }
}

RectDamperElement::~RectDamperElement() = default;

void RectDamperElement::SetDimNumbers(int32_t width, int32_t section, int32_t reach)
{
    dimWidth = width;
    dimSection = section;
    dimReach = reach;
}

// The blade ends short of the walls by the clearance: span 500 with clearance 5 gives d = 245. A
// flat blade has the edge thickness throughout, while the other form is as thick as the spindle in
// the middle and tapers to the edges. The 0.001 floor keeps upper and lower faces apart when a
// size is zero.
void RectDamperElement::BuildBlade(Pattern3D* model)
{
    const double a = clearance;
    const double e = edgeThickness / 2 > 0 ? edgeThickness / 2 : 0.001;
    double f = flatBlade ? e : spindleDiameter / 2;
    if (!(f > 0))
        f = 0.001;
    const double d = span / 2 - a;
    const double c = chord / 2 - a;
    // Points 0, 1, 4 and 5 lie on the spindle line, the rest on the two long edges. The face table
    // below and the pairs in AddWallLines index this order, so the three must change together.
    const double offsets[12][3] = {
        {0, -d, f}, {0, d, f},   {c, d, e},   {c, -d, e},   {0, -d, -f}, {0, d, -f},
        {-c, d, e}, {-c, -d, e}, {c, d, -e},  {c, -d, -e},  {-c, d, -e}, {-c, -d, -e},
    };
    for (int32_t i = 0; i < 12; ++i)
        bladePoints[i] = Point3D(centre.x + offsets[i][0], centre.y + offsets[i][1],
                                 centre.z + offsets[i][2]);
    // The first four faces run between the spindle line and a long edge, the last two close the
    // long edges. The fifth number is the edge mask passed to AddQuad.
    static const int32_t kFaces[6][5] = {
        {3, 2, 1, 0, 11}, {4, 5, 8, 9, 14},   {0, 1, 6, 7, 14},
        {11, 10, 5, 4, 11}, {9, 8, 2, 3, 10}, {7, 6, 10, 11, 10},
    };
    const Point3D* q = bladePoints;
    for (const auto& face : kFaces)
        model->AddQuad(q[face[0]], q[face[1]], q[face[2]], q[face[3]], face[4]);
}

// Reads bladePoints in their final position, so it must run after the turns in Build3D.
void RectDamperElement::AddWallLines(Pattern3D* model)
{
    // Pairs of blade points projected onto a wall: across the spindle first
    // (-span/2, +span/2), then across the blade (-chord/2, +chord/2).
    static const int32_t kPairs[4][4][2] = {
        {{0, 3}, {0, 7}, {4, 9}, {4, 11}},
        {{1, 2}, {5, 8}, {1, 6}, {5, 10}},
        {{3, 2}, {2, 6}, {6, 7}, {7, 3}},
        {{9, 8}, {8, 10}, {10, 11}, {11, 9}},
    };
    for (int32_t wall = 0; wall < 4; ++wall) {
        const bool spanWall = wall < 2;
        const double half = (spanWall ? span : chord) / 2;
        const double sign = wall % 2 ? 1 : -1;
        // A turned damper keeps its spindle along Y; else the turn put it on Z.
        const bool onY = spanWall == (rotated != 0);
        const double at = (onY ? centre.y : centre.z) + sign * half;
        for (const auto& pair : kPairs[wall]) {
            Point3D p = bladePoints[pair[0]];
            Point3D q = bladePoints[pair[1]];
            if (onY)
                p.y = q.y = at;
            else
                p.z = q.z = at;
            model->AddLine(p, q, 63, 64);
        }
    }
}

// The sign s is 1 or -1 for the side the handle is on. A number of -1 skips its dimension without
// asking the owner.
void RectDamperElement::AddHandleDims(Pattern3D* model, double s)
{
    const Point3D tip(centre.x + handleWidth / 2, centre.y + s * handleReach,
                      centre.z + handleSection / 2);
    if (dimWidth != -1 && owner->IsDimAnnotated(dimWidth, false))
        model->AddDimension(dimWidth, tip, tip.MinusX(handleWidth), 127);
    if (dimSection != -1 && owner->IsDimAnnotated(dimSection, false))
        model->AddDimension(dimSection, tip, tip.MinusZ(handleSection / 2), 127);
    const Point3D base(centre.x + handleWidth / 2, centre.y, centre.z + handleSection / 2);
    if (dimReach != -1 && owner->IsDimAnnotated(dimReach, false))
        model->AddDimension(dimReach, base, base.PlusY(s * handleReach), 127);
}

void RectDamperElement::BuildLever(Pattern3D* model, double s)
{
    Pattern3D lever(owner);
    // The stem stops one section short of the full reach: reach 100 and section 10 give a stem of
    // 90, centred 45 out from the wall. A reach no larger than the section leaves the stem out.
    const double stem = handleReach - handleSection;
    if (handleSection > 0 && stem > 0)
        lever.AddCentredBox(handlePoint.PlusY(stem * s / 2), handleSection, stem, handleSection);
    // The lever crosses the stem half the reach out from the wall.
    if (handleSection > 0 && handleWidth > 0)
        lever.AddCentredBox(handlePoint.PlusY(handleReach * s / 2), handleSection, handleWidth,
                            handleSection, 0, nullptr, 90, 0);
    AddHandleDims(&lever, s);
    model->Append(&lever, 0);
}

void RectDamperElement::BuildQuadrant(Pattern3D* model, double s)
{
    Pattern3D quadrant(owner);
    Point3D h = handlePoint.PlusY(s * handleReach / 2);
    if (handleWidth > 0 && handleReach > 0 && handleSection > 0)
        quadrant.AddBoxBody(h.MinusX(handleWidth / 2), handleWidth, handleReach, handleSection,
                            90, 90, s > 0 ? 3 : 1);
    // The rod starts where the reach ends. With reach 20, h moves from 10 to 25 out from the wall,
    // and a rod 10 long covers 20 to 30.
    h = h.PlusY(0.75 * handleReach * s);
    quadrant.AddCentredRod(h, handleReach, handleReach / 2, 0, 0, 90, s >= 0 ? 2 : 1,
                           GetCircleSegments(), 0);
    AddHandleDims(&quadrant, s);
    // Cancels the turn Build3D applies later. With the spindle on Y and a blade angle of 30, the
    // quadrant gets -30 here and +30 there, so it stays square to the wall; the lever has no such
    // step and turns with the blade.
    if (bladeAngle != 0)
        quadrant.RotateXYZ(0, -bladeAngle, 0, centre, 0);
    model->Append(&quadrant, 1);
}

void RectDamperElement::Build3D(Pattern3D* model, const Point3D& origin, int32_t wallLines)
{
    if (!model)
        return;
    centre = origin;
    Pattern3D built(owner);
    const int32_t n = GetCircleSegments();
    // Centres each stub in the gap between blade and wall: with span 500 and clearance 5 it sits
    // at 247.5 and covers 245 to 250.
    const double along = span / 2 - clearance / 2;
    built.AddCentredRod(centre.PlusY(along), spindleDiameter, clearance, 0, 0, 90, 0, n, 0);
    built.AddCentredRod(centre.MinusY(along), spindleDiameter, clearance, 0, 0, 90, 0, n, 0);
    BuildBlade(&built);
    const double s = handleOnMinusSide ? -1 : 1;
    handlePoint = Point3D(centre.x, centre.y + s * span / 2, centre.z);
    if (handleKind == 1)
        BuildLever(&built, s);
    else if (handleKind == 2)
        BuildQuadrant(&built, s);
    // Swings the spindle from Y to Z. The blade points need the same turn as the model, or the
    // wall lines would no longer match the blade.
    if (!rotated) {
        built.RotateXYZ(90, 0, 0, centre, 1);
        for (Point3D& point : bladePoints)
            point.RotateAbout(&centre, 90, 0, 0);
    }
    // The blade turns about its spindle, which is on Y when rotated and on Z otherwise, so this
    // has to follow the swing above.
    if (bladeAngle != 0) {
        const double ay = rotated ? bladeAngle : 0;
        const double az = rotated ? 0 : bladeAngle;
        built.RotateXYZ(0, ay, az, centre, 1);
        for (Point3D& point : bladePoints)
            point.RotateAbout(&centre, 0, ay, az);
    }
    // These go straight into the caller's model, as they are already in final position and must
    // not be turned with the rest.
    if (wallLines)
        AddWallLines(model);
    model->Append(&built, 1);
}
