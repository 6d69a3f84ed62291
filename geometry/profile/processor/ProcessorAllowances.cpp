// IslandProcessor: kerf and allowance offsets per Section, the bridging lines
// at V-notches between allowance steps, and the Section walks they use.
#include "geometry/profile/processor/IslandProcessor.h"

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

// Splits an arc at the middle of its sweep: the returned new arc is the
// first half, the arc itself keeps the second half.
ArcDef* SplitArcInHalf(ArcDef& arc)
{
    // For a counter-clockwise arc from 0 to 200 degrees the middle is 100: the new arc covers 0 to
    // 100 and this one 100 to 200. A clockwise arc subtracts the half sweep instead. If the clone
    // fails, the arc is still whole.
    const double half = arc.Sweep() / 2;
    const double middle = NormaliseAngle(arc.clockwise ? arc.startAngle - half
                                                       : arc.startAngle + half);
    ArcDef* first = static_cast<ArcDef*>(arc.Clone());
    if (!first)
        return nullptr;
    first->endAngle = middle;
    first->Recalculate();
    first->boundsValid = 0;
    arc.startAngle = middle;
    arc.Recalculate();
    arc.boundsValid = 0;
    return first;
}

// The point at one end of a copy of element offset by distance (only when
// the distance is positive).
Point2D OffsetEnd(const Def& element, double distance, bool atEnd)
{
    if (distance <= 0)
        return atEnd ? element.EndPoint() : element.StartPoint();
    // Offset works in place, so a throwaway copy takes it and the contour's own element keeps its
    // position.
    Def* copy = element.Clone();
    if (!copy)
        return atEnd ? element.EndPoint() : element.StartPoint();
    copy->Offset(distance);
    const Point2D p = atEnd ? copy->EndPoint() : copy->StartPoint();
    delete copy;
    return p;
}

} // namespace

double IslandProcessor::SectionKerf(const Section& section) const
{
    if (!machine)
        return 0;
    const char16_t* name =
        section.toolNames.Count() > 0 ? const_cast<Section&>(section).toolNames.At(0).CStr() : u"";
    const int32_t index = machine->FindTool(name, true);
    ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr;
    // A slit Section gets kerf even when its own kerf field is 0; for other Sections 0 turns it
    // off.
    if (!tool || (section.kerf == 0 && section.joinKind != Section::SlitType))
        return 0;
    // Tools keep their settings as items of their own here: no material page
    // to select, the items answer for every material and gauge.
    double width = 0;
    if (!tool->GetItem(u"TI04", width))
        width = 0;
    // With width 4, a kerf field of 2 gives -2 and other values give 2; kerfSign then multiplies
    // the result.
    const double kerf = section.kerf == 2 ? -width / 2 : width / 2;
    return kerf * kerfSign;
}

double IslandProcessor::SectionAllowance(const Section& section) const
{
    return section.GetActiveEdgeAllowance(true, 0);
}

double IslandProcessor::SectionOffset(const Section& section) const
{
    if (allowanceMode)
        return SectionAllowance(section);
    if (kerfMode)
        return SectionKerf(section);
    return offsetDistance;
}

int32_t IslandProcessor::ApplyAllowances(Island* target)
{
    if (!target)
        return 0;
    // The target becomes the held Island, so GetResult and ShrinkLeads work on it afterwards, even
    // when nothing is offset.
    island = target;
    offsetDistance = 0;
    if (!allowanceMode && !kerfMode)
        return 1;
    ElementCursor walk(ContourFilter, target);
    if (!walk.IsValid())
        return 0;
    for (;;) {
        Section* section = walk.CurrentSection();
        const double kerf = kerfMode ? SectionKerf(*section) : 0;
        const double total = kerf + (allowanceMode ? SectionAllowance(*section) : 0);
        // The total holds for a whole Section, so zero lets the walk skip to the next one. A
        // non-zero result from the step means the walk is over.
        if (total == 0) {
            if (walk.NextSection())
                return 1;
            continue;
        }
        const int32_t sectionIndex = walk.sectionIndex;
        for (;;) {
            Def* element = walk.Current();
            const bool arc = element->kind == Def::KindArc;
            const double radiusBefore = arc ? static_cast<ArcDef*>(element)->radius : 0;
            // The chord the tool has to pass: the arc's opening before the offset.
            const double chord = arc ? element->StartPoint().DistanceTo(element->EndPoint()) : 0;
            element->Offset(total);
            if (kerfMode && arc) {
                ArcDef* shrunk = static_cast<ArcDef*>(element);
                // Only a shrunken arc of at least a half turn whose opening was no wider than
                // twice the kerf is split, for example chord 3 with kerf 1.5 (3 >= 3). A negative
                // kerf cannot pass, as a chord is never below 0.
                if (shrunk->radius < radiusBefore && shrunk->Sweep() >= 180 && 2 * kerf >= chord) {
                    if (ArcDef* first = SplitArcInHalf(*shrunk))
                        walk.InsertAt(first, 0);
                }
            }
            if (walk.Next())
                return 1;
            if (walk.sectionIndex != sectionIndex)
                break;
        }
    }
}

