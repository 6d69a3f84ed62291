// TextParser: splits an entry text into tokens and recognises the tokens that
// are words of registered word lists (functions, variables, operators...).
// It only recognises; it neither edits the text nor reports errors.
#ifndef VOK_GUI_CONTROLS_TEXTPARSER_H
#define VOK_GUI_CONTROLS_TEXTPARSER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

// One token of the last parse: positions count from 1; the word index is
// negative when the token is no listed word.
struct TextToken
{
    int32_t wordIndex;
    int32_t start;
    int32_t end;
    int32_t kind;
    VokText text;
};

class TextParser
{
public:
    TextParser();
    TextParser(const TextParser&) = delete;
    TextParser& operator=(const TextParser&) = delete;
    virtual ~TextParser();

    // Registers a word list of a kind; the list is not copied and must live
    // as long as it is registered. Null entries never match.
    void AddWordList(int32_t kind, DynPtrArray<VokText>* words, int32_t optionA, int32_t optionB);
    void ClearWordLists();
    int32_t WordListCount() const { return m_lists.Count(); }

    // Tokens: the longest listed word at each place (a word that ends in a
    // letter or digit must not run on into one); otherwise a run of letters,
    // digits, '_', '#' and '.', or one other character. Blanks and line ends
    // separate. Returns the token count.
    int32_t Parse(const VokText& text);
    DynPtrArray<TextToken>& Tokens() { return m_tokens; }
    int32_t TokenCount() const { return m_tokens.Count(); }

private:
    struct WordList
    {
        int32_t kind;
        DynPtrArray<VokText>* words;
        int32_t optionA;
        int32_t optionB;
    };

    DynPtrArray<WordList> m_lists;  // owning
    DynPtrArray<TextToken> m_tokens; // owning
};

#endif
