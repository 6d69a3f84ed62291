// IslandProcessor: shaping single corners of a contour around the kerf:
// acute corners, slits as wide as two kerfs, tangent fillets and the closing
// of one gap before an element.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"

namespace {

// TreatSharpCorners leaves a corner alone only when both of its lines carry this flag; one flagged
// line is not enough.
const uint32_t MarkerBit = Def::FlagConsumed;

// Compares exactly, with no tolerance: a coordinate counts as unset only when it holds the NoValue
// sentinel itself.
bool IsSet(double v)
{
    return v != Def::NoValue;
}

Point2D Rotated(const Point2D& p, const Point2D& centre, double angle)
{
    Point2D q(p);
    q.RotateAbout(centre, angle);
    return q;
}

// Whether a tool of half width x fits a spike from the corner K to S between
// the lines A and B.
bool SpikeFits(const Def& a, const Def& b, const Point2D& k, const Point2D& s, double x)
{
    // The spike is laid out once in each direction, so that the same offset of -x puts the two
    // copies on opposite sides of it.
    LineDef in(s, k);
    LineDef out(k, s);
    in.Offset(-x);
    out.Offset(-x);
    // The copies belong to this function. Either may be null, which counts as not fitting, and
    // both are deleted whatever the outcome.
    Def* offsetA = a.OffsetCopy(x);
    Def* offsetB = b.OffsetCopy(x);
    const bool fits = offsetA && offsetB && offsetA->Intersect(in, nullptr, nullptr, true) > 0 &&
                      offsetB->Intersect(out, nullptr, nullptr, true) > 0;
    delete offsetA;
    delete offsetB;
    return fits;
}

} // namespace

// Goes once round the contour and looks at each pair of neighbouring lines that meet. A corner
// either gets a spike, a line out to S and the same line back, or has its two far ends turned
// about K. Nothing happens without a machine, with a kerf of 0 or with sharpCornerTreatment at 0.
void IslandProcessor::TreatSharpCorners(Island* target, double kerf)
{
    if (!target || kerf == 0 || !machine || machine->sharpCornerTreatment == 0)
        return;
    ElementCursor a(ContourFilter, target);
    // The number of corners is fixed before the walk, because each spike adds two lines that must
    // not lengthen it.
    const int32_t count = a.IsValid() ? a.CountByWalk() : 0;
    const double nearGap = 100 * Def::LengthTolerance();
    const bool outer = target->cutSide == Island::Outer;
    for (int32_t i = 0; i < count; ++i) {
        ElementCursor b(a);
        b.Next();
        // b has to be anchored before anything is inserted through a: the new lines shift the
        // elements behind them, and ReleaseAnchor brings b back to second before it becomes the
        // next a.
        b.SetAnchor();
        Def* first = a.Current();
        Def* second = b.Current();
        const bool lines = first && second && first->kind == Def::KindLine &&
                           second->kind == Def::KindLine;
        const bool markers = lines && first->HasFlags(MarkerBit) && second->HasFlags(MarkerBit);
        if (lines && !markers && first->EndPoint().DistanceTo(second->StartPoint()) < nearGap) {
            const double v = first->TurnAngleTo(second, outer);
            const Point2D k = first->EndPoint();
            const Point2D startA = first->StartPoint();
            const Point2D endB = second->EndPoint();
            // With v = 30 and a kerf of 0.5, far ends 3 apart exceed 4 * 0.5 = 2 and a spike is
            // tried; if it does not fit, the corner stays as it is. Far ends 1.5 apart lead to the
            // turning branch instead, as does a v of 1 or less.
            if (v > 1 && v < 45 && startA.DistanceTo(endB) > 4 * kerf) {
                const Point2D s = Rotated(startA, k, -v / 2);
                if (SpikeFits(*first, *second, k, s, kerf)) {
                    // Out to S and back to K, in this order, so the path returns to the corner
                    // where second begins.
                    a.InsertAt(new LineDef(k, s), 1);
                    a.InsertAt(new LineDef(s, k), 2);
                }
            } else if (v > 0 && v < 45) {
                // Both far ends turn away from the corner; an Outer corner is
                // measured clockwise, so its turns go the other way round.
                const double turn = outer ? -v / 2 : v / 2;
                // K stays fixed. For an Outer corner of 20 degrees turn is -10, so the start goes
                // round K by 10 and the end by -10, which opens the corner to 40.
                first->SetStartPoint(Rotated(startA, k, -turn));
                second->SetEndPoint(Rotated(endB, k, turn));
            }
        }
        b.ReleaseAnchor();
        a = b;
    }
    target->ClearBoxCache(1);
}

