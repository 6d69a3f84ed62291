// AlterTabOrder: the page on which the user reorders a take-off dialog's
// fields (or pages) and marks the one that has the focus when the dialog
// opens. It works on a copy; the fields the dialog does not show keep their
// places. OK writes the copy back, Cancel leaves the order as it was.
#ifndef VOK_JOB_BROWSER_ALTERTABORDER_H
#define VOK_JOB_BROWSER_ALTERTABORDER_H

#include "job/browser/MultiOrderPage.h"
#include "job/browser/TabOrderInfo.h"

class AlterTabOrder : public MultiOrderPage
{
public:
    // A null caption gives text 1615.
    AlterTabOrder(PropertyDialog* dialog, TabOrderInfo* target, const char16_t* caption);
    ~AlterTabOrder() override;

    int32_t AddColumns() override;
    int32_t FillRow(int32_t row, int32_t firstColumn) override;
    int32_t MoveElements(int32_t from, int32_t to, int32_t count) override;
    int32_t CellClicked(ButtonCell* cell, int32_t column, int32_t row) override;
    // Back to the dialog's default order.
    int32_t OnExtraButton() override;
    int32_t Accept() override;

    TabOrderInfo& Working() { return m_working; }

private:
    TabOrderInfo* m_target;
    TabOrderInfo m_working;
    HBITMAP m_unmarked;
    HBITMAP m_marked;
};

#endif
