// The development of a segmented bend: the driver, each gore through an end
// developer, gore-by-gore and group-by-group runs, the seam positions, the
// end transition, and branch holes on the developed bend.
#include "patterns/elements/SegmentBend.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/Box2D.h"
#include "core/UiText.h"
#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/elements/round/BranchDev.h"

namespace {

// Piece names: a gore, a strip of gores, the end transition.
const int32_t kGoreText = 1312;
const int32_t kTransitionText = 9526;

} // namespace

// Settles seams, connectors and piece settings in the object's fields first, because the methods
// called at the end read them from there and not from args. Without a passer every connector and
// seam code is 0. The gores are then made either one by one or as strips of several, never both.
void SegmentBendBaseElement::Develop(const BendDevelopArgs& args)
{
    const DevelopPasser* p = args.passer;
    jointConnector = p ? p->GetEndNumber(0) : 0;
    startConnector = p ? p->GetEndNumber(1) : 0;
    endConnector = p ? p->GetEndNumber(2) : 0;
    seam = p ? p->GetEdgeCode(0) : 0;
    // The second edge code counts only when the end is cut at an angle and the passer holds at
    // least two codes. Otherwise endSeam stays 0 and the far edge of a strip is drawn with a
    // connector.
    endSeam = p && endCutAngle != 0 && p->edgeCodes.Count() >= 2 ? p->GetEdgeCode(1) : 0;
    seamAllowance0 = GetSeamAllowanceBySide(seam, 0);
    seamAllowance1 = GetSeamAllowanceBySide(seam, 1);
    seamDeficit0 = seamDeficit1 = 0;
    // A negative allowance is moved into the deficit: -3 gives an allowance of 0 and a deficit of
    // -3. Strip widths and corner lengths therefore never work with a negative allowance, while
    // the strip outline can still tell from the deficit that there was one.
    if (seamAllowance0 < 0) {
        seamDeficit0 = seamAllowance0;
        seamAllowance0 = 0;
    }
    if (seamAllowance1 < 0) {
        seamDeficit1 = seamAllowance1;
        seamAllowance1 = 0;
    }
    if (flatCheeks) {
        pieceCount = 4;
        goreByGore = 0;
        seamAngle = 3;
        seamAllowance0 = seamAllowance1;
    } else {
        pieceCount = args.pieceCount;
        goreByGore = args.goreByGore;
        seamAngle = args.seamAngle;
    }
    markKind = args.markKind;
    tabValue = args.tabValue;
    stitchLength = args.stitchLength;
    useFixedAllowance = args.useFixedAllowance;
    stripSideShift = args.stripSideShift;
    stitchCount = args.stitchCount;
    jointConnectorAllowance0 = GetConnectorAllowance(jointConnector, 0);
    jointConnectorAllowance1 = GetConnectorAllowance(jointConnector, 1);
    // No cutting machine is chosen here: the cuts have no width.
    cutWidth = 0;
    tabMode = tabValue > 0 ? 1 : 0;
    // A bend of fewer than two gores, or of no piece round its girth, is
    // refused: nothing is developed.
    ResetParts(1, 0);
    const int32_t n = Gores();
    // The negated comparison refuses a NaN radius as well as zero and negative ones. The test on
    // pieceCount also protects the division that gives pieceAngle.
    if (n < 2 || pieceCount <= 0 || !(sideRadius1 > 0) || !std::isfinite(halfGoreAngle))
        return;
    // The larger end decides the facet count. Both profiles of every gore are built with this one
    // count, so that their points pair up index by index.
    facetCount = RoundUpSegments(
        pieceCount, GetNSCForDiameter(std::fmax(2 * sideRadius1, 2 * sideRadius2)));
    // Only -1 is replaced by the number of gores; any other value is passed on as given.
    const int32_t lastGore = args.lastGore == -1 ? n : args.lastGore;
    pieceAngle = 360.0 / pieceCount;
    SetSeamPositions(args.seamFlag, -1, 0, 0);
    if (goreByGore)
        DevelopGores(args.firstGore, lastGore);
    else
        DevelopGoreGroups(args.firstGore, lastGore, args.groupFirst, args.groupLast);
    if (flatCheeks && (width1 != depth1 || width2 != depth2))
        DevelopCheeks();
}

