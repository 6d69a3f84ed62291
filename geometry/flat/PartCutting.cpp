// Preparing a Part for cutting: notches, the island processor over every
// Island, stitch gaps, loops, tool passes, grooves and the tool list.
#include "geometry/flat/Part.h"

#include <cmath>
#include <new>

#include "database/ConnectorInfo.h"
#include "database/VNotchCutPass.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "gui/dialogs/ProgressBar.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

// Null Sections count as nothing. The sum serves PrepareForCutting as an Island's weight on the
// progress bar.
int32_t ElementCount(Island& island)
{
    int32_t n = 0;
    for (int32_t s = 0; s < island.Count(); ++s) {
        if (Section* section = island.SectionAt(s))
            n += section->Count();
    }
    return n;
}

// Reverses every Section's elements in place and the Section order.
void ReverseContour(Island& island)
{
    for (int32_t s = 0; s < island.Count(); ++s) {
        if (Section* section = island.SectionAt(s))
            section->ReverseRange(0, section->Count() - 1);
    }
    // Turning the elements inside each Section is half the work. The Section pointers must be
    // swapped end for end too, or the contour would still visit its Sections in the old order. A
    // middle Section of an odd count keeps its place.
    Section** items = island.sections.Items();
    for (int32_t i = 0, j = island.Count() - 1; i < j; ++i, --j) {
        Section* t = items[i];
        items[i] = items[j];
        items[j] = t;
    }
}

void DeleteIsland(DynPtrArray<Island>& islands, int32_t i)
{
    // RemoveAt with false only takes the pointer out of the list, so the Island is freed here. An
    // empty slot gives null, for which delete does nothing.
    Island* island = islands.RemoveAt(i, false);
    delete island;
}

// Deletes the elements of the kind from every Section of the Island.
void DeleteKind(Island& island, int32_t kind)
{
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        // The index moves on only when nothing was removed, because a removal brings the next
        // element into the same place. Advancing there as well would skip the second of two
        // neighbouring elements of the kind.
        for (int32_t e = 0; section && e < section->Count();) {
            Def* d = section->elements.Items()[e];
            if (d && d->kind == kind)
                delete section->elements.RemoveAt(e, false);
            else
                ++e;
        }
    }
}

void SetAllAllowances(Section& section, double value)
{
    // An empty list first gets one entry, so that the value is stored even for a Section that had
    // no allowance.
    if (section.allowances.Count() == 0)
        section.allowances.InsertAt(value, -1);
    for (int32_t i = 0; i < section.allowances.Count(); ++i)
        section.allowances.At(i) = value;
}

// The Section's elements replaced by one line from its start to its end.
void Straighten(Section& section)
{
    // Both points are copied before DeleteAll, since the elements they come from are gone
    // afterwards.
    const Point2D start = section.GetStartPoint();
    const Point2D end = section.GetEndPoint();
    // A Section without a usable start or end keeps its elements unchanged.
    if (Def::IsNoPoint(start) || Def::IsNoPoint(end))
        return;
    section.elements.DeleteAll();
    section.InsertElement(new (std::nothrow) LineDef(start.X(), start.Y(), end.X(), end.Y(), 0));
}

// The insulation allowance of a connector edge: the Section's own first
// allowance, the entry's allowance and the insulation connector allowance.
double ConnectorInsulationAllowance(const Section& section)
{
    VokDatabase* database = VokDatabase::Get();
    ConnectorInfo* entry = section.GetConnectorInfo();
    // The database value is the fallback. An entry with its own insulation offset replaces it, and
    // NoValue marks an entry that has none.
    double c = database->takeOff.insulationValue186;
    if (entry && entry->insulationOffset != ConnectorInfo::NoValue)
        c = entry->insulationOffset;
    // The entry's allowance for the join side is left out when connectorFirstOnly is set. With a
    // first allowance of 10, an entry allowance of 5 and an offset of 3 the result is 18, or 13
    // with the flag set.
    double k = 0;
    if (!section.connectorFirstOnly && entry)
        k = entry->GetAllowance(section.GetJoinSide());
    const double f =
        section.allowances.Count() > 0 ? const_cast<Section&>(section).allowances.At(0) : 0;
    return f + k + c;
}

} // namespace

