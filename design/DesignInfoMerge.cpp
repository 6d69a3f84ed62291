/*
 * Merges the settings of several design items into one record for editing and writes the edited
 * values back. SetRecords builds the rows that the carry-over flags allow, copies the first record
 * into merged and folds in the others, and ApplyToRecords later carries merged into the same
 * records. Where records differ, merged holds a "mixed" marker or an empty text, and values still
 * marked that way are not written back. The records are kept by pointer, so they must stay alive
 * until the values have been applied.
 */
#include "design/DesignInfoMerge.h"

#include <cmath>

namespace {

// Any row not listed falls through to eTag, so pass only ids from kTextRows.
VokText& TextOf(DesignItemInfo& info, int32_t row)
{
    switch (row) {
    case DesignInfoMerge::RowText1: return info.spool;
    case DesignInfoMerge::RowText2: return info.drawing;
    case DesignInfoMerge::RowText3: return info.zone;
    default: return info.eTag;
    }
}

// Null for a row that is not a plain integer. The loops over kIntRows dereference the result
// unchecked, so each id in that table needs a case here.
int32_t* IntOf(DesignItemInfo& info, int32_t row)
{
    switch (row) {
    case DesignInfoMerge::RowSpecification: return &info.specification;
    case DesignInfoMerge::RowInsulationSpecification: return &info.insulationSpecification;
    case DesignInfoMerge::RowSection: return &info.section;
    case DesignInfoMerge::RowInsulationFacing: return &info.insulationFacing;
    case DesignInfoMerge::RowFacing: return &info.facing;
    case DesignInfoMerge::RowCustomType: return &info.structureType;
    default: return nullptr;
    }
}

const int32_t kIntRows[] = {DesignInfoMerge::RowSpecification,
                            DesignInfoMerge::RowInsulationSpecification,
                            DesignInfoMerge::RowSection,
                            DesignInfoMerge::RowInsulationFacing,
                            DesignInfoMerge::RowFacing,
                            DesignInfoMerge::RowCustomType};
// Tag and text rows are merged and applied alike, so the order here has no effect on the result.
const int32_t kTextRows[] = {DesignInfoMerge::RowText2, DesignInfoMerge::RowText3,
                             DesignInfoMerge::RowText4, DesignInfoMerge::RowText1};

// Sections have a marker of their own, and ApplyToRecords tests them differently too.
int32_t MixedOf(int32_t row)
{
    return row == DesignInfoMerge::RowSection ? DesignInfoMerge::MixedSection
                                              : DesignInfoMerge::MixedInt;
}

}  // namespace

// The order of the tests is the order of the ids. Without a carry-over the list comes back empty.
void DesignInfoMerge::GridRows(const DesignLineCarryOver* c, DynArray<int32_t>& ids)
{
    ids.RemoveAll();
    if (!c)
        return;
    if (c->specificationFlag)
        ids.InsertAt(RowSpecification, -1);
    if (c->insulationSpecificationFlag)
        ids.InsertAt(RowInsulationSpecification, -1);
    // Insulation gets a row of its own only when there is no material row.
    if (c->materialFlag)
        ids.InsertAt(RowMaterial, -1);
    else if (c->insulationFlag)
        ids.InsertAt(RowInsulationMaterial, -1);
    if (c->facingFlag)
        ids.InsertAt(RowFacing, -1);
    // A facing is offered only along with something that concerns insulation or material.
    if (c->insulationFacingFlag &&
        (c->insulationFlag || c->materialFlag || c->insulationSpecificationFlag))
        ids.InsertAt(RowInsulationFacing, -1);
    if (c->sectionFlag)
        ids.InsertAt(RowSection, -1);
    if (c->structureTypeFlag)
        ids.InsertAt(RowCustomType, -1);
    const int32_t texts[4][2] = {{RowText1, c->spoolFlag},
                                 {RowText2, c->drawingFlag},
                                 {RowText3, c->zoneFlag},
                                 {RowText4, c->eTagFlag}};
    for (const auto& text : texts)
        if (text[1])
            ids.InsertAt(text[0], -1);
    if (c->alternateFlag)
        ids.InsertAt(RowRealValue, -1);
}

