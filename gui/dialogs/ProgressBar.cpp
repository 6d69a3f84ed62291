// ProgressBar: nested stages combined into one percentage, drawn directly
// on the bar's display whenever the percentage crosses a granularity step.

#include "gui/dialogs/ProgressBar.h"

#include <windows.h>

#include "app/Application.h"
#include "core/IntRect.h"
#include "core/RGBColour.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

namespace {

// wParam of VokMsgProgressUpdate: what the bar's thread is asked to do.
enum : WPARAM {
    ProgressSetRange = 0, // lParam: {total, position} of the innermost stage
    ProgressOpenStage = 1, // lParam: {steps, 0}
    ProgressCloseStage = 2 // lParam unused
};

// The pump gives up (and stays off) after this long in one loop.
const DWORD PumpLimitMs = 500;

void FillSystemColour(Display* display, const IntRect& rect, int32_t colourIndex)
{
    wBrush brush(RGBColour(GetSysColor(colourIndex)));
    display->FillRect(rect, &brush);
}

} // namespace

ProgressBar::ProgressBar(Window* parent, StdSize* layout, uint32_t style, int32_t granularity)
    : Pane(parent, layout, style | WS_CHILD | WS_BORDER, 0), m_blankWhenSingle(0), m_pump(0),
      m_stages(true), m_crossThread(0), m_percent(0.0), m_granularity(granularity)
{
    if (GetDisplay())
        GetDisplay()->SetBkMode(TRANSPARENT);
    LOGFONTW logFont;
    GetSystemLogFont(4, &logFont);
    SetFont(new wFont(logFont), false, true);
    // The base stage of one step stays at index 0 until the destructor: CloseStage removes a stage
    // only while there is more than one.
    m_stages.InsertAt(new ProgressStage{1.0, 0.0}, 0);
    // Both messages lead into OnCustomMessage, which runs on the thread that owns the window; this
    // is how calls from another thread reach the stage list.
    AddHandler(Bind(this, &ProgressBar::OnCustomMessage), VokMsgProgressUpdate);
    AddHandler(Bind(this, &ProgressBar::OnCustomMessage), VokMsgProgressQuery);
}

ProgressBar::~ProgressBar()
{
    m_stages.DeleteAll();
}

// This setter and the two below return the former value, so a caller can put it back after its own
// work.
int32_t ProgressBar::SetBlankWhenSingle(int32_t on)
{
    int32_t previous = m_blankWhenSingle;
    m_blankWhenSingle = on;
    return previous;
}

int32_t ProgressBar::SetPump(int32_t on)
{
    int32_t previous = m_pump;
    m_pump = on;
    return previous;
}

int32_t ProgressBar::SetCrossThread(int32_t on)
{
    int32_t previous = m_crossThread;
    m_crossThread = on;
    return previous;
}

// With cross-thread set the stage list is changed on the bar's thread too,
// so that a paint there never sees it half-changed.
void ProgressBar::BeginStage(double steps)
{
    if (!m_crossThread) {
        OpenStage(steps);
        return;
    }
    // The array lives on this stack. That works because SendMessageW returns only after the
    // handler has finished; a posted message would leave a dangling pointer.
    double values[2] = {steps, 0.0};
    if (m_handle)
        SendMessageW(m_handle, VokMsgProgressUpdate, ProgressOpenStage,
                     reinterpret_cast<LPARAM>(values));
}

void ProgressBar::EndStage()
{
    if (!m_crossThread) {
        CloseStage();
        return;
    }
    if (m_handle)
        SendMessageW(m_handle, VokMsgProgressUpdate, ProgressCloseStage, 0);
}

void ProgressBar::OpenStage(double steps)
{
    if (m_stages.Count() == 0)
        return;
    m_stages.InsertAt(new ProgressStage{steps, 0.0}, m_stages.Count());
    // A new stage starts at 0 and adds nothing yet, so the percentage stays where the outer stages
    // put it.
    Recalc(steps, 0.0);
}

void ProgressBar::CloseStage()
{
    if (m_stages.Count() == 0)
        return;
    // Read before Recalc, which may pump messages.
    double total = m_stages.Last()->total;
    // A pumped message may have deleted the bar with its window.
    HWND own = m_handle;
    // The stage is first drawn as complete, however far its steps had come.
    Recalc(total, total);
    if (own && !IsWindow(own))
        return;
    if (m_stages.Count() > 1)
        m_stages.RemoveAt(m_stages.Count() - 1, true);
    // The bar goes back to the outer stage's own position, as closing does not advance it; the
    // caller does that with Step. With an outer stage at 1 of 4, a full inner stage shows 50
    // percent, closing it gives 25, and Step brings 50 again.
    Recalc(m_stages.Last()->total, m_stages.Last()->position);
}

void ProgressBar::Step()
{
    SetStagePos(GetStagePos() + 1.0);
}

