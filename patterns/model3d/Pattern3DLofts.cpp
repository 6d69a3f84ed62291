// Lofts between two curves, and skins between two duct ends: flat sides,
// corner arcs, split ends and runs.
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <memory>

#include "database/VokDatabase.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/Quadstrip3D.h"
#include "patterns/model3d/Trifan3D.h"
#include "patterns/model3d/TristripSurface3D.h"
#include "patterns/model3d/QuadEdgeRules.h"
#include "patterns/model3d/SurfaceSegmentInfo.h"

namespace {

// Used both as the distance at which points count as one and as the tolerance between unit
// directions.
const double kLoftNear = 0.001;
const int32_t kFlatSideBit = 0x2000;

double LoftTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

Point3D LoftEndPoint(const DuctEnd& end, int32_t i)
{
    // A position the outline does not hold gives a default point and no error, so callers that may
    // run past a short outline test HoldsPosition first.
    Point3D* p = end.PointAt(i);
    return p ? *p : Point3D();
}

bool HoldsPosition(const DuctEnd& end, int32_t i)
{
    return end.PointAt(i) != nullptr;
}

bool IsSharpRectEnd(const DuctEnd& end)
{
    return end.Type != 11 && end.RadW <= 0 && end.RadD <= 0;
}

// Which sides of a four-sided end have straight parts; parts is 8 when
// both have, else 4.
void EndSideFlags(const DuctEnd& end, bool& hasW, bool& hasD, int32_t& parts)
{
    // The straight part is what the two corner radii leave over: width 400 with radius 50 leaves
    // 300, width 100 with radius 50 leaves none. An end without any straight part also gets 4
    // parts.
    hasW = std::fabs(end.Width - 2 * end.RadW) > 0.001;
    hasD = std::fabs(end.Depth - 2 * end.RadD) > 0.001;
    parts = hasW && hasD ? 8 : 4;
}

// Tag of the developed piece that holds a ring position: pieces are
// numbered from 1 in the order of the record's start positions; a position
// before the first start belongs to the last piece. Without start
// positions the given tag. A record with a pattern gives that pattern's tag
// of the piece.
int32_t PieceTagAt(SurfaceSegmentInfo* segments, int32_t position, int32_t fallback)
{
    if (!segments || !segments->positions || segments->positions->Count() == 0)
        return fallback;
    if (segments->pattern)
        return static_cast<int32_t>(segments->TagAt(position, 0, 0));
    DynArray<int32_t>& starts = *segments->positions;
    // The last piece is the initial answer, for positions before the first start. The starts need
    // not be sorted: with starts 5, 20, 12, position 14 finds start 12 and gives tag 3, and
    // position 3 finds none and also gives tag 3. Of equal starts the first one wins.
    int32_t piece = starts.Count() - 1;
    int32_t best = -1;
    for (int32_t p = 0; p < starts.Count(); ++p) {
        int32_t s = starts.At(p);
        if (s <= position && s > best) {
            best = s;
            piece = p;
        }
    }
    return piece + 1;
}

int32_t ComposeSkinValue(const DuctEnd& a, const DuctEnd& b, int32_t outline)
{
    // Bit 0 is set when neither end has type 1 and bit 1 when an outline is wanted;
    // AddSkinBetweenEnds places the surface number above these two bits.
    return (a.Type != 1 && b.Type != 1 ? 1 : 0) | (outline ? 2 : 0);
}

// The three positions of flat side s of a four-sided end.
void SidePositions(int32_t s, int32_t nsc, int32_t out[3])
{
    // The ring has nsc + 8 positions, and each side is a middle point with its two neighbours. For
    // nsc = 32 the sides are 39-0-1, 9-10-11, 19-20-21 and 29-30-31; the gaps between them are the
    // corner arcs of AddCornerSkin. Side 0 wraps round the end of the ring.
    int32_t first = 0;
    switch (s) {
    case 0:
        out[0] = nsc + 7;
        out[1] = 0;
        out[2] = 1;
        return;
    case 1:
        first = nsc / 4 + 1;
        break;
    case 2:
        first = nsc / 2 + 3;
        break;
    default:
        first = (3 * nsc) / 4 + 5;
        break;
    }
    out[0] = first;
    out[1] = first + 1;
    out[2] = first + 2;
}

Ellipse3D* CopyOfCurve(const Ellipse3D& curve)
{
    // The copy belongs to the caller, who must delete it.
    return static_cast<Ellipse3D*>(curve.Clone());
}

// A curve runs upwards when its end lies above its start.
bool RunsUpwards(const Ellipse3D& curve)
{
    // Start and end at the same height count as not upwards.
    return curve.GetEndPoint().y > curve.GetStartPoint().y;
}

} // namespace

// ---- lofts ------------------------------------------------------------------

