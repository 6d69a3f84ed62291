/*
 * Lets the user edit a list of codes as one text, with prompts from the built-in fitting names and
 * an optional list of further names. Load builds the prompts, joins the codes into workingText and
 * passes on to the base class. Save goes the other way and replaces the caller's list with the
 * pieces of the text.
 */
#include "database/services/BtnCodeEditor.h"

#include <windows.h>

#include "design/FittingKind.h"

namespace {

// The fitting kinds 1 to 21 of the button lookup, without the plain inline
// kind (7) and the kind that has no name.
struct BtnBuiltInNames
{
    BtnBuiltInNames()
    {
        int32_t n = 0;
        // n moves only for names that are kept, so an index is not a kind: if kinds 1 to 6 all
        // have names, kind 8 lands at index 6.
        for (int32_t kind = 1; kind < FittingKindCount && n < BtnCodeEditor::BuiltInCodeCount;
             ++kind) {
            VokText name = FittingKindName(kind);
            if (kind != 7 && !name.IsEmpty())
                text[n++] = name;
        }
    }
    VokText text[BtnCodeEditor::BuiltInCodeCount];
};

const BtnBuiltInNames& BtnBuiltInCodes()
{
    static const BtnBuiltInNames names;
    return names;
}

const int32_t kPromptListKind = 0;

bool IsBtnCodeSeparator(char16_t c)
{
    return c == u'\n' || c == u',';
}

} // namespace

BtnCodeEditor::BtnCodeEditor(DialogFrame* dialog, int32_t controlId, DynPtrArray<VokText>* codes,
                             const DynPtrArray<VokText>* names)
    : PromptedEdit(dialog, controlId, &workingText, 1, 1), m_codes(codes), m_names(names)
{
    // Load reads both list pointers, so they must be set by now. The lists are not copied and must
    // outlive the editor.
    Load();
}

BtnCodeEditor::BtnCodeEditor(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                             DynPtrArray<VokText>* codes, const DynPtrArray<VokText>* names)
    : PromptedEdit(parent, layout, style, controlId, &workingText, 1, 1), m_codes(codes),
      m_names(names)
{
    Load();
}

BtnCodeEditor::~BtnCodeEditor()
{
    ClearWordLists();
}

const char16_t* BtnCodeEditor::BuiltInCode(int32_t index)
{
    return index >= 0 && index < BuiltInCodeCount ? BtnBuiltInCodes().text[index].CStr() : nullptr;
}

void BtnCodeEditor::BuildPrompts()
{
    // The registered word list points to m_prompts, so it is dropped before the texts are deleted.
    ClearWordLists();
    m_prompts.DeleteAll();
    for (int32_t i = 0; i < BuiltInCodeCount; ++i)
        m_prompts.InsertAt(new VokText(BtnBuiltInCodes().text[i]), -1);
    if (m_names) {
        DynPtrArray<VokText>& names = const_cast<DynPtrArray<VokText>&>(*m_names);
        for (int32_t i = 0; i < names.Count(); ++i) {
            VokText* name = names.At(i);
            if (!name)
                continue;
            // Comparing with the prompts gathered so far also catches a name that occurs twice in
            // m_names.
            bool taken = false;
            for (int32_t p = 0; p < m_prompts.Count() && !taken; ++p)
                taken = m_prompts.At(p)->EqualsExact(*name);
            if (!taken)
                m_prompts.InsertAt(new VokText(*name), -1);
        }
    }
    AddWordList(kPromptListKind, &m_prompts, 0, 0);
}

int32_t BtnCodeEditor::Load()
{
    BuildPrompts();
    workingText.Clear();
    // Without a window there is no style to ask, so several lines are assumed.
    const bool multiLine = !m_handle || (GetStyle() & ES_MULTILINE) != 0;
    if (m_codes) {
        for (int32_t i = 0; i < m_codes->Count(); ++i) {
            if (i > 0)
                workingText.AppendChar(multiLine ? u'\n' : u' ');
            if (VokText* code = m_codes->At(i))
                workingText.Append(*code);
        }
    }
    return PromptedEdit::Load();
}

int32_t BtnCodeEditor::Save()
{
    // The base class goes first; if it returns 0, the caller's list stays untouched.
    const int32_t result = PromptedEdit::Save();
    if (!result || !m_codes)
        return result;
    m_codes->DeleteAll();
    SplitCodes(workingText, *m_codes);
    return result;
}

// Appends to codes without clearing it. The text " A 1 ,,B" yields "A 1" and "B": inner blanks
// stay and empty pieces vanish.
void BtnCodeEditor::SplitCodes(const VokText& text, DynPtrArray<VokText>& codes)
{
    const int32_t n = text.Length();
    const char16_t* s = text.CStr();
    int32_t i = 0;
    while (i < n) {
        while (i < n && IsBtnCodeSeparator(s[i]))
            ++i;
        if (i >= n)
            break;
        int32_t end = i;
        while (end < n && !IsBtnCodeSeparator(s[end]))
            ++end;
        // Blanks and tabs at both ends go; a CR of a CR LF line end too.
        int32_t first = i;
        int32_t last = end;
        while (first < last && (s[first] == u' ' || s[first] == u'\t' || s[first] == u'\r'))
            ++first;
        while (last > first && (s[last - 1] == u' ' || s[last - 1] == u'\t' || s[last - 1] == u'\r'))
            --last;
        // A piece of blanks alone is no code either.
        if (last > first) {
            VokText* code = new VokText();
            for (int32_t k = first; k < last; ++k)
                code->AppendChar(s[k]);
            codes.InsertAt(code, -1);
        }
        // end lies beyond i, on a separator or at the end of the text, so each round advances.
        i = end;
    }
}