// Runs the steps in a fixed order: drop inactive Islands, order the rest, cut notches, apply the
// notch cutter, process or mark each Island, then remove loops. The answer joins the bits that
// KerfRun returned for the Islands and stays 0 when no Island was processed.
int32_t Part::PrepareForCutting(bool cutNotches, bool applyNotchCutter, MachineInfo* machine,
                                int32_t runValue, bool bit0OnlyIfAll, int32_t material,
                                int32_t gauge, ProgressBar* progress, bool processIslands,
                                bool keepInactive, bool notchFlag)
{
    // Null slots are dropped together with the inactive Islands. With keepInactive set they stay
    // in the Part for the caller, and the ordering below puts inactive ones at the end.
    if (!keepInactive) {
        for (int32_t i = 0; i < islands.Count();) {
            Island* island = islands.Items()[i];
            if (island && island->IsActive())
                ++i;
            else
                DeleteIsland(islands, i);
        }
        Invalidate(true, true, false);
    }
    OrderInnerBeforeOuter();
    if (cutNotches)
        CutNotches(notchFlag);
    if (applyNotchCutter) {
        // The pass still gets the caller's machine. This must come before the pointer is cleared
        // below for a machine without island processing.
        VNotchCutPass pass(this, machine, material, gauge, processIslands ? 1 : 0);
        Invalidate(true, true, true);
    }
    // Remembers that the caller passed a machine, because the pointer itself may be cleared next.
    // The branch with MarkStitches needs to tell a machine without island processing from no
    // machine at all.
    const bool machineGiven = machine != nullptr;
    if (machine && !machine->islandProcessing)
        machine = nullptr;

    int32_t answer = 0;
    if (machine && processIslands) {
        // Starting at 1 keeps the division below valid when there is no progress bar or no
        // element. It also keeps the bar just short of its end: Islands of 30 and 69 elements give
        // a total of 100 and stages at 30 and 99.
        double total = 1;
        if (progress) {
            progress->SetRangePos(100, 0);
            for (int32_t i = 0; i < islands.Count(); ++i) {
                if (Island* island = islands.Items()[i])
                    total += ElementCount(*island);
            }
        }
        double reached = 0;
        bool anyLacksBit0 = false;
        for (int32_t i = 0; i < islands.Count(); ++i) {
            Island* island = islands.Items()[i];
            if (!island)
                continue;
            // Here v is the stage to be reached after this Island and reached is the one before
            // it. KerfRun gets both, so it can move the bar between them.
            const double u = progress ? ElementCount(*island) : 0;
            const double v = reached + u * 100 / total;
            IslandProcessor* processor = new (std::nothrow) IslandProcessor;
            // If the processor can't be allocated, w stays 0. The Island then counts as lacking
            // bit 0, while the remaining Islands are still processed.
            int32_t w = 0;
            if (processor) {
                processor->InitWith(0, machine, material, gauge);
                w = processor->KerfRun(island, runValue, progress, v, reached);
                delete processor;
            }
            // The direction is tested after KerfRun, on the contour as that run left it. The
            // reversed mark is worked out again only once the contour has been turned, so that it
            // describes the new direction.
            if (island->IsKerfWrong()) {
                ReverseContour(*island);
                island->reversed = island->IsWrongDirection() ? 1 : 0;
            }
            if (progress)
                progress->SetStagePos(v);
            // Empty slots are closed up before the cached box is dropped, as both may be out of
            // date after the run.
            island->RemoveEmptySlots(1);
            island->ClearBoxCache(1);
            // The bits are joined by OR, so one Island is enough to set bit 0. With bit0OnlyIfAll
            // that bit must come from each processed Island: results 3 and 2 join to 3, and the
            // correction after the loop leaves 2.
            answer |= w;
            if (!(w & 1))
                anyLacksBit0 = true;
            reached = v;
        }
        Invalidate(true, true, false);
        if (bit0OnlyIfAll && anyLacksBit0)
            answer &= ~1;
    } else if (machineGiven && !machine) {
        // Reached only for a machine given without island processing. A machine that has it,
        // called with processIslands off, gets neither the kerf run nor these marks.
        for (int32_t i = 0; i < islands.Count(); ++i) {
            if (Island* island = islands.Items()[i])
                island->MarkStitches();
        }
    }
    // Loops are removed last, after the steps that may have changed the contours, and whether or
    // not a machine was given. The number removed is not reported.
    RemoveLoops();
    return answer;
}

// Runs the finishing step of the IslandProcessor on the active Islands. A Part with
// mirrorForProcessing set is mirrored for the run and mirrored back afterwards.
Part* Part::CutNotches(bool notchFlag)
{
    Point2D axis;
    if (mirrorForProcessing) {
        Box2D b;
        GetBounds(b, CutProfile);
        // The axis is kept as a copy, because both Mirror calls must use the same point for the
        // second to undo the first. With the axis at x = 50 an origin at 20 goes to 80 and back to
        // 20. The box in b is not read.
        axis = Point2D(centre);
        Mirror(axis, false);
    }
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->IsActive())
            continue;
        // A fresh processor for each Island keeps state from one run out of the next.
        IslandProcessor processor;
        processor.InitWith(1, nullptr, 0, 0);
        processor.FinishingRun(island, notchFlag ? 1 : 0);
    }
    if (mirrorForProcessing)
        Mirror(axis, false);
    Invalidate(true, true, true);
    return this;
}

