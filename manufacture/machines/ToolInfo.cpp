/*
 * Holds one tool's items and looks their values up by item code. Globals carry their own value,
 * page items have a cell in the selected page's item column, and condition items have a cell in
 * each row of a table on that page, the row being picked by limit or by choice. Definitions sit in
 * the tool and cells in its pages, linked by list index alone. A page has to be selected, through
 * SelectMaterial or SelectPage, before anything but globals can be found. The general getters and
 * setters try globals, then page items, then condition tables.
 */
#include "manufacture/machines/ToolInfo.h"

#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "manufacture/machines/ToolPage.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"
#include "persist/StoredValueList.h"

// Defines an item without holding a value; the value lies in the pages, at the item's position in
// its list.
ToolDetail::ToolDetail(const char16_t* itemCode, const char16_t* itemDescription,
                       int32_t itemValueType)
    : description(itemDescription), code(itemCode), valueType(itemValueType)
{
}

ToolDetail::~ToolDetail() = default;

uint32_t ToolDetail::ClassId() const
{
    return ClassIdValue;
}

Storable* ToolDetail::Create()
{
    return new (std::nothrow) ToolDetail();
}

void ToolDetail::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ToolDetail::Create, ClassIdValue, u"ToolDetail");
}

// The same calls serve reading and writing, and their order is the stored layout, so the lines
// must keep their sequence.
void ToolDetail::Serialise(StoreArchive& archive)
{
    archive.TransferText(description);
    archive.TransferText(code);
    archive.Transfer(valueType);
    archive.EndObject();
}

ToolDetail* ToolDetail::Clone() const
{
    return new (std::nothrow) ToolDetail(code.CStr(), description.CStr(), valueType);
}

// ---- ToolGlobal ----------------------------------------------------------------

ToolGlobal::ToolGlobal(const char16_t* itemCode, double itemValue)
    : code(itemCode), value(itemValue), valueType(0)
{
}

ToolGlobal::ToolGlobal(const char16_t* itemCode, const char16_t* itemDescription, double itemValue,
                       int32_t itemValueType)
    : description(itemDescription), code(itemCode), value(itemValue), valueType(itemValueType)
{
}

ToolGlobal::ToolGlobal(const char16_t* itemCode, const char16_t* itemDescription,
                       const char16_t* itemText)
    : description(itemDescription), code(itemCode), value(0), textValue(itemText), valueType(5)
{
}

ToolGlobal::~ToolGlobal() = default;

uint32_t ToolGlobal::ClassId() const
{
    return ClassIdValue;
}

Storable* ToolGlobal::Create()
{
    return new (std::nothrow) ToolGlobal();
}

void ToolGlobal::Serialise(StoreArchive& archive)
{
    archive.TransferText(description);
    archive.TransferDouble(value);
    archive.TransferText(code);
    archive.Transfer(valueType);
    archive.TransferText(textValue);
    archive.EndObject();
}

ToolGlobal* ToolGlobal::Clone() const
{
    // The text constructor would force valueType 5 and a value of 0, so the copy is made with the
    // value constructor and takes textValue afterwards. That way both the number and the text
    // survive, whatever the type.
    ToolGlobal* copy = new (std::nothrow)
        ToolGlobal(code.CStr(), description.CStr(), value, valueType);
    if (copy)
        copy->textValue = textValue;
    return copy;
}

// ---- ToolInfo ------------------------------------------------------------------

namespace {

const int32_t kDefaultToolName = 38;
const int32_t kDefaultItemCode = 344;

// A key holding both "CC" and "TI" is a condition code followed by an item
// code.
void SplitConditionKey(const VokText& key, VokText& condition, VokText& item)
{
    condition.Clear();
    item = key;
    // Find gives a position counted from 1. For "CC02TI10" ti is 5, so the item is "TI10" and the
    // condition "CC02"; for plain "TI10" the condition stays empty, which FindConditionItem takes
    // as any condition.
    int32_t ti = key.Find(u"TI");
    if (key.Find(u"CC") > 0 && ti > 0) {
        item = key.Mid(ti, key.Length());
        condition = ti > 1 ? key.Mid(1, ti - 1) : VokText();
    }
}

// Null slots are carried over as null, because positions link conditions to page tables and page
// items to column cells; closing a gap would shift the indexes after it. The target is emptied
// first, so it must not be the source list.
template <class T> void CloneAll(const DynPtrArray<T>& from, DynPtrArray<T>& to)
{
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i) {
        const T* item = from.Items()[i];
        to.InsertAt(item ? item->Clone() : nullptr, -1);
    }
}

} // namespace

