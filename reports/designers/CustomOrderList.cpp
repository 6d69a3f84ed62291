/*
 * Builds, edits and stores an ordered list of owned ReportColumn objects, checked against a flat
 * integer table whose layout depends on a kind number. SetDefaultTable comes first: without a
 * table, ResetToDefaults yields an empty list and AddField refuses every id. ResetToDefaults and
 * AddField read the same table, the first taking records flagged as default, the second searching
 * for one id whatever its flag. LoadFile goes through Serialise and falls back to ResetToDefaults.
 * Once the columns are settled, BindContext points them at the list's own context.
 */
#include "reports/designers/CustomOrderList.h"

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/ReportProperties.h"
#include "reports/layout/TextObject.h"

namespace {

// The sign test comes first, so table terminators and other non-positive ids never reach the
// dictionary lookup.
bool OrderListKnows(int32_t id)
{
    return id > 0 && DataDictionary::Instance().Knows(id);
}

bool OrderListGrouped(int32_t kind)
{
    return kind == 1 || kind == 2 || kind == 5 || kind == 6 || kind == 7;
}

// Walks the records of a grouped table; visit(record) returns false to stop.
template <class Visit>
void OrderListWalkGroups(const int32_t* table, int32_t kind, Visit visit)
{
    // Kinds 1 and 6 use four-number records: id, width in hundredths, alignment, default flag. The
    // other grouped kinds use three: summary level, id, default flag.
    const bool widths = kind == 1 || kind == 6;
    const int32_t* p = table;
    // A caption of zero or less ends the table, so each group must open with a positive number.
    while (*p > 0) {
        ++p;   // caption
        if (widths) {
            for (; *p > 0; p += 4)
                if (!visit(p))
                    return;
        } else {
            // Level 0 is a valid first number here, so only a negative value closes the group,
            // whereas the id-led records above also stop at zero.
            for (; *p >= 0; p += 3)
                if (!visit(p))
                    return;
        }
        ++p;   // group end
    }
}

} // namespace

CustomOrderList::CustomOrderList() : context(nullptr), m_table(nullptr), m_kind(-1)
{
}

CustomOrderList::~CustomOrderList()
{
    // Runs before the members are destroyed, so the context that bound columns point to still
    // exists while they are deleted.
    columns.DeleteAll();
}

Storable* CustomOrderList::Create()
{
    return new CustomOrderList;
}

void CustomOrderList::RegisterStoredClass()
{
    ReportColumn::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    // The check lets this be called repeatedly without registering the class id twice.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &CustomOrderList::Create, ClassIdValue,
                              u"CustomOrderList");
}

uint32_t CustomOrderList::ClassId() const
{
    return ClassIdValue;
}

void CustomOrderList::Serialise(StoreArchive& archive)
{
    TransferStoredObjectList(archive, columns);
    // The kind is not part of the stored data, so it must already be set through SetDefaultTable
    // for this filter to apply on reading.
    if (archive.IsReading() && m_kind == 0)
        DropPropertyListColumns();
    archive.EndObject();
}

void CustomOrderList::DropPropertyListColumns()
{
    // Runs backwards because a removal shifts the later items down, which would make a forward
    // loop skip one.
    for (int32_t i = columns.Count() - 1; i >= 0; --i)
        if (columns.Items()[i]->FieldId() == DroppedFromPropertyLists)
            columns.RemoveAt(i, true);
}

void CustomOrderList::SetDefaultTable(const int32_t* table, int32_t kind)
{
    // Only the pointer is kept, and existing columns stay as they are until ResetToDefaults or a
    // load replaces them.
    m_table = table;
    m_kind = kind;
}

int32_t CustomOrderList::ResetToDefaults()
{
    Clear();
    if (!m_table)
        return 0;
    if (m_kind == 0) {
        // Kind 0 is a plain run of id and flag pairs without groups: 12, 1, 34, 0, 0 offers 12 and
        // 34 but adds only 12, if the dictionary knows it.
        for (const int32_t* p = m_table; *p > 0; p += 2)
            if (p[1] && OrderListKnows(p[0]))
                columns.InsertAt(new ReportColumn(p[0], 10, 1, 0, 0, 0), -1);
    } else if (m_kind == 1 || m_kind == 6) {
        OrderListWalkGroups(m_table, m_kind, [this](const int32_t* r) {
            // Widths are stored as whole hundredths, so 1250 becomes 12.5.
            if (r[3] && OrderListKnows(r[0]))
                columns.InsertAt(new ReportColumn(r[0], r[1] / 100.0, r[2], 0, 0, 0), -1);
            return true;
        });
    } else if (OrderListGrouped(m_kind)) {
        OrderListWalkGroups(m_table, m_kind, [this](const int32_t* r) {
            if (r[2] && OrderListKnows(r[1])) {
                ReportColumn* column = new ReportColumn(r[1], 10, 1, 0, 0, 0);
                column->summaryLevel = r[0];
                if (m_kind == 7)
                    column->SetEntryIndex(0);
                columns.InsertAt(column, -1);
            }
            return true;
        });
    }
    return columns.Count();
}

