// The elements a development draws into the open Section: lines and arcs
// from the pen, circles, points and markers, notches, Section allowances and
// the small standard Islands (holes, circles, rectangles, pierce points).
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "database/ConnectorInfo.h"
#include "database/CNotchInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/PierceDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/elements/SeamNotchDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ConnDef.h"
#include "item/SeamDef.h"
#include "geometry/kernel/Point3D.h"

namespace {

// A hole ended with no Part open belongs to nobody: drop it.
void DevDropStrayIsland(const Pattern& pattern, Island* island)
{
    // Once this has run with no Part open the caller's pointer is dangling, so anything written to
    // the Island has to come first.
    if (island && !pattern.currentPart)
        delete island;
}

// A kept-inside hole that is not within the outline of the open Part is
// taken out of it again and deleted.
void DevDropHoleOutsideOutline(const Pattern& pattern, Island* hole)
{
    Part* part = pattern.currentPart;
    // Just the Island added last to the open Part can be taken back; any other pointer leaves the
    // Part alone.
    if (!hole || !part || part->Count() == 0 || part->IslandAt(part->Count() - 1) != hole)
        return;
    Island* outline = nullptr;
    for (int32_t i = 0; i + 1 < part->Count() && !outline; ++i)
        if (Island* island = part->IslandAt(i))
            if (island->cutSide == Island::Outer)
                outline = island;
    // Without an outer outline, or without a copy of it to test against, the hole is kept.
    if (!outline)
        return;
    // The enclosure test reads an outline in its natural direction; the
    // open Part may be drawn either way, so a copy is turned when needed.
    Island* probe = Island::Clone(*outline);
    if (!probe)
        return;
    if (probe->IsWrongDirection())
        probe->Reverse(0);
    const bool inside = probe->Encloses(*hole, true, Part::CutProfile, false);
    delete probe;
    if (inside)
        return;
    // Removed without deletion, then the Part is told of the change, and the hole is deleted last
    // so that the Part no longer lists it.
    part->islands.RemoveAt(part->Count() - 1, false);
    part->Invalidate(true, true, false);
    delete hole;
}

double DevCos(double degrees)
{
    return std::cos(DegToRad(NormaliseAngle(degrees)));
}

double DevSin(double degrees)
{
    return std::sin(DegToRad(NormaliseAngle(degrees)));
}

VokText DevNotchSectionName()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.notchToolCode : VokText();
}

Part* DevLastPartOf(DynPtrArray<Part>* list)
{
    if (!list)
        return nullptr;
    // Searches from the back past null entries, so the result is the newest Part that exists.
    for (int32_t i = list->Count() - 1; i >= 0; --i)
        if (list->Items()[i])
            return list->Items()[i];
    return nullptr;
}

// The seam entry of item seam n (from 1), null when there is none.
SeamInfo* DevSeamEntry(const Pattern& pattern, int32_t n)
{
    SeamDef* seam = pattern.GetItemSeam(n);
    VokDatabase* db = VokDatabase::Get();
    // A number of 0 or less means no seam. The cast below also turns an entry of another kind into
    // null.
    if (!seam || !db || seam->seam <= 0)
        return nullptr;
    return dynamic_cast<SeamInfo*>(db->seams.GetEntry(seam->seam, true));
}

// The connector entry of item end n (from 1), null when there is none.
ConnectorInfo* DevConnectorEntry(const Pattern& pattern, int32_t n)
{
    ConnDef* connector = pattern.GetEndConnDef(n, 0);
    VokDatabase* db = VokDatabase::Get();
    if (!connector || !db || connector->connector <= 0)
        return nullptr;
    return dynamic_cast<ConnectorInfo*>(db->connectors.GetEntry(connector->connector, true));
}

// Picks the two coordinates that a plane code shows. Codes 4, 5 and 6 give the pairs of the
// default, 1 and 2 with the axes swapped: 1 gives (y, z) and 5 gives (z, y).
void DevPlanePair(const Point3D& p, int32_t plane, double& a, double& b)
{
    switch (plane) {
    case 1: a = p.y; b = p.z; break;
    case 2: a = p.x; b = p.z; break;
    case 4: a = p.y; b = p.x; break;
    case 5: a = p.z; b = p.y; break;
    case 6: a = p.z; b = p.x; break;
    default: a = p.x; b = p.y; break;
    }
}

} // namespace

// ---- lines -------------------------------------------------------------------------------

void Pattern::DrawLinePolar(double length, double angle)
{
    // A length at or below the shortest line draws nothing and leaves the pen where it is; a
    // length that is not a number is turned away too.
    if (!(length > GetShortestLine()))
        return;
    DrawLineBy(DevCos(angle) * length, DevSin(angle) * length, 1);
}