// A V-notch in the first or last slot of its Section borders on the neighbouring Section, whose
// allowance makes a step there. Such a side gets a line between the neighbour's plain end point
// and the same end moved by its allowance. Neighbours wrap round, so the first Section follows the
// last.
void IslandProcessor::BridgeNotchSteps(Island* target)
{
    if (!target)
        return;
    const int32_t count = target->Count();
    for (int32_t i = 0; i < count; ++i) {
        Section* section = target->SectionAt(i);
        const int32_t k = FirstVNotch(section);
        if (k < 0)
            continue;
        const bool atStart = k == 0;
        // Both tests come before any insert, since a line put in at slot 0 moves the notch up by
        // one. A notch alone in its Section passes both.
        const bool atEnd = k == section->Count() - 1;

        if (atStart) {
            const int32_t before = i == 0 ? count - 1 : i - 1;
            Section* previous = target->SectionAt(before);
            // A neighbour holding no line or arc gives no end point to build on, so the search
            // goes further round.
            if (count > 1 && !FindLineOrArc(previous, -1)) {
                int32_t counter = 0;
                previous = StepToSectionWithLineOrArc(target, before, -1, counter);
            }
            // The search can come back with a Section that has no line or arc, or with null; this
            // second lookup covers both before previous is dereferenced.
            if (Def* q = FindLineOrArc(previous, -1)) {
                const Point2D r = q->EndPoint();
                const Point2D s = OffsetEnd(*q, SectionAllowance(*previous), true);
                section->InsertElement(new LineDef(s, r), 0);
            }
        }
        if (atEnd) {
            const int32_t after = i == count - 1 ? 0 : i + 1;
            Section* next = target->SectionAt(after);
            if (count > 1 && (!next || !FindLineOrArc(next, 0))) {
                int32_t counter = 0;
                next = StepToSectionWithLineOrArc(target, after, 1, counter);
            }
            if (Def* q = FindLineOrArc(next, 0)) {
                const Point2D r = q->StartPoint();
                const Point2D s = OffsetEnd(*q, SectionAllowance(*next), false);
                section->InsertElement(new LineDef(r, s), -1);
            }
        }
    }
}

int32_t IslandProcessor::FirstVNotch(const Section* section) const
{
    // The V-notch flag is the Section's notch tag, set by the developments.
    if (!section || !section->notchTag || !section->allowanceOn)
        return -1;
    for (int32_t i = 0; i < section->Count(); ++i) {
        const Def* element = section->ElementAt(i);
        if (element && element->kind == Def::KindVNotch)
            return i;
    }
    return -1;
}

int32_t IslandProcessor::ShrinkLeads()
{
    if (!island)
        return 1;
    LeadsInfo halved;
    // The settings are copied out before ResetLeads, then go back at half scale.
    halved.Copy(island->leads);
    island->ResetLeads();
    halved.Scale(0.5);
    island->SetLeads(halved, 0, nullptr);
    return 1;
}

Def* IslandProcessor::FindLineOrArc(Section* section, int32_t direction) const
{
    if (!section)
        return nullptr;
    const int32_t index = direction >= 0 ? section->FindLineOrArc(0, 1)
                                         : section->FindLineOrArc(section->Count() - 1, -1);
    return section->ElementAt(index);
}

Section* IslandProcessor::StepToSectionWithLineOrArc(Island* target, int32_t sectionIndex,
                                                     int32_t direction, int32_t& counter) const
{
    if (!target || target->Count() == 0)
        return nullptr;
    const int32_t count = target->Count();
    int32_t n = sectionIndex;
    Section* taken = nullptr;
    // It steps before it looks, so the starting Section comes last: with 4 Sections, start 0 and
    // direction -1 the order is 3, 2, 1, 0. The counter, begun at 0 by BridgeNotchSteps, ends the
    // search after one round, and the Section reached then is returned even without a line or arc.
    for (;;) {
        if (direction < 0)
            n = n <= 0 ? count - 1 : n - 1;
        else
            n = n >= count - 1 ? 0 : n + 1;
        taken = target->SectionAt(n);
        ++counter;
        if (FindLineOrArc(taken, direction) || counter >= count)
            return taken;
    }
}
