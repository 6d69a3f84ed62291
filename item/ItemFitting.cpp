// Fitting an item to the description of another item that it replaces, and
// filling that description from an item.
#include "item/ItemStruct.h"

#include "core/UiText.h"
#include "database/SpecDatabase.h"
#include "database/VokDatabase.h"
#include "database/cad/CatItemEntry.h"
#include "database/cad/CatLibList.h"
#include "design/DesignEndRecord.h"
#include "item/ConnDef.h"
#include "item/DecoilerInfo.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"

namespace {

// The ends that a description can be matched to: endKind 3 is ruled out even when mainEnd is set.
bool FitIsRunEnd(const ConnDef* c)
{
    return c && c->endKind != 3 && c->mainEnd != 0;
}

// One nonzero side is enough, so a connector with a width and no depth still counts.
bool FitIsSized(const ConnDef* c)
{
    return c && c->endKind != 3 && c->shape != 0 && (c->width != 0 || c->depth != 0);
}

void FitSetText(VokText* message, const VokText& text)
{
    if (message)
        *message = text;
}

// Every dim value of the pattern, to be put back when a fitting fails.
class FitDimSnapshot
{
public:
    // A missing dim is stored as 0.0 to keep each value at the position of its dim number.
    explicit FitDimSnapshot(Pattern* pattern) : m_pattern(pattern)
    {
        for (int32_t i = 0; i < pattern->GetDimCount(); ++i) {
            const PatternDim* dim = pattern->GetDim(i);
            m_values.InsertAt(dim ? dim->value : 0.0, -1);
        }
    }
    // Writes the values straight back, without the checks of AssignChecked and without
    // recalculating. The pattern must still be the one the snapshot was taken from.
    void Undo()
    {
        for (int32_t i = 0; i < m_values.Count() && i < m_pattern->GetDimCount(); ++i)
            if (PatternDim* dim = m_pattern->GetDim(i))
                dim->value = m_values.At(i);
    }

private:
    Pattern* m_pattern;
    DynArray<double> m_values;
};

} // namespace

