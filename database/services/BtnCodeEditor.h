// BtnCodeEditor: the edit of a list of button codes, one code a line, that
// offers the built-in fitting-kind codes and the button names of the
// service's template as prompts while typing.
#ifndef VOK_DATABASE_SERVICES_BTNCODEEDITOR_H
#define VOK_DATABASE_SERVICES_BTNCODEEDITOR_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/controls/PromptedEdit.h"

// The working text lives in a base of its own so that it exists before the
// edit binds to it.
struct BtnCodeEditorText
{
    VokText workingText;
};

class BtnCodeEditor : private BtnCodeEditorText, public PromptedEdit
{
public:
    static constexpr int32_t BuiltInCodeCount = 19;

    // The bound list and the names stay the caller's; names may be null.
    BtnCodeEditor(DialogFrame* dialog, int32_t controlId, DynPtrArray<VokText>* codes,
                  const DynPtrArray<VokText>* names);
    BtnCodeEditor(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                  DynPtrArray<VokText>* codes, const DynPtrArray<VokText>* names);
    ~BtnCodeEditor() override;

    int32_t Load() override;
    int32_t Save() override;

    // The built-in fitting-kind codes in kind order.
    static const char16_t* BuiltInCode(int32_t index);
    // Splits at line feeds and commas; pieces trimmed of blanks and tabs,
    // no empty codes. Appends to codes.
    static void SplitCodes(const VokText& text, DynPtrArray<VokText>& codes);

    const DynPtrArray<VokText>& Prompts() const { return m_prompts; }
    const VokText& WorkingText() const { return workingText; }

private:
    void BuildPrompts();

    DynPtrArray<VokText>* m_codes;
    const DynPtrArray<VokText>* m_names;
    DynPtrArray<VokText> m_prompts{true};
    int32_t m_flag = 1;
};

#endif
