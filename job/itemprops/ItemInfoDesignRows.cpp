// The rows of the item information panel over a design item record: the
// database entries and texts an item made on a design line takes. A value
// that several merged records do not share shows as the "various" choice.
#include "job/itemprops/ItemInfoPanel.h"

#include "core/UiText.h"
#include "database/services/DesignItemInfo.h"
#include "gui/dataviews/ValueCells.h"
#include "job/itemprops/ItemInfoCells.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/TextObject.h"

namespace {

const double kMaxEntry = 2147483647.0;
// The values that stand for "not the same in every record".
const int32_t kMixed = -100000;
const int32_t kMixedSection = -1;
// The "various" choice.
const int32_t kVariousText = 2463;

VokText FieldCaption(int32_t fieldId)
{
    const TextObject* field = DataDictionary::Instance().Find(fieldId);
    return field ? field->GetCaption(-1, nullptr, 0) : VokText();
}

}  // namespace

// Binds the row's cells straight to members of the design record, so what the cells save lands
// there without a later copy step. Returns false for a field or sub-row that has no design row,
// and BuildField then deletes the row. The helpers at the top each add one cell and clear the
// group mask, so a row with several cells is put together by calling entry more than once.
bool EnterItemInfo::BuildDesignRow(ItemInfoRow& row)
{
    DesignItemInfo& info = *m_design;
    // BuildField has already set a label where the panel knows one; only an empty label is looked
    // up in the data dictionary.
    if (row.labelText.IsEmpty())
        row.labelText = FieldCaption(row.fieldId);
    // A database entry by its number; the mixed value offers "various".
    auto entry = [&](int32_t* member, int32_t mixed) {
        InfoRealCell* cell = new InfoRealCell(member, 0, kMaxEntry, 0);
        // The mixed number lies below the cell's range of 0 to kMaxEntry and passes validation
        // only because it is a choice here; a member with a real number gets no such choice.
        if (*member == mixed)
            cell->AddChoice(VokText(UiText(kVariousText)), mixed);
        row.AddCell(cell, false);
        row.groupMask = 0;
        return true;
    };
    auto text = [&](VokText* member) {
        row.AddCell(new TextCell(nullptr, member, 0), false);
        row.groupMask = 0;
        return true;
    };
    auto side = [&](int32_t* member, int32_t label) {
        DynPtrArray<VokText> texts(true);
        texts.InsertAt(new VokText(UiText(115)), -1);
        texts.InsertAt(new VokText(UiText(114)), -1);
        row.labelText = UiText(label);
        row.AddCell(new UnsortedCell(nullptr, member, texts, 0), false);
        row.kind = 0;
        row.groupMask = 0;
        // Compared with 1 and not just tested for non-zero, so any other value, -100000 included,
        // keeps these rows hidden.
        row.shown = info.doubleWall == 1 ? 1 : 0;
        return true;
    };
    switch (row.fieldId) {
    case 5:
        switch (row.subIndex) {
        case 0:
            entry(&info.material, kMixed);
            return entry(&info.gauge, kMixed);
        case 1:
            row.AddCell(new SwitchCell(&info.doubleWall, VokText(UiText(4826)), 1), false);
            // The check box carries its own caption, so the row label is emptied to avoid showing
            // a text twice.
            row.labelText.Clear();
            row.groupMask = 0;
            return true;
        case 2:
            entry(&info.skinMaterial, kMixed);
            entry(&info.skinGauge, kMixed);
            row.shown = info.doubleWall == 1 ? 1 : 0;
            return true;
        case 3:
            entry(&info.insulationMaterial, kMixed);
            entry(&info.insulationGauge, kMixed);
            row.shown = info.doubleWall == 1 ? 1 : 0;
            return true;
        case 4: return side(&info.dimensionSide, 1231);
        case 5: return side(&info.skinSide, 4870);
        default: return false;
        }
    case 9:
        entry(&info.insulationMaterial, kMixed);
        entry(&info.insulationGauge, kMixed);
        return entry(&info.insulation, kMixed);
    case 19: return entry(&info.specification, kMixed);
    // Here -1 and not -100000 is the value that adds the various choice.
    case 229: return entry(&info.section, kMixedSection);
    case 330: return entry(&info.insulationFacing, kMixed);
    case 433: return entry(&info.facing, kMixed);
    case 5148: return entry(&info.structureType, kMixed);
    case 5171: return entry(&info.insulationSpecification, kMixed);
    case 5110: return text(&info.drawing);
    case 5111: return text(&info.zone);
    case 5113: return text(&info.spool);
    case 5302: return text(&info.eTag);
    case 5112: {
        // Limits of 0 and 0 leave the number unbounded. kMixed is exact as a double, so comparing
        // it with == works.
        InfoRealCell* cell = new InfoRealCell(&info.alternate, 0, 0, 0, 4, false);
        if (info.alternate == double(kMixed))
            cell->AddChoice(VokText(UiText(kVariousText)), kMixed);
        row.AddCell(cell, false);
        row.groupMask = 0;
        return true;
    }
    default:
        return false;
    }
}
