// FilterChoiceList: the fixed values a data-dictionary field can take, as
// the filter prompt offers them: each value's text in the field's order,
// made unique with " (n)" when empty or repeated.
#ifndef VOK_REPORTS_ENGINE_FILTERCHOICELIST_H
#define VOK_REPORTS_ENGINE_FILTERCHOICELIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class FilterPromptEntry;

class FilterChoiceList
{
public:
    explicit FilterChoiceList(int32_t fieldId);

    int32_t Count() const { return m_texts.Count(); }
    const VokText& Text(int32_t choice) const { return *m_texts.Items()[choice]; }
    int32_t FieldId() const { return m_fieldId; }

    // The one field every term of the entry compares; -1 without terms or
    // when they compare different fields.
    static int32_t SingleFieldOf(const FilterPromptEntry& entry);

private:
    int32_t m_fieldId;
    DynPtrArray<VokText> m_texts{true};
};

#endif
