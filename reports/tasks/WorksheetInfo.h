// WorksheetInfo: a worksheet design (item, part or drawable worksheet): the
// body layout drawn once per row, the page header and footer, the row filter
// and sort fields, the printer to use and the label sheet that rows can
// share a page on. A worksheet file holds one.
#ifndef VOK_REPORTS_TASKS_WORKSHEETINFO_H
#define VOK_REPORTS_TASKS_WORKSHEETINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"
#include "reports/layout/LabelStruct.h"
#include "reports/layout/ZoneLayout.h"

class PrintSettings;
class PrinterDisplay;
class PrinterDisplaySettings;
class StoreArchive;

class WorksheetInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 10129801;
    static constexpr int32_t FileVersion = 1;
    static constexpr int32_t MaxSortFields = 10000;
    // Printer choices: the nest, miscellaneous or label printer of the
    // print settings, or the worksheet's own.
    enum : int32_t { PrinterNest = 0, PrinterMisc = 1, PrinterLabel = 2, PrinterOwn = 3 };

    WorksheetInfo(int32_t kind = 0, const char16_t* title = nullptr);
    ~WorksheetInfo() override;

    static Storable* Create();
    static void RegisterStoredClasses();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    // Kind, paper-from-label flag and label sheet stay.
    void Reset();
    bool Load(const VokText& path, bool quiet);
    // On failure, when report is set, the path is shown.
    bool Save(const VokText& path, bool report);
    // The caller's; null for a choice outside 0 to 3.
    PrinterDisplay* CreatePrinterDisplay(const PrintSettings& settings) const;

    int32_t kind;
    VokText title;
    VokText filter;
    double sortOrder = 1.0;
    ZoneLayout bodyLayout;
    PageZoneLayout pageLayout;
    DynArray<int32_t> sortFields;
    int32_t printerChoice = PrinterMisc;
    int32_t paperFromLabels = 0;
    int32_t labelMode = 0;
    LabelStruct labelSheet;
    PrinterDisplaySettings* storedPrinter = nullptr;
    int32_t rowPerUnit = 0;

private:
    WorksheetInfo(const WorksheetInfo&) = delete;
    WorksheetInfo& operator=(const WorksheetInfo&) = delete;
};

#endif
