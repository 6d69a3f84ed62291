/*
 * Keeps the steps of a sheet's cut order in one owning array whose index order is the cutting
 * order. Steps are appended one by one, merged when a link joins two of them, and divided again
 * when the link is taken out; each of these shifts later indexes, so an index kept across such a
 * call must be looked up again. The sort methods reorder the same step pointers without copying
 * them, and OrderByParts combines sorting by part, nearest travel and inner contours first. Bounds
 * is only a result of UpdateBounds and does not follow other changes.
 */
#include "manufacture/nesting/CutOrderList.h"

#include <new>

#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/CutOrderInnerFirst.h"
#include "manufacture/nesting/CutOrderSequencing.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/nesting/OptionalObject.h"
#include "manufacture/sheets/SheetCuts.h"
#include "manufacture/sheets/SheetSection.h"
#include "manufacture/sheets/ToolWork.h"
#include "database/VokDatabase.h"
#include "persist/DebugLog.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"

CutOrderList::CutOrderList()
    : Positions(true), Work(nullptr), SheetCuts(true), SheetPart(nullptr), SheetSplit(0),
      Extras(true), Sections(true), Facts(nullptr)
{
}

CutOrderList::~CutOrderList()
{
    // Clear leaves the extras and sections alone, so they are deleted separately. Facts is only
    // borrowed and is not deleted.
    Clear();
    Extras.DeleteAll();
    Sections.DeleteAll();
}

uint32_t CutOrderList::ClassId() const
{
    return ClassIdValue;
}

Storable* CutOrderList::Create()
{
    return new (std::nothrow) CutOrderList();
}

void CutOrderList::Serialise(StoreArchive& archive)
{
    TransferStoredObjectList(archive, Positions);
    archive.NextSection();
    TransferStoredObjectList(archive, SheetCuts);
    TransferOptionalObject(archive, SheetPart);
    TransferOptionalObject(archive, Work);
    TransferStoredObjectList(archive, Extras);
    archive.TransferObject(&Options);
    archive.Transfer(SheetSplit);
    archive.EndObject();
    // The box is not stored, so after reading it would still describe the former steps.
    if (archive.IsReading())
        Bounds.Clear();
}

void CutOrderList::Assign(const CutOrderList& source)
{
    // Without this test, assigning a list to itself would delete the steps before they could be
    // copied.
    if (&source == this)
        return;
    Positions.DeleteAll();
    // Null entries and failed copies are skipped, so the copy can have fewer steps than the source
    // and its indexes need not match.
    for (int32_t i = 0; i < source.Positions.Count(); ++i)
        if (const CutOrderPos* step = source.Positions.Items()[i])
            if (CutOrderPos* copy = CutOrderPos::Duplicate(*step))
                Positions.InsertAt(copy, -1);
    SheetCuts.DeleteAll();
    for (int32_t i = 0; i < source.SheetCuts.Count(); ++i)
        if (const SheetCut* cut = source.SheetCuts.Items()[i])
            if (SheetCut* copy = cut->Clone())
                SheetCuts.InsertAt(copy, -1);
    delete Work;
    Work = source.Work ? new (std::nothrow) ToolWork(*source.Work) : nullptr;
    delete SheetPart;
    SheetPart = source.SheetPart ? source.SheetPart->Clone(0) : nullptr;
}

void CutOrderList::Swap(CutOrderList& other)
{
    // The temporary does not own the steps, so its destructor deletes none. The pointers change
    // lists without being copied, and step addresses held elsewhere stay valid.
    DynPtrArray<CutOrderPos> steps(false);
    steps.MoveRange(Positions, 0, Positions.Count(), true);
    Positions.MoveRange(other.Positions, 0, other.Positions.Count(), true);
    other.Positions.MoveRange(steps, 0, steps.Count(), true);
    DynPtrArray<SheetCut> cuts(false);
    cuts.MoveRange(SheetCuts, 0, SheetCuts.Count(), true);
    SheetCuts.MoveRange(other.SheetCuts, 0, other.SheetCuts.Count(), true);
    other.SheetCuts.MoveRange(cuts, 0, cuts.Count(), true);
    ToolWork* work = Work;
    Work = other.Work;
    other.Work = work;
    Part* part = SheetPart;
    SheetPart = other.SheetPart;
    other.SheetPart = part;
}

// The pointers are set to null after deletion because the list can be filled again, and because
// the destructor calls this once more. Extras, sections, options and SheetSplit are kept.
void CutOrderList::Clear()
{
    delete SheetPart;
    SheetPart = nullptr;
    SheetCuts.DeleteAll();
    delete Work;
    Work = nullptr;
    Positions.DeleteAll();
}

