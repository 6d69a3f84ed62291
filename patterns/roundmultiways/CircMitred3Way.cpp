/*
 * Derives a tee of five equal cylinders from seven entered sizes. Calculate turns the sizes into
 * angles, ellipse axes and distances kept in fields, so CheckDims, Build3D, Develop and
 * SurfaceArea call it before reading them. BuildEndsWith then makes eight owned profiles round the
 * crotch, which is the origin of the layout. Model surfaces, flat pieces and area all join two of
 * these profiles point by point, so both must have the same point count. Users of the profiles
 * test EndsBuilt first and call ReleaseEnds when finished.
 */
#include "patterns/roundmultiways/CircMitred3Way.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "item/ConnDef.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundmultiways/MultiwayProfiles.h"

CircMitred3Way::CircMitred3Way(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    // The index order binds the rest of the class: 0 diameter, 1 inlet length, 2 outlet length, 3
    // span, 4 rise, 5 inlet extension, 6 outlet extension. Calculate, CheckDims and Build3D
    // address the sizes by these indexes.
    const double values[7] = {400, 100, 100, 250, 250, 50, 50};
    const int32_t captions[7] = {76, 1477, 1478, 195, 196, 1497, 1498};
    for (int32_t i = 0; i < 7; ++i)
        AddDim(new (std::nothrow) PatternDim(i, values[i], captions[i], PatternDim::UnitLength),
               0);
    static const int32_t ends[] = {113, 114, 115, -1}, yesNo[] = {65, 66, -1},
                         marks[] = {171, 2406, -1};
    // Develop reads options 1 and 2 by index: 1 gives five pieces when it is not 0, 2 turns the
    // notch marks on at 1.
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 112, ends), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 0, 100, yesNo), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 2407, marks), 0);
}

CircMitred3Way::~CircMitred3Way()
{
    ReleaseEnds();
}

void CircMitred3Way::SetUpConnectors()
{
    // The order matters, because the rest of the class addresses connectors by number: 1 is the
    // elbow joint, 2 the inlet, 3 the left outlet, 4 the right outlet and 5 the joint round the
    // crotch.
    AddConnectorRole3(0, 0, 2, -1, nullptr);
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnectorRole3(0, 0, 2, -1, nullptr);
    AddSeam(0, 4, nullptr, -1);
}

void CircMitred3Way::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    if (GetDimCount() < 7)
        return;
    const int32_t common = CheckEqualConnectorValues(2, 3, 4, 0);
    diameter = AdjustSizeForConnector(GetDimValue(0), 0, 0, common, 0);
    inletLength = GetDimValue(1);
    outletLength = GetDimValue(2);
    span = GetDimValue(3);
    rise = GetDimValue(4);
    inletExtension = GetDimValue(5);
    outletExtension = GetDimValue(6);
    // The elbows joint takes four ends' worth of connector.
    if (ConnDef* joint = GetEndConnDef(1, SkinListInUse()))
        joint->perEnd = 4;
    const double r = radius = diameter / 2;
    // What the diagonal leg covers once the straight lengths are taken off: the default sizes give
    // 250 - 100 = 150 both across and up, so a leg at 45 degrees, about 212 long.
    runX = span - outletLength;
    runY = rise - inletLength;
    legAngle = AngleOf(runY, runX, false, 0.01);
    legRun = std::sqrt(runX * runX + runY * runY);
    // A slanting cut through a cylinder is an ellipse with the radius as one half axis and radius
    // / cos(tilt) as the other. At radius 200 and 45 degrees the crotch gets 282.8; the mitre to
    // the inlet, tilted by 22.5, gets 216.5.
    crotchAxis = r / CosDeg(legAngle);
    mitreAngle = (90 - legAngle) / 2;
    mitreAxis = r / CosDeg(mitreAngle);
    // How far the mitre ellipse dips below the origin, 82.8 for the defaults. BuildEndsWith lowers
    // the inlet by it, so that the inlet's shortest line keeps the full inlet length.
    mitreSetback = mitreAxis * SinDeg(mitreAngle);
    // Height from the top of the crotch to the top of the outlets: 250 + 400 - 282.8 - 82.8 - 100
    // = 184.3. It turns negative when the crotch would stand above the outlets, which
    // GeometryUsable refuses.
    crownRise = rise + diameter - crotchAxis - mitreSetback - inletLength;
    crownRun = crownRise / TanDeg(legAngle);
    // How far the elbow plane leans over one diameter: 200 + 250 - 184.3 - 100 = 165.7 against
    // 400, an elbow angle of 22.5 degrees. That is half the leg's turn of 45, as a mitre between
    // equal cylinders needs.
    elbowChord = r + span - crownRun - outletLength;
    elbowAngle = AngleOf(elbowChord, diameter, false, 0.01);
    junctionDistance = legRun + mitreSetback + elbowChord * 0.5;
    elbowAxis = r / CosDeg(elbowAngle);
}

