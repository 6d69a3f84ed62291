// ToolBar: buttons, command states, realizing and the docked extent.

#include "gui/menus/ToolBar.h"

#include "gui/window/StdSize.h"

namespace {

// A button: a 16-pixel image with the 6 x 6 margins of the unthemed look.
enum : int32_t { ButtonWidth = 22, ButtonHeight = 22 };

} // namespace

ToolBar::ToolBar(Window* parent, StdSize* sizer, uint32_t style)
    : Pane(parent, sizer ? sizer : new StdSize(0), style | WS_CHILD | WS_CLIPSIBLINGS, 0),
      m_buttons(true), m_realized(0)
{
    m_kind = WindowKindToolBar;
    m_buttonSize.cx = ButtonWidth;
    m_buttonSize.cy = ButtonHeight;
}

ToolBar::~ToolBar()
{
    m_buttons.DeleteAll();
}

int32_t ToolBar::AddButton(int32_t commandId, const char16_t* caption, int32_t imageIndex,
                           Window* receiver)
{
    Button* button = new Button;
    button->commandId = commandId;
    button->imageIndex = imageIndex;
    button->enabled = 1;
    button->checked = 0;
    button->receiver = receiver;
    button->caption = caption ? caption : u"";
    m_buttons.InsertAt(button, -1);
    return m_buttons.Count() - 1;
}

int32_t ToolBar::FindButton(int32_t commandId) const
{
    for (int32_t i = 0; i < m_buttons.Count(); ++i) {
        const Button* button = const_cast<DynPtrArray<Button>&>(m_buttons).At(i);
        if (button && button->commandId == commandId)
            return i;
    }
    return -1;
}

bool ToolBar::IsButtonEnabled(int32_t index) const
{
    if (index < 0 || index >= m_buttons.Count())
        return false;
    return const_cast<DynPtrArray<Button>&>(m_buttons).At(index)->enabled != 0;
}

bool ToolBar::IsButtonChecked(int32_t index) const
{
    if (index < 0 || index >= m_buttons.Count())
        return false;
    return const_cast<DynPtrArray<Button>&>(m_buttons).At(index)->checked != 0;
}

void ToolBar::EnableCommand(int32_t commandId, bool enable)
{
    bool changed = false;
    for (int32_t i = 0; i < m_buttons.Count(); ++i) {
        Button* button = m_buttons.At(i);
        if (button && button->commandId == commandId && (button->enabled != 0) != enable) {
            button->enabled = enable ? 1 : 0;
            changed = true;
        }
    }
    for (int32_t i = 0; i < ChildCount(); ++i)
        if (Child(i) && Child(i)->Kind() == WindowKindToolBar)
            static_cast<ToolBar*>(Child(i))->EnableCommand(commandId, enable);
    if (changed)
        Invalidate(nullptr, true);
}

void ToolBar::CheckCommand(int32_t commandId, bool check)
{
    bool changed = false;
    for (int32_t i = 0; i < m_buttons.Count(); ++i) {
        Button* button = m_buttons.At(i);
        if (button && button->commandId == commandId && (button->checked != 0) != check) {
            button->checked = check ? 1 : 0;
            changed = true;
        }
    }
    for (int32_t i = 0; i < ChildCount(); ++i)
        if (Child(i) && Child(i)->Kind() == WindowKindToolBar)
            static_cast<ToolBar*>(Child(i))->CheckCommand(commandId, check);
    if (changed)
        Invalidate(nullptr, true);
}

void ToolBar::Realize()
{
    m_realized = 1;
    Show(SW_SHOW);
}

void ToolBar::Unrealize()
{
    m_realized = 0;
    if (m_handle && GetCapture() == m_handle)
        ReleaseCapture();
    Show(SW_HIDE);
}

SIZE ToolBar::DefaultSpacing(int32_t dockSide) const
{
    int32_t count = m_buttons.Count() > 0 ? m_buttons.Count() : 1;
    SIZE size = m_buttonSize;
    if (dockSide & 0x80)
        size.cy *= count;
    else
        size.cx *= count;
    return size;
}

SIZE ToolBar::FitDockSize(SIZE)
{
    return DefaultSpacing(m_dockSide);
}
