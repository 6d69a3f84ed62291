// The design straight's 3D model: mostly symbolic, a box body of its section
// with its ends, and by number and options the tray bodies, floor patterns,
// base box, blades, symbols, hatches, rings, side markers and access door.
#include "patterns/designitems/CADStraight.h"

#include <cmath>

#include "patterns/elements/HoleForStraight.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/model3d/RoundPointedHandleElement.h"
#include "patterns/model3d/RoundedRectBox.h"

namespace {

// The most rings a straight draws; a longer run draws none.
constexpr double kMaxRings = 10000;

} // namespace

int32_t CADStraight::DeclaredEnd(int32_t n) const
{
    return n >= 1 && n <= endCodes.Count() ? n : 0;
}

// Calculate has to run first, since it refills the sizes, the face centres and the added ends that
// the later steps read. CheckDims then gives -1 when the sizes hold, so a refused dim leaves the
// model untouched.
void CADStraight::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    Calculate(0);
    if (CheckDims(0) != -1)
        return;
    const Point3D origin(0, 0, 0);
    const double w = width, d = depth, l = length, e = extension;
    // Calculate opens dims 11 and 12 for input only while option 2 is 3. In the other cases a
    // stored value is ignored and the end is square at 90.
    auto inputAngle = [this](int32_t i) {
        const PatternDim* dim = GetDim(i);
        return dim && dim->status == PatternDim::Input ? GetDimValue(i) : 90.0;
    };
    const double a1 = inputAngle(11);
    const double a2 = inputAngle(12);
    const bool tray = number == 877;
    const bool trayBody = tray && IsOptionUsed(2);
    const int32_t trayChoice = trayBody ? static_cast<int32_t>(GetOptionValue(2)) : -1;
    // The value of body steers the rest: tray choice 0 gives 0, choice 2 gives -1, and the others
    // give 7, which sends them to BuildTrayBody. Choice 3, for instance, ends as 7, while 0 and 2
    // go on to BuildFloorAndBase. Items that are no tray, or have option 2 unused, keep -1 and get
    // neither.
    int32_t body = -1;
    if (trayBody)
        body = trayChoice == 0 ? 0 : trayChoice == 2 ? -1 : 7;
    const bool outerPass = secondSkinPass == 0;
    const Point3D farEnd(l, 0, 0);

    // With option 4 at 0 these two numbers show no body, just a piece at each end of the run. The
    // far piece is turned by 180 against the near one, so square ends get 90 and 270.
    const bool endPiecesOnly = (number == 507 || number == 514) && IsOptionUsed(4) &&
                               GetOptionValue(4) == 0;
    if (endPiecesOnly) {
        model->AddRectStraight(0, origin, w, d, a1, 3, 0, 0.0, DeclaredEnd(1), 1, 0, 0.0, -1, 0,
                               nullptr);
        model->AddRectStraight(0, farEnd, w, d, a2 + 180, 3, 0, 0.0, DeclaredEnd(2), 1, 0, 0.0,
                               -1, 0, nullptr);
    } else {
        const double roll = IsOptionUsed(0) && GetOptionValue(0) != 0 ? 180 : 0;
        // The bar starts at the origin and covers both extensions: L 1000 with E 50 draws 1100. E
        // is 0 except for 166, so elsewhere this is L alone. A tray passes no end here because its
        // markers are added separately.
        model->AddPlainBar(origin, w, d, e + l + e, !tray && DeclaredEnd(2), body, 0, 0, roll, 90,
                           90, tray && trayChoice == 0);
        if (tray && outerPass && trayChoice != 5) {
            if (DeclaredEnd(1))
                model->AddEndInfo(origin, a1, 1);
            if (DeclaredEnd(2))
                model->AddEndInfo(farEnd, a2 + 180, 2);
        }
    }

    // The inner skin of a double-wall straight carries only its body.
    if (outerPass) {
        if (body == 7)
            BuildTrayBody(model, trayChoice, a1, a2);
        else if (trayBody)
            BuildFloorAndBase(model, body);
        BuildSymbols(model);
    }

    BuildAddedEnds(model);
    BuildDimensions(model);
    // This turn has to stay last, since it acts on what the model already holds; a part added
    // after it would stand unturned.
    if (IsOptionUsed(13) && GetOptionValue(13) == 1) {
        Point3D about;
        model->GetInsertPoint(about);
        model->RotateXYZ(90, 0, 0, about, 0);
    }
}

