/*
 * Takes a contour through allowances and notches to a joined and tidied state. FinishingRun
 * offsets the Island first, expands the notches on the offset edges and then calls FinishContour;
 * if that fails, the Sections and leads come back from a copy. Finish and OffsetBySectionKind end
 * in the same FinishContour. The steps share the island member, which must point at the contour in
 * hand, because CutCrossings and CloseGapsAndLoops read it instead of taking a parameter.
 */
#include "geometry/profile/processor/IslandProcessor.h"

#include <windows.h>
#undef CopyCursor

#include "app/KeyboardHelpers.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/SeamNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// Accepts null, so a cursor's Current() can be passed straight in; the test of kind is what makes
// the cast valid.
CNotchDef* AsCNotch(Def* d)
{
    return d && d->kind == Def::KindCNotch ? static_cast<CNotchDef*>(d) : nullptr;
}

bool NeedsExpanding(Def* d)
{
    CNotchDef* notch = AsCNotch(d);
    return notch && notch->active != 0;
}

// The offset a connector edge takes in a plain offset by Section kind.
double ConnectorOffset(const Section& section)
{
    return section.HasConnector() ? section.GetConnectorFirstAllowance() : 0;
}

// Hands every Section of from over to to, whose own Sections are deleted.
void TakeSections(Island& to, Island& from)
{
    to.sections.DeleteAll(true);
    // RemoveAt with false takes the Section out without deleting it, so from ends up empty and can
    // be deleted without harming what to now owns.
    while (from.sections.Count() > 0)
        to.InsertSection(from.sections.RemoveAt(0, false));
    to.ClearBoxCache(1);
}

} // namespace

// Returns 0 on every path, so the result tells nothing about success. With Control held the V
// notches go even when no allowance work follows.
int32_t IslandProcessor::FinishingRun(Island* target, int32_t closeLoops)
{
    island = target;
    if (target && IsKeyDown(VK_CONTROL))
        target->RemoveKind(Def::KindVNotch);
    if (!target || !allowanceMode || target->cutSide == Island::Central)
        return 0;

    // Cloned before ResetLeads, so the copy still has the leads as well as the Sections.
    Island* backup = Island::Clone(*target);
    LeadsInfo kept;
    kept.Copy(target->leads);
    target->ResetLeads();

    BridgeNotchSteps(target);
    ApplyAllowances(target);
    island = target;

    ElementCursor walk(PathFilter, target);
    // Both kinds of notch must be visible before ToFirst, since the first element may itself be a
    // notch.
    walk.SetSkipCNotches(0);
    walk.SetSkipSeamNotches(0);
    walk.ToFirst();
    maleNotchSwitch = 0;
    femaleNotchSwitch = 0;
    if (walk.IsValid()) {
        ElementCursor startPos(walk);
        PairCNotches(walk);
        walk = startPos;
        const double t = Def::LengthTolerance();
        // Expansions insert elements; the bound only guards against a walk
        // that never comes round.
        const int32_t limit = 4 * walk.TotalElements() + 16;
        for (int32_t k = 0; k < limit && walk.IsValid(); ++k) {
            ElementCursor next(walk);
            next.Next();
            // Two neighbouring notches are expanded together. In a contour of one element Next
            // comes back to the same notch, which must not be paired with itself.
            if (NeedsExpanding(walk.Current()) && AsCNotch(next.Current()) &&
                next.Current() != walk.Current())
                ExpandCNotchPair(walk);
            // At the start the neighbour behind is the last element; this pair has to be handled
            // before the first notch is expanded alone.
            if (walk.IsSamePosition(startPos)) {
                ElementCursor prev(walk);
                prev.Prev();
                if (NeedsExpanding(prev.Current()) && AsCNotch(walk.Current()) &&
                    prev.Current() != walk.Current())
                    ExpandCNotchPair(prev);
            }
            // Read again, because a pair expansion may have replaced the element under walk.
            Def* current = walk.Current();
            if (NeedsExpanding(current)) {
                ExpandCNotch(static_cast<CNotchDef*>(current), walk, 0.01);
            } else if (current && current->kind == Def::KindSeamNotch &&
                       static_cast<SeamNotchDef*>(current)->enabled) {
                ApplySeamNotch(current, walk, t);
            }
            const bool wrapped = walk.Next();
            if (walk.IsSamePosition(startPos) || wrapped)
                break;
        }
    }

    if (closeLoops)
        CloseGapsAndLoops(nullptr, 0, 0, 1);

    ElementCursor finish(walk);
    finish.SetIsland(target, 1);
    if (FinishContour(finish)) {
        target->SetLeads(kept, 0, nullptr);
    } else if (backup) {
        TakeSections(*target, *backup);
        target->leads.Copy(backup->leads);
    }
    delete backup;
    return 0;
}

