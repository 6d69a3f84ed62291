// ProgressBar: an own-drawn bar with the overall percentage across it. Work
// reports progress as nested stages (n steps, each of which may open m steps
// and so on) that the bar combines into one percentage. It redraws only when
// the percentage crosses a granularity step, can pump the UI queue while work
// runs on the UI thread, and can be driven from a worker thread (cross-thread:
// every update is a blocking message to the bar's window).
#ifndef VOK_GUI_DIALOGS_PROGRESSBAR_H
#define VOK_GUI_DIALOGS_PROGRESSBAR_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "gui/window/Pane.h"

class StdSize;

// One stage of the work: its number of steps and the steps done.
struct ProgressStage
{
    double total;
    double position;
};

class ProgressBar : public Pane
{
public:
    // style gets WS_CHILD | WS_BORDER added.
    ProgressBar(Window* parent, StdSize* layout, uint32_t style, int32_t granularity);
    ~ProgressBar() override;

    // Each returns the previous value. Cross-thread is set by the owner
    // before a worker starts driving the bar.
    int32_t SetBlankWhenSingle(int32_t on);
    int32_t SetPump(int32_t on);
    int32_t SetCrossThread(int32_t on);
    int32_t SetThreaded(int32_t on) { return SetCrossThread(on); }

    // Opens an inner stage of the given steps.
    void BeginStage(double steps);
    // Completes the innermost stage and removes it unless it is the outermost;
    // the stage below is not advanced (call Step for that).
    void EndStage();
    // One step further in the innermost stage.
    void Step();
    void SetStagePos(double position);
    void SetRangePos(double total, double position);
    // Applies the innermost stage again (redraws when the step changed).
    void Refresh();
    // The innermost stage's position (asked of the bar's thread when cross-thread).
    double GetStagePos();

    // Recomputes the percentage from the stages with the innermost stage set
    // to {total, position}; runs on the bar's thread.
    void Recalc(double total, double position);

    LRESULT OnPaint(const WinMessage& message) override;

    double Percent() const { return m_percent; }
    int32_t StageCount() const { return m_stages.Count(); }
    int32_t Granularity() const { return m_granularity; }
    void SetGranularity(int32_t granularity) { m_granularity = granularity; }
    bool IsCrossThread() const { return m_crossThread != 0; }
    bool IsPumping() const { return m_pump != 0; }
    bool IsBlankWhenSingle() const { return m_blankWhenSingle != 0; }

protected:
    LRESULT OnCustomMessage(const WinMessage& message);

private:
    // Applies {total, position} to the innermost stage, directly or through
    // the bar's window.
    void Update(double total, double position);
    // The stage changes themselves, on the bar's thread.
    void OpenStage(double steps);
    void CloseStage();
    void PumpMessages();

    int32_t m_blankWhenSingle;
    int32_t m_pump;
    DynPtrArray<ProgressStage> m_stages;
    int32_t m_crossThread;
    double m_percent;
    int32_t m_granularity;
};

#endif
