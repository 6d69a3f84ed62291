/*
 * Builds, copies, stores and edits the cell values that a tool keeps for one material and
 * thickness. A page owns a column of item values plus one table per tool condition, and a table
 * pairs its keys, either ascending limits or named choices, with rows of cells. Everything is
 * joined by index: cell j belongs to item j of the tool's definitions, table c to condition c and
 * row r to key r, so inserting, removing and copying must keep the lists in step. A page built for
 * a tool adds itself to that tool, while a clone stays unattached.
 */
#include "manufacture/machines/ToolPage.h"

#include <new>

#include <windows.h>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDatabase.h"
#include "core/UiMessage.h"
#include "manufacture/machines/ToolInfo.h"
#include "persist/StoredObjectList.h"
#include "persist/StoredValueList.h"

namespace {

const int32_t kNewCellText = 162;
const int32_t kLastRowText = 2424;

// Returns null when memory runs out; the owning lists take the text over, and TextAt reads a null
// slot as an empty text.
VokText* NewText(const VokText& text)
{
    return new (std::nothrow) VokText(text);
}

} // namespace

// ---- ToolColumn ----------------------------------------------------------------

ToolColumn::ToolColumn() : texts(true) {}

// Values and texts grow together, so each cell has an entry in both lists under the same index.
ToolColumn::ToolColumn(int32_t cells) : texts(true)
{
    for (int32_t j = 0; j < cells; ++j) {
        values.InsertAt(0.0, -1);
        texts.InsertAt(NewText(VokText(UiText(kNewCellText))), -1);
    }
}

ToolColumn::~ToolColumn() = default;

uint32_t ToolColumn::ClassId() const
{
    return ClassIdValue;
}

Storable* ToolColumn::Create()
{
    return new (std::nothrow) ToolColumn();
}

// The order of the transfers is the stored layout, values before texts; swapping them would
// misread records already written.
void ToolColumn::Serialise(StoreArchive& archive)
{
    TransferStoredRealList(archive, values);
    TransferStoredTextList(archive, texts);
    archive.EndObject();
}

ToolColumn* ToolColumn::Clone() const
{
    ToolColumn* copy = new (std::nothrow) ToolColumn();
    if (!copy)
        return nullptr;
    for (int32_t j = 0; j < values.Count(); ++j)
        copy->values.InsertAt(ValueAt(j), -1);
    for (int32_t j = 0; j < texts.Count(); ++j)
        copy->texts.InsertAt(NewText(TextAt(j)), -1);
    return copy;
}

// An index outside the row reads as 0, which lets NewRowLike widen a short row. The cast is needed
// to call At on a const member; the cell is only read.
double ToolColumn::ValueAt(int32_t j) const
{
    return j >= 0 && j < values.Count() ? const_cast<DynArray<double>&>(values).At(j) : 0.0;
}

VokText ToolColumn::TextAt(int32_t j) const
{
    const VokText* text = j >= 0 && j < texts.Count() ? texts.Items()[j] : nullptr;
    return text ? *text : VokText();
}

// ---- ToolCondition -------------------------------------------------------------

ToolCondition::ToolCondition(const char16_t* conditionCode, const char16_t* conditionDescription)
    : description(conditionDescription), code(conditionCode), items(true)
{
}

ToolCondition::~ToolCondition() = default;

uint32_t ToolCondition::ClassId() const
{
    return ClassIdValue;
}

Storable* ToolCondition::Create()
{
    return new (std::nothrow) ToolCondition();
}

// The description precedes the code in the record, the reverse of the constructor's parameter
// order.
void ToolCondition::Serialise(StoreArchive& archive)
{
    archive.TransferText(description);
    archive.TransferText(code);
    TransferStoredObjectList(archive, items, StoredListSlots::KeepSlots);
    archive.EndObject();
}

ToolCondition* ToolCondition::Clone() const
{
    ToolCondition* copy = new (std::nothrow) ToolCondition(code.CStr(), description.CStr());
    if (!copy)
        return nullptr;
    for (int32_t j = 0; j < items.Count(); ++j) {
        if (const ToolDetail* item = items.Items()[j])
            copy->items.InsertAt(item->Clone(), -1);
    }
    return copy;
}

// ---- ToolConditionBody ---------------------------------------------------------

ToolConditionBody::ToolConditionBody() : choices(true), columns(true) {}

ToolConditionBody::~ToolConditionBody() = default;

uint32_t ToolConditionBody::ClassId() const
{
    return ClassIdValue;
}

Storable* ToolConditionBody::Create()
{
    return new (std::nothrow) ToolConditionBody();
}

void ToolConditionBody::Serialise(StoreArchive& archive)
{
    TransferStoredRealList(archive, limits);
    // Empty slots are kept because a dropped row would shift the later rows against their limits
    // or choices.
    TransferStoredObjectList(archive, columns, StoredListSlots::KeepSlots);
    TransferStoredTextList(archive, choices);
    archive.Transfer(byChoice);
    archive.EndObject();
}

