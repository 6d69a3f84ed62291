/*
 * Keeps an int value in step with a Win32 scroll bar, which is either a control of its own or a
 * window's standard bar. The system holds the real position, page and range; ReadInfo fetches them
 * into m_info, a scratch structure that reads and writes share. Scrolling messages, loading and
 * relative moves end in SetPos, which writes the position, reads back what the system kept and
 * dispatches VokEvtNewPosition if it moved. Save goes the other way, from the bar into the held
 * int.
 */
#include "gui/controls/ScrollBar.h"

#include <cstring>

#include "gui/window/VokMessages.h"

// The window must already be created, because its handle is taken once here. With a null target,
// reads give 0 and SetPos changes nothing.
ScrollBar::ScrollBar(Window* window, int32_t bar)
    : Control(static_cast<Window*>(nullptr), nullptr, 0, -1, -1, -1),
      m_target(window ? window->Handle() : nullptr), m_lastPos(0), m_bar(bar), m_page(1),
      m_lineStep(1)
{
    std::memset(&m_info, 0, sizeof(m_info));
    m_className = u"SCROLLBAR";
}

ScrollBar::ScrollBar(Window* parent, StdSize* layout, uint32_t style, ScrollRange range,
                     int32_t* variable, int32_t controlId)
    : Control(parent, layout, style, controlId, -1, -1), m_target(nullptr), m_lastPos(0),
      m_bar(SB_CTL), m_page(1), m_lineStep(1)
{
    std::memset(&m_info, 0, sizeof(m_info));
    m_className = u"SCROLLBAR";
    Control::Create();
    InitControl(range, variable);
}

ScrollBar::ScrollBar(DialogFrame* dialog, int32_t controlId, ScrollRange range,
                     int32_t* variable)
    : Control(dialog, controlId, -1, -1), m_target(nullptr), m_lastPos(0), m_bar(SB_CTL),
      m_page(1), m_lineStep(1)
{
    std::memset(&m_info, 0, sizeof(m_info));
    m_className = u"SCROLLBAR";
    InitControl(range, variable);
}

ScrollBar::~ScrollBar() = default;

void ScrollBar::InitControl(ScrollRange range, int32_t* variable)
{
    // Must come first: SetRange and SetPos work through m_target, not m_handle.
    m_target = m_handle;
    // The range is set before the value is loaded, since the system limits a position to the
    // current range. With a range of 0 to 10 and a held value of 50, the bar ends at 10.
    SetRange(range, 1, 1, true);
    SetInternalKind(DataKindInt);
    BindInt(variable);
    DataStore::Load();
    SetPos(HeldInt(), true, true);
}

int32_t ScrollBar::ReadInfo(uint32_t mask)
{
    // Clearing first means a failed read, or a bar without a window, yields zeros and not the
    // values of an earlier call.
    std::memset(&m_info, 0, sizeof(m_info));
    m_info.cbSize = sizeof(m_info);
    m_info.fMask = mask;
    if (!m_target)
        return 0;
    return GetScrollInfo(m_target, m_bar, &m_info) ? 1 : 0;
}

int32_t ScrollBar::GetPos()
{
    ReadInfo(SIF_POS);
    return m_info.nPos;
}

uint32_t ScrollBar::GetPage()
{
    ReadInfo(SIF_PAGE);
    return m_info.nPage;
}

ScrollRange ScrollBar::GetRange()
{
    ReadInfo(SIF_RANGE);
    ScrollRange range = { m_info.nMin, m_info.nMax };
    return range;
}

