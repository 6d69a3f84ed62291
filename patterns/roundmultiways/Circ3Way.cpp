/*
 * Turns seven dimensions and two options into the flat parts, 3D model, centre-line length and
 * area of a three-piece round fitting. Calculate is the hub: it loads the dimensions into shared
 * fields, and the methods that need those fields call it before reading them. Its origin is the
 * point where the three centre lines meet, with the inlet running down the y axis and the legs
 * rising either side. Develop, Build3D and SurfaceArea then check GeometryUsable, fill six
 * profiles and join ellipse halves into the ends where the pieces meet. Worked numbers below use
 * the constructor's defaults: diameter 200, straights 50, angle 45.
 */
#include "patterns/roundmultiways/Circ3Way.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundmultiways/MultiwayProfiles.h"

namespace {

constexpr double kC3Pi = 3.141592653589793;
constexpr int32_t kC3Length = PatternDim::UnitLength;
constexpr int32_t kC3None = PatternDim::UnitNone;

} // namespace

// The struct owns its six ends, so pass it by reference: a copy would delete them twice. A partly
// filled set is fine here, since deleting null does nothing.
Circ3Way::Profiles::~Profiles()
{
    delete inlet;
    delete left;
    delete right;
    delete crotch;
    delete rightMitre;
    delete leftMitre;
}

// The profiles come from non-throwing new, so a failed allocation shows up as a null here and must
// be tested before any end is dereferenced.
bool Circ3Way::Profiles::Complete() const
{
    return inlet && left && right && crotch && rightMitre && leftMitre;
}

Circ3Way::Circ3Way(int32_t patternNumber)
{
    // Number 0 leaves the object without dimensions, which is why later methods test GetDimCount
    // before using them.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    struct Row
    {
        double value;
        int32_t caption, unit;
    };
    // Row order fixes the dimension indexes used throughout: 0 diameter, 1 inlet straight, 2 leg
    // straight, 3 angle, then 4, 5 and 6 for the inlet, left and right extensions.
    const Row rows[7] = {{200, 76, kC3Length}, {50, 1477, kC3Length}, {50, 1478, kC3Length},
                         {45, 3, kC3None},     {50, 5, kC3Length},    {50, 119, kC3Length},
                         {50, 77, kC3Length}};
    for (int32_t i = 0; i < 7; ++i)
        AddDim(new (std::nothrow) PatternDim(i, rows[i].value, rows[i].caption, rows[i].unit), 0);
    paramVersion = 1;
}

Circ3Way::~Circ3Way() = default;

void Circ3Way::DeclareParameters()
{
    static const int32_t ends[] = {113, 114, 115, -1};
    // Each step lifts paramVersion by one, so an object at version 1 gains both options and one at
    // version 2 only the second. The count tests stop an option that is already there from being
    // added again. Keep the order, because Develop reads the seam angle as option 1.
    if (paramVersion < 2) {
        if (GetOptionCount() < 1)
            AddOption(new (std::nothrow) PatternSelectOption(0, 0, 112, ends), 0);
        paramVersion = 2;
    }
    if (paramVersion < 3) {
        if (GetOptionCount() < 2)
            AddOption(new (std::nothrow) PatternRealOption(1, 0, 0, 360, 98, kC3None), 0);
        paramVersion = 3;
    }
}

void Circ3Way::SetUpParameters()
{
    if (GetDimCount() == 0)
        return;
    DeclareParameters();
    for (int32_t i : {4, 5, 6})
        SetDimSingleChoice(i, false);
}

void Circ3Way::SetUpConnectors()
{
    AddConnectorRole3(0, 0, 2, -1, nullptr);
    AddConnectorRole3(0, 0, 2, -1, nullptr);
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddSeam(0, 4, nullptr, -1);
}

// Number 72 gives 4 + 2048 = 2052, and it is also the one number for which CanRotary holds.
int32_t Circ3Way::GetCategory()
{
    int32_t category = number > 2000 ? 256 : 4;
    if (number == 72)
        category |= 2048;
    return category;
}

int32_t Circ3Way::GetEndCode(int32_t end)
{
    // Ends 1 and 2 map to 6 and 5, not in rising order, so the codes cannot be had by adding an
    // offset.
    switch (end) {
    case 0:
        return 4;
    case 1:
        return 6;
    case 2:
        return 5;
    default:
        return -1;
    }
}

