// SelectComboDlg: the small modal dialog that picks one entry of a list of
// texts (a fitting's option sets, the shape or side of a new end). The
// caller's index is the entry shown first and, after OK only, the one chosen.
#ifndef VOK_GUI_SELECTCOMBODLG_H
#define VOK_GUI_SELECTCOMBODLG_H

#include <cstdint>

#include "gui/dialogs/FormDialog.h"

class ComboBox;

class SelectComboDlg : public FormDialog
{
public:
    enum : int32_t { IdList = 3838, IdHeading = 3839 };
    // Ends a value list.
    static constexpr int32_t ListEnd = 2147483647;

    // values: text ids (or plain numbers with rawNumbers) up to ListEnd;
    // numbered entries read "1 text", "2 text", ...
    SelectComboDlg(Window* parent, int32_t captionText, int32_t headingText, const int32_t* values,
                   int32_t* result, bool numbered = false, bool rawNumbers = false);
    ~SelectComboDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    // Runs the dialog modally; true on OK, with the chosen index in result.
    static bool Choose(Window* parent, int32_t captionText, int32_t headingText,
                       const int32_t* values, int32_t& result);

    int32_t EntryCount() const { return count; }
    ComboBox* List() const { return list; }

private:
    int32_t captionText;
    int32_t headingText;
    const int32_t* values;
    int32_t* result;
    bool numbered;
    bool rawNumbers;
    int32_t count = 0;
    int32_t chosen = 0;
    ComboBox* list = nullptr;
};

#endif
