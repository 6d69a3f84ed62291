/*
 * Drives the Windows track-bar with TBM_ messages and keeps it in step with the integer held by
 * DataStore. Load carries the bound variable to the thumb and Save carries the thumb's position
 * back; without a window both work on the held value alone. The date variant binds the base class
 * to its own m_position and translates between positions and dates in FILETIME ticks of 100
 * nanoseconds. Its SetDateRange has to run before Load, because dates map to position 0 while
 * there is no step.
 */
#include "gui/controls/TrackerBar.h"

#include <commctrl.h>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/wSystemTime.h"
#include "gui/controls/TextHelper.h"
#include "gui/window/VokMessages.h"

namespace {

uint64_t ToTicks(const SYSTEMTIME& time, bool* ok = nullptr)
{
    // A failed conversion can't be told from the returned number, so callers that must know pass
    // ok.
    FILETIME file = {};
    bool done = SystemTimeToFileTime(&time, &file) != FALSE;
    if (ok)
        *ok = done;
    return (static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

SYSTEMTIME FromTicks(uint64_t ticks)
{
    FILETIME file;
    file.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    file.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME time = {};
    if (!FileTimeToSystemTime(&file, &time))
        std::memset(&time, 0, sizeof(time));
    return time;
}

SYSTEMTIME ZeroDate()
{
    SYSTEMTIME time;
    std::memset(&time, 0, sizeof(time));
    return time;
}

// FileTimeToLocalFileTime applies the bias in force now, not the one of the date itself, so a
// winter date converted in summer gets the summer offset. A date that can't be converted, such as
// the zero date, comes back unchanged.
SYSTEMTIME ToLocal(const SYSTEMTIME& utc)
{
    FILETIME file = {}, local = {};
    if (!SystemTimeToFileTime(&utc, &file) || !FileTimeToLocalFileTime(&file, &local))
        return utc;
    SYSTEMTIME time = {};
    if (!FileTimeToSystemTime(&local, &time))
        return utc;
    return time;
}

} // namespace

// ---------------------------------------------------------------- TrackerBar

TrackerBar::TrackerBar(DialogFrame* dialog, int32_t controlId, int32_t* variable,
                       int32_t minimum, int32_t maximum)
    : Control(dialog, controlId, -1, -1)
{
    m_className = u"msctls_trackbar32";
    Bind(variable, minimum, maximum);
}

TrackerBar::TrackerBar(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                       int32_t* variable, int32_t minimum, int32_t maximum)
    : Control(parent, layout, style, controlId, -1, -1)
{
    m_className = u"msctls_trackbar32";
    // The window has to exist before Bind, or the range and position messages would be skipped;
    // the class name has to be set before that.
    Control::Create();
    Bind(variable, minimum, maximum);
}

TrackerBar::~TrackerBar() = default;

void TrackerBar::Bind(int32_t* variable, int32_t minimum, int32_t maximum)
{
    SetInternalKind(DataKindInt);
    BindInt(variable);
    ScrollRange range = { minimum, maximum };
    SetRange(range, true);
    // The qualified call keeps an override of Load from running when Bind is called on a derived
    // tracker.
    TrackerBar::Load();
}

int32_t TrackerBar::GetPos()
{
    if (!m_handle)
        return -1;
    return static_cast<int32_t>(SendMessageW(m_handle, TBM_GETPOS, 0, 0));
}

int32_t TrackerBar::SetPos(int32_t position, bool redraw, bool notify)
{
    if (!m_handle)
        return 0;
    SendMessageW(m_handle, TBM_SETPOS, redraw ? TRUE : FALSE, position);
    // The position is read back because the control clamps it: with a range of 0 to 100, setting
    // 150 announces 100. The held integer stays as it was until Save.
    if (notify)
        NotifyChange(GetPos());
    return 1;
}

int32_t TrackerBar::SetRange(ScrollRange range, bool redraw)
{
    if (range.minimum < range.maximum)
        DataStore::SetRange(range.minimum, range.maximum);
    else
        ClearRange();
    if (!m_handle)
        return 0;
    // The first message leaves the redraw to the second, so a change of both ends repaints once at
    // most.
    SendMessageW(m_handle, TBM_SETRANGEMIN, FALSE, range.minimum);
    SendMessageW(m_handle, TBM_SETRANGEMAX, redraw ? TRUE : FALSE, range.maximum);
    return 1;
}

ScrollRange TrackerBar::GetRange()
{
    ScrollRange range = { 0, 0 };
    if (!m_handle)
        return range;
    range.minimum = static_cast<int32_t>(SendMessageW(m_handle, TBM_GETRANGEMIN, 0, 0));
    range.maximum = static_cast<int32_t>(SendMessageW(m_handle, TBM_GETRANGEMAX, 0, 0));
    return range;
}

int32_t TrackerBar::SetTicFreq(int32_t frequency)
{
    if (!m_handle)
        return 0;
    SendMessageW(m_handle, TBM_SETTICFREQ, frequency, 0);
    return 1;
}

LRESULT TrackerBar::OnScroll(const WinMessage& message)
{
    NotifyChange(GetPos());
    return 1;
}

void TrackerBar::NotifyChange(int32_t position)
{
    // The position travels in wParam and the tracker's own address in lParam, so one handler can
    // serve several trackers.
    WinMessage event = { m_handle, reinterpret_cast<LPARAM>(this),
                         static_cast<WPARAM>(static_cast<intptr_t>(position)),
                         VokEvtNewPosition };
    DispatchEvent(event);
}

bool TrackerBar::AddChangeHandler(const EvtHandler& handler)
{
    return AddHandler(handler, VokEvtNewPosition, -1, 0, nullptr);
}

bool TrackerBar::RemoveChangeHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, VokEvtNewPosition, -1, 0, nullptr);
}

