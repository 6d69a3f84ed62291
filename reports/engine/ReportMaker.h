// ReportMaker: a report definition (title, options, colours, page layout,
// font, tables of columns and the printer settings it keeps) with its report
// file, and the run that turns it and a job's objects into sorted, grouped
// and totalled rows and report lines.
#ifndef VOK_REPORTS_ENGINE_REPORTMAKER_H
#define VOK_REPORTS_ENGINE_REPORTMAKER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "persist/Storable.h"
#include "reports/engine/ReportRow.h"
#include "reports/engine/ReportTable.h"
#include "reports/layout/ReportContext.h"
#include "reports/layout/ZoneLayout.h"
#include "reports/print/ReportFont.h"

class FilterPromptEntry;
class ItemStruct;
class PrinterDisplay;
class PrinterDisplaySettings;
class ReportColumn;
class Window;

class ReportMaker : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1301983;
    static constexpr int32_t CurrentVersion = 5;
    static constexpr int32_t MaxStoredCount = 10000;
    // Report kinds, as the print tasks number them.
    enum : int32_t { KindItems = 2, KindNests = 4, KindParts = 5, KindMachineUse = 6,
                     KindAncillaries = 14 };

    explicit ReportMaker(void* reportJob = nullptr);
    ~ReportMaker() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClasses();

    void Reset();
    void SetJob(void* reportJob) { job = reportJob; }
    // The items a run visits (the job's list); not owned.
    void SetItems(const DynPtrArray<ItemStruct>* list) { m_items = list; }
    bool Load(const VokText& path);
    bool Save(const VokText& path, bool showErrors);
    // A new printer surface of the settings the report keeps, else null.
    PrinterDisplay* CreatePrinterDisplay() const;
    bool HasColumns() const;
    int32_t FindColumnIndex(int32_t fieldId) const;
    ReportColumn* FindColumn(int32_t fieldId) const;
    int32_t RenumberCalc(int32_t table, int32_t index, int32_t delta, bool move, Window* owner);
    ReportTable* Table(int32_t i) const
    {
        return i >= 0 && i < tables.Count() ? tables.Items()[i] : nullptr;
    }
    void AddTable(ReportTable* table) { tables.InsertAt(table, -1); }

    // ---- the run (ReportRun.cpp) ----------------------------------------------
    // Over items first to last - 1 (last below first: to the end); the
    // number of data lines made.
    int32_t RunItemReport(void* progress, int32_t first, int32_t last);
    int32_t RunAncillaryReport(void* progress, int32_t first, int32_t last);
    int32_t RunNestReport(void* progress, int32_t first, int32_t last);
    int32_t RunPartReport(void* progress, int32_t first, int32_t last);
    int32_t RunMachineUseReport(void* progress, int32_t first, int32_t last);
    // The run of a report kind; 0 for a kind not known.
    int32_t Run(int32_t kind, void* progress, int32_t first, int32_t last);
    // Numeric cells of combined rows summed into their first row.
    bool MergeRows();
    void ClearRun();
    void BeginTable(int32_t t);
    int32_t AddRows(int32_t t);
    void InsertRowSorted(int32_t t);
    void EndTable(int32_t t);
    // Section ids of the items in the order their sections come; one group
    // of every item (id -1) without the by-section option.
    void GetSectionGroups(const DynPtrArray<ItemStruct>& list, DynArray<int32_t>& groups);
    int32_t BuildLines();
    int32_t RowCount() const { return rows.Count(); }
    ReportRow* Row(int32_t i) const { return i >= 0 && i < rows.Count() ? rows.Items()[i] : nullptr; }
    int32_t LineCount() const { return lines.Count(); }
    ReportLine* Line(int32_t i) const
    {
        return i >= 0 && i < lines.Count() ? lines.Items()[i] : nullptr;
    }
    const VokText& RunMessages() const { return m_messages; }

    // ---- filter prompts (ReportPrompts.cpp) -----------------------------------
    // One entry per placeholder of the column filters, equal texts sharing
    // one; the number of entries.
    int32_t CollectFilterPrompts(DynPtrArray<FilterPromptEntry>& entries) const;
    // Every placeholder, in any case, replaced by its entry's answer.
    void ApplyFilterAnswers(const DynPtrArray<FilterPromptEntry>& entries);
    // Asks the answers, starting from the previous ones, which this run's
    // replace; false, the filters untouched, when the user cancelled.
    bool AskFilterPrompts(Window* owner, DynPtrArray<FilterPromptEntry>* previous,
                          Window* progress);

    void* job;                                   // not owned
    DynPtrArray<ReportTable> tables{true};
    DynPtrArray<ReportRow> rows{true};
    DynPtrArray<ReportLine> lines{true};
    PrinterDisplaySettings* printerSettings = nullptr;   // owned
    VokText title;
    double sortOrder = 1.0;
    int32_t tableRule = 0;
    int32_t colouredCells = 0;
    int32_t includeExcluded = 0;
    int32_t includeFixedCost = 0;
    int32_t colouredGroupHeadings = 0;
    int32_t subAssemblyMode = 0;
    int32_t secondSide = 0;
    int32_t reservedOption = 0;
    int32_t bySection = 0;
    int32_t orientation = 0;
    RGBColour textColour{0, 0, 0};
    RGBColour backColour{255, 255, 255};
    int32_t reservedInt = 0;
    double reservedReal = 0;
    PageZoneLayout pageLayout;
    ReportFont font;
    ReportContext context;

private:
    ReportMaker(const ReportMaker&) = delete;
    ReportMaker& operator=(const ReportMaker&) = delete;

    // Runs every table over the job's sheets first to last - 1, each open
    // while the visit adds its rows.
    template <class Visit>
    int32_t RunSheets(void* progress, int32_t first, int32_t last, Visit visit);
    // The collected calculation errors, once, when there were any.
    void ShowRunErrors();
    bool NarrowSortRange(ReportTable& table, int32_t key, int32_t& from, int32_t& to);
    int32_t RunItems(void* progress, int32_t first, int32_t last, bool ancillaries);

    const DynPtrArray<ItemStruct>* m_items = nullptr;   // not owned
    VokText m_messages;
    int32_t m_errors = 0;
};

#endif