// Gores count from 1. The first and the last have a duct end on one side and a mitre on the other,
// so they share DevelopEndGore; those between have a mitre on both sides. The name is set
// beforehand, and the developer is told not to clear it.
void SegmentBendBaseElement::DevelopGore(int32_t gore)
{
    VokText name(UiText(kGoreText) ? UiText(kGoreText) : u"");
    name.AppendFormat(u" %i", gore);
    SetPieceNameText(name);
    const int32_t n = Gores();
    if (gore == 1)
        DevelopEndGore(startExtension, 0);
    else if (gore == n)
        DevelopEndGore(endExtension, 1);
    else
        DevelopMiddleGore(gore);
}

// Common last step of end and middle gores. A facet width of 0 leaves the developer's own step
// settings alone, so a caller passes a width only where it is constant. Development comes first,
// then the tabs, then the output of the parts.
void SegmentBendBaseElement::DevelopThroughDeveloper(DuctEnd& a, DuctEnd& b,
                                                     const DevelopPasser& passer, int32_t end2,
                                                     double facetWidth, double secondFacetWidth,
                                                     int32_t sideA, int32_t sideB)
{
    EndDeveloper developer(this, &a, &b, &seamPositions, &passer);
    developer.CornerNotches = markKind != 3 ? 1 : 0;
    developer.NotchKind = markKind == 2 ? 2 : 0;
    developer.ClearPieceName = 0;
    if (typeEightEnds)
        a.Type = b.Type = 8;
    if (facetWidth > 0) {
        developer.RowStepA = facetWidth;
        developer.ParallelGenerators = 1;
        developer.NotchesOnParallelA = 0;
    }
    if (secondFacetWidth > 0)
        developer.CornerStepX = secondFacetWidth;
    // With a fixed allowance, tabValue replaces the allowance on edge A and both on edge B.
    if (useFixedAllowance)
        developer.AllowanceA = developer.AllowanceB = developer.AllowanceB2 = tabValue;
    developer.SideA = sideA;
    developer.SideB = sideB;
    (void)end2;
    developer.Develop(0, nullptr);
    ApplyConnectorTabs(developer);
    ApplySeamTabs(developer);
    developer.OutputParts(-1, nullptr, 0, 0);
}

// Develops the piece between a duct end and its nearest mitre, which spans one half gore angle.
// With an angle of 90 and h = 15, the first gore lies between directions 180 and 165 and the last
// between 105 and 90, seen from the bend centre.
void SegmentBendBaseElement::DevelopEndGore(double extension, int32_t atEnd2)
{
    bendCentre = Point3D();
    const double h = halfGoreAngle;
    // With a throat radius of 0, the end plane and the mitre plane meet at the throat itself, so
    // without an extension that edge would have no length. Moving the end outwards by a tiny step
    // keeps the two apart.
    const double scaleStep = throatRadius == 0 ? GetUnitScale() / 2000 : 0;
    const double b = 2 * MathPi * (atEnd2 ? sideRadius2 : sideRadius1) / facetCount;
    std::unique_ptr<DuctEnd> profileA, profileB;
    if (!atEnd2) {
        const Point3D p = bendCentre.PolarXY(centreRadius, 180).PlusY(-(extension + scaleStep));
        profileA.reset(MakeEndProfile(p, width1, depth1, sideRadius1, 180));
        profileB.reset(new (std::nothrow) EllipticalEnd(
            bendCentre.PolarXY(mitreCentreRadius, 180 - h), mitreRadius1, sideRadius1, 180 - h,
            facetCount, mitreFlatWidth1, flatDepth1));
    } else {
        const Point3D p = bendCentre.PolarXY(centreRadius, 180 - angle)
                              .PolarXY(extension + scaleStep, 90 - angle);
        profileA.reset(MakeEndProfile(p, width2, depth2, sideRadius2, 180 - angle));
        profileB.reset(new (std::nothrow) EllipticalEnd(
            bendCentre.PolarXY(mitreCentreRadius, 180 - angle + h), mitreRadius2, sideRadius2,
            180 - angle + h, facetCount, mitreFlatWidth2, flatDepth2));
    }
    // Both profiles are made without exceptions, so a failed allocation shows up as null and the
    // gore is left out.
    if (!profileA || !profileB)
        return;
    DevelopPasser passer;
    passer.AddEndNumber(atEnd2 ? endConnector : startConnector);
    passer.AddEndNumber(jointConnector);
    passer.AddEdgeCode(seam);
    profileA->SetDevelopValues(1, width2, 0);
    profileB->SetDevelopValues(2, width1, h);
    DevelopThroughDeveloper(*profileA, *profileB, passer, atEnd2, b, 0, 0, atEnd2 ? 1 : 0);
    // Only a gore that is round at both ends and made in one piece gets the lathe cut; a flat side
    // at either end rules it out. The part is looked up first because the developer may have put
    // out none.
    if (pieceCount == 1 && flatWidth1 == 0 && flatDepth1 == 0 && flatWidth2 == 0 &&
        flatDepth2 == 0 && GetPart(-1))
        SetPartLatheCut(atEnd2 ? width2 : width1, 180, 0);
}

