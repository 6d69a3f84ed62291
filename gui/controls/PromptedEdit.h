// PromptedEdit: a text edit that parses what is typed into tokens against
// registered word lists (its TextParser part), so that owners can read the
// words back by list and index.
#ifndef VOK_GUI_CONTROLS_PROMPTEDEDIT_H
#define VOK_GUI_CONTROLS_PROMPTEDEDIT_H

#include <cstdint>

#include "gui/controls/TextEdit.h"
#include "gui/controls/TextParser.h"

class PromptedEdit : public TextEdit, public TextParser
{
public:
    // Own window, created; the variable may be null.
    PromptedEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                 VokText* variable, int32_t listsRepeat, int32_t filterByTyped);
    PromptedEdit(DialogFrame* dialog, int32_t controlId, VokText* variable, int32_t listsRepeat,
                 int32_t filterByTyped);
    ~PromptedEdit() override;

    int32_t Load() override;
    // Re-parses the window text when it changed since the last parse, or
    // when forced.
    void UpdatePrompt(bool force);

private:
    VokText m_parsedText;
    int32_t m_parsed;
    int32_t m_listsRepeat;
    int32_t m_filterByTyped;
};

#endif