void Pattern3D::AddLoft(Ellipse3D* a, Ellipse3D* b, const LoftOptions& o)
{
    if (!a || !b)
        return;
    // EqualiseCurves draws the surface itself when it sets a flag, and then nothing is left to do.
    // It works on copies, so a and b reach the loop below unchanged.
    if (o.equalise) {
        bool doneA = false, doneB = false;
        EqualiseCurves(a, b, doneA, doneB, o.reverseB);
        if (doneA || doneB)
            return;
    }
    // The face number sits above the two low bits and bit 0 is set: face 3 gives 13. The counter
    // moves on at once, so the next loft gets another number.
    const int32_t value = 1 + 4 * faceNumber;
    ++faceNumber;
    const int32_t second = o.allSecondEdges ? 15 : -1;
    int32_t end = o.endSegment == -1 ? a->SegmentCount() : o.endSegment;
    // Segments beyond either curve are not read.
    if (end > a->SegmentCount())
        end = a->SegmentCount();
    const int32_t first = o.firstSegment < 0 ? 0 : o.firstSegment;
    // A strip needs every segment of B, or it would bridge gaps.
    std::unique_ptr<Quadstrip3D> strip;
    std::unique_ptr<TristripSurface3D> triangleStrip;
    // Single faces are needed when they are collected or carry a tag. Otherwise one strip replaces
    // the quads, provided B reaches as far as the last segment used.
    if (!o.collect && o.tag == 0 && end <= b->SegmentCount() && CanUseStrips()) {
        if (o.triangles)
            triangleStrip.reset(new TristripSurface3D());
        else
            strip.reset(new Quadstrip3D());
    }
    for (int32_t i = first; i < end; ++i) {
        // Edge bits follow the corner order c1, c2, c3, c4: bit 1 is the line c1-c2 across the
        // start and bit 4 the line c3-c4 across the end. The value 10 therefore means the two
        // lines along the curves.
        int32_t edges = o.edges;
        if (i == first && o.closeStart)
            edges |= 1;
        else if (i == end - 1 && o.closeEnd)
            edges |= 4;
        // With reverseB the segments of B are taken from the far end and their end points
        // exchanged as well, so that the quads do not twist. With end = 8, segment 0 of A meets
        // segment 7 of B.
        const int32_t j = o.reverseB ? end - 1 - i : i;
        if (j < 0 || j >= b->SegmentCount())
            continue;
        const Point3D c1 = a->SegmentStart(i), c4 = a->SegmentEnd(i);
        const Point3D c2 = o.reverseB ? b->SegmentEnd(j) : b->SegmentStart(j);
        const Point3D c3 = o.reverseB ? b->SegmentStart(j) : b->SegmentEnd(j);
        if (o.collect) {
            Facet3D* face = new Facet3D;
            face->Set(c1, c2, c3, c4, static_cast<uint32_t>(edges), second, 0, 0, 0,
                      static_cast<uint32_t>(value), 0, o.tag);
            // The collected face goes into the caller's list instead of the model.
            o.collect->InsertAt(face, -1);
            continue;
        }
        if (strip) {
            // The first segment opens the strip with its start pair and every segment adds its end
            // pair, so n segments give n + 1 pairs. This relies on each segment starting where the
            // one before it ended.
            if (strip->IsEmpty())
                strip->AddPair(c1, c2);
            strip->AddPair(c4, c3);
            continue;
        }
        if (triangleStrip) {
            if (triangleStrip->IsEmpty()) {
                triangleStrip->AddPoint(c1);
                triangleStrip->AddPoint(c2);
            }
            triangleStrip->AddPoint(c4);
            triangleStrip->AddPoint(c3);
            continue;
        }
        AddQuad(c1, c2, c3, c4, edges, second, o.triangles, 0, value, -1, 0, 0, o.tag);
    }
    if (strip && !strip->IsEmpty()) {
        // A strip has one set of edge flags for its whole length, so the closing lines are added
        // here and not per segment.
        strip->SetEdgeFlags(o.edges | (o.closeStart ? 1 : 0) | (o.closeEnd ? 4 : 0));
        strip->SetSecondGroup(SecondSkinFlag());
        // A strip whose one side is a single point is a fan.
        if (Trifan3D* fan = strip->ToTrifan())
            AddDef3D(fan);
        else
            AddDef3D(strip.release());
    }
    if (triangleStrip && !triangleStrip->IsEmpty()) {
        triangleStrip->SetEdgeFlags(o.edges | (o.closeStart ? 1 : 0) | (o.closeEnd ? 4 : 0));
        triangleStrip->SetSecondGroup(SecondSkinFlag());
        AddDef3D(triangleStrip.release());
    }
}

void Pattern3D::AddCurveWall(Ellipse3D* curve, double height)
{
    if (!curve)
        return;
    // The wall is built against a raised copy, so the caller's curve does not move. AddLoft copies
    // points out of the curves, which lets the copy be deleted right after.
    Ellipse3D* raised = CopyOfCurve(*curve);
    raised->Translate(Point3D(0, 0, height));
    LoftOptions o;
    o.edges = 10;
    AddLoft(curve, raised, o);
    delete raised;
}

void Pattern3D::AddLoftRaised(Ellipse3D* a, Ellipse3D* b, double height)
{
    if (!a || !b)
        return;
    // Both curves are copied before lifting, which leaves the originals at their own height for
    // further lofts.
    Ellipse3D* ra = CopyOfCurve(*a);
    Ellipse3D* rb = CopyOfCurve(*b);
    ra->Translate(Point3D(0, 0, height));
    rb->Translate(Point3D(0, 0, height));
    LoftOptions o;
    o.edges = 10;
    AddLoft(ra, rb, o);
    delete ra;
    delete rb;
}

