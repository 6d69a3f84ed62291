// Pattern: plane routines of the fittings' calculations: interval lists along
// a run, throat circles, side angles on round bodies, seam corner triangles,
// arcs cut into chords, and the fold and seam point indexes of end profiles.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Section.h"
#include "database/VokDatabase.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"

namespace {

// The smallest key first, the first of equal keys winning; keys of
// 2147483647 or more are dropped.
void SortIntervalsOnKey(IntervalList& list, bool byEnd)
{
    // The list is rebuilt from this copy: each round moves the entry with the smallest key out of
    // rest to the end of list. A key that is not a number never compares smaller, so its interval
    // is dropped too.
    IntervalList rest(list);
    const int32_t n = list.Count();
    list.RemoveAll();
    for (int32_t round = 0; round < n; ++round) {
        double best = 2147483647.0;
        int32_t found = -1;
        for (int32_t i = 0; i < rest.Count(); ++i) {
            const Point2D& p = rest.At(i);
            const double key = byEnd ? p.Y() : p.X();
            if (key < best) {
                best = key;
                found = i;
            }
        }
        if (found < 0)
            break;
        // Insert before removing, because At gives a reference into rest that the removal would
        // disturb.
        list.InsertAt(rest.At(found), -1);
        rest.RemoveAt(found);
    }
}

void RemoveEmptyIntervals(IntervalList& list)
{
    // Runs from the back so that a removal does not shift the indexes still to be visited. The
    // ends must be exactly equal; a very short interval stays.
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
        if (list.At(i).X() == list.At(i).Y())
            list.RemoveAt(i);
    }
}

}  // namespace

// ---- interval lists --------------------------------------------------------------------------

void Pattern::SortIntervalsByStart(IntervalList& list) { SortIntervalsOnKey(list, false); }

void Pattern::SortIntervalsByEnd(IntervalList& list) { SortIntervalsOnKey(list, true); }

// Expects the list sorted by start, because just neighbours are compared. With tolerance 0.1,
// (0,5), (5,9), (20,30) become (0,9), (20,30). Neighbours that overlap by more than the tolerance
// are left as they are.
void Pattern::MergeTouchingIntervals(IntervalList& list, double tolerance)
{
    RemoveEmptyIntervals(list);
    // Going backwards folds a run of touching intervals into its first one: the later pair is
    // already joined when the earlier one is tested.
    for (int32_t i = list.Count() - 2; i >= 0; --i) {
        if (std::fabs(list.At(i).Y() - list.At(i + 1).X()) <= tolerance) {
            list.At(i).Y() = list.At(i + 1).Y();
            list.RemoveAt(i + 1);
        }
    }
}

// Trims or removes intervals that reach into the one at i. From (0,10), (5,15) the second becomes
// (10,15); from (0,10), (2,8) the second is removed. Answers 1 when something changed and 0 when
// nothing did.
int32_t Pattern::RemoveIntervalOverlaps(IntervalList& list)
{
    bool changedAny = false;
    // Every change removes an interval or moves an end onto another's end,
    // so passes settle; the bound only guards against bad values.
    const int32_t maxPasses = 4 * list.Count() * list.Count() + 4;
    for (int32_t pass = 0; pass < maxPasses; ++pass) {
        bool changed = false;
        for (int32_t i = 0; i < list.Count() - 1; ++i) {
            const double a = list.At(i).X(), b = list.At(i).Y();
            // j may pass over i itself; the strict comparisons leave an interval unchanged against
            // its own ends.
            for (int32_t j = list.Count() - 1; j >= 1; --j) {
                Point2D& other = list.At(j);
                const double s = other.X(), e = other.Y();
                if (a < s && s < b) {
                    if (a < e && e < b)
                        list.RemoveAt(j);
                    else
                        other.X() = b;
                    changed = true;
                } else if (a < e && e < b) {
                    // Reached when the other interval starts at or before a. Two with the same
                    // start, (0,10) and (0,4), leave (0,0) here, which the closing
                    // RemoveEmptyIntervals clears.
                    other.Y() = a;
                    changed = true;
                }
            }
        }
        if (!changed)
            break;
        changedAny = true;
    }
    if (!changedAny)
        return 0;
    RemoveEmptyIntervals(list);
    return 1;
}

// ---- throats and saddles ---------------------------------------------------------------------