// Every middle gore is placed where gore 2 lies, between 180 - h and 180 - 3h, since its flat
// shape does not depend on where it sits along the bend. Only the sizes follow the gore number.
void SegmentBendBaseElement::DevelopMiddleGore(int32_t gore)
{
    bendCentre = Point3D();
    const double h = halfGoreAngle;
    const double d = 2 * MathPi * sideRadius1 / facetCount;
    // Gore 2 takes the first mitre's sizes and each later gore is one step further on. With
    // mitreRadius1 = 100 and a step of 5, gore 3 runs from 95 to 90 and gore 4 starts at 90, so
    // neighbouring edges match.
    const int32_t u = gore - 2;
    const double g = mitreRadius1 - u * mitreRadiusStep;
    const double l = sideRadius1 - u * radiusStep;
    const double o = mitreFlatWidth1 - u * mitreFlatWidthStep;
    const double t = flatDepth1 - u * flatDepthStep;
    std::unique_ptr<DuctEnd> profileA(new (std::nothrow) EllipticalEnd(
        bendCentre.PolarXY(mitreCentreRadius, 180 - h), g, l, 180 - h, facetCount, o, t));
    std::unique_ptr<DuctEnd> profileB(new (std::nothrow) EllipticalEnd(
        bendCentre.PolarXY(mitreCentreRadius, 180 - 3 * h).MinusZ(risePerGore),
        g - mitreRadiusStep, l - radiusStep, 180 - 3 * h, facetCount, o - mitreFlatWidthStep,
        t - flatDepthStep));
    if (!profileA || !profileB)
        return;
    DevelopPasser passer;
    passer.AddEndNumber(jointConnector);
    passer.AddEndNumber(jointConnector);
    passer.AddEdgeCode(seam);
    profileB->SetDevelopValues(2, width2, h);
    profileA->SetDevelopValues(2, width1, h);
    // In a reducing bend the facets narrow from one edge to the other, so no constant width is
    // handed over.
    DevelopThroughDeveloper(*profileA, *profileB, passer, 0, 0, reducing ? 0 : d, 1, 0);
    if (!reducing && pieceCount == 1 && flatWidth1 == 0 && flatDepth1 == 0 && flatWidth2 == 0 &&
        flatDepth2 == 0 && GetPart(-1))
        SetPartLatheCut(width1, 0, 0);
}

namespace {

// A set is used when its position and width reach the smallest length, it
// has tabs and its first offset is not negative.
int32_t BendTabSetUsable(const BendTabSet& set, double smallest)
{
    // A value equal to the limit passes: with smallest = 1, a position and width of exactly 1 are
    // accepted and 0.9 is refused.
    return smallest > set.position || smallest > set.width || set.count <= 0 ||
                   set.firstOffset < 0
               ? 0
               : 1;
}

} // namespace

// Cutting the tabs into the edges belongs to the tab tools of the flat
// parts; a set that passes its test is taken as used.
int32_t SegmentBendBaseElement::ApplyConnectorTabs(EndDeveloper&)
{
    return BendTabSetUsable(connectorTabs, GetUnitScale() / 25);
}

int32_t SegmentBendBaseElement::ApplySeamTabs(EndDeveloper&)
{
    return BendTabSetUsable(seamTabs, GetUnitScale() / 25);
}