int32_t ScrollBar::SetPos(int32_t position, bool redraw, bool notify)
{
    m_lastPos = GetPos();
    if (position == m_lastPos || !m_target)
        return m_lastPos;
    std::memset(&m_info, 0, sizeof(m_info));
    m_info.cbSize = sizeof(m_info);
    m_info.fMask = SIF_POS;
    m_info.nPos = position;
    SetScrollInfo(m_target, m_bar, &m_info, redraw ? TRUE : FALSE);
    // The system keeps the position within the range: that is the news.
    int32_t kept = GetPos();
    // Compares the kept position with the old one, not with the requested one. At 10 in a range of
    // 0 to 10 with page 1, a request for 11 keeps 10 and raises no event.
    if (notify && kept != m_lastPos) {
        WinMessage event = { m_target, reinterpret_cast<LPARAM>(this),
                             static_cast<WPARAM>(static_cast<intptr_t>(kept)),
                             VokEvtNewPosition };
        DispatchEvent(event);
    }
    return kept;
}

void ScrollBar::SetRange(ScrollRange range, int32_t page, int32_t lineStep, bool redraw)
{
    int32_t before = GetPos();
    if (m_target) {
        std::memset(&m_info, 0, sizeof(m_info));
        m_info.cbSize = sizeof(m_info);
        m_info.fMask = SIF_PAGE | SIF_RANGE;
        m_info.nMin = range.minimum;
        m_info.nMax = range.maximum;
        m_info.nPage = static_cast<UINT>(page);
        SetScrollInfo(m_target, m_bar, &m_info, redraw ? TRUE : FALSE);
    }
    // Read back because the system caps the page at the size of the range: a page of 50 on 0 to 9
    // becomes 10. OnScroll then pages by 10.
    m_page = static_cast<int32_t>(GetPage());
    int32_t after = GetPos();
    if (after != before) {
        // The system moved the position into the new range; listeners hear of it.
        m_lastPos = after;
        WinMessage event = { m_target, reinterpret_cast<LPARAM>(this),
                             static_cast<WPARAM>(static_cast<intptr_t>(after)),
                             VokEvtNewPosition };
        DispatchEvent(event);
    }
    m_lineStep = lineStep;
}

int32_t ScrollBar::Scroll(int32_t delta, bool redraw, bool notify)
{
    return SetPos(GetPos() + delta, redraw, notify);
}

// An empty range already forces the position to 0, so the SetPos that follows normally finds
// nothing to change.
void ScrollBar::Reset()
{
    ScrollRange none = { 0, 0 };
    SetRange(none, 0, 0, true);
    SetPos(0, true, true);
}

LRESULT ScrollBar::OnScroll(const WinMessage& message)
{
    int32_t code = LOWORD(message.wParam);
    // Higher codes, such as SB_ENDSCROLL, carry no movement.
    if (code > SB_BOTTOM)
        return 1;
    int32_t position = GetPos();
    switch (code) {
    // Steps may overshoot the range here; the system limits them when SetPos writes the result.
    case SB_LINEUP: position -= m_lineStep; break;
    case SB_LINEDOWN: position += m_lineStep; break;
    case SB_PAGEUP: position -= m_page; break;
    case SB_PAGEDOWN: position += m_page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The message carries only 16 bits of the position; the system keeps all 32.
        if (ReadInfo(SIF_TRACKPOS))
            position = m_info.nTrackPos;
        else
            position = HIWORD(message.wParam);
        break;
    case SB_TOP: position = GetRange().minimum; break;
    case SB_BOTTOM: position = GetRange().maximum; break;
    default: break;
    }
    SetPos(position, true, true);
    return 1;
}

bool ScrollBar::AddChangeHandler(const EvtHandler& handler)
{
    return AddHandler(handler, VokEvtNewPosition, -1, 0, nullptr);
}

bool ScrollBar::RemoveChangeHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, VokEvtNewPosition, -1, 0, nullptr);
}

int32_t ScrollBar::Load()
{
    int32_t result = DataStore::Load();
    SetPos(HeldInt(), true, true);
    return result;
}

int32_t ScrollBar::Save()
{
    // Without a window the held int is saved as it stands, as GetPos would give 0 and overwrite
    // it.
    if (m_target)
        SetHeldInt(GetPos());
    return DataStore::Save();
}
