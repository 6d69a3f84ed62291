/*
 * Wraps the common status bar control and lays out its parts. Part 0 is implicit, so the width and
 * child window of part n sit at index n - 1 of two arrays that grow together. Adding a part or
 * resizing the bar runs ApplyParts, which sends the edges to the control and moves child windows
 * into their parts. Texts go both to the control and to the fields kept by InformationBar.
 */
#include "gui/menus/InformationBarWindow.h"

#include <commctrl.h>

#include "gui/window/StdSize.h"

InformationBarWindow::InformationBarWindow(Window* parent, int32_t controlId,
                                           int32_t minimumHeight)
    : Control(parent, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_BOTTOM, controlId,
              -1, -1)
{
    m_className = u"msctls_statusbar32";
    Control::Create();
    int32_t height = minimumHeight;
    if (m_handle) {
        RECT r;
        ::GetWindowRect(m_handle, &r);
        // The control's own height wins if it is larger than the requested minimum.
        if (r.bottom - r.top > height)
            height = r.bottom - r.top;
        SendMessageW(m_handle, SB_SETMINHEIGHT, static_cast<WPARAM>(height), 0);
    }
    SetSizer(new GravSizer(SizerSideBottom, height), false, true);
    ApplyParts();
    // The first part carries no border.
    SetText(VokText(u""), 0);
}

InformationBarWindow::~InformationBarWindow() = default;

int32_t InformationBarWindow::AddPart(int32_t width, const char16_t* text)
{
    if (PartCount() >= MaxParts)
        return -1;
    m_widths.InsertAt(width, m_widths.Count());
    m_children.InsertAt(nullptr, m_children.Count());
    ApplyParts();
    // Counted after the insertion, so the first part added gets index 1.
    const int32_t part = m_widths.Count();
    SetText(VokText(text ? text : u""), part);
    return part;
}

int32_t InformationBarWindow::AddChildPart(int32_t width, Window* child)
{
    const int32_t part = AddPart(width, u"");
    if (part < 0)
        return -1;
    m_children.At(part - 1) = child;
    // AddPart laid the parts out before the child was known; this second pass places it.
    ApplyParts();
    return part;
}

VokText InformationBarWindow::PartText(int32_t part) const
{
    if (!m_handle || part < 0 || part >= PartCount())
        return VokText();
    const LRESULT info = SendMessageW(m_handle, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0);
    const int32_t length = LOWORD(info);
    char16_t buffer[512] = {};
    // One element is needed for the terminator, so 511 characters fit; a longer text gives an
    // empty result.
    if (length >= 512)
        return VokText();
    SendMessageW(m_handle, SB_GETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(buffer));
    return VokText(buffer);
}

void InformationBarWindow::SetText(const VokText& text, int32_t field)
{
    // The base keeps only its first FieldCount fields, while the control shows the text in later
    // parts too.
    InformationBar::SetText(text, field);
    if (!m_handle || field < 0 || field >= PartCount())
        return;
    const WPARAM style = field == 0 ? SBT_NOBORDERS : 0;
    SendMessageW(m_handle, SB_SETTEXTW, static_cast<WPARAM>(field) | style,
                 reinterpret_cast<LPARAM>(text.CStr()));
}

void InformationBarWindow::Update()
{
    InformationBar::Update();
    if (m_handle)
        UpdateWindow(m_handle);
}

LRESULT InformationBarWindow::OnSize(const WinMessage& message)
{
    ApplyParts();
    return 0;
}

void InformationBarWindow::ApplyParts()
{
    if (!m_handle)
        return;
    RECT client;
    ::GetClientRect(m_handle, &client);
    // Right edges, the last part ending at the control's edge.
    const int32_t count = PartCount();
    int edges[MaxParts];
    // Works from the right: client width 800 with widths 100 and 50 gives edges 650, 750 and -1,
    // where -1 means up to the control's edge.
    int32_t right = client.right;
    for (int32_t i = count - 1; i >= 1; --i) {
        edges[i] = i == count - 1 ? -1 : right;
        right -= m_widths.At(i - 1);
    }
    // Kept from going negative when the added parts are wider than the bar.
    edges[0] = right > 0 ? right : 0;
    SendMessageW(m_handle, SB_SETPARTS, static_cast<WPARAM>(count),
                 reinterpret_cast<LPARAM>(edges));
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        Window* child = m_children.At(i);
        if (!child || !child->Handle())
            continue;
        RECT part;
        if (SendMessageW(m_handle, SB_GETRECT, static_cast<WPARAM>(i + 1),
                         reinterpret_cast<LPARAM>(&part)))
            MoveWindow(child->Handle(), part.left + 1, part.top + 1, part.right - part.left - 2,
                       part.bottom - part.top - 2, TRUE);
    }
}
