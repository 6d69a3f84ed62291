/*
 * Describes a cut-out's shape in two forms: an outline of drawing elements, and a list of segments
 * that hold only sizes and angles. RebuildSegments derives the segments from the outline and
 * BuildOutline draws the outline from the segments, so whoever changes one form must call the
 * matching method. Only the outline is stored; comparison works on segments. A reference point on
 * one element, shifted by an offset, decides where MakeIsland places the shape.
 */
#include "database/CutoutInfo.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "persist/StoreArchive.h"

namespace {

constexpr int32_t kDefaultNameText = 136;
constexpr int32_t kDefaultSourceText = 5849;
// One tolerance serves both lengths and angles in CutoutSegment::Equals.
constexpr double kSegmentTolerance = 1e-5;

CutoutSegment* NewSegment(int32_t kind, double size, double start, double end, int32_t clockwise)
{
    CutoutSegment* s = new (std::nothrow) CutoutSegment(kind);
    if (s) {
        s->size = size;
        s->startAngle = start;
        s->endAngle = end;
        s->clockwise = clockwise;
    }
    return s;
}

// Drops the null that NewSegment gives when memory runs out, so the list never receives a null
// from here.
void AppendSegment(DynPtrArray<CutoutSegment>& out, CutoutSegment* s)
{
    if (s)
        out.InsertAt(s, -1);
}

// The segments of the outline's lines, arcs and circles; other kinds give none.
int32_t SegmentsOfOutline(const Section& outline, DynPtrArray<CutoutSegment>& out)
{
    const int32_t n = outline.Count();
    for (int32_t i = 0; i < n; ++i) {
        Def* e = outline.ElementAt(i);
        if (!e)
            continue;
        if (e->kind == Def::KindLine) {
            if (const LineDef* line = dynamic_cast<const LineDef*>(e)) {
                // A line has a single direction, which is stored as both its start and its end
                // angle.
                const double a = AngleOf(line->y2 - line->y1, line->x2 - line->x1, false, 0.0);
                AppendSegment(out, NewSegment(CutoutSegment::KindLine, line->Length(), a, a, 0));
            }
        } else if (e->kind == Def::KindCircle) {
            if (const CircleDef* c = dynamic_cast<const CircleDef*>(e)) {
                // A circle becomes two half arcs, since one arc with equal start and end angles
                // would not show a full turn. A start angle of 0 gives 0 to 180 and 180 to 0.
                // BuildOutline later draws these as two arcs, not as a circle.
                const double a = c->startAngle;
                const double half = NormaliseAngle(a + 180);
                AppendSegment(out, NewSegment(CutoutSegment::KindArc, c->radius, a, half, 0));
                AppendSegment(out, NewSegment(CutoutSegment::KindArc, c->radius, half, a, 0));
            }
        } else if (e->kind == Def::KindArc) {
            if (const ArcDef* arc = dynamic_cast<const ArcDef*>(e))
                AppendSegment(out, NewSegment(CutoutSegment::KindArc, arc->radius,
                                              arc->startAngle, arc->endAngle, arc->clockwise));
        }
    }
    // Counts the outline's elements, not the segments made: a lone circle returns 1 but appends 2.
    return n;
}

bool SameSegments(const DynPtrArray<CutoutSegment>& a, const DynPtrArray<CutoutSegment>& b)
{
    if (a.Count() != b.Count())
        return false;
    // Segments are compared in order, so the same shape begun at another element does not match.
    for (int32_t i = 0; i < a.Count(); ++i) {
        const CutoutSegment* x = a.Items()[i];
        const CutoutSegment* y = b.Items()[i];
        if (!x || !y || !x->Equals(*y))
            return false;
    }
    return true;
}

} // namespace

// Angles are compared as plain numbers without wrapping, so 0 and 360 differ.
bool CutoutSegment::Equals(const CutoutSegment& other) const
{
    return kind == other.kind && clockwise == other.clockwise &&
           std::fabs(size - other.size) < kSegmentTolerance &&
           std::fabs(startAngle - other.startAngle) < kSegmentTolerance &&
           std::fabs(endAngle - other.endAngle) < kSegmentTolerance;
}

CutoutInfo::CutoutInfo(const char16_t* entryName)
{
    name = entryName && *entryName ? entryName : UiText(kDefaultNameText);
    source = UiText(kDefaultSourceText);
}

CutoutInfo::~CutoutInfo()
{
    delete outline;
}

uint32_t CutoutInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* CutoutInfo::Create()
{
    return new (std::nothrow) CutoutInfo();
}

// Takes ownership of the section and deletes the previous one; null just drops the outline. The
// early return keeps the held section from being deleted when it is set again.
void CutoutInfo::SetOutline(Section* section)
{
    if (section == outline)
        return;
    delete outline;
    outline = section;
}

// The caller owns the empty section, and must expect null when memory runs out.
Section* CutoutInfo::NewOutline() const
{
    VokText code;
    VokDatabase::Get()->GetCutTypeCode(code, 0, 0);
    return new (std::nothrow) Section(code.CStr(), 1);
}