void CADStraight::BuildTrayBody(Pattern3D* model, int32_t choice, double a1, double a2)
{
    const double w = width, d = depth, l = length;
    if (choice == 1) {
        // Side members with cross bars between them.
        const double pitch = GetDimValue(7);
        const double half = pitch / 2;
        if (pitch > 0) {
            // The first bar starts half a pitch in, and k counts the starts that fit. L 800 with
            // pitch 300 gives 650 / 300 + 1 = 3.17, so 3 bars at 150, 450 and 750. That leaves 50
            // behind the last start, so a bar of 60 would stick out and k drops to 2.
            double k = std::trunc((l - half) / pitch + 1);
            if (GetDimValue(4) > (l - half) - (k - 1) * pitch)
                k -= 1;
            if (k > 0 && k <= Pattern3D::MaxSymbolCount) {
                Point3D p(half, -w / 2, d / 2 - GetDimValue(6) - GetDimValue(5) / 2);
                for (int32_t i = 0; i < static_cast<int32_t>(k); ++i, p.x += pitch)
                    model->AddBar(p, GetDimValue(4), GetDimValue(5), w, 0, -1, 90, 0, 0, 90, 90,
                                  1, 0, 0);
            }
        }
        // The side members stand outside the width: W 300 and a side of 20 put the centres at 160
        // and -160, with the inner faces on the walls at 150 and -150.
        const double side = GetDimValue(3);
        for (double sign : {1.0, -1.0})
            model->AddBar(Point3D(0, sign * (w / 2 + side / 2), 0), side, d, l, 0, -1, 0, 0, 0,
                          90, 90, 1, 0, 0);
    } else if (choice == 3 || choice == 4) {
        const bool exact = GetOptionValue(12) == 1 || GetOptionValue(18) == 1;
        model->AddWireTraySection(Point3D(0, 0, 0), w, d, l, GetDimValue(8), GetDimValue(9),
                                  GetDimValue(10), 0.0, 0.0, 0.0, 0, a1, a2, choice == 4, exact,
                                  1, choice == 3);
    } else if (choice == 5) {
        // An upright plate outside the +Y wall and a floor plate.
        const double plate = GetDimValue(3);
        model->AddBar(Point3D(0, w / 2 + plate / 2, 0), plate, d, l, 0, -1, 0, 0, 0, 90, 90, 1,
                      0, 0);
        model->AddBar(Point3D(0, 0, -(d / 2 - plate / 2)), w, plate, l, 0, -1, 0, 0, 0, 90, 90,
                      1, 0, 0);
        // Build3D leaves the markers of choice 5 to this branch, which sets them at floor level
        // instead of on the axis.
        if (DeclaredEnd(1))
            model->AddEndInfo(Point3D(0, 0, -d / 2), a1, 1);
        if (DeclaredEnd(2))
            model->AddEndInfo(Point3D(l, 0, -d / 2), a2 + 180, 2);
    }
}