// ---- access ------------------------------------------------------------------

CutOrderPos* CutOrderList::GetPos(int32_t index)
{
    if (index >= 0 && index < Positions.Count() && Positions.Items()[index])
        return Positions.Items()[index];
    // One object serves all lists, so a caller must not keep it or store anything in it: the next
    // call with a bad index empties it again and returns the same address.
    static CutOrderPos* shared = new (std::nothrow) CutOrderPos();
    shared->Ids.RemoveAll();
    // The links are dropped, not deleted: a caller may have lent them.
    shared->Links.Clear();
    shared->AttachedIsle = nullptr;
    return shared;
}

// Looks through all ids of a step, so every id of a joined step gives the same index. When an id
// occurs in several steps the first one counts.
int32_t CutOrderList::IndexOfNest(int32_t linkId) const
{
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        CutOrderPos* step = Positions.Items()[i];
        if (step && step->Ids.Find(NestLink(linkId), 0) >= 0)
            return i;
    }
    return -1;
}

// Compares only the first id of each step, unlike IndexOfNest, so a joined step is not found here
// by its further ids.
Island* CutOrderList::FindIslandById(int32_t id) const
{
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        const CutOrderPos* step = Positions.Items()[i];
        if (step && step->Ids.Count() > 0 && step->FirstId() == id)
            return step->AttachedIsle;
    }
    return nullptr;
}

// Compares addresses, not shapes: a copy of an island is not found. A null argument finds the
// first step that has no island.
int32_t CutOrderList::IndexOfIsland(const Island* island) const
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (Positions.Items()[i] && Positions.Items()[i]->AttachedIsle == island)
            return i;
    return -1;
}

bool CutOrderList::HasLinks() const
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (Positions.Items()[i] && Positions.Items()[i]->HasLinks())
            return true;
    return false;
}

// ---- adding, joining and splitting -------------------------------------------

int32_t CutOrderList::AddPosition(const NestLink& link, Island* island)
{
    // The id is not checked against the steps already present. The return value is 0 only when
    // memory runs out.
    CutOrderPos* step = new (std::nothrow) CutOrderPos(link, island);
    if (!step)
        return 0;
    Positions.InsertAt(step, -1);
    return 1;
}

int32_t CutOrderList::AddLink(CutOrderLink* link, Island* joined)
{
    if (!link)
        return 0;
    const int32_t f = IndexOfNest(link->From.Id);
    const int32_t t = IndexOfNest(link->To.Id);
    // Nothing changes when an end is missing or both ends are already in one step. The caller then
    // still owns the link, and the return value does not show it.
    if (f < 0 || t < 0 || f == t)
        return 0;
    const int32_t low = f < t ? f : t;
    const int32_t high = f < t ? t : f;
    CutOrderPos* lower = Positions.Items()[low];
    CutOrderPos* higher = Positions.Items()[high];
    // The merged step takes the later place in the order. For ends in steps 2 and 5, step 2 is
    // merged into step 5 and removed, which leaves the joined step at index 4. The flag tells
    // MergeInto whether the earlier step holds the From end.
    lower->MergeInto(*higher, t > f);
    higher->Links.InsertAt(link, -1);
    higher->AttachedIsle = joined;
    // The earlier step goes last, because its contents are needed for the merge and its removal
    // shifts the index of the later one.
    Positions.RemoveAt(low, true);
    return 0;
}

// Detaches links that have id at one end and returns how many. A secondId of 0 or less accepts any
// other end, and kind -1 accepts any kind; SplitAtLink(7, 9, 1) takes out only chains between 7
// and 9, in either direction.
int32_t CutOrderList::SplitAtLink(int32_t id, int32_t secondId, int32_t kind)
{
    int32_t removed = 0;
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        CutOrderPos* step = Positions.Items()[i];
        if (!step || !step->HoldsId(id))
            continue;
        for (int32_t k = 0; k < step->Links.Count();) {
            const CutOrderLink* link = step->Links.Items()[k];
            // Here pass means that the link stays: it is null, of another kind, does not touch id,
            // or has a different second end.
            bool pass = !link;
            if (!pass && kind != -1 && link->LinkKind != kind)
                pass = true;
            if (!pass && link->From.Id != id && link->To.Id != id)
                pass = true;
            if (!pass && secondId > 0 &&
                !((link->From.Id == id && link->To.Id == secondId) ||
                  (link->From.Id == secondId && link->To.Id == id)))
                pass = true;
            if (pass) {
                ++k;
                continue;
            }
            CutOrderPos* split = new (std::nothrow) CutOrderPos(step);
            if (!split)
                return removed;
            // The new step goes directly behind the old one, so both parts keep their place among
            // the other steps. The outer loop reaches it next and looks at its links too if it
            // holds id.
            Positions.InsertAt(split, i + 1);
            step->DetachLink(id, k, *split);
            ++removed;
            // Detaching changes the link array, so the search starts over. It comes to an end only
            // because DetachLink takes link k out of this step; otherwise the same link would be
            // found again.
            k = 0;
        }
    }
    return removed;
}