ToolInfo::ToolInfo(const char16_t* toolName)
    : globalItems(true), spareTexts(true), pageItems(true), conditions(true), pages(true),
      name(toolName), useState(1)
{
}

ToolInfo::~ToolInfo() = default;

uint32_t ToolInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* ToolInfo::Create()
{
    return new (std::nothrow) ToolInfo();
}

// A tool's lists and pages are made up of objects of these other classes, so they are registered
// together with it. The HasClass checks let this be called repeatedly.
void ToolInfo::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    ToolDetail::RegisterStoredClasses();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ToolInfo::Create, ClassIdValue, u"ToolInfo");
    if (!registry->HasClass(ToolGlobal::ClassIdValue))
        RegisterStorableClass(registry, &ToolGlobal::Create, ToolGlobal::ClassIdValue,
                              u"ToolGlobal");
    if (!registry->HasClass(ToolPage::ClassIdValue))
        RegisterStorableClass(registry, &ToolPage::Create, ToolPage::ClassIdValue, u"ToolPage");
    if (!registry->HasClass(ToolCondition::ClassIdValue))
        RegisterStorableClass(registry, &ToolCondition::Create, ToolCondition::ClassIdValue,
                              u"ToolCondition");
    if (!registry->HasClass(ToolConditionBody::ClassIdValue))
        RegisterStorableClass(registry, &ToolConditionBody::Create,
                              ToolConditionBody::ClassIdValue, u"ToolConditionBody");
    if (!registry->HasClass(ToolColumn::ClassIdValue))
        RegisterStorableClass(registry, &ToolColumn::Create, ToolColumn::ClassIdValue,
                              u"ToolColumn");
}

void ToolInfo::Serialise(StoreArchive& archive)
{
    // The pages are about to be replaced, so a pointer into the old list must not survive the
    // read.
    if (archive.IsReading())
        currentPage = nullptr;
    archive.TransferText(name);
    archive.Transfer(spareInt1);
    archive.Transfer(spareInt2);
    TransferStoredObjectList(archive, globalItems, StoredListSlots::KeepSlots);
    TransferStoredTextList(archive, spareTexts);
    TransferStoredObjectList(archive, pageItems, StoredListSlots::KeepSlots);
    TransferStoredRealList(archive, spareReals);
    TransferStoredObjectList(archive, pages, StoredListSlots::KeepSlots);
    archive.TransferText(code);
    TransferStoredObjectList(archive, conditions, StoredListSlots::KeepSlots);
    archive.Transfer(useState);
    archive.EndObject();
}

void ToolInfo::Assign(const ToolInfo& other)
{
    if (&other == this)
        return;
    name = other.name;
    code = other.code;
    spareReals.RemoveAll();
    DynArray<double>& reals = const_cast<DynArray<double>&>(other.spareReals);
    for (int32_t i = 0; i < reals.Count(); ++i)
        spareReals.InsertAt(reals.At(i), -1);
    CloneAll(other.globalItems, globalItems);
    CloneAll(other.pageItems, pageItems);
    CloneAll(other.conditions, conditions);
    CloneAll(other.pages, pages);
    useState = other.useState;
    // CloneAll has deleted the page this pointed to, so a new selection is needed before page
    // items can be read.
    currentPage = nullptr;
}

ToolInfo* ToolInfo::Clone() const
{
    ToolInfo* copy = new (std::nothrow) ToolInfo(name.CStr());
    if (copy)
        copy->Assign(*this);
    return copy;
}

