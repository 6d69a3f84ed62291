/*
 * Collects the fixed choices of one dictionary field as distinct texts, and finds the one field
 * that a prompt entry's terms have in common.
 */
#include "reports/engine/FilterChoiceList.h"

#include "reports/layout/DataDictionary.h"
#include "reports/layout/TextObject.h"
#include "reports/tasks/FilterPromptEntry.h"

namespace {

// The field id of a term "#n op value"; -1 when it names none.
int32_t TermField(const VokText& term)
{
    const char16_t* p = term.CStr();
    while (*p == u' ' || *p == u'\t')
        ++p;
    if (*p != u'#')
        return -1;
    ++p;
    int32_t id = 0;
    bool digits = false;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        id = id * 10 + (*p - u'0');
        digits = true;
    }
    return digits ? id : -1;
}

}  // namespace

FilterChoiceList::FilterChoiceList(int32_t fieldId) : m_fieldId(fieldId)
{
    const TextObject* object = DataDictionary::Instance().Find(fieldId);
    const int32_t count = object ? object->GetChoiceCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        VokText text = object->GetChoiceText(i);
        // An empty text starts out as repeated, so it gets its index too: "A", "", "A" at
        // positions 0 to 2 become "A", " (1)" and "A (2)".
        bool repeated = text.IsEmpty();
        for (int32_t k = 0; k < m_texts.Count() && !repeated; ++k)
            repeated = m_texts.Items()[k]->EqualsExact(text);
        if (repeated)
            text.AppendFormat(u" (%i)", int(i));
        m_texts.InsertAt(new VokText(text), -1);
    }
}

int32_t FilterChoiceList::SingleFieldOf(const FilterPromptEntry& entry)
{
    int32_t field = -1;
    for (int32_t i = 0; i < entry.terms.Count(); ++i) {
        const int32_t f = TermField(*entry.terms.Items()[i]);
        // While i is 0 there is no earlier field to compare with, so only a missing id can fail
        // the first term.
        if (f < 0 || (i > 0 && f != field))
            return -1;
        field = f;
    }
    return field;
}
