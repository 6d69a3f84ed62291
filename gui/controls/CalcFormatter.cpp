/*
 * Converts expressions between numbered variables and names without keeping state between calls.
 * ToDisplayText scans the characters itself, while ToStoredText relies on tokens already parsed
 * from the same display text. Word indexes count from 0 and references from 1, so both directions
 * shift by one.
 */
#include "gui/controls/CalcFormatter.h"

#include "gui/controls/TextParser.h"

CalcFormatter::CalcFormatter()
    : m_operatorNames(true), m_variableNames(true), m_functionNames(true), m_showFunctions(0)
{
}

CalcFormatter::~CalcFormatter() = default;

VokText CalcFormatter::ToDisplayText(const VokText& stored, DynPtrArray<VokText>* variableNames)
{
    VokText result;
    const char16_t* s = stored.CStr();
    int32_t length = stored.Length();
    int32_t i = 0;
    while (i < length) {
        if (s[i] != u'#') {
            result.AppendChar(s[i++]);
            continue;
        }
        int32_t j = i + 1;
        while (j < length && (s[j] == u' ' || s[j] == u'\t'))
            ++j;
        // Only the "#" is copied here; blanks after it follow in the next rounds.
        if (j >= length || s[j] < u'0' || s[j] > u'9') {
            result.AppendChar(s[i++]);
            continue;
        }
        int64_t n = 0;
        while (j < length && s[j] >= u'0' && s[j] <= u'9') {
            // The limit keeps n from overflowing: it can reach 9999999999 at most, and further
            // digits are passed over. Such a number exceeds the list count, so the cast below is
            // never reached with it.
            if (n < 1000000000)
                n = n * 10 + (s[j] - u'0');
            ++j;
        }
        VokText* name = nullptr;
        if (variableNames && n >= 1 && n <= variableNames->Count())
            name = variableNames->At(int32_t(n - 1));
        if (name)
            result.Append(*name);
        else
            result.AppendFormat(u"#%lli", static_cast<long long>(n));
        i = j;
    }
    return result;
}

VokText CalcFormatter::ToStoredText(const VokText& display, DynPtrArray<VokText>* firstKindNames,
                                    DynPtrArray<VokText>* thirdKindNames,
                                    DynPtrArray<TextToken>& tokens)
{
    VokText result;
    int32_t previousEnd = 0;
    for (int32_t i = 0; i < tokens.Count(); ++i) {
        TextToken* token = tokens.At(i);
        // Positions are 1-based and inclusive. Tokens must advance through the text; one that
        // overlaps the previous token or ends before it starts is skipped, so no text is written
        // twice.
        if (!token || token->start <= previousEnd || token->end < token->start)
            continue;
        // Text between tokens is kept as typed. If "Width" covers 1 to 5 and "*" starts at 7, the
        // blank at 6 is copied.
        if (token->start > previousEnd + 1)
            result.Append(display.Mid(previousEnd + 1, token->start - 1));
        previousEnd = token->end;
        if (token->wordIndex < 0) {
            result.Append(token->text);
            continue;
        }
        DynPtrArray<VokText>* names = nullptr;
        if (token->kind == 1)
            names = firstKindNames;
        else if (token->kind == 3)
            names = thirdKindNames;
        if (token->kind == 2) {
            result.AppendFormat(u"#%i", int(token->wordIndex + 1));
        } else if (names && token->wordIndex < names->Count() && names->At(token->wordIndex)) {
            result.Append(*names->At(token->wordIndex));
        } else if (token->kind == 1 || token->kind == 3) {
            // A word no longer in its list keeps its typed text.
            result.Append(token->text);
        }
    }
    return result;
}