void Pattern::DrawLineByPoint(const Point2D& d)
{
    DrawLineBy(d.X(), d.Y());
}

int32_t Pattern::DrawLineByRatio(double dx, double run, double rise)
{
    // The slope is rise over run and takes its sign without regard to dx: dx -50 with run 100 and
    // rise 30 goes up 15. A run of 0 gives a level line.
    const double dy = run != 0 ? std::fabs(dx / run) * rise : 0.0;
    return DrawLineBy(dx, dy);
}

void Pattern::MoveOrDrawBy(double dx, double dy, int32_t draw)
{
    if (draw)
        DrawLineBy(dx, dy);
    else
        MoveBy(dx, dy);
}

void Pattern::MoveOrDrawPolar(double length, double angle, int32_t draw)
{
    if (draw)
        DrawLinePolar(length, angle);
    else
        MovePolar(length, angle);
}

int32_t Pattern::DrawLineTo(double x, double y)
{
    // Lines are drawn relative to the pen, so the absolute target is turned into a step from where
    // the pen stands.
    return DrawLineBy(x - penX, y - penY);
}

void Pattern::DrawLineToPoint(const Point2D& p)
{
    DrawLineTo(p.X(), p.Y());
}

int32_t Pattern::DrawLineBetween(const Point2D& from, const Point2D& to, int32_t negateDy,
                                 int32_t negateDx, int32_t halves)
{
    const double dx = to.X() - from.X();
    const double dy = to.Y() - from.Y();
    // With halves set the line is drawn as two equal pieces with a notch between them, and the
    // result is that of the second piece.
    if (!halves)
        return DrawLineBy(dx, dy, 0, negateDy, negateDx);
    DrawLineBy(dx / 2, dy / 2, 0, negateDy, negateDx);
    AddNotch(2, 0);
    return DrawLineBy(dx / 2, dy / 2, 0, negateDy, negateDx);
}

void Pattern::DrawLineToOrigin()
{
    if (!currentSection)
        return;
    // Inserted straight into the Section, so the pen keeps its position, unlike after the
    // DrawLineBy routines.
    if (LineDef* line = new (std::nothrow) LineDef(penX, penY, 0, 0, 0))
        currentSection->InsertElement(line, -1);
}

void Pattern::DrawLineBetween3D(Point3D p, Point3D q, int32_t negateDy, int32_t negateDx,
                                int32_t plane, int32_t trueLength)
{
    double sx, sy, ex, ey;
    DevPlanePair(p, plane, sx, sy);
    DevPlanePair(q, plane, ex, ey);
    // Keeps the direction seen in the plane but stretches the line to its length in space. In the
    // default plane (0,0,0) to (3,0,4) shows 3 long and is drawn 5 long. A line seen end-on has no
    // direction and stays at length 0.
    if (trueLength) {
        const double flat = std::hypot(ex - sx, ey - sy);
        const double full = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) +
                                      (q.z - p.z) * (q.z - p.z));
        if (flat > 0) {
            ex = sx + (ex - sx) * full / flat;
            ey = sy + (ey - sy) * full / flat;
        }
    }
    DrawLineBy(ex - sx, ey - sy, 0, negateDy, negateDx);
}

void Pattern::DrawLineBetweenPoints3D(Point3D p, Point3D q, int32_t negateDy, int32_t negateDx)
{
    DrawLineBy(q.x - p.x, q.y - p.y, 0, negateDy, negateDx);
}

void Pattern::DrawSingleLineSection(double length, double angle)
{
    StartSection(1, 0);
    DrawLinePolar(length, angle);
    EndSection();
}

void Pattern::DrawSingleLineSectionWithAllowance(double length, double angle, double allowance)
{
    DrawSingleLineSection(length, angle);
    if (cursorFlag)
        if (Section* section = GetCurrentSection(1))
            section->SetAllowance(allowance, -1);
}

// ---- arcs, circles, points -----------------------------------------------------------------

void Pattern::DrawArc(double radius, double startAngle, double endAngle, int32_t clockwise)
{
    // The pen is the start of the arc, not its centre, so a radius of 0 leaves everything
    // unchanged. This lets corner routines pass 0 for square corners.
    if (radius == 0)
        return;
    // Works back from the pen to the centre. With the pen at (10,0), radius 10 and angles 0 to 90,
    // the centre is (0,0) and the pen ends at (0,10).
    const double cx = penX - radius * DevCos(startAngle);
    const double cy = penY - radius * DevSin(startAngle);
    if (currentSection)
        if (ArcDef* arc = new (std::nothrow)
                ArcDef(cx, cy, radius, startAngle, endAngle, clockwise ? 1 : 0))
            currentSection->InsertElement(arc, -1);
    // The pen moves on even when no Section is open or the arc could not be made, so later
    // positions do not depend on it.
    penX = cx + radius * DevCos(endAngle);
    penY = cy + radius * DevSin(endAngle);
}

