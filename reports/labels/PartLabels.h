// PrintPartLabels and PrintSheetLabels: labels of a job's nested sheets.
// Part labels run over the parts on the sheets in nest order, with an
// optional sheet label before each sheet's parts, item labels before the
// first piece of each set of an item's parts, and blank labels that start a
// new page for a new material; sheet labels give one label per sheet.
#ifndef VOK_REPORTS_LABELS_PARTLABELS_H
#define VOK_REPORTS_LABELS_PARTLABELS_H

#include <cstdint>

#include "core/DynArray.h"
#include "reports/labels/PrintJobLabels.h"

class SheetArchive;

// The set-up switches that shape part labels.
struct PartLabelOptions
{
    int32_t itemLabelPerFirstPart = 0;
    int32_t skipCountedOnceParts = 0;
    int32_t labelEveryMaterial = 0;
    int32_t newPagePerMaterial = 0;
};

class PrintPartLabels : public PrintJobLabels
{
public:
    enum LabelKind : int32_t { KindBlank = 0, KindPart = 1, KindSheet = 2, KindItem = 3 };

    // Sheet and item label tasks may be null: no such labels.
    PrintPartLabels(BatchPrintJob* owner, LabelPrintJob* settings, LabelPrintJob* sheetLabels,
                    LabelPrintJob* itemLabels, ManualNestJob* job, const PartLabelOptions& options);
    ~PrintPartLabels() override;

    void Prepare(ProgressBar* progress) override;
    int32_t BuildLabelList() override;
    void AssignPageLayouts(int32_t first, int32_t last) override;
    bool SetLabelContext(ReportContext* context, int32_t label) override;

    LabelKind KindOf(int32_t label);
    int32_t SheetOf(int32_t label) { return m_sheets.At(label); }
    int32_t PartOf(int32_t label) { return m_parts.At(label); }
    int32_t ItemOf(int32_t label) { return m_items.At(label); }

private:
    void Append(int32_t sheet, int32_t nest, int32_t part, int32_t item);
    SheetArchive* JobSheet(int32_t index) const;

    LabelPrintJob* m_sheetLabels;
    LabelPrintJob* m_itemLabels;
    PartLabelOptions m_options;
    DynArray<int32_t> m_sheets;
    DynArray<int32_t> m_nests;
    DynArray<int32_t> m_parts;
    DynArray<int32_t> m_items;
    DynPtrArray<ZoneLayout> m_partLayouts{true};
    DynPtrArray<ZoneLayout> m_sheetLayouts{true};
    DynPtrArray<ZoneLayout> m_itemLayouts{true};
};

class PrintSheetLabels : public PrintJobLabels
{
public:
    PrintSheetLabels(BatchPrintJob* owner, LabelPrintJob* settings, ManualNestJob* job)
        : PrintJobLabels(owner, settings, job) {}

    int32_t BuildLabelList() override;
    bool SetLabelContext(ReportContext* context, int32_t label) override;

private:
    DynArray<int32_t> m_sheets;
};

#endif