// When true, dimensions 1 and 2 run along the centre lines to the origin; otherwise they are the
// straights up to the mitres. Without an item the answer is false.
bool Circ3Way::UsesAlternateDims() const
{
    return item && item->GetFixCentreLine() != 0;
}

void Circ3Way::Calculate(int32_t)
{
    EnsureSetUp();
    // Returning here leaves the fields as they were; on a fresh object the diameter is still 0,
    // which GeometryUsable rejects.
    if (GetDimCount() < 7)
        return;
    const int32_t common = CheckEqualConnectorValues(3, 4, 5, 0);
    diameter = AdjustSizeForConnector(GetDimValue(0), 0, 0, common, 0);
    inletLength = GetDimValue(1);
    legLength = GetDimValue(2);
    angle = GetDimValue(3);
    inletExtension = GetEndSize(4, 3, 0, 0);
    leftExtension = GetEndSize(5, 4, 0, 0);
    rightExtension = GetEndSize(6, 5, 0, 0);
    radius = diameter / 2;
    // Distance along a leg's axis from the origin to the level of the crotch point: 100 * tan 45 =
    // 100.
    legMitre = radius * TanDeg(90 - angle);
    // After this legLength is the straight in both modes, and adding legMitre back gives the reach
    // to the origin. A straight of 50 reaches 150; an alternate value of 150 becomes 50 and
    // reaches 150 again.
    if (UsesAlternateDims())
        legLength -= legMitre;
    legReach = legLength + legMitre;
    // The inlet wall stops this far below the origin, at 100 * tan 22.5 = 41.42, so the inlet
    // centre lies at y = -91.42.
    inletMitre = radius * TanDeg(angle / 2);
    if (UsesAlternateDims())
        inletLength -= inletMitre;
    const double c = CosDeg(angle);
    // Half axis of the crotch ellipse, equal to radius / sin(angle): 100 / cos 45 = 141.42. The
    // test avoids dividing by zero at a right angle.
    crotchAxis = c != 0 ? legMitre / c : 0;
    mitreAxis = radius / CosDeg(angle / 2);
    const Point3D o(0, 0, 0);
    inletCentre = Point3D(0, -(inletLength + inletMitre), 0);
    rightCentre = o.PolarXY(legReach, 90 - angle);
    leftCentre = o.PolarXY(legReach, 90 + angle);
}

// Guards the builders even when CheckDims was not run. NaN fails the comparisons and an infinite
// reach fails isfinite, so neither gets as far as a profile.
bool Circ3Way::GeometryUsable() const
{
    // Outside the checked range the pieces have no shape: nothing is made.
    return std::isfinite(diameter) && diameter > 0 && angle >= 1 && angle <= 89 &&
           std::isfinite(legReach) && std::isfinite(inletLength) && inletLength >= 0 &&
           legLength >= 0 && std::isfinite(crotchAxis) && std::isfinite(mitreAxis);
}

// Returns the index of the first dimension that fails, or -1 when all pass. The ranges are tested
// before Calculate runs, so the tangents there get an angle from 1 to 89.
int32_t Circ3Way::CheckDims(int32_t)
{
    EnsureSetUp();
    if (GetDimCount() < 7)
        return 0;
    double low = GetUnitScale();
    if (IsItemKind10())
        low /= 10;
    const double max = GetMaxDimValue();
    for (int32_t i : {0, 1, 2})
        if (!IsDimInRange(i, low, max))
            return i;
    if (!IsDimInRange(3, 1, 89))
        return 3;
    for (int32_t i : {4, 5, 6})
        if (!IsDimInRange(i, 0, max))
            return i;
    // Centre-line lengths shorter than the mitres leave no straight.
    Calculate(0);
    // Only here can subtracting a mitre push a straight below zero. With both alternate lengths
    // 50, the inlet keeps 50 - 41.42 = 8.58 but the leg gets 50 - 100 = -50, so 2 is returned. The
    // negated test also catches NaN.
    if (UsesAlternateDims()) {
        if (!(inletLength >= 0))
            return 1;
        if (!(legLength >= 0))
            return 2;
    }
    return -1;
}

