/*
 * Builds prompt entries that own heap copies of their terms, so the caller may drop its own text
 * once AddTerm has returned.
 */
#include "reports/tasks/FilterPromptEntry.h"

FilterPromptEntry::FilterPromptEntry(const VokText& placeholderText, const VokText* term)
    : placeholder(placeholderText)
{
    if (term)
        AddTerm(*term);
}

FilterPromptEntry::FilterPromptEntry(const FilterPromptEntry& other)
    : placeholder(other.placeholder), answer(other.answer)
{
}

FilterPromptEntry::~FilterPromptEntry()
{
}

void FilterPromptEntry::AddTerm(const VokText& term)
{
    terms.InsertAt(new VokText(term), -1);
}