// The tool starts with one global item of value 0. If that item cannot be allocated, the tool is
// still returned with a null in its place, which FindGlobal skips.
ToolInfo* ToolInfo::NewDefault()
{
    ToolInfo* tool = new (std::nothrow) ToolInfo(UiText(kDefaultToolName));
    if (tool)
        tool->globalItems.InsertAt(new (std::nothrow)
                                       ToolGlobal(UiText(kDefaultItemCode), u"", 0.0, 0), -1);
    return tool;
}

VokText ToolInfo::FileName() const
{
    VokText file;
    file.Format(u"%s.VOK", code.CStr());
    return file;
}

// The prefix is the database's own cut type code when it has one, and "PT" otherwise. With "PT"
// the code "PT01" passes; case counts, and a code shorter than the prefix fails.
bool ToolInfo::IsPtTool() const
{
    VokText prefix(u"PT");
    if (VokDatabase* database = VokDatabase::Get()) {
        VokText own;
        database->GetCutTypeCode(own, 2, 0);
        if (!own.IsEmpty())
            prefix = own;
    }
    return code.Length() >= prefix.Length()
           && code.Mid(1, prefix.Length()).EqualsExact(prefix);
}

double ToolInfo::CurrentThickness() const
{
    return currentPage ? currentPage->thickness : 0.0;
}

ToolPage* ToolInfo::SelectMaterial(int32_t material, int32_t gauge, bool create)
{
    VokDatabase* database = VokDatabase::Get();
    VokText group;
    VokText materialName;
    double thickness = 0;
    // If the material and gauge are not found, the earlier selection stays in place, whereas a
    // miss in SelectPage clears it.
    if (!database
        || !database->materials.GetMaterialGaugeValues(material, gauge, group, materialName,
                                                       thickness))
        return nullptr;
    return SelectPage(group.CStr(), materialName.CStr(), thickness, create);
}

ToolPage* ToolInfo::SelectPage(const char16_t* group, const char16_t* materialName,
                               double thickness, bool create)
{
    double distance = NoDistance;
    ToolPage* page = FindPage(group, materialName, thickness, distance, false);
    // FindPage returns the nearest page however far off it is, so the tolerance is applied here; a
    // distance equal to it still counts as a hit.
    if (!page || distance > GaugeTolerance) {
        page = nullptr;
        if (create)
            page = new (std::nothrow) ToolPage(this, group, materialName, thickness);
    }
    // Set on a miss too, so that later lookups do not read the cells of a page chosen for another
    // material.
    currentPage = page;
    return page;
}

// Finds the page of the same material whose thickness is nearest. With pages of 1.0 and 3.0 and
// 2.5 wanted, the distances are 1.5 and 0.5 and the second page wins, provided the first is not
// already within GaugeTolerance. Without a match the result is null and distance is NoDistance.
ToolPage* ToolInfo::FindPage(const char16_t* group, const char16_t* materialName, double thickness,
                             double& distance, bool checkMaterial)
{
    double best = NoDistance;
    ToolPage* result = nullptr;
    VokText wantedGroup(group);
    VokText wantedName(materialName);
    VokDatabase* database = checkMaterial ? VokDatabase::Get() : nullptr;
    // The search ends at the first page within GaugeTolerance, so a later page that is closer
    // still is not looked at.
    for (int32_t i = 0; i < pages.Count() && best > GaugeTolerance; ++i) {
        ToolPage* page = pages.At(i);
        if (!page)
            continue;
        if (database) {
            int32_t m = -1;
            int32_t g = -1;
            const VokText* pageGroup = page->materialGroup.IsEmpty() ? nullptr : &page->materialGroup;
            // Pages whose material and thickness the database does not find are passed over; with
            // no database the check is dropped altogether.
            if (!database->materials.FindGauge(pageGroup, page->materialName, page->thickness, m, g))
                continue;
        }
        double d = page->thickness - thickness;
        if (d < 0)
            d = -d;
        // A page without a group fits any group. On equal distances the earlier page stays, as
        // only a smaller distance replaces it.
        if ((page->materialGroup.IsEmpty() || page->materialGroup.EqualsExact(wantedGroup))
            && page->materialName.EqualsExact(wantedName) && d < best) {
            result = page;
            best = d;
        }
    }
    distance = best;
    return result;
}