void CutoutInfo::Serialise(StoreArchive& archive)
{
    // Writing draws a missing outline first, because the segments themselves are not stored.
    // Reading starts by dropping the old outline and the use count.
    const bool reading = archive.IsReading();
    if (reading) {
        SetOutline(nullptr);
        useCount = 0;
    } else if (!outline) {
        BuildOutline();
    }
    archive.TransferText(name);
    archive.TransferText(source);
    archive.TransferPoint2D(offset);
    int32_t hasOutline = outline ? 1 : 0;
    // Starting from 0 means that a failed read of the flag is not taken for a stored outline.
    if (reading)
        hasOutline = 0;
    archive.TransferInt32(hasOutline);
    if (reading) {
        if (hasOutline == 1 && !archive.HasError()) {
            Storable* made = archive.ReadNewObjectSkipping();
            // An object of another class is deleted here, and the cut-out then has no outline.
            Section* section = dynamic_cast<Section*>(made);
            if (!section)
                delete made;
            SetOutline(section);
        }
    } else if (outline) {
        archive.WriteObject(outline);
    }
    archive.TransferInt32(referenceElement);
    archive.TransferInt32(referencePosition);
    if (reading)
        RebuildSegments();
    archive.EndObject();
}

DbEntry* CutoutInfo::Clone() const
{
    CutoutInfo* copy = new (std::nothrow) CutoutInfo(name.CStr());
    if (copy)
        copy->Assign(*this);
    return copy;
}

// Copies the placement and clones the outline, so the two cut-outs share no section. The use count
// is not copied, as it belongs to the entry and not to the shape.
void CutoutInfo::Assign(const CutoutInfo& other)
{
    if (&other == this)
        return;
    name = other.name;
    source = other.source;
    offset = Point2D(other.offset.X(), other.offset.Y());
    referenceElement = other.referenceElement;
    referencePosition = other.referencePosition;
    SetOutline(other.outline ? Section::Clone(*other.outline) : nullptr);
    // Stale segments would reset the reference element on the next lookup.
    RebuildSegments();
}

bool CutoutInfo::RegisterReferences(DatabaseConverter*)
{
    return true;
}

// Any other cut-out passes; the shape is compared in SameDetails.
bool CutoutInfo::SameContent(const DbEntry* other) const
{
    return dynamic_cast<const CutoutInfo*>(other) != nullptr;
}

bool CutoutInfo::SameDetails(VokDatabase*, const DbEntry* other, int32_t) const
{
    const CutoutInfo* cutout = dynamic_cast<const CutoutInfo*>(other);
    if (!cutout)
        return false;
    // Both shapes are collected into fresh lists, so a drawn cut-out can equal one that has only
    // segments. Name, source, offset and reference play no part.
    DynPtrArray<CutoutSegment> mine(true);
    DynPtrArray<CutoutSegment> theirs(true);
    CollectSegments(mine);
    cutout->CollectSegments(theirs);
    return SameSegments(mine, theirs);
}

void CutoutInfo::CollectSegments(DynPtrArray<CutoutSegment>& out) const
{
    if (outline) {
        SegmentsOfOutline(*outline, out);
        return;
    }
    // Segments edited but not yet drawn count as they stand.
    for (int32_t i = 0; i < segments.Count(); ++i) {
        if (const CutoutSegment* s = segments.Items()[i])
            AppendSegment(out, NewSegment(s->kind, s->size, s->startAngle, s->endAngle,
                                          s->clockwise));
    }
}

// Stores the values unchecked; GetReferencePoint brings element and position into range when they
// are used.
void CutoutInfo::SetPlacement(double x, double y, int32_t element, int32_t position)
{
    offset = Point2D(x, y);
    referenceElement = element;
    referencePosition = position;
}

void CutoutInfo::GetPlacement(double& x, double& y, int32_t& element, int32_t& position) const
{
    x = offset.X();
    y = offset.Y();
    element = referenceElement;
    position = referencePosition;
}

VokText CutoutInfo::GetLabel() const
{
    // A source adds a tag in braces, so a marked name "Slot" with the source "User" reads "Slot
    // {User}".
    VokText label = MarkedName();
    if (!source.IsEmpty()) {
        label += u" {";
        label += source;
        label += u'}';
    }
    return label;
}

Def* CutoutInfo::GetElement(int32_t index) const
{
    return outline ? outline->ElementAt(index) : nullptr;
}

Box2D CutoutInfo::GetExtents() const
{
    Box2D box(0, 0, 0, 0);
    // The first element replaces the zero box instead of joining it; otherwise a shape from 10 to
    // 20 would be reported as reaching from 0.
    bool first = true;
    for (int32_t i = 0; i < segments.Count(); ++i) {
        Def* e = GetElement(i);
        if (!e)
            continue;
        e->UpdateBounds();
        const Box2D& b = e->Bounds();
        box = first ? b : box.Union(b);
        first = false;
    }
    return box;
}