void CADStraight::BuildFloorAndBase(Pattern3D* model, int32_t body)
{
    const double w = width, d = depth, l = length;
    if (IsOptionUsed(5) && GetOptionValue(5) > 0) {
        const int32_t kind = static_cast<int32_t>(GetOptionValue(5));
        const Point3D base = body == -1 ? Point3D(0, 0, d) : Point3D(0, 0, 0);
        if (kind != 4) {
            model->AddMeshPattern(base, w, d, l, GetDimValue(9), GetDimValue(10), 0.0,
                                  GetOptionValue(6), GetOptionValue(7), kind);
        } else {
            // Kind 4 draws plain lines instead of a mesh. Dim 9 is a height above the bottom,
            // drawn on both side walls, and dim 10 a distance in from the +Y wall, drawn on bottom
            // and top; a value of 0 leaves its pair out.
            const double up = GetDimValue(9), in = GetDimValue(10);
            if (up > 0) {
                model->AddLine(Point3D(0, w / 2, -d / 2 + up), Point3D(l, w / 2, -d / 2 + up), 63,
                               8);
                model->AddLine(Point3D(0, -w / 2, -d / 2 + up), Point3D(l, -w / 2, -d / 2 + up),
                               63, 8);
            }
            if (in > 0) {
                model->AddLine(Point3D(0, w / 2 - in, -d / 2), Point3D(l, w / 2 - in, -d / 2), 63,
                               8);
                model->AddLine(Point3D(0, w / 2 - in, d / 2), Point3D(l, w / 2 - in, d / 2), 63,
                               8);
            }
        }
    }
    if (IsOptionUsed(11) && GetOptionValue(11) > 0) {
        // The option value is itself the height of the base, which hangs under the floor: D 100
        // and a height of 40 centre the box at -70, from -50 down to -90.
        const double h = GetOptionValue(11);
        model->AddOrientedBox(Point3D(l / 2, 0, -(d / 2 + h / 2)), Point3D(1, 0, 0),
                              Point3D(0, 1, 0), l, w, h, 0.0, 0.0, 0, 0, 0, 0);
        model->AddFlowArrow(Point3D(l / 2 - w / 2, 0, -d / 2), Point3D(0, 1, 0), Point3D(1, 0, 0),
                            w / 2, w / 2, 1, 0, 63);
    }
}

void CADStraight::BuildSymbols(Pattern3D* model)
{
    const Point3D origin(0, 0, 0);
    const double w = width, d = depth, l = length;
    switch (number) {
    case 166:
        BuildRings(model);
        break;
    case 507: {
        const double blades = GetOptionValue(4);
        const int32_t k = blades == 1 ? 3 : blades == 2 ? 6 : 1;
        model->AddStrokePattern(origin, k, 0, 1, l, w, d, k == 6);
        model->AddStrokePattern(origin, k, 0, 0, l, w, d, k == 6);
        break;
    }
    case 514:
        model->AddStrokePattern(origin, 5, 1, 1, l, w, d, 0);
        model->AddStrokePattern(origin, 5, 1, 0, l, w, d, 0);
        break;
    case 518: {
        const double symbol = GetOptionValue(1);
        if (symbol == 4)
            Pattern3D::AddCircleOutletSymbol(model, origin, w, d, l);
        else if (symbol < 2)
            Pattern3D::AddCircleCrossSymbol(model, origin, w, d, l, symbol == 0);
        break;
    }
    case 519:
    case 535: {
        // Patterns 3 and 4 are for 535 alone. Calculate has already turned a 3 into 4 for other
        // numbers, so 519 draws nothing for either.
        const double pattern = GetOptionValue(17);
        if (pattern == 0) {
            model->AddZigzagSymbol(origin, 0, w, d, l);
            model->AddZigzagSymbol(origin, 1, w, d, l);
        } else if (pattern == 1) {
            model->AddSpringSymbol(origin, 0, w, d, l, 1);
            model->AddSpringSymbol(origin, 1, w, d, l, 1);
        } else if (pattern == 2) {
            BuildFaceHatch(model);
        } else if (pattern == 3 && number == 535) {
            model->AddRayLines(faceCentres[0], l, w, 0, 1);
            model->AddRayLines(faceCentres[2], l, w, 0, 1);
            model->AddRayLines(faceCentres[1], l, d, 1, 1);
            model->AddRayLines(faceCentres[3], l, d, 1, 1);
        } else if (pattern == 4 && number == 535) {
            // Two outlines stand a fifth of the length apart about the middle: L 1000 gives them
            // at 400 and 600.
            const double s = l / 5;
            for (double x : {l / 2 - s / 2, l / 2 + s / 2}) {
                const Point3D c0(x, -w / 2, d / 2), c1(x, w / 2, d / 2);
                const Point3D c2(x, w / 2, -d / 2), c3(x, -w / 2, -d / 2);
                model->AddLine(c0, c1, 63, 8);
                model->AddLine(c1, c2, 63, 8);
                model->AddLine(c2, c3, 63, 8);
                model->AddLine(c3, c0, 63, 8);
            }
        }
        break;
    }
    default:
        break;
    }

    if ((number == 507 || number == 514) && IsOptionUsed(0)) {
        const double feature = GetOptionValue(0);
        if (feature == 4)
            BuildAccessDoor(model);
        else
            model->AddSideMarker(origin, static_cast<int32_t>(feature), GetOptionValue(3), l, w, d,
                                 std::trunc(GetOptionValue(9)), std::trunc(GetOptionValue(10)));
    }
    if (number == 518 && IsOptionUsed(8)) {
        const int32_t count = static_cast<int32_t>(GetOptionValue(8));
        Pattern3D::AddChevrons(nullptr, model, origin, w, d, l, count, 0);
        Pattern3D::AddChevrons(nullptr, model, origin, w, d, l, count, 1);
    }
}

