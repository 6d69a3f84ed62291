// Window placement in the registry: the normal rectangle and the minimized
// and maximized state under a name below COMMON\DIALOGUE\.

#include "gui/window/Window.h"

#include "app/Application.h"
#include "app/ProductKey.h"
#include "app/UserInfo.h"
#include "persist/RegistryKey.h"

namespace {

// The shared key, or with perUser the logged-in user's key below it.
VokText PlacementKeyPath(bool perUser)
{
    VokText path = GetProductRegistryKey(nullptr, true);
    path.AppendStr(u"COMMON\\DIALOGUE\\");
    Application* app = *Application::Instance();
    if (app)
        path.Append(app->EditionName());
    // Without a user name, perUser true and perUser false give the same path. ReadPlacement counts
    // on this and tries the shared key only when there is a name.
    if (perUser && !CurrentUser().Name().IsEmpty()) {
        path.AppendChar(u'\\');
        path.Append(CurrentUser().Name());
    }
    return path;
}

// Both extents must be zero. Such a rectangle stands for "no position": WritePlacement refuses to
// store it and ApplyPlacement does not move the window to it.
bool IsPoint(const RECT& rect)
{
    return rect.left == rect.right && rect.top == rect.bottom;
}

// Takes one number off the front of the text together with the comma behind it, so repeated calls
// walk along the list: "10,810,20" gives 10 and leaves "810,20". An exhausted text gives 0 and
// false.
bool ReadNumber(VokText& text, int32_t& value)
{
    text.Trim();
    if (text.IsEmpty()) {
        value = 0;
        return false;
    }
    value = static_cast<int32_t>(text.TakeInteger(true));
    text.Trim();
    if (text.FirstChar() == u',')
        text.KeepRange(2, text.Length());
    return true;
}

// Moves (and sizes, with apply) the window to the rectangle fitted onto
// the monitor it overlaps most; false when nothing was applied.
bool ApplyRect(Window* window, RECT rect, SIZE minimum, bool apply)
{
    // rect is a copy, so the fitting does not reach the caller's rectangle and ApplyPlacement can
    // pass the same one twice.
    if (!Application::FitToMonitor(rect, minimum, 0xFFFF, true, false))
        return false;
    // Without apply only the upper left corner is used: SWP_NOSIZE keeps the current size and
    // makes the two zeros irrelevant.
    if (apply)
        window->SetPosition(rect, true, true);
    else
        SetWindowPos(window->Handle(), HWND_NOTOPMOST, rect.left, rect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOCOPYBITS);
    return true;
}

} // namespace

bool WritePlacement(const char16_t* name, const RECT* rect, bool minimized, bool maximized)
{
    RegistryKey key(PlacementKeyPath(true).CStr(), RegistryKey::OpenWrite | RegistryKey::OpenCreate);
    // The result says whether the value was stored.
    if (!key.IsOpen() || !name || !*name || !rect || IsPoint(*rect))
        return false;
    VokText value;
    // The order is left, right, top, bottom, not the member order of RECT, and ReadPlacement must
    // match it. A maximized window with its normal rectangle from (10,20) to (810,620) is stored
    // as "10,810,20,620,0,1".
    value.Format(u"%d,%d,%d,%d,%d,%d", static_cast<int>(rect->left), static_cast<int>(rect->right),
                 static_cast<int>(rect->top), static_cast<int>(rect->bottom), minimized ? 1 : 0,
                 maximized ? 1 : 0);
    return key.SetString(name, value.CStr());
}

