// Drawing a developed strip's edges into its owner's development, with the
// fold-line setbacks and bend lines.
#include <cmath>

#include "core/VokMath.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Part.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/surface/DevelopTriStrip.h"

namespace {

// Draws chosen edges of a developed strip with the owner's pen, adding the short setback steps
// that folds need at edge ends. Folds are registered first, ComputeSetbacks then turns them into
// step records keyed by triangle and edge, and DrawEdges last walks a list of triangle and edge
// pairs. Each pair is tried as a dry run, then drawn as start steps, edge line and end steps. Pen
// positions gathered as corners on the way are what AddBendLines measures afterwards, so it has to
// follow the drawing. The kind of setback registered last decides how many corners an edge
// contributes.
Point2D StripStepVector(double h, double angle)
{
    return Point2D(h * CosDeg(angle), h * SinDeg(angle));
}

} // namespace

void DevelopTriStrip::SetConnectorArguments(int32_t end, int32_t startNotchSize,
                                            int32_t endNotchSize, int32_t value3)
{
    connectorEnd = end;
    connectorStartNotch = startNotchSize;
    connectorEndNotch = endNotchSize;
    connectorValue3 = value3;
}

// Stores the phase that IsSeamEdge reads from seamPhaseFrom. A b of -4 means the same value as a,
// and a non-negative pair is put in ascending order, so (5, 2) is stored as from 2, to 5. A
// negative a stays in seamPhaseFrom, where -1, -2 and -3 select a mode instead of an edge number.
void DevelopTriStrip::SetSeamPhase(int32_t a, int32_t b, int32_t oneShot)
{
    if (b == -4)
        b = a;
    if (a >= 0 && b < a) {
        seamPhaseFrom = b;
        seamPhaseTo = a;
    } else {
        seamPhaseFrom = a;
        seamPhaseTo = b;
    }
    seamPhaseOneShot = oneShot;
}

// A null target or function clears the callback. A target that is neither the owner nor this strip
// is ignored, and whatever callback was set before stays in force. With autoClear set, DrawEdges
// removes the callback at the end of its run.
void DevelopTriStrip::SetEdgeCallback(void* target, StripEdgeCallback function, void* user,
                                      int32_t autoClear)
{
    if (!target || !function) {
        callbackTarget = nullptr;
        callbackFunction = nullptr;
        callbackUser = nullptr;
        callbackAutoClear = 0;
        return;
    }
    if (target != stripOwner && target != this)
        return;
    callbackTarget = target;
    callbackFunction = function;
    callbackUser = user;
    callbackAutoClear = autoClear;
}

void DevelopTriStrip::SetEdgeCallback2(void* target, StripEdgeCallback function, void* user,
                                       int32_t autoClear)
{
    if (!target || !function) {
        callback2Target = nullptr;
        callback2Function = nullptr;
        callback2User = nullptr;
        callback2AutoClear = 0;
        return;
    }
    if (target != stripOwner && target != this)
        return;
    callback2Target = target;
    callback2Function = function;
    callback2User = user;
    callback2AutoClear = autoClear;
}

void DevelopTriStrip::OwnerPen(double* x, double* y) const
{
    stripOwner->GetPen(x, y);
}

// A list passed in wins over the strip's own corners. Without one, the own list is used only in
// corner mode; otherwise the result is null and AddCorners records nothing.
DynPtrArray<Point2D>* DevelopTriStrip::CornerListFor(DynPtrArray<Point2D>* given)
{
    if (given)
        return given;
    return cornerMode ? &corners : nullptr;
}

// Appends n separate copies of the current pen position. Repeated points are intended:
// AddBendLines addresses corners by index, so an edge that draws nothing must still fill its
// places.
void DevelopTriStrip::AddCorners(DynPtrArray<Point2D>* list, int32_t n)
{
    DynPtrArray<Point2D>* target = CornerListFor(list);
    if (!target)
        return;
    double x = 0, y = 0;
    OwnerPen(&x, &y);
    for (int32_t i = 0; i < n; ++i)
        target->InsertAt(new Point2D(x, y), -1);
}