void SegmentBendBaseElement::DevelopGores(int32_t first, int32_t last)
{
    // Remembered so that the clean-up below touches only parts made in this run.
    const int32_t before = GetPartCount();
    for (int32_t g = first; g <= last; ++g)
        DevelopGore(g);
    if (endTransition)
        DevelopEndTransition(0);
    TagLastParts(this, pieceCount, Gores(), 0, nullptr, 8, 0);
    const int32_t made = GetPartCount() - before;
    if (IsOval() && pieceCount == 4 && !flatCheeks && width1 == depth1 && width2 == depth2 &&
        made % 4 == 0) {
        // Looks at every second part from the last one back and drops those with almost no area.
        // With 2 parts before and 8 made, it visits 9, 7, 5 and 3. Counting down keeps the
        // remaining indexes valid after a deletion.
        for (int32_t i = GetPartCount() - 1; i >= before; i -= 2) {
            Part* part = GetPart(i);
            if (part && part->GetArea() < 0.01)
                DeletePart(i);
        }
    }
}

// Turns the seam angles into point indexes on a ring of facets and returns the facet count used.
// With facets = -1 the count is worked out here, from the end transition's diameter or from the
// bend itself. For four pieces and a seamAngle of 90 the seams lie at 0, 90, 180 and 270.
int32_t SegmentBendBaseElement::GetSeamPositions(int32_t diameterFlag, DynArray<int32_t>& out,
                                                 int32_t facets)
{
    if (facets == -1) {
        const int32_t base = diameterFlag ? GetNSCForDiameter(endTransitionDiameter)
                                          : GetCircleSegments();
        facets = RoundUpSegments(pieceCount > 0 ? pieceCount : 1, base);
    }
    out.RemoveAll();
    out.InsertAt(AngleToPointIndex(NormaliseAngle(seamAngle - 90), facets, 0), -1);
    for (int32_t i = 1; i < pieceCount; ++i) {
        const int32_t index =
            AngleToPointIndex(NormaliseAngle(360.0 / pieceCount * i + seamAngle - 90), facets, 0);
        // Seams that fall on the same point are entered once, so the list can be shorter than
        // pieceCount and readers must check its length.
        if (out.Find(index) < 0)
            out.InsertAt(index, -1);
    }
    return facets;
}

// Renumbers the seams so that the first is point 0, wrapping over a ring of facetCount + 8 points.
// With 32 facets, 30, 0, 10, 20 become 0, 10, 20, 30. The strips count upwards from one seam to
// the next and would find no steps if a seam had a lower number than the one before.
void SegmentBendBaseElement::RebaseSeamPositions()
{
    if (seamPositions.Count() == 0)
        return;
    const int32_t first = seamPositions.At(0);
    for (int32_t i = 0; i < seamPositions.Count(); ++i) {
        int32_t p = seamPositions.At(i) - first;
        if (p < 0)
            p += facetCount + 8;
        seamPositions.At(i) = p;
    }
}

// Makes strips of several gores. The cut developer has to exist before anything is measured, as
// gore lengths and strip widths are taken from it, and the seams must be rebased before the first
// strip.
void SegmentBendBaseElement::DevelopGoreGroups(int32_t a, int32_t b, int32_t c, int32_t d)
{
    CreateCutDeveloper();
    if (!cutDeveloper)
        return;
    RebaseSeamPositions();
    ClearGoreGroups();
    const int32_t before = GetPartCount();
    // A range that starts after gore 1 becomes the group itself; otherwise the separately given
    // group is used. Gores ahead of the group still get a strip of their own.
    int32_t groupFirst = a > 1 ? a : c;
    int32_t groupLast = a > 1 ? b : d;
    DynArray<int32_t> pairs;
    // The strips stop at the last gore asked for (a bend whose last gore is
    // made otherwise leaves it out).
    const int32_t lastGore = b >= 1 && b <= Gores() ? b : Gores();
    const int32_t groups = GetGoreGroups(1, lastGore, groupFirst, groupLast, pairs);
    for (int32_t k = 0; k < groups; ++k) {
        const int32_t first = pairs.At(2 * k), last = pairs.At(2 * k + 1);
        DynArray<double>* lengths = AddGoreGroup(first, last);
        DevelopGoreGroup(first, last, lengths);
    }
    (void)before;
    DynArray<int32_t> order;
    // For an oval in four pieces seamAngle serves as a code, not as an angle: codes 2 and 3 each
    // choose another numbering order of the pieces.
    const int32_t code = static_cast<int32_t>(seamAngle);
    if (IsOval() && !flatCheeks && pieceCount == 4) {
        if (code == 2)
            for (int32_t v : {1, 0, 3, 2})
                order.InsertAt(v, -1);
        else if (code == 3)
            for (int32_t v : {0, 3, 2, 1})
                order.InsertAt(v, -1);
    }
    if (flatCheeks)
        TagLastParts(this, 2, groups, 0, nullptr, IsDeeperThanWide() ? 40 : 24, 0);
    else
        TagLastParts(this, pieceCount, groups, order.Count() == 0 ? 1 : 0,
                     order.Count() ? &order : nullptr, 8, 0);
    // Unless it is to be kept, the cut developer is freed and the pointer cleared, so later length
    // queries test for null instead of using a dead object.
    if (!keepCutDeveloper) {
        delete cutDeveloper;
        cutDeveloper = nullptr;
    }
    if (endTransition)
        DevelopEndTransition(groups);
}