void ProgressBar::SetStagePos(double position)
{
    double total;
    if (m_crossThread) {
        // The defaults remain in place when the handler has no stage to report. Only the total is
        // used here, as the position comes from the caller.
        double values[2] = {1.0, 0.0};
        if (!m_handle)
            return;
        SendMessageW(m_handle, VokMsgProgressQuery, 0, reinterpret_cast<LPARAM>(values));
        total = values[0];
    } else {
        total = m_stages.Count() ? m_stages.Last()->total : 1.0;
    }
    Update(total, position);
}

void ProgressBar::SetRangePos(double total, double position)
{
    Update(total, position);
}

void ProgressBar::Refresh()
{
    if (m_crossThread) {
        double values[2] = {1.0, 0.0};
        if (!m_handle)
            return;
        SendMessageW(m_handle, VokMsgProgressQuery, 0, reinterpret_cast<LPARAM>(values));
        Update(values[0], values[1]);
        return;
    }
    if (m_stages.Count())
        Update(m_stages.Last()->total, m_stages.Last()->position);
}

double ProgressBar::GetStagePos()
{
    if (m_crossThread) {
        double values[2] = {1.0, 0.0};
        if (m_handle)
            SendMessageW(m_handle, VokMsgProgressQuery, 0, reinterpret_cast<LPARAM>(values));
        // Without a window nothing was sent, and the default position 0 is returned.
        return values[1];
    }
    return m_stages.Count() ? m_stages.Last()->position : 0.0;
}

void ProgressBar::Update(double total, double position)
{
    // The switch between direct and sent changes is made here. The handler calls Recalc and not
    // Update, because with m_crossThread still set Update would send the same message again
    // without end.
    if (m_crossThread) {
        double values[2] = {total, position};
        if (m_handle)
            SendMessageW(m_handle, VokMsgProgressUpdate, ProgressSetRange,
                         reinterpret_cast<LPARAM>(values));
        return;
    }
    Recalc(total, position);
}

void ProgressBar::Recalc(double total, double position)
{
    if (m_stages.Count() == 0)
        return;
    double previous = m_percent;
    // The limits also protect the divisions by m_granularity below from zero.
    if (m_granularity < 1)
        m_granularity = 1;
    if (m_granularity > 100)
        m_granularity = 100;

    double percent = 0.0;
    double factor = 1.0;
    int32_t inner = m_stages.Count() - 1;
    // Each outer stage adds its finished part and shrinks the share left to the stages inside it.
    // With stages at 1 of 4, 1 of 2 and 5 of 10, the first adds 25 and leaves a factor of 0.25,
    // the second adds 12.5 and leaves 0.125, and the innermost adds 6.25, which makes 43.75
    // percent.
    for (int32_t i = 0; i < inner; ++i) {
        ProgressStage* stage = m_stages.At(i);
        // An outer stage of no steps adds nothing and does not scale the rest.
        if (stage->total > 0.0) {
            percent += stage->position / stage->total * 100.0 * factor;
            factor *= 1.0 / stage->total;
        }
    }
    // The total is corrected first because the position is then limited to it: 7 of 5 counts as 5
    // of 5, and a total of 0 counts as 1.
    if (total <= 0.0)
        total = 1.0;
    if (position > total)
        position = total;
    percent += position / total * 100.0 * factor;
    if (percent < 0.0)
        percent = 0.0;
    if (percent > 100.0)
        percent = 100.0;
    // The new state is stored even when nothing is repainted, and before OnPaint, which draws from
    // m_percent.
    ProgressStage* stage = m_stages.At(inner);
    stage->total = total;
    stage->position = position;
    m_percent = percent;

    // Compares whole granularity steps. With a granularity of 5, going from 12 to 14.9 stays in
    // step 2 and paints nothing, while 15 enters step 3 and paints. A step backwards paints as
    // well.
    if (static_cast<int32_t>(previous / m_granularity) ==
        static_cast<int32_t>(percent / m_granularity))
        return;

    WinMessage paint = {m_handle, 0, 0, WM_PAINT};
    // Painted directly and not by invalidating, so the bar moves while the working thread handles
    // no messages.
    OnPaint(paint);
    // Pumping comes last because a dispatched message may delete the bar. With cross-thread set
    // there is no pumping, as Recalc is then running inside a message sent to the bar.
    if (!m_crossThread && m_pump)
        PumpMessages();
}

