/*
 * Builds, copies, stores and regroups cut order steps. A step owns its links and its leads but
 * only points to its island, so copying clones the first two and shares the third. Joining and
 * splitting hand link pointers from step to step, and each pointer must leave one array without
 * being deleted before the other step may own it. Splitting rests on MoveComponent, which follows
 * the links from one id and carries the pierce along with the id it belongs to.
 */
#include "manufacture/nesting/CutOrderPos.h"

#include <new>

#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/nesting/OptionalObject.h"
#include "persist/DebugLog.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"

// The other constructors delegate here, so Leads is already null when they call SetLeads, which
// deletes whatever the step held before.
CutOrderPos::CutOrderPos()
    : CopySpacing(0), Copies(1), Incomplete(0), Links(true), PierceExplicit(0),
      Leads(nullptr), ProcessValue(0), AttachedIsle(nullptr), OrderKey(0), PartIndex(-1),
      FactSlot(-1)
{
}

// Ids, links, pierce data and island are not inherited; they keep their defaults until the caller
// or MoveComponent fills them.
CutOrderPos::CutOrderPos(const CutOrderPos* seed) : CutOrderPos()
{
    if (!seed)
        return;
    ProcessValue = seed->ProcessValue;
    if (seed->Leads)
        SetLeads(seed->Leads);
}

// The island is only read for its process code. AttachedIsle stays null, so the caller has to
// attach the island itself.
CutOrderPos::CutOrderPos(const NestLink& link, Island* island) : CutOrderPos()
{
    Ids.InsertAt(link, -1);
    if (island)
        ProcessValue = nestisland::ProcessCode(*island);
}

CutOrderPos::~CutOrderPos()
{
    delete Leads;
    Links.DeleteAll();
}

uint32_t CutOrderPos::ClassId() const
{
    return ClassIdValue;
}

Storable* CutOrderPos::Create()
{
    return new (std::nothrow) CutOrderPos();
}

// Returns null when memory runs out. The copy keeps the defaults for what Assign leaves out, such
// as OrderKey 0 and FactSlot -1. The caller owns it.
CutOrderPos* CutOrderPos::Duplicate(const CutOrderPos& source)
{
    CutOrderPos* copy = new (std::nothrow) CutOrderPos();
    if (copy)
        copy->Assign(source);
    return copy;
}

void CutOrderPos::Assign(const CutOrderPos& source)
{
    // Needed because the links are deleted before those of the source are cloned; a
    // self-assignment would lose them.
    if (&source == this)
        return;
    Ids = source.Ids;
    Links.DeleteAll();
    // Null entries and failed clones are skipped, so a link's index in the copy can differ from
    // its index in the source.
    for (int32_t i = 0; i < source.Links.Count(); ++i)
        if (const CutOrderLink* link = source.Links.Items()[i])
            if (CutOrderLink* copy = link->Clone())
                Links.InsertAt(copy, -1);
    AttachedIsle = source.AttachedIsle;
    if (source.Leads)
        SetLeads(source.Leads);
    else
        DeleteLeads();
    PierceLink = source.PierceLink;
    piercepoint.Assign(source.piercepoint);
    PierceExplicit = source.PierceExplicit;
    autopiercepoint.Assign(source.autopiercepoint);
    ProcessValue = source.ProcessValue;
    PartIndex = source.PartIndex;
    Incomplete = source.Incomplete;
}

void CutOrderPos::Serialise(StoreArchive& archive)
{
    int32_t n = Ids.Count();
    archive.Transfer(n);
    if (archive.IsReading()) {
        Ids.RemoveAll();
        // A negative count, or one the archive rejects, is read as an empty list, so a damaged
        // count cannot drive the loop.
        if (n < 0 || !archive.CountFits(n, 4))
            n = 0;
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            NestLink link(-1);
            archive.TransferObject(&link);
            Ids.InsertAt(link, -1);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            NestLink link = Ids.At(i);
            archive.TransferObject(&link);
        }
    }
    // The same calls serve reading and writing, so their order and the section breaks are the
    // storage format. Moving one makes existing data unreadable.
    archive.NextSection();
    TransferStoredObjectList(archive, Links);
    archive.NextSection();
    TransferOptionalObject(archive, Leads);
    archive.TransferObject(&PierceLink);
    archive.TransferPoint2D(piercepoint);
    archive.Transfer(ProcessValue);
    archive.Transfer(PierceExplicit);
    archive.TransferPoint2D(autopiercepoint);
    archive.Transfer(Incomplete);
    archive.NextSection();
    archive.Transfer(OrderKey);
    archive.Transfer(PartIndex);
    archive.EndObject();
}

