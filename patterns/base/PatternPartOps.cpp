// Operations on developed parts: mirroring, rotating and moving the current
// or last Part, its direction and auto-split records, marks on its seam and
// connector Sections, Section look-up and a single named panel.
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/Point2D.h"
#include "core/VokMath.h"
#include "estimating/LatheCutInfo.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/base/PatternArgs.h"

namespace {

constexpr int32_t PartOpsBoundsFilter = 2220;

// Null slots at the tail of the list are stepped over, so the result is the last real Part. A
// missing list, or one holding nothing but nulls, gives null.
Part* PartOpsLastPart(DynPtrArray<Part>* list)
{
    if (!list)
        return nullptr;
    for (int32_t i = list->Count() - 1; i >= 0; --i)
        if (list->Items()[i])
            return list->Items()[i];
    return nullptr;
}

// The centre is the middle of the bounding box, not a centre of gravity: a box from (0, 0) to (10,
// 4) gives (5, 2) whatever shape lies inside it.
Point2D PartOpsCentre(Part& part)
{
    Box2D box;
    part.GetBounds(box, PartOpsBoundsFilter);
    return Point2D((box.MinX() + box.MaxX()) / 2, (box.MinY() + box.MaxY()) / 2);
}

// MarkSeamSections passes over Sections of these types even when they carry a seam, so they are
// neither marked nor counted.
bool PartOpsSkipsSectionType(int32_t type)
{
    return type == Section::TypeLeadIn || type == Section::TypeLeadOut ||
           type == Section::TypeOverburn || type == Section::TypeCorner;
}

} // namespace

// Index -1 means the open Part, or the last listed one when none is open. Other indices go
// straight to the list, so the open Part cannot be reached by them, and callers must expect null
// for a bad index or an empty slot.
Part* Pattern::GetWorkPart(int32_t index) const
{
    if (index == -1)
        return currentPart ? currentPart : PartOpsLastPart(parts);
    if (!parts || index < 0 || index >= parts->Count())
        return nullptr;
    return parts->Items()[index];
}

// The mirror point is the Part's own centre unless mirrorAboutOrigin is set. It is handed back
// through out so that a caller can repeat the same mirroring elsewhere; out stays untouched when
// there is no Part.
void Pattern::MirrorPart(int32_t index, int32_t keepBending, Point2D* out)
{
    Part* part = GetWorkPart(index);
    if (!part)
        return;
    Point2D at = PartOpsCentre(*part);
    if (mirrorAboutOrigin)
        at = Point2D(0, 0);
    part->Mirror(at, keepBending != 0);
    if (out)
        *out = at;
}

void Pattern::MirrorPartRange(int32_t first, int32_t last)
{
    // Here -1 stands for the last list entry: with five Parts and first at 2, entries 2, 3 and 4
    // are mirrored.
    if (last == -1)
        last = parts ? parts->Count() - 1 : -1;
    if (first == -1 && last == -1) {
        MirrorPart(-1, 0, nullptr);
        return;
    }
    for (int32_t i = first; i <= last; ++i)
        MirrorPart(i, 0, nullptr);
}

void Pattern::RotatePart(double angle)
{
    Part* part = GetWorkPart(-1);
    if (!part)
        return;
    part->Rotate(PartOpsCentre(*part), angle, false);
}

// The pivot is given in the Part's drawing coordinates instead of being taken from its bounds; a
// null part falls back to the open or last one.
void Pattern::RotatePartAbout(const Point2D& point, double angle, Part* part)
{
    if (!part)
        part = GetWorkPart(-1);
    if (part)
        part->Rotate(point, angle, false);
}

// Each Part is shifted so that the lower left corner of its extents lands on the target, with the
// origin standing in for a null point. Unlike in the neighbouring methods, index -1 means the
// whole list here, and a Part still open is not touched.
void Pattern::MoveParts(int32_t index, const Point2D* point)
{
    const Point2D target = point ? *point : Point2D(0, 0);
    auto moveOne = [&target](Part* part) {
        if (!part || part->Count() == 0)
            return;
        bool any = false;
        double minX = 0, minY = 0;
        for (int32_t i = 0; i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            // Islands without Sections have no extents to measure, so they must not influence the
            // minimum.
            if (!island || island->Count() == 0)
                continue;
            Box2D box;
            island->GetBounds(box, 0);
            // The first measured box has to seed the minimum. Comparing with the initial 0 alone
            // would keep 0 for a Part lying wholly at positive coordinates.
            if (!any || box.MinX() < minX)
                minX = box.MinX();
            if (!any || box.MinY() < minY)
                minY = box.MinY();
            any = true;
        }
        if (!any)
            return;
        // With a lower left corner at (3, -2) and a target of (10, 0), the offset is (7, 2).
        const Point2D offset(target.X() - minX, target.Y() - minY);
        for (int32_t i = 0; i < part->Count(); ++i)
            if (Island* island = part->IslandAt(i))
                island->Move(offset);
        // The Islands were moved directly rather than through Part::Move, so the Part has to be
        // told that its geometry changed.
        part->Invalidate(true, false, true);
    };
    if (index == -1) {
        if (parts)
            for (int32_t i = 0; i < parts->Count(); ++i)
                moveOne(parts->Items()[i]);
        return;
    }
    // Negative indices other than -1 resolve to no Part, which moveOne ignores.
    moveOne(GetWorkPart(index < 0 ? -2 : index));
}

void Pattern::MarkPartMirrored()
{
    if (Part* part = GetWorkPart(-1))
        part->mirrorForProcessing = 1;
}