void Pattern::SolveThroatCircles(double w, double q1, double q2, double dy1, double p1, double p2,
                                 double dy2, double* r2, double* angle2, double* r1,
                                 double* angle1)
{
    // The two sums are sides of a triangle whose third side d spans h0 across and v in height; the
    // law of cosines gives the angles at the ends of d. Sums of 30 and 40 with h0 50 and v 0 give
    // angle1 53.13 and angle2 36.87.
    const double radius1 = p1 + p2, radius2 = q1 + q2;
    const double h0 = w + p1 + q1, v = dy1 - dy2;
    const double d = SafeSqrt(v * v + h0 * h0);
    // The tilt of d out of the level, added to one angle and taken from the other according to the
    // sign of v.
    const double f = AngleOf(std::fabs(v), h0, false, 0.01);
    const int32_t s = SignWithin(v, 0.01);
    *r1 = radius1;
    *r2 = radius2;
    *angle1 = ArcCosDeg(radius1 * radius1 + d * d - radius2 * radius2, 2 * radius1 * d, false,
                        0.01) + f * s;
    *angle2 = ArcCosDeg(radius2 * radius2 + d * d - radius1 * radius1, 2 * radius2 * d, false,
                        0.01) - f * s;
}

// Joins p1, the end of a first arc, to the target point p2 by a second arc that leaves p1 along
// the tangent direction l. Answers 1 when the arc fits. Answers 0 when DropLegGeometry had to
// supply the values, or when the arc meets the line from lineY to p2 elsewhere than at p2; radius
// and sweepAngle are still written then.
int32_t Pattern::FitThroatArc(double w, double wb, double r, double rr, double angle,
                              double lineY, double y0, int32_t halfSide, double* radius,
                              double* sweepAngle, double* targetY, double margin, double extra)
{
    const double c = CosDeg(angle);
    const double x1 = CosDeg(180 - angle) * r + (1 - c) * rr + (halfSide ? w / 2 - margin : w);
    const double y1 = SinDeg(angle) * rr + y0 + SinDeg(angle) * r;
    const double x2 = (halfSide ? wb / 2 : wb + margin) + extra;
    const Point2D p1(x1, y1);
    Point2D p2(x2, *targetY);
    const double v = AngleOf(*targetY - y1, x2 - x1, false, 0.01);
    const double l = 270 - angle;
    // v is the direction of the chord and l that of the tangent, so v - l is half the sweep. A
    // chord of 100 with v - l at 30 gives radius 50 / 0.5 = 100 and takes 60 off angle for
    // sweepAngle.
    const double k = SinDeg(v - l);
    const double a = p1.DistanceTo(p2);
    // Written as a negated test so that values that are not numbers also go to DropLegGeometry.
    // The division by k below needs k above 0.
    if (!(y1 >= *targetY && a / 2 > 0 && k > 0)) {
        DropLegGeometry(w, wb, r, rr, lineY, y0, halfSide, radius, sweepAngle, targetY, margin);
        return 0;
    }
    *radius = (a / 2) / k;
    *sweepAngle = angle - 2 * (v - l);
    // The radius to p1 lies 90 degrees behind the tangent l, so going back along it from p1
    // reaches the centre.
    const double start = l - 90;
    const Point2D centre(x1 - *radius * CosDeg(start), y1 - *radius * SinDeg(start));
    LineDef line(Point2D(x2 - margin, lineY), p2);
    ArcDef arc(centre.X(), centre.Y(), *radius, start, start + 2 * (v - l), 0);
    const VokDatabase* db = VokDatabase::Get();
    // The point comparison is ten times coarser than the setup tolerance, which makes it 0.01
    // without a database.
    p2.SetTolerance((db ? db->setup.GetTolerance() : 0.001) * 10);
    Point2D first, second;
    const int32_t found = line.Intersect(arc, &first, &second, true);
    if (found <= 0)
        return 1;
    if (found == 1)
        return p2.Equals(first) ? 1 : 0;
    // With two crossings both have to coincide with p2, so testing the farther one is enough.
    const Point2D& farther = p2.DistanceTo(first) >= p2.DistanceTo(second) ? first : second;
    return p2.Equals(farther) ? 1 : 0;
}