void CADStraight::BuildFaceHatch(Pattern3D* model)
{
    const double value = GetOptionValue(22);
    const int32_t mode = static_cast<int32_t>(GetOptionValue(21));
    model->AddHatchLines(faceCentres[0], length, 0.8 * width, value, mode, 0, 0);
    model->AddHatchLines(faceCentres[2], length, 0.8 * width, value, mode, 0, 0);
    model->AddHatchLines(faceCentres[1], length, 0.8 * depth, value, mode, 1, 0);
    model->AddHatchLines(faceCentres[3], length, 0.8 * depth, value, mode, 1, 0);
}

void CADStraight::BuildRings(Pattern3D* model)
{
    const double l = length, w = width, d = depth;
    // Unless option 15 says otherwise, the length is cut into whole units and the remainder
    // spread: L 1050 with a unit of 100 gives 10 fields of 105. Kind 1 takes a number of rings, so
    // 4 rings make 5 fields; kind 2 takes the spacing itself.
    const double unit = GetUnitScale();
    double count = unit > 0 ? std::trunc(l / unit) : 0;
    double spacing = count > 0 ? l / count : 0;
    const double kind = GetOptionValue(15);
    if (kind == 1) {
        count = std::trunc(GetOptionValue(16) + 1);
        spacing = count > 0 ? l / count : 0;
    } else if (kind == 2) {
        // A spacing of 0 gives no rings rather than endless ones.
        spacing = GetOptionValue(16);
        count = spacing > 0 ? std::trunc(l / spacing) : 0;
    }
    // A single field has no inner border and so no ring. The negated test on the spacing also
    // stops a value that is not a number.
    if (count <= 1 || count > kMaxRings || !(spacing > 0))
        return;
    // Rings are counted from the start of L, behind the first extension. The loop draws one ring
    // fewer than there are fields, so evenly divided fields put none on the far end.
    double x = extension;
    for (int32_t i = 0; i + 1 < static_cast<int32_t>(count); ++i) {
        const double at = x + spacing;
        const Point3D c0(at, -w / 2, d / 2), c1(at, w / 2, d / 2);
        const Point3D c2(at, w / 2, -d / 2), c3(at, -w / 2, -d / 2);
        model->AddLine(c0, c1, 63, 8);
        model->AddLine(c1, c2, 63, 8);
        model->AddLine(c2, c3, 63, 8);
        model->AddLine(c3, c0, 63, 8);
        x = at;
    }
}

