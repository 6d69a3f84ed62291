// ProgressMonitor: progress of a long operation (nested stages, a caption
// and the user's cancel flag), handed to workers that may run without one.
#ifndef VOK_APP_PROGRESSMONITOR_H
#define VOK_APP_PROGRESSMONITOR_H

#include <cstdint>

#include "core/VokText.h"

class ProgressMonitor
{
public:
    ProgressMonitor() : cancelled(0), stageDepth(0), stageSteps(0), stepsDone(0), total(0), position(0), shown(0) {}
    virtual ~ProgressMonitor() {}

    virtual bool IsCancelled() { return cancelled != 0; }
    virtual void SetCaption(const VokText& text) { caption = text; }
    virtual void BeginStage(int32_t steps) { ++stageDepth; stageSteps = steps; stepsDone = 0; }
    // Shows position index of count on the bar, and the bar itself.
    virtual void SetPosition(int32_t count, int32_t index) { total = count; position = index; shown = 1; }
    virtual void Step() { ++stepsDone; }
    virtual void EndStage() { if (stageDepth > 0) --stageDepth; stageSteps = 0; stepsDone = 0; }

    void RequestCancel() { cancelled = 1; }

    int32_t cancelled;
    VokText caption;
    int32_t stageDepth;
    int32_t stageSteps;
    int32_t stepsDone;
    int32_t total;
    int32_t position;
    int32_t shown;
};

#endif