// The template is the nearest page of the material however far its thickness is off, as the
// distance is not tested. If the material has no page there is nothing to copy from, hence null.
ToolPage* ToolInfo::AddPageLike(const char16_t* group, const char16_t* materialName,
                                double thickness)
{
    double distance = NoDistance;
    ToolPage* source = FindPage(group, materialName, thickness, distance, false);
    if (!source)
        return nullptr;
    return new (std::nothrow) ToolPage(this, group, materialName, thickness, *source);
}

ToolPage* ToolInfo::AddPageForMaterial(int32_t material, int32_t gauge)
{
    VokDatabase* database = VokDatabase::Get();
    VokText group;
    VokText materialName;
    double thickness = 0;
    if (!database
        || !database->materials.GetMaterialGaugeValues(material, gauge, group, materialName,
                                                       thickness))
        return nullptr;
    return AddPageLike(group.CStr(), materialName.CStr(), thickness);
}

ToolGlobal* ToolInfo::FindGlobal(const VokText& itemCode) const
{
    for (int32_t i = 0; i < globalItems.Count(); ++i) {
        ToolGlobal* item = globalItems.Items()[i];
        if (item && item->code.EqualsNoCase(itemCode.CStr()))
            return item;
    }
    return nullptr;
}

// The index is also the cell's position in a page's item column, so it is returned instead of the
// item.
int32_t ToolInfo::FindPageItem(const VokText& itemCode) const
{
    for (int32_t j = 0; j < pageItems.Count(); ++j) {
        const ToolDetail* item = pageItems.Items()[j];
        if (item && item->code.EqualsNoCase(itemCode.CStr()))
            return j;
    }
    return -1;
}

// Globals come first, so a global hides a page item with the same code. When 0 is returned value
// is left as passed in, which GetItemInt relies on.
int32_t ToolInfo::GetPlainValue(const char16_t* itemCode, double& value)
{
    VokText wanted(itemCode);
    if (ToolGlobal* item = FindGlobal(wanted)) {
        value = item->value;
        return 1;
    }
    ToolColumn* column = currentPage ? currentPage->ItemColumn() : nullptr;
    int32_t j = column ? FindPageItem(wanted) : -1;
    if (j < 0)
        return 0;
    value = column->ValueAt(j);
    return 1;
}

int32_t ToolInfo::GetPlainText(const char16_t* itemCode, VokText& text)
{
    VokText wanted(itemCode);
    if (ToolGlobal* item = FindGlobal(wanted)) {
        text = item->textValue;
        return 1;
    }
    ToolColumn* column = currentPage ? currentPage->ItemColumn() : nullptr;
    int32_t j = column ? FindPageItem(wanted) : -1;
    if (j < 0)
        return 0;
    text = column->TextAt(j);
    return 1;
}

int32_t ToolInfo::SetPlainValue(const char16_t* itemCode, double value)
{
    VokText wanted(itemCode);
    if (ToolGlobal* item = FindGlobal(wanted)) {
        item->value = value;
        return 1;
    }
    ToolColumn* column = currentPage ? currentPage->ItemColumn() : nullptr;
    int32_t j = column ? FindPageItem(wanted) : -1;
    if (j < 0)
        return 0;
    // The column can be shorter than pageItems. Nothing is written then, but 1 still reports that
    // the item is a plain one, which keeps SetItemValue from going on to the condition tables.
    if (j < column->values.Count())
        column->values.At(j) = value;
    return 1;
}

int32_t ToolInfo::SetPlainText(const char16_t* itemCode, const VokText& text)
{
    VokText wanted(itemCode);
    if (ToolGlobal* item = FindGlobal(wanted)) {
        item->textValue = text;
        return 1;
    }
    ToolColumn* column = currentPage ? currentPage->ItemColumn() : nullptr;
    int32_t j = column ? FindPageItem(wanted) : -1;
    if (j < 0)
        return 0;
    if (j < column->texts.Count() && column->texts.At(j))
        *column->texts.At(j) = text;
    return 1;
}

