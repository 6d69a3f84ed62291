#include "gui/menus/PopupMenu.h"

#include "app/TextHolder.h"
#include "gui/menus/MenuItem.h"

namespace {

VokText ShownText(const VokText& caption, bool translate)
{
    VokText text = caption;
    TextHolder* dictionary = translate ? TextHolder::Instance() : nullptr;
    if (dictionary)
        dictionary->ExpandReferences(text);
    return text;
}

} // namespace

PopupMenu::PopupMenu(Window* owner, const POINT* screenPoint, ImageList*, uint32_t)
    : Menu(nullptr), m_translate(0)
{
    m_owner = owner;
    if (screenPoint)
        m_position = *screenPoint;
    else
        GetCursorPos(&m_position);
}

PopupMenu::~PopupMenu() = default;

int32_t PopupMenu::Translate()
{
    m_translate = 1;
    TextHolder* dictionary = TextHolder::Instance();
    if (!dictionary)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        MenuBarPart* part = m_parts.At(i);
        VokText text = part ? part->GetLabel() : VokText();
        if (!text.IsEmpty() && dictionary->ExpandReferences(text))
            ++count;
    }
    return count;
}

bool PopupMenu::RemoveTrailingSeparator()
{
    if (m_parts.Count() == 0 || !dynamic_cast<MenuBarSeparator*>(m_parts.Last()))
        return false;
    m_parts.RemoveAt(m_parts.Count() - 1, true);
    return true;
}

HMENU PopupMenu::BuildNative(Menu* menu) const
{
    HMENU native = CreatePopupMenu();
    if (!native)
        return nullptr;
    for (int32_t i = 0; i < menu->PartCount(); ++i) {
        MenuBarPart* part = menu->Part(i);
        if (!part)
            continue;
        if (dynamic_cast<MenuBarSeparator*>(part)) {
            AppendMenuW(native, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        VokText text = ShownText(part->GetLabel(), m_translate != 0);
        UINT flags = MF_STRING | (part->IsEnabled() ? 0 : MF_GRAYED) |
                     (part->Checked() ? MF_CHECKED : 0);
        const WCHAR* caption = reinterpret_cast<const WCHAR*>(text.CStr());
        if (part->SubMenu()) {
            HMENU sub = BuildNative(part->SubMenu());
            if (sub)
                AppendMenuW(native, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), caption);
        } else {
            AppendMenuW(native, flags, static_cast<UINT_PTR>(part->CommandId()), caption);
        }
    }
    return native;
}

int32_t PopupMenu::TrackModal(bool, int32_t direction, const POINT* position)
{
    HWND owner = m_owner ? m_owner->Handle() : nullptr;
    if (!owner)
        return 0;
    HMENU native = BuildNative(this);
    if (!native)
        return 0;
    POINT at = position ? *position : m_position;
    UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | (direction < 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    int32_t chosen = static_cast<int32_t>(TrackPopupMenuEx(native, flags, at.x, at.y, owner, nullptr));
    DestroyMenu(native);
    if (chosen > 0)
        SendMessageW(owner, WM_COMMAND, static_cast<WPARAM>(chosen & 0xFFFF), 0);
    return chosen;
}
