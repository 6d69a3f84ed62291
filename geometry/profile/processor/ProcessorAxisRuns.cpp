// IslandProcessor: moving each run of axis-parallel contour elements into a
// Section of its own at the same place in the contour.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <new>

#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

bool IsAxisParallel(const Def& element, double tolerance, int32_t vertical)
{
    const Point2D s = element.StartPoint();
    const Point2D e = element.EndPoint();
    // Only the end points count, so an arc whose ends lie level passes too. A spread equal to the
    // tolerance fails.
    const double spread = vertical ? std::fabs(e.X() - s.X()) : std::fabs(e.Y() - s.Y());
    return spread < tolerance;
}

// Puts run into the Island right after slot e of Section s, splitting that
// Section when elements follow the slot.
void InsertRunAfter(Island& island, Section* run, int32_t s, int32_t e)
{
    Section* target = island.SectionAt(s);
    if (!target) {
        island.InsertSection(run, -1);
        return;
    }
    // With 5 elements and e = 2 the rest is 2: slots 3 and 4 go to a tail at s + 1, and inserting
    // the run at s + 1 afterwards pushes that tail to s + 2.
    const int32_t rest = target->Count() - (e + 1);
    if (rest > 0) {
        Section* tail = new (std::nothrow) Section(*target);
        if (tail) {
            tail->elements.MoveRange(target->elements, e + 1, rest, true);
            island.InsertSection(tail, s + 1);
        }
    }
    island.InsertSection(run, s + 1);
}

} // namespace

void IslandProcessor::SplitOffAxisParallel(Island* target, Section* pattern, double tolerance,
                                           int32_t vertical)
{
    if (!target)
        return;
    Section* settings = pattern ? pattern : target->SectionAt(0);
    if (tolerance < 0)
        tolerance = Def::LengthTolerance();
    ElementCursor cursor(ContourFilter, target);
    if (!settings || !cursor.IsValid()) {
        target->RemoveEmptySlots(1);
        return;
    }
    Section* run = new (std::nothrow) Section(*settings);
    int32_t lastSection = -1, lastElement = -1;
    while (run) {
        Def*& slot = cursor.Current();
        if (slot && IsAxisParallel(*slot, tolerance, vertical)) {
            Def* copy = slot->Clone();
            if (copy) {
                run->InsertElement(copy);
                delete slot;
                // The slot is emptied, not removed, so the saved indexes stay valid until
                // RemoveEmptySlots at the end.
                slot = nullptr;
                lastSection = cursor.sectionIndex;
                lastElement = cursor.elementIndex;
                // A successful seek has already moved the cursor, so continue skips the Next
                // below, which would pass over an element.
                if (cursor.SeekForwardInSection() || cursor.SeekNextSection())
                    continue;
                break;
            }
        } else if (run->Count() > 0) {
            // The first element that is not parallel closes the run, which goes in at the cursor
            // before a fresh one starts.
            cursor.InsertSection(run, 0);
            run = new (std::nothrow) Section(*settings);
        }
        if (cursor.Next())
            break;
    }
    // A run still open here met no later element to close it, so it goes in after the last slot
    // taken. No Section was inserted since that slot was noted, so its indexes still hold.
    if (run && run->Count() > 0)
        InsertRunAfter(*target, run, lastSection, lastElement);
    else
        delete run;
    target->ClearBoxCache(1);
    target->RemoveEmptySlots(1);
}