// Works in three stages: match the ends, take over materials and specification, then assign and
// check the dims. When it fails, only dim values are put back; settings taken over in the second
// stage remain.
bool ItemStruct::FitToDescription(const DesignEndRecord& description, VokText* message)
{
    if (productLinked && !product)
        RefreshProductFromFile();
    DynArray<int32_t> runEnds;
    // Lists the connector indexes of the run ends in order, so that end i of the description
    // belongs to connector runEnds.At(i). If connectors 0 and 2 qualify and 1 does not, the
    // description's second end goes to connector 2.
    for (int32_t i = 0; i < connectors.Count(); ++i)
        if (FitIsRunEnd(connectors.Items()[i]))
            runEnds.InsertAt(i, -1);
    if (runEnds.Count() != description.EndCount()) {
        FitSetText(message, VokText(UiText(5944)));
        return false;
    }

    // A negative material means the description gives none. Items with wasCatalogue set keep their
    // own material and gauge.
    if (!wasCatalogue && description.material >= 0) {
        material = description.material;
        gauge = description.gauge;
    }
    // The item keeps its specification under lock values 1, 4 and 5, and also when the
    // description's lock is 0. Specification and lock are taken together so that they stay a pair.
    if (specLock != 1 && specLock != 4 && specLock != 5 && description.specLock != 0) {
        specification = description.specification;
        specLock = description.specLock;
    }
    if (insSpecLock != 1 && insSpecLock != 4 && insSpecLock != 5 && description.insSpecLock != 0) {
        insSpec = description.insSpec;
        insSpecLock = description.insSpecLock;
    }
    doubleWall = description.doubleWall;
    if (doubleWall) {
        skinMaterial = description.skinMaterial;
        skinGauge = description.skinGauge;
        insulation.material = description.insulationMaterial;
        insulation.gauge = description.insulationGauge;
        // The description records what lies inside, the item what lies outside, so both flags are
        // inverted: inside 0 gives skinOutside 1. FillDesignEnds inverts them back.
        skinOutside = description.inside == 0 ? 1 : 0;
        dimOutside = description.dimsInside == 0 ? 1 : 0;
    } else if (description.insulationMaterial == -1) {
        // A material of -1 on a single-wall item switches the insulation off; its old material and
        // gauge are left in place.
        insulation.status = InsulationInfo::StatusOff;
    } else {
        insulation.status =
            description.inside ? InsulationInfo::StatusInside : InsulationInfo::StatusOutside;
        dimInsideSingle = description.dimsInside;
        insulation.material = description.insulationMaterial;
        insulation.gauge = description.insulationGauge;
    }
    // Comes after the materials and insulation are set, so the applier sees their new values. It
    // also runs when the item kept its own specification.
    if (specApplier && specification >= 1)
        if (const SpecInfo* spec = VokDatabase::Get()->specs.GetSpec(specification, true))
            specApplier(this, spec);

    if (!pattern)
        return false;
    // Must be taken before the first AssignChecked, since a later end can fail after earlier ends
    // have already changed dims.
    FitDimSnapshot snapshot(pattern);
    DynArray<int32_t> numbers;
    DynArray<double> values;
    VokText failure;
    bool fitted = true;
    // The cast is there to reach the list's elements; the ends are only read.
    DynArray<DesignEnd>& ends = const_cast<DynArray<DesignEnd>&>(description.ends);
    for (int32_t i = 0; i < ends.Count() && fitted; ++i) {
        const DesignEnd& end = ends.At(i);
        const int32_t index = runEnds.At(i);
        const ConnDef* connector = connectors.Items()[index];
        // Shape 0 in the description accepts whatever shape the connector has.
        if (!connector || (end.shape != 0 && connector->shape != end.shape)) {
            failure.Format(u"%s %i", UiText(5947), i + 1);
            fitted = false;
            break;
        }
        const EndDimPair* pair =
            index < pattern->endDimPairs.Count() ? pattern->endDimPairs.At(index) : nullptr;
        if (!pair) {
            failure = UiText(5946);
            fitted = false;
            break;
        }
        PatternDim* width = pattern->GetDim(pair->widthDim);
        // Shape 2 is described by its width alone, so a null depth is normal for it and an error
        // for other shapes.
        PatternDim* depth = end.shape == 2 ? nullptr : pattern->GetDim(pair->depthDim);
        if (!width || (end.shape != 2 && !depth)) {
            failure = UiText(5945);
            fitted = false;
            break;
        }
        // Depth is tried only once the width was accepted. A refusal leaves its reason in failure,
        // which reaches the caller through message.
        if (!width->AssignChecked(end.width, &numbers, &values, &failure) ||
            (depth && !depth->AssignChecked(end.depth, &numbers, &values, &failure))) {
            fitted = false;
            break;
        }
        if (end.length != DesignEndRecord::NotGiven) {
            // The length dim belongs to the pattern, not to one end, so if several ends give a
            // length the last one assigned stands.
            PatternDim* length = pattern->GetDim(pattern->GetLengthDim(nullptr));
            if (!length) {
                failure = u"No length dim!";
                fitted = false;
                break;
            }
            if (!length->AssignChecked(end.length, &numbers, &values, &failure)) {
                fitted = false;
                break;
            }
        }
        if (end.angle != DesignEndRecord::NotGiven) {
            PatternDim* angle = pattern->GetDim(pattern->GetAngleDim(i));
            if (!angle) {
                failure = u"No angle dim!";
                fitted = false;
                break;
            }
            if (!angle->AssignChecked(end.angle, &numbers, &values, &failure)) {
                fitted = false;
                break;
            }
        }
    }

    if (fitted) {
        // Calculated once, after all ends are assigned, so the check judges the new values
        // together and not a half-changed pattern.
        pattern->Calculate(0);
        if (!pattern->CheckDimsAndReport(1, false, nullptr)) {
            failure = UiText(5948);
            fitted = false;
        } else if (!productLinked) {
            RebuildItem(true, false, false, true, 0);
        } else if (!product) {
            failure = UiText(5950);
            fitted = false;
        } else {
            // A product-linked item is not rebuilt freely: it must land on an entry of its product
            // table, and a negative result counts as a failed fitting.
            const int32_t entry = FindCatalogueEntry(nullptr, nullptr);
            if (entry >= 0) {
                ApplyProductEntry(entry, true);
            } else {
                failure = UiText(5949);
                fitted = false;
            }
        }
    }
    // The dims go back first, so that the named entry is applied to the item's former values.
    if (!fitted) {
        snapshot.Undo();
        // The entry the description names still fits a product-linked item.
        int32_t named = -1;
        if (!description.productName.IsEmpty() && productLinked && product)
            for (int32_t e = 0; e < product->EntryCount() && named < 0; ++e)
                if (const CatItemEntry* entry = product->GetEntry(e))
                    if (entry->name.EqualsNoCase(description.productName.CStr()))
                        named = e;
        // The first entry whose name matches, ignoring case, turns the failure into a success.
        // Without one the original reason is reported.
        if (named < 0) {
            FitSetText(message, failure);
            return false;
        }
        ApplyProductEntry(named, true);
        // Clears whatever message held, because the call now succeeds.
        FitSetText(message, VokText());
    }
    buttonCode = description.name;
    buttonAlias = description.secondText;
    return true;
}

