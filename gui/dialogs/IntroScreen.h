// IntroScreen: the splash window shown while the program starts: the start
// picture (or a drawn title card) over a band with the start-up step on the
// left and the version on the right. It closes itself on a one-second timer.
#ifndef VOK_GUI_DIALOGS_INTROSCREEN_H
#define VOK_GUI_DIALOGS_INTROSCREEN_H

#include "core/VokText.h"
#include "gui/window/Pane.h"

class Timer;
class wBitmap;

class IntroScreen : public Pane
{
public:
    typedef void (*StartupCallback)();

    // waitForOwner: close only after AllowClose, and draw a title card when
    // the picture is missing. The callback runs while the splash shows.
    IntroScreen(const char16_t* picturePath, int32_t minimumTicks, StartupCallback callback,
                const char16_t* caption, bool waitForOwner);
    ~IntroScreen() override;

    // Both repaint at once: the message loop may not run during start-up.
    void SetVersionText(const char16_t* text);
    void SetStatusText(const char16_t* text);
    void AllowClose() { m_mayClose = 1; }

    // The timer's callback; the user data is the screen.
    static int32_t TickTock(void* screen);

    LRESULT OnClose(const WinMessage& message) override;
    LRESULT OnPaint(const WinMessage& message) override;

    int32_t BandHeight() const { return m_bandHeight; }
    wBitmap* GetPicture() const { return m_picture; }
    Timer* GetTimer() const { return m_timer; }
    bool IsReady() const { return m_ready != 0; }
    int32_t MinimumTicks() const { return m_minimumTicks; }
    int32_t TickCount() const { return m_tickCount; }
    const VokText& StatusText() const { return m_status; }
    const VokText& VersionText() const { return m_version; }

private:
    void MakeTitleCard(const char16_t* caption);
    void Repaint();

    int32_t m_bandHeight;
    SIZE m_margin;
    VokText m_status;
    VokText m_version;
    wBitmap* m_picture;
    Timer* m_timer;
    int32_t m_ready;
    int32_t m_wait;
    int32_t m_mayClose;
    int32_t m_minimumTicks;
    int32_t m_tickCount;
};

#endif