// Turns the offsets and the run into one length and direction, then finds by the arcsine where it
// meets the body's circle. With offsets 0, run 50, bodyRadius 100 and angle 90, k is 0.5 and the
// answer is 90 - 30 + 90 = 150.
double Pattern::SaddleSideAngle(double bodyRadius, double offset, double run, double offset2,
                                double angle, int32_t mode)
{
    const double f = offset + offset2;
    const double g = AngleOf(f, run, false, 0.01);
    const double c = CosDeg(g);
    // run / cos g is the length of (f, run); at cos g = 0 that is |f|.
    const double slant = c != 0 ? run / c : std::fabs(f);
    // A radius of 0 gets 2.0, beyond the range of the arcsine, and so takes the out-of-reach
    // branch instead of a division by 0.
    const double k = bodyRadius != 0 ? SinDeg(g + angle) * slant / bodyRadius : 2.0;
    // Above 1 the body is not reached. Mode 0 answers the tangent angle, and so does mode 1 while
    // the radius exceeds the total offset; otherwise mode 1 answers 0. Other modes answer
    // 2147483647, which callers must not use as an angle.
    if (!(k <= 1)) {
        if (mode == 1 && bodyRadius > std::fabs(f))
            mode = 0;
        if (mode == 1)
            return 0;
        if (mode == 0)
            return NormaliseAngle(TangentAngle(bodyRadius, offset, run, offset2));
        return 2147483647.0;
    }
    int32_t sign = SignWithin(k, 0.01);
    // A sign of 0 for a k close to 0 would drop the arcsine term altogether.
    if (sign == 0)
        sign = 1;
    return NormaliseAngle(90 - ArcSinDeg(std::fabs(k), 1, false, 0) * sign + angle);
}

double Pattern::SeamCornerTriangle(int32_t seam1, int32_t side1, double* angle1, int32_t seam2,
                                   int32_t side2, double* angle2, double cornerAngle,
                                   double reduceAngle)
{
    return CornerTriangle(GetSeamAllowanceBySide(seam1, side1), angle1,
                          GetSeamAllowanceBySide(seam2, side2), angle2, cornerAngle, reduceAngle);
}

// g and h are two sides of the corner and the result is the closing side; the law of sines gives
// the angles. Sides 3 and 4 at a corner of 90 give 5, with angle1 36.87 and angle2 53.13. A
// reduceAngle of 20 then takes 10 off each.
double Pattern::CornerTriangle(double g, double* angle1, double h, double* angle2,
                               double cornerAngle, double reduceAngle)
{
    // A corner over 180 is solved as its counterpart, 270 as 90, and the two angles are turned
    // into their supplements afterwards.
    const double l = cornerAngle < 180 ? cornerAngle : 360 - cornerAngle;
    const double x = h * CosDeg(l) + g, y = h * SinDeg(l);
    const double d = std::sqrt(x * x + y * y);
    double first = ArcSinDeg(SinDeg(l) * g, d, false, 0);
    double second = ArcSinDeg(SinDeg(l) * h, d, false, 0);
    if (cornerAngle > 180) {
        first = 180 - first;
        second = 180 - second;
    }
    // An angle no larger than half of reduceAngle is kept whole, so the reduction cannot bring it
    // to 0 or below.
    if (first > reduceAngle / 2)
        first -= reduceAngle / 2;
    if (second > reduceAngle / 2)
        second -= reduceAngle / 2;
    *angle1 = first;
    *angle2 = second;
    return d;
}

// ---- crossing lines --------------------------------------------------------------------------

int32_t Pattern::FindCrossingLines(Island* island, double x, int32_t maxCount,
                                   DynPtrArray<ElementCursor>& out)
{
    if (!island)
        return 0;
    ElementCursor cursor(0, island);
    cursor.ToFirst();
    if (!cursor.IsValid())
        return 0;
    // Marks the start: the walk ends when the cursor comes round to this position again, or
    // earlier when Next reports that it cannot go on.
    const ElementCursor first(cursor);
    int32_t found = 0;
    do {
        const Def* element = cursor.Current();
        if (element && element->kind == Def::KindLine) {
            const double x1 = element->StartPoint().X(), x2 = element->EndPoint().X();
            // Upright lines are skipped, as x meets them in no single point. Both ends count, so a
            // corner lying on x yields each of the sloping lines that meet there.
            if (x1 != x2 && x >= std::min(x1, x2) && x <= std::max(x1, x2)) {
                out.InsertAt(cursor.Clone(), -1);
                // The count is at least 1 here, so a maxCount of 0 or less sets no limit.
                if (++found == maxCount)
                    break;
            }
        }
    } while (!cursor.Next() && !cursor.IsSamePosition(first));
    return found;
}