void CutoutInfo::InsertSegment(int32_t kind, int32_t index)
{
    CutoutSegment* s = new (std::nothrow) CutoutSegment(kind);
    if (!s)
        return;
    // A negative index, or one past the end, appends. The outline is not touched, so BuildOutline
    // has to run before the new segment shows.
    segments.InsertAt(s, index < 0 || index > segments.Count() ? -1 : index);
}

int32_t CutoutInfo::RebuildSegments()
{
    // Segments edited but not yet drawn are lost here, and without an outline the list stays
    // empty.
    segments.DeleteAll();
    if (!outline)
        return 0;
    return SegmentsOfOutline(*outline, segments);
}

// Replaces the outline by walking a pen through the segments, each starting where the last one
// ended. Segments hold no position, so the walk begins at (0, 0).
int32_t CutoutInfo::BuildOutline()
{
    SetOutline(NewOutline());
    Point2D pen(0, 0);
    int32_t visited = 0;
    for (int32_t i = 0; i < segments.Count(); ++i) {
        const CutoutSegment* s = segments.Items()[i];
        ++visited;
        if (!s)
            continue;
        Def* element = nullptr;
        Point2D end;
        if (s->kind == CutoutSegment::KindLine) {
            end = pen.PolarOffset(s->size, s->startAngle);
            element = new (std::nothrow) LineDef(pen, end);
        } else if (s->kind == CutoutSegment::KindArc) {
            // The pen stands on the arc at its start angle, so the centre lies one radius the
            // opposite way. With the pen at (0, 0), radius 50 and angles 0 to 180, the centre is
            // (-50, 0) and the arc ends at (-100, 0).
            const Point2D centre = pen.PolarOffset(s->size, s->startAngle + 180);
            end = centre.PolarOffset(s->size, s->endAngle);
            element = new (std::nothrow) ArcDef(pen, s->size, s->startAngle, s->endAngle,
                                                s->clockwise);
        } else {
            continue;
        }
        // The outline takes the element over; when no outline could be made, the element is
        // deleted here. The pen moves on either way.
        if (element && outline)
            outline->InsertElement(element);
        else
            delete element;
        pen = end;
    }
    return visited;
}

Point2D CutoutInfo::GetReferencePoint()
{
    // Values out of range are corrected in the members themselves, so the call can change the
    // stored placement.
    if (referenceElement < 1 || referenceElement > segments.Count())
        referenceElement = 1;
    if (referencePosition < AtStart || referencePosition > AtCentre)
        referencePosition = AtStart;
    // An empty segment list draws nothing: no outline is made for it.
    if (!outline && segments.Count() > 0)
        BuildOutline();
    Def* e = GetElement(referenceElement - 1);
    if (!e)
        return Point2D(0, 0);
    const bool arc = e->kind == Def::KindArc && dynamic_cast<ArcDef*>(e);
    // Only an arc keeps the centre as its reference; other elements fall back to the middle, and
    // the change stays in the member.
    if (!arc && referencePosition == AtCentre)
        referencePosition = AtMiddle;
    Point2D p;
    switch (referencePosition) {
    case AtMiddle: p = e->MidPoint(); break;
    case AtEnd: p = e->EndPoint(); break;
    case AtCentre: p = e->Centre(); break;
    default: p = e->StartPoint(); break;
    }
    return p + offset;
}

bool CutoutInfo::TakeOutlineFrom(Island& island)
{
    // The island keeps its own elements, as clones are collected in a new section. The old outline
    // is replaced only after the walk, so an early failure leaves the cut-out unchanged.
    ElementCursor cursor(ElementCursor::CutProfile, &island, 0);
    if (!cursor.IsValid())
        return false;
    Section* taken = NewOutline();
    if (!taken)
        return false;
    do {
        if (Def* e = cursor.Current()) {
            if (Def* copy = e->Clone())
                taken->InsertElement(copy);
        }
    } while (!cursor.Next());
    SetOutline(taken);
    RebuildSegments();
    return true;
}

// The caller owns the island. Segments without an outline give null, so they must be drawn by
// BuildOutline beforehand.
Island* CutoutInfo::MakeIsland(const Point2D& position)
{
    if (!outline)
        return nullptr;
    Island* island = new (std::nothrow) Island(Island::Inner);
    if (!island)
        return nullptr;
    Section* copy = Section::Clone(*outline);
    if (!copy) {
        delete island;
        return nullptr;
    }
    island->InsertSection(copy);
    const Point2D reference = GetReferencePoint();
    // The shift brings the reference point onto the position: a reference of (50, 25) and a
    // position of (200, 100) move the island by (150, 75). Only the copy moves, so the cut-out's
    // own outline stays where it was.
    island->Move(position - reference);
    island->CorrectDirection(0);
    return island;
}

bool CutoutInfo::Matches(const CutoutInfo* other, int32_t mode) const
{
    if (!other || !SameText(name, other->name))
        return false;
    // Every mode except MatchShape is satisfied by the name alone.
    if (mode != MatchShape)
        return true;
    // SameDetails ignores its database and its last argument, so null and 255 have no effect on
    // the result.
    return SameDetails(nullptr, other, 255);
}