// On false the outputs are untouched, so callers must not use rect then. The two state pointers
// may be null.
bool ReadPlacement(const char16_t* name, RECT* rect, int32_t* minimized, int32_t* maximized)
{
    if (!name || !*name || !rect)
        return false;
    RegistryKey* key = new RegistryKey(PlacementKeyPath(true).CStr(), RegistryKey::OpenRead);
    if (!key->IsOpen() && !CurrentUser().Name().IsEmpty()) {
        // Nothing stored for this user yet: the placement kept while nobody
        // was logged in.
        delete key;
        key = new RegistryKey(PlacementKeyPath(false).CStr(), RegistryKey::OpenRead);
    }
    bool found = key->IsOpen() && key->ValueExists(name);
    VokText text = found ? key->GetString(name) : VokText();
    // The text has been copied out by now, and freeing the key before the test covers both
    // outcomes.
    delete key;
    if (!found)
        return false;
    int32_t numbers[6] = {0, 0, 0, 0, 0, 0};
    // A value with fewer than six numbers is still accepted; the rest become 0, which for the last
    // two means neither minimized nor maximized.
    for (int32_t i = 0; i < 6; ++i)
        ReadNumber(text, numbers[i]);
    rect->left = numbers[0];
    rect->right = numbers[1];
    rect->top = numbers[2];
    rect->bottom = numbers[3];
    if (minimized)
        *minimized = numbers[4];
    if (maximized)
        *maximized = numbers[5];
    return true;
}

void ApplyPlacement(Window* window, SIZE minimum, const RECT* rect, bool storedMinimized,
                    bool storedMaximized, const bool* visible, bool apply)
{
    if (!window || !window->Handle())
        return;
    bool minimized = window->IsMinimized();
    bool maximized = window->IsMaximized();
    // Without apply the stored states are ignored and the window is only moved.
    bool wantMinimized = apply && storedMinimized;
    bool wantMaximized = apply && storedMaximized;
    // A null pointer means the caller has no wish about visibility, which counts as visible.
    bool hide = visible && !*visible;
    // Leaves a minimized or maximized state that differs from the stored one, because the
    // rectangle below is set only on a window in its normal state. Maximized now and stored as
    // normal: restore, place, show. Maximized now and stored as maximized: no restore and no
    // placing, just SW_SHOWMAXIMIZED.
    if (apply && ((minimized && (!wantMinimized || wantMaximized)) ||
                  (maximized && (!wantMaximized || wantMinimized)))) {
        window->Show(SW_RESTORE);
        minimized = maximized = false;
    }
    bool haveRect = rect && !IsPoint(*rect);
    if (haveRect && !minimized && !maximized)
        ApplyRect(window, *rect, minimum, apply);
    // A hidden window gets its rectangle but not the stored minimized or maximized state, since
    // showing it in that state would make it visible.
    if (hide) {
        window->Show(SW_HIDE);
        if (haveRect)
            ApplyRect(window, *rect, minimum, apply);
        return;
    }
    // Maximized wins if both states are stored.
    if (wantMaximized)
        window->Show(SW_SHOWMAXIMIZED);
    else if (wantMinimized)
        window->Show(SW_MINIMIZE);
    else if (rect)
        window->Show(SW_SHOW);
}

bool Window::SavePlacement(const char16_t* name)
{
    if (!name || !m_handle)
        return false;
    WINDOWPLACEMENT placement;
    memset(&placement, 0, sizeof(placement));
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(m_handle, &placement))
        return false;
    bool minimized = placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE;
    bool maximized = placement.showCmd == SW_SHOWMAXIMIZED;
    // rcNormalPosition holds the restored rectangle even while the window is minimized or
    // maximized, so the normal size survives being saved in those states.
    return WritePlacement(name, &placement.rcNormalPosition, minimized, maximized);
}

// Here show is a definite wish: its address is passed on, so false hides the window instead of
// leaving its visibility open.
bool Window::RestorePlacement(const char16_t* name, bool show)
{
    return RestorePlacement(name, SIZE{0, 0}, &show, true);
}

bool Window::RestorePlacement(const char16_t* name, SIZE minimum, const bool* visible, bool apply)
{
    RECT rect;
    int32_t minimized = 0;
    int32_t maximized = 0;
    if (!name || !ReadPlacement(name, &rect, &minimized, &maximized))
        return false;
    // The result reports that a stored placement was found, not that it took effect;
    // ApplyPlacement does nothing for a window without a handle.
    ApplyPlacement(this, minimum, &rect, minimized != 0, maximized != 0, visible, apply);
    return true;
}
