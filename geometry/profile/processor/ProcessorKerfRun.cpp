/*
 * Runs the kerf offset for one island and reports the outcome as bit flags. KerfRun clones the
 * island, sets its leads aside, applies the allowances, mends the junctions through JoinJunctions,
 * then puts the leads back and looks for a start where they do not cross the contour. A final
 * check decides whether the contour is simple. If no contour elements are left, the island is
 * filled from the clone or gets a small marker circle. The steps share the members island and
 * kerfSign, which are set first, and nothing is offset unless kerfMode is on.
 */
#include "geometry/profile/processor/IslandProcessor.h"

#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "gui/dialogs/ProgressBar.h"

namespace {

void StepProgress(ProgressBar* progress, double position)
{
    if (progress)
        progress->SetStagePos(position);
}

bool IsNoToolSection(Section* s)
{
    // Judged by the first tool name alone, ignoring case; a Section without tool names does not
    // count.
    return s && s->toolNames.Count() > 0 && s->ToolName(0).EqualsNoCase(u"NT0");
}

// Deletes the contour elements whose box and length both fall below h.
void DropTinyElements(Island& island, double h)
{
    ElementCursor walk(IslandProcessor::ContourFilter, &island);
    if (!walk.IsValid())
        return;
    const int32_t limit = walk.TotalElements() + 1;
    for (int32_t k = 0; k < limit && walk.IsValid(); ++k) {
        Def* d = walk.Current();
        bool tiny = false;
        if (d) {
            // An arc with a negative radius passes the box test without its bounds being asked
            // for; its length still decides.
            bool emptyBox = d->kind == Def::KindArc && static_cast<ArcDef*>(d)->radius < 0;
            if (!emptyBox) {
                const Box2D& box = d->Bounds();
                // One narrow side is enough, so a level line of length 5 passes this test with
                // height 0 and is kept by its length.
                emptyBox = box.Width() < h || box.Height() < h;
            }
            tiny = emptyBox && d->Length() < h;
        }
        if (tiny)
            walk.ReplaceCurrent(nullptr, 1);
        if (walk.Next())
            break;
    }
}

// Hands every Section of from over to to, whose own Sections are deleted.
void KerfTakeSections(Island& to, Island& from)
{
    to.sections.DeleteAll(true);
    // Taking from the front keeps the order, and removal without deletion hands over ownership, so
    // from can be deleted afterwards without harm to the Sections.
    while (from.sections.Count() > 0)
        to.InsertSection(from.sections.RemoveAt(0, false));
    to.ClearBoxCache(1);
}

} // namespace