// Codes are compared with exact case here, unlike in FindGlobal and FindPageItem. A key without a
// condition part finds the item in the first condition that holds it. The outputs are set only on
// success.
int32_t ToolInfo::FindConditionItem(const char16_t* key, int32_t& condition, int32_t& item)
{
    if (!currentPage || conditions.Count() == 0)
        return 0;
    VokText conditionCode;
    VokText itemCode;
    SplitConditionKey(VokText(key), conditionCode, itemCode);
    for (int32_t c = 0; c < conditions.Count(); ++c) {
        const ToolCondition* held = conditions.At(c);
        if (!held || (!conditionCode.IsEmpty() && !held->code.EqualsExact(conditionCode)))
            continue;
        for (int32_t j = 0; j < held->items.Count(); ++j) {
            const ToolDetail* detail = held->items.Items()[j];
            if (!detail || !detail->code.EqualsExact(itemCode))
                continue;
            // Condition c uses the page's table of the same index. A missing table ends the
            // search, so a later condition with the same item is not tried.
            if (!currentPage->Table(c))
                return 0;
            condition = c;
            item = j;
            return 1;
        }
    }
    return 0;
}

// Takes the first row whose limit is not below select, so limits have to ascend for this to be the
// closest fit. With limits 1, 3 and 6, a select of 2 or of 3 gives row 1, and 7 gives 0 because no
// limit reaches it.
int32_t ToolInfo::FindRowByLimit(const char16_t* key, double select, int32_t& condition,
                                 int32_t& item, int32_t& row)
{
    int32_t c = 0;
    int32_t j = 0;
    if (!FindConditionItem(key, c, j))
        return 0;
    ToolConditionBody* table = currentPage->Table(c);
    for (int32_t r = 0; r < table->limits.Count(); ++r) {
        if (table->limits.At(r) >= select) {
            condition = c;
            item = j;
            row = r;
            return 1;
        }
    }
    return 0;
}

int32_t ToolInfo::FindRowByChoice(const char16_t* key, const char16_t* choice, int32_t& condition,
                                  int32_t& item, int32_t& row)
{
    int32_t c = 0;
    int32_t j = 0;
    if (!FindConditionItem(key, c, j))
        return 0;
    ToolConditionBody* table = currentPage->Table(c);
    VokText wanted(choice);
    for (int32_t r = 0; r < table->choices.Count(); ++r) {
        const VokText* name = table->choices.At(r);
        if (name && name->EqualsExact(wanted)) {
            condition = c;
            item = j;
            row = r;
            return 1;
        }
    }
    return 0;
}

// A missing table gives 0 and leaves value alone, while a missing row gives 1 with a value of 0.0.
int32_t ToolInfo::GetCellValue(int32_t condition, int32_t item, int32_t row, double& value)
{
    ToolConditionBody* table = currentPage ? currentPage->Table(condition) : nullptr;
    if (!table)
        return 0;
    ToolColumn* column = table->Row(row);
    value = column ? column->ValueAt(item) : 0.0;
    return 1;
}

int32_t ToolInfo::GetCellText(int32_t condition, int32_t item, int32_t row, VokText& text)
{
    ToolConditionBody* table = currentPage ? currentPage->Table(condition) : nullptr;
    if (!table)
        return 0;
    ToolColumn* column = table->Row(row);
    text = column ? column->TextAt(item) : VokText();
    return 1;
}

// A result of 1 says that the table exists; a missing row or an item outside the column is skipped
// without a write.
int32_t ToolInfo::SetCellValue(int32_t condition, int32_t item, int32_t row, double value)
{
    ToolConditionBody* table = currentPage ? currentPage->Table(condition) : nullptr;
    if (!table)
        return 0;
    ToolColumn* column = table->Row(row);
    if (column && item >= 0 && item < column->values.Count())
        column->values.At(item) = value;
    return 1;
}