// Develops the piece from the last mitre to a round end. It has its own facet count and seam list,
// since the count follows the round's diameter, and both profiles share that count. With an angle
// of 90 and h = 15, the mitre lies at 105, as for the last gore.
void SegmentBendBaseElement::DevelopEndTransition(int32_t numbering)
{
    DynArray<int32_t> seams;
    const int32_t b = GetSeamPositions(1, seams);
    const double c = 180 - angle, d = c + halfGoreAngle;
    const Point3D origin;
    const Point3D jointCentre = origin.PolarXY(mitreCentreRadius, d);
    const Point3D roundCentre =
        origin.PolarXY(centreRadius, c).PolarXY(endTransitionLength, c - 90);
    std::unique_ptr<DuctEnd> one(
        new (std::nothrow) EllipticalEnd(jointCentre, mitreRadius2, sideRadius2, d, b, 0, 0));
    std::unique_ptr<DuctEnd> two(new (std::nothrow) CircEnd(roundCentre, endTransitionDiameter, c, b));
    if (!one || !two)
        return;
    DevelopPasser passer;
    passer.AddEndNumber(jointConnector);
    passer.AddEndNumber(startConnector);
    passer.AddEdgeCode(seam);
    // The developer is given pointers to the profiles, seams and passer. It is declared after them
    // and so destroyed before them.
    OwnedElement<EndDeveloper> developer(
        new (std::nothrow) EndDeveloper(this, one.get(), two.get(), &seams, &passer));
    if (!developer)
        return;
    developer->RowStepB = MathPi * endTransitionDiameter / b;
    developer->ClearPieceName = 1;
    developer->Develop(0, nullptr);
    if (!goreByGore && numbering != 0)
        developer->TagLastParts(developer.get(), pieceCount, 1, 0, nullptr, 0, numbering);
    developer.Output(kTransitionText);
}

// Adds up the gores of a group along one seam line. A middle gore's length includes half a cut
// width at each joint, and the halves outside the group are taken off. With a cutWidth of 4, gores
// 2 to 3 of 6 lose 2 at either end, while the bend's own ends lose nothing.
double SegmentBendBaseElement::SumGoreLengths(int32_t first, int32_t last, int32_t line,
                                              DynArray<double>* list)
{
    const int32_t n = Gores();
    double sum = 0;
    for (int32_t g = first; g <= last; ++g) {
        double length = GetGoreSideLength(g, line);
        if (g == first && g != 1)
            length -= cutWidth / 2;
        if (g == last && g != n)
            length -= cutWidth / 2;
        if (list)
            list->InsertAt(length, -1);
        sum += length;
    }
    return sum;
}

