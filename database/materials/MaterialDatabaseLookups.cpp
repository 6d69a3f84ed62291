// Bounds-safe access, search, texts and lists of the materials section.
#include "database/materials/MaterialDatabase.h"

#include <cmath>

#include "core/UiText.h"
#include "database/VokDatabase.h"

namespace {

// Larger than any real thickness difference, so the first gauge examined becomes the best so far.
constexpr double kNoDifference = 2147483647.0;

// The shared material that stands for a missing one; renamed on every use.
MaterialDef* PlaceholderMaterial()
{
    // Created once and shared by all databases; it is not part of any materials array, so callers
    // must not delete it or keep changes in it.
    static MaterialDef* material = new MaterialDef(MaterialDef::KindSheet);
    material->name = UiText(251);
    return material;
}

// Gauge thicknesses are compared with the fine tolerance, while sheet widths and heights use the
// general one below.
double GaugeTolerance()
{
    return VokDatabase::Get()->setup.GetFineTolerance();
}

double SetupLengthTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

// A null and an empty group both mean that the group does not matter.
bool HasGroup(const VokText* group)
{
    return group && !group->IsEmpty();
}

bool ListHolds(const DynPtrArray<VokText>& list, const VokText& text, bool ignoreCase)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        const VokText* t = list.Items()[i];
        if (t && (ignoreCase ? t->EqualsNoCase(text.CStr()) : t->Equals(text)))
            return true;
    }
    return false;
}

// Sort condition: a comes before b.
int NaturalOrderBefore(const VokText* a, const VokText* b)
{
    return a->CompareNatural(*b, true, false) < 0 ? 1 : 0;
}

} // namespace

MaterialDef*& MaterialDatabase::GetMaterialSlot(int32_t index)
{
    static MaterialDef* nullSlot = nullptr;
    if (index < 0 || index >= materials.Count()) {
        // Callers get a reference and may have written to it, so the slot is set back to null
        // before it is handed out again.
        nullSlot = nullptr;
        return nullSlot;
    }
    return materials.At(index);
}

// A gap and an index out of range are treated alike. Pass allowNull when the answer must show
// whether the material exists, as the placeholder cannot be told from a real one by a null test.
MaterialDef* MaterialDatabase::GetMaterial(int32_t index, bool allowNull) const
{
    MaterialDef* m = (index >= 0 && index < materials.Count()) ? materials.Items()[index] : nullptr;
    if (m || allowNull)
        return m;
    return PlaceholderMaterial();
}

GaugeDef* MaterialDatabase::GetGauge(int32_t material, int32_t gauge) const
{
    MaterialDef* m = GetMaterial(material, true);
    return m ? m->GaugeAt(gauge) : nullptr;
}

// If the material exists but the gauge does not, group and name are already filled in when false
// is returned; thickness is then unchanged.
bool MaterialDatabase::GetMaterialGaugeValues(int32_t material, int32_t gauge, VokText& group,
                                              VokText& name, double& thickness) const
{
    MaterialDef* m = GetMaterial(material, true);
    if (!m)
        return false;
    group = m->group;
    name = m->name;
    GaugeDef* g = m->GaugeAt(gauge);
    if (!g)
        return false;
    thickness = g->thickness;
    return true;
}

// Fills group and name before the gauge is checked, as GetMaterialGaugeValues does; number is set
// only on success.
bool MaterialDatabase::GetMaterialGaugeNumber(int32_t material, int32_t gauge, VokText& group,
                                              VokText& name, int32_t& number) const
{
    MaterialDef* m = GetMaterial(material, true);
    if (!m)
        return false;
    group = m->group;
    name = m->name;
    GaugeDef* g = m->GaugeAt(gauge);
    if (!g)
        return false;
    number = g->number;
    return true;
}

