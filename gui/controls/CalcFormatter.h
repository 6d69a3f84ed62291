// CalcFormatter: the word lists of an expression editor and the conversion
// between the stored form of an expression (variables "#n") and the form
// shown to the user (variables by name).
#ifndef VOK_GUI_CONTROLS_CALCFORMATTER_H
#define VOK_GUI_CONTROLS_CALCFORMATTER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

struct TextToken;

class CalcFormatter
{
public:
    CalcFormatter();
    CalcFormatter(const CalcFormatter&) = delete;
    CalcFormatter& operator=(const CalcFormatter&) = delete;
    ~CalcFormatter();

    // "#n" replaced by name n when there is one (1-based, not null); other
    // references stay "#n". A "#" without a number stays as it is.
    static VokText ToDisplayText(const VokText& stored, DynPtrArray<VokText>* variableNames);
    // Rebuilds the stored form from the parsed tokens of the display text:
    // kind 1 words become their name in the first list, kind 2 words "#n",
    // kind 3 words their name in the third list; other tokens stay as typed.
    static VokText ToStoredText(const VokText& display, DynPtrArray<VokText>* firstKindNames,
                                DynPtrArray<VokText>* thirdKindNames,
                                DynPtrArray<TextToken>& tokens);

protected:
    DynPtrArray<VokText> m_operatorNames; // owning
    DynPtrArray<VokText> m_variableNames; // owning, entries may be null
    DynPtrArray<VokText> m_functionNames; // owning
    int32_t m_showFunctions;
};

#endif