void Pattern::DrawEllipseArc(double rx, double ry, int32_t n, double startAngle,
                             double endAngle, int32_t clockwise, int32_t mirrorX)
{
    // -1 shares out the default segment count by angle: 36 for a full turn gives 9 for a quarter.
    // Equal angles, or a part too small for one segment, take the full count.
    if (n == -1) {
        const int32_t full = GetDefaultNSC();
        n = int32_t(full * std::fabs(startAngle - endAngle) / 360.0);
        if (n <= 0)
            n = full;
    }
    if (n <= 0)
        return;
    // Brings the sweep into the range above 0 up to 360 in the direction of travel: 350 to 10
    // counter-clockwise is 20, and equal angles mean the whole ellipse.
    double sweep = std::fmod(clockwise ? startAngle - endAngle : endAngle - startAngle, 360.0);
    if (sweep < 0)
        sweep += 360.0;
    if (sweep == 0)
        sweep = 360.0;
    const double cx = penX - DevCos(startAngle) * rx;
    const double cy = penY - DevSin(startAngle) * ry;
    // Steps are taken between computed points of the unmirrored ellipse, not from the pen, because
    // with mirrorX the pen runs along the other side.
    double lastX = penX;
    double lastY = penY;
    for (int32_t i = 1; i <= n; ++i) {
        const double a = startAngle + (clockwise ? -1.0 : 1.0) * i * sweep / n;
        const double x = cx + DevCos(a) * rx;
        const double y = cy + DevSin(a) * ry;
        DrawLineBy(x - lastX, y - lastY, 0, 0, mirrorX);
        lastX = x;
        lastY = y;
    }
}

void Pattern::DrawCircle(double radius, double startAngle, int32_t value)
{
    // Here the pen is the centre, unlike DrawArc, and it stays there.
    if (!(radius > 0) || !currentSection)
        return;
    if (CircleDef* circle = new (std::nothrow) CircleDef(penX, penY, radius, startAngle, value))
        currentSection->InsertElement(circle, -1);
}

void Pattern::AddPierce()
{
    if (!currentSection)
        return;
    if (PierceDef* pierce = new (std::nothrow) PierceDef(penX, penY, 0))
        currentSection->InsertElement(pierce, -1);
}

void Pattern::AddReferencePoint(int32_t atLastEnd, Section* section)
{
    // A Section given by the caller goes before the current one.
    Section* target = section ? section : GetCurrentSection(1);
    if (!target)
        return;
    Point2D at(penX, penY);
    // atLastEnd uses the end of the last element, which may differ from the pen; an empty Section
    // falls back on the pen.
    if (atLastEnd && target->Count() > 0)
        at = target->ElementAt(target->Count() - 1)->EndPoint();
    if (ReferencePointDef* point = new (std::nothrow) ReferencePointDef(at, nullptr, 8, 0))
        target->InsertElement(point, -1);
}

void Pattern::AddSectionStartMarker(double value, int32_t penIfEmpty, Section* section)
{
    Section* target = section ? section : GetCurrentSection(1);
    if (!target)
        return;
    Point2D at = target->GetStartPoint();
    // An empty Section has no start point. penIfEmpty then decides between marking the pen
    // position and adding nothing.
    if (Def::IsNoPoint(at)) {
        if (!penIfEmpty)
            return;
        at = Point2D(penX, penY);
    }
    if (ReferencePointDef* point = new (std::nothrow) ReferencePointDef(at, nullptr, 256, value))
        target->InsertElement(point, -1);
}

void Pattern::AddSectionEndMarker(double value, int32_t penIfEmpty, Section* section)
{
    Section* target = section ? section : GetCurrentSection(1);
    if (!target)
        return;
    Point2D at = target->GetEndPoint();
    // Same rule as for the start marker, applied to the end point; the two markers are told apart
    // by 256 and 512.
    if (Def::IsNoPoint(at)) {
        if (!penIfEmpty)
            return;
        at = Point2D(penX, penY);
    }
    if (ReferencePointDef* point = new (std::nothrow) ReferencePointDef(at, nullptr, 512, value))
        target->InsertElement(point, -1);
}