bool CircMitred3Way::GeometryUsable() const
{
    // Infinity would pass the comparisons below, so finiteness is tested on its own first.
    for (double v : {diameter, legAngle, crotchAxis, mitreAxis, crownRun, elbowChord,
                     junctionDistance, elbowAxis, inletExtension, outletExtension})
        if (!std::isfinite(v))
            return false;
    // Diagonal legs that climb and reach the outlets.
    return diameter > 0 && legAngle > 0 && legAngle < 90 && crownRise >= 0 && crownRun >= 0 &&
           elbowChord >= 0;
}

// Returns the index of the first size out of range, -2 when the sizes are in range but make no
// fitting, and -1 when all is well.
int32_t CircMitred3Way::CheckDims(int32_t)
{
    EnsureSetUp();
    if (GetDimCount() < 7)
        return 0;
    const double max = GetMaxDimValue();
    for (int32_t i = 0; i <= 4; ++i)
        if (!IsDimInRange(i, GetUnitScale(), max))
            return i;
    for (int32_t i : {5, 6})
        if (!IsDimInRange(i, 0, max))
            return i;
    Calculate(0);
    // A rise no higher than the inlet's straight, or legs that do not reach
    // the outlets, leave no diagonal legs to make.
    if (!(crownRise >= 0) || !(crownRun >= 0) || !GeometryUsable())
        return -2;
    return -1;
}

bool CircMitred3Way::EndsBuilt() const
{
    return leftOutletEnd && rightOutletEnd && inletEnd && rightElbowEnd && leftElbowEnd &&
           rightLegFoot && leftLegFoot && inletTop;
}

void CircMitred3Way::BuildEnds(bool for3D)
{
    BuildEndsWith(MultiwayNSC(for3D ? GetCircleSegments() : GetNSCForDiameter(diameter)));
}

void CircMitred3Way::BuildEndsWith(int32_t nsc)
{
    ReleaseEnds();
    segments = nsc;
    const double r = radius, t = mitreSetback, theta = legAngle, phi = mitreAngle,
                 psi = elbowAngle;
    const Point3D o(0, 0, 0);
    inletEnd = new (std::nothrow) CircEnd(Point3D(0, -(t + inletLength), 0), diameter, 180, nsc);
    const Point3D pr = o.PolarXY(junctionDistance, theta);
    const Point3D pl = o.PolarXY(junctionDistance, 180 - theta);
    leftElbowEnd = new (std::nothrow) EllipticalEnd(pl, elbowAxis, r, 90 - psi, nsc, 0, 0);
    rightElbowEnd = new (std::nothrow) EllipticalEnd(pr, elbowAxis, r, psi + 90, nsc, 0, 0);
    // Half of the elbow's lean lies beyond its centre, so the outlet end stands 82.8 + 100 = 182.8
    // further out for the defaults, which brings it to radius + span = 450 from the inlet axis.
    const double e = elbowChord * 0.5 + outletLength;
    rightOutletEnd = new (std::nothrow) CircEnd(pr + Point3D(e, 0, 0), diameter, 90, nsc);
    leftOutletEnd = new (std::nothrow) CircEnd(pl - Point3D(e, 0, 0), diameter, 90, nsc);
    std::unique_ptr<DuctEnd> kc(new (std::nothrow) EllipticalEnd(o, crotchAxis, r, 90, nsc, 0, 0));
    std::unique_ptr<DuctEnd> km(
        new (std::nothrow) EllipticalEnd(o, mitreAxis, r, 180 - phi, nsc, 0, 0));
    std::unique_ptr<DuctEnd> kl(new (std::nothrow) EllipticalEnd(o, mitreAxis, r, phi, nsc, 0, 0));
    if (!kc || !km || !kl)
        return;
    // Three mitre planes cross at the origin, so a leg foot is half crotch ellipse and half mitre
    // ellipse, and the inlet top is made of the two mitre halves. The left foot must take kl
    // before TurnAround changes it for the inlet top.
    rightLegFoot = DuctEnd::JoinHalves(*kc, *km);
    leftLegFoot = DuctEnd::JoinHalves(*kc, *kl);
    kl->TurnAround();
    inletTop = DuctEnd::JoinHalves(*kl, *km);
}