void DevelopTriStrip::SetFlatPointFromPen(int32_t vertex)
{
    double x = 0, y = 0;
    OwnerPen(&x, &y);
    SetFlatPoint(vertex, Point2D(x, y));
}

void DevelopTriStrip::AddNotch()
{
    if (notchDef)
        stripOwner->AddDef(notchDef, 1, VokText(), 0);
    else
        stripOwner->AddNotch(0, 0);
    ++notchCount;
}

// Closes the open section and starts a seam section. DrawEdgeSetbacks calls it on both sides of a
// step, so the step gets a section of its own and later drawing does not continue in it.
void DevelopTriStrip::BeginSetbackSection()
{
    stripOwner->EndSection();
    stripOwner->StartSeamSection(1, 0, -1);
}

// Decides whether edge i of a run gets a seam section. Phase -1 takes every edge unless
// RunPlainSections is set, -2 the even edges and -3 the odd ones. A phase of 0 or more takes edges
// of the same parity, also those before it: with 3, edges 1, 3 and 5 qualify. It relies on
// drawFlags, which DrawEdges sets at its start.
bool DevelopTriStrip::IsSeamEdge(int32_t i) const
{
    const int32_t p = seamPhaseFrom;
    if (p == -1)
        return (drawFlags & RunPlainSections) == 0;
    if (p == -2)
        return i % 2 == 0;
    if (p == -3)
        return i % 2 != 0;
    return p >= 0 && (i - p) % 2 == 0;
}

// Draws the bare edge, without setbacks, and returns whether it has any extent. A dry run gives
// the same answer and vector but moves no pen and changes no flat point.
bool DevelopTriStrip::EdgeLine(int32_t t, int32_t k, int32_t flags, int32_t connector,
                               int32_t dryRun, Point2D* vectorOut)
{
    int32_t from = -1, to = -1;
    GetEdge(t, k, &from, &to);
    const bool reversed = (flags & EdgeReversed) != 0;
    // The flat points of both ends are taken from the pen, one before and one after drawing, so
    // they record where the edge really landed in the owner's development. A reversed edge starts
    // at its second vertex, so the two vertices swap roles.
    if (!dryRun)
        SetFlatPointFromPen(reversed ? to : from);
    const Point3D p = GetPoint(from), q = GetPoint(to);
    // Reversal is applied before mirroring. An edge from (0,0) to (3,4) gives (-3,-4) when
    // reversed, and (3,-4) when EdgeNegateX is set as well.
    double dx = reversed ? p.x - q.x : q.x - p.x;
    double dy = reversed ? p.y - q.y : q.y - p.y;
    if (flags & EdgeNegateX)
        dx = -dx;
    if (flags & EdgeNegateY)
        dy = -dy;
    bool drew = false;
    if (connector) {
        const double length = p.DistanceTo(q);
        if (length != 0) {
            drew = true;
            if (!dryRun) {
                const double angle = Point2D(dx, dy).Direction();
                if (flags & EdgeMoveOnly) {
                    stripOwner->MovePolar(length, angle);
                } else {
                    ConnectorEdgeArgs edge;
                    edge.length = length;
                    edge.angle = angle;
                    edge.end = connectorEnd;
                    stripOwner->DrawConnectorEdge(edge);
                }
            }
        }
    } else if (dx != 0 || dy != 0) {
        drew = true;
        if (!dryRun)
            stripOwner->MoveOrDrawBy(dx, dy, (flags & EdgeMoveOnly) == 0);
    }
    if (!dryRun)
        SetFlatPointFromPen(reversed ? from : to);
    // Filled in a dry run too, since DrawEdges needs the vector for its callback event before
    // anything is drawn.
    if (vectorOut)
        vectorOut->Set(dx, dy);
    return drew;
}