namespace {

Pattern3D::LoftOptions WholeCurveLoft(int32_t edges, int32_t triangles, int32_t closeStart,
                                      int32_t closeEnd, int32_t tag)
{
    Pattern3D::LoftOptions o;
    o.edges = edges;
    o.triangles = triangles;
    o.closeStart = closeStart;
    o.closeEnd = closeEnd;
    o.tag = tag;
    return o;
}

} // namespace

void Pattern3D::AddLoftAllEdges(Ellipse3D* a, Ellipse3D* b, int32_t edges, int32_t triangles,
                                int32_t closeStart, int32_t closeEnd, int32_t tag)
{
    LoftOptions o = WholeCurveLoft(edges, triangles, closeStart, closeEnd, tag);
    // All second edges are switched on here, which is the one difference from AddLoftPlain.
    o.allSecondEdges = 1;
    AddLoft(a, b, o);
}

void Pattern3D::AddLoftPlain(Ellipse3D* a, Ellipse3D* b, int32_t edges, int32_t triangles,
                             int32_t closeStart, int32_t closeEnd, int32_t tag)
{
    AddLoft(a, b, WholeCurveLoft(edges, triangles, closeStart, closeEnd, tag));
}

void Pattern3D::AddLoftReverseSecond(Ellipse3D* a, Ellipse3D* b, int32_t edges,
                                     int32_t triangles, int32_t closeStart, int32_t closeEnd,
                                     int32_t tag)
{
    LoftOptions o = WholeCurveLoft(edges, triangles, closeStart, closeEnd, tag);
    o.reverseB = 1;
    AddLoft(a, b, o);
}

void Pattern3D::AddLoftMatched(Ellipse3D* a, Ellipse3D* b, int32_t reverseA, int32_t swap,
                               int32_t equalise)
{
    if (!a || !b)
        return;
    Ellipse3D* turned = nullptr;
    // Curves that run in opposite vertical directions would give a twisted surface, so one of them
    // is reversed in place; reverseA chooses which. It is the caller's object and has to be turned
    // back before returning.
    if (RunsUpwards(*a) != RunsUpwards(*b)) {
        turned = reverseA ? a : b;
        turned->Reverse();
    }
    bool doneA = false, doneB = false;
    if (equalise)
        EqualiseCurves(a, b, doneA, doneB, swap);
    // A set flag means EqualiseCurves has already drawn the surface. Otherwise swap decides which
    // curve comes first, and with it the way round of the faces.
    if (!doneA && !doneB) {
        LoftOptions o;
        o.edges = 10;
        if (swap)
            AddLoft(b, a, o);
        else
            AddLoft(a, b, o);
    }
    // Undoes the reversal above on the same curve; a return placed before this line would leave
    // the caller's curve turned.
    if (turned)
        turned->Reverse();
}

void Pattern3D::AddLoftFlipped(Ellipse3D* a, Ellipse3D* b, const LoftOptions& options)
{
    if (!a || !b)
        return;
    // Reversing both curves keeps their segments paired but turns the faces the other way round.
    // The second pair of calls restores the caller's curves.
    a->Reverse();
    b->Reverse();
    LoftOptions o = options;
    // Equalising and the tag are dropped from a copy of the options, so the caller's set stays as
    // it was.
    o.equalise = 0;
    o.tag = 0;
    AddLoft(a, b, o);
    a->Reverse();
    b->Reverse();
}

namespace {

// Triangles from the point to segments from .. to - 1 of the curve, as a
// fan of AddCap with its plain edges (reversed: the curve walked backwards).
void FanCurveTail(Pattern3D& model, const Ellipse3D& curve, int32_t from, int32_t to,
                  const Point3D& centre, bool reverse)
{
    const int32_t value = model.PassFlags(1);
    for (int32_t k = from; k < to; ++k) {
        // Backwards, the segments run from the last to the first with their ends exchanged: from 4
        // to 7 gives segments 6, 5, 4.
        const int32_t i = reverse ? to - 1 - (k - from) : k;
        const Point3D s = reverse ? curve.SegmentEnd(i) : curve.SegmentStart(i);
        const Point3D e = reverse ? curve.SegmentStart(i) : curve.SegmentEnd(i);
        model.AddTriangle(centre, s, e, 2, -1, value, -1, 0, 0, 0);
    }
}

} // namespace