void CADStraight::BuildAccessDoor(Pattern3D* model)
{
    const double doorLength = GetDimValue(13);
    const double projection = GetDimValue(14);
    const double height = GetDimValue(15);
    // The door box builds into the current model; it is open towards the
    // duct wall it sits on (+Y of the box).
    Pattern3D* current = model3D;
    // The old pointer has to be put back afterwards, or later work on this pattern would go into
    // the wrong model. The inner block ends the door's life before that happens.
    model3D = model;
    {
        RoundedRectBox door(this, 0, 0, 0, Point3D(length / 2, -(width + projection) / 2, 0),
                            doorLength, projection, height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            47, 1, 0, 0, nullptr);
        door.BuildModel(nullptr, nullptr, 13);
    }
    model3D = current;

    // The handle: sizes on the automatic choice follow the door.
    constexpr double automatic = 1000000;
    double h[4];
    for (int32_t i = 0; i < 4; ++i)
        h[i] = GetDimValue(16 + i);
    // The order matters, since the second and fourth sizes build on the one settled just before. A
    // door 400 long and projecting 50 gives 200, 100, 25 and 12.5 when all four are automatic.
    if (h[0] == automatic)
        h[0] = doorLength / 2;
    if (h[1] == automatic)
        h[1] = h[0] / 2;
    if (h[2] == automatic)
        h[2] = projection / 2;
    if (h[3] == automatic)
        h[3] = h[2] / 2;
    h[1] = std::fmin(h[1], std::fmin(height, doorLength));
    // The handle may move by half the height it leaves free: height 300 and h[1] 100 allow 100
    // either way, so an offset of 150 becomes 100. Taking fabs keeps the lower bound under the
    // upper one.
    const double limit = (height - h[1]) / 2;
    const double offset = std::fmax(-std::fabs(limit), std::fmin(std::fabs(limit), GetDimValue(20)));
    const int32_t points = static_cast<int32_t>(GetOptionValue(20));
    RoundPointedHandleElement handle(this, h[0], h[1], h[2], h[3], points);
    // A model of its own lets the handle be turned without turning what the main model already
    // holds. The half turn about X takes Y 250 to -250 and also changes the sign of the offset.
    Pattern3D knob(this);
    handle.Build3D(&knob, Point3D(length / 2, width / 2 + projection, offset), 0, 0, 0, 0, 0, 1);
    // Turned over onto the door's outer face at -(W/2 + projection).
    knob.RotateXYZ(180, 0, 0, Point3D(0, 0, 0), 0);
    model->Append(&knob, 0);
}

void CADStraight::BuildAddedEnds(Pattern3D* model)
{
    const double w = width, d = depth;
    Point3D point;
    for (int32_t i = 0; i < holes.Count(); ++i) {
        const HoleForStraight* hole = holes.Items()[i];
        if (!hole || !(hole->width > 0) || !(hole->depth > 0))
            continue;
        // The offset counts from the +Y edge on top and bottom, and from the top edge on the side
        // walls: with W 400 and f 150 a top stub sits at Y 50.
        const double x = hole->position, f = hole->offset;
        // The stub runs out of its wall: +Y unturned, the others turned
        // about X onto their wall.
        double turn = 0;
        switch (hole->side) {
        case 0:
            point = Point3D(x, w / 2 - f, d / 2);
            turn = 90;
            break;
        case 1:
            point = Point3D(x, w / 2, d / 2 - f);
            break;
        case 2:
            point = Point3D(x, w / 2 - f, -d / 2);
            turn = 270;
            break;
        case 3:
            point = Point3D(x, -w / 2, d / 2 - f);
            turn = 180;
            break;
        default:
            break;
        }
        Pattern3D::StraightArgs stub;
        stub.length = hole->value1;
        stub.start = point;
        stub.width = hole->width;
        stub.depth = hole->depth;
        stub.cornerRadius = hole->radius > 0 ? hole->radius : 0;
        stub.angle = 0;
        stub.style = 3;
        stub.rotX = turn;
        // Numbers 1 and 2 belong to the run, so the first added end is 3. A hole skipped for its
        // size still uses up its number, so the ends after it keep theirs.
        stub.endNumber = i + 3;
        stub.markerMode = 2;
        stub.allowZeroLength = 1;
        model->AddStraight(stub);
    }
}

void CADStraight::BuildDimensions(Pattern3D* model)
{
    if (!WantsDimAnnotations())
        return;
    const double w = width, d = depth, l = length;
    // These three dims start from the same corner at (0, W/2, D/2). The end labels after them are
    // added even when none of the three is annotated.
    if (IsDimAnnotated(0, false))
        model->AddDimension(0, Point3D(0, w / 2, d / 2), Point3D(0, -w / 2, d / 2), 91);
    if (IsDimAnnotated(1, false))
        model->AddDimension(1, Point3D(0, w / 2, d / 2), Point3D(0, w / 2, -d / 2), 118);
    if (IsDimAnnotated(2, false))
        model->AddDimension(2, Point3D(0, w / 2, d / 2), Point3D(l, w / 2, d / 2), 109);
    model->AddEndLabels(0.0, -1, 0, 0, nullptr, 73, -1, -1, -1, -1, -1);
}