int32_t CutOrderList::RemoveNestLink(int32_t id)
{
    // All links of the id are detached first, so that deleting its step does not take joined
    // contours with it.
    SplitAtLink(id, -1, -1);
    const int32_t at = IndexOfNest(id);
    if (at < 0)
        return 0;
    // A step that still holds further ids is kept. The return value 1 says that the id was found,
    // not that a step was deleted.
    if (Positions.Items()[at]->Ids.Count() <= 1)
        Positions.RemoveAt(at, true);
    return 1;
}

int32_t CutOrderList::MovePosition(int32_t from, int32_t to)
{
    if (from < 0 || from >= Positions.Count() || !Positions.Items()[from])
        return 0;
    if (from == to)
        return 1;
    CutOrderPos* step = Positions.RemoveAt(from, false);
    // The target is counted before the removal, so it drops by one when the step came from in
    // front of it. In A B C D E, moving 1 to 4 gives A C D B E: B lands before E, which stood at
    // 4. Moving a step to from + 1 thus changes nothing.
    if (from < to)
        --to;
    // A negative target, or one past the end, appends the step.
    if (to < 0 || to > Positions.Count())
        to = -1;
    Positions.InsertAt(step, to);
    return 1;
}

// ---- geometry ------------------------------------------------------------------

void CutOrderList::MoveIslands(const Point2D& offset)
{
    // Only the islands move here. The end points kept in chains and bridges need MoveLinks, and
    // Bounds stays as it was until UpdateBounds.
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (Positions.Items()[i] && Positions.Items()[i]->AttachedIsle)
            Positions.Items()[i]->AttachedIsle->Move(offset);
}

void CutOrderList::UpdateBounds(Box2D& out)
{
    Bounds.Clear();
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        CutOrderPos* step = Positions.Items()[i];
        if (!step || !step->AttachedIsle)
            continue;
        Box2D b;
        step->AttachedIsle->GetBounds(b, nestisland::FilterBounds);
        // A box that is still a point counts as empty and is replaced. A union with it would draw
        // the cleared box into the result.
        if (Bounds.IsPoint())
            Bounds.Assign(b);
        else
            Bounds.Assign(Bounds.Union(b));
    }
    out.Assign(Bounds);
}

// Adds up the straight moves from the end of one island to the start of the next, without the cuts
// themselves. Both limits are step indexes and are brought into range: from 0 to 2 covers two
// moves, and with three steps a limit of 10 gives the same.
double CutOrderList::TravelLength(int32_t from, int32_t to) const
{
    const int32_t count = Positions.Count();
    if (count == 0)
        return 0;
    double sum = 0;
    const int32_t last = count - 1 < to ? count - 1 : to;
    for (int32_t i = from > 0 ? from : 0; i < last; ++i) {
        CutOrderPos* a = Positions.Items()[i];
        CutOrderPos* b = Positions.Items()[i + 1];
        // A step without an island drops both the move to it and the move from it; the gap is not
        // bridged to the following step.
        if (!a || !b || !a->AttachedIsle || !b->AttachedIsle)
            continue;
        sum += nestisland::EndPoint(*a->AttachedIsle, nestisland::FilterFirst)
                   .DistanceTo(nestisland::StartPoint(*b->AttachedIsle, nestisland::FilterFirst));
    }
    return sum;
}