void Pattern::AddSectionMarkers(double startValue, double endValue)
{
    // Looked up once so that both markers go to the same Section.
    Section* target = GetCurrentSection(1);
    if (!target)
        return;
    AddSectionStartMarker(startValue, 0, target);
    AddSectionEndMarker(endValue, 0, target);
}

void Pattern::PenToLastElementEnd()
{
    // Brings the pen back in step after elements were inserted without moving it, as
    // DrawLineToOrigin does.
    if (Def* last = GetLastElement(nullptr)) {
        const Point2D end = last->EndPoint();
        penX = end.X();
        penY = end.Y();
    }
}

// ---- notches and other elements --------------------------------------------------------

int32_t Pattern::AddDef(Def* element, int32_t copy, VokText notchSectionName, double value)
{
    // With copy 0 the element is handed over: it goes into the Section or is deleted on refusal,
    // so the caller must not use it afterwards unless the answer is 1. With copy set the caller
    // keeps it and a clone is added.
    Section* target = GetCurrentSection(0);
    Def* last = GetLastElement(target);
    // Refused in skin piece mode, without a Section, and right after another V notch, so a second
    // call at the same place adds nothing.
    if (skinPieceMode || !element || !target || (last && last->kind == Def::KindVNotch)) {
        if (element && !copy)
            delete element;
        return 0;
    }
    // When the Section's tool differs from the named notch tool, a small marker Island is also
    // made at the end of the last element: a circle between two reference points, under the notch
    // tool's name. The notch itself is still added below.
    if (!notchSectionName.IsEmpty() && !target->ToolName(0).Equals(notchSectionName)) {
        Island* like = GetCurrentIsland();
        Island* marker = new (std::nothrow) Island(like ? like->cutSide : 0);
        Section* markerSection =
            marker ? new (std::nothrow) Section(DevNotchSectionName().CStr(), 0) : nullptr;
        if (marker && markerSection) {
            const Point2D at = last ? last->EndPoint() : Point2D(0, 0);
            markerSection->InsertElement(new ReferencePointDef(at, nullptr, 2, 0), -1);
            CircleDef* circle = new CircleDef(at.X(), at.Y(), GetUnitScale() / 250.0, 0, 1);
            circle->SetFlags(2);
            markerSection->InsertElement(circle, -1);
            markerSection->InsertElement(new ReferencePointDef(at, nullptr, 2, 0), -1);
            marker->InsertSection(markerSection, -1);
            // The marker goes to the open Part, or to the last existing one, at the front of its
            // Islands. With no Part at all it has no owner and is deleted.
            Part* part = currentPart ? currentPart : DevLastPartOf(parts);
            if (part)
                part->InsertIsland(marker, 0);
            else
                delete marker;
        } else {
            // The name Section may have failed where the Island did not; deleting a null marker
            // does no harm.
            delete marker;
        }
    }
    Def* added = copy ? element->Clone() : element;
    if (!added)
        return 0;
    // The value is cut to a whole number, 2.7 becoming 2; a value of 0 leaves the element's tag as
    // it was.
    if (value != 0)
        added->tag = int32_t(value);
    target->InsertElement(added, -1);
    return 1;
}

double Pattern::GetNotchDepth(int32_t category)
{
    (void)category;
    // The item's Pattern decides when there is one, so parts drawn by other Patterns share its
    // override. NotGiven leads to a depth of 0.
    const Pattern* owner = GetItemPattern() ? GetItemPattern() : this;
    if (owner->notchSizeOverride != NotGiven)
        return owner->notchSizeOverride;
    return 0;
}

double Pattern::GetNotchAngle(int32_t category)
{
    (void)category;
    return 0;
}

double Pattern::GetSeamNotchAngle()
{
    // Follows the same owner rule as GetNotchDepth, with sizeOverride2 as the angle.
    const Pattern* owner = GetItemPattern() ? GetItemPattern() : this;
    return owner->sizeOverride2 != NotGiven ? owner->sizeOverride2 : 0;
}

int32_t Pattern::AddNotch(int32_t type, int32_t category)
{
    // Type 3 means no notch. Type 2 forces the angle to 0 and type 1 clears the flag that the
    // others set; a depth of 0 still adds an element.
    if (type == 3)
        return 0;
    VNotchDef* notch = new (std::nothrow)
        VNotchDef(GetNotchDepth(category), type == 2 ? 0 : GetNotchAngle(category),
                  type == 1 ? 0 : 1, 1, 0);
    return AddDef(notch, 0, DevNotchSectionName(), 0);
}