int32_t TrackerBar::Load()
{
    int32_t result = DataStore::Load();
    if (m_handle) {
        // With no variable bound, the result is 0 but the held integer still goes to the window
        // and the position is still announced.
        SendMessageW(m_handle, TBM_SETPOS, TRUE, HeldInt());
        // The tracker keeps the position within its range.
        NotifyChange(GetPos());
    }
    return result;
}

int32_t TrackerBar::Save()
{
    // The check keeps GetPos's -1 for a missing window out of the held value.
    if (m_handle)
        SetHeldInt(GetPos());
    return DataStore::Save();
}

// --------------------------------------------------------------- DateTracker

DateTracker::DateTracker(DialogFrame* dialog, int32_t controlId, SYSTEMTIME* date)
    : TrackerBar(dialog, controlId, nullptr, 0, 0)
{
    InitDate(date);
}

DateTracker::DateTracker(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                         SYSTEMTIME* date)
    : TrackerBar(parent, layout, style, controlId, nullptr, 0, 0)
{
    InitDate(date);
}

DateTracker::~DateTracker()
{
    delete m_tip;
}

void DateTracker::InitDate(SYSTEMTIME* date)
{
    m_start = ZeroDate();
    m_end = ZeroDate();
    m_position = 0;
    m_count = 0;
    m_step = 0;
    m_local = 0;
    // The base constructor has bound a null variable by now, so this binding must follow it. From
    // here on the base Load and Save exchange positions with m_position, not dates.
    BindInt(&m_position);
    m_date = date;
    m_tip = new TextHelper(this, 0, 250);
    // INT_MAX in x marks that no tip is up.
    m_tipPoint.x = INT_MAX;
    m_tipPoint.y = 0;
    m_mouseUp = 1;
}

void DateTracker::SetDateRange(const SYSTEMTIME& start, const SYSTEMTIME& end)
{
    m_start = start;
    m_end = end;
    m_count = 0;
    m_step = 0;
    // The count comes from the client size at this moment, two pixels to a position, so a resized
    // control needs a new call. A width of 201 gives 100 positions.
    RECT client = GetClientRect();
    bool vertical = (GetStyle() & TBS_VERT) != 0;
    m_count = (vertical ? client.bottom - client.top : client.right - client.left) / 2;
    if (m_count <= 0)
        return;
    bool okStart = false, okEnd = false;
    uint64_t a = ToTicks(m_start, &okStart);
    uint64_t b = ToTicks(m_end, &okEnd);
    if (!okStart || !okEnd || a == b)
        return;
    if (a > b) {
        SYSTEMTIME swap = m_start;
        m_start = m_end;
        m_end = swap;
        uint64_t t = a;
        a = b;
        b = t;
    }
    // The division drops the remainder. One day over 100 positions gives steps of 864 seconds, or
    // 14.4 minutes.
    m_step = static_cast<double>((b - a) / static_cast<uint64_t>(m_count));
    ScrollRange range = { 0, m_count };
    TrackerBar::SetRange(range, true);
    // The thumb goes back to the start; the bound date is placed by a later Load.
    if (m_handle) {
        SendMessageW(m_handle, TBM_SETPOS, TRUE, 0);
        NotifyChange(0);
    }
}

