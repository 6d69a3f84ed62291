// FontChooser: the Windows font dialog with its record kept, so that the
// caller can set options before running it and read the choice afterwards.
#ifndef VOK_GUI_DIALOGS_FONTCHOOSER_H
#define VOK_GUI_DIALOGS_FONTCHOOSER_H

#include <windows.h>
#include <commdlg.h>

#include <cstdint>

class Display;
class Window;
class wFont;

class FontChooser
{
public:
    // With an initial font the dialog starts on it; show runs it at once.
    FontChooser(Window* owner, wFont* initial, COLORREF colour, bool show);
    FontChooser(const FontChooser&) = delete;
    FontChooser& operator=(const FontChooser&) = delete;

    // Offers the printer's fonts; without screen fonts only those.
    void UsePrinter(Display* printer, bool alsoScreenFonts);
    void SetEffects(bool on);
    void SetWysiwyg() { m_record.Flags |= CF_WYSIWYG; }
    void NoSimulations() { m_record.Flags |= CF_NOSIMULATIONS; }
    void TrueTypeOnly() { m_record.Flags |= CF_TTONLY; }
    void ScalableOnly() { m_record.Flags |= CF_SCALABLEONLY; }
    void LimitSize(int32_t minimum, int32_t maximum);

    // Hot keys are suspended while the dialog is open. A cancelled dialog
    // leaves the font and colour as they were. Non-zero when confirmed.
    int32_t Run();
    int32_t Result() const { return m_result; }

    // A new font (the caller's) of the choice; null unless confirmed.
    wFont* GetFont() const;
    const LOGFONTW& GetLogFont() const { return m_logFont; }
    COLORREF GetColour() const { return m_record.rgbColors; }
    // (0, size in tenths of a point).
    SIZE GetPointSize() const;
    const CHOOSEFONTW& Record() const { return m_record; }

    bool IsBold() const { return (m_record.nFontType & BOLD_FONTTYPE) != 0; }
    bool IsItalic() const { return (m_record.nFontType & ITALIC_FONTTYPE) != 0; }
    bool IsRegular() const { return (m_record.nFontType & REGULAR_FONTTYPE) != 0; }
    bool IsScreenFont() const { return (m_record.nFontType & SCREEN_FONTTYPE) != 0; }
    bool IsPrinterFont() const { return (m_record.nFontType & PRINTER_FONTTYPE) != 0; }
    bool IsSimulated() const { return (m_record.nFontType & SIMULATED_FONTTYPE) != 0; }

private:
    CHOOSEFONTW m_record;
    LOGFONTW m_logFont;
    COLORREF m_colour;
    int32_t m_result;
};

#endif