int32_t Pattern::AddVNotch(double depth, double angle, double value)
{
    // A negative angle is taken as 0. A failed allocation passes null on, which AddDef answers
    // with 0.
    VNotchDef* notch = new (std::nothrow) VNotchDef(depth, angle < 0 ? 0 : angle, 1, 1, 0);
    return AddDef(notch, 0, VokText(), value);
}

void Pattern::AddSeamFormNotchAt(double angle, double value)
{
    // An angle of -1 asks for the item's seam notch angle. The depth of -1 is handed on as a code,
    // not a measure.
    AddVNotch(-1, angle == -1 ? GetSeamNotchAngle() : angle, value);
}

int32_t Pattern::AddFixedDepthNotch(double depth)
{
    // The take-off options leave the depth to the caller.
    if (depth == 0)
        return 0;
    // The answer 1 says that a depth was given; whether AddDef took the notch is not passed on.
    AddDef(new (std::nothrow) VNotchDef(depth, GetSeamNotchAngle(), 1, 1, 0), 0, VokText(), 0);
    return 1;
}

int32_t Pattern::AddCornerNotch4()
{
    const double depth = GetNotchDepth(0);
    // No depth means no element at all here, whereas AddNotch would still add one.
    if (depth == 0)
        return 0;
    return AddDef(new (std::nothrow) VNotchDef(depth, 0, 1, 1, 4), 0, DevNotchSectionName(), 0);
}

int32_t Pattern::AddCornerNotch5()
{
    const double depth = GetNotchDepth(0);
    if (depth == 0)
        return 0;
    return AddDef(new (std::nothrow) VNotchDef(depth, GetNotchAngle(0), 1, 1, 5), 0,
                  DevNotchSectionName(), 0);
}

int32_t Pattern::AddSeamNotch(Def* element, int32_t n, int32_t side)
{
    // A seam with a positive allowance on this side gets a copy of the given element, which stays
    // the caller's. Otherwise the element is ignored and a plain notch is added.
    SeamInfo* seam = DevSeamEntry(*this, n);
    if (seam && seam->GetAllowance(side) > 0)
        return AddDef(element, 1, VokText(), 0);
    return AddNotch(0, 0);
}

void Pattern::AddSeamFormNotch(int32_t n, int32_t side, double angle)
{
    SeamInfo* seam = DevSeamEntry(*this, n);
    // Goes by the alternative allowance of the side, where AddSeamNotch and AddSeamDepthNotch go
    // by the ordinary one.
    if (seam && seam->GetAltAllowance(side) > 0)
        AddVNotch(-1, angle == -1 ? GetSeamNotchAngle() : angle, 0);
    else
        AddNotch(0, 0);
}

void Pattern::AddSeamDepthNotch(int32_t n, int32_t side)
{
    SeamInfo* seam = DevSeamEntry(*this, n);
    const double allowance = seam ? seam->GetAllowance(side) : 0.0;
    // The notch is as deep as the allowance, at 90 degrees: an allowance of 10 gives a depth of
    // 10. Without one a plain notch marks the place.
    if (allowance > 0)
        AddVNotch(allowance, 90, 0);
    else
        AddNotch(0, 0);
}

int32_t Pattern::AddConnectorFormNotch(int32_t n, int32_t side, double angle)
{
    ConnectorInfo* connector = DevConnectorEntry(*this, n);
    // An angle of -1 or less falls back on the seam notch angle, while -0.5 passes this test and
    // is made 0 by AddVNotch.
    if (connector && connector->GetAllowance(side) > 0)
        return AddVNotch(-2, angle > -1 ? angle : GetSeamNotchAngle(), 0);
    return AddNotch(0, 0);
}

int32_t Pattern::AddGivenNotch(Def* element, int32_t n)
{
    // The cast accepts null, so the missing element can be dealt with after it.
    VNotchDef* notch = dynamic_cast<VNotchDef*>(element);
    if (!element)
        return AddNotch(0, 0);
    // Just a V notch whose depth is to come from its neighbours is rebuilt from connector n,
    // keeping its angle; anything else is added as a copy.
    if (!notch || notch->depth != VNotchDef::DepthFromNeighbours)
        return AddDef(element, 1, VokText(), 0);
    return AddConnectorFormNotch(n, 0, notch->angle);
}

