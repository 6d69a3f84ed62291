// CutOrderPos: tying a step to the geometry of the sheet: its island rebuilt
// from its links, its pierce point, leads and process code, its links
// following the parts, and the copies of its part.
#include "manufacture/nesting/CutOrderPos.h"

#include <new>

#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/nesting/PartPosition.h"

int32_t CutOrderPos::SetIncomplete(int32_t v)
{
    const int32_t before = Incomplete;
    if (v != 2)
        Incomplete = v;
    return before;
}

void CutOrderPos::SetLeads(const LeadsInfo* leads)
{
    // Null does nothing here; removing leads takes DeleteLeads. The step's own pointer is refused
    // because it would be copied onto itself.
    if (!leads || leads == Leads)
        return;
    // The copy is made before the old leads are deleted, so the step keeps them when memory runs
    // out.
    LeadsInfo* copy = new (std::nothrow) LeadsInfo(*leads);
    if (!copy)
        return;
    delete Leads;
    Leads = copy;
}

void CutOrderPos::DeleteLeads()
{
    delete Leads;
    Leads = nullptr;
}

void CutOrderPos::SetStartPoint(const Point2D& point, const NestLink& link, bool explicitPoint)
{
    PierceLink.Id = link.Id;
    // A call with explicitPoint false does not reset PierceExplicit, so an earlier explicit point
    // stays in force and only the automatic one changes.
    if (explicitPoint) {
        PierceExplicit = 1;
        piercepoint.Assign(point);
    }
    autopiercepoint.Assign(point);
}

Point2D CutOrderPos::GetIslandStart(const NestLink* link) const
{
    if (!AttachedIsle || !AttachedIsle->HasElements(nestisland::FilterProfile))
        return Point2D(0, 0);
    // A null link skips this test and asks for the island's start whichever id is pierced.
    if (link && !(PierceLink.IsSet() && PierceLink.Id == link->Id))
        return Point2D(0, 0);
    return nestisland::StartPoint(*AttachedIsle, nestisland::FilterProfile);
}

int32_t CutOrderPos::UpdateIsland(const NestLink* link, MachineInfo* machine, int32_t option1,
                                  int32_t option2)
{
    // Works in a fixed order: process code, start point, leads, then the stitches and leads that
    // depend on them. If only the process code differs and the step has no leads of its own, the
    // island gets the new code, its stitches are rebuilt, its existing leads are reapplied and the
    // result is 1.
    Island* island = AttachedIsle;
    if (!island)
        return 0;
    int32_t result = 0;
    bool valueChanged = false;
    bool renewLeads = false;
    if (nestisland::ProcessCode(*island) != ProcessValue) {
        nestisland::SetProcessCode(*island, ProcessValue);
        island->ClearBoxCache(0);
        valueChanged = true;
        renewLeads = true;
        result = 1;
    }
    if (PierceLink.IsSet()) {
        const double tolerance = Def::LengthTolerance();
        const Point2D start = GetIslandStart(link);
        const Point2D wanted = PierceExplicit == 1 ? piercepoint : autopiercepoint;
        if (!nestisland::SamePoint(start, wanted, tolerance)) {
            island->SetStartPoint(wanted, nullptr, true, machine, option1, option2);
            // SetStartPoint and SetLeads each cancel the separate renewal of the leads at the end.
            renewLeads = false;
            result = 1;
        } else if (PierceExplicit == 1) {
            // An explicit start already in place clears the link, so later updates skip the pierce
            // check until a link is set again.
            PierceLink.Id = 0;
        }
    }
    // Runs on each call for such an island, so the result is 1 even when code and start already
    // matched.
    if (!island->HasChainSection() && Leads) {
        island->SetLeads(*Leads, 0, nullptr);
        renewLeads = false;
        result = 1;
    }
    if (valueChanged)
        island->RebuildStitches();
    if (renewLeads)
        island->ReapplyLeads();
    return result;
}

int32_t CutOrderPos::ApplyLinks(DynPtrArray<Island>& islands, MachineInfo* machine,
                                int32_t option1, int32_t option2)
{
    for (int32_t i = 0; i < Links.Count(); ++i) {
        CutOrderLink* link = Links.Items()[i];
        if (!link)
            return 0;
        // The index of an id in Ids is also the index of its island, so both arrays must keep the
        // same order.
        const int32_t from = Ids.Find(link->From, 0);
        const int32_t to = Ids.Find(link->To, 0);
        Island* first = from >= 0 && from < islands.Count() ? islands.Items()[from] : nullptr;
        Island* second = to >= 0 && to < islands.Count() ? islands.Items()[to] : nullptr;
        // Equal pointers mean that earlier links have already joined both ends. On this and the
        // other failures, links applied before stay applied and AttachedIsle keeps its old value.
        if (!first || !second || first == second)
            return 0;
        if (!link->Apply(first, second, 0))
            return 0;
        // Every slot of the absorbed island is redirected, so later links find the joined one.
        // With islands A, B, C and links 1-2 and 2-3, the slots become A, A, C and then A, A, A.
        for (int32_t k = 0; k < islands.Count(); ++k)
            if (islands.Items()[k] == second)
                islands.Items()[k] = first;
    }
    // An empty island list detaches the island and still returns 1. The result of UpdateIsland is
    // not passed on.
    AttachedIsle = islands.Count() > 0 ? islands.Items()[0] : nullptr;
    UpdateIsland(nullptr, machine, option1, option2);
    return 1;
}

