// RecordComboFixture: a dialog with one drop-down list and UI texts "T<id>",
// for the tests of the record combos; Rows lists a combo's rows with group
// headings in brackets.
#ifndef VOK_DATABASE_TESTS_RECORDCOMBOFIXTURE_H
#define VOK_DATABASE_TESTS_RECORDCOMBOFIXTURE_H

#include <windows.h>

#include <string>

#include "core/UiText.h"
#include "core/VokText.h"
#include "gui/dataviews/ReportViewCombo.h"
#include "gui/tests/ControlFixture.h"

// Derived tests get an open dialog from SetUp, with their numbered texts already in force.
class RecordComboFixture : public ControlFixture
{
protected:
    static constexpr int ComboId = 100;

    // The texts are static so that the returned pointer stays valid after the call. Each is
    // formatted on first use, and a number outside 0 to 4999 gives an empty text.
    static const char16_t* NumberedText(int32_t id)
    {
        static VokText texts[5000];
        if (id < 0 || id >= 5000)
            return u"";
        if (texts[id].IsEmpty())
            texts[id].Format(u"T%d", id);
        return texts[id].CStr();
    }

    void SetUp() override
    {
        ControlFixture::SetUp();
        // The text source is swapped before the dialog opens, so texts fetched during opening are
        // numbered too; the old one is kept for TearDown.
        m_previousTexts = SetUiTextSource(NumberedText);
        m_template.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_TABSTOP, 5, 5, 100,
                        12, ComboId, u"");
        Open();
    }
    void TearDown() override
    {
        SetUiTextSource(m_previousTexts);
        ControlFixture::TearDown();
    }

    // Reads the first text of each row: a heading A with rows B and C gives "[A],B,C", and an
    // empty combo gives an empty string.
    static std::string Rows(const ReportViewCombo& combo)
    {
        std::string out;
        for (int32_t i = 0; i < combo.RowCount(); ++i) {
            const ReportComboRow* row = combo.RowAt(i);
            VokText text = const_cast<ReportComboRow*>(row)->texts.At(0);
            if (!out.empty())
                out += ",";
            out += row->isGroup ? "[" : "";
            for (const char16_t* s = text.CStr(); *s; ++s)
                out += static_cast<char>(*s);
            out += row->isGroup ? "]" : "";
        }
        return out;
    }

    UiTextSource m_previousTexts = nullptr;
};

#endif