bool CustomOrderList::LoadFile(const char16_t* path, bool quiet)
{
    bool read = false;
    if (path && *path) {
        StoreArchive archive(path, StoreArchive::Reading, 0, quiet ? ~0u : 0u, nullptr, false, 0);
        // Errors are tested again after the transfer, since opening can succeed and reading still
        // fail. The reset then also discards columns read before the failure.
        if (archive.ErrorBits() == 0)
            archive.TransferObject(this);
        read = archive.ErrorBits() == 0;
        archive.CloseFile();
    }
    if (!read)
        ResetToDefaults();
    return read;
}

int32_t CustomOrderList::AddField(int32_t id, int32_t position, int32_t valueNumber)
{
    // Nothing here looks for an existing column with this id, so a second call adds a duplicate.
    if (!m_table || !OrderListKnows(id))
        return 0;
    ReportColumn* column = new ReportColumn(id, 10, 1, 0, 0, 0);
    if (valueNumber >= 0) {
        // Converts the one-based number to a zero-based index: 1 gives 0, and 0 gives -1.
        column->SetEntryIndex(valueNumber - 1);
    } else if (m_kind != 0 && m_kind != 5) {
        TextObject* data = column->GetDataObject();
        if (data && data->IsMultiValued() && column->GetEntryIndex() == -1)
            column->SetEntryIndex(0);
    }
    // Kind 0 accepts any id the dictionary knows, without searching the table.
    bool found = m_kind == 0;
    if (m_kind == 1 || m_kind == 6) {
        OrderListWalkGroups(m_table, m_kind, [&](const int32_t* r) {
            if (r[0] != id)
                return true;
            column->width = r[1] / 100.0;
            column->SetAlignment(r[2]);
            found = true;
            // Stops at the first match, so when an id occurs in several groups the earliest record
            // supplies the settings.
            return false;
        });
    } else if (m_kind == 2 || m_kind == 5 || m_kind == 7) {
        OrderListWalkGroups(m_table, m_kind, [&](const int32_t* r) {
            if (r[1] != id)
                return true;
            column->summaryLevel = r[0];
            found = true;
            return false;
        });
    }
    if (!found) {
        // The column is not in the list yet, so it must be freed here.
        delete column;
        return 0;
    }
    if (position < 0 || position > columns.Count())
        position = columns.Count();
    columns.InsertAt(column, position);
    return 1;
}

int32_t CustomOrderList::RemoveField(int32_t id)
{
    int32_t removed = 0;
    for (int32_t i = columns.Count() - 1; i >= 0; --i)
        if (columns.Items()[i]->FieldId() == id) {
            columns.RemoveAt(i, true);
            removed = 1;
        }
    return removed;
}

int32_t CustomOrderList::Contains(int32_t id) const
{
    for (int32_t i = 0; i < columns.Count(); ++i)
        if (columns.Items()[i]->FieldId() == id)
            return 1;
    return 0;
}

int32_t CustomOrderList::MoveColumn(int32_t index, int32_t step)
{
    if (index < 0 || index >= columns.Count())
        return 0;
    // Passing false detaches the column without deleting it, and the count below is already one
    // smaller.
    ReportColumn* column = columns.RemoveAt(index, false);
    int32_t to = index + step;
    // Any target outside the shortened list means the end: with three columns, index 0 and step -1
    // give -1, so the column lands last, at 2.
    if (to < 0 || to > columns.Count())
        to = columns.Count();
    columns.InsertAt(column, to);
    return 1;
}

void CustomOrderList::Clear()
{
    columns.DeleteAll();
}

void CustomOrderList::CopyFrom(const CustomOrderList& other)
{
    // Without this test, copying a list onto itself would delete the columns before they are read.
    if (&other == this)
        return;
    Clear();
    for (int32_t i = 0; i < other.columns.Count(); ++i)
        columns.InsertAt(new ReportColumn(*other.columns.Items()[i]), -1);
    m_table = other.m_table;
    m_kind = other.m_kind;
}

void CustomOrderList::BindContext()
{
    context.Reset();
    // Reaches only the columns present now, so call it again after adding or replacing any.
    for (int32_t i = 0; i < columns.Count(); ++i)
        columns.Items()[i]->SetContext(&context);
}

bool CustomOrderList::SameColumns(const CustomOrderList& other) const
{
    if (columns.Count() != other.columns.Count())
        return false;
    for (int32_t i = 0; i < columns.Count(); ++i)
        if (!columns.Items()[i]->Equals(*other.columns.Items()[i]))
            return false;
    return true;
}

int32_t CustomOrderList::TakeOffValues(int32_t i, VokText& caption, int32_t& entry) const
{
    ReportColumn* column = columns.Items()[i];
    caption.Clear();
    entry = -1;
    // The type check must precede the cast; columns without report properties report an empty
    // caption and -1.
    if (column->properties && column->properties->IsReportProperties()) {
        const ReportProperties* report = static_cast<const ReportProperties*>(column->properties);
        caption = report->captionText;
        entry = report->entryIndex;
    }
    return column->FieldId();
}

void CustomOrderList::AddTakeOffColumn(int32_t id, const VokText& caption, int32_t entry)
{
    if (!OrderListKnows(id))
        return;
    ReportColumn* column = new ReportColumn(id, 10, 1, 0, 0, 0);
    // The column is appended even when it has no report properties, in which case caption and
    // entry are dropped.
    if (ReportProperties* report = column->GetReportProperties()) {
        report->captionText = caption;
        report->entryIndex = entry;
    }
    columns.InsertAt(column, -1);
}
