/*
 * Cuts a text into tokens in one pass from left to right. At each place Parse tries every word of
 * the registered lists and takes the longest match, else a run of word characters or a single
 * character. Each parse replaces the tokens of the one before.
 */
#include "gui/controls/TextParser.h"

namespace {

bool IsWordChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'#' || c == u'.' || c > 0x7f;
}

bool IsSeparator(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

TextParser::TextParser() : m_lists(true), m_tokens(true) {}

TextParser::~TextParser() = default;

void TextParser::AddWordList(int32_t kind, DynPtrArray<VokText>* words, int32_t optionA,
                             int32_t optionB)
{
    if (!words)
        return;
    m_lists.InsertAt(new WordList{kind, words, optionA, optionB}, -1);
}

void TextParser::ClearWordLists()
{
    // Frees the list records only; the word arrays stay with their callers.
    m_lists.DeleteAll();
}

int32_t TextParser::Parse(const VokText& text)
{
    m_tokens.DeleteAll();
    const char16_t* s = text.CStr();
    int32_t length = text.Length();
    int32_t i = 0;
    while (i < length) {
        if (IsSeparator(s[i])) {
            ++i;
            continue;
        }
        // The longest listed word that starts here.
        int32_t bestLength = 0;
        int32_t bestIndex = -1;
        int32_t bestKind = 0;
        for (int32_t l = 0; l < m_lists.Count(); ++l) {
            WordList* list = m_lists.At(l);
            for (int32_t w = 0; w < list->words->Count(); ++w) {
                VokText* word = list->words->At(w);
                // Requiring a longer word than the best so far means that the first registered one
                // wins a tie.
                if (!word || word->IsEmpty() || word->Length() <= bestLength ||
                    word->Length() > length - i)
                    continue;
                const char16_t* p = word->CStr();
                int32_t n = word->Length();
                bool same = true;
                for (int32_t k = 0; k < n && same; ++k)
                    same = s[i + k] == p[k];
                if (!same)
                    continue;
                // Keeps "sin" from matching at the start of "sinus", while a word ending in "("
                // may be followed by anything.
                if (IsWordChar(p[n - 1]) && i + n < length && IsWordChar(s[i + n]))
                    continue;
                bestLength = n;
                bestIndex = w;
                bestKind = list->kind;
            }
        }
        int32_t n = bestLength;
        if (n == 0) {
            n = 1;
            if (IsWordChar(s[i]))
                while (i + n < length && IsWordChar(s[i + n]))
                    ++n;
        }
        // With "+" as the first word of a list of kind 3, "ab+1" gives "ab" at 1 to 2 with index
        // -1, "+" at 3 to 3 with index 0 and kind 3, then "1" at 4 to 4.
        TextToken* token = new TextToken{bestIndex, i + 1, i + n, bestLength ? bestKind : 0,
                                         text.Mid(i + 1, i + n)};
        m_tokens.InsertAt(token, -1);
        i += n;
    }
    return m_tokens.Count();
}