// Returns 0 without a target or kerfMode, and 1 when there is nothing to offset. Otherwise bit 1
// means the final contour is simple and 4 that it is not, 2 that joining reported failure, 16 that
// the start was moved, and 32 that the start positions ran out.
int32_t IslandProcessor::KerfRun(Island* target, int32_t closeGaps, ProgressBar* progress,
                                 double end, double start)
{
    island = target;
    if (!target || !kerfMode) {
        StepProgress(progress, end);
        return 0;
    }
    target->RebuildStitches();
    kerfSign = target->IsKerfWrong() ? -1 : 1;

    // The first Section with a kerf other than 0 sets e: kerfs of 0, 0.3 and 0.5 give 0.3.
    double e = 0;
    for (int32_t s = 0; s < target->Count() && e == 0; ++s) {
        if (Section* section = target->SectionAt(s))
            e = SectionKerf(*section);
    }
    if (target->cutSide == Island::Central || e == 0) {
        StepProgress(progress, end);
        return 1;
    }

    // For progress from 0 to 100, f is 5: joining runs from 5 to 35, closing gaps to 45, the leads
    // to 50 and the final check to 100.
    const double f = (end - start) / 20;
    // Cloned before the first change to the Sections, so the untouched contour can be handed back
    // at the end.
    Island* backup = Island::Clone(*target);
    target->RemoveEmptySlots(1);
    LeadsInfo kept;
    kept.Copy(target->leads);
    target->ResetLeads();

    TreatSharpCorners(target, e);
    ApplyAllowances(target);
    island = target;

    const double t = Def::LengthTolerance();
    const double gap = VokDatabase::Get()->setup.GetGapTolerance();
    DropTinyElements(*target, gap > t ? gap : t);
    double position = start + f;
    StepProgress(progress, position);

    // Junctions before joining: uncut Sections follow the cut ones, and
    // facing lines of a slit are parted.
    ElementCursor walk(ContourFilter, target);
    if (walk.IsValid()) {
        const int32_t limit = 2 * walk.TotalElements() + 2;
        for (int32_t k = 0; k < limit; ++k) {
            // References to the slots, not copies of the pointers, so that PartFacingLines can
            // exchange the elements through them.
            Def*& slotA = walk.Current();
            Section* sa = walk.CurrentSection();
            Def** a = &slotA;
            const bool wrapped = walk.Next();
            Def*& slotB = walk.Current();
            Section* sb = walk.CurrentSection();
            Def** b = &slotB;
            if (*a && *b && sa && sb && *a != *b) {
                const bool uncutA = IsNoToolSection(sa);
                const bool uncutB = IsNoToolSection(sb);
                // The uncut side gives way and the cut one keeps its geometry; if both or neither
                // are uncut, no end moves here.
                if (uncutA && !uncutB)
                    (*a)->SetEndPoint((*b)->StartPoint());
                else if (uncutB && !uncutA)
                    (*b)->SetStartPoint((*a)->EndPoint());
                const double ga = SectionKerf(*sa);
                const double gb = SectionKerf(*sb);
                if (PartFacingLines(a, b, ga, gb) == 1 && (ga > 0 || gb > 0)) {
                    LineDef* bridge =
                        new (std::nothrow) LineDef((*a)->EndPoint(), (*b)->StartPoint());
                    if (bridge) {
                        bridge->Offset(ga);
                        walk.InsertAt(bridge, 0);
                    }
                }
            }
            if (wrapped || !walk.IsValid())
                break;
        }
    }

    int32_t flags = 0;
    const double p = position;
    const double k = p + 6 * f;
    ElementCursor joins(ContourFilter, target);
    // Without closeGaps stubborn junctions get a straight line at once; with it they stay open for
    // CloseGapsAndLoops.
    if (!closeGaps) {
        flags = JoinJunctions(joins, 1, progress, k, p) ? 1 : 2;
        position = k;
    } else if (JoinJunctions(joins, 0, progress, k, p)) {
        flags = 1;
        position = k + 2 * f;
    } else {
        CloseGapsAndLoops(progress, k + 2 * f, k, 1);
        flags = 3;
        position = k + 2 * f;
    }

    RemoveUnused();
    target->SetLeads(kept, 0, nullptr);
    position += f;

    // Leads that cross the contour: move the start along, then shrink them.
    ElementCursor counter(ContourFilter, target);
    // Counts the other possible starts: 4 for five elements, 0 for one, -1 for an empty contour,
    // which cannot carry leads.
    int32_t n = counter.IsValid() ? counter.Count() - 1 : -1;
    if (n < 0) {
        target->ResetLeads();
    } else {
        while (n > 0 && !LeadsAreClear(target)) {
            flags |= 16;
            // Making the second element the start turns the contour by one place, so a fresh
            // cursor is needed for each try.
            ElementCursor second(ContourFilter, target);
            second.Next();
            target->SetStartAtCursor(second, true);
            --n;
        }
        if (n == 0) {
            for (int32_t i = 0; i < 10; ++i) {
                if (LeadsAreClear(target))
                    break;
                ShrinkLeads();
            }
            flags |= 32;
        }
    }

    StepProgress(progress, position);
    const double checkEnd = position + 10 * f < end ? position + 10 * f : end;
    // Bit 1 is settled here, whatever the joining put into it.
    if (ContourIsSimple(progress, checkEnd, position)) {
        flags |= 1;
    } else {
        flags &= ~1;
        flags |= 4;
    }

    if (!target->HasElements(ContourFilter) && backup) {
        VokText tool = backup->GetCutToolName();
        if (tool.Find(u"CT4") == 1) {
            target->sections.DeleteAll(true);
            Box2D box;
            backup->GetBounds(box, ElementCursor::SkipNotches);
            const Point2D c = box.Centre();
            const double r = VokDatabase::Get()->setup.IsMetric() ? 0.01 : 0.005;
            // The marker keeps the tool name of the clone, and its circle sits at the centre of
            // the former bounds.
            Section* marker = new (std::nothrow) Section(tool.CStr(), 0);
            if (marker) {
                if (CircleDef* dot = new (std::nothrow) CircleDef(c.X(), c.Y(), r, 0, 0))
                    marker->InsertElement(dot);
                target->InsertSection(marker);
            }
            target->ClearBoxCache(1);
        } else {
            KerfTakeSections(*target, *backup);
        }
    }
    // Any Sections handed back have left the clone by now, so this frees just what it still owns.
    delete backup;
    return flags;
}
