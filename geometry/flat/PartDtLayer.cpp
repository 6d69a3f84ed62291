// Elements on the "DT" layer are not cut: they move to an "NT0" Section.
#include "geometry/flat/Part.h"

#include <new>

#include "geometry/elements/Def.h"
#include "geometry/flat/Section.h"

int32_t Part::PrepareDtLayer()
{
    int32_t moved = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        // One target Section per Island, made when the first element has to move. An Island
        // without such elements is left untouched.
        Section* target = nullptr;
        for (int32_t s = 0; s < island->sections.Count(); ++s) {
            Section* section = island->sections.Items()[s];
            // Find counts from 1, so a result of 1 means that the tool name begins with DT. The
            // target is skipped as well.
            if (!section || section == target || section->toolNames.Count() < 1 ||
                section->ToolName(0).Find(u"DT", 1, false) != 1)
                continue;
            for (int32_t e = 0; e < section->Count(); ++e) {
                Def* element = section->ElementAt(e);
                // Circles stay in their Section.
                if (!element || element->kind == Def::KindCircle)
                    continue;
                if (!target) {
                    target = new (std::nothrow) Section(u"NT0", 0);
                    if (!target)
                        return moved;
                    island->InsertSection(target, 0);
                    ++s;   // the Section in work moved one place on
                }
                target->InsertElement(element, -1);
                // The slot is emptied, not removed, so the loop's index stays valid and the
                // element has a single owner. RemoveEmptySlots closes the gaps afterwards.
                section->elements.At(e) = nullptr;
                ++moved;
            }
        }
        if (target) {
            island->RemoveEmptySlots(1);
            island->ClearBoxCache(1);
        }
    }
    if (moved)
        Invalidate(true, true, false);
    return moved;
}