// The lowest index wins when several materials match. Name and group are compared without regard
// to case, and a filter outside -1 to 1 finds nothing.
int32_t MaterialDatabase::FindMaterial(const VokText& name, const VokText* group,
                                       int32_t kindFilter) const
{
    if (kindFilter < -1 || kindFilter > 1)
        return -1;
    for (int32_t i = 0; i < materials.Count(); ++i) {
        const MaterialDef* m = materials.Items()[i];
        if (!m || (kindFilter >= 0 && m->kind != kindFilter))
            continue;
        if (!m->name.EqualsNoCase(name.CStr()))
            continue;
        if (HasGroup(group) && !m->group.EqualsNoCase(group->CStr()))
            continue;
        return i;
    }
    return -1;
}

MaterialDef* MaterialDatabase::FindMaterialByName(const VokText& name, const VokText* group,
                                                  int32_t& index) const
{
    index = FindMaterial(name, group, -1);
    // A group that does not lead to the material is dropped and the name alone decides, so the
    // material returned may belong to another group than the one asked for.
    if (index < 0 && HasGroup(group))
        index = FindMaterial(name, nullptr, -1);
    return index >= 0 ? materials.Items()[index] : nullptr;
}

// A material without gauges still gets its index returned, with gauge -1 and the difference
// 2147483647.0.
double MaterialDatabase::FindClosestGauge(const VokText* group, const VokText& name,
                                          double thickness, int32_t& material,
                                          int32_t& gauge) const
{
    gauge = -1;
    MaterialDef* m = FindMaterialByName(name, group, material);
    if (!m) {
        material = -1;
        return kNoDifference;
    }
    const double tolerance = GaugeTolerance();
    double best = kNoDifference;
    for (int32_t i = 0; i < m->gauges.Count(); ++i) {
        const GaugeDef* g = m->gauges.Items()[i];
        if (!g)
            continue;
        double d = std::fabs(g->thickness - thickness);
        if (d < best) {
            best = d;
            gauge = i;
        }
        // Stops at the first gauge within tolerance, even if a later one is nearer. With a
        // tolerance of 0.05 and gauges 1.04 and 1.0, a search for 1.0 returns the gauge of 1.04
        // and the difference 0.04.
        if (best <= tolerance)
            break;
    }
    return best;
}

// Accepts the closest gauge only within the fine tolerance. On failure gauge is -1, but material
// keeps its index if the name was found.
bool MaterialDatabase::FindGauge(const VokText* group, const VokText& name, double thickness,
                                 int32_t& material, int32_t& gauge) const
{
    double d = FindClosestGauge(group, name, thickness, material, gauge);
    if (gauge >= 0 && d <= GaugeTolerance())
        return true;
    gauge = -1;
    return false;
}

// Numbers must be equal and the first such gauge wins. When only the number is missing, material
// still holds the index found.
bool MaterialDatabase::FindGaugeByNumber(const VokText* group, const VokText& name,
                                         int32_t number, int32_t& material, int32_t& gauge) const
{
    gauge = -1;
    MaterialDef* m = FindMaterialByName(name, group, material);
    if (!m)
        return false;
    for (int32_t i = 0; i < m->gauges.Count(); ++i) {
        const GaugeDef* g = m->gauges.Items()[i];
        if (g && g->number == number) {
            gauge = i;
            return true;
        }
    }
    return false;
}

int32_t MaterialDatabase::MapGauge(int32_t sourceMaterial, int32_t gauge, int32_t targetMaterial,
                                   bool closest) const
{
    MaterialDef* source = GetMaterial(sourceMaterial, true);
    MaterialDef* target = GetMaterial(targetMaterial, true);
    if (!source || !target)
        return -1;
    GaugeDef* g = source->GaugeAt(gauge);
    if (!g)
        return -1;
    // The same material needs no search by thickness, which could land on another gauge of equal
    // thickness but different number. A gauge that does not exist has already given -1 above.
    if (source == target)
        return gauge;
    return target->FindGaugeIndex(g->thickness, closest, false);
}