bool CutOrderPos::IsOuterContour() const
{
    // A step without an attached island counts as not outer.
    return AttachedIsle && AttachedIsle->cutSide == Island::Outer;
}

namespace {

bool PositionHoldsPierce(const CutOrderPos& step, const PartPosition& position)
{
    // The pierce follows a part only when the pierced island is one of that part's islands; moving
    // another part of the same step leaves it in place.
    return step.PierceLink.IsSet() && position.FindIslandPosition(step.PierceLink.Id);
}

} // namespace

void CutOrderPos::MoveLinks(const PartPosition& position, const Point2D& offset)
{
    if (PositionHoldsPierce(*this, position)) {
        // Both points move, so the automatic one still fits the part if it comes into force later.
        piercepoint += offset;
        autopiercepoint += offset;
    }
    for (int32_t i = 0; i < Links.Count(); ++i) {
        CutOrderLink* link = Links.Items()[i];
        for (int32_t k = 0; link && k < position.IslandPositions.Count(); ++k) {
            const IslandPosition* ip = position.IslandPositions.Items()[k];
            // A link with both ends in this part gets one call for each end, told apart by the id
            // passed. A link to another part gets a call only for the end that moves.
            if (ip && (link->From.Id == ip->Link.Id || link->To.Id == ip->Link.Id))
                link->Move(ip->Link, offset);
        }
    }
}

void CutOrderPos::RotateLinks(const PartPosition& position, const Point2D& centre, double angle)
{
    // Both pierce points turn about the same centre as the links, which keeps them in place
    // relative to the part.
    if (PositionHoldsPierce(*this, position)) {
        piercepoint.RotateAbout(centre, angle);
        autopiercepoint.RotateAbout(centre, angle);
    }
    for (int32_t i = 0; i < Links.Count(); ++i) {
        CutOrderLink* link = Links.Items()[i];
        for (int32_t k = 0; link && k < position.IslandPositions.Count(); ++k) {
            const IslandPosition* ip = position.IslandPositions.Items()[k];
            if (ip && (link->From.Id == ip->Link.Id || link->To.Id == ip->Link.Id))
                link->Rotate(ip->Link, centre, angle);
        }
    }
}

void CutOrderPos::MirrorLinks(const PartPosition& position, double m)
{
    if (PositionHoldsPierce(*this, position)) {
        // Reflects about the vertical line x = m and leaves Y alone. With m = 100, an X of 30
        // becomes 170, and a second mirroring brings back 30.
        piercepoint.X() = 2 * m - piercepoint.X();
        autopiercepoint.X() = 2 * m - autopiercepoint.X();
    }
    for (int32_t i = 0; i < Links.Count(); ++i) {
        CutOrderLink* link = Links.Items()[i];
        for (int32_t k = 0; link && k < position.IslandPositions.Count(); ++k) {
            const IslandPosition* ip = position.IslandPositions.Items()[k];
            if (ip && (link->From.Id == ip->Link.Id || link->To.Id == ip->Link.Id))
                link->Mirror(ip->Link, m);
        }
    }
}

void CutOrderPos::DrawLinks(DefDrawContext& context, int32_t withLine, const Box2D* clip)
{
    for (int32_t i = 0; i < Links.Count(); ++i)
        if (CutOrderLink* link = Links.Items()[i])
            link->Draw(context, withLine, clip);
}

int64_t CutOrderPos::MemorySize() const
{
    // Counts what the step holds, not the step object itself. Leads count with their plain object
    // size.
    int64_t size = int64_t(sizeof(NestLink)) * Ids.Count();
    for (int32_t i = 0; i < Links.Count(); ++i)
        if (const CutOrderLink* link = Links.Items()[i])
            size += link->MemorySize();
    if (Leads)
        size += int64_t(sizeof(LeadsInfo));
    return size;
}

int32_t CutOrderPos::GetCopies(NestGroup* group, bool refresh)
{
    // Without a group or ids the stored value is reset to 1 as well, so a later call without
    // refresh also returns 1.
    if (!group || Ids.Count() == 0) {
        Copies = 1;
        return 1;
    }
    if (!refresh)
        return Copies;
    Copies = 1;
    // PartIndex must match the group's current positions. When no position is found, the 1 set
    // above remains.
    if (PartPosition* position = group->PositionAt(PartIndex))
        Copies = position->Copies;
    return Copies;
}

double CutOrderPos::GetCopySpacing(NestGroup* group, bool refresh)
{
    if (!group || Ids.Count() == 0) {
        CopySpacing = 0;
        return 0;
    }
    // Without refresh the value of the last lookup is returned, even if the group has changed
    // since.
    if (!refresh)
        return CopySpacing;
    CopySpacing = 0;
    if (PartPosition* position = group->PositionAt(PartIndex))
        CopySpacing = position->CopySpacing;
    return CopySpacing;
}

int32_t CutOrderPos::FindNest(const NestLink& link)
{
    // Gives the index in Ids, negative when the link is absent. ApplyLinks uses the same index for
    // the islands.
    return Ids.Find(link, 0);
}
