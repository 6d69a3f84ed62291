// CustomOrderList: the user's ordered choice of fields for one tabular
// output (list-view columns, property lines, export columns), with the
// owner's default table of the fields on offer and the report context
// through which the owner evaluates the columns.
#ifndef VOK_REPORTS_DESIGNERS_CUSTOMORDERLIST_H
#define VOK_REPORTS_DESIGNERS_CUSTOMORDERLIST_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"
#include "reports/layout/ReportContext.h"

class ReportColumn;

class CustomOrderList : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 20109801;
    // Data object that a property list never keeps.
    static constexpr int32_t DroppedFromPropertyLists = 5028;

    CustomOrderList();
    CustomOrderList(const CustomOrderList&) = delete;
    CustomOrderList& operator=(const CustomOrderList&) = delete;
    ~CustomOrderList() override;

    static Storable* Create();
    static void RegisterStoredClass();
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    // The table is static and not owned; kinds 0, 1, 2, 5, 6 and 7.
    void SetDefaultTable(const int32_t* table, int32_t kind);
    const int32_t* DefaultTable() const { return m_table; }
    int32_t Kind() const { return m_kind; }

    int32_t ResetToDefaults();
    // Reads the list from a file of its own; a file that does not read
    // leaves the list reset to its defaults and gives false. The flag keeps
    // the reader's messages quiet.
    bool LoadFile(const char16_t* path, bool quiet);
    // The export-attribute defaults (layout kind 7), reset to them. Defined
    // with the table in exchange/ifc/ExportAttributes.cpp.
    void InitExportAttributes();
    // valueNumber counts from 1, or -1; a negative position appends.
    int32_t AddField(int32_t id, int32_t position, int32_t valueNumber);
    int32_t RemoveField(int32_t id);
    int32_t Contains(int32_t id) const;
    int32_t MoveColumn(int32_t index, int32_t step);
    void Clear();
    void CopyFrom(const CustomOrderList& other);
    void BindContext();
    // An item's own take-off columns: values with a data-object id
    // (columnId), a caption and an entry index (kept in width). Write
    // appends one value per column and returns the column count; Read
    // replaces the columns (unknown ids skipped) and returns how many it made.
    template <class Info>
    int32_t WriteTakeOffInfo(DynArray<Info>& list) const
    {
        for (int32_t i = 0; i < columns.Count(); ++i) {
            Info info;
            VokText caption;
            info.columnId = TakeOffValues(i, caption, info.width);
            info.caption = caption;
            list.InsertAt(info, -1);
        }
        return columns.Count();
    }
    template <class Info>
    int32_t ReadTakeOffInfo(const DynArray<Info>& list)
    {
        Clear();
        for (int32_t i = 0; i < list.Count(); ++i) {
            const Info& info = const_cast<DynArray<Info>&>(list).At(i);
            AddTakeOffColumn(info.columnId, info.caption, info.width);
        }
        return columns.Count();
    }

    // Same columns in the same order (table and kind are not compared).
    bool SameColumns(const CustomOrderList& other) const;

    int32_t Count() const { return columns.Count(); }
    ReportColumn* At(int32_t i) const { return columns.Items()[i]; }
    ReportContext& Context() { return context; }

    ReportContext context;
    DynPtrArray<ReportColumn> columns;

private:
    void DropPropertyListColumns();
    // Id of column i with its caption text and entry index.
    int32_t TakeOffValues(int32_t i, VokText& caption, int32_t& entry) const;
    void AddTakeOffColumn(int32_t id, const VokText& caption, int32_t entry);

    const int32_t* m_table;
    int32_t m_kind;
};

#endif