void Pattern::SetPartDirection(double angle)
{
    Part* part = GetWorkPart(-1);
    if (!part)
        return;
    // The remainder keeps the sign of the angle, so negative results are lifted by a full turn:
    // -90 becomes 270 and 450 becomes 90.
    double a = std::fmod(angle, 360.0);
    if (a < 0)
        a += 360.0;
    // A tiny negative remainder such as -1e-20 rounds to exactly 360 when the turn is added, which
    // would break the range of 0 up to but excluding 360.
    if (a >= 360.0)
        a = 0;
    part->grainAngle = a;
    // The rectangular bit is tested first and wins when both bits are set. With neither bit the
    // direction is left unlocked.
    const int32_t category = GetCategory();
    if (category & CategoryRectangular)
        part->grainFixed = developSwitches.directionLockRect;
    else if (category & CategoryRound)
        part->grainFixed = developSwitches.directionLockRound;
    else
        part->grainFixed = 0;
}

void Pattern::SetPartLatheCut(double diameter, double angle, int32_t kind)
{
    Part* part = GetWorkPart(-1);
    if (!part)
        return;
    // The Part keeps one record, so the old one is freed first. If the allocation fails, the Part
    // is left with null rather than a stale pointer.
    delete part->latheCut;
    part->latheCut = new (std::nothrow) LatheCutInfo(diameter, angle, kind);
}

// As in the other split methods below, 0 is returned when there is no Part to take the record;
// otherwise the Part's own result is passed on.
int32_t Pattern::AddAutoSplitSingle(const Point2D& point, double value)
{
    Part* part = GetWorkPart(-1);
    return part ? part->AddSplitSingle(point, value) : 0;
}

int32_t Pattern::AddAutoSplitTwoPoint(const Point2D& first, const Point2D& second, double value)
{
    Part* part = GetWorkPart(-1);
    return part ? part->AddSplitTwoPoint(first, second, value) : 0;
}

int32_t Pattern::AddAutoSplitRadial(const Point2D& point, double first, double second)
{
    Part* part = GetWorkPart(-1);
    return part ? part->AddSplitRadial(point, first, second) : 0;
}

int32_t Pattern::AddAutoSplitStart(const Point2D& point, double value, int32_t integer)
{
    Part* part = GetWorkPart(-1);
    return part ? part->AddSplitStart(point, value, integer) : 0;
}

int32_t Pattern::AddAutoSplitConn(int32_t integer)
{
    Part* part = GetWorkPart(-1);
    return part ? part->AddSplitConnector(integer) : 0;
}

// Ownership passes to this method: the Island goes to the Part, or is deleted when there is none,
// so the caller must not free it.
void Pattern::AppendIslandToPart(Island* island)
{
    if (!island)
        return;
    Part* part = GetWorkPart(-1);
    if (!part) {
        delete island;
        return;
    }
    part->InsertIsland(island, -1);
}

// Works on the open Part alone, with no fallback to the last listed one. The count is also left in
// stepCounter, replacing its earlier value; without an open Part stepCounter keeps what it had.
int32_t Pattern::MarkSeamSections()
{
    if (!currentPart)
        return 0;
    int32_t marked = 0;
    for (int32_t i = 0; i < currentPart->Count(); ++i) {
        Island* island = currentPart->IslandAt(i);
        if (!island)
            continue;
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section || PartOpsSkipsSectionType(section->type) || !section->HasSeam())
                continue;
            section->holeMark = 1;
            ++marked;
        }
    }
    stepCounter = marked;
    return marked;
}

void Pattern::MarkConnectorSections(int32_t partIndex, int32_t islandIndex)
{
    Part* part = GetWorkPart(partIndex);
    if (!part)
        return;
    for (int32_t i = 0; i < part->Count(); ++i) {
        // An islandIndex of -1 lets all Islands through.
        if (islandIndex != -1 && i != islandIndex)
            continue;
        Island* island = part->IslandAt(i);
        if (!island)
            continue;
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (section && section->joinKind == Section::EdgeConnector)
                section->connectorFirstOnly = 1;
        }
    }
}

// The number n is one-based and counts matches across the whole Part, Island after Island, so the
// order of insertion decides which Section is found.
Section* Pattern::FindSection(int32_t partIndex, int32_t kind, int32_t number, int32_t n)
{
    Part* part = GetWorkPart(partIndex);
    if (!part || n < 1)
        return nullptr;
    int32_t counted = 0;
    for (int32_t i = 0; i < part->Count(); ++i) {
        Island* island = part->IslandAt(i);
        if (!island)
            continue;
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section || section->joinKind != kind || section->joinNumber != number)
                continue;
            // A connector Section holding just a C notch is not counted. If the matches are such a
            // notch, then A, then B, asking for n = 2 returns B.
            if (kind == Section::EdgeConnector && section->Count() == 1 &&
                section->ElementAt(0) && section->ElementAt(0)->kind == Def::KindCNotch)
                continue;
            if (++counted == n)
                return section;
        }
    }
    return nullptr;
}

void Pattern::DevelopNamedPanel(double depth, double width, const VokText& name)
{
    SetPieceNameText(name);
    DynArray<double> widths;
    // args keeps the address of this local array, so it has to outlive the DevelopSide call.
    widths.InsertAt(width, -1);
    SideDevelopArgs args;
    args.depth = depth;
    args.widths = &widths;
    args.endSeamSide = 2;
    args.startPart = 1;
    args.endPart = 1;
    DevelopSide(args);
}
