// CalcEdit: the editor of a stored formula. Shows the expression with
// variable names, parses names, functions and operators as typed, and
// stores the expression back with "#n" variable references. It does not
// evaluate.
#ifndef VOK_GUI_CONTROLS_CALCEDIT_H
#define VOK_GUI_CONTROLS_CALCEDIT_H

#include <cstdint>

#include "gui/controls/CalcFormatter.h"
#include "gui/controls/PromptedEdit.h"

class CalcEdit : public PromptedEdit, public CalcFormatter
{
public:
    CalcEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId, VokText* variable,
             DynPtrArray<VokText>* variableNames, int32_t optionA, int32_t optionB,
             bool showFunctions);
    CalcEdit(DialogFrame* dialog, int32_t controlId, VokText* variable,
             DynPtrArray<VokText>* variableNames, int32_t optionA, int32_t optionB,
             bool showFunctions);
    ~CalcEdit() override;

    // Replaces the variable names by copies (null entries stay null) and
    // registers the word lists again.
    void SetVariables(DynPtrArray<VokText>* names, int32_t optionA, int32_t optionB);

    int32_t Load() override;
    int32_t Save() override;

private:
    void InitCalc(VokText* variable, DynPtrArray<VokText>* variableNames, int32_t optionA,
                  int32_t optionB, bool showFunctions);
};

#endif