void Pattern::MakeNotchPair(int32_t sizeOption1, int32_t sizeOption2, int32_t angleOption1,
                            int32_t angleOption2, VNotchDef** out1, VNotchDef** out2)
{
    auto depthOf = [this](int32_t option) {
        const double value = GetOptionValue(option);
        // An option value of 1000000 means the depth comes from the Section; other values are the
        // depth itself.
        return value == 1000000.0 ? VNotchDef::DepthFromSection : value;
    };
    const double angle1 = GetOptionValue(angleOption1);
    // -1 gives both notches the first angle. A null out pointer skips that notch; the notches made
    // belong to the caller, and a pointer may be null after a failed allocation.
    const double angle2 = angleOption2 == -1 ? angle1 : GetOptionValue(angleOption2);
    if (out1)
        *out1 = new (std::nothrow) VNotchDef(depthOf(sizeOption1), angle1, 1, 1, 0);
    if (out2)
        *out2 = new (std::nothrow) VNotchDef(depthOf(sizeOption2), angle2, 1, 1, 0);
}

void Pattern::AddSeamNotchDef(double value)
{
    if (!currentSection)
        return;
    if (SeamNotchDef* notch = new (std::nothrow) SeamNotchDef(value))
        currentSection->InsertElement(notch, -1);
}

void Pattern::AddCNotchSection(int32_t entry, int32_t number)
{
    VokDatabase* db = VokDatabase::Get();
    StartSection(1, 0);
    if (currentSection) {
        // The Section is marked as a C notch join before its element goes in. An unknown entry
        // still gives an element, with a null definition.
        currentSection->joinKind = Section::JoinCNotch;
        const CNotchInfo* definition = db ? db->notches.GetNotch(entry) : nullptr;
        if (CNotchDef* notch = new (std::nothrow) CNotchDef(number, definition, 0))
            currentSection->InsertElement(notch, -1);
    }
    EndSection();
}

void Pattern::AddElement(Def* element, int32_t copy)
{
    // A refused element is left to the caller even with copy 0, where AddDef would delete it.
    if (!element || !currentSection)
        return;
    Def* added = copy ? element->Clone() : element;
    if (added)
        currentSection->InsertElement(added, -1);
}

void Pattern::AddElementIfLonger(Def* element, double minimum, int32_t own)
{
    // The length must be above minimum. An element that is too short is not taken over, even when
    // own is set.
    if (element && element->Length() > minimum)
        AddElement(element, own ? 0 : 1);
}

void Pattern::SetSectionAllowance(double allowance)
{
    // -1 asks for the larger of the first seam's two allowances: 8 and 12 give 12. A missing seam
    // or entry leaves 0.
    if (allowance == -1) {
        // The material thickness is not reachable yet: the first seam alone.
        allowance = 0;
        if (SeamDef* seam = GetItemSeamAt(0, 0)) {
            VokDatabase* db = VokDatabase::Get();
            SeamInfo* info = db && seam->seam > 0
                                 ? dynamic_cast<SeamInfo*>(db->seams.GetEntry(seam->seam, true))
                                 : nullptr;
            if (info)
                allowance = std::fmax(info->GetAllowance(0), info->GetAllowance(1));
        }
    }
    // An allowance of 0 or less leaves the Section as it is, so a value set earlier is not
    // cleared.
    if (!(allowance > 0))
        return;
    if (Section* section = GetCurrentSection(1))
        section->SetAllowance(allowance, -1);
}

void Pattern::MarkCurrentSection()
{
    if (!GetItemSectionTag())
        return;
    if (Section* section = GetCurrentSection(1)) {
        section->holeMark = 1;
        // The counter goes up once for each Section marked here, not for calls without a tag or
        // Section.
        ++stepCounter;
    }
}

// ---- standard Islands ----------------------------------------------------------------------

void Pattern::AddRoundHole(double radius, double startAngle, int32_t loose, int32_t keepInside,
                           Def* notch)
{
    // Also turns away codes and failed sizes that arrive as 0 or less, before any Island is
    // started.
    if (!(radius > 0))
        return;
    if (loose)
        StartIslandAtOrigin(Island::Inner);
    else
        StartIsland(Island::Inner, 1);
    StartSection(1, 0);
    // With a notch the circle is built from two half arcs with a copy of the notch after each, so
    // the notches face each other. The arcs are made directly because the pen is their centre,
    // while DrawArc would take it as their start.
    if (notch && currentSection) {
        currentSection->InsertElement(
            new ArcDef(penX, penY, radius, startAngle, startAngle + 180, 0), -1);
        AddDef(notch, 1, VokText(), 0);
        currentSection->InsertElement(
            new ArcDef(penX, penY, radius, startAngle + 180, startAngle + 360, 0), -1);
        AddDef(notch, 1, VokText(), 0);
    } else {
        DrawCircle(radius, startAngle, 0);
    }
    EndSection();
    // Tag the hole itself: with no Part open the last Island would be someone else's.
    if (loose) {
        // A loose hole is finished without joining a Part and stays the current Island for the
        // caller to pick up.
        FinishIslandInPlace(1, 0);
        if (currentIsland)
            currentIsland->cutFlag = 0;
    } else if (Island* hole = EndIsland(1, 0, 0)) {
        // Written first, because the next call may delete the hole. With no Part open the outline
        // test that follows returns without reading it.
        hole->cutFlag = 0;
        DevDropStrayIsland(*this, hole);
        if (keepInside)
            DevDropHoleOutsideOutline(*this, hole);
    }
}