SYSTEMTIME DateTracker::PosToDate(int32_t position) const
{
    if (!(m_step > 0) || position < 0)
        return ZeroDate();
    uint64_t start = ToTicks(m_start);
    uint64_t offset = static_cast<uint64_t>(static_cast<double>(position) * m_step);
    return FromTicks(start + offset);
}

int32_t DateTracker::DateToPos(const SYSTEMTIME& date) const
{
    if (!(m_step > 0))
        return 0;
    bool ok = false;
    uint64_t t = ToTicks(date, &ok);
    uint64_t a = ToTicks(m_start);
    uint64_t b = ToTicks(m_end);
    // Clamping comes before the unsigned subtraction, which would wrap for a date ahead of the
    // start. An invalid date counts as the start.
    if (!ok || t < a)
        t = a;
    if (t > b)
        t = b;
    // Rounds to the nearest position: with a step of 10 ticks, an offset of 24 gives 2 and 25
    // gives 3.
    return static_cast<int32_t>(std::floor(static_cast<double>(t - a) / m_step + 0.5));
}

SYSTEMTIME DateTracker::PointToDate(POINT point)
{
    RECT client = GetClientRect();
    if (m_count <= 0 || point.x < client.left || point.x >= client.right ||
        point.y < client.top || point.y >= client.bottom)
        return ZeroDate();
    bool vertical = (GetStyle() & TBS_VERT) != 0;
    // The cell is a real number so that an odd pixel is spread over the positions: 201 pixels over
    // 100 positions make cells of 2.01, and x = 200 falls in position 99.
    double cell = vertical ? double(client.bottom - client.top) / m_count
                           : double(client.right - client.left) / m_count;
    if (!(cell > 0))
        return ZeroDate();
    int32_t position = static_cast<int32_t>(
        (vertical ? point.y - client.top : point.x - client.left) / cell);
    if (position < 0)
        return ZeroDate();
    return PosToDate(position);
}

SYSTEMTIME DateTracker::GetDate()
{
    // Without a window the position is -1, which gives the zero date.
    SYSTEMTIME date = PosToDate(GetPos());
    return m_local ? date : ToLocal(date);
}

int32_t DateTracker::Load()
{
    // The date becomes a position first, since the base Load reads m_position.
    m_position = m_date ? DateToPos(*m_date) : 0;
    return TrackerBar::Load();
}

int32_t DateTracker::Save()
{
    if (m_handle)
        SetHeldInt(GetPos());
    int32_t result = DataStore::Save();
    if (!result)
        return result;
    // A date whose position did not change keeps its exact value.
    if (m_date && m_step != 0 && m_position != DateToPos(*m_date))
        *m_date = PosToDate(m_position);
    return result;
}

LRESULT DateTracker::OnButtonDown(const WinMessage& message)
{
    if (message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK) {
        // Dragging sets this flag to hold back hover tips. A double click counts as a press
        // because Windows sends it in place of the second button-down.
        m_mouseUp = 0;
        CaptureMouse();
    }
    return 0;
}

LRESULT DateTracker::OnButtonUp(const WinMessage& message)
{
    if (message.message == WM_LBUTTONUP) {
        m_mouseUp = 1;
        ReleaseMouse();
    }
    return 0;
}

LRESULT DateTracker::OnMouseMove(const WinMessage& message)
{
    if (m_mouseUp && m_tipPoint.x != INT_MAX) {
        // The casts keep the sign, as client coordinates can be negative on several monitors or
        // during capture.
        POINT p = { static_cast<int16_t>(LOWORD(message.lParam)),
                    static_cast<int16_t>(HIWORD(message.lParam)) };
        if (p.x != m_tipPoint.x || p.y != m_tipPoint.y) {
            m_tipPoint.x = INT_MAX;
            if (m_tip)
                m_tip->Hide();
        }
    }
    return 0;
}

void DateTracker::OnHoverTip(void* record)
{
    HintInfo* tip = static_cast<HintInfo*>(record);
    if (!tip || !m_mouseUp)
        return;
    SYSTEMTIME date = PointToDate(tip->point);
    FILETIME check;
    // Points outside the control yield the zero date, for which no tip is shown.
    if (date.wYear == 0 || !SystemTimeToFileTime(&date, &check))
        return;
    wSystemTime shown;
    *shown.Raw() = date;
    tip->text = shown.DateTimeText(!m_local);
    tip->rect = RECT{ tip->point.x, tip->point.y, tip->point.x + 1, tip->point.y + 1 };
    tip->show = 1;
    // A move away from this point hides the tip.
    m_tipPoint = tip->point;
}
