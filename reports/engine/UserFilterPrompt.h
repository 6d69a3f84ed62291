// UserFilterPrompt: asks the user, before a report runs, one answer for each
// placeholder (a piece in angle brackets) of the report's column filters.
#ifndef VOK_REPORTS_ENGINE_USERFILTERPROMPT_H
#define VOK_REPORTS_ENGINE_USERFILTERPROMPT_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class FilterChoiceList;
class FilterPromptEntry;

class UserFilterPrompt : public FormDialog
{
public:
    // The entries stay the caller's; their answers are written on OK only.
    UserFilterPrompt(Window* owner, const VokText& title, DynPtrArray<FilterPromptEntry>& entries);
    ~UserFilterPrompt() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    // The control of entry i's answer: an edit, or a drop-down list when
    // the entry's field has fixed values.
    static int32_t AnswerControlId(int32_t i) { return FirstAnswerId + i; }
    // Entry i's value list; null for a typed answer.
    const FilterChoiceList* ChoiceList(int32_t i) const;
    int32_t ChoiceNumber(int32_t i) const;

private:
    static constexpr int32_t FirstAnswerId = 1400;

    DynPtrArray<FilterChoiceList> m_choiceLists{true};
    DynArray<int32_t> m_choiceNumbers;
    VokText m_title;
    DynPtrArray<FilterPromptEntry>& m_entries;
};

#endif
