/*
 * Hands the painting and erasing of a pane to handlers that its user sets. Each handler is kept
 * with a target and a value, and gets both back together with the message and the pane's display.
 * Without a handler or a target the message is answered with 0.
 */
#include "gui/dialogs/IndirectPane.h"

IndirectPane::IndirectPane(Window* parent, StdSize* sizer, uint32_t style, uint32_t extendedStyle)
    : Pane(parent, sizer, style, extendedStyle), m_paintTarget(nullptr), m_eraseTarget(nullptr),
      m_paintHandler(nullptr), m_eraseHandler(nullptr), m_paintValue(0), m_eraseValue(0),
      m_repaintOnSize(0)
{
}

IndirectPane::IndirectPane(Window* parent, int32_t dialogItemId)
    : Pane(parent, dialogItemId), m_paintTarget(nullptr), m_eraseTarget(nullptr),
      m_paintHandler(nullptr), m_eraseHandler(nullptr), m_paintValue(0), m_eraseValue(0),
      m_repaintOnSize(0)
{
}

IndirectPane::~IndirectPane()
{
}

void IndirectPane::SetPaintHandler(void* target, Handler handler, intptr_t value)
{
    // The target is held as a plain pointer and not owned, so it must stay valid while it is set.
    // Setting null turns the handler off.
    m_paintTarget = target;
    m_paintHandler = handler;
    m_paintValue = value;
}

void IndirectPane::SetEraseHandler(void* target, Handler handler, intptr_t value)
{
    m_eraseTarget = target;
    m_eraseHandler = handler;
    m_eraseValue = value;
}

bool IndirectPane::SetRepaintOnSize(bool on)
{
    bool previous = m_repaintOnSize != 0;
    m_repaintOnSize = on ? 1 : 0;
    return previous;
}

LRESULT IndirectPane::OnSize(const WinMessage& message)
{
    Pane::OnSize(message);
    // Done after the base class has dealt with the new size. It suits handlers whose drawing
    // depends on the whole area, where repainting just the uncovered part would leave old content.
    if (m_repaintOnSize)
        Invalidate(nullptr, true);
    return 0;
}

LRESULT IndirectPane::OnPaint(const WinMessage& message)
{
    if (!m_paintTarget || !m_paintHandler)
        return 0;
    return m_paintHandler(m_paintTarget, message, GetDisplay(), m_paintValue);
}

LRESULT IndirectPane::OnEraseBkgndDisplay(const WinMessage& message)
{
    if (!m_eraseTarget || !m_eraseHandler)
        return 0;
    return m_eraseHandler(m_eraseTarget, message, GetDisplay(), m_eraseValue);
}