// Handles curve pairs that cannot be joined segment by segment. A flag set on return tells the
// caller not to loft the pair; with both false nothing has been drawn and the caller does the
// loft.
void Pattern3D::EqualiseCurves(Ellipse3D* a, Ellipse3D* b, bool& doneA, bool& doneB,
                               int32_t reverse)
{
    doneA = false;
    doneB = false;
    if (!a || !b)
        return;
    // Removing short segments changes a curve, so it is done on copies that are deleted at the
    // end.
    Ellipse3D* ca = CopyOfCurve(*a);
    Ellipse3D* cb = CopyOfCurve(*b);
    // The start points are read before the removal, because a curve that is used up by it still
    // has to supply the centre of the cap.
    const Point3D startA = ca->GetStartPoint(), startB = cb->GetStartPoint();
    doneA = ca->RemoveShortSegments(kLoftNear);
    doneB = cb->RemoveShortSegments(kLoftNear);
    // When one curve is used up, the surface is a cap from its start point over the other curve.
    // When both are, nothing is drawn and both flags stay set.
    if (doneA && !doneB)
        AddCap(cb, startA, 0, 0, 0, reverse, nullptr, -1, 0, 0);
    else if (doneB && !doneA)
        AddCap(ca, startB, 0, 0, 0, reverse ? 0 : 1, nullptr, -1, 0, 0);

    const int32_t na = ca->SegmentCount(), nb = cb->SegmentCount();
    if (!doneA && !doneB && na != nb) {
        const bool aLonger = na > nb;
        const int32_t shorter = aLonger ? nb : na;
        const Ellipse3D& longer = aLonger ? *ca : *cb;
        const Ellipse3D& other = aLonger ? *cb : *ca;
        // The tail of B is fanned reversed with the flag, A's without it.
        const bool fanReversed = aLonger ? reverse == 0 : reverse != 0;
        // The surplus segments of the longer curve are fanned to the end point of the shorter one,
        // and the common part is lofted. With 10 and 7 segments, segments 7 to 9 become triangles
        // and 0 to 6 quads.
        FanCurveTail(*this, longer, shorter, longer.SegmentCount(), other.GetEndPoint(),
                     fanReversed);
        // Equalising is not requested in these options: it would lead back here with the same
        // unequal counts, without end.
        LoftOptions o;
        o.edges = 10;
        o.endSegment = shorter;
        if (reverse)
            AddLoft(cb, ca, o);
        else
            AddLoft(ca, cb, o);
        // Both flags are set although neither curve was used up, because the surface is now
        // complete.
        doneA = true;
        doneB = true;
    }
    delete ca;
    delete cb;
}

// ---- skins between duct ends ------------------------------------------------

void Pattern3D::AddSkinBetweenEndsPlain(DuctEnd* a, DuctEnd* b, int32_t, int32_t surfaceNumber,
                                        int32_t tag, SurfaceSegmentInfo* segments)
{
    SkinOptions o;
    o.surfaceNumber = surfaceNumber;
    o.surfaceTag = tag;
    o.segments = segments;
    AddSkinBetweenEnds(a, b, o);
}