Part* Part::NotchedCopy() const
{
    // The Part itself stays as it is, since notches are cut in the clone. The caller receives the
    // clone and must delete it; null means that cloning failed.
    Part* copy = Clone(0);
    if (!copy)
        return nullptr;
    copy->CutNotches(false);
    VNotchCutPass pass(copy, nullptr, 0, 0, 0);
    return copy;
}

// Turns the Part in place into the one for its insulation. Leads, notches and reference points go
// first, then the Islands that are not wanted, then each join edge gets its insulation allowance
// before the result is prepared for cutting. The old contour can't be recovered afterwards.
void Part::ConvertToInsulationPart(double allowance0, double allowance1)
{
    LeadsInfo none;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        island->SetLeads(none, 0, nullptr);
        DeleteKind(*island, Def::KindVNotch);
        DeleteKind(*island, Def::KindSeamNotch);
        DeleteKind(*island, Def::KindReferencePoint);
    }
    const bool keepCutFlagged = VokDatabase::Get()->takeOff.insulationOption5224 != 0;
    for (int32_t i = 0; i < islands.Count();) {
        Island* island = islands.Items()[i];
        // Active outer Islands go on to the Section work below. Another Island stays only if the
        // database option is on and its cutFlag is set, and then its Sections are left as they
        // are. The index stands still after a deletion.
        if (!island || island->cutSide != Island::Outer || !island->IsActive()) {
            if (island && keepCutFlagged && island->cutFlag)
                ++i;
            else
                DeleteIsland(islands, i);
            continue;
        }
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section)
                continue;
            // On a Part with lathe cut data, a first tool name of NT becomes CT. This has to
            // happen while latheCut still exists, as it is deleted at the end.
            if (latheCut && section->toolNames.Count() > 0 &&
                section->ToolName(0).Equals(VokText(u"NT")))
                section->ToolName(0).AssignStr(u"CT");
            // A Section marked for merging is handed to MergeJoinedSections with a cursor on its
            // first element. The allowance rules below are skipped for it.
            if (section->marks & Section::MarkMerge) {
                ElementCursor cursor(ElementCursor::SkipNotches, island, Section::MarkMerge);
                cursor.sectionIndex = s;
                cursor.elementIndex = 0;
                bool done = false;
                MergeJoinedSections(*island, section, cursor, done);
                continue;
            }
            if (section->HasSeam()) {
                // The join is dropped and the allowance switched on, so the seam edge is now
                // described by its allowance alone. Side 0 takes allowance0, side 1 takes
                // allowance1 and other sides take 0.
                section->joinIndex = -1;
                section->allowanceOn = 1;
                const int32_t side = section->joinSide;
                SetAllAllowances(*section, side == 0 ? allowance0 : (side == 1 ? allowance1 : 0));
            } else if (section->HasConnector()) {
                // The value must be worked out first: it reads the Section's first allowance,
                // which SetAllAllowances then overwrites, and the connector entry, which is looked
                // up before joinIndex is cleared.
                const double value = ConnectorInsulationAllowance(*section);
                section->joinIndex = -1;
                section->allowanceOn = 1;
                SetAllAllowances(*section, value);
            } else if (section->joinKind == Section::JoinStraighten) {
                Straighten(*section);
            }
        }
        island->ClearBoxCache(1);
        ++i;
    }
    skinFlags |= SkinInsulation;
    // The pointer is cleared after the delete because PrepareForCutting still works on this Part,
    // and Mirror, for one, looks at latheCut.
    delete latheCut;
    latheCut = nullptr;
    Invalidate(true, true, true);
    // Without a machine this call drops inactive Islands, orders the others, cuts notches and
    // removes loops. No kerf run takes place and no stitches are marked.
    PrepareForCutting(true, false, nullptr, 1, false, 0, 0, nullptr, true, false, true);
}

int32_t Part::CutStitchGaps()
{
    int32_t sum = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (island && island->IsActive())
            sum += island->CutStitchGaps();
    }
    return sum;
}

int32_t Part::RebuildStitchGaps()
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->IsActive() || !island->stitchCut)
            continue;
        // The positions are emptied before the record is cloned, so the copy carries the stitch
        // settings without the old places.
        island->stitchCut->positions.DeleteAll(true);
        StitchCutInfo* copy = island->stitchCut->Clone();
        // Placed positions leave the record settled; without this the
        // stitches deleted above would never come back.
        if (copy)
            copy->pending = 1;
        island->ClearStitchCut();
        delete island->stitchCut;
        island->stitchCut = copy;
        island->DistributeStitches();
    }
    // Gaps are cut once the stitches of all the Islands concerned have been distributed anew. The
    // result is the sum from CutStitchGaps.
    return CutStitchGaps();
}