// Draws start steps, edge and end steps in that order, each continuing from the pen position the
// previous one left. With dryRun it only reports whether any of the three would draw something.
// vectorOut is left untouched when the triangle is rejected, so the caller must preset it to null.
bool DevelopTriStrip::DrawStripEdge(int32_t t, int32_t k, int32_t flags, int32_t connector,
                                    DynPtrArray<Point2D>* cornerList, int32_t dryRun,
                                    Point2D** vectorOut)
{
    if (!cornerList && !dryRun)
        cornerList = CornerListFor(nullptr);
    // Fold-line setbacks record one corner per edge, taken before the start step moves the pen.
    if (setbackKind == 1 && !dryRun)
        AddCorners(cornerList, 1);
    // A connector edge is drawn even if its triangle fails the check.
    if (!connector && !IsValidBuilt(t))
        return false;
    StripEdgeSetback* record = FindEdgeSetback(t, k);
    bool drew = DrawEdgeSetbacks(record, flags, 1, dryRun, cornerList);
    Point2D vector;
    // The call stands to the left of the || so that it runs even when the start steps have already
    // drawn something; the end steps below follow the same pattern.
    drew = EdgeLine(t, k, flags, connector, dryRun, &vector) || drew;
    drew = DrawEdgeSetbacks(record, flags, 0, dryRun, cornerList) || drew;
    if (vectorOut)
        *vectorOut = new Point2D(vector);
    return drew;
}

bool DevelopTriStrip::DrawEdge(int32_t t, int32_t k, int32_t edgeFlags, int32_t connector,
                               DynPtrArray<Point2D>* cornerList)
{
    return DrawStripEdge(t, k, edgeFlags, connector, cornerList, 0, nullptr);
}