// The reverse of FitToDescription; returns how many ends were added. Fields that do not apply,
// such as the insulation of a single-wall item with its status off, are not written and keep what
// the record held.
int32_t ItemStruct::FillDesignEnds(DesignEndRecord& record)
{
    record.name = buttonCode;
    record.secondText = buttonAlias;
    // FitToDescription compares this name with the entry names when the dims cannot be fitted.
    if (productLinked)
        record.productName = description;
    if (!wasCatalogue) {
        record.material = material;
        record.gauge = gauge;
    }
    record.specification = specification;
    record.specLock = specLock;
    record.insSpec = insSpec;
    record.insSpecLock = insSpecLock;
    record.doubleWall = doubleWall;
    if (doubleWall) {
        record.skinMaterial = skinMaterial;
        record.skinGauge = skinGauge;
        record.insulationMaterial = insulation.material;
        record.insulationGauge = insulation.gauge;
        record.dimsInside = dimOutside == 0 ? 1 : 0;
        record.inside = skinOutside == 0 ? 1 : 0;
    } else if (insulation.status != InsulationInfo::StatusOff) {
        // Every status other than off and inside is recorded as outside.
        record.inside = insulation.status == InsulationInfo::StatusInside ? 1 : 0;
        record.dimsInside = dimInsideSingle;
        record.insulationMaterial = insulation.material;
        record.insulationGauge = insulation.gauge;
    }

    // Without a pattern both are -1, which no index equals, so every end gets role 0.
    const int32_t firstMain = pattern ? pattern->GetFirstRunEnd() : -1;
    const int32_t secondMain = pattern ? pattern->GetOtherRunEnd() : -1;
    const bool lengthItem = pattern && IsLengthItem();
    int32_t added = 0;
    for (int32_t i = 0; i < connectors.Count(); ++i) {
        const ConnDef* c = connectors.Items()[i];
        // The test here is for shape and size, not for mainEnd as in FitIsRunEnd, so branches with
        // a size are recorded too.
        if (!FitIsSized(c))
            continue;
        const int32_t role = i == firstMain ? 1 : i == secondMain ? 2 : 0;
        // Skipped connectors make at differ from i: if connector 0 has no size, connector 1 can
        // become the first end of an empty record. The length below must therefore go to at.
        const int32_t at = record.AddEnd(i, Size2D(c->width, c->depth), c->shape, role);
        ++added;
        if (!lengthItem)
            continue;
        if (const PatternDim* dim = pattern->GetDim(pattern->GetEndCode(i))) {
            double value = dim->value;
            // ChoiceBase marks a choice and is no usable length. The coil width replaces it, or 0
            // when the item has no decoiler.
            if (value == PatternDim::ChoiceBase)
                value = decoiler ? GetCoilWidth(true, false) : 0;
            record.ends.At(at).length = value;
        }
    }
    return added;
}