// ---- joining and splitting -------------------------------------------------

void CutOrderPos::MergeInto(CutOrderPos& target, bool withPierce)
{
    // The target must be another step: appending to the array being walked would never reach its
    // end.
    for (int32_t i = 0; i < Ids.Count(); ++i)
        target.Ids.InsertAt(Ids.At(i), -1);
    Ids.RemoveAll();
    for (int32_t i = 0; i < Links.Count(); ++i)
        target.Links.InsertAt(Links.Items()[i], -1);
    // The pointers now belong to the target, so the array is only emptied. DeleteAll here would
    // destroy links the target holds.
    Links.Clear();
    if (withPierce) {
        // The target gets a copy of the leads and this step keeps its own. Without leads here, the
        // target loses the ones it had.
        if (Leads)
            target.SetLeads(Leads);
        else
            target.DeleteLeads();
        target.autopiercepoint.Assign(autopiercepoint);
        target.PierceExplicit = PierceExplicit;
        target.piercepoint.Assign(piercepoint);
        target.PierceLink = PierceLink;
        target.ProcessValue = ProcessValue;
    }
    target.Incomplete = Incomplete;
}

void CutOrderPos::MoveComponent(int32_t id, CutOrderPos& target, const DynArray<NestLink>* ids)
{
    // Works depth first: the id moves, then each link touching it moves and the call repeats for
    // the link's other end. With ids 1 to 4 and links 1-2 and 2-3, moving 1 takes 1, 2, 3 and both
    // links, and leaves 4 behind.
    const int32_t at = Ids.Find(NestLink(id), 0);
    if (at >= 0)
        Ids.RemoveAt(at);
    target.Ids.InsertAt(NestLink(id), -1);
    if (PierceLink.IsSet() && PierceLink.Id == id) {
        // The explicit point wins when PierceExplicit is 1. The point in force also becomes the
        // target's automatic point, and the leads go with it.
        const Point2D inForce = PierceExplicit == 1 ? piercepoint : autopiercepoint;
        target.autopiercepoint.Assign(inForce);
        if (PierceExplicit == 1) {
            target.piercepoint.Assign(inForce);
            target.PierceExplicit = 1;
        }
        target.PierceLink.Id = id;
        PierceLink.Id = 0;
        if (Leads) {
            target.SetLeads(Leads);
            DeleteLeads();
        }
    }
    for (int32_t i = 0; i < Links.Count();) {
        CutOrderLink* link = Links.Items()[i];
        int32_t other = -1;
        if (link && link->From.Id == id)
            other = link->To.Id;
        else if (link && link->To.Id == id)
            other = link->From.Id;
        DynArray<NestLink>* set = const_cast<DynArray<NestLink>*>(ids);
        // An other of -1 means that the link does not touch this id. With a set given, a link
        // leading out of the set stays in this step.
        if (other > 0 && (!set || set->Find(NestLink(other), 0) >= 0)) {
            // Taken out without deletion and before the recursion, so the call for the far end
            // cannot follow the same link back.
            Links.RemoveAt(i, false);
            target.Links.InsertAt(link, -1);
            MoveComponent(other, target, ids);
            // The recursion may have removed further links from this array, so the old index means
            // nothing and the search starts again.
            i = 0;
            continue;
        }
        ++i;
    }
}