int32_t ToolInfo::SetCellText(int32_t condition, int32_t item, int32_t row, const VokText& text)
{
    ToolConditionBody* table = currentPage ? currentPage->Table(condition) : nullptr;
    if (!table)
        return 0;
    ToolColumn* column = table->Row(row);
    if (column && item >= 0 && item < column->texts.Count() && column->texts.At(item))
        *column->texts.At(item) = text;
    return 1;
}

// The select argument matters only if the key is neither a global nor a page item. A combined key
// such as "CC02TI10" is compared whole by GetPlainValue and is split only in the condition search.
int32_t ToolInfo::GetItemValue(const char16_t* key, double& value, double select)
{
    if (GetPlainValue(key, value))
        return 1;
    int32_t c = 0, j = 0, r = 0;
    return FindRowByLimit(key, select, c, j, r) ? GetCellValue(c, j, r, value) : 0;
}

int32_t ToolInfo::GetItemValueByCondition(const char16_t* key, double& value, const char16_t* choice)
{
    if (GetPlainValue(key, value))
        return 1;
    int32_t c = 0, j = 0, r = 0;
    return FindRowByChoice(key, choice, c, j, r) ? GetCellValue(c, j, r, value) : 0;
}

// A non-empty choice takes precedence and select is then ignored; a null or empty one means
// selection by limit.
int32_t ToolInfo::LookupItemValue(const char16_t* key, double& value, double select,
                                  const char16_t* choice)
{
    if (choice && *choice)
        return GetItemValueByCondition(key, value, choice);
    return GetItemValue(key, value, select);
}

int32_t ToolInfo::GetItemText(const char16_t* key, VokText& text, double select)
{
    if (GetPlainText(key, text))
        return 1;
    int32_t c = 0, j = 0, r = 0;
    return FindRowByLimit(key, select, c, j, r) ? GetCellText(c, j, r, text) : 0;
}

int32_t ToolInfo::GetItemTextByCondition(const char16_t* key, VokText& text, const char16_t* choice)
{
    if (GetPlainText(key, text))
        return 1;
    int32_t c = 0, j = 0, r = 0;
    return FindRowByChoice(key, choice, c, j, r) ? GetCellText(c, j, r, text) : 0;
}

int32_t ToolInfo::SetItemValue(const char16_t* key, double value, double select)
{
    if (SetPlainValue(key, value))
        return 1;
    int32_t c = 0, j = 0, r = 0;
    return FindRowByLimit(key, select, c, j, r) ? SetCellValue(c, j, r, value) : 0;
}

int32_t ToolInfo::SetItemValueByCondition(const char16_t* key, double value, const char16_t* choice)
{
    if (SetPlainValue(key, value))
        return 1;
    int32_t c = 0, j = 0, r = 0;
    return FindRowByChoice(key, choice, c, j, r) ? SetCellValue(c, j, r, value) : 0;
}

int32_t ToolInfo::SetItemText(const char16_t* key, const VokText& text, double select)
{
    if (SetPlainText(key, text))
        return 1;
    int32_t c = 0, j = 0, r = 0;
    return FindRowByLimit(key, select, c, j, r) ? SetCellText(c, j, r, text) : 0;
}

int32_t ToolInfo::SetItemTextByCondition(const char16_t* key, const VokText& text,
                                         const char16_t* choice)
{
    if (SetPlainText(key, text))
        return 1;
    int32_t c = 0, j = 0, r = 0;
    return FindRowByChoice(key, choice, c, j, r) ? SetCellText(c, j, r, text) : 0;
}

int32_t ToolInfo::GetItemInt(const char16_t* key, int32_t& value, int32_t select)
{
    // Seeded with the caller's value, so a key that is not found gives it back unchanged; a double
    // holds any int32_t exactly.
    double real = double(value);
    int32_t found = GetItemValue(key, real, double(select));
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    value = int32_t(real);
    return found;
}

int32_t ToolInfo::GetItemIntByCondition(const char16_t* key, int32_t& value, const char16_t* choice)
{
    double real = double(value);
    int32_t found = GetItemValueByCondition(key, real, choice);
    value = int32_t(real);
    return found;
}

