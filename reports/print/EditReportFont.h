// EditReportFont: the dialog that edits a ReportFont: its face and size
// through the system's font dialog, and its character width (narrow, normal
// or wide). It works on a copy that is written back on OK.
#ifndef VOK_REPORTS_EDITREPORTFONT_H
#define VOK_REPORTS_EDITREPORTFONT_H

#include <cstdint>

#include "gui/dialogs/FormDialog.h"
#include "reports/print/ReportFont.h"

class PrinterDisplay;
class RadioGroup;
class TextEdit;

class EditReportFont : public FormDialog
{
public:
    // With a printer the font dialog offers only that printer's fonts.
    EditReportFont(Window* parent, ReportFont* font, PrinterDisplay* printer = nullptr);
    ~EditReportFont() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    // Refused (1) while a control refuses or the width choice is not 0-2.
    int32_t Accept() override;

    LRESULT OnChooseFont(const WinMessage& message);
    LRESULT OnDefaultFont(const WinMessage& message);

    // 0 narrow, 1 normal, 2 wide.
    int32_t WidthChoice() const { return m_widthChoice; }
    void SetWidthChoice(int32_t choice) { m_widthChoice = choice; }
    const ReportFont& Working() const { return m_work; }
    // The width factor of a choice; 0 for a choice outside 0-2.
    static double WidthFactorOf(int32_t choice);

private:
    // Shows the face and size, and the width choice the factor gives.
    void ShowFont();
    // The buttons' choice into the copy's width factor.
    void TakeWidthChoice();

    ReportFont* m_font;
    PrinterDisplay* m_printer;
    ReportFont m_work;
    int32_t m_widthChoice;
    RadioGroup* m_widths;
    TextEdit* m_text;
};

#endif