ToolConditionBody* ToolConditionBody::Clone() const
{
    ToolConditionBody* copy = new (std::nothrow) ToolConditionBody();
    if (!copy)
        return nullptr;
    DynArray<double>& source = const_cast<DynArray<double>&>(limits);
    for (int32_t i = 0; i < source.Count(); ++i)
        copy->limits.InsertAt(source.At(i), -1);
    for (int32_t i = 0; i < choices.Count(); ++i) {
        const VokText* choice = choices.Items()[i];
        copy->choices.InsertAt(NewText(choice ? *choice : VokText()), -1);
    }
    copy->byChoice = byChoice;
    for (int32_t i = 0; i < columns.Count(); ++i) {
        // A missing row is copied as an empty slot, so the rows behind it stay with their keys.
        const ToolColumn* column = columns.Items()[i];
        copy->columns.InsertAt(column ? column->Clone() : nullptr, -1);
    }
    return copy;
}

ToolColumn* ToolConditionBody::Row(int32_t r) const
{
    return r >= 0 && r < columns.Count() ? columns.Items()[r] : nullptr;
}

// Copies the row now at index i, cut or padded to the item count: for 3 items and a row of 2
// cells, the third cell becomes 0 with an empty text. Without a row at i, the cells are 0 with the
// new-cell text.
ToolColumn* ToolConditionBody::NewRowLike(int32_t i, int32_t items) const
{
    const ToolColumn* like = Row(i);
    if (!like)
        return new (std::nothrow) ToolColumn(items);
    ToolColumn* row = new (std::nothrow) ToolColumn();
    if (!row)
        return nullptr;
    for (int32_t j = 0; j < items; ++j) {
        row->values.InsertAt(like->ValueAt(j), -1);
        row->texts.InsertAt(NewText(like->TextAt(j)), -1);
    }
    return row;
}

// Limits stay ascending and without duplicates, each being the upper end of its range. With limits
// 2, 5 and NoLimit, adding 3 stops at index 1, puts 3 before 5 and copies the row of 5, so the
// range split off starts with the values it had before. Adding 5 to the first list changes nothing
// and returns 1.
int32_t ToolConditionBody::AddLimit(double limit, int32_t items)
{
    if (byChoice)
        return -1;
    int32_t i = 0;
    while (i < limits.Count() && limits.At(i) < limit)
        ++i;
    if (i < limits.Count() && limits.At(i) == limit)
        return i;
    limits.InsertAt(limit, i);
    // The new key is already in limits but its row is not yet in columns, so index i still finds
    // the row of the next larger limit.
    ToolColumn* row = NewRowLike(i, items);
    columns.InsertAt(row, i < columns.Count() ? i : -1);
    byChoice = 0;
    return i;
}

// The search stops at the first choice that does not sort before the name, which is both the
// insert position and the one place where an existing entry is recognised. The match is exact, so
// a name that sorts equal but is spelled differently gets a row of its own.
int32_t ToolConditionBody::AddChoice(const char16_t* name, int32_t items)
{
    VokText wanted(name);
    int32_t i = 0;
    while (i < choices.Count()) {
        const VokText* choice = choices.Items()[i];
        if (wanted.CompareNatural(choice ? *choice : VokText(), true, false) <= 0)
            break;
        ++i;
    }
    const VokText* at = i < choices.Count() ? choices.Items()[i] : nullptr;
    VokText existing = at ? *at : VokText();
    if (!wanted.EqualsExact(existing)) {
        choices.InsertAt(NewText(wanted), i);
        // The row must be made before the limit rows are deleted, because it copies one of them:
        // in a table without choices the name lands at index 0 and starts with the cells of the
        // smallest limit.
        ToolColumn* row = NewRowLike(i, items);
        if (!byChoice)
            columns.DeleteAll();
        columns.InsertAt(row, i < columns.Count() ? i : -1);
    }
    // Limits and choices are never both keys; once this is set, AddLimit refuses the table with
    // -1.
    byChoice = 1;
    limits.RemoveAll();
    return i;
}

int32_t ToolConditionBody::RemoveLimit(int32_t row)
{
    // The last limit covers the values above all others, so it cannot go. With limits 3 and
    // NoLimit, row 1 gives the message and 0, while row 0 is removed and gives 1. Other invalid
    // rows change nothing and return the present count.
    if (row == limits.Count() - 1) {
        UiMessageBox(UiText(kLastRowText), nullptr, MB_ICONINFORMATION | MB_OK);
        return 0;
    }
    if (row < 0 || row >= limits.Count())
        return limits.Count();
    limits.RemoveAt(row);
    if (row < columns.Count())
        columns.RemoveAt(row, true);
    return limits.Count();
}

// Unlike with limits, the last position can be removed too; a table with fewer than two choices
// refuses, without a message.
int32_t ToolConditionBody::RemoveChoice(int32_t row)
{
    if (choices.Count() < 2)
        return -1;
    if (row < 0 || row >= choices.Count())
        return choices.Count();
    choices.RemoveAt(row, true);
    if (row < columns.Count())
        columns.RemoveAt(row, true);
    return choices.Count();
}