int32_t Part::RemoveLoops()
{
    int32_t sum = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            sum += island->RemoveLoops();
    }
    return sum;
}

Part* Part::SplitToolPasses(MachineInfo* machine, DynArray<int32_t>* positions,
                            double markReduction)
{
    if (!machine)
        return nullptr;
    // The clone supplies the Part's other data. Its own Islands are deleted at once and replaced
    // by the pieces SplitByToolPasses adds. The caller owns the result.
    Part* copy = Clone(0);
    if (!copy)
        return nullptr;
    copy->islands.DeleteAll();
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        // A pocket path, where the machine yields one, is split instead of the Island. It is
        // temporary and deleted after the split, so the pieces must not refer to it. The index i
        // tells the split which Island of this Part they come from.
        Island* path = island->BuildPocketPath(machine);
        Island* source = path ? path : island;
        source->SplitByToolPasses(machine, copy->islands, positions, markReduction, i);
        delete path;
    }
    copy->Invalidate(true, true, false);
    return copy;
}

// Cuts a groove as two passes joined by a link. A Section whose tool resolves to GT5 is shifted by
// half of the tool's TI288 value, and a reversed copy shifted by the same amount follows it.
// Returns the number of Sections split.
int32_t Part::SplitGrooves(MachineInfo* machine)
{
    if (!machine)
        return 0;
    const double tolerance = Def::LengthTolerance();
    VokDatabase* database = VokDatabase::Get();
    int32_t count = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        bool changed = false;
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section)
                continue;
            // Works on a copy of the name, so the Section keeps its own. A name equal to the
            // general code of its cut type is replaced by the code of the tool the machine finds
            // for it.
            VokText t(section->ToolName(0));
            VokText code;
            database->GetCutTypeCode(code, MachineInfo::CutTypeOf(t), 0);
            if (t.EqualsExact(code)) {
                const int32_t found = machine->FindTool(t.CStr(), true);
                ToolInfo* tool = found >= 0 ? machine->ToolAt(found) : nullptr;
                if (tool)
                    t = tool->code;
            }
            if (!t.EqualsExact(VokText(u"GT5")))
                continue;
            const int32_t index = machine->FindTool(t.CStr(), false);
            ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr;
            double g = 0;
            if (!tool || !tool->code.EqualsExact(t) || !tool->GetItem(u"TI288", g))
                g = 0;
            // Written as a negated comparison so that a value that is not a number is skipped too,
            // like one within the tolerance.
            if (!(std::fabs(g) > tolerance))
                continue;
            Section* copy = Section::Clone(*section);
            Section* link = new (std::nothrow) Section(u"NT0", 0);
            // Both new Sections must exist before the original is touched. If one allocation
            // fails, the other object is freed and the Section stays whole.
            if (!copy || !link) {
                delete copy;
                delete link;
                continue;
            }
            // The copy is reversed so that it starts where the original ends. The link then joins
            // the two passes at that end.
            copy->ReverseRange(0, copy->Count() - 1);
            section->Offset(g / 2, true);
            copy->Offset(g / 2, true);
            // These points are read after both offsets, so the link meets the shifted ends.
            const Point2D from = section->GetEndPoint();
            const Point2D to = copy->GetStartPoint();
            link->InsertElement(new (std::nothrow) LineDef(from.X(), from.Y(), to.X(), to.Y(), 0));
            island->InsertSection(link, s + 1);
            island->InsertSection(copy, s + 2);
            // Steps over the link and the copy, which would otherwise be split in its turn. For s
            // = 4 the link is at 5 and the copy at 6, and the loop goes on at 7.
            s += 2;
            ++count;
            changed = true;
        }
        if (changed)
            island->ClearBoxCache(1);
    }
    if (count)
        Invalidate(true, true, false);
    return count;
}

// Builds a comma-separated list of tools in Island order, provided each tool's Islands stand
// together. Tools T1, T1, T2 give "T1,T2,", while T1, T2, T1 return false. On false the text may
// already hold part of the list.
bool Part::ListTools(VokText& text)
{
    VokText previous;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        DynPtrArray<VokText> names(true);
        const int32_t n = island->CollectToolNames(names, false);
        // An Island with several tools can't be given one place in the list, so the whole answer
        // is false. Islands without a tool name are passed over and don't interrupt a run of the
        // same tool.
        if (n > 1)
            return false;
        if (n != 1 || !names.Items()[0])
            continue;
        const VokText& t = *names.Items()[0];
        if (!t.EqualsExact(previous)) {
            if (text.Find(t) > 0)
                return false;
            text.AppendFormat(u"%s,", t.CStr());
        }
        previous = t;
    }
    return true;
}