void CircMitred3Way::ReleaseEnds()
{
    for (DuctEnd** end : {&leftOutletEnd, &rightOutletEnd, &inletEnd, &rightElbowEnd,
                          &leftElbowEnd, &rightLegFoot, &leftLegFoot, &inletTop}) {
        // Setting the pointer to null lets a rebuild, a failure path and the destructor call this
        // again without a double delete.
        delete *end;
        *end = nullptr;
    }
}

void CircMitred3Way::Build3D(Pattern3D* model)
{
    Calculate(0);
    Pattern3D* target = model ? model : model3D;
    if (!target || !GeometryUsable())
        return;
    BuildEnds(true);
    if (!EndsBuilt()) {
        ReleaseEnds();
        return;
    }
    Pattern3D::SkinOptions options;
    target->AddSkinBetweenEnds(rightLegFoot, rightElbowEnd, options);
    target->AddSkinBetweenEnds(leftElbowEnd, leftLegFoot, options);
    target->AddSkinBetweenEnds(inletEnd, inletTop, options);
    target->AddSkinBetweenEnds(rightElbowEnd, rightOutletEnd, options);
    target->AddSkinBetweenEnds(leftOutletEnd, leftElbowEnd, options);
    // Markers 1 to 5 need five end codes; with fewer, the extensions are still drawn but pass end
    // number 0, which adds no marker.
    const bool marked = endCodes.Count() >= 5;
    const Point3D inlet = inletEnd->Centre, left = leftOutletEnd->Centre,
                  right = rightOutletEnd->Centre;
    // An extension runs along its angle + 90 degrees: 180 sends the inlet's downwards, 270 the
    // right outlet's to the right and 90 the left one's to the left.
    AddRoundExtension3D(*target, inlet, diameter, 180, inletExtension, segments, marked ? 2 : 0);
    AddRoundExtension3D(*target, right, diameter, 270, outletExtension, segments,
                        marked ? 4 : 0);
    AddRoundExtension3D(*target, left, diameter, 90, outletExtension, segments, marked ? 3 : 0);
    if (marked) {
        target->AddEndInfo(rightElbowEnd->Centre, legAngle - 90, 1);
        target->AddEndInfo(Point3D(0, 0, 0), 0, 5);
    }
    if (WantsDimAnnotations()) {
        const double r = radius;
        if (IsDimAnnotated(0, false))
            target->AddDimension(0, inlet + Point3D(-r, -inletExtension, 0),
                                 inlet + Point3D(r, -inletExtension, 0), 9, 0);
        if (IsDimAnnotated(1, false))
            target->AddDimension(1, inlet + Point3D(-r, 0, 0),
                                 inlet + Point3D(-r, inletLength, 0), 9);
        if (IsDimAnnotated(2, false))
            target->AddDimension(2, left + Point3D(0, -r, 0),
                                 left + Point3D(outletLength, -r, 0), 9);
        if (IsDimAnnotated(3, false))
            target->AddDimension(3, inlet + Point3D(0, -inletExtension, 0),
                                 inlet + Point3D(r + span, -inletExtension, 0), 9);
        // The rise ends at the underside of the outlet: for the defaults the outlet axis is 450
        // above the inlet, less the radius of 200 gives 250.
        if (IsDimAnnotated(4, false))
            target->AddDimension(4, inlet + Point3D(span + r, 0, 0),
                                 inlet + Point3D(span + r, rise, 0), 9);
        target->AddConnectorLabel(rightElbowEnd->Centre, 9, 0, 0, 0, -1, 0, 0);
        target->AddConnectorLabel(inlet, 18, 0, 0, 0, -1, 0, 0);
        target->AddConnectorLabel(left, 36, 0, 0, 0, -1, 0, 0);
        target->AddConnectorLabel(right, 36, 0, 0, 0, -1, 0, 0);
        target->AddConnectorLabel(inlet + Point3D(0, diameter, 0), 9, 0, 0, 0, -1, 0, 0);
    }
    ReleaseEnds();
}