void Pattern3D::AddSkinBetweenEnds(DuctEnd* a, DuctEnd* b, const SkinOptions& o)
{
    if (!a || !b || a->Count() == 0 || b->Count() == 0)
        return;
    // The skinning state and the end types changed below last for this call only. An exit after
    // this point must restore both types and clear skinning, as the cylinder exit does.
    skinning = 1;
    // Judged before the types are changed, since an end of type 11 does not count as sharp.
    skinEndsSharp = (IsSharpRectEnd(*a) && IsSharpRectEnd(*b)) || (a->Type == 1 && b->Type == 1);
    const int32_t typeA = a->Type, typeB = b->Type;
    // Two ends of type 11 pass as type 2 for the time of the call, which opens the cylinder and
    // round skin branches to them.
    if (typeA == 11 && typeB == 11) {
        a->Type = 2;
        b->Type = 2;
    }

    const double tol = LoftTolerance();
    bool strips = CanUseStrips();
    // Tags, piece records and edge rules need separate faces, so each of them rules out strips
    // here. The list of used tags is emptied for the new skin.
    if (o.surfaceTag != 0 || o.segments) {
        strips = false;
        if (o.segments)
            o.segments->usedTags.RemoveAll();
    } else if (o.rules && !o.rules->IsEmpty()) {
        strips = false;
    }
    // Two coaxial round ends of one radius make one cylinder.
    if (strips && a->Type == 2 && b->Type == 2 && !a->SkinFlag && !b->SkinFlag
        && a->Centre.DistanceTo(b->Centre) > tol && std::fabs(a->RadD - b->RadD) < tol
        && std::fabs(a->RadD) >= tol && a->Count() == b->Count()
        && AddCoaxialCylinder(a, b, o.edgesOff, o.edgeOptions)) {
        a->Type = typeA;
        b->Type = typeB;
        skinning = 0;
        return;
    }
    const int32_t nsc = a->NSC;
    // Positions are joined by equal index, so ends with different NSC get no skin from this
    // method.
    if (nsc == b->NSC) {
        // Surface number 5 with an outline and neither end of type 1 gives 3 | 20 = 23.
        const int32_t value = ComposeSkinValue(*a, *b, o.outline) | (o.surfaceNumber << 2);
        const bool rounded = a->RadW > 0 || a->RadD > 0 || b->RadW > 0 || b->RadD > 0;
        if (!calculationOnly && displayShell && a->Type == 2 && b->Type == 2
            && o.sideMask == 15 && strips) {
            AddRoundSkin(a, b, o.triangles, o.edgesOff, o.outline, value,
                         o.edgeOptions | (o.roundSkinOption ? 1 : 0));
        } else if (a->Inserted.Polygonal || b->Inserted.Polygonal) {
            // The branches go from special to general: a polygonal end is tested before added
            // points, and the plain four-sided skin is what remains.
            AddSectionedSkin(a, b, o.edgeOptions & 0x10, o.surfaceTag, o.segments);
        } else if (a->Inserted.AddedPoints != 0) {
            AddSplitEndSkin(a, b, o, rounded ? 1 : 0, value);
        } else {
            const bool corners = rounded || a->SkinMode || b->SkinMode;
            // Bit 0x2000 is where bit 11 of the surface number lands after the shift by two. For
            // numbers below 2048 it is free, and the exclusive or sets it.
            const int32_t flatValue = value ^ kFlatSideBit;
            // Side and corner alternate, side s before corner s, so the faces come out in ring
            // order.
            for (int32_t s = 0; s < 4; ++s) {
                if (!(o.sideMask & (1 << s)))
                    continue;
                int32_t pos[3];
                SidePositions(s, nsc, pos);
                // In a calculation, side 0 is cut at position 0: this half comes first and the
                // other half, from nsc + 7 to 0, is added after the loop. The faces then start and
                // finish at position 0.
                if (s == 0 && calculationOnly) {
                    AddQuad(LoftEndPoint(*a, 0), LoftEndPoint(*b, 0), LoftEndPoint(*b, 1),
                            LoftEndPoint(*a, 1), 0, -1, 0, 0, flatValue);
                } else {
                    if (o.segments) {
                        o.segments->trianglePositions[0] = pos[0];
                        o.segments->trianglePositions[1] = pos[1];
                        // The second half of side 0 starts at position 0, which may lie inside the
                        // last piece. Unless 0 is itself a start, nsc + 8 is used, a value past
                        // the ring, so that PieceTagAt finds the piece with the highest start.
                        if (s == 0)
                            o.segments->trianglePositions[1] =
                                o.segments->positions && o.segments->positions->Find(0) >= 0
                                ? 0
                                : nsc + 8;
                    }
                    if (o.rules)
                        for (int32_t k = 0; k < 3; ++k)
                            o.rules->sidePositions[k] = pos[k];
                    Point3D pa[3], pb[3];
                    for (int32_t k = 0; k < 3; ++k) {
                        pa[k] = LoftEndPoint(*a, pos[k]);
                        pb[k] = LoftEndPoint(*b, pos[k]);
                    }
                    // Exchanging the outer points on both ends turns the side's faces round; the
                    // middle points stay.
                    if (o.swap) {
                        Point3D t = pa[0];
                        pa[0] = pa[2];
                        pa[2] = t;
                        t = pb[0];
                        pb[0] = pb[2];
                        pb[2] = t;
                    }
                    // A side beyond a short outline is left out.
                    if (HoldsPosition(*a, pos[0]) && HoldsPosition(*a, pos[2])
                        && HoldsPosition(*b, pos[0]) && HoldsPosition(*b, pos[2])) {
                        // The side's settings are filled in afresh for each side, so nothing
                        // carries over from the one before.
                        SideSkinArgs side;
                        side.outline = o.outline;
                        side.value = s == 1 ? (value | kFlatSideBit) : flatValue;
                        side.sideKind = o.mode;
                        side.sideEdgeOption = o.sideEdgeOption;
                        side.tag = o.surfaceTag;
                        side.segments = o.segments;
                        side.rules = o.rules;
                        AddSideSkin(pa, pb, side);
                    }
                }
                if (corners)
                    AddCornerSkin(s, a, b, o, value);
            }
            if ((o.sideMask & 1) && calculationOnly)
                AddQuad(LoftEndPoint(*a, nsc + 7), LoftEndPoint(*b, nsc + 7), LoftEndPoint(*b, 0),
                        LoftEndPoint(*a, 0), 0, -1, 0, 0, flatValue);
        }
    }

    a->Type = typeA;
    b->Type = typeB;
    skinning = 0;
}

