// Height control of the NC writer: the points along an island where the
// torch height control is disabled, enabled, frozen and thawed, and where
// the switch-off is ignored, and the calls at those points.
#include <cmath>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nc/LibraryHandle.h"
#include "manufacture/nc/NCWriter.h"

namespace {

const int32_t kHeightFilter = 0xAC;

// Lists the elements that pass the filter across all sections, so that a distance can be followed
// over section borders. The two arrays run in parallel. The indices hold until the island is
// split; after that a new walk is needed.
struct NchWalk {
    DynArray<int32_t> sectionOf;
    DynArray<int32_t> indexOf;

    explicit NchWalk(Island* island)
    {
        for (int32_t s = 0; s < island->Count(); ++s)
            for (int32_t e = 0; island->SectionAt(s) && e < island->SectionAt(s)->Count(); ++e)
                if (island->SectionAt(s)->ElementAt(e) && island->Passes(s, e, kHeightFilter)) {
                    sectionOf.InsertAt(s, -1);
                    indexOf.InsertAt(e, -1);
                }
    }
    int32_t Count() { return sectionOf.Count(); }
    Def* At(Island* island, int32_t i) { return island->SectionAt(sectionOf.At(i))->ElementAt(indexOf.At(i)); }
};

// Reads an item of the section's first tool; 0 stands for a missing machine, section or tool,
// which the callers take as switched off.
double NchItem(MachineInfo* machine, Section* section, const char16_t* item)
{
    if (!machine || !section || section->toolNames.Count() == 0)
        return 0;
    const int32_t index = machine->FindTool(section->ToolName(0).CStr(), true);
    double value = 0;
    if (index >= 0 && machine->ToolAt(index))
        machine->ToolAt(index)->GetItem(item, value);
    return value;
}

// The point d along the element from its start (d is cut to its length).
Point2D NchPointOn(Def* element, double d)
{
    // The two ends are handled first, so PieceAtDistance is asked for distances inside the
    // element.
    if (d <= 0)
        return element->StartPoint();
    if (d >= element->Length())
        return element->EndPoint();
    // The piece belongs to this function and is deleted once its end point is read.
    Def* piece = element->PieceAtDistance(d, true);
    Point2D p = piece ? piece->EndPoint() : element->StartPoint();
    delete piece;
    return p;
}

// Walks d forward from the start of walk element first, or back from the
// end of walk element last; the point reached.
Point2D NchWalkForward(Island* island, NchWalk& walk, int32_t first, double d)
{
    // With elements of 10 and 20, a distance of 15 from the first leaves 5 on the second. A
    // distance beyond the contour gives its end, so the walk must not be empty.
    for (int32_t i = first; i < walk.Count(); ++i) {
        Def* element = walk.At(island, i);
        const double l = element->Length();
        if (d <= l)
            return NchPointOn(element, d);
        d -= l;
    }
    return walk.At(island, walk.Count() - 1)->EndPoint();
}

Point2D NchWalkBack(Island* island, NchWalk& walk, int32_t last, double d)
{
    // The mirror of the forward walk: with elements of 10 and 20, 25 back from the end uses up the
    // second and leaves 5, which is the point 5 along the first.
    for (int32_t i = last; i >= 0; --i) {
        Def* element = walk.At(island, i);
        const double l = element->Length();
        if (d <= l)
            return NchPointOn(element, l - d);
        d -= l;
    }
    return walk.At(island, 0)->StartPoint();
}

} // namespace