// Puts a copy of a branch hole on the flat gore, or on the first strip if the gores are nested.
// There x runs round the girth from the seam and y along the bend.
void SegmentBendBaseElement::PlaceBranchHole(int32_t gore, const Island& hole, double position,
                                             int32_t mode, int32_t turn)
{
    const int32_t n = Gores();
    Part* part = goreByGore ? GetPart(gore - 1) : GetPart(0);
    if (!part)
        return;
    std::unique_ptr<Island> copy(Island::Clone(hole));
    if (!copy)
        return;
    double x = 0, side = 180;
    if (!goreByGore) {
        x = seamAllowance1;
        // Every second gore in a strip is turned over, which moves the hole half a turn round the
        // girth.
        side = gore % 2 == 0 ? 0 : 180;
    }
    if (!IsOval())
        x += (side - seamAngle) * perimeter1 / 360;
    // Needed before any length is taken: without a cut developer GetGoreSideLength counts the cut
    // height as 0, and the strip run may have freed it.
    CreateCutDeveloper();
    double y = position;
    if (goreByGore) {
        y += throatHalfLength + (cutDeveloper ? cutDeveloper->Height(0) : 0);
    } else {
        for (int32_t g = 1; g < gore; ++g)
            y += GetGoreSideLength(g, pieceFirstPoint);
        const double own = GetGoreSideLength(gore, pieceFirstPoint);
        // Mode -1 measures in the end gores from the duct end: upwards past allowance and
        // extension in gore 1, downwards from the far edge in gore n. All other cases measure from
        // the middle of the gore.
        if (mode != -1)
            y += own / 2;
        else if (gore == 1)
            y += GetConnectorAllowance(startConnector, 0) + startExtension;
        else if (gore != n)
            y += own / 2;
        else
            y += own - (GetConnectorAllowance(endConnector, 0) + endExtension);
    }
    const double heel = TanDeg(halfGoreAngle) * heelRadius;
    bool skipTurn = false;
    if (mode == 1) {
        if (!turn) {
            y += heel;
            skipTurn = true;
        } else {
            y -= heel;
        }
    } else if (mode == 0) {
        y -= heel;
    }
    if (turn && !skipTurn)
        copy->Rotate(Point2D(0, 0), 180);
    if (!keepCutDeveloper) {
        delete cutDeveloper;
        cutDeveloper = nullptr;
    }
    copy->ClearBoxCache(1);
    Box2D box;
    copy->GetBounds(box, 0);
    // A hole lying wholly left of the seam goes round to the other side. With a girth of 360 and a
    // seam at 90, an even gore gives -90, which becomes 270 before any allowance. The box is taken
    // after turning so that the test sees the final outline.
    if (x + box.MaxX() < 0)
        x += perimeter1;
    copy->Move(Point2D(x, y));
    AddIslandCopyToPart(part, copy.get(), 0, 0, -1, 0, nullptr);
}

// Measures the straight distance between matching points of two neighbouring joints. The points
// count over facetCount + 8: with 32 facets, type 0 gives 30, type 1 gives 10 and type 2 gives 0.
// If either profile is missing the length is 0, though index is already filled in.
double SegmentBendBaseElement::GetGoreEdgeLength(int32_t joint, int32_t lineType, int32_t* index)
{
    const int32_t f = facetCount;
    int32_t i = 0;
    switch (lineType) {
    case 0:
        i = (3 * f + 24) / 4;
        break;
    case 1:
        i = (f + 8) / 4;
        break;
    case 2:
        i = 0;
        break;
    default:
        i = depth1 > width1 ? (f + 8) / 4 - 1 : 1;
        break;
    }
    if (index)
        *index = i;
    Point3D centre;
    DuctEnd* a = nullptr;
    DuctEnd* b = nullptr;
    GetJointProfile(nullptr, joint - 1, Point3D(), centre, nullptr, &a, nullptr);
    GetJointProfile(nullptr, joint, Point3D(), centre, nullptr, &b, nullptr);
    std::unique_ptr<DuctEnd> holdA(a), holdB(b);
    if (!a || !b)
        return 0;
    return a->GetPoint(i).DistanceTo(b->GetPoint(i));
}

// Tests the line from a to b against each stretch of the stored centre line and stops at the first
// hit. The height of the hit is interpolated along a to b, not along the centre line.
bool SegmentBendBaseElement::HitsCentreLine(Point3D a, Point3D b, Point3D* out)
{
    if (!keepCentres || centres.Count() < 2)
        return false;
    // Segment against segment in the XY plane, within 0.01.
    for (int32_t i = 0; i + 1 < centres.Count(); ++i) {
        const Point3D c = centres.At(i), d = centres.At(i + 1);
        const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
        const double den = rx * sy - ry * sx;
        // Parallel stretches, and those without length, have no single crossing point and are
        // passed over, even if they overlap.
        if (std::fabs(den) < 1e-12)
            continue;
        const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
        const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
        const double lr = std::hypot(rx, ry), ls = std::hypot(sx, sy);
        // Converts the 0.01 distance into a share of each segment's length: on a segment of length
        // 2 it allows 0.005 beyond either end.
        const double tt = lr > 0 ? 0.01 / lr : 0, tu = ls > 0 ? 0.01 / ls : 0;
        if (t >= -tt && t <= 1 + tt && u >= -tu && u <= 1 + tu) {
            if (out)
                *out = Point3D(a.x + t * rx, a.y + t * ry, a.z + t * (b.z - a.z));
            return true;
        }
    }
    return false;
}