// Joins three points of one end to three of the other, as one quad when both outlines run straight
// through the middle point and as two otherwise. False means that nothing was added.
bool Pattern3D::AddSideSkin(const Point3D* a, const Point3D* b, const SideSkinArgs& s)
{
    if (!a || !b)
        return false;
    // A side that shrinks to a point on both ends has no area and is left out. A calculation keeps
    // it, and a side that shrinks on one end only is still drawn.
    if (!calculationOnly && a[0].IsNear(a[1], kLoftNear) && a[1].IsNear(a[2], kLoftNear)
        && b[0].IsNear(b[1], kLoftNear) && b[1].IsNear(b[2], kLoftNear))
        return false;

    // The directions of the two halves are compared on each end separately; a bend on either end
    // forces two quads.
    bool straight = a[0].Minus(a[1]).Unit(true).IsNear(a[1].Minus(a[2]).Unit(true), kLoftNear)
        && b[0].Minus(b[1]).Unit(true).IsNear(b[1].Minus(b[2]).Unit(true), kLoftNear);
    int32_t tagFirst = s.tag, tagSecond = s.tag;
    if (s.segments && s.segments->trianglePositions[0] != -1
        && s.segments->trianglePositions[1] != -1) {
        // The halves may lie in different pieces and need their own tags, so the side is split
        // even if it is straight.
        straight = false;
        tagFirst = PieceTagAt(s.segments, s.segments->trianglePositions[0], s.tag);
        tagSecond = PieceTagAt(s.segments, s.segments->trianglePositions[1], s.tag);
    }
    const int32_t third = s.outline ? 10 : 0;

    if (!straight || s.rules || calculationOnly) {
        // The middle edge between the two halves stays hidden.
        if (s.rules) {
            s.rules->currentIndex = s.rules->sidePositions[0];
            s.rules->nextIndex = s.rules->sidePositions[1];
        }
        // The value 11 is 1 + 2 + 8 and omits bit 4, the line b1-a1; the second quad's 14 omits
        // bit 1, the same line seen from the other half. An override replaces the first edge set
        // only.
        AddQuadEx(a[0], b[0], b[1], a[1], s.edgeOverride ? s.edgeOverride : 11, 11, 0, third,
                  s.value, -1, 0, 0, tagFirst, s.segments, s.rules);
        if (s.rules) {
            s.rules->currentIndex = s.rules->sidePositions[1];
            s.rules->nextIndex = s.rules->sidePositions[2];
        }
        AddQuadEx(a[1], b[1], b[2], a[2], s.edgeOverride ? s.edgeOverride : 14, 14, 0, third,
                  s.value, -1, 0, 0, tagSecond, s.segments, s.rules);
    } else {
        int32_t edges = s.edgeOverride ? s.edgeOverride : 15;
        // Option 24 comes before the side kind, and both replace an edge override.
        if (s.sideEdgeOption == 24)
            edges = 8;
        else if (s.sideKind == 1 || s.sideKind == 2)
            edges = 0;
        AddQuad(a[0], b[0], b[2], a[2], edges, -1, 0, third, s.value, -1, 0, 0, s.tag,
                s.segments);
    }
    if (s.segments) {
        // The positions apply to one side. Left in place, they would give the next side the tags
        // of this one.
        s.segments->trianglePositions[0] = -1;
        s.segments->trianglePositions[1] = -1;
    }
    return true;
}