// The kind must match exactly; unlike FindMaterial there is no value for any kind.
int32_t MaterialDatabase::FindFirstMaterial(bool gaugeRequired, int32_t kind,
                                            bool skipFilteredOwners) const
{
    (void)skipFilteredOwners;   // no owner filter list is kept yet
    for (int32_t i = 0; i < materials.Count(); ++i) {
        const MaterialDef* m = materials.Items()[i];
        if (!m || m->kind != kind)
            continue;
        if (gaugeRequired && m->GaugeCount() == 0)
            continue;
        return i;
    }
    return -1;
}

// Repairs a pair of indexes in steps: a valid pair stays, else the material keeps its place and
// gets its first present gauge, else the first sheet material with a gauge is taken. The caller's
// variables may change even when true is returned. On false both are -1.
bool MaterialDatabase::ValidateMaterialGauge(int32_t& material, int32_t& gauge) const
{
    MaterialDef* m = GetMaterial(material, true);
    if (m && m->GaugeAt(gauge))
        return true;
    if (m) {
        for (int32_t i = 0; i < m->gauges.Count(); ++i) {
            if (m->gauges.Items()[i]) {
                gauge = i;
                return true;
            }
        }
    }
    // The replacement is a sheet material even if the indexes passed in pointed to insulation.
    material = FindFirstMaterial(true, MaterialDef::KindSheet, false);
    gauge = -1;
    if (material < 0)
        return false;
    m = materials.Items()[material];
    for (int32_t i = 0; i < m->gauges.Count(); ++i) {
        if (m->gauges.Items()[i]) {
            gauge = i;
            return true;
        }
    }
    material = -1;
    return false;
}

// On failure material and gauge stay as they were, so the caller can keep the previous choice.
bool MaterialDatabase::ParseMaterialText(const VokText& text, int32_t& material, int32_t& gauge,
                                         bool insulation) const
{
    VokText name(text);
    VokText group;
    const int32_t colon = text.FindChar(u':');
    // Positions count from 1. In "Zinc: Plain" the colon is at 5, so the group is the 4 characters
    // before it and the name starts at 6, where Trim removes the space. A colon at the very start
    // gives an empty group, which matches any.
    if (colon > 0) {
        group = text.Mid(1, colon - 1);
        name = colon < text.Length() ? text.Mid(colon + 1, text.Length()) : VokText();
        name.Trim();
    }
    // The old thickness must be read before material is overwritten, because it is used to choose
    // the gauge in the new material.
    GaugeDef* current = GetGauge(material, gauge);
    const double thickness = current ? current->thickness : 0;
    const int32_t found =
        FindMaterial(name, group.IsEmpty() ? nullptr : &group, insulation ? 1 : 0);
    if (found < 0)
        return false;
    material = found;
    // Without an earlier gauge there is no thickness to carry over, so none is selected.
    gauge = thickness == 0 ? -1 : materials.Items()[found]->FindGaugeIndex(thickness, true, false);
    return true;
}

bool MaterialDatabase::ParseGaugeText(const VokText& text, int32_t material, int32_t& gauge,
                                      bool byNumber) const
{
    VokText line(text);
    // Only the first line of the text counts; a line break at position 1 leaves nothing to parse.
    const int32_t end = line.FindChar(u'\n');
    if (end > 0)
        line = end > 1 ? line.Mid(1, end - 1) : VokText();
    const double value = line.ParseLength(!VokDatabase::Get()->setup.IsMetric(), false, false);
    // A value of 0 means no gauge and is a success, so true does not promise a usable index.
    if (value == 0) {
        gauge = -1;
        return true;
    }
    MaterialDef* m = VokDatabase::Get()->materials.GetMaterial(material, true);
    if (!m)
        return false;
    // The value is matched as a gauge number or as a thickness, depending on byNumber, and without
    // falling back to the closest. A miss leaves gauge unchanged.
    const int32_t found = m->FindGaugeIndex(value, false, byNumber);
    if (found < 0)
        return false;
    gauge = found;
    return true;
}