void Pattern::AddRoundedRectangleHole(double width, double height, double corner,
                                      int32_t loose, int32_t keepInside, double rotation,
                                      Def* notch, int32_t positions)
{
    // A corner of -1 makes the short ends fully round: 200 by 50 gives a corner of 25 and straight
    // lengths of 150 and 0.
    if (corner == -1)
        corner = std::fmin(width, height) / 2;
    const double w = width - 2 * corner;
    const double h = height - 2 * corner;
    if (loose)
        StartIslandAtOrigin(Island::Inner);
    else
        StartIsland(Island::Inner, 1);
    const double cx = penX;
    const double cy = penY;
    StartSection(1, 0);
    // Starts at the right end of the top side and runs counter-clockwise, the pen having been the
    // centre of the hole.
    MoveTo(cx + w / 2, cy + height / 2);
    int32_t k = 0;
    auto after = [&]() {
        // Bit k of positions puts a notch after piece k, with sides at even and corners at odd
        // bits: 0 top, 2 left, 4 bottom, 6 right. A value of 5 marks the top and left sides. k
        // counts on without a notch so the bits keep their places.
        if (notch && (positions >> k) & 1)
            AddDef(notch, 1, VokText(), 0);
        ++k;
    };
    DrawLinePolar(w, 180);   after();
    DrawArc(corner, 90, 180); after();
    DrawLinePolar(h, 270);   after();
    DrawArc(corner, 180, 270); after();
    DrawLinePolar(w, 0);     after();
    DrawArc(corner, 270, 360); after();
    DrawLinePolar(h, 90);    after();
    DrawArc(corner, 0, 90);  after();
    MoveTo(cx, cy);
    // The pointer is held so that the hole can be turned about its centre after the Section has
    // been closed.
    Island* hole = currentIsland;
    if (hole && rotation != 0 && currentSection) {
        EndSection();
        hole->Rotate(Point2D(cx, cy), rotation);
    } else {
        EndSection();
    }
    if (loose) {
        FinishIslandInPlace(1, 0);
    } else {
        // The stray check comes before the outline check, which does not read the hole when no
        // Part is open.
        Island* ended = EndIsland(1, 0, 0);
        DevDropStrayIsland(*this, ended);
        if (keepInside)
            DevDropHoleOutsideOutline(*this, ended);
    }
}

Island* Pattern::AddCircleIsland(double radius, int32_t outside, int32_t centre, double x,
                                 double y, double allowance, int32_t returnIsland,
                                 int32_t absolute)
{
    const int32_t kind = outside ? Island::Outer : Island::Inner;
    if (returnIsland)
        StartIslandAtOrigin(kind);
    else
        StartIsland(kind, 1);
    // Unless absolute is set, x and y count from the pen.
    if (!absolute) {
        x += penX;
        y += penY;
    }
    MoveTo(x, y);
    // With centre set, x and y are the centre and the pen goes out to the rim at angle 0;
    // otherwise they already are that rim point.
    if (centre)
        MovePolar(radius, 0);
    StartSection(1, 0);
    // Two half turns close the circle, clockwise for an outer Island and counter-clockwise for an
    // inner one.
    DrawArc(radius, 0, 180, outside);
    DrawArc(radius, 180, 0, outside);
    SetSectionAllowance(allowance);
    EndSection();
    Island* island = EndIsland(1, 0, returnIsland);
    // The Island is handed back just when it was asked for; otherwise null, even though one was
    // drawn.
    return returnIsland ? island : nullptr;
}