void ProgressBar::PumpMessages()
{
    Application* app = *Application::Instance();
    Window* frame = app ? app->MainFrame() : nullptr;
    HWND frameHandle = frame ? frame->Handle() : nullptr;
    if (!frameHandle || !m_handle)
        return;
    MSG queued;
    // The pump message is an end mark in the frame's queue: the loop below stops when it takes the
    // mark out, after the messages posted ahead of it. Looking without removing keeps a second
    // mark from being queued while one is waiting.
    if (!PeekMessageW(&queued, frameHandle, VokMsgProgressPump, VokMsgProgressPump,
                      PM_NOREMOVE))
        PostMessageW(frameHandle, VokMsgProgressPump, 0, 0);

    // A dispatched message may delete the bar: its window handle tells,
    // and nothing of the object is touched once the window is gone.
    HWND own = m_handle;
    DWORD start = GetTickCount();
    while (own && IsWindow(own)) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == VokMsgProgressPump && msg.hwnd == frameHandle)
                return;
            if (msg.message == WM_QUIT) {
                // Left for the message loop that owns it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateAcceleratorW(msg.hwnd, nullptr, &msg);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (!IsWindow(own))
                return;
        }
        // Gives up the rest of the time slice, so that waiting for the mark does not hold back
        // other threads.
        Sleep(0);
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x64
        // it gives 356.
        if (GetTickCount() - start > PumpLimitMs) {
            // Stays off until SetPump turns it on again, so a slow queue costs the work this delay
            // once and not at every step.
            m_pump = 0;
            return;
        }
    }
}

LRESULT ProgressBar::OnCustomMessage(const WinMessage& message)
{
    // Points into the sender's array, which is valid only during this call; nothing may keep the
    // pointer.
    double* values = reinterpret_cast<double*>(message.lParam);
    if (message.message == VokMsgProgressUpdate) {
        switch (message.wParam) {
        case ProgressSetRange:
            if (values)
                Recalc(values[0], values[1]);
            break;
        case ProgressOpenStage:
            if (values)
                OpenStage(values[0]);
            break;
        case ProgressCloseStage:
            CloseStage();
            break;
        default:
            break;
        }
    } else if (message.message == VokMsgProgressQuery && values && m_stages.Count()) {
        // The answer is written into the sender's array, not returned. Without stages the array
        // keeps the defaults it was sent with.
        values[0] = m_stages.Last()->total;
        values[1] = m_stages.Last()->position;
    }
    return 0;
}

// Serves both WM_PAINT and the direct call from Recalc, so it draws the whole bar from the current
// state and does not look at the message.
LRESULT ProgressBar::OnPaint(const WinMessage&)
{
    Display* display = GetDisplay();
    if (!display || !m_handle)
        return 0;
    display->BeginPaint();
    SIZE size = display->GetSize();
    int32_t width = size.cx;
    int32_t height = size.cy;
    IntRect all(0, 0, width, height);

    // With only the base stage the bar is painted as plain dialog background, so it appears once
    // BeginStage has opened a stage.
    if (m_blankWhenSingle && m_stages.Count() < 2) {
        FillSystemColour(display, all, COLOR_BTNFACE);
        display->EndPaint();
        return 0;
    }

    VokText label;
    // The cast cuts off the fraction: 43.75 shows as 43%, and 100% appears only when the work is
    // complete.
    label.Format(u"%i", static_cast<int>(m_percent));
    label.AppendChar(u'%');
    SIZE extent = display->GetTextExtent(label.CStr());

    // The bar is the text height plus 4, centred. In a height of 40 with a text of 16 the margin
    // is 10 and the bar runs from 10 to 30. In a lower pane the margin is 0 and the bar takes the
    // full height.
    int32_t margin = (height - extent.cy - 4) / 2;
    if (margin < 0)
        margin = 0;
    IntRect bar(0, margin, width, height - margin);
    if (margin != 0) {
        FillSystemColour(display, IntRect(0, 0, width, margin), COLOR_BTNFACE);
        FillSystemColour(display, IntRect(0, height - margin, width, height), COLOR_BTNFACE);
    }

    // Rounded down to whole pixels: 43.75 percent of a width of 200 is 87.5 and gives x = 87.
    int32_t x = static_cast<int32_t>(m_percent / 100.0 * bar.Width());
    display->FillShaded(IntRect(bar.left, bar.top, x, bar.bottom),
                        RGBColour(GetSysColor(COLOR_HIGHLIGHT)), false, 100.0, false);
    display->FillShaded(IntRect(x + 1, bar.top, bar.right, bar.bottom),
                        RGBColour(GetSysColor(COLOR_BTNSHADOW)), false, 100.0, false);

    RGBColour oldColour = display->GetTextColour();
    display->SetTextColour(RGBColour(GetSysColor(COLOR_HIGHLIGHTTEXT)));
    int32_t oldMode = display->SetBkMode(TRANSPARENT);
    // Centred on the whole bar and drawn after both fills, so the number stays in place while the
    // coloured part grows beneath it.
    display->DrawText(IntPoint((bar.Width() - extent.cx) / 2,
                               bar.top + (bar.Height() - extent.cy) / 2),
                      label.CStr());
    // The mode and the text colour are put back because the display outlives this call.
    display->SetBkMode(oldMode);
    display->SetTextColour(oldColour);
    display->EndPaint();
    return 1;
}