// Builds the name, then the gauge, then the sheet size as " - width x height". Parts whose index
// is not valid are left out, so a missing gauge gives the bare name. A negative material gives the
// same text as the none entry of ListMaterialGauges, while an index past the end gives an empty
// text.
VokText MaterialDatabase::GetMaterialGaugeText(int32_t material, int32_t gauge,
                                               int32_t sizeIndex) const
{
    if (material < 0)
        return VokText(UiText(38));
    MaterialDef* m = GetMaterial(material, true);
    if (!m)
        return VokText();
    VokText text(m->name);
    GaugeDef* g = m->GaugeAt(gauge);
    if (g) {
        text += u" x ";
        text += g->GetText(true);
        if (sizeIndex >= 0 && sizeIndex < g->GetSizeCount(0)) {
            const SetupInfo& setup = VokDatabase::Get()->setup;
            const VokText format = setup.GetValueFormat(0, false);
            const Size2D& s = g->GetSize(sizeIndex, 0);
            VokText w, h;
            w.Format(format.CStr(), s.Width());
            h.Format(format.CStr(), s.Height());
            text += u" - ";
            text += w;
            text += u" x ";
            text += h;
        }
    }
    return text;
}

// Searches table 0 and returns the name of the first size whose width and height both lie within
// tolerance; a turned sheet does not match.
VokText MaterialDatabase::GetSizeName(int32_t material, int32_t gauge, const Size2D& size) const
{
    GaugeDef* g = GetGauge(material, gauge);
    if (!g)
        return VokText();
    const double t = SetupLengthTolerance();
    for (int32_t i = 0; i < g->GetSizeCount(0); ++i) {
        const Size2D& s = g->GetSize(i, 0);
        if (std::fabs(s.Width() - size.Width()) <= t && std::fabs(s.Height() - size.Height()) <= t)
            return g->GetSizeName(i, 0);
    }
    return VokText();
}

// Searches table 1, not table 0. The loop runs to the end, so the last size of that width decides;
// 0 means that none was found.
double MaterialDatabase::GetHeightForWidth(int32_t material, int32_t gauge, double width) const
{
    GaugeDef* g = GetGauge(material, gauge);
    if (!g)
        return 0;
    const double t = SetupLengthTolerance();
    double height = 0;
    for (int32_t i = 0; i < g->GetSizeCount(1); ++i) {
        const Size2D& s = g->GetSize(i, 1);
        if (std::fabs(s.Width() - width) <= t)
            height = s.Height();
    }
    return height;
}

// Appends one name per material in index order, so names shared by several materials appear more
// than once.
int32_t MaterialDatabase::ListMaterialNames(DynPtrArray<VokText>& list, int32_t kind) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < materials.Count(); ++i) {
        const MaterialDef* m = materials.Items()[i];
        if (m && m->kind == kind) {
            list.InsertAt(new VokText(m->name), -1);
            ++n;
        }
    }
    return n;
}

int32_t MaterialDatabase::ListGroups(DynPtrArray<VokText>& list, int32_t kind, bool addNoGroup,
                                     const DynPtrArray<MaterialDef>* from) const
{
    // With from given, the materials of this database are not looked at.
    const DynPtrArray<MaterialDef>& source = from ? *from : materials;
    int32_t added = 0;
    bool ungrouped = false;
    for (int32_t i = 0; i < source.Count(); ++i) {
        const MaterialDef* m = source.Items()[i];
        if (!m || m->kind != kind || m->group.IsEmpty()) {
            ungrouped = true;
            continue;
        }
        // Groups already in the caller's list are not added or counted again, but they do take
        // part in the sorting below.
        if (ListHolds(list, m->group, true))
            continue;
        list.InsertAt(new VokText(m->group), -1);
        ++added;
    }
    if (list.Count() > 1) {
        list.SetCondition(&NaturalOrderBefore);
        list.SortAll();
    }
    // Inserted after sorting so that it stays first, and not included in the returned number.
    // Nothing is inserted when the call added no group.
    if (addNoGroup && added > 0 && ungrouped)
        list.InsertAt(new VokText(UiText(4644)), 0);
    return added;
}