// Works out the switching points from tool items and plug-in distances, splits the island there
// and queues the elements that start at them for HeightCallsAt. Without clear the new entries join
// those already queued, and the result then counts the old ones too.
bool NCWriter::PlanHeightControl(Island* island, int32_t clear)
{
    if (clear) {
        heightEnable.RemoveAll();
        heightDisable.RemoveAll();
        heightFreeze.RemoveAll();
        heightThaw.RemoveAll();
        ignoreSwitchOff.RemoveAll();
    }
    if (!island || !machine)
        return false;
    if (machine->decimalPlaces < 0) {
        VokDatabase* db = VokDatabase::Get();
        machine->decimalPlaces = db && db->setup.IsImperial() ? 2 : 1;
    }
    // One unit of the last output decimal: one decimal place gives 0.01, two give 0.001. Shorter
    // distances are ignored, and points this close count as the same.
    const double r = std::pow(10.0, -(machine->decimalPlaces + 1));
    NchWalk walk(island);
    const int32_t n = walk.Count();
    if (n == 0)
        return false;
    // The points first, in sheet terms; they become positions once every split is made.
    struct Planned {
        DynArray<ElementPosition>* list;
        Point2D point;
        bool atFirst;
    };
    Planned planned[8];
    int32_t count = 0;
    Section* firstSection = island->SectionAt(walk.sectionOf.At(0));
    const int32_t lastSectionIndex = walk.sectionOf.At(n - 1);
    Section* lastSection = island->SectionAt(lastSectionIndex);
    int32_t firstOfLast = n - 1;
    while (firstOfLast > 0 && walk.sectionOf.At(firstOfLast - 1) == lastSectionIndex)
        --firstOfLast;
    int32_t lastOfFirst = 0;
    while (lastOfFirst + 1 < n && walk.sectionOf.At(lastOfFirst + 1) == walk.sectionOf.At(0))
        ++lastOfFirst;
    (void)lastOfFirst;

    const double t103 = NchItem(machine, firstSection, u"TI103");
    // The height control is off from the start of the contour for the length of TI103. The start
    // needs no split, hence atFirst.
    if (t103 > r) {
        planned[count++] = {&heightDisable, walk.At(island, 0)->StartPoint(), true};
        planned[count++] = {&heightEnable, NchWalkForward(island, walk, 0, t103), false};
    }
    const double t17 = NchItem(machine, lastSection, u"TI17");
    // TI17 and TI18 are measured back from the end: with 10 and 4 the control goes off 10 before
    // the end and on again 4 before it.
    if (t17 > r) {
        planned[count++] = {&heightDisable, NchWalkBack(island, walk, n - 1, t17), false};
        planned[count++] = {&heightEnable, NchWalkBack(island, walk, n - 1, NchItem(machine, lastSection, u"TI18")),
                            false};
    }
    const double t295 = NchItem(machine, lastSection, u"TI295");
    if (t295 > r)
        planned[count++] = {&ignoreSwitchOff, NchWalkBack(island, walk, n - 1, t295), false};
    // Changes currentToolName and currentToolIndex; WriteIsland sets both again for the first
    // section afterwards.
    SelectSectionTool(lastSection);
    double f = 0, t = 0;
    if (plugin) {
        plugin->CallDouble("PPLHeightFreeze", &f);
        plugin->CallDouble("PPLHeightThaw", &t);
    }
    if (f > r) {
        // Both distances count back from the end, so a larger t would thaw before the freeze. With
        // f = 5 and t = 8 both fall on 5, and HeightCallsAt sends the freeze first.
        if (t > f)
            t = f;
        planned[count++] = {&heightFreeze, NchWalkBack(island, walk, n - 1, f), false};
        planned[count++] = {&heightThaw, NchWalkBack(island, walk, n - 1, t), false};
    }
    // Splitting shifts element indices but leaves the points valid, which is why the walk is built
    // anew after the last split.
    for (int32_t i = 0; i < count; ++i)
        if (!planned[i].atFirst)
            island->SplitAtPoint(planned[i].point);
    NchWalk after(island);
    for (int32_t i = 0; i < count; ++i) {
        int32_t found = planned[i].atFirst ? 0 : -1;
        for (int32_t k = 0; k < after.Count() && found < 0; ++k)
            if (after.At(island, k)->StartPoint().DistanceTo(planned[i].point) <= r)
                found = k;
        // A point at the very end of the contour has no element starting there.
        if (found < 0)
            continue;
        planned[i].list->InsertAt(ElementPosition{island, after.sectionOf.At(found), after.indexOf.At(found)}, -1);
    }
    return heightFreeze.Count() > 0 || heightDisable.Count() > 0;
}

// Must run before the move of the element, because the queued positions mean its start. Just the
// head of each list is compared, so entries have to be queued in cutting order. The order of the
// table settles calls that fall on one element: freeze before thaw, disable before enable.
void NCWriter::HeightCallsAt(Island* island, int32_t section, int32_t element)
{
    const ElementPosition here{island, section, element};
    struct Due {
        DynArray<ElementPosition>* list;
        const char* entry;
    } due[] = {{&heightFreeze, "PPLDoHeightFreeze"},
               {&heightThaw, "PPLDoHeightThaw"},
               {&heightDisable, "PPLDoHeightDisable"},
               {&heightEnable, "PPLDoHeightEnable"},
               {&ignoreSwitchOff, "PPLDoIgnoreSwitchOff"}};
    for (const Due& d : due) {
        if (d.list->Count() > 0 && d.list->At(0) == here) {
            // Taken out before the call, so a later visit to the element does not send it again.
            d.list->RemoveAt(0);
            plugin->CallWithList(d.entry, nullptr, 0, nullptr);
        }
    }
}
