// CostBreakdownDialog: shows the cost breakdown lines of items, each line
// indented under the line it explains, with its value.
#ifndef VOK_JOB_JOBVIEWS_COSTBREAKDOWNDIALOG_H
#define VOK_JOB_JOBVIEWS_COSTBREAKDOWNDIALOG_H

#include <cstdint>

#include "gui/dialogs/FormDialog.h"

class CostBreakdownLine;
class ListView;

class CostBreakdownDialog : public FormDialog
{
public:
    enum : int32_t { IdLines = 7540 };

    // The lines stay the caller's.
    CostBreakdownDialog(Window* parent, CostBreakdownLine* lines);
    ~CostBreakdownDialog() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    ListView* Lines() const { return m_list; }

private:
    void AddLines(CostBreakdownLine* line, int32_t depth);

    CostBreakdownLine* m_lines;
    ListView* m_list;
};

#endif