Part* CutOrderList::GetSheetPiece() const
{
    if (!SheetPart)
        return nullptr;
    Part first, second;
    // The two parts only borrow the islands of SheetPart, so they must not own them, or their
    // destructors would delete islands that the sheet part still uses.
    first.islands.SetOwns(false);
    second.islands.SetOwns(false);
    // SheetSplit is the number of islands in the first piece: with 2 of 5, islands 0 and 1 go to
    // the first and 2 to 4 to the second.
    for (int32_t i = 0; i < SheetPart->Count(); ++i)
        (i < SheetSplit ? first : second).islands.InsertAt(SheetPart->IslandAt(i), -1);
    Box2D a, b;
    first.GetBounds(a, 2220);
    second.GetBounds(b, 2220);
    Part* result = nullptr;
    if (a.IsPoint() || b.IsPoint()) {
        result = SheetPart->Clone(0);
    } else {
        // Equal areas choose the first piece. The size compared is that of the bounding boxes, not
        // of the contours.
        Part& piece = a.Area() <= b.Area() ? first : second;
        result = new (std::nothrow) Part();
        // The islands are cloned because the result belongs to the caller and must outlive changes
        // to this list.
        for (int32_t i = 0; result && i < piece.Count(); ++i)
            if (Island* island = piece.IslandAt(i))
                result->InsertIsland(Island::Clone(*island));
    }
    first.islands.Clear();
    second.islands.Clear();
    return result;
}

void CutOrderList::MoveLinks(const PartPosition& position, const Point2D& offset)
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (Positions.Items()[i])
            Positions.Items()[i]->MoveLinks(position, offset);
}

void CutOrderList::RotateLinks(const PartPosition& position, const Point2D& centre, double angle)
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (Positions.Items()[i])
            Positions.Items()[i]->RotateLinks(position, centre, angle);
}

void CutOrderList::MirrorLinks(const PartPosition& position, double m)
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (Positions.Items()[i])
            Positions.Items()[i]->MirrorLinks(position, m);
}

void CutOrderList::DrawLinks(DefDrawContext& context, int32_t withLine, const Box2D* clip)
{
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (Positions.Items()[i])
            Positions.Items()[i]->DrawLinks(context, withLine, clip);
}

// An estimate: extras, sections and options are left out, and null entries among the sheet cuts
// are counted like real ones.
int64_t CutOrderList::MemorySize() const
{
    int64_t size = 0;
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (const CutOrderPos* step = Positions.Items()[i])
            size += int64_t(sizeof(CutOrderPos)) + step->MemorySize();
    size += int64_t(sizeof(SheetCut)) * SheetCuts.Count();
    if (Work)
        size += int64_t(sizeof(ToolWork*));
    if (SheetPart)
        size += int64_t(sizeof(Part));
    return size;
}

// ---- sorting -------------------------------------------------------------------

namespace {

// Answers yes or no and is not a three-way comparison. It gives 1 for equal keys and for null
// steps, so it must not be handed to std::sort, which requires a strict order.
int CutOrderByPart(const CutOrderPos* a, const CutOrderPos* b)
{
    if (!a || !b)
        return 1;
    if (a->PartIndex != b->PartIndex)
        return a->PartIndex < b->PartIndex;
    return a->FirstId() <= b->FirstId();
}

} // namespace

void CutOrderList::SortByLeft()
{
    // The condition stays set in the array afterwards, so each sort method sets its own before
    // calling SortAll.
    Positions.SetCondition(&cutorder::ByLeftEdge);
    Positions.SortAll();
}

void CutOrderList::SortByRight()
{
    Positions.SetCondition(&cutorder::ByRightEdgeDescending);
    Positions.SortAll();
}

void CutOrderList::SortByPart()
{
    Positions.SetCondition(&CutOrderByPart);
    Positions.SortAll();
}

void SortByNearest(DynPtrArray<CutOrderPos>& steps, const Point2D& point)
{
    // A condition receives only two steps, so the point reaches it through a global. It must be
    // set before sorting, and a sort that sets another point in the meantime would spoil the
    // order.
    cutorder::g_referencePoint = point;
    steps.SetCondition(&cutorder::ByNearestStart);
    steps.SortAll();
}

void SortByOpenLength(DynPtrArray<CutOrderPos>& steps)
{
    steps.SetCondition(&cutorder::ByOpenLengthDescending);
    steps.SortAll();
}

// Collects the contours enclosed by any id of the step, then appends the indexes of the steps that
// hold them. Indexes already present are skipped and not counted, so one array can gather the
// results of several calls: if it holds 3 and the inner contours lie in steps 3 and 6, 6 is added
// and 1 returned.
int32_t CutOrderList::CollectInnerSteps(int32_t stepIndex, DynArray<int32_t>& indexes,
                                        NestGroup* group)
{
    if (stepIndex < 0 || stepIndex >= Positions.Count() || !group || !Positions.Items()[stepIndex])
        return 0;
    CutOrderPos* step = Positions.Items()[stepIndex];
    DynArray<NestLink> inner;
    for (int32_t k = 0; k < step->Ids.Count(); ++k) {
        const NestLink link = step->Ids.At(k);
        if (PartPosition* position = group->FindPositionOfLink(link))
            position->CollectInnerIslands(link, inner, true);
    }
    int32_t added = 0;
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        CutOrderPos* other = Positions.Items()[i];
        if (!other || i == stepIndex || indexes.Find(i, 0) >= 0)
            continue;
        for (int32_t k = 0; k < inner.Count(); ++k)
            if (other->HoldsId(inner.At(k).Id)) {
                indexes.InsertAt(i, -1);
                ++added;
                // One match is enough; without the break a joined step with several inner contours
                // would be added repeatedly.
                break;
            }
    }
    return added;
}

