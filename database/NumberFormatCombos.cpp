/*
 * Builds the sample texts for number formats and decimal places and fills two combos with them.
 * Each Fill passes its kind and first code to FillNumberCombo, which asks NumberFormatSample for
 * one code after another until an empty text ends the list. A new code therefore has to follow the
 * last one without a gap.
 */
#include "database/NumberFormatCombos.h"

#include "core/UiText.h"

VokText NumberFormatSample(int32_t kind, int32_t code)
{
    VokText text;
    if (code == -1 && (kind == 0 || kind == 1))
        return VokText(UiText(1604));
    if (kind == 0) {
        // All five samples show the same length, 15.5 inches: 1'-3.50" is 12 + 3.5.
        switch (code) {
        case 1: text.Format(u"%s 1.55E+01", UiText(9204)); break;
        case 2: text.Format(u"%s 15.50", UiText(6192)); break;
        case 3: text.Format(u"%s 1'-3.50\"", UiText(9205)); break;
        case 4: text.Format(u"%s 1'-3 1/2\"", UiText(5191)); break;
        case 5: text.Format(u"%s 15 1/2\"", UiText(6193)); break;
        default: break;
        }
        return text;
    }
    // The code is the index into samples, so the limit of 8 and the nine texts must change
    // together.
    if (kind == 1 && code >= 0 && code <= 8) {
        static const char16_t* const samples[] = {u"0",      u"0.1",     u"0.12",
                                                  u"0.123",  u"0.1234",  u"0.12345",
                                                  u"0.123456", u"0.1234567", u"0.12345678"};
        return VokText(samples[code]);
    }
    return text;
}

namespace {

void FillNumberCombo(ComboBox* combo, int32_t kind, int32_t first)
{
    combo->SetItemDataBinding(1);
    combo->ResetContent();
    // For formats this runs through -1, 0 (empty, skipped) and 1 to 5, and stops at 6; for
    // precisions it runs from -1 to 8 and stops at 9.
    for (int32_t code = first;; ++code) {
        const VokText text = NumberFormatSample(kind, code);
        if (text.IsEmpty()) {
            // The format list's default entry is optional; its codes start at 1.
            if (code < 1)
                continue;
            break;
        }
        // The code goes along as item data because it differs from the order of adding: precision
        // 0 is added second.
        combo->AddItem(text.CStr(), code);
    }
    combo->Load();
}

} // namespace

FormatCombo::FormatCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable)
    : ComboBox(dialog, controlId, variable)
{
    Fill();
}

FormatCombo::FormatCombo(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                         int32_t* variable)
    : ComboBox(parent, layout, style, controlId, variable)
{
    Fill();
}

void FormatCombo::Fill()
{
    FillNumberCombo(this, 0, -1);
}

PrecisionCombo::PrecisionCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable)
    : ComboBox(dialog, controlId, variable)
{
    Fill();
}

PrecisionCombo::PrecisionCombo(Window* parent, StdSize* layout, uint32_t style,
                               int32_t controlId, int32_t* variable)
    : ComboBox(parent, layout, style, controlId, variable)
{
    Fill();
}

void PrecisionCombo::Fill()
{
    FillNumberCombo(this, 1, -1);
}
