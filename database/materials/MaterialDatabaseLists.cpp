// Matching, sheet sizes and the combo lists of the materials section.
#include "database/materials/MaterialDatabase.h"

#include <cmath>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "manufacture/machines/MachineInfo.h"
#include "persist/ScriptValue.h"

namespace {

constexpr double kDefaultSheetWidth = 3000;
constexpr double kDefaultSheetHeight = 1500;
constexpr int32_t kVariesIndex = -100000;

int NaturalBefore(const VokText* a, const VokText* b)
{
    return a->CompareNatural(*b, true, false) < 0 ? 1 : 0;
}

// Sorts the whole list, including entries the caller had put in before.
void SortNatural(DynPtrArray<VokText>& list)
{
    if (list.Count() > 1) {
        list.SetCondition(&NaturalBefore);
        list.SortAll();
    }
}

// Null entries are passed over.
bool HoldsNoCase(const DynPtrArray<VokText>& list, const VokText& text)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        const VokText* t = list.Items()[i];
        if (t && t->EqualsNoCase(text.CStr()))
            return true;
    }
    return false;
}

// Compares width with width and height with height; a sheet turned by 90 degrees is a different
// size.
bool SameSize(const Size2D& a, const Size2D& b, double t)
{
    return std::fabs(a.Width() - b.Width()) <= t && std::fabs(a.Height() - b.Height()) <= t;
}

// A limit that is switched on and has both maximum dimensions.
bool HasSheetLimit(const MachineInfo* machine)
{
    return machine && machine->sheetLimitOn && machine->maxSheetWidth > 0 &&
           machine->maxSheetLength > 0;
}

// Reads the machine without a null test, so call it only after HasSheetLimit has returned true.
bool FitsMachine(const Size2D& size, const MachineInfo* machine)
{
    return size.FitsIn(Size2D(machine->maxSheetWidth, machine->maxSheetLength), true);
}

// Sort condition: a may stand before b (width, then height).
int WidthThenHeight(const Size2D* a, const Size2D* b)
{
    if (a->Width() != b->Width())
        return a->Width() < b->Width() ? 1 : 0;
    // Equal sizes count as being in order either way round.
    return a->Height() <= b->Height() ? 1 : 0;
}

} // namespace

// With matches at index 2 and 4 in other groups and at 6 in the same group, the result is 6;
// without the last one it is 4. When nothing matches, code becomes 0.
int32_t MaterialDatabase::FindMatching(const MaterialDef& material, int32_t mode, int32_t& code,
                                       bool deep) const
{
    int32_t found = -1;
    int32_t foundCode = 0;
    for (int32_t i = 0; i < materials.Count(); ++i) {
        const MaterialDef* m = materials.Items()[i];
        if (!m)
            continue;
        const int32_t c = m->Matches(material, mode, deep);
        if (c == 0)
            continue;
        // A match in the same group ends the search at once, whatever was remembered before it.
        if (m->group == material.group) {
            code = c;
            return i;
        }
        found = i;
        foundCode = c;
    }
    code = foundCode;
    return found;
}

// Takes the size selected in the gauge's table and, only if a sheet limit rules it out, looks for
// a smaller one in that same table. The size list for the caller is filled separately, from table
// 0, whatever tableKind is.
Size2D MaterialDatabase::GetSheetSize(int32_t material, int32_t gauge, int32_t tableKind,
                                      const MachineInfo* machine, bool nestingMachine,
                                      DynArray<Size2D>* sizes) const
{
    const double t = VokDatabase::Get()->setup.GetTolerance();
    Size2D result(kDefaultSheetWidth, kDefaultSheetHeight);
    result.SetTolerance(t);
    const GaugeDef* g = GetGauge(material, gauge);
    // Without a gauge the default size is returned as it is, with no check against the machine,
    // and sizes is left untouched.
    if (!g)
        return result;
    result = g->GetSelectedSize(tableKind);

    // The nesting keeps no machine of its own yet: it cuts on the current one.
    if (!machine || nestingMachine)
        machine = VokDatabase::Get()->GetMachine(0, false);
    // False for a missing machine too, which keeps the FitsMachine calls below from reading a null
    // pointer.
    const bool limited = HasSheetLimit(machine);

    if (limited && !FitsMachine(result, machine)) {
        // Works on a sorted copy, so the order of sizes in the gauge does not change.
        DynArray<Size2D> sorted;
        const int32_t n = g->GetSizeCount(tableKind);
        for (int32_t i = 0; i < n; ++i)
            sorted.InsertAt(g->GetSize(i, tableKind), -1);
        sorted.SetCompare(&WidthThenHeight);
        if (n > 1)
            sorted.QuickSort(0, n - 1);
        int32_t e = -1;
        // Finds where the selected size stands in the sorted list. If it is not in the table, e
        // stays -1 and the walk below does not run.
        for (int32_t i = 0; i < n && e < 0; ++i) {
            if (SameSize(sorted.At(i), result, t))
                e = i;
        }
        Size2D stepped;
        // Walks down from the selected size and stops at the first that fits, so larger sizes are
        // not offered. With 2000 x 1000, 2500 x 1250 and 3000 x 1500, the last one selected and a
        // limit of 2600 x 1300, the result is 2500 x 1250. Each size is tested in full, because a
        // narrower sheet may still be too high.
        for (int32_t i = e; i >= 0; --i) {
            Size2D candidate = sorted.At(i);
            candidate.SetTolerance(t);
            if (FitsMachine(candidate, machine)) {
                stepped = candidate;
                break;
            }
        }
        result = stepped;
    }

    // Sizes are appended; the caller's list is not emptied first. Without a limit every table-0
    // size goes in.
    if (sizes) {
        for (int32_t i = 0; i < g->GetSizeCount(0); ++i) {
            Size2D s = g->GetSize(i, 0);
            s.SetTolerance(t);
            if (!limited || FitsMachine(s, machine))
                sizes->InsertAt(s, -1);
        }
    }
    return result;
}