void Circ3Way::AdjustSizesForThickness()
{
    const double t = GetSkinThickness();
    AdjustDimByDoubleThickness(0, false);
    // The straights measured to the mitres move with the skin.
    auto overTan = [this, t](int32_t i, double degrees) {
        PatternDim* dim = GetDim(i);
        const double tan = TanDeg(degrees);
        if (dim && dim->IsInput() && dim->value < PatternDim::ChoiceBase && tan != 0 &&
            std::isfinite(tan))
            dim->value -= t / tan;
    };
    const double a = GetDimValue(3);
    // Dividing by tan(90 - a / 2) equals multiplying by tan(a / 2), the factor in inletMitre. For
    // t = 1 at 45 degrees the inlet loses 0.41 and the leg 1. Values from ChoiceBase upwards are
    // left alone.
    overTan(1, 90 - a / 2);
    overTan(2, a);
}

void Circ3Way::BuildProfiles(Profiles& ends, int32_t nsc) const
{
    const Point3D o(0, 0, 0);
    ends.inlet = new (std::nothrow) CircEnd(inletCentre, diameter, 180, nsc);
    ends.left = new (std::nothrow) CircEnd(leftCentre, diameter, angle, nsc);
    ends.right = new (std::nothrow) CircEnd(rightCentre, diameter, 180 - angle, nsc);
    // The three ellipses are centred on the origin and keep the radius as their other half axis;
    // only the long axis and its direction differ. All six profiles share one nsc.
    ends.crotch = new (std::nothrow) EllipticalEnd(o, crotchAxis, radius, 90, nsc, 0, 0);
    ends.rightMitre =
        new (std::nothrow) EllipticalEnd(o, mitreAxis, radius, 180 - angle / 2, nsc, 0, 0);
    ends.leftMitre = new (std::nothrow) EllipticalEnd(o, mitreAxis, radius, angle / 2, nsc, 0, 0);
}

void Circ3Way::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (!GeometryUsable())
        return;
    const int32_t nsc = MultiwayNSC(GetNSCForDiameter(diameter));
    Profiles ends;
    BuildProfiles(ends, nsc);
    if (!ends.Complete())
        return;
    DynArray<int32_t> split;
    split.InsertAt(AngleToPointIndex(GetOptionValue(1) + 90, nsc, 0), -1);

    // Here a is the outer end and b the joined end at the mitres. Both are borrowed, so the
    // profiles and joined ends must outlive the loop. An endB2 of 0 means no third end number, as
    // for the inlet, which has no crotch edge.
    struct Piece
    {
        int32_t name;
        DuctEnd* a;
        DuctEnd* b;
        int32_t endA, endB, endB2;
        double extension;
        bool splitHalves;
        int32_t mirror;
    };
    std::unique_ptr<DuctEnd> rightFoot(DuctEnd::JoinHalves(*ends.crotch, *ends.rightMitre));
    std::unique_ptr<DuctEnd> leftFoot(DuctEnd::JoinHalves(*ends.crotch, *ends.leftMitre));
    // TurnAround changes leftMitre itself, so the left foot must be joined before it and the inlet
    // top after it. Build3D and SurfaceArea keep the same order.
    ends.leftMitre->TurnAround();
    std::unique_ptr<DuctEnd> inletTop(DuctEnd::JoinHalves(*ends.leftMitre, *ends.rightMitre));
    if (!rightFoot || !leftFoot || !inletTop)
        return;
    const Piece pieces[3] = {
        {1191, ends.right, rightFoot.get(), 5, 2, 1, rightExtension, true, 1},
        {1189, ends.left, leftFoot.get(), 4, 2, 1, leftExtension, true, 0},
        {1353, ends.inlet, inletTop.get(), 3, 2, 0, inletExtension, false, 0},
    };
    for (const Piece& p : pieces) {
        DevelopPasser passer;
        passer.AddEndNumber(p.endA);
        passer.AddEndNumber(p.endB);
        if (p.endB2)
            passer.AddEndNumber(p.endB2);
        passer.AddEdgeCode(1);
        passer.AddReal(0);
        passer.AddReal(0);
        passer.AddReal(p.extension);
        // The developer turns its ends to the seam: develop copies.
        std::unique_ptr<DuctEnd> a(p.a->Clone(1, -1, nullptr, 1));
        std::unique_ptr<DuctEnd> b(p.b->Clone(1, -1, nullptr, 1));
        if (!a || !b)
            return;
        EndDeveloper developer(this, a.get(), b.get(), &split, &passer);
        developer.PieceNames.InsertAt(p.name, -1);
        // Edge B: the crotch half (first) and the mitre half take their
        // own joints.
        developer.SplitHalvesB = p.splitHalves ? 1 : 0;
        developer.Develop(p.mirror, nullptr);
        developer.OutputParts(-1, nullptr, 0, 0);
    }
}

