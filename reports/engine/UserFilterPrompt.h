// UserFilterPrompt: asks the user, before a report runs, one answer for each
// placeholder (a piece in angle brackets) of the report's column filters.
#ifndef VOK_REPORTS_ENGINE_USERFILTERPROMPT_H
#define VOK_REPORTS_ENGINE_USERFILTERPROMPT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class FilterPromptEntry;

class UserFilterPrompt : public FormDialog
{
public:
    // The entries stay the caller's; their answers are written on OK only.
    UserFilterPrompt(Window* owner, const VokText& title, DynPtrArray<FilterPromptEntry>& entries);
    ~UserFilterPrompt() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    // The control of entry i's answer.
    static int32_t AnswerControlId(int32_t i) { return FirstAnswerId + i; }

private:
    static constexpr int32_t FirstAnswerId = 1400;

    VokText m_title;
    DynPtrArray<FilterPromptEntry>& m_entries;
};

#endif