// Draws count pairs and leaves the cursor behind them. connectorEdge counts from 0 but refEdge
// from 1, and values below 1 mean no reference edge. A null cursor returns at once, without
// clearing any callback or one-shot phase.
void DevelopTriStrip::DrawEdges(const int32_t*& cursor, int32_t count, int32_t runFlags,
                                int32_t connectorEdge, DynPtrArray<Point2D>* cornerList,
                                int32_t refEdge)
{
    if (!cursor)
        return;
    drawFlags = runFlags;
    // Counts pairs up to a -1 in a first position: 4, 0, 5, 1, -1 gives 2.
    if (count == -1) {
        count = 0;
        while (cursor[2 * count] != -1)
            ++count;
    }
    const int32_t b = refEdge >= 1 ? refEdge - 1 : -1;
    // The mask 0x7a keeps exactly the five edge drawing flags (0x02, 0x08, 0x10, 0x20, 0x40) and
    // strips the run flags.
    const int32_t edgeFlags = runFlags & 0x7a;
    for (int32_t i = 0; i < count; ++i, cursor += 2) {
        const int32_t t = cursor[0], k = cursor[1];
        const bool first = i == 0, last = i == count - 1;
        const int32_t connector = i == connectorEdge ? 1 : 0;
        Point2D* vector = nullptr;
        // The dry run comes first so that an edge with nothing to draw opens no section, sets no
        // notch and calls no callback. The vector is requested only for the first callback; if
        // just the second one is set, its event has a null vector and length 0.
        if (!DrawStripEdge(t, k, edgeFlags, connector, nullptr, 1,
                           HasEdgeCallback() ? &vector : nullptr)) {
            // The passed-over edge still adds as many corners as a drawn one normally would, one
            // for fold-line setbacks and two for angle setbacks, so later corner indexes stay
            // valid.
            AddCorners(cornerList, setbackKind);
            delete vector;
            continue;
        }
        if (runFlags & RunOwnSections) {
            if (IsSeamEdge(i)) {
                stripOwner->StartSeamSection(1, 0, -1);
                // The start notch is also withheld on the edge right after the reference edge.
                const bool blocked = (first && (runFlags & RunNoStartNotchFirst)) ||
                                     (last && (runFlags & RunNoStartNotchLast)) ||
                                     (b != -1 && i == b + 1);
                if ((runFlags & RunStartNotch) && !blocked)
                    AddNotch();
            } else {
                stripOwner->StartSection(1, 0);
            }
        }
        StripEdgeEvent event;
        event.strip = this;
        event.owner = stripOwner;
        event.edgeNumber = i;
        event.vector = vector;
        event.length = vector ? vector->Length() : 0;
        const int32_t position = (first ? 0x02 : 0) | (last ? 0x04 : 0);
        bool skip = false;
        // The first callback answers through event.flags, not its return value: 0x100 removes it
        // and 0x100000 suppresses the drawing of this edge. The section handling and second
        // callback still run for a skipped edge.
        if (HasEdgeCallback()) {
            event.userValue = callbackUser;
            event.flags = 0x01 | position;
            callbackFunction(callbackTarget, &event);
            skip = (event.flags & 0x100000) != 0;
            if (event.flags & 0x100)
                SetEdgeCallback(nullptr, nullptr, nullptr, 0);
        }
        // Without RunOwnSections no section is opened here, so the caller must already have one
        // open or the edge is not drawn.
        if (!skip && stripOwner->currentSection)
            DrawStripEdge(t, k, edgeFlags, connector, cornerList, 0, nullptr);
        // Runs after the edge, with the 0x01 flag off. Here the return value is what counts, and
        // 0x100 in it removes the callback.
        if (HasEdgeCallback2()) {
            event.userValue = callback2User;
            event.flags = position;
            if (callback2Function(callback2Target, &event) & 0x100)
                SetEdgeCallback2(nullptr, nullptr, nullptr, 0);
        }
        if (runFlags & RunOwnSections) {
            // End notches come before the section closes. RunNotchEvery takes precedence over
            // RunNotchLast, and the reference edge never gets one.
            if (!(runFlags & RunPlainSections) && i != b) {
                const bool every = (runFlags & RunNotchEvery) &&
                                   !(last && (runFlags & RunNoNotchAfterLast));
                const bool onlyLast = !(runFlags & RunNotchEvery) &&
                                      (runFlags & RunNotchLast) && last;
                if (every || onlyLast)
                    AddNotch();
            }
            stripOwner->EndSection();
        }
        if (seamPhaseFrom != -1 && (drawFlags & RunSeamMarkers) &&
            stripOwner->IsSeamSectionOpen(1))
            stripOwner->AddSectionMarkers(90, 90);
        if (i == b)
            stripOwner->AddReferencePoint(0, nullptr);
        delete vector;
    }
    if (callbackAutoClear)
        SetEdgeCallback(nullptr, nullptr, nullptr, 0);
    if (callback2AutoClear)
        SetEdgeCallback2(nullptr, nullptr, nullptr, 0);
    if (seamPhaseOneShot) {
        seamPhaseFrom = -1;
        seamPhaseTo = -1;
    }
    // Steps over the terminator so the next run can start from the same cursor. The element after
    // the last pair is read even when count was given, so it must exist.
    if (*cursor == -1)
        ++cursor;
}

// Both callbacks are set to clear themselves, so they last for this run only. Passing null for one
// of them clears any that was set earlier.
void DevelopTriStrip::DrawEdgesWithCallbacks(const int32_t*& cursor, int32_t count,
                                             int32_t runFlags, void* target,
                                             StripEdgeCallback function, void* secondTarget,
                                             StripEdgeCallback secondFunction)
{
    SetEdgeCallback(target, function, nullptr, 1);
    SetEdgeCallback2(secondTarget, secondFunction, nullptr, 1);
    DrawEdges(cursor, count, runFlags, -1, nullptr, -1);
}