// Skins arc n, the part of the ring between side n and the next side, from position h to position
// g.
void Pattern3D::AddCornerSkin(int32_t n, DuctEnd* a, DuctEnd* b, const SkinOptions& o,
                              int32_t value)
{
    if (!a || !b || n < 0 || n > 3)
        return;
    const int32_t nsc = a->NSC;
    const int32_t split = a->Inserted.AddedPoints;
    int32_t h = 0, g = 0;
    if (split == 0) {
        // For nsc = 32, corner 1 runs from 11 to 19, which is eight quads between the last point
        // of side 1 and the first of side 2.
        h = n * (nsc / 4 + 2) + 1;
        g = h + nsc / 4;
    } else {
        bool hasW = false, hasD = false;
        int32_t k = 4;
        EndSideFlags(*a, hasW, hasD, k);
        // Added points push the arcs apart: d is their number on each straight half and r the
        // length of a quarter ring. With 57 points and 16 added ones on an end with both straight
        // parts, d = 2 and r = 14, so corner 0 runs from 3 to 11 and corner 3 from 45 to 53.
        const int32_t m = (nsc + 8) / k, d = split / k, r = (a->Count() - 1) / 4;
        if (hasW && hasD) {
            h = n * r + d + 1;
            g = n == 3 ? a->Count() - d - 2 : (n + 1) * r - d - 1;
        } else if (hasW) {
            // Only the width sides have added points here, so d moves just the arc ends that touch
            // them. With nsc = 32 and 8 added points the arcs are 3-9, 11-17, 23-29 and 31-37, and
            // the runs of AddSplitEndSkin fill 17-23 and 37-3.
            const int32_t from[4] = {d + 1, m + 1, 2 * m + d + 1, 3 * m + 1};
            const int32_t to[4] = {m - 1, 2 * m - d - 1, 3 * m - 1, 4 * m - d - 1};
            h = from[n];
            g = to[n];
        } else if (hasD) {
            // The mirrored case for the depth sides: the same numbers give 1-7, 13-19, 21-27 and
            // 33-39.
            const int32_t from[4] = {1, m + d + 1, 2 * m + 1, 3 * m + d + 1};
            const int32_t to[4] = {m - d - 1, 2 * m - 1, 3 * m - d - 1, 4 * m - 1};
            h = from[n];
            g = to[n];
        } else {
            return;
        }
    }

    // A straight part on either end is enough to call for a line where the arc meets the side.
    bool widthStraight = a->StrtWidth > 0 || b->StrtWidth > 0;
    bool depthStraight = a->StrtDepth > 0 || b->StrtDepth > 0;
    if (split != 0 && a->Inserted.SwapSides) {
        bool t = widthStraight;
        widthStraight = depthStraight;
        depthStraight = t;
    }
    // Even corners start at a width side and finish at a depth side, odd ones the other way round.
    // Where no straight side adjoins, the arcs run into each other and need no line.
    const bool firstEdge = (n % 2 == 0) ? widthStraight : depthStraight;
    const bool lastEdge = (n % 2 == 0) ? depthStraight : widthStraight;
    const bool cornersEvenly = n == 0 || n == 2;

    // The whole arc as one strip primitive where the model allows it.
    std::unique_ptr<StripSurface3D> strip;
    TristripSurface3D* triangleStrip = nullptr;
    Quadstrip3D* quads = nullptr;
    Trifan3D* fan = nullptr;
    // Tags and piece records need single quads. A fan is chosen when one end has no RadD, since
    // its arc is then a single point.
    if (CanUseStrips() && o.surfaceTag == 0 && !o.segments) {
        if (o.triangles)
            strip.reset(triangleStrip = new TristripSurface3D());
        else if (a->RadD != 0 && b->RadD != 0)
            strip.reset(quads = new Quadstrip3D());
        else
            strip.reset(fan = new Trifan3D());
    }

    for (int32_t o2 = h; o2 < g; ++o2) {
        // Positions past either outline are left out.
        if (!HoldsPosition(*a, o2 + 1) || !HoldsPosition(*b, o2 + 1) || o2 < 0)
            continue;
        if (strip) {
            const Point3D a0 = LoftEndPoint(*a, o2), b0 = LoftEndPoint(*b, o2);
            const Point3D a1 = LoftEndPoint(*a, o2 + 1), b1 = LoftEndPoint(*b, o2 + 1);
            const bool empty = strip->IsEmpty();
            if (triangleStrip) {
                if (empty) {
                    triangleStrip->AddPoint(a0);
                    triangleStrip->AddPoint(b0);
                }
                triangleStrip->AddPoint(a1);
                triangleStrip->AddPoint(b1);
            } else if (quads) {
                if (empty)
                    quads->AddPair(a0, b0);
                quads->AddPair(a1, b1);
            } else {
                // The end without a radius is the fan's hub.
                const bool rimOnA = a->RadD != 0;
                if (empty) {
                    fan->AddPoint(rimOnA ? b0 : a0);
                    fan->AddPoint(rimOnA ? a0 : b0);
                }
                fan->AddPoint(rimOnA ? a1 : b1);
            }
            continue;
        }
        int32_t t = 0;
        if (!o.edgesOff) {
            // Bits 8 and 2 are the lines along end a and end b; edge options 2 and 4 hide one of
            // them each.
            t = 10;
            if (o.edgeOptions & 2)
                t &= ~8;
            if (o.edgeOptions & 4)
                t &= ~2;
        }
        const bool first = o2 == h, last = o2 == g - 1;
        if (first && firstEdge)
            t |= 1;
        if (last && lastEdge)
            t |= 4;
        if (o.mode == 1 || o.mode == 2) {
            // Mode 1 and 2 show the line on one end of the arc only.
            const bool startLine = (o.mode == 1) != cornersEvenly;
            if (first)
                t = startLine ? 1 : 0;
            else if (last)
                t = startLine ? 0 : 4;
        }
        // Tested last, so option 24 overrides the modes and also edgesOff.
        if (o.sideEdgeOption == 24)
            t = 10;
        if (o.segments)
            o.segments->currentPosition = o2;
        if (o.rules) {
            o.rules->currentIndex = o2;
            o.rules->nextIndex = o2 + 1;
        }
        AddQuadEx(LoftEndPoint(*a, o2), LoftEndPoint(*b, o2), LoftEndPoint(*b, o2 + 1),
                  LoftEndPoint(*a, o2 + 1), t, (o.edgeOptions & 8) ? 0 : 15, o.triangles,
                  o.outline ? 10 : 0, value, -1, 0, 0, o.surfaceTag, o.segments, o.rules);
    }
    if (strip && !strip->IsEmpty()) {
        // The strip has one flag set for the whole arc, so the choices made per quad above are
        // repeated here in a single value.
        int32_t edges = (firstEdge ? 1 : 0) + (o.edgesOff ? 0 : 10);
        if (lastEdge)
            edges |= 4;
        // Modes 1 and 2 show the line at one end of the arc only.
        if (o.mode == 1)
            edges = cornersEvenly ? 4 : 1;
        else if (o.mode == 2)
            edges = cornersEvenly ? 1 : 4;
        strip->SetEdgeFlags(edges);
        strip->SetSecondGroup(SecondSkinFlag());
        // Takes the surface number back out of the value, limited to 12 bits: 23 gives 5.
        strip->SetAttribute((value >> 2) & 0xFFF);
        strip->SetReversed(GetStripOrientation(a, b));
        AddDef3D(strip.release());
    }
}