void Pattern::AddRoundedRectangle(double height, double width, int32_t outside, double corner,
                                  int32_t loose, int32_t centred, double offset,
                                  double allowance, int32_t verticalNotch,
                                  int32_t horizontalNotch)
{
    // The take-off options hold no standard notch yet, so the sides carry none.
    (void)verticalNotch;
    (void)horizontalNotch;
    const bool notchH = false;
    const bool notchV = false;
    const int32_t kind = outside ? Island::Outer : Island::Inner;
    if (loose)
        StartIslandAtOrigin(kind);
    else
        StartIsland(kind, 1);
    StartSection(1, 0);
    // Moves from the centre to the top left corner, which is where the pen is expected when
    // centred is 0.
    if (centred)
        MoveBy(-width / 2, height / 2);
    const double w = width - 2 * corner;
    const double h = height - 2 * corner;
    auto side = [this](double length, double angle, bool notched) {
        if (notched) {
            DrawLinePolar(length / 2, angle);
            AddNotch(0, 0);
            DrawLinePolar(length / 2, angle);
        } else {
            DrawLinePolar(length, angle);
        }
    };
    // An outer outline runs clockwise from the top side. A corner of 0 draws no arcs and leaves
    // four plain sides.
    if (outside) {
        MovePolar(corner, 0);
        side(w, 0, notchH);
        DrawArc(corner, 90, 0, 1);
        side(h, 270, notchV);
        DrawArc(corner, 360, 270, 1);
        side(w, 180, notchH);
        DrawArc(corner, 270, 180, 1);
        side(h, 90, notchV);
        DrawArc(corner, 180, 90, 1);
    } else {
        MovePolar(corner, 270);
        // Shifts the starting point, and with it the whole inner outline, up by offset; an outer
        // outline takes no notice of offset.
        MovePolar(offset, 90);
        side(h, 270, notchV);
        DrawArc(corner, 180, 270, 0);
        side(w, 0, notchH);
        DrawArc(corner, 270, 360, 0);
        side(h, 90, notchV);
        DrawArc(corner, 0, 90, 0);
        side(w, 180, notchH);
        DrawArc(corner, 90, 180, 0);
    }
    SetSectionAllowance(allowance);
    EndSection();
    if (loose)
        FinishIslandInPlace(1, 0);
    else
        DevDropStrayIsland(*this, EndIsland(1, 0, 0));
}

void Pattern::DevelopRectanglePart(double height, double width)
{
    StartPart();
    // Height comes before width here, and the pen is the top left corner since centred is 0.
    AddRoundedRectangle(height, width, 1, 0, 0, 0, 0, 0, 0, 0);
    EndPart(0, 0, 1, -1);
}

void Pattern::AddPierceIsland(int32_t cut)
{
    StartIsland(Island::Central, 1);
    // The second argument tells a marking point from a cut one, and AddMarkLineIsland passes the
    // marking value too.
    StartSection(0, cut ? 0 : 1);
    AddPierce();
    EndSection();
    DevDropStrayIsland(*this, EndIsland(0, 0, 0));
}

void Pattern::AddPierceIslandAt(double x, double y, int32_t cut)
{
    MoveTo(x, y);
    AddPierceIsland(cut);
}

void Pattern::AddMarkLineIsland(double length, double angle)
{
    StartIsland(Island::Central, 0);
    StartSection(0, 1);
    DrawLinePolar(length, angle);
    EndSection();
    DevDropStrayIsland(*this, EndIsland(0, 0, 0));
}

void Pattern::AddSlotRing(double radius, double halfWidth, double length, double startAngle,
                          int32_t count)
{
    if (count <= 0 || !(radius > 0))
        return;
    // The angle that length takes up on the middle radius: 31.416 at radius 100 is 18 degrees. The
    // rounded ends come on top of it.
    const double g = length * 180.0 / (M_PI * radius);
    for (int32_t i = 0; i < count; ++i) {
        // Spreads the slots evenly over the turn; four of them lie 90 degrees apart, each centred
        // on its angle e.
        const double e = startAngle + i * 360.0 / count;
        // The pen starts at the centre of the ring and goes out to the inner edge of the slot at
        // its first end.
        MovePolar(radius - halfWidth, e - g / 2);
        StartIsland(Island::Inner, 1);
        StartSection(1, 0);
        // The four arcs follow on from each other's end: round the first end outwards, along the
        // outer edge, round the second end inwards, and back clockwise along the inner edge to the
        // start.
        DrawArc(halfWidth, e - g / 2 + 180, e - g / 2, 0);
        DrawArc(radius + halfWidth, e - g / 2, e + g / 2, 0);
        DrawArc(halfWidth, e + g / 2, e + g / 2 + 180, 0);
        DrawArc(radius - halfWidth, e + g / 2, e - g / 2, 1);
        EndSection();
        DevDropStrayIsland(*this, EndIsland(1, 0, 0));
        // The outline closes where it began, so the opposite move returns the pen to the ring's
        // centre for the next slot.
        MovePolar(radius - halfWidth, e - g / 2 + 180);
    }
}