// Null means the row was not offered; merging and applying then leave its fields alone.
DesignRow* DesignInfoMerge::FindRow(int32_t id, int32_t subId)
{
    for (int32_t i = 0; i < rows.Count(); ++i) {
        DesignRow* row = rows.Items()[i];
        if (row && row->id == id && row->subId == subId)
            return row;
    }
    return nullptr;
}

// Starts afresh each time: rows, records and merged values of an earlier call are dropped.
void DesignInfoMerge::SetRecords(const DesignLineCarryOver* c,
                                 const DynPtrArray<DesignItemInfo>& list)
{
    rows.DeleteAll();
    rows.Clear();
    records.Clear();
    // Null entries are skipped, so the later steps can dereference every record.
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i])
            records.InsertAt(list.Items()[i], -1);
    // With no records left, merged keeps these defaults.
    merged.CopyFrom(DesignItemInfo());
    if (c) {
        const int32_t offered[][2] = {
            {RowSpecification, c->specificationFlag},
            {RowInsulationSpecification, c->insulationSpecificationFlag},
            {RowMaterial, c->materialFlag},
            {RowFacing, c->facingFlag},
            {RowInsulationMaterial, c->insulationFlag},
            {RowInsulationFacing, c->insulationFacingFlag && (c->insulationFlag || c->materialFlag)},
            {RowSection, c->sectionFlag},
            {RowCustomType, c->structureTypeFlag},
            {RowText2, c->drawingFlag},
            {RowText3, c->zoneFlag},
            {RowText4, c->eTagFlag},
            {RowRealValue, c->alternateFlag},
            {RowText1, c->spoolFlag}};
        // A row exists only where its flag is set, which is what later limits merging and
        // applying.
        for (const auto& entry : offered)
            if (entry[1]) {
                DesignRow* row = new DesignRow();
                row->id = entry[0];
                rows.InsertAt(row, -1);
            }
    }
    if (records.Count() == 0)
        return;
    // The first record is the yardstick, so merging starts with the second. A single record leaves
    // nothing mixed.
    merged.CopyFrom(*records.Items()[0]);
    for (int32_t i = 1; i < records.Count(); ++i)
        MergeRecord(*records.Items()[i]);
}

// Compares one record with the merged values so far and marks the differences.
void DesignInfoMerge::MergeRecord(const DesignItemInfo& r)
{
    DesignItemInfo& m = merged;
    DesignRow* row = FindRow(RowMaterial);
    // This row keeps its sameInAll flag and marks differences field by field, so one can be mixed
    // while others still hold a common value.
    if (row && row->sameInAll) {
        // Material and gauge are marked as a pair: material 3 with gauge 1 against material 3 with
        // gauge 2 makes both mixed, because a gauge has meaning only with its material.
        if (r.material != m.material || r.gauge != m.gauge)
            m.material = m.gauge = MixedInt;
        if (r.doubleWall != m.doubleWall)
            m.doubleWall = MixedFlag;
        // Skin, insulation and side values are compared only for double-wall records; a
        // single-wall record does not make them mixed.
        if (r.doubleWall) {
            if (r.skinMaterial != m.skinMaterial || r.skinGauge != m.skinGauge)
                m.skinMaterial = m.skinGauge = MixedInt;
            if (r.insulationMaterial != m.insulationMaterial ||
                r.insulationGauge != m.insulationGauge)
                m.insulationMaterial = m.insulationGauge = MixedInt;
            if (r.dimensionSide != m.dimensionSide)
                m.dimensionSide = MixedInt;
            if (r.skinSide != m.skinSide)
                m.skinSide = MixedInt;
        }
    }
    // Double-wall records are passed over here, as their insulation is compared under the material
    // row.
    row = FindRow(RowInsulationMaterial);
    if (row && row->sameInAll && !r.doubleWall &&
        (r.insulationMaterial != m.insulationMaterial || r.insulationGauge != m.insulationGauge ||
         r.insulation != m.insulation)) {
        row->sameInAll = 0;
        // Marking this one field is enough, because applying the row tests it before writing
        // insulation material and gauge.
        m.insulation = MixedInt;
    }
    for (int32_t id : kIntRows) {
        row = FindRow(id);
        // The cast only lets the shared accessor be used; the record is read, not changed.
        DesignItemInfo& record = const_cast<DesignItemInfo&>(r);
        if (row && row->sameInAll && *IntOf(record, id) != *IntOf(m, id)) {
            // Clearing the flag ends the comparison for this row, so the marker is not compared
            // with later records.
            row->sameInAll = 0;
            *IntOf(m, id) = MixedOf(id);
        }
    }
    for (int32_t id : kTextRows) {
        row = FindRow(id);
        DesignItemInfo& record = const_cast<DesignItemInfo&>(r);
        if (row && row->sameInAll && !TextOf(record, id).EqualsExact(TextOf(m, id))) {
            row->sameInAll = 0;
            // Texts have no marker value; an empty text together with a cleared sameInAll stands
            // for mixed.
            TextOf(m, id).Clear();
        }
    }
    row = FindRow(RowRealValue);
    // A NaN on either side counts as a difference, even when both are NaN.
    if (row && row->sameInAll &&
        (std::isnan(r.alternate) || std::isnan(m.alternate) || r.alternate != m.alternate)) {
        row->sameInAll = 0;
        m.alternate = MixedReal;
    }
}

