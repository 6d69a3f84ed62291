// PrintPageControl: the floating tool window of a batch preview: it steps
// through the pages of the pane shown and through the tasks, zooms the pane
// and prints the current task or only the current page.
#ifndef VOK_REPORTS_TASKS_PRINTPAGECONTROL_H
#define VOK_REPORTS_TASKS_PRINTPAGECONTROL_H

#include <cstdint>

#include "core/IntRect.h"
#include "core/VokText.h"
#include "gui/dialogs/DialogFrame.h"

class BatchPrintJob;

class PrintPageControl : public DialogFrame
{
public:
    // Command ids of the hot keys (F3, F4, F5, F2).
    enum : uint32_t { CmdZoomIn = 3800, CmdZoomOut = 3801, CmdFit = 3802, CmdCentre = 3803 };

    explicit PrintPageControl(BatchPrintJob* batch);
    ~PrintPageControl() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    // Escape and the close box end the preview as Close does.
    int32_t OnCancel() override;
    LRESULT OnClose(const WinMessage& message) override;

    // Shows the page number on the current pane, wrapping past either end.
    void GoToPage();
    // Ends the preview unless the batch is printing; closeBatch is false
    // when the batch itself is closing.
    void Close(bool closeBatch = true);
    // The edit's page, applied when it lies within the pane's pages.
    void OnPageEdited();
    // The zoom text: the fit entry, or a percentage the pane may refuse.
    void OnZoomEdited(bool fromEdit);
    void OnZoomSelected();

    int32_t PageNumber() const { return m_page; }
    void SetPageNumber(int32_t page) { m_page = page; }
    const VokText& ZoomText() const { return m_zoomText; }

private:
    void StepTask(int32_t step);
    void LoadPageEdit();
    void ShowTaskName();
    // The page point under the mouse when it lies on the current pane's page.
    bool PagePointUnderMouse(IntPoint& point) const;

    BatchPrintJob* m_batch;
    int32_t m_busy = 1;
    VokText m_zoomText;
    int32_t m_page = 1;
    int32_t m_settingPage = 0;
    int32_t m_closing = 0;
};

#endif