// Draws a point list as few straight lines, joining segments whose directions differ by less than
// one degree. Returns the length of the joined lines, which is also added to *lengthOut, so the
// caller must initialise that value; it can then sum several calls.
double DevelopTriStrip::DrawPolyline(DynArray<Point2D>& line, int32_t negateX, int32_t negateY,
                                     int32_t force, double* lengthOut, int32_t moveOnly)
{
    double total = 0;
    Point2D run(0, 0);
    double runDirection = 0;
    bool haveRun = false;
    auto flush = [&]() {
        if (run.IsZero())
            return;
        stripOwner->DrawLineBy(run.X(), run.Y(), force, 0, 0, 0, moveOnly);
        total += run.Length();
        run.Set(0, 0);
    };
    for (int32_t i = 0; i + 1 < line.Count(); ++i) {
        Point2D d = line.At(i + 1) - line.At(i);
        if (negateX)
            d.X() = -d.X();
        if (negateY)
            d.Y() = -d.Y();
        // Repeated points have no direction and would upset the turn test.
        if (d.IsZero())
            continue;
        const double direction = d.Direction();
        double turn = std::fabs(direction - runDirection);
        // Takes the shorter way round the circle: directions 359.5 and 0.25 differ by 359.25,
        // which becomes 0.75 and still joins.
        if (turn > 180)
            turn = 360 - turn;
        if (haveRun && turn >= 1)
            flush();
        // The direction stays that of the run's first segment, so small turns cannot add up
        // unnoticed. Segments at 0, 0.4 and 0.8 degrees join, while one at 1.2 starts a new line.
        if (run.IsZero())
            runDirection = direction;
        haveRun = true;
        run += d;
    }
    flush();
    if (lengthOut)
        *lengthOut += total;
    return total;
}

// Like the four functions after it, this fits either callback slot: as the first it notches before
// the edge, as the second after it. Returning 0 and leaving the flags alone keeps the callback set
// and the edge drawn.
int32_t DevelopTriStrip::NotchAlways(void*, StripEdgeEvent* event)
{
    event->strip->AddNotch();
    return 0;
}

int32_t DevelopTriStrip::NotchUnlessFirst(void*, StripEdgeEvent* event)
{
    if (!(event->flags & 0x02))
        event->strip->AddNotch();
    return 0;
}

int32_t DevelopTriStrip::NotchUnlessLast(void*, StripEdgeEvent* event)
{
    if (!(event->flags & 0x04))
        event->strip->AddNotch();
    return 0;
}

int32_t DevelopTriStrip::NotchIfFirst(void*, StripEdgeEvent* event)
{
    if (event->flags & 0x02)
        event->strip->AddNotch();
    return 0;
}

int32_t DevelopTriStrip::NotchIfLast(void*, StripEdgeEvent* event)
{
    if (event->flags & 0x04)
        event->strip->AddNotch();
    return 0;
}

// ---- fold lines and setbacks ------------------------------------------------

void DevelopTriStrip::AngleExtensions(double a, double s, double t, double* first,
                                      double* second)
{
    // Folds the side angle into its distance from straight, so 135 and 225 both give 45, and 180
    // gives 0, which switches the second part off.
    const double sPrime = s > 180 ? s - 180 : 180 - s;
    double f = 0;
    // The first part is t * tan(a / 2), with 90 degrees answered exactly as t. For a = 45, s = 90
    // and t = 2 the parts are about 0.83 and 2. A bend of zero or less has no first part.
    if (a == 90)
        f = t;
    else if (a > 0)
        f = t * TanDeg(a / 2);
    double g = 0;
    if (sPrime != 0)
        g = TanDeg(std::fabs(a)) * t / SinDeg(sPrime);
    // A tangent or quotient that is not finite is dropped to 0, so it cannot reach the pen as a
    // step.
    if (!std::isfinite(f))
        f = 0;
    if (!std::isfinite(g))
        g = 0;
    *first = f;
    *second = g;
}