// Writes only rows marked to apply, and within them only values that are no longer mixed, so a
// record keeps its own value where the user settled on none.
void DesignInfoMerge::ApplyToRecords()
{
    const DesignItemInfo& m = merged;
    auto present = [&](int32_t id) {
        DesignRow* row = FindRow(id);
        return row && row->apply ? row : nullptr;
    };
    for (int32_t i = 0; i < records.Count(); ++i) {
        DesignItemInfo& r = *records.Items()[i];
        for (int32_t id : kIntRows) {
            if (!present(id))
                continue;
            const int32_t value = *IntOf(const_cast<DesignItemInfo&>(m), id);
            // For sections any negative value means nothing to write; for the other rows only the
            // marker does, so other negative values are written.
            const bool mixed = id == RowSection ? value < 0 : value == MixedInt;
            if (!mixed)
                *IntOf(r, id) = value;
        }
        if (present(RowMaterial)) {
            // Both halves must be settled before either is written, which keeps a record from
            // getting a new material with its old gauge.
            if (m.material != MixedInt && m.gauge != MixedInt) {
                r.material = m.material;
                r.gauge = m.gauge;
            }
            if (m.doubleWall != MixedFlag && m.doubleWall != r.doubleWall)
                r.doubleWall = m.doubleWall;
            if (m.skinMaterial != MixedInt && m.skinGauge != MixedInt &&
                (m.skinMaterial != r.skinMaterial || m.skinGauge != r.skinGauge)) {
                r.skinMaterial = m.skinMaterial;
                r.skinGauge = m.skinGauge;
            }
            if (m.insulationMaterial != MixedInt && m.insulationGauge != MixedInt &&
                (m.insulationMaterial != r.insulationMaterial ||
                 m.insulationGauge != r.insulationGauge)) {
                r.insulationMaterial = m.insulationMaterial;
                r.insulationGauge = m.insulationGauge;
            }
            if (m.dimensionSide != MixedInt && m.dimensionSide != r.dimensionSide)
                r.dimensionSide = m.dimensionSide;
            if (m.skinSide != MixedInt && m.skinSide != r.skinSide)
                r.skinSide = m.skinSide;
        }
        // Skipped when the merged item is double wall, where insulation goes with the material
        // row.
        if (present(RowInsulationMaterial) && m.doubleWall != 1 && m.insulation != MixedInt &&
            m.insulationMaterial != MixedInt && m.insulationGauge != MixedInt &&
            (m.insulationMaterial != r.insulationMaterial ||
             m.insulationGauge != r.insulationGauge || m.insulation != r.insulation)) {
            r.insulationMaterial = m.insulationMaterial;
            r.insulationGauge = m.insulationGauge;
            r.insulation = m.insulation;
        }
        for (int32_t id : kTextRows) {
            DesignRow* row = present(id);
            const VokText& text = TextOf(const_cast<DesignItemInfo&>(m), id);
            // An empty text is written only if the records agreed, which lets a common text be
            // cleared. If they differed, say "A" and "B", an empty text leaves both as they are,
            // and an entered "C" replaces both.
            if (row && (row->sameInAll || !text.IsEmpty()))
                TextOf(r, id) = text;
        }
        if (DesignRow* row = present(RowRealValue))
            if (row->sameInAll || m.alternate != MixedReal)
                r.alternate = m.alternate;
    }
}
