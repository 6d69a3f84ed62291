// FontChooser: the font dialog's record, its options and the choice.
#include "gui/dialogs/FontChooser.h"

#include <cstring>

#include "app/Application.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "gui/window/Window.h"

// The record points at the LOGFONTW inside this object, so both live and die together. A copied
// object would still point into the first one.
FontChooser::FontChooser(Window* owner, wFont* initial, COLORREF colour, bool show)
    : m_colour(0), m_result(0)
{
    memset(&m_record, 0, sizeof(m_record));
    memset(&m_logFont, 0, sizeof(m_logFont));
    m_record.lStructSize = sizeof(m_record);
    // The flag is set only when the font's description could be read; without it the dialog
    // ignores the zeroed LOGFONTW as a starting choice.
    if (initial && initial->Handle() &&
        GetObjectW(initial->Handle(), sizeof(m_logFont), &m_logFont) != 0)
        m_record.Flags |= CF_INITTOLOGFONTSTRUCT;
    m_record.Flags |= CF_SCREENFONTS | CF_EFFECTS;
    m_record.rgbColors = colour;
    m_record.hwndOwner = owner ? owner->Handle() : nullptr;
    m_record.lpLogFont = &m_logFont;
    if (show)
        Run();
}

void FontChooser::UsePrinter(Display* printer, bool alsoScreenFonts)
{
    if (!printer)
        return;
    // The device context is only borrowed from the printer display, which must therefore still
    // exist when Run opens the dialog.
    m_record.Flags |= CF_PRINTERFONTS;
    m_record.hDC = printer->GetDC();
    if (!alsoScreenFonts)
        m_record.Flags &= ~DWORD(CF_SCREENFONTS);
}

void FontChooser::SetEffects(bool on)
{
    if (on)
        m_record.Flags |= CF_EFFECTS;
    else
        m_record.Flags &= ~DWORD(CF_EFFECTS);
}

void FontChooser::LimitSize(int32_t minimum, int32_t maximum)
{
    m_record.Flags |= CF_LIMITSIZE;
    m_record.nSizeMin = minimum;
    m_record.nSizeMax = maximum;
}

int32_t FontChooser::Run()
{
    // The dialog may write into the record even when cancelled: what it
    // changed is put back then.
    LOGFONTW logFont = m_logFont;
    // The saved record holds the same lpLogFont address, so putting it back leaves the record
    // pointing at m_logFont.
    CHOOSEFONTW record = m_record;
    Application* app = *Application::Instance();
    if (app)
        app->SuspendHotKeys(nullptr);
    m_result = ChooseFontW(&m_record) ? 1 : 0;
    // Resumed before the result is looked at, so hot keys come back after a cancelled dialog too.
    if (app)
        app->ResumeHotKeys(nullptr);
    if (!m_result) {
        m_logFont = logFont;
        m_record = record;
    }
    return m_result;
}

wFont* FontChooser::GetFont() const
{
    if (!m_result)
        return nullptr;
    LOGFONTW copy = m_logFont;
    return new wFont(copy);
}

SIZE FontChooser::GetPointSize() const
{
    SIZE size;
    size.cx = 0;
    // A 12 point choice gives 120; before a confirmed run this is 0.
    size.cy = m_record.iPointSize;
    return size;
}