void Circ3Way::Build3D(Pattern3D* model)
{
    Calculate(0);
    // A null model falls back to the pattern's own model3D; with neither, nothing is built.
    Pattern3D* target = model ? model : model3D;
    if (!target || !GeometryUsable())
        return;
    const int32_t nsc = MultiwayNSC(GetCircleSegments());
    Profiles ends;
    BuildProfiles(ends, nsc);
    if (!ends.Complete())
        return;
    Pattern3D::SkinOptions options;
    {
        // Unlike in Develop, a failed join drops only this piece's skin and the others are still
        // added.
        std::unique_ptr<DuctEnd> foot(DuctEnd::JoinHalves(*ends.crotch, *ends.rightMitre));
        if (foot)
            target->AddSkinBetweenEnds(ends.right, foot.get(), options);
    }
    {
        std::unique_ptr<DuctEnd> foot(DuctEnd::JoinHalves(*ends.crotch, *ends.leftMitre));
        if (foot)
            target->AddSkinBetweenEnds(ends.left, foot.get(), options);
    }
    {
        ends.leftMitre->TurnAround();
        std::unique_ptr<DuctEnd> top(DuctEnd::JoinHalves(*ends.leftMitre, *ends.rightMitre));
        if (top)
            target->AddSkinBetweenEnds(ends.inlet, top.get(), options);
    }
    // Markers only for the ends the item declares; the joints carry theirs
    // where the pieces meet.
    const bool marked = endCodes.Count() >= 5;
    AddRoundExtension3D(*target, inletCentre, diameter, 180, inletExtension, nsc,
                        marked ? 3 : 0);
    // The angle is the outward heading less 90, as at the other two ends. The right leg heads at
    // 90 - angle, hence 360 - angle, half a turn from the 180 - angle used for its profile.
    AddRoundExtension3D(*target, rightCentre, diameter, 360 - angle, rightExtension, nsc,
                        marked ? 5 : 0);
    AddRoundExtension3D(*target, leftCentre, diameter, angle, leftExtension, nsc,
                        marked ? 4 : 0);
    const Point3D o(0, 0, 0);
    if (marked) {
        target->AddEndInfo(o.PolarXY(crotchAxis / 2, 90), 270, 1);
        target->AddEndInfo(o.PolarXY(inletMitre / 2, 270), 90, 2);
    }
    if (!IsSecondSkinOfDoubleWall()) {
        target->AddLine(inletCentre, o, 63, 4);
        target->AddLine(leftCentre, o, 63, 4);
        target->AddLine(rightCentre, o, 63, 4);
    }
    AddAnnotations(target);
}

// Reads the fields left by Calculate, so it must run after it, as at the end of Build3D.
void Circ3Way::AddAnnotations(Pattern3D* model)
{
    if (!WantsDimAnnotations())
        return;
    const double yi = inletCentre.y;
    const bool alternate = UsesAlternateDims();
    if (IsDimAnnotated(0, false))
        model->AddDimension(0, Point3D(-radius, yi - inletExtension, 0),
                            Point3D(radius, yi - inletExtension, 0), 9, 0);
    // Otherwise the line stops at the mitre on the wall, y = -91.42 + 50 = -41.42; in alternate
    // mode it runs on to the origin's level.
    if (IsDimAnnotated(1, false))
        model->AddDimension(1, Point3D(-radius, yi, 0),
                            alternate ? Point3D(-radius, 0, 0)
                                      : Point3D(-radius, yi + inletLength, 0),
                            9);
    if (IsDimAnnotated(2, false)) {
        if (alternate)
            model->AddDimension(2, leftCentre + Point3D(0, 0, radius), Point3D(0, 0, radius), 9);
        else
            model->AddDimension(2, Point3D(0, crotchAxis, 0),
                                Point3D(0, crotchAxis, 0).PolarXY(legLength, 90 - angle), 9);
    }
    if (IsDimAnnotated(4, false))
        model->AddDimension(4, Point3D(-radius, yi, 0),
                            Point3D(-radius, yi - inletExtension, 0), 9);
    if (IsDimAnnotated(5, false)) {
        // This point is on the side of the leg facing away from the crotch; the right leg uses the
        // mirrored one.
        const Point3D q = leftCentre.PolarXY(radius, angle + 180);
        model->AddDimension(5, q, q.PolarXY(leftExtension, angle + 90), 9);
    }
    if (IsDimAnnotated(6, false)) {
        const Point3D q = rightCentre.PolarXY(radius, 360 - angle);
        model->AddDimension(6, q, q.PolarXY(rightExtension, 90 - angle), 9);
    }
    // The labels show the end numbering that Develop also uses: 1 crotch, 2 inlet mitres, 3 inlet,
    // 4 left, 5 right.
    model->AddConnectorLabel(Point3D(0, crotchAxis / 2, 0), 36, 0, 0, 0, 1, 0, 0);
    model->AddConnectorLabel(Point3D(0, -inletMitre / 2, 0), 18, 0, 0, 0, 2, 0, 0);
    model->AddConnectorLabel(inletCentre, 18, 0, 0, 0, 3, 0, 0);
    model->AddConnectorLabel(leftCentre, 9, 0, 0, 0, 4, 0, 0);
    model->AddConnectorLabel(rightCentre, 9, 0, 0, 0, 5, 0, 0);
}