// x is the fold angle, so a flat 180 is stored as bend 0 and 135 as 45. A side angle of 0 stands
// for not given and becomes 180, which adds no second part.
void DevelopTriStrip::AddFoldLine(int32_t triangle, int32_t edge, double x, double sideAngle1,
                                  double sideAngle2, int32_t side, int32_t swapEnds)
{
    StripFoldLine* fold = new StripFoldLine;
    fold->triangle = triangle;
    fold->edge = edge;
    fold->bendAngle = 180 - x;
    fold->sideAngle1 = sideAngle1 == 0 ? 180 : sideAngle1;
    fold->sideAngle2 = sideAngle2 == 0 ? 180 : sideAngle2;
    fold->side = side;
    fold->swapEnds = swapEnds;
    foldLines.InsertAt(fold, -1);
    setbackKind = 1;
}

// Works in corner mode only. The angle is read from foldAngles now, so that list must be filled
// first and later changes are not picked up. An index outside the list counts as fold angle 0.
void DevelopTriStrip::AddAngleSetback(int32_t triangle, int32_t edge, int32_t spare1,
                                      int32_t spare2, int32_t angleIndex, int32_t startSide,
                                      int32_t flip)
{
    if (!cornerMode)
        return;
    const double x = angleIndex >= 0 && angleIndex < foldAngles.Count()
                         ? foldAngles.At(angleIndex) : 0.0;
    StripAngleSetback* record = new StripAngleSetback;
    record->triangle = triangle;
    record->edge = edge;
    record->spare1 = spare1;
    record->spare2 = spare2;
    record->angle = 180 - x;
    record->startSide = startSide;
    record->flip = flip;
    angleSetbacks.InsertAt(record, -1);
    setbackKind = 2;
}

StripEdgeSetback* DevelopTriStrip::FindEdgeSetback(int32_t triangle, int32_t edge)
{
    for (int32_t i = 0; i < edgeSetbacks.Count(); ++i) {
        StripEdgeSetback* r = edgeSetbacks.At(i);
        if (r && r->triangle == triangle && r->edge == edge)
            return r;
    }
    return nullptr;
}

StripEdgeSetback* DevelopTriStrip::AddEdgeSetback(int32_t triangle, int32_t edge, int32_t side,
                                                  const Point2D* startVector,
                                                  const Point2D* endVector, double first,
                                                  double second, int32_t cornerSwitch)
{
    // Nothing is recorded unless one part exceeds the tolerance. The negated comparisons make a
    // NaN count as too small as well.
    if (!(first > setbackTolerance) && !(second > setbackTolerance))
        return nullptr;
    StripEdgeSetback* record = FindEdgeSetback(triangle, edge);
    // There is one record per edge. When a second fold reaches the same edge, its steps are
    // appended, while side and cornerSwitch stay as first set.
    if (!record) {
        record = new StripEdgeSetback;
        record->triangle = triangle;
        record->edge = edge;
        record->side = side;
        record->cornerSwitch = cornerSwitch;
        edgeSetbacks.InsertAt(record, -1);
    }
    if (startVector)
        record->startSteps.InsertAt(*startVector, -1);
    if (endVector)
        record->endSteps.InsertAt(*endVector, -1);
    return record;
}

