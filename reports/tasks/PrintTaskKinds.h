// Print task kinds: the fixed codes 1 to 15 of what a print task prints
// (nests, a report, labels or a worksheet) and every table keyed by them.
#ifndef VOK_REPORTS_TASKS_PRINTTASKKINDS_H
#define VOK_REPORTS_TASKS_PRINTTASKKINDS_H

#include <cstdint>

#include "core/VokText.h"

enum PrintKind : int32_t {
    PrintKindNest = 1,
    PrintKindItemReport = 2,
    PrintKindPartLabels = 3,
    PrintKindNestReport = 4,
    PrintKindPartReport = 5,
    PrintKindToolReport = 6,
    PrintKindOversizeLabels = 7,
    PrintKindItemLabels = 8,
    PrintKindItemWorksheet = 9,
    PrintKindNestLabels = 10,
    PrintKindDecoilerLabels = 11,
    PrintKindAirturnLabels = 12,
    PrintKindPartWorksheet = 13,
    PrintKindAncillaryReport = 14,
    PrintKindDrawableWorksheet = 15,
};

// The printer definition slots of the print settings.
enum PrinterSlot : int32_t {
    PrinterSlotNest = 0,
    PrinterSlotMisc = 1,
    PrinterSlotLabel = 2,
    PrinterSlotTemplate = 3,
    PrinterSlotNone = -1,
};

bool IsNestKind(int32_t kind);
bool IsReportKind(int32_t kind);
bool IsLabelKind(int32_t kind);
bool IsWorksheetKind(int32_t kind);

// Whether a task of the kind may be offered to a caller whose mask has its
// family bits (which prints it allows) and content bits (what it has).
bool IsPrintKindAvailable(int32_t kind, int32_t mask);

// The default kind order, ended by 0; PrintKindOrder counts from 1, 0 for a
// kind not in it.
const int32_t* DefaultPrintKinds();
int32_t PrintKindOrder(int32_t kind);
// The label kinds the print settings make themselves, in order, ended by 0.
const int32_t* FixedLabelKinds();

// Label tables; empty or 0 for a kind without the entry.
VokText LabelKindWord(int32_t kind);
VokText LabelKindPrinterName(int32_t kind);
const char16_t* LabelKindSection(int32_t kind);
const char16_t* LabelKindZoneExtension(int32_t kind);
int32_t PrintKindTitleId(int32_t kind);
int32_t PrintKindPrinterSlot(int32_t kind);

// The report kind a report file's extension gives (any case): 4, 5, 6, 14
// or else 2.
int32_t ReportKindOfFile(const char16_t* path);

// The layout file patterns once moved from the configuration folder to the
// reports folder, in order, ended by null.
const char16_t* const* LayoutFilePatterns();

#endif