double Circ3Way::GetCentreLineLength()
{
    Calculate(0);
    // Counts the inlet once and both legs, without extensions: 41.42 + 50 + 2 * 150 = 391.42.
    return inletMitre + inletLength + 2 * legReach;
}

double Circ3Way::SurfaceArea()
{
    Calculate(0);
    if (!GeometryUsable())
        return 0;
    Profiles ends;
    // A fixed facet count keeps the area independent of the segment settings used by Develop and
    // Build3D.
    BuildProfiles(ends, MultiwayFineNSC);
    if (!ends.Complete())
        return 0;
    std::unique_ptr<DuctEnd> rightFoot(DuctEnd::JoinHalves(*ends.crotch, *ends.rightMitre));
    std::unique_ptr<DuctEnd> leftFoot(DuctEnd::JoinHalves(*ends.crotch, *ends.leftMitre));
    ends.leftMitre->TurnAround();
    std::unique_ptr<DuctEnd> inletTop(DuctEnd::JoinHalves(*ends.leftMitre, *ends.rightMitre));
    if (!rightFoot || !leftFoot || !inletTop)
        return 0;
    return AreaBetweenEnds(*ends.right, *rightFoot) + AreaBetweenEnds(*ends.left, *leftFoot) +
           AreaBetweenEnds(*ends.inlet, *inletTop);
}

bool Circ3Way::SetFromValueList(const double* values)
{
    EnsureSetUp();
    // Each pair is a place in the list and the dimension it fills, so place 11 goes to dimension
    // 2. Locked dimensions keep their value.
    const int32_t places[][2] = {{1, 0}, {2, 1}, {11, 2}, {5, 3}, {17, 4}, {18, 5}, {19, 6}};
    for (const auto& p : places)
        if (!IsDimLocked(p[1]))
            SetDimFromList(p[0], p[1], values);
    SetOptionFromListGroup1(1, 1, values);
    SetOptionFromList(1, 0, values);
    return true;
}

// Exact reverse of ToAlternateDims, writing through the reference GetDimValue returns: an inlet of
// 91.42 and a leg of 150 both go back to 50.
void Circ3Way::FromAlternateDims()
{
    const double d0 = GetDimValue(0), a = GetDimValue(3);
    if (GetDimValue(1) < PatternDim::ChoiceBase)
        GetDimValue(1) -= TanDeg(a / 2) * d0 / 2;
    if (GetDimValue(2) < PatternDim::ChoiceBase)
        GetDimValue(2) -= TanDeg(90 - a) * d0 / 2;
}

void Circ3Way::ToAlternateDims()
{
    // Diameter and angle are read but not changed, so converting there and back uses the same two
    // mitre lengths.
    const double d0 = GetDimValue(0), a = GetDimValue(3);
    if (GetDimValue(1) < PatternDim::ChoiceBase)
        GetDimValue(1) += TanDeg(a / 2) * d0 / 2;
    if (GetDimValue(2) < PatternDim::ChoiceBase)
        GetDimValue(2) += TanDeg(90 - a) * d0 / 2;
}