int32_t MaterialDatabase::ListCategories(DynPtrArray<VokText>& list, int32_t kind) const
{
    int32_t added = 0;
    for (int32_t i = 0; i < materials.Count(); ++i) {
        const MaterialDef* m = materials.Items()[i];
        // Categories already in the caller's list count as present, ignoring case, and are not
        // included in the returned number.
        if (!m || m->kind != kind || m->category.IsEmpty() || HoldsNoCase(list, m->category))
            continue;
        list.InsertAt(new VokText(m->category), -1);
        ++added;
    }
    SortNatural(list);
    return added;
}

// Fills texts, materialIndexes and gaugeIndexes in step: entry n of each describes the same line,
// so every insertion must use the same position in all three. The groups list is separate and
// holds each group name once.
int32_t MaterialDatabase::ListMaterialGauges(DynPtrArray<VokText>& texts,
                                             DynPtrArray<VokText>& groups,
                                             DynArray<int32_t>& materialIndexes,
                                             DynArray<int32_t>& gaugeIndexes, int32_t kind,
                                             bool addNone, bool addVaries) const
{
    texts.DeleteAll();
    groups.DeleteAll();
    materialIndexes.RemoveAll();
    gaugeIndexes.RemoveAll();
    bool ungrouped = false;
    for (int32_t mi = 0; mi < materials.Count(); ++mi) {
        const MaterialDef* m = materials.Items()[mi];
        if (!m || m->kind != kind || m->GaugeCount() == 0)
            continue;
        bool listed = false;
        for (int32_t gi = 0; gi < m->gauges.Count(); ++gi) {
            const GaugeDef* g = m->gauges.Items()[gi];
            if (!g)
                continue;
            // Sorted insertion: finds the first entry that must stand after the new one, and -1
            // appends when there is none. For gauges 1.0 and 0.6 of one material, 0.6 is put
            // before 1.0; a material whose name sorts earlier then goes before both.
            int32_t at = -1;
            for (int32_t j = 0; j < materialIndexes.Count() && at < 0; ++j) {
                const int32_t other = materialIndexes.At(j);
                if (other == mi) {
                    // Gauges of equal thickness keep their order in the material, because only a
                    // thicker one gives way.
                    if (m->gauges.Items()[gaugeIndexes.At(j)]->thickness > g->thickness)
                        at = j;
                } else if (materials.Items()[other]->name.CompareNatural(m->name, true, false) > 0) {
                    at = j;
                }
            }
            // Size index -1 leaves the sheet size out of the text.
            texts.InsertAt(new VokText(GetMaterialGaugeText(mi, gi, -1)), at);
            materialIndexes.InsertAt(mi, at);
            gaugeIndexes.InsertAt(gi, at);
            listed = true;
        }
        if (!listed)
            continue;
        if (m->group.IsEmpty())
            ungrouped = true;
        else if (!HoldsNoCase(groups, m->group))
            groups.InsertAt(new VokText(m->group), -1);
    }
    // The special entries go in after the loop, because the loop uses the stored indexes to look
    // up materials and -1 or -100000 would reach outside the array. Each is inserted at 0, so with
    // both asked for, none stands first and varies second.
    if (addVaries) {
        texts.InsertAt(new VokText(UiText(2463)), 0);
        materialIndexes.InsertAt(kVariesIndex, 0);
        gaugeIndexes.InsertAt(kVariesIndex, 0);
    }
    if (addNone) {
        texts.InsertAt(new VokText(UiText(38)), 0);
        materialIndexes.InsertAt(-1, 0);
        gaugeIndexes.InsertAt(-1, 0);
    }
    // The entry for no group is added only when there are at least two named groups, and after
    // sorting so that it stays on top.
    if (groups.Count() > 1) {
        SortNatural(groups);
        if (ungrouped)
            groups.InsertAt(new VokText(UiText(4644)), 0);
    }
    return texts.Count();
}

// Names are compared exactly, so two that differ only in case are both listed. They are appended
// in the order found and not sorted.
int32_t MaterialDatabase::ListAdjustmentNames(DynPtrArray<VokText>& list) const
{
    int32_t added = 0;
    for (int32_t i = 0; i < materials.Count(); ++i) {
        const MaterialDef* m = materials.Items()[i];
        if (!m)
            continue;
        for (int32_t j = 0; j < m->diameterAdjusts.Count(); ++j) {
            Storable* set = m->diameterAdjusts.sets.Items()[j];
            if (!set)
                continue;
            // Tables of a class that is not known here have no name to list.
            const ScriptValue name = set->GetProperty(u"Name", nullptr);
            if (!name.IsText())
                continue;
            bool held = false;
            for (int32_t k = 0; k < list.Count() && !held; ++k)
                held = list.Items()[k] && list.Items()[k]->EqualsExact(name.Text());
            if (held)
                continue;
            list.InsertAt(new VokText(name.Text()), -1);
            ++added;
        }
    }
    return added;
}

// With a null visit it only counts. The indexes passed on are slot positions, so they may skip
// numbers where a material or gauge is missing.
int32_t MaterialDatabase::EnumerateGauges(GaugeVisitor visit, void* context) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < materials.Count(); ++i) {
        const MaterialDef* m = materials.Items()[i];
        if (!m)
            continue;
        for (int32_t j = 0; j < m->gauges.Count(); ++j) {
            if (!m->gauges.Items()[j])
                continue;
            if (visit)
                visit(context, i, j);
            ++n;
        }
    }
    return n;
}