void CircMitred3Way::DevelopPiece(DuctEnd* a, DuctEnd* b, int32_t name,
                                  std::initializer_list<int32_t> endNumbers, double extension,
                                  bool halves, int32_t mirror, const DynArray<int32_t>& split)
{
    // An elbow profile serves two pieces, so each development works on clones and cannot alter
    // what the next one starts from.
    std::unique_ptr<DuctEnd> endA(a->Clone(1, -1, nullptr, 1));
    std::unique_ptr<DuctEnd> endB(b->Clone(1, -1, nullptr, 1));
    if (!endA || !endB)
        return;
    DevelopPasser passer;
    for (int32_t n : endNumbers)
        passer.AddEndNumber(n);
    passer.AddEdgeCode(1);
    passer.SetReal(2, extension);
    EndDeveloper developer(this, endA.get(), endB.get(), &split, &passer);
    developer.PieceNames.InsertAt(name, -1);
    developer.SplitHalvesB = halves ? 1 : 0;
    // Notch marks at the two sides of the fitting's plane, none otherwise.
    developer.NotchesOnA = developer.NotchesOnB = notchMarks ? 1 : 0;
    if (notchMarks) {
        // The quadrant points come twice: the first of each pair ends a line.
        const int32_t closing = endA->Count() - 1;
        // With closing at 40 the notches go to points 9 and 29.
        developer.NotchPositions.InsertAt(closing / 4 - 1, -1);
        developer.NotchPositions.InsertAt(3 * closing / 4 - 1, -1);
        developer.ZeroDepthNotches = 1;
    }
    developer.Develop(mirror, nullptr);
    developer.OutputParts(-1, nullptr, 0, 0);
}

void CircMitred3Way::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (!GeometryUsable())
        return;
    notchMarks = GetOptionValue(2) == 1;
    BuildEnds(false);
    if (!EndsBuilt()) {
        ReleaseEnds();
        return;
    }
    DynArray<int32_t> split;
    split.InsertAt(0, -1);
    DevelopPiece(inletEnd, inletTop, 1353, {2, 5}, inletExtension, false, 0, split);
    if (GetOptionValue(1) != 0) {
        // The right leg differs from the left: it is developed with mirror 1 and its foot split in
        // halves, and passes end number 5 twice.
        DevelopPiece(rightElbowEnd, rightLegFoot, 1182, {1, 5, 5}, 0, true, 1, split);
        DevelopPiece(leftElbowEnd, leftLegFoot, 1183, {1, 5}, 0, false, 0, split);
        DevelopPiece(leftOutletEnd, leftElbowEnd, 1189, {3, 1}, outletExtension, false, 0, split);
        DynArray<int32_t> opposite;
        // The right outlet is split half way round instead of at point 0: with 32 segments at (32
        // + 8) / 2 = 20.
        opposite.InsertAt((segments + 8) / 2, -1);
        DevelopPiece(rightOutletEnd, rightElbowEnd, 1191, {4, 1}, outletExtension, false, 0,
                     opposite);
    } else {
        DevelopHalf(0);
        DevelopHalf(1);
    }
    ReleaseEnds();
}

