/*
 * Edits a working copy of a report font and touches the caller's font only when the dialog is
 * accepted. The two buttons change the copy and then refresh the display from it. The width exists
 * twice, as a factor in the copy and as the choice shared with the radio buttons: ShowFont derives
 * the choice from the factor, TakeWidthChoice the factor from the choice. A handler that wants to
 * keep the user's choice must therefore take it before showing the font.
 */
#include "reports/print/EditReportFont.h"

#include <windows.h>

#include <memory>

#include "app/ResourceTexts.h"
#include "gui/controls/RadioGroup.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/FontChooser.h"
#include "gui/draw/wFont.h"
#include "gui/resources/VokResources.h"
#include "reports/print/PrinterDisplay.h"

EditReportFont::EditReportFont(Window* parent, ReportFont* font, PrinterDisplay* printer)
    : FormDialog(parent, ResourceRef(IDD_EDIT_REPORT_FONT, GetGuiResourceModule().CStr()), true,
                 true),
      m_font(font), m_printer(printer), m_widthChoice(1), m_widths(nullptr), m_text(nullptr)
{
    if (font)
        m_work.Assign(*font);
    m_work.Normalise();
    // A factor of 0.8 gives choice 0, exactly 1 gives 1, and 1.2 gives 2.
    m_widthChoice = m_work.widthFactor < 1 ? 0 : m_work.widthFactor > 1 ? 2 : 1;
    SetPlacementName(u"Edit Report Font");
}

EditReportFont::~EditReportFont()
{
}

double EditReportFont::WidthFactorOf(int32_t choice)
{
    switch (choice) {
    case 0: return ReportFont::Narrow;
    case 1: return ReportFont::Normal;
    case 2: return ReportFont::Wide;
    }
    // Not a usable factor but a sign of a bad choice: TakeWidthChoice then keeps the old factor,
    // and Accept refuses.
    return 0;
}

LRESULT EditReportFont::SetUpControls(const WinMessage&)
{
    SetText(u"Edit Report Font");
    // The group works directly on m_widthChoice, so Load and Save need no value passed.
    m_widths = new RadioGroup(this, IDC_REPORTFONT_WIDTHS, IDC_REPORTFONT_NARROW,
                              IDC_REPORTFONT_WIDE, &m_widthChoice);
    m_text = new TextEdit(this, IDC_REPORTFONT_TEXT);
    BindButton(this, &EditReportFont::OnChooseFont, IDC_REPORTFONT_CHOOSE);
    BindButton(this, &EditReportFont::OnDefaultFont, IDC_REPORTFONT_DEFAULT);
    ShowFont();
    SetFlags(Flags() | CentreOnParentToo);
    return 0;
}

void EditReportFont::ShowFont()
{
    m_widthChoice = m_work.widthFactor < 1 ? 0 : m_work.widthFactor > 1 ? 2 : 1;
    if (m_text) {
        VokText shown;
        shown.Format(u"%s x %i (pt)", m_work.faceName.CStr(), int(m_work.pointSize));
        m_text->SetText(shown.CStr());
    }
    if (m_widths)
        m_widths->Load();
}

void EditReportFont::TakeWidthChoice()
{
    if (m_widths)
        m_widths->Save();
    double factor = WidthFactorOf(m_widthChoice);
    if (factor != 0)
        m_work.widthFactor = factor;
}

LRESULT EditReportFont::OnChooseFont(const WinMessage&)
{
    // ShowFont below resets the choice from the copy's factor, so a button picked since the last
    // refresh would be lost without this.
    TakeWidthChoice();
    std::unique_ptr<wFont> screenFont(m_work.CreateFont(nullptr, false));
    FontChooser chooser(this, screenFont.get(), 0, false);
    chooser.SetEffects(false);
    if (m_printer && m_printer->GetDC())
        chooser.UsePrinter(m_printer, false);
    if (chooser.Run()) {
        const LOGFONTW& chosen = chooser.GetLogFont();
        // One element more than LF_FACESIZE, so a name that fills the whole field still ends in a
        // zero.
        char16_t face[LF_FACESIZE + 1];
        for (int32_t i = 0; i < LF_FACESIZE; ++i)
            face[i] = char16_t(chosen.lfFaceName[i]);
        face[LF_FACESIZE] = 0;
        m_work.faceName = face;
        // The chooser reports tenths of a point: 120 becomes 12.
        m_work.pointSize = chooser.GetPointSize().cy / 10;
        m_work.Normalise();
        ShowFont();
    }
    return 1;
}

LRESULT EditReportFont::OnDefaultFont(const WinMessage&)
{
    // The user's width choice is not taken first, as the defaults replace the copy's values and
    // ShowFont resets the buttons.
    m_work.SetDefaults();
    ShowFont();
    return 1;
}

int32_t EditReportFont::Accept()
{
    int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    // Read from the choice and not from the copy, whose factor may be older than the last button
    // picked.
    double factor = WidthFactorOf(m_widthChoice);
    if (factor == 0) {
        // The base class has already agreed at this point, so its accepted mark is withdrawn; the
        // caller's font is still unchanged.
        m_accepted = 0;
        return 1;
    }
    if (m_font) {
        m_font->faceName = m_work.faceName;
        m_font->pointSize = m_work.pointSize;
        m_font->widthFactor = factor;
    }
    return 0;
}
