// The filter prompts of a report: placeholders in its column filters that
// the user answers before the report runs.
#include "reports/engine/ReportMaker.h"

#include <windows.h>

#include "reports/designers/ReportColumn.h"
#include "reports/engine/UserFilterPrompt.h"
#include "reports/tasks/FilterPromptEntry.h"

namespace {

// The comparison covers the whole placeholder, brackets included, as CollectFilterPrompts cuts it
// out.
FilterPromptEntry* FindPromptEntry(const DynPtrArray<FilterPromptEntry>& entries,
                                   const VokText& placeholder)
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        FilterPromptEntry* entry = entries.Items()[i];
        if (entry->placeholder.EqualsExact(placeholder))
            return entry;
    }
    return nullptr;
}

// Each occurrence of sub, in any ASCII case, replaced by the replacement;
// the search goes on behind the inserted text.
void ReplaceEveryPlaceholder(VokText& text, const VokText& sub, const VokText& replacement)
{
    // An empty text to look for would take nothing off the rest, so the loop below could run
    // without end.
    if (sub.IsEmpty())
        return;
    VokText done;
    VokText rest = text;
    for (;;) {
        // Positions count from 1, and Mid takes the first and last position. With "<Name>" in
        // "#43=<Name>&#3>5" the match is at 5, "#43=" goes to the finished text, and the search
        // resumes at 5 + 6 = 11 with "&#3>5".
        const int32_t at = rest.Find(sub, 1, true);
        if (at <= 0)
            break;
        if (at > 1)
            done += rest.Mid(1, at - 1);
        done += replacement;
        const int32_t after = at + sub.Length();
        // A match at the very end puts the next position one past the length, which leaves an
        // empty rest and ends the loop on the next search.
        rest = after <= rest.Length() ? rest.Mid(after, rest.Length()) : VokText();
    }
    done += rest;
    text = done;
}

} // namespace

int32_t ReportMaker::CollectFilterPrompts(DynPtrArray<FilterPromptEntry>& entries) const
{
    for (int32_t t = 0; t < tables.Count(); ++t) {
        const ReportTable* table = tables.Items()[t];
        for (int32_t c = 0; c < table->ColumnCount(); ++c) {
            const VokText& filter = table->Column(c)->filterText;
            // Terms "#field op value" joined by '&'; placeholders sit in the
            // values, so a '<' operator is never taken for one.
            const char16_t* p = filter.CStr();
            const int32_t length = filter.Length();
            int32_t i = 0;
            while (i < length) {
                int32_t end = i;
                bool quoted = false;
                // An "&" inside double quotes belongs to the value and does not end the term.
                while (end < length && (quoted || p[end] != u'&')) {
                    if (p[end] == u'"')
                        quoted = !quoted;
                    ++end;
                }
                // The scan counts from 0 and Mid from 1, so i + 1 to end covers the characters i
                // to end - 1, without the "&".
                const VokText term = end > i ? filter.Mid(i + 1, end) : VokText();
                int32_t v = i;
                while (v < end && (p[v] == u' ' || p[v] == u'\t'))
                    ++v;
                if (v < end && p[v] == u'#') {
                    ++v;
                    while (v < end && p[v] >= u'0' && p[v] <= u'9')
                        ++v;
                }
                while (v < end && (p[v] == u' ' || p[v] == u'\t'))
                    ++v;
                // One operator character is stepped over before the search for placeholders. In
                // "#3<<Max>" the first "<" is the operator, and the second opens the placeholder
                // "<Max>".
                if (v < end && (p[v] == u'=' || p[v] == u'!' || p[v] == u'>' || p[v] == u'<'))
                    ++v;
                for (int32_t open = v; open < end; ++open) {
                    if (p[open] != u'<')
                        continue;
                    int32_t close = open + 1;
                    while (close < end && p[close] != u'>')
                        ++close;
                    // A "<" without its ">" inside the same term is plain text, and nothing behind
                    // it in the term can be a placeholder either.
                    if (close >= end)
                        break;
                    const VokText placeholder = filter.Mid(open + 1, close + 1);
                    // Columns and terms that ask the same question add their term to one entry, so
                    // the user answers it once.
                    if (FilterPromptEntry* entry = FindPromptEntry(entries, placeholder))
                        entry->AddTerm(term);
                    else
                        entries.InsertAt(new FilterPromptEntry(placeholder, &term), -1);
                    open = close;
                }
                i = end + 1;
            }
        }
    }
    return entries.Count();
}

// Changes the filter texts of the columns in place; the placeholders are not kept anywhere in the
// table.
void ReportMaker::ApplyFilterAnswers(const DynPtrArray<FilterPromptEntry>& entries)
{
    for (int32_t t = 0; t < tables.Count(); ++t) {
        ReportTable* table = tables.Items()[t];
        for (int32_t c = 0; c < table->ColumnCount(); ++c) {
            VokText& filter = table->Column(c)->filterText;
            for (int32_t e = 0; e < entries.Count(); ++e)
                ReplaceEveryPlaceholder(filter, entries.Items()[e]->placeholder,
                                        entries.Items()[e]->answer);
        }
    }
}

bool ReportMaker::AskFilterPrompts(Window* owner, DynPtrArray<FilterPromptEntry>* previous,
                                   Window* progress)
{
    DynPtrArray<FilterPromptEntry> entries(true);
    // Without questions no dialog appears, and the remembered answers stay as they are.
    if (CollectFilterPrompts(entries) == 0)
        return true;
    if (previous)
        for (int32_t i = 0; i < entries.Count(); ++i)
            if (FilterPromptEntry* known = FindPromptEntry(*previous, entries.At(i)->placeholder))
                entries.At(i)->answer = known->answer;

    HWND progressWindow = progress ? progress->Handle() : nullptr;
    // Remembered so that a progress window that was hidden before the dialog is not brought up
    // after it.
    const bool progressShown = progressWindow && IsWindowVisible(progressWindow);
    if (progressShown)
        ShowWindow(progressWindow, SW_HIDE);
    bool accepted;
    {
        // The inner scope destroys the dialog before the progress window comes back.
        UserFilterPrompt dialog(owner, title, entries);
        dialog.Run(true);
        accepted = dialog.IsAccepted();
    }
    if (progressShown)
        ShowWindow(progressWindow, SW_SHOW);
    if (!accepted)
        return false;

    ApplyFilterAnswers(entries);
    if (previous) {
        // The remembered list is replaced as a whole, so an answer whose question was not asked
        // this time is forgotten. Copies go in because the local list deletes its own entries on
        // return.
        previous->DeleteAll();
        previous->SetSize(0);
        for (int32_t i = 0; i < entries.Count(); ++i)
            previous->InsertAt(new FilterPromptEntry(*entries.At(i)), -1);
    }
    return true;
}