// ---- ToolPage ------------------------------------------------------------------

ToolPage::ToolPage() : itemColumns(true), conditionTables(true) {}

ToolPage::ToolPage(ToolInfo* tool, const char16_t* group, const char16_t* name, double pageThickness)
    : thickness(pageThickness), materialGroup(group), materialName(name), itemColumns(true),
      conditionTables(true)
{
    // Without a tool there are no definitions to size the cells by, so the page stays empty and
    // unattached.
    if (!tool)
        return;
    AddItemColumn(&tool->pageItems);
    for (int32_t c = 0; c < tool->conditions.Count(); ++c) {
        const ToolCondition* condition = tool->conditions.Items()[c];
        ToolConditionBody* table = new (std::nothrow) ToolConditionBody();
        // In the empty table AddLimit finds no row to copy and makes one of new cells, which then
        // serves the whole range.
        if (table)
            table->AddLimit(ToolConditionBody::NoLimit, condition ? condition->items.Count() : 0);
        // A table that could not be allocated is still inserted as null, so later tables keep the
        // index of their condition.
        conditionTables.InsertAt(table, -1);
    }
    // The tool's list owns the page from here on, so the page has to be created with new and must
    // not be deleted by its creator.
    tool->pages.InsertAt(this, -1);
}

ToolPage::ToolPage(ToolInfo* tool, const char16_t* group, const char16_t* name, double pageThickness,
                   const ToolPage& source)
    : thickness(pageThickness), materialGroup(group), materialName(name), itemColumns(true),
      conditionTables(true)
{
    CopyFrom(source);
    if (tool)
        tool->pages.InsertAt(this, -1);
}

ToolPage::~ToolPage() = default;

uint32_t ToolPage::ClassId() const
{
    return ClassIdValue;
}

Storable* ToolPage::Create()
{
    return new (std::nothrow) ToolPage();
}

// The group is stored last, apart from the material name; this order has to stay for stored pages
// to be read.
void ToolPage::Serialise(StoreArchive& archive)
{
    archive.TransferText(materialName);
    archive.TransferDouble(thickness);
    TransferStoredObjectList(archive, itemColumns, StoredListSlots::KeepSlots);
    TransferStoredObjectList(archive, conditionTables, StoredListSlots::KeepSlots);
    archive.TransferText(materialGroup);
    archive.EndObject();
}

// Appends without clearing first, so the target's lists must still be empty, as they are in both
// callers.
void ToolPage::CopyFrom(const ToolPage& source)
{
    for (int32_t i = 0; i < source.itemColumns.Count(); ++i) {
        const ToolColumn* column = source.itemColumns.Items()[i];
        itemColumns.InsertAt(column ? column->Clone() : nullptr, -1);
    }
    for (int32_t i = 0; i < source.conditionTables.Count(); ++i) {
        const ToolConditionBody* table = source.conditionTables.Items()[i];
        conditionTables.InsertAt(table ? table->Clone() : nullptr, -1);
    }
}

ToolPage* ToolPage::Clone() const
{
    ToolPage* copy = new (std::nothrow) ToolPage();
    if (!copy)
        return nullptr;
    copy->thickness = thickness;
    copy->materialGroup = materialGroup;
    copy->materialName = materialName;
    copy->CopyFrom(*this);
    return copy;
}

// A second call would add a column that ItemColumn does not return, since it takes the first one.
void ToolPage::AddItemColumn(const DynPtrArray<ToolDetail>* pageItems)
{
    if (!pageItems)
        return;
    itemColumns.InsertAt(new (std::nothrow) ToolColumn(pageItems->Count()), -1);
}

ToolColumn* ToolPage::ItemColumn() const
{
    return itemColumns.Count() > 0 ? itemColumns.Items()[0] : nullptr;
}

ToolConditionBody* ToolPage::Table(int32_t c) const
{
    return c >= 0 && c < conditionTables.Count() ? conditionTables.Items()[c] : nullptr;
}

VokText ToolPage::GetGaugeText()
{
    VokText text(u"0");
    VokDatabase* database = VokDatabase::Get();
    if (!database)
        return text;
    int32_t material = -1;
    int32_t gauge = -1;
    const VokText* group = materialGroup.IsEmpty() ? nullptr : &materialGroup;
    if (!database->materials.FindGauge(group, materialName, thickness, material, gauge))
        return text;
    GaugeDef* found = database->materials.GetGauge(material, gauge);
    if (!found)
        return text;
    text = found->GetText(true);
    // The group found is kept in the page, so later calls search with it; this is why the method
    // is not const. The name and thickness found are dropped, and the page keeps its own.
    if (materialGroup.IsEmpty()) {
        VokText foundGroup;
        VokText foundName;
        double foundThickness = 0;
        if (database->materials.GetMaterialGaugeValues(material, gauge, foundGroup, foundName,
                                                       foundThickness))
            materialGroup = foundGroup;
    }
    return text;
}
