// FilterPromptEntry: one placeholder of a report's column filters (a piece
// in angle brackets) with the user's answer and the filter terms using it.
#ifndef VOK_REPORTS_TASKS_FILTERPROMPTENTRY_H
#define VOK_REPORTS_TASKS_FILTERPROMPTENTRY_H

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class FilterPromptEntry
{
public:
    // The term, when given, is copied into the list.
    FilterPromptEntry(const VokText& placeholder, const VokText* term);
    // Placeholder and answer; no terms.
    FilterPromptEntry(const FilterPromptEntry& other);
    ~FilterPromptEntry();

    void AddTerm(const VokText& term);

    VokText placeholder;
    // Empty at first; "#" and the value's number for an answer from a list.
    VokText answer;
    // Texts of the filter terms that hold the placeholder, owned.
    DynPtrArray<VokText> terms{true};

private:
    FilterPromptEntry& operator=(const FilterPromptEntry&) = delete;
};

#endif