// Finds the four boundary edges that meet the fold's two ends and gives each a step. Pairs 0 and 1
// lie at one end and use sideAngle1, pairs 2 and 3 at the other use sideAngle2. A fold on an edge
// without a neighbour is ignored.
void DevelopTriStrip::AddFoldLineSetbacks(const StripFoldLine& fold)
{
    const int32_t c = fold.triangle;
    if (!Neighbour(c, fold.edge, nullptr, nullptr))
        return;
    int32_t pairs[4][2];
    bool havePairs = true;
    // Without explicit triangles, the boundary edge is number 0 on odd triangles and 2 on even
    // ones. A fold on edge 1 of triangle 4 thus touches edge 0 of triangles 3 and 5 and edge 2 of
    // triangles 6 and 4. A fold naming a boundary edge itself yields no pairs.
    if (triangles.Count() == 0) {
        auto set = [&pairs](int32_t i, int32_t t, int32_t k) {
            pairs[i][0] = t;
            pairs[i][1] = k;
        };
        const bool odd = c % 2 != 0;
        if (fold.edge == 1 && odd) {
            set(0, c, 0); set(1, c + 2, 0); set(2, c + 1, 2); set(3, c - 1, 2);
        } else if (fold.edge == 1) {
            set(0, c - 1, 0); set(1, c + 1, 0); set(2, c + 2, 2); set(3, c, 2);
        } else if (fold.edge == 2 && odd) {
            set(0, c + 1, 2); set(1, c - 1, 2); set(2, c - 2, 0); set(3, c, 0);
        } else if (fold.edge == 0 && !odd) {
            set(0, c, 2); set(1, c - 2, 2); set(2, c - 1, 0); set(3, c + 1, 0);
        } else {
            havePairs = false;
        }
    } else {
        int32_t d = -1, dk = -1;
        Neighbour(c, fold.edge, &d, &dk);
        const int32_t cb = BoundaryEdge(c, -1), cd = BoundaryEdge(d, -1);
        if (cb == -1 || cd == -1)
            return;
        // The edge numbers 0, 1 and 2 add up to 3, so subtracting the fold edge and the boundary
        // edge leaves the third: fold 1 and boundary 0 give 2. The next triangle along the strip
        // lies across it.
        const int32_t thirdB = 3 - fold.edge - cb, thirdD = 3 - dk - cd;
        int32_t tb = -1, tbk = -1, td = -1, tdk = -1;
        Neighbour(c, thirdB, &tb, &tbk);
        Neighbour(d, thirdD, &td, &tdk);
        const int32_t list[4][2] = {{c, cb}, {td, BoundaryEdge(td, tdk)}, {d, cd},
                                    {tb, BoundaryEdge(tb, tbk)}};
        for (int32_t i = 0; i < 4; ++i) {
            // Swapping reads the list backwards, which exchanges the side angles of the two ends
            // and also the start and end roles. It has an effect only for explicit triangles.
            const int32_t j = fold.swapEnds ? 3 - i : i;
            pairs[i][0] = list[j][0];
            pairs[i][1] = list[j][1];
        }
    }
    if (!havePairs)
        return;
    const int32_t n = UpdateTriangleCount();
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t t = pairs[i][0];
        // Near the ends of the strip some of the four triangles do not exist; their pairs are
        // dropped and the others still get steps.
        if (t < 0 || t >= n || pairs[i][1] < 0)
            continue;
        double f = 0, g = 0;
        AngleExtensions(fold.bendAngle, i < 2 ? fold.sideAngle1 : fold.sideAngle2, thickness, &f,
                        &g);
        // Steps run along the x axis. On even triangles of an implicit strip they point the other
        // way, so a step of 3 becomes (-3, 0) there and (3, 0) on odd ones.
        const double rotation = (triangles.Count() > 0 || t % 2 != 0) ? 0 : 180;
        const Point2D step = StripStepVector(f + g, rotation);
        const bool endStep = i == 0 || i == 2;
        AddEdgeSetback(t, pairs[i][1], fold.side, endStep ? nullptr : &step,
                       endStep ? &step : nullptr, f, g, 0);
    }
}

// Turns the registered folds into edge records and must run before drawing. If there are fold
// lines, the angle setbacks are not used at all. Steps are appended to existing records, so a
// second call with the same folds would add them again.
void DevelopTriStrip::ComputeSetbacks(double materialThickness, int32_t ownSection)
{
    thickness = materialThickness;
    setbackSection = ownSection;
    if (foldLines.Count() > 0) {
        for (int32_t i = 0; i < foldLines.Count(); ++i)
            if (foldLines.At(i))
                AddFoldLineSetbacks(*foldLines.At(i));
        return;
    }
    for (int32_t i = 0; i < angleSetbacks.Count(); ++i) {
        const StripAngleSetback* r = angleSetbacks.At(i);
        if (!r)
            continue;
        double f = 0, g = 0;
        AngleExtensions(r->angle, r->otherAngle, thickness, &f, &g);
        const double rotation = triangles.Count() > 0 ? (r->flip ? 0 : 180)
                                                      : (r->triangle % 2 != 0 ? 0 : 180);
        // Only the first part is used, since otherAngle stays at 180 and the second part is 0. The
        // final 1 passed below as cornerSwitch makes the drawing put a corner in the middle of the
        // setback.
        const Point2D step = StripStepVector(f, rotation);
        AddEdgeSetback(r->triangle, r->edge, 1, r->startSide ? &step : nullptr,
                       r->startSide ? nullptr : &step, f, 0, 1);
    }
}