// ---- arcs to chords --------------------------------------------------------------------------

int32_t Pattern::ArcToChords(Section* section, int32_t index, double step)
{
    if (!section)
        return 0;
    Def* element = section->ElementAt(index);
    if (!element || !(element->kind == Def::KindArc || element->kind == Def::KindCircle))
        return 0;
    Point2D centre;
    double radius = 0, start = 0, end = 0;
    int32_t clockwise = 0;
    if (element->kind == Def::KindCircle) {
        const CircleDef* circle = static_cast<const CircleDef*>(element);
        centre.Set(circle->centreX, circle->centreY);
        radius = circle->radius;
        start = circle->startAngle;
        clockwise = circle->clockwise ? 1 : 0;
        // A circle runs all the way round, with falling angles when clockwise.
        end = clockwise ? start - 359.99 : start + 359.99;
    } else {
        const ArcDef* arc = static_cast<const ArcDef*>(element);
        centre.Set(arc->centreX, arc->centreY);
        radius = arc->radius;
        start = arc->startAngle;
        end = arc->endAngle;
        clockwise = arc->clockwise ? 1 : 0;
    }
    // Measured in the direction of travel, so a counter-clockwise arc from 350 to 10 sweeps 20 and
    // not -340.
    const double sweep = clockwise ? NormaliseAngle(start - end) : NormaliseAngle(end - start);
    // A step or sweep of 0 would never give three steps.
    if (!(step > 0) || !std::isfinite(step) || !(sweep > 0))
        return 0;
    // Halves the step until three whole steps fit. A sweep of 90 with step 45 holds two, so the
    // step becomes 22.5 and four chords result.
    while (static_cast<int32_t>(sweep / step) < 3)
        step /= 2;
    const double turn = clockwise ? -1.0 : 1.0;
    // Taken out without being deleted; the element is deleted below once its chords are in place.
    // The earlier returns leave the Section unchanged.
    section->elements.RemoveAt(index, false);
    Point2D from(centre.X() + radius * CosDeg(start), centre.Y() + radius * SinDeg(start));
    int32_t count = 0;
    // Each angle is worked out from start, so rounding does not add up. The last chord is drawn
    // after the loop and ends at the full sweep: sweep 100 with step 30 gives chords ending at 30,
    // 60, 90 and 100.
    for (int32_t k = 1; k * step < sweep; ++k) {
        const double a = start + turn * k * step;
        const Point2D to(centre.X() + radius * CosDeg(a), centre.Y() + radius * SinDeg(a));
        section->InsertElement(new LineDef(from, to), index + count);
        ++count;
        from = to;
    }
    const double a = start + turn * sweep;
    const Point2D to(centre.X() + radius * CosDeg(a), centre.Y() + radius * SinDeg(a));
    section->InsertElement(new LineDef(from, to), index + count);
    ++count;
    delete element;
    return count;
}

// ---- profile point indexes -------------------------------------------------------------------

void Pattern::RenumberProfileIndexes(DynArray<int32_t>& list, int32_t segments,
                                     int32_t depthGreater, const DuctEnd* profile)
{
    // A given profile overrides segments and depthGreater, and when it has no added points the
    // indexes already fit and stay as they are.
    if (profile) {
        if (!profile->Inserted.AddedPoints)
            return;
        segments = profile->Inserted.BaseNSC;
        depthGreater = profile->Depth > profile->Width ? 1 : 0;
    }
    // With 24 segments d is 6 and e is 8. When depth is greater, 7 stays, 8 becomes 14, 9 becomes
    // 21, 24 becomes 42 and 25 becomes 49. Otherwise 1 becomes 7, 16 becomes 28 and 17 becomes 35.
    // The tests run so that an index is shifted once, by its old value.
    const int32_t d = segments / 4, e = (segments + 8) / 4;
    for (int32_t i = 0; i < list.Count(); ++i) {
        int32_t& c = list.At(i);
        if (depthGreater) {
            if (c >= 3 * e + 1)
                c += 4 * d;
            else if (c == 3 * e)
                c += 3 * d;
            else if (c >= e + 1)
                c += 2 * d;
            else if (c == e)
                c += d;
        } else {
            if (c == 2 * e)
                c += 2 * d;
            else if (c >= 2 * e + 1)
                c += 3 * d;
            else if (c > 0)
                c += d;
        }
    }
}

