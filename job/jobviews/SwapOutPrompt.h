// SwapOutPrompt: asks for the service into whose equivalents the item
// list's selected items are swapped. The caller's service number changes
// only on OK.
#ifndef VOK_JOB_JOBVIEWS_SWAPOUTPROMPT_H
#define VOK_JOB_JOBVIEWS_SWAPOUTPROMPT_H

#include <cstdint>

#include "gui/dialogs/FormDialog.h"

class ServiceCombo;

class SwapOutPrompt : public FormDialog
{
public:
    enum : int32_t { IdService = 7791 };

    // result may be null; a service of 0 also offers "none".
    SwapOutPrompt(Window* parent, int32_t* result);
    ~SwapOutPrompt() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    ServiceCombo* Combo() const { return m_combo; }

private:
    ServiceCombo* m_combo;
    int32_t* m_result;
    int32_t m_service;
};

#endif
