// The spindle holes of an item's dampers: on a collar, round a conical
// sector, along a developed edge and into a finished Part.
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/ancillaries/DamperInfo.h"
#include "geometry/flat/Island.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "patterns/elements/HoleOnFlat.h"

namespace {

// The entry of the item's damper record; null for a missing record or entry.
DamperInfo* DamperHolesEntry(const DamperDef* record)
{
    VokDatabase* db = VokDatabase::Get();
    if (!record || record->damper <= 0 || !db || !db->dampers)
        return nullptr;
    return db->dampers->GetDamper(record->damper, true);
}

} // namespace

void Pattern::AddDamperSpindleHoles(int32_t damper, int32_t collar, int32_t swap)
{
    // -1 stands for the last damper and, below, the last collar. Both numbers count from 0 here,
    // while the arc and edge routines take n from 1.
    if (damper == -1)
        damper = GetItemDamperCount() - 1;
    if (collar == -1)
        collar = GetItemCollarCount() - 1;
    CollarDef* target = GetItemCollar(collar);
    const DamperInfo* entry = DamperHolesEntry(GetItemDamper(damper));
    if (!target || !entry || (entry->holeSize1 == HoleNone && entry->holeSize2 == HoleNone))
        return;
    // Places the holes at a quarter and three quarters of the unrolled girth, half a turn apart. A
    // size1 of 400 gives a girth of 1256.6 and holes at 314.2 and 942.5.
    const double girth = 3.14159265358979323846 * target->size1;
    const double places[] = {girth / 4, 3 * girth / 4};
    const double sizes[] = {swap ? entry->holeSize2 : entry->holeSize1,
                            swap ? entry->holeSize1 : entry->holeSize2};
    for (int32_t k = 0; k < 2; ++k) {
        // A hole-size code gives no outline on a flat collar.
        if (!(sizes[k] > 0))
            continue;
        HoleOnFlat* hole = new (std::nothrow) HoleOnFlat(this, sizes[k], sizes[k], 1, 0);
        if (!hole)
            continue;
        hole->posX = places[k];
        hole->posY = entry->holeOffset;
        // The collar's list receives the hole, which is not deleted here.
        target->attached.InsertAt(hole, -1);
    }
}

// Works with the pen at penDistance from the cone's centre on the startAngle ray. The first hole
// sits at the damper's axisAngle as a share of the span, the second half a span further. With a
// span of 120 and axisAngle 90 they lie 30 and 90 degrees below startAngle.
void Pattern::AddDamperHolesOnArc(int32_t n, double startAngle, double endAngle,
                                  double penDistance, double coneAngle, int32_t outward,
                                  double axialOffset)
{
    const DamperInfo* entry = DamperHolesEntry(GetItemDamper(n - 1));
    const double c = CosDeg(coneAngle);
    // A cone lying flat has no hole circle.
    if (!entry || std::fabs(c) < 1e-12)
        return;
    const double t = axialOffset + entry->holeOffset;
    // Converts the axial distance into one along the slant: t 50 at a coneAngle of 60 gives 100.
    // Inward it counts negative.
    const double u = outward ? t / c : -t / c;
    const double x = penX, y = penY;
    const double span = NormaliseAngle(startAngle - endAngle);
    MovePolar(u, startAngle);
    const double radius = u + penDistance;
    const double first = startAngle - entry->axisAngle / 360 * span;
    auto hole = [&](double size) {
        // The two pierce codes draw a pierce point instead of a circle. A real hole of size 20 is
        // drawn with t at -8 but left out at -12, where it would lie wholly beyond the edge.
        if (size == HoleMarkPierce || size == HoleCutPierce)
            AddPierceIsland(size == HoleCutPierce);
        else if (size > 0 && t > -size / 2)
            AddRoundHole(size / 2, 0, 0, 0, nullptr);
    };
    MoveAlongArc(radius, startAngle, first, 0);
    hole(entry->holeSize1);
    MoveAlongArc(radius, first, first - span / 2, 0);
    hole(entry->holeSize2);
    // Puts the pen back, so the caller's drawing goes on from where it stood.
    penX = x;
    penY = y;
}

void Pattern::AddDamperHolesAlongEdge(int32_t n, double edgeAngle, double edgeLength,
                                      int32_t side, double offset)
{
    const DamperInfo* entry = DamperHolesEntry(GetItemDamper(n - 1));
    if (!entry)
        return;
    const double x = penX, y = penY;
    // Steps off the edge at a right angle, to the side chosen by side, before the holes are set
    // along it. An axisAngle of 90 on an edge of 1000 is passed on as 250.
    MovePolar(offset + entry->holeOffset, side ? edgeAngle + 90 : edgeAngle - 90);
    AddHolesAlongEdge(edgeLength, edgeAngle, entry->holeSize1, edgeLength / 2,
                      NormaliseAngle(entry->axisAngle) / 360 * edgeLength, 1, 0,
                      entry->holeSize2);
    penX = x;
    penY = y;
}

// Adds the first spindle hole to a finished Part if the damper's angle falls in one of two ranges,
// ends included. A range that crosses 0 has to be given as two, such as 315 to 360 and 0 to 45.
void Pattern::AddDamperHoleToPart(int32_t damper, int32_t partNumber, double x, double y,
                                  double from1, double to1, double from2, double to2,
                                  double rotation)
{
    Part* part = parts && partNumber >= 0 && partNumber < parts->Count()
                     ? parts->Items()[partNumber] : nullptr;
    const DamperDef* record = GetItemDamper(damper);
    const DamperInfo* entry = DamperHolesEntry(record);
    if (!part || !entry)
        return;
    double angle = NormaliseAngle(entry->axisAngle);
    // The record is known to exist here, since a missing one gives a null entry. Its end counts
    // from 0, GetEndConnDef from 1.
    const ConnDef* end = GetEndConnDef(record->end + 1, 0);
    if (end && end->shape == ConnectorInfo::ShapeRectangular)
        angle = NormaliseAngle(std::floor(angle / 90 + 0.5) * 90);
    if (!((angle >= from1 && angle <= to1) || (angle >= from2 && angle <= to2)))
        return;
    HoleOnFlat hole(this, entry->holeSize1, entry->holeSize1, 1, 0);
    Island* island = hole.BuildIsland(0);
    if (!island)
        return;
    double ox = entry->holeOffset, oy = 0;
    if (rotation != 0)
        RotateVector(ox, oy, rotation);
    AddIslandCopyToPart(part, island, x + ox, y + oy, -1, 0, nullptr);
    // The Part was given a copy, so the Island built here must be deleted.
    delete island;
}