// Fills out with the fold point indexes, replacing what it held. foldCount is not the length of
// out: a sharp end reports 2 while listing four or eight points, flat oval and rounded ends report
// 8, and other shapes report 4 with an empty list. Both result pointers may be null.
void Pattern::GetEndFoldPoints(const EndProfileInfo& profile, DynArray<int32_t>& out,
                               int32_t* foldCount, int32_t* foldStyle, bool sharpSwitch,
                               bool roundedSwitch)
{
    out.RemoveAll();
    int32_t count = 4;
    const int32_t s = profile.segments, d = s / 4;
    auto put = [&out](std::initializer_list<int32_t> values) {
        for (int32_t v : values)
            out.InsertAt(v, -1);
    };
    const int32_t e = s / 8;
    switch (profile.shape) {
    case EndShapeSharp:
        count = 2;
        // With 24 segments the spread sides give 4, 12, 20, 28; without them the points are 1, 7,
        // 9, 15, 17, 23, 25, 31.
        if (profile.sidesSpread)
            put({e + 1, 3 * e + 3, 5 * e + 5, 7 * e + 7});
        else
            put({1, d + 1, d + 3, 2 * d + 3, 2 * d + 5, 3 * d + 5, 3 * d + 7, 4 * d + 7});
        break;
    case EndShapeFlatOval:
    case EndShapeRounded:
        count = 8;
        if (profile.sidePointsAdded && profile.shape == EndShapeFlatOval) {
            put({e + 1, 3 * e + 3, 5 * e + 5, 7 * e + 7});
        } else if (profile.sidePointsAdded) {
            // Works in sixteenths: 32 segments make a 2 and the points 3, 7, 13, 17, 23, 27, 33,
            // 37.
            const int32_t a = s / 16;
            put({a + 1, 3 * a + 1, 5 * a + 3, 7 * a + 3, 9 * a + 5, 11 * a + 5, 13 * a + 7,
                 15 * a + 7});
        } else if (profile.width > profile.depth) {
            put({1, 2 * d + 3, 2 * d + 5, 4 * d + 7});
        } else {
            put({d + 1, d + 3, 3 * d + 5, 3 * d + 7});
        }
        break;
    default:
        break;
    }
    int32_t style = 3;
    if ((count == 2 && sharpSwitch) || (count == 8 && roundedSwitch))
        style = 0;
    if (foldCount)
        *foldCount = count;
    if (foldStyle)
        *foldStyle = style;
}

// Needs folds filled beforehand, as GetEndFoldPoints does, because sharp ends and the fallback
// take their points from it. Points are appended to out, which is not cleared first.
int32_t Pattern::GetEndSeamPoints(const EndProfileInfo& profile, int32_t mode,
                                  DynArray<int32_t>& folds, DynArray<int32_t>& out,
                                  int32_t* flags)
{
    const int32_t d = profile.segments / 4;
    bool added = false;
    if (mode == 1) {
        if (profile.shape == EndShapeRound) {
            out.InsertAt(d + 1, -1);
            added = true;
        } else if (profile.shape == EndShapeFlatOval) {
            out.InsertAt(d + 2, -1);
            // Four folds on a sharp end are what GetEndFoldPoints lists when the sides are spread;
            // the first two become seam points and bit 0x20 is set in flags.
            added = true;
        } else if (profile.shape == EndShapeSharp && folds.Count() == 4) {
            out.InsertAt(folds.At(0), -1);
            out.InsertAt(folds.At(1), -1);
            if (flags)
                *flags |= 0x20;
            added = true;
        }
    }
    // With nothing chosen above and out still empty, the first fold is used, or index 0 when there
    // are no folds, so out is not left empty.
    if (out.Count() == 0) {
        out.InsertAt(folds.Count() > 0 ? folds.At(0) : 0, -1);
        added = true;
    }
    return added ? out.Count() : d;
}