// Returns 0 when no element passes ContourFilter after the clean-up, which FinishingRun takes as
// the signal to restore its copy.
int32_t IslandProcessor::FinishContour(ElementCursor& cursor)
{
    if (!island)
        island = cursor.island;
    Island* target = cursor.island ? cursor.island : island;
    if (!target)
        return 0;

    // The Island's spare word is its loop flag: loops inside Sections go first.
    if (target->spareWord)
        CutCrossings();
    RemoveUnused();
    cursor.flags = ContourFilter;
    cursor.ToFirst();
    if (!cursor.IsValid())
        return 0;

    JoinJunctions(cursor, 0, nullptr, 0, 0);
    CloseGapsAndLoops(nullptr, 0, 0, 0);

    VokText code;
    VokDatabase::Get()->GetCutTypeCode(code, 0, 0);
    if (!code.IsEmpty() && target->GetToolName().Find(code) == 1) {
        cursor.ToFirst();
        JoinJunctions(cursor, 1, nullptr, 0, 0);
    }
    RemoveUnused();

    cursor.ToFirst();
    cursor.flags = 0;
    cursor.ToFirst();
    for (int32_t s = 0; s < target->Count(); ++s) {
        // The early returns do not get here, so allowanceOn keeps its value when the contour is
        // empty.
        if (Section* section = target->SectionAt(s))
            section->allowanceOn = 0;
    }
    return 1;
}

int32_t IslandProcessor::Finish()
{
    if (!island)
        return 0;
    ElementCursor cursor(PathFilter, island);
    return FinishContour(cursor);
}

// With seamSide0 = 0.5 and seamSide1 = 0.3, a seam Section on side 1 moves by 0.3 and one on a
// side other than 0 or 1 stays. Sections without a seam take their connector allowance, or 0.
int32_t IslandProcessor::OffsetBySectionKind(Island* target, double seamSide0, double seamSide1)
{
    if (!target)
        return 0;
    target->ResetLeads();
    island = target;
    for (int32_t s = 0; s < target->Count(); ++s) {
        Section* section = target->SectionAt(s);
        if (!section)
            continue;
        double d = 0;
        if (section->HasSeam()) {
            const int32_t side = section->GetJoinSide();
            d = side == 0 ? seamSide0 : (side == 1 ? seamSide1 : 0);
        } else {
            d = ConnectorOffset(*section);
        }
        if (d == 0)
            continue;
        for (int32_t e = 0; e < section->Count(); ++e) {
            Def* element = section->ElementAt(e);
            if (element && target->Passes(s, e, PathFilter))
                element->Offset(d);
        }
    }
    for (int32_t s = 0; s < target->Count(); ++s) {
        Section* section = target->SectionAt(s);
        if (!section)
            continue;
        for (int32_t e = 0; e < section->Count(); ++e) {
            Def* element = section->ElementAt(e);
            if (element && !target->Passes(s, e, PathFilter)) {
                delete element;
                // The slot is emptied, not removed, so that s and e still match what Passes looks
                // up; RemoveEmptySlots closes the slots afterwards.
                section->elements.At(e) = nullptr;
            }
        }
    }
    target->RemoveEmptySlots(1);
    target->ClearBoxCache(1);
    ElementCursor cursor(0, target);
    return FinishContour(cursor);
}
