#include "gui/dialogs/IntroScreen.h"

#include "app/Application.h"
#include "app/Timer.h"
#include "core/RGBColour.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wPen.h"
#include "gui/window/StdSize.h"

namespace {

Window* MainFrameOrNull()
{
    Application* app = *Application::Instance();
    return app ? app->MainFrame() : nullptr;
}

} // namespace

IntroScreen::IntroScreen(const char16_t* picturePath, int32_t minimumTicks,
                         StartupCallback callback, const char16_t* caption, bool waitForOwner)
    : Pane(MainFrameOrNull(), new StdSize(0), WS_POPUP | WS_DISABLED, 0), m_bandHeight(0),
      m_margin{ 0, 0 }, m_picture(nullptr), m_timer(nullptr), m_ready(0),
      m_wait(waitForOwner ? 1 : 0), m_mayClose(0), m_minimumTicks(minimumTicks), m_tickCount(0)
{
    SetText(caption ? caption : u"Intro");
    VokText file = FindImageFile(picturePath ? picturePath : u"");
    if (!file.IsEmpty()) {
        wBitmap* picture = wBitmap::LoadFile(file.CStr(), true, false);
        if (picture && picture->IsValid())
            m_picture = picture;
        else
            delete picture;
    }
    Display* display = GetDisplay();
    if (display)
        display->BeginPaint();
    // The band shows only under a loaded picture, not under a title card.
    const bool loaded = m_picture != nullptr;
    if (m_wait && !m_picture)
        MakeTitleCard(caption);
    DlgSize margin = DlgSize(2, 2).ToPixels();
    m_margin = SIZE{ margin.x, margin.y };
    if (loaded && display)
        m_bandHeight = display->GetTextExtent(u"X").cy + 2 * m_margin.cy;
    if (display)
        display->EndPaint();
    if (m_picture) {
        SIZE size = m_picture->GetSize();
        SetPosition(RECT{ 0, 0, size.cx, size.cy + m_bandHeight }, true, false);
        Centre(true, 0);
        Show(SW_SHOW);
        Invalidate(nullptr, true);
        Update();
    }
    m_timer = new Timer(this, &IntroScreen::TickTock, 1000, u"IntroScreen::TickTock", true);
    if (callback)
        callback();
    m_ready = 1;
}

IntroScreen::~IntroScreen()
{
    if (m_handle)
        ::ShowWindow(m_handle, SW_HIDE);
    delete m_picture;
    m_picture = nullptr;
    delete m_timer;
    m_timer = nullptr;
}

void IntroScreen::MakeTitleCard(const char16_t* caption)
{
    Display screen;
    screen.BeginPaint();
    DlgSize minimum = DlgSize(150, 80).ToPixels();
    DlgSize margin = DlgSize(2, 2).ToPixels();
    VokText title(u"Orvane");
    if (caption) {
        title += u" ";
        title += caption;
    }
    LOGFONTW logFont;
    GetSystemLogFont(1, &logFont);
    logFont.lfHeight *= 2;
    wFont* font = new wFont(logFont);
    screen.PushFont(font);
    SIZE text = screen.GetTextExtent(title.CStr());
    delete screen.PopFont();
    SIZE card = { text.cx + 2 * margin.x, text.cy + 2 * margin.y };
    if (card.cx < minimum.x)
        card.cx = minimum.x;
    if (card.cy < minimum.y)
        card.cy = minimum.y;

    wBitmap* picture = new wBitmap(card, &screen);
    if (picture->IsValid()) {
        RGBColour frame(0xAA5599u);
        RGBColour top(0, 0, 0);
        top.Blend(RGBColour(128, 128, 128), 50);
        RGBColour bottom = frame;
        bottom.Blend(RGBColour(255, 255, 255), 50);
        BitmapDisplay surface(picture, &screen);
        surface.PushFont(new wFont(logFont));
        IntRect whole(0, 0, card.cx, card.cy);
        surface.FillGradientV(whole, top, bottom, 1);
        surface.PushPen(new wPen(frame, PS_SOLID, 3));
        IntRect outline(0, 0, card.cx - 1, card.cy - 1);
        surface.DrawOutline(outline);
        surface.SetBkMode(TRANSPARENT);
        surface.SetTextColour(RGBColour(255, 255, 255));
        surface.DrawTextInRect(whole, title.CStr(), 0, 0, DT_NOPREFIX);
        delete surface.PopPen();
        delete surface.PopFont();
        surface.SetBitmap(nullptr);
        m_picture = picture;
    } else {
        delete picture;
    }
    screen.EndPaint();
}

void IntroScreen::Repaint()
{
    Invalidate(nullptr, false);
    Update();
}

void IntroScreen::SetVersionText(const char16_t* text)
{
    m_version = text ? text : u"";
    Repaint();
}

void IntroScreen::SetStatusText(const char16_t* text)
{
    m_status = text ? text : u"";
    Repaint();
}

int32_t IntroScreen::TickTock(void* data)
{
    IntroScreen* screen = static_cast<IntroScreen*>(data);
    if (!screen)
        return 0;
    if (!screen->m_wait || screen->m_mayClose) {
        ++screen->m_tickCount;
        if (screen->m_tickCount >= screen->m_minimumTicks && screen->m_handle)
            SendMessageW(screen->m_handle, WM_CLOSE, 0, 0);
    } else {
        // Waiting for the owner: the first tick after AllowClose closes.
        screen->m_minimumTicks = 1;
        screen->m_tickCount = 0;
    }
    return 1;
}

LRESULT IntroScreen::OnClose(const WinMessage&)
{
    if (m_handle)
        ::ShowWindow(m_handle, SW_HIDE);
    delete m_picture;
    m_picture = nullptr;
    delete m_timer;
    m_timer = nullptr;
    return 0;
}

LRESULT IntroScreen::OnPaint(const WinMessage&)
{
    Display* display = GetDisplay();
    if (!m_picture || !display)
        return 1;
    display->BeginPaint();
    display->DrawBitmap(IntPoint(0, 0), m_picture, SRCCOPY, true);
    if (m_bandHeight <= 0) {
        display->EndPaint();
        return 1;
    }
    RECT client = GetClientRect();
    IntRect band(client.left, client.bottom - m_bandHeight, client.right, client.bottom);
    wBrush* grey = new wBrush(RGBColour(128, 128, 128));
    display->FillRect(band, grey);
    delete grey;
    band.left += m_margin.cx;
    band.right -= m_margin.cx;
    display->SetBkMode(TRANSPARENT);
    display->SetTextColour(RGBColour(255, 255, 255));
    const uint32_t flags = DT_NOPREFIX | DT_NOCLIP;
    if (!m_version.IsEmpty()) {
        SIZE size = display->GetTextExtent(m_version.CStr());
        IntRect version(band.right - 2 * m_margin.cx - size.cx, band.top, band.right, band.bottom);
        band.right = version.left;
        display->DrawTextInRect(version, m_version.CStr(), 1, 0, flags);
    }
    if (!m_status.IsEmpty()) {
        VokText status = m_status + u"...";
        display->DrawTextInRect(band, status.CStr(), 2, 0, flags);
    }
    display->EndPaint();
    return 1;
}