// Covers the ring from first to stop, two segments at a time through AddSideSkin, with a single
// quad for an odd segment left over. The run may pass the end of the ring.
void Pattern3D::AddSkinRun(DuctEnd* a, DuctEnd* b, int32_t first, int32_t stop,
                           const SkinOptions& o, int32_t value)
{
    if (!a || !b)
        return;
    const int32_t count = a->Count();
    // A stop outside the outline would never be reached.
    if (count <= 0 || stop < 0 || stop >= count)
        return;
    // Brings a negative or too large first position into the ring: -1 with 57 points becomes 56.
    int32_t at = ((first % count) + count) % count;
    SideSkinArgs side;
    side.outline = o.outline;
    side.value = value;
    // Shows the lines along the ends but no line across, so neighbouring faces of a run look like
    // one surface.
    side.edgeOverride = 10;
    side.tag = o.surfaceTag;
    side.segments = o.segments;
    // From 53 to 3 with 57 points, the steps are 53-55, 55-0 and 0-2, and the segment 2-3 remains.
    // The guard bounds the walk at about the ring's length.
    for (int32_t guard = 0; (at + 1) % count != stop && guard <= count; ++guard) {
        const int32_t g = (at + 1) % count, h = (at + 2) % count;
        if (o.segments) {
            o.segments->trianglePositions[0] = at;
            o.segments->trianglePositions[1] = g;
        }
        const Point3D pa[3] = {LoftEndPoint(*a, at), LoftEndPoint(*a, g), LoftEndPoint(*a, h)};
        const Point3D pb[3] = {LoftEndPoint(*b, at), LoftEndPoint(*b, g), LoftEndPoint(*b, h)};
        // Indexes are taken modulo A's count, so B is the outline that can be too short.
        if (HoldsPosition(*b, at) && HoldsPosition(*b, g) && HoldsPosition(*b, h))
            AddSideSkin(pa, pb, side);
        if (h == stop)
            return;
        at = h;
    }
    if ((at + 1) % count != stop)
        return;
    // The position before stop, wrapped at the start of the ring; it is where the walk above came
    // to rest.
    const int32_t f = stop == 0 ? count - 1 : stop - 1;
    if (!HoldsPosition(*b, f) || !HoldsPosition(*b, stop))
        return;
    // A single quad is described by its one position, unlike the pairs above, which set two
    // triangle positions.
    if (o.segments)
        o.segments->currentPosition = f;
    AddQuad(LoftEndPoint(*a, f), LoftEndPoint(*b, f), LoftEndPoint(*b, stop),
            LoftEndPoint(*a, stop), 10, -1, 0, o.outline ? 10 : 0, value, -1, 0, 0, o.surfaceTag,
            o.segments);
}

void Pattern3D::AddSplitEndSkin(DuctEnd* a, DuctEnd* b, const SkinOptions& o, int32_t rounded,
                                int32_t value, int32_t flatBit, int32_t nsc)
{
    if (!a || !b)
        return;
    // For value, flatBit and nsc, -1 stands for the default derived from the ends.
    if (value == -1)
        value = ComposeSkinValue(*a, *b, o.outline);
    if (flatBit == -1)
        flatBit = kFlatSideBit;
    if (nsc == -1)
        nsc = a->NSC;

    bool hasW = false, hasD = false;
    int32_t k = 4;
    EndSideFlags(*a, hasW, hasD, k);
    const int32_t l = a->Inserted.AddedPoints / k;
    const int32_t m = a->Count() - 1;
    const int32_t q = m / 4;

    if (rounded) {
        // The corners use a copy of the options without mode and side edge option, so their end
        // lines depend only on the adjoining straight sides.
        SkinOptions corner = o;
        corner.mode = 0;
        corner.sideEdgeOption = 0;
        for (int32_t n = 0; n < 4; ++n)
            AddCornerSkin(n, a, b, corner, value);
    }

    const int32_t t = value ^ flatBit;
    if (hasW && hasD) {
        // Each run starts where one corner arc stops and finishes where the next begins. With 57
        // points and 16 added ones, l = 2 and q = 14: the runs are 53-3, 11-17, 25-31 and 39-45. A
        // change to these limits must be matched in AddCornerSkin.
        AddSkinRun(a, b, m - l - 1, l + 1, o, t);
        AddSkinRun(a, b, q - l - 1, q + l + 1, o, t);
        AddSkinRun(a, b, 2 * q - l - 1, 2 * q + l + 1, o, t);
        AddSkinRun(a, b, 3 * q - l - 1, 3 * q + l + 1, o, t);
    } else if (hasW) {
        // A calculation cuts this side at position 0, so no face reaches across the start of the
        // ring.
        if (calculationOnly) {
            AddSkinRun(a, b, nsc - l + 7, 0, o, t);
            AddSkinRun(a, b, 0, l + 1, o, t);
        } else {
            AddSkinRun(a, b, nsc - l + 7, l + 1, o, t);
        }
        AddSkinRun(a, b, nsc / 2 - l + 3, nsc / 2 + l + 5, o, t);
    } else if (hasD) {
        AddSkinRun(a, b, (3 * nsc) / 4 - l + 5, (3 * nsc) / 4 + l + 7, o, t);
        // This is the side AddSkinBetweenEnds numbers 1, and as there the bit is set with an or
        // instead of being toggled.
        AddSkinRun(a, b, nsc / 4 - l + 1, nsc / 4 + l + 3, o, value | flatBit);
    }
}
