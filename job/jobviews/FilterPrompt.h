// FilterPrompt: asks for the filter expression by which a job's items are
// selected, with the history of earlier expressions and two options of the
// caller's (the first: hide what does not match). The expression is edited
// in its stored form. Nothing reaches the caller before OK.
#ifndef VOK_JOB_JOBVIEWS_FILTERPROMPT_H
#define VOK_JOB_JOBVIEWS_FILTERPROMPT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class ItemStruct;
class ManualNestJob;
class TextEdit;

class FilterPrompt : public FormDialog
{
public:
    enum : int32_t {
        IdExpression = 5649, IdHistory = 5650, IdHideOthers = 5651, IdHideXRefs = 5652,
        IdRemove = 5695, IdClear = 5025
    };

    // fieldIds ends with 0; history (most recent first) may be null.
    FilterPrompt(Window* parent, const int32_t* fieldIds, VokText* expression,
                 DynPtrArray<VokText>* history, int32_t optionA, int32_t optionB);
    ~FilterPrompt() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // Appends the job's items that the current variation shows and that pass
    // the expression; their number.
    int32_t SelectItems(DynPtrArray<ItemStruct>& items, ManualNestJob* job) const;

    const VokText& Answer() const { return m_answer; }
    int32_t OptionA() const { return m_optionA; }
    int32_t OptionB() const { return m_optionB; }
    const DynPtrArray<VokText>& History() const { return m_history; }

private:
    void FillHistory();

    TextEdit* m_editor;
    VokText m_answer;
    VokText* m_answerOut;
    const int32_t* m_fieldIds;
    DynPtrArray<VokText>* m_historyOut;
    DynPtrArray<VokText> m_history{true};
    int32_t m_optionA;
    int32_t m_optionB;
};

#endif