// Starting from 1 covers a tool without the item, and the final test covers a stored 0 or negative
// value, so the result is at least 1. If the item depends on a condition, the select of 0 picks
// the first row with a limit of 0 or more.
int32_t ToolInfo::GetPassCount()
{
    int32_t passes = 1;
    GetItemInt(u"TI34", passes, 0);
    return passes <= 0 ? 1 : passes;
}

// Appends to list without clearing it and returns the number added by this call. Conditions
// sharing the code contribute one after the other, and a null code stands for an empty one.
int32_t ToolInfo::GetConditionLimits(const char16_t* conditionCode, DynArray<double>& list)
{
    if (!currentPage)
        return 0;
    int32_t added = 0;
    for (int32_t c = 0; c < conditions.Count(); ++c) {
        const ToolCondition* held = conditions.At(c);
        ToolConditionBody* table = currentPage->Table(c);
        if (!held || !table || !held->code.EqualsNoCase(conditionCode ? conditionCode : u""))
            continue;
        for (int32_t r = 0; r < table->limits.Count(); ++r) {
            // Rows at NoLimit are left out, so positions in list need not match row numbers.
            if (table->limits.At(r) < ToolConditionBody::NoLimit) {
                list.InsertAt(table->limits.At(r), -1);
                ++added;
            }
        }
    }
    return added;
}

int32_t ToolInfo::GetItemRowTexts(const char16_t* conditionCode, DynPtrArray<VokText>& list)
{
    if (!currentPage)
        return 0;
    int32_t added = 0;
    for (int32_t c = 0; c < conditions.Count(); ++c) {
        const ToolCondition* held = conditions.At(c);
        ToolConditionBody* table = currentPage->Table(c);
        if (!held || !table || !held->code.EqualsNoCase(conditionCode ? conditionCode : u""))
            continue;
        for (int32_t r = 0; r < table->choices.Count(); ++r) {
            const VokText* choice = table->choices.At(r);
            // A null choice is added as empty text, so for a single condition the added entries
            // stay in step with the row numbers.
            list.InsertAt(new (std::nothrow) VokText(choice ? *choice : VokText()), -1);
            ++added;
        }
    }
    return added;
}

// Lists what selects the rows of the item's table, not the item's cells: the choices if byChoice
// is set, else the limits with three decimals, so 1 and 2.5 give "1.000,2.500". Rows at NoLimit
// are included, unlike in GetConditionLimits. An item that is not found gives empty text.
VokText ToolInfo::GetItemValueList(const char16_t* key)
{
    VokText list;
    int32_t c = 0;
    int32_t j = 0;
    if (!FindConditionItem(key, c, j))
        return list;
    ToolConditionBody* table = currentPage->Table(c);
    if (table->byChoice) {
        for (int32_t r = 0; r < table->choices.Count(); ++r) {
            if (!list.IsEmpty())
                list.AppendChar(u',');
            if (const VokText* choice = table->choices.At(r))
                list.Append(*choice);
        }
    } else {
        for (int32_t r = 0; r < table->limits.Count(); ++r) {
            if (!list.IsEmpty())
                list.AppendChar(u',');
            list.AppendFormat(u"%1.3f", table->limits.At(r));
        }
    }
    return list;
}

// Looks at globals only, so the selected page has no influence, and value stays as it was when
// false is returned.
bool ToolInfo::GetItem(const char16_t* itemCode, double& value) const
{
    ToolGlobal* item = FindGlobal(VokText(itemCode));
    if (!item)
        return false;
    value = item->value;
    return true;
}

// Adds a global when the code has none, without looking at page items. As globals are searched
// first, the new one from then on hides a page item with that code.
void ToolInfo::SetItem(const char16_t* itemCode, double value)
{
    if (ToolGlobal* item = FindGlobal(VokText(itemCode))) {
        item->value = value;
        return;
    }
    if (ToolGlobal* item = new (std::nothrow) ToolGlobal(itemCode, value))
        globalItems.InsertAt(item, -1);
}
