/*
 * Keeps the parsed tokens in step with the edit's window text. Both constructors force a first
 * parse, and Load parses again after the base class has loaded. UpdatePrompt compares the text
 * with the copy kept from the last parse, so an unchanged text costs only the comparison.
 */
#include "gui/controls/PromptedEdit.h"

#include <cstring>

PromptedEdit::PromptedEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                           VokText* variable, int32_t listsRepeat, int32_t filterByTyped)
    : TextEdit(parent, layout, style, controlId, variable), m_parsed(0),
      m_listsRepeat(listsRepeat), m_filterByTyped(filterByTyped)
{
    UpdatePrompt(true);
}

PromptedEdit::PromptedEdit(DialogFrame* dialog, int32_t controlId, VokText* variable,
                           int32_t listsRepeat, int32_t filterByTyped)
    : TextEdit(dialog, controlId, variable), m_parsed(0), m_listsRepeat(listsRepeat),
      m_filterByTyped(filterByTyped)
{
    UpdatePrompt(true);
}

PromptedEdit::~PromptedEdit() = default;

int32_t PromptedEdit::Load()
{
    int32_t result = TextEdit::Load();
    UpdatePrompt(false);
    return result;
}

void PromptedEdit::UpdatePrompt(bool force)
{
    VokText text = GetWindowText();
    // Case counts: a word changed only in case may no longer be listed.
    bool same = text.Length() == m_parsedText.Length() &&
                (text.Length() == 0 ||
                 memcmp(text.CStr(), m_parsedText.CStr(), size_t(text.Length()) * 2) == 0);
    // A caller that alters the word lists but not the text must pass force, or the old tokens
    // stay.
    if (!force && m_parsed && same)
        return;
    Parse(text);
    m_parsedText = text;
    m_parsed = 1;
}