// Returns 1 after moving one or both lines in place, and 0 with both untouched. The lines must run
// in opposite directions, and the gap from first's end to second's start must equal the two kerfs
// within 100 length tolerances.
int32_t IslandProcessor::PartFacingLines(Def** a, Def** b, double kerfA, double kerfB)
{
    Def* first = a ? *a : nullptr;
    Def* second = b ? *b : nullptr;
    if (!first || !second || first->kind != Def::KindLine || second->kind != Def::KindLine)
        return 0;
    const double sweep = NormaliseAngle(second->EndDirection() - first->StartDirection());
    const double angleTolerance = Def::AngleTolerance();
    if (!(sweep > 180 - angleTolerance && sweep < 180 + angleTolerance))
        return 0;
    const double t100 = 100 * Def::LengthTolerance();
    const double apart = first->EndPoint().DistanceTo(second->StartPoint());
    if (!(apart > kerfA + kerfB - t100 && apart < kerfA + kerfB + t100))
        return 0;
    const double lengthA = first->Length();
    const double lengthB = second->Length();
    // With both kerfs 0.7 the slit is 1.4 wide. Lines of equal length each move by 1.05; otherwise
    // the shorter one alone moves, by 1.75.
    if (std::fabs(lengthA - lengthB) < t100) {
        first->Offset(-1.5 * kerfA);
        second->Offset(-1.5 * kerfB);
    } else if (lengthB > lengthA) {
        first->Offset(-2.5 * kerfA);
    } else {
        second->Offset(-2.5 * kerfB);
    }
    return 1;
}

// The centre is where the normals at the two facing ends cross, so the arc leaves both elements at
// a tangent. Returns null when an element is missing or the normals do not cross; otherwise the
// caller owns the arc.
ArcDef* IslandProcessor::FilletArc(Def** p, Def** q, int32_t cutKind)
{
    Def* before = p ? *p : nullptr;
    Def* after = q ? *q : nullptr;
    if (!before || !after)
        return nullptr;
    const double c = std::fmax(before->Length(), after->Length());
    const Point2D endP = before->EndPoint();
    const Point2D startQ = after->StartPoint();
    // The crossing is sought with the last argument false, on the extended lines, so c gives the
    // normals a length but sets no limit to the radius.
    LineDef fromP(endP, endP.PolarOffset(c, before->EndDirection() + 90));
    LineDef fromQ(startQ, startQ.PolarOffset(c, after->StartDirection() + 90));
    Point2D centre = Def::NoPoint();
    if (fromP.Intersect(fromQ, &centre, nullptr, false) == 0)
        return nullptr;
    const double radius = centre.DistanceTo(endP);
    const double startAngle = AngleBetween(centre, endP, false, 0.01);
    const double endAngle = AngleBetween(centre, startQ, false, 0.01);
    const int32_t clockwise = IsClockwiseTurn(cutKind, before->StartPoint(), endP, after->EndPoint());
    return new ArcDef(centre.X(), centre.Y(), radius, startAngle, endAngle, clockwise);
}

// The cursor must stand on the element after the gap; the method steps back to find the one
// before. Returns 1 when the ends already meet or were joined, and 0 when no suitable arc was
// found.
int32_t IslandProcessor::BridgeGap(ElementCursor& cursor, const Point2D& point, double value)
{
    Def* q = cursor.Current();
    Section* sectionQ = cursor.CurrentSection();
    if (!q || !sectionQ)
        return 0;
    cursor.Prev();
    Def* p = cursor.Current();
    Section* sectionP = cursor.CurrentSection();
    if (!p || !sectionP)
        return 0;
    const Point2D endP = p->EndPoint();
    const Point2D startQ = q->StartPoint();
    const double gap = endP.DistanceTo(startQ);
    const double tolerance = Def::LengthTolerance();
    if (gap < tolerance)
        return 1;
    // With a tolerance of 0.001, a gap below 0.001 is left, one below 0.1 gets a straight line,
    // and a wider one needs an arc.
    if (gap < 100 * tolerance) {
        cursor.InsertAt(new LineDef(endP, startQ), 1);
        return 1;
    }
    double x = value;
    if (kerfMode)
        x = std::fmax(SectionKerf(*sectionP), SectionKerf(*sectionQ));
    else if (allowanceMode)
        x = std::fmax(SectionAllowance(*sectionP), SectionAllowance(*sectionQ));

    const int32_t cutKind = cursor.island ? cursor.island->cutSide : Island::Central;
    ArcDef* arc = nullptr;
    if ((x != 0 && IsSet(point.X())) || IsSet(point.Y())) {
        arc = FilletArc(&p, &q, cutKind);
    } else if (!IsSet(point.X()) && !IsSet(point.Y())) {
        // Without a given point the gap is spanned by a half circle: ends at (0,0) and (4,0) give
        // the centre (2,0) and radius 2.
        const Point2D middle = Midpoint(endP, startQ);
        arc = new ArcDef(middle.X(), middle.Y(), gap / 2, AngleBetween(middle, endP, true, 0.01),
                         AngleBetween(middle, startQ, true, 0.01),
                         IsClockwiseTurn(cutKind, p->MidPoint(), endP, middle));
    }
    if (!arc)
        return 0;
    // Rejects an arc that goes the long way round. Between (0,0) and (2,2) a quarter arc has a box
    // of 2 by 2 and passes, while the three-quarter arc has one of 4 by 4, not below 3 either way,
    // and is deleted.
    const Box2D& box = arc->Bounds();
    if (!(box.Width() < 1.5 * std::fabs(startQ.X() - endP.X()) ||
          box.Height() < 1.5 * std::fabs(startQ.Y() - endP.Y()))) {
        delete arc;
        return 0;
    }
    // Either way the arc ends up between p and q: inserted at q's place, or directly after p.
    if (kerfSign < 1) {
        cursor.Next();
        cursor.InsertAt(arc, 0);
    } else {
        cursor.InsertAt(arc, 1);
        cursor.Next();
    }
    return 1;
}