bool DevelopTriStrip::DrawEdgeSetbacks(StripEdgeSetback* record, int32_t edgeFlags,
                                       int32_t startSide, int32_t dryRun,
                                       DynPtrArray<Point2D>* cornerList)
{
    // Mirroring swaps the ends of the edge, so start steps are then taken from endSteps and the
    // reverse. The record's side selects which mirror flag matters: X when nonzero, otherwise Y.
    const bool mirrored = record && (record->side ? (edgeFlags & EdgeNegateX)
                                                  : (edgeFlags & EdgeNegateY)) != 0;
    DynArray<Point2D>* steps = nullptr;
    if (record)
        steps = (startSide != 0) != mirrored ? &record->startSteps : &record->endSteps;
    if (!steps || steps->Count() == 0) {
        // Angle setbacks count on one corner at each end of an edge, so an end without steps
        // records one too.
        if (setbackKind == 2 && !dryRun)
            AddCorners(cornerList, 1);
        return false;
    }
    bool drew = false;
    for (int32_t i = 0; i < steps->Count(); ++i) {
        const Point2D step = steps->At(i);
        if (std::fabs(step.X()) >= setbackTolerance || std::fabs(step.Y()) >= setbackTolerance) {
            drew = true;
            if (dryRun)
                continue;
            const double x = (edgeFlags & EdgeNegateX) ? -step.X() : step.X();
            const double y = (edgeFlags & EdgeNegateY) ? -step.Y() : step.Y();
            const int32_t draw = (edgeFlags & EdgeMoveOnly) == 0;
            if (setbackSection)
                BeginSetbackSection();
            stripOwner->MoveOrDrawBy(x, y, draw);
            // The step is made twice with a corner between them: a step of 1.2 moves the pen by
            // 2.4 in all and records the corner at 1.2.
            if (record->cornerSwitch) {
                AddCorners(cornerList, 1);
                stripOwner->MoveOrDrawBy(x, y, draw);
            }
            if (setbackSection)
                BeginSetbackSection();
        } else if (record->cornerSwitch && !dryRun) {
            AddCorners(cornerList, 1);
        }
    }
    return drew;
}

// Adds a bend to the work part for each listed fold angle, with the distance between two recorded
// corners as its length. Entry i of angleIndexes, which ends with -1, belongs to entries 2i and 2i
// + 1 of cornerPairs. Flat folds and pairs with a corner outside the list are passed over.
void DevelopTriStrip::AddBendLines(const int32_t* angleIndexes, const int32_t* cornerPairs,
                                   int32_t flag)
{
    if (!cornerMode || !angleIndexes || !cornerPairs)
        return;
    Part* part = stripOwner->GetWorkPart(-1);
    if (!part)
        return;
    for (int32_t i = 0; angleIndexes[i] != -1; ++i) {
        const int32_t index = angleIndexes[i];
        const double x = index >= 0 && index < foldAngles.Count() ? foldAngles.At(index) : 0.0;
        if (x == 180)
            continue;
        const int32_t a = cornerPairs[2 * i], b = cornerPairs[2 * i + 1];
        if (a < 0 || b < 0 || a >= corners.Count() || b >= corners.Count())
            continue;
        const double length = corners.At(a)->DistanceTo(*corners.At(b));
        // The bend is signed: a fold angle of 135 gives 45 and 225 gives -45.
        part->AddBend(length, x > 180 ? -(x - 180) : 180 - x, flag, 1, 0);
    }
}
