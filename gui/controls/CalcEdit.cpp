/*
 * Edits a formula held with numbered variables while the user sees their names. InitCalc fills the
 * name lists, registers them with the parser and binds the variable. Load turns the held text into
 * the shown form, and Save uses the parser's tokens to turn it back. With a third variable called
 * Width, "#3*2" is shown as "Width*2" and stored as "#3*2" again.
 */
#include "gui/controls/CalcEdit.h"

#include "gui/controls/CalcEvaluator.h"

CalcEdit::CalcEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   VokText* variable, DynPtrArray<VokText>* variableNames, int32_t optionA,
                   int32_t optionB, bool showFunctions)
    : PromptedEdit(parent, layout, style, controlId, nullptr, 1, 0)
{
    InitCalc(variable, variableNames, optionA, optionB, showFunctions);
}

CalcEdit::CalcEdit(DialogFrame* dialog, int32_t controlId, VokText* variable,
                   DynPtrArray<VokText>* variableNames, int32_t optionA, int32_t optionB,
                   bool showFunctions)
    : PromptedEdit(dialog, controlId, nullptr, 1, 0)
{
    InitCalc(variable, variableNames, optionA, optionB, showFunctions);
}

CalcEdit::~CalcEdit()
{
    // The parser must not keep pointers to the lists that go now.
    ClearWordLists();
}

// The function names and the flag must be set before SetVariables registers the lists, and the
// variable must be bound before Load reads it. The names are copies, so they outlive the local
// evaluator.
void CalcEdit::InitCalc(VokText* variable, DynPtrArray<VokText>* variableNames, int32_t optionA,
                        int32_t optionB, bool showFunctions)
{
    CalcEvaluator names;
    names.GetOperatorNames(m_operatorNames);
    if (showFunctions)
        names.GetFunctionNames(m_functionNames);
    m_showFunctions = showFunctions ? 1 : 0;
    SetVariables(variableNames, optionA, optionB);
    BindText(variable);
    CalcEdit::Load();
}

void CalcEdit::SetVariables(DynPtrArray<VokText>* names, int32_t optionA, int32_t optionB)
{
    ClearWordLists();
    m_variableNames.DeleteAll();
    // A null entry keeps its place, because the entry at index i is the variable "#i+1".
    if (names)
        for (int32_t i = 0; i < names->Count(); ++i)
            m_variableNames.InsertAt(names->At(i) ? new VokText(*names->At(i)) : nullptr, -1);
    if (m_showFunctions)
        AddWordList(1, &m_functionNames, 0, 1);
    AddWordList(2, &m_variableNames, optionA, optionB);
    AddWordList(3, &m_operatorNames, 0, 1);
    UpdatePrompt(true);
}

int32_t CalcEdit::Load()
{
    int32_t result = DataStore::Load();
    if (result) {
        SetWindowText(ToDisplayText(HeldText(), &m_variableNames).ToCrLf());
        m_lastAccepted = GetWindowText();
        UpdatePrompt(true);
    }
    return result;
}

int32_t CalcEdit::Save()
{
    if (m_handle) {
        // Token positions index the window text, so the parser runs before the text is read, and
        // CR LF becomes LF only after the conversion.
        UpdatePrompt(false);
        VokText text = GetWindowText();
        VokText stored = ToStoredText(text, &m_functionNames, &m_operatorNames, Tokens());
        SetHeldText(stored.ToLf());
    }
    return DataStore::Save();
}