int32_t CutOrderList::OrderByParts(DynArray<int32_t>& stepIndexes)
{
    if (Positions.Count() < 2 || stepIndexes.Count() == 0)
        return 0;
    // Lists the part of each chosen step in the given order. Repeated parts do no harm, because
    // the search below stops at the first match.
    DynArray<int32_t> parts;
    for (int32_t i = 0; i < stepIndexes.Count(); ++i) {
        const int32_t index = stepIndexes.At(i);
        if (index >= 0 && index < Positions.Count() && Positions.Items()[index])
            parts.InsertAt(Positions.Items()[index]->PartIndex, -1);
    }
    // The rank of a part is its first place in that list. If the chosen steps belong to parts 7, 2
    // and 7, steps of part 7 get key 0 and those of part 2 get key 1; parts not listed get a
    // negative key. Ranks left in OrderKey by an earlier build are overwritten.
    for (int32_t i = 0; i < Positions.Count(); ++i)
        if (CutOrderPos* step = Positions.Items()[i])
            step->OrderKey = parts.Find(step->PartIndex, 0);
    // A stable sort keeps the previous order among steps with equal keys, which matters when no
    // machine is found and the runs below are not reordered.
    cutorder::StableSort(Positions, &cutorder::ByOrderKey);
    VokDatabase* db = VokDatabase::Get();
    MachineInfo* machine = db ? db->GetMachine(0, false) : nullptr;
    if (machine) {
        Point2D current(0, 0);
        for (int32_t i = 0; i < Positions.Count();) {
            // A run is a stretch of neighbouring steps of the same part, so reordering within it
            // cannot mix parts. A null entry forms a run of its own.
            int32_t j = i + 1;
            while (j < Positions.Count() && Positions.Items()[j] && Positions.Items()[i] &&
                   Positions.Items()[j]->PartIndex == Positions.Items()[i]->PartIndex)
                ++j;
            // The run borrows the steps while Positions keeps owning them.
            DynPtrArray<CutOrderPos> run(false);
            for (int32_t k = i; k < j; ++k)
                run.InsertAt(Positions.Items()[k], -1);
            cutorder::OrderByNearest(machine, run, current, false, false);
            // Writes the run back to its own places: for i = 3 and j = 6, slots 0 to 2 go to 3 to
            // 5. This relies on the run still holding the same pointers, each once; a lost one
            // would leak and a doubled one would be deleted twice.
            for (int32_t k = i; k < j; ++k)
                Positions.Items()[k] = run.Items()[k - i];
            run.Clear();
            i = j;
        }
    }
    // This comes last because ordering by nearest start can put an enclosing contour before the
    // ones inside it.
    CutInnerFirst(*this, nullptr, Positions);
    return 1;
}

// ---- diagnostics -----------------------------------------------------------------

void CutOrderList::DumpSteps(const char16_t* caption) const
{
    DebugLog* log = DebugLog::Instance();
    VokText text(caption ? caption : u"");
    // The caption goes through %s, so a percent sign in it is not read as a format.
    log->Printf(u"\nCut Order: (%s)\n", text.CStr());
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        // The index is printed for null entries too, so gaps in the list show up in the log.
        // DumpStepArray passes over them without a trace.
        log->Printf(u"Step[%i]\n", i);
        if (Positions.Items()[i])
            Positions.Items()[i]->Dump();
    }
}

void DumpStepArray(const char16_t* caption, const DynPtrArray<CutOrderPos>& steps)
{
    DebugLog* log = DebugLog::Instance();
    VokText text(caption ? caption : u"");
    log->Printf(u"%s\n", text.CStr());
    for (int32_t i = 0; i < steps.Count(); ++i)
        if (steps.Items()[i])
            steps.Items()[i]->Dump();
    // A line of 48 equals signs closes the dump, to separate arrays written one after the other.
    VokText rule;
    for (int32_t i = 0; i < 48; ++i)
        rule.AppendChar(u'=');
    rule.AppendChar(u'\n');
    log->Printf(u"%s", rule.CStr());
}