void CutOrderPos::DetachLink(int32_t id, int32_t linkIndex, CutOrderPos& target)
{
    if (linkIndex < 0 || linkIndex >= Links.Count() || !Links.Items()[linkIndex])
        return;
    CutOrderLink* link = Links.Items()[linkIndex];
    // Read before the link is deleted on the next line. The link has to go before the move, or
    // MoveComponent would cross it and take the near side along.
    const int32_t farId = link->From.Id == id ? link->To.Id : link->From.Id;
    Links.RemoveAt(linkIndex, true);
    MoveComponent(farId, target, nullptr);
}

int32_t CutOrderPos::SplitByIds(const DynArray<NestLink>& ids, DynPtrArray<CutOrderPos>& out) const
{
    // MoveComponent empties the step it works on, so a duplicate is used up instead of this step.
    CutOrderPos* work = Duplicate(*this);
    if (!work)
        return 0;
    int32_t made = 0;
    DynArray<NestLink> set(ids);
    for (int32_t i = 0; i < set.Count(); ++i) {
        const int32_t id = set.At(i).Id;
        // Skips ids this step does not hold and ids an earlier component already took. With links
        // 1-2 and 3-4 and the set 1, 2, 3, the result is two steps: 1 with 2, and 3 alone. Id 4
        // and its link are deleted with the duplicate.
        if (work->Ids.Find(NestLink(id), 0) < 0)
            continue;
        CutOrderPos* step = new (std::nothrow) CutOrderPos(this);
        // Steps already in out stay there and are counted in the result.
        if (!step)
            break;
        work->MoveComponent(id, *step, &set);
        out.InsertAt(step, -1);
        ++made;
    }
    delete work;
    return made;
}

void CutOrderPos::Dump() const
{
    DebugLog* log = DebugLog::Instance();
    log->Printf(u"\nPartIndex=%i, ", PartIndex);
    log->Printf(u"OrderKey=%i", OrderKey);
    log->Printf(u"\nIds=");
    DynArray<NestLink> ids(Ids);
    for (int32_t i = 0; i < ids.Count(); ++i)
        log->Printf(i ? u", [%i]=>%i" : u"[%i]=>%i", i, ids.At(i).Id);
    log->Printf(u"\nLinks: ");
    for (int32_t i = 0; i < Links.Count(); ++i) {
        const CutOrderLink* link = Links.Items()[i];
        log->Printf(i ? u", ([%i]=>%i->%i)" : u"([%i]=>%i->%i)", i, link ? link->From.Id : 0,
                    link ? link->To.Id : 0);
    }
    log->Printf(u"\npiercepoint:     (%1.3f,%1.3f)", piercepoint.X(), piercepoint.Y());
    log->Printf(u"\nautopiercepoint: (%1.3f,%1.3f)", autopiercepoint.X(), autopiercepoint.Y());
    if (AttachedIsle) {
        // The text stays empty when the island has no sections or a null first one.
        VokText first = AttachedIsle->sections.Count() > 0 && AttachedIsle->SectionAt(0)
                                  ? AttachedIsle->SectionAt(0)->ToolName(0)
                                  : VokText();
        log->Printf(u"\nFirstTool=%s", first.CStr());
        log->Printf(u"\nGetTool=%s", AttachedIsle->GetToolName().CStr());
        log->Printf(u"\nFirstNonNullTool=%s", nestisland::FirstNonNullTool(*AttachedIsle).CStr());
    } else {
        log->Printf(u"\nAttached Isle=NULL");
    }
    VokText rule(u"\n");
    for (int32_t i = 0; i < 69; ++i)
        rule.AppendChar(u'=');
    rule.AppendChar(u'\n');
    log->Printf(u"%s", rule.CStr());
}

bool CutOrderPos::HoldsId(int32_t id) const
{
    return const_cast<DynArray<NestLink>&>(Ids).Find(NestLink(id), 0) >= 0;
}

int32_t CutOrderPos::FirstId() const
{
    // An empty step gives 0, the same value that clears a pierce link.
    return Ids.Count() > 0 ? const_cast<DynArray<NestLink>&>(Ids).At(0).Id : 0;
}