void CircMitred3Way::DevelopHalf(int32_t side)
{
    DuctEnd* outlet = side ? rightOutletEnd : leftOutletEnd;
    DuctEnd* elbow = side ? rightElbowEnd : leftElbowEnd;
    DuctEnd* foot = side ? rightLegFoot : leftLegFoot;
    if (!outlet || !elbow || !foot)
        return;
    const int32_t count = outlet->Count();
    if (count < 2 || elbow->Count() != count || foot->Count() != count)
        return;
    // Both legs are cylinders of one diameter cut by the one elbow plane:
    // the half unrolls with the outlet's girth across, the outlet's
    // generators from its end to the elbow, and above the elbow the diagonal
    // leg's generators from the opposite side of the girth, whose elbow
    // curve is the outlet's; the elbow is a cut inside the sheet.
    const int32_t closing = count - 1;
    const int32_t half = closing / 2;
    DynArray<Point2D> base, cut, top;
    double x = 0;
    // Builds three rows over one girth: the outlet edge at 0, the elbow at the outlet's line
    // length and the foot of the leg above that. For the defaults the outlet's lines run from 100
    // to about 266. A doubled quadrant point adds no girth.
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) {
            const Point3D a = outlet->GetPoint(i - 1), b = outlet->GetPoint(i);
            x += a.DistanceTo(b);
        }
        // The last point closes on point 0, hence the modulus by closing and not by count: with
        // closing at 40, point 0 pairs with 20, 30 with 10 and 40 again with 20.
        const int32_t j = (i + half) % closing;
        const double lower = outlet->GetPoint(i).DistanceTo(elbow->GetPoint(i));
        const double upper = elbow->GetPoint(j).DistanceTo(foot->GetPoint(j));
        base.InsertAt(Point2D(x, 0), -1);
        cut.InsertAt(Point2D(x, lower), -1);
        top.InsertAt(Point2D(x, lower + upper), -1);
    }
    const int32_t d = count - 1;
    SetPieceName(side ? 1191 : 1189);
    StartPart();
    StartIsland(2, 1);
    MoveToPoint(top.At(0));
    DrawSeamEdgeBetween(top.At(0), base.At(0), 1, 0);
    // With notch marks: a mark on each edge at the two sides of the
    // fitting's plane (a quarter and three quarters round the girth).
    const int32_t quarter = closing / 4, threeQuarters = 3 * closing / 4;
    // Draws from the current point, so the pen must already stand at the row's first point, or at
    // its last when going backwards. A notch ends the section, and the next one has to be opened
    // with connector and allowance again.
    auto edge = [&](DynArray<Point2D>& row, int32_t connector, double allowance,
                    bool forward) {
        auto open = [&]() {
            UseConnector(connector, 0, 1, 0);
            StartConnectorSection();
            if (allowance != 0)
                SetSectionAllowance(allowance);
        };
        open();
        for (int32_t k = 1; k <= d; ++k) {
            const int32_t i = forward ? k : d - k;
            DrawLineTo(row.At(i).X(), row.At(i).Y());
            if (notchMarks && (i == quarter || i == threeQuarters)) {
                EndSection();
                AddNotch(2, 0);
                open();
            }
        }
        EndSection();
    };
    edge(base, side ? 4 : 3, outletExtension, true);
    DrawSeamEdgeBetween(base.At(d), top.At(d), 1, 1);
    edge(top, 5, 0, false);
    EndIsland(1, 0, 0);
    // The elbow joint: where the sheet is cut into its outlet and its
    // diagonal leg.
    StartIsland(0, 1);
    MoveToPoint(cut.At(0));
    UseConnector(1, 0, 0, 0);
    StartConnectorSection();
    for (int32_t i = 1; i <= d; ++i)
        DrawLineTo(cut.At(i).X(), cut.At(i).Y());
    EndSection();
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
}

double CircMitred3Way::SurfaceArea()
{
    Calculate(0);
    if (!GeometryUsable())
        return 0;
    // The fine count replaces both the profiles and the segments field; the next build or
    // development sets them anew.
    BuildEndsWith(MultiwayFineNSC);
    double area = 0;
    if (EndsBuilt())
        area = AreaBetweenEnds(*inletEnd, *inletTop) +
               AreaBetweenEnds(*rightElbowEnd, *rightLegFoot) +
               AreaBetweenEnds(*leftElbowEnd, *leftLegFoot) +
               AreaBetweenEnds(*leftOutletEnd, *leftElbowEnd) +
               AreaBetweenEnds(*rightOutletEnd, *rightElbowEnd);
    ReleaseEnds();
    return area;
}

double CircMitred3Way::GetCentreLineLength()
{
    // Outlet to outlet plus inlet up to the outlet axis, from the entered sizes: (200 + 250) * 2 +
    // 250 + 200 = 1350 for the defaults.
    return (GetDimValue(0) * 0.5 + GetDimValue(3)) * 2 + GetDimValue(4) + GetDimValue(0) * 0.5;
}
