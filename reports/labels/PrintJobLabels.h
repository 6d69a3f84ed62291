// PrintJobLabels: the preview pane of a label task: one label layout drawn
// at every label position of the task's label paper, each filled from one
// record of the job; the kinds of labels decide which records become labels
// and which layout each position takes on a page.
#ifndef VOK_REPORTS_LABELS_PRINTJOBLABELS_H
#define VOK_REPORTS_LABELS_PRINTJOBLABELS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "reports/print/PreviewPane.h"

class BatchPrintJob;
class LabelPrintJob;
class ManualNestJob;
class ProgressBar;
class ReportContext;
class ZoneLayout;

class PrintJobLabels : public PreviewPane
{
public:
    // The pane makes its printer from the task's printer definition and lays
    // the task's label paper out on it.
    PrintJobLabels(BatchPrintJob* owner, LabelPrintJob* settings, ManualNestJob* job);
    ~PrintJobLabels() override;

    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    void OnPrintDone() override;

    // The label list and one layout and context per label position; the
    // last page follows the labels (0 without any).
    virtual void Prepare(ProgressBar* progress);
    virtual int32_t BuildLabelList();
    virtual void AssignPageLayouts(int32_t first, int32_t last);
    virtual void ReleasePage(int32_t first, int32_t last);
    virtual bool SetLabelContext(ReportContext* context, int32_t label);

    int32_t LabelCount() const { return m_labelCount; }
    int32_t LabelsPerPage() const { return m_columns * m_rows; }
    // The zone layout file the task prints with, with the kind's extension.
    const VokText& LayoutPath() const { return m_layoutPath; }
    const Point2D& CharacterCell() const { return m_cell; }
    // The rectangle of a label position in printer pixels.
    IntRect PositionRect(int32_t position);

protected:
    // A layout loaded from the file with its zone objects; null when the
    // file does not read.
    ZoneLayout* LoadLayout(const VokText& path) const;

    BatchPrintJob* m_owner;
    LabelPrintJob* m_settings;
    ManualNestJob* m_job;
    DynPtrArray<ZoneLayout> m_slotLayouts{true};
    DynPtrArray<ReportContext> m_slotContexts{true};
    int32_t m_labelCount = 0;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    Point2D m_cell;
    int32_t m_preparedPage = -1;
    VokText m_layoutPath;
    PrinterDisplay* m_ownPrinter = nullptr;
};

#endif
