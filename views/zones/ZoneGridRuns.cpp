// ZoneGrid: the runs of a ceiling grid: the clipped grid lines grouped by
// offset into runs along grid x and y with one slot per module.
#include <cmath>

#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "views/zones/GridRun.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridInfo.h"

namespace {

// Gap left at both ends of a slot's dash: with module 600 the first dash runs from 25 to 575 and
// the second from 625 to 1175.
constexpr double kDashInset = 25;
// A run longer than this many modules is taken for a broken grid.
constexpr double kMaxRunSlots = 1000000;

// The slot a coordinate falls in, so 1450 with module 600 gives 2. A quotient out of range or NaN
// gives -1, which callers take as a reason to skip.
int32_t SlotIndex(double v, double m)
{
    const double k = std::trunc(v / m);
    return std::fabs(k) < kMaxRunSlots ? int32_t(k) : -1;
}

double RunOffset(const GridRun& run)
{
    return run.direction == 0 ? run.origin.Y() : run.origin.X();
}

}  // namespace

// Needs the clipped pieces of BuildGridLines. It first groups them into runs and marks the slots
// they cover with 1, then sets the slots lying along outline edges back to 0.
void ZoneGrid::BuildRuns(Part& outline)
{
    // Emptied before the checks, so missing settings or an unusable module size leave no stale
    // runs behind.
    horizontalRuns.DeleteAll(true);
    verticalRuns.DeleteAll(true);
    moduleLines.Clear();
    if (!gridInfo)
        return;
    const double sx = gridInfo->moduleSize.X(), sy = gridInfo->moduleSize.Y();
    if (!(sx > 0) || !(sy > 0))
        return;

    GridRun* current = nullptr;
    // Finishes a run: one dash per slot, then the run goes into the list of its direction. The
    // same dash object is entered in the run and in the grid's moduleLines, not a copy.
    auto complete = [&](GridRun* run) {
        const double m = run->moduleLength;
        for (int32_t k = 0; k < run->slots.Count(); ++k) {
            LineDef* dash = run->direction == 0
                                ? new LineDef(run->origin.X() + kDashInset + k * m, run->origin.Y(),
                                              run->origin.X() + m - kDashInset + k * m,
                                              run->origin.Y(), 0)
                                : new LineDef(run->origin.X(), run->origin.Y() + kDashInset + k * m,
                                              run->origin.X(),
                                              run->origin.Y() + m - kDashInset + k * m, 0);
            if (k < run->moduleLines.Count()) {
                delete run->moduleLines.At(k);
                run->moduleLines.At(k) = dash;
            } else {
                run->moduleLines.InsertAt(dash, -1);
            }
            moduleLines.InsertAt(dash, -1);
        }
        if (run->direction == 1)
            verticalRuns.InsertAt(run, -1);
        else
            horizontalRuns.InsertAt(run, -1);
    };

    for (int32_t i = 0; i < gridLines.Count(); ++i) {
        Def* piece = gridLines.At(i);
        if (!piece)
            continue;
        const int32_t direction = piece->userData == 0 ? 0 : 1;
        const Point2D s = piece->StartPoint(), e = piece->EndPoint();
        const double offset = direction == 0 ? s.Y() : s.X();
        const double from = direction == 0 ? s.X() : s.Y();
        const double to = direction == 0 ? e.X() : e.Y();
        const double m = direction == 0 ? sx : sy;
        // Exact comparison works here because all pieces of one grid line were made from the same
        // offset value. Only neighbouring pieces are grouped, so the order of gridLines matters.
        if (!current || current->direction != direction || RunOffset(*current) != offset) {
            if (current)
                complete(current);
            current = new GridRun(direction,
                                  direction == 0 ? Point2D(0, offset) : Point2D(offset, 0), m);
        }
        const int32_t first = SlotIndex(from, m);
        int32_t last = SlotIndex(to, m);
        if (first >= 0 && last >= 0) {
            // A piece ending exactly on a module border does not reach into the next slot. With
            // module 600, an end at 1800 gives slot 3, lowered to 2, while an end at 1900 keeps
            // slot 3 as a partly covered one.
            if (std::fmod(to, m) == 0)
                --last;
            current->SetSlots(first, last, 1);
        }
        current->pieces.AddUnique(piece);
    }
    // The loop completes a run only when the next one starts, so the last is still open here.
    if (current)
        complete(current);

    // Slots along outline edges need no runner or tee.
    for (int32_t i = 0; i < outline.Count(); ++i) {
        Island* island = outline.IslandAt(i);
        for (int32_t sct = 0; island && sct < island->Count(); ++sct) {
            Section* section = island->SectionAt(sct);
            for (int32_t el = 0; section && el < section->Count(); ++el) {
                Def* element = section->ElementAt(el);
                if (!element || !(element->Length() > 0))
                    continue;
                const Point2D s = element->StartPoint(), e = element->EndPoint();
                int32_t direction;
                // Only elements whose ends agree exactly in x or y can lie along a run; slanted
                // ones are passed over.
                if (s.Y() == e.Y())
                    direction = 0;
                else if (s.X() == e.X())
                    direction = 1;
                else
                    continue;
                const double c = direction == 0 ? s.Y() : s.X();
                double a = direction == 0 ? s.X() : s.Y();
                double b = direction == 0 ? e.X() : e.Y();
                // Outline edges may run either way, but the slot range needs its lower end first.
                if (a > b) {
                    const double t = a;
                    a = b;
                    b = t;
                }
                const double m = direction == 0 ? sx : sy;
                DynPtrArray<GridRun>& runs = direction == 0 ? horizontalRuns : verticalRuns;
                for (int32_t r = 0; r < runs.Count(); ++r) {
                    GridRun* run = runs.At(r);
                    if (!run || RunOffset(*run) != c)
                        continue;
                    int32_t first = SlotIndex(a, m);
                    int32_t last = SlotIndex(b, m);
                    if (first < 0 || last < 0)
                        continue;
                    // An edge that starts inside a slot covers only part of it. With module 600
                    // and a start at 900, slot 1 is left as it is when the run's point for that
                    // slot lies inside the outline, because the run still has a stretch within the
                    // area there; clearing then begins at slot 2.
                    if (std::fmod(a, m) != 0) {
                        if (outline.ContainsPoint(run->SlotPoint(first), false))
                            ++first;
                    }
                    // The far end mirrors this: an end at 1500 falls in slot 2, which is spared if
                    // the point for slot 3 lies inside. An end at 1800 is on a border, so slot 3
                    // is not touched by the edge and is always taken off.
                    if (std::fmod(b, m) != 0) {
                        if (outline.ContainsPoint(run->SlotPoint(last + 1), false))
                            --last;
                    } else {
                        --last;
                    }
                    run->SetSlots(first, last, 0);
                }
            }
        }
    }
}
