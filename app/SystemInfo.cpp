/*
 * Asks Windows what the running system offers and works out where windows may go on its screens.
 * ReadVersionInfo fills the version members that GetSystemName and GetCoordLimit work from, so it
 * has to run before them. LoadOptionalLibraries looks up functions that may be absent, and
 * FreeOptionalLibraries releases the libraries whose handles were kept. EnumerateMonitors and
 * GetMonitorRect both go through SystemHasMonitorApi, which shares two file-level variables with
 * UseSingleMonitor. PlaceBeside and FitToMonitor take their area from GetMonitorRect, which falls
 * back to the primary screen.
 */
#include "app/Application.h"

#include <cstring>

#include <shlobj.h>

#include "gui/menus/PopupNumPad.h"

namespace {

// A looked-up entry point as the function type it has.
template <class Fn>
Fn SystemEntry(FARPROC entry)
{
    // The step through void (*)() keeps compilers from warning about a cast between unlike
    // function types. Fn must match the real signature and calling convention, as nothing checks
    // it.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(entry));
}

// The monitor functions of USER32, looked up at first use.
struct SystemMonitorApi
{
    typedef HMONITOR(WINAPI* FromRectFn)(LPCRECT, DWORD);
    typedef BOOL(WINAPI* EnumFn)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
    typedef BOOL(WINAPI* InfoFn)(HMONITOR, LPMONITORINFO);
    // Set before the lookup starts, so a failed lookup is not tried again.
    bool looked;
    bool present;
    EnumFn enumMonitors;
    InfoFn monitorInfo;
};

SystemMonitorApi systemMonitors = {};
bool systemSingleMonitor = false;

// Stands in the list for the one screen when the monitor functions are not used. It is no handle
// of the system, so it must not be passed to monitorInfo.
const HMONITOR SystemPseudoMonitor = reinterpret_cast<HMONITOR>(uintptr_t(0x12340042));

// The lookup runs once, but systemSingleMonitor is tested on every call, so UseSingleMonitor can
// switch the answer back and forth without a new lookup.
bool SystemHasMonitorApi()
{
    if (!systemMonitors.looked) {
        systemMonitors.looked = true;
        HMODULE user = GetModuleHandleW(u"USER32");
        if (user) {
            FARPROC fromWindow = GetProcAddress(user, "MonitorFromWindow");
            FARPROC fromRect = GetProcAddress(user, "MonitorFromRect");
            FARPROC fromPoint = GetProcAddress(user, "MonitorFromPoint");
            FARPROC devices = GetProcAddress(user, "EnumDisplayDevicesW");
            systemMonitors.enumMonitors = SystemEntry<SystemMonitorApi::EnumFn>(
                GetProcAddress(user, "EnumDisplayMonitors"));
            systemMonitors.monitorInfo = SystemEntry<SystemMonitorApi::InfoFn>(
                GetProcAddress(user, "GetMonitorInfoW"));
            // All or nothing: one missing function makes the whole set count as absent. Several
            // are only tested for existence and not kept.
            systemMonitors.present = fromWindow && fromRect && fromPoint && devices &&
                                     systemMonitors.enumMonitors && systemMonitors.monitorInfo &&
                                     GetProcAddress(user, "GetSystemMetrics");
        }
    }
    return systemMonitors.present && !systemSingleMonitor;
}

BOOL CALLBACK SystemCollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    // The index -1 appends. Returning TRUE afterwards keeps the enumeration going to the next
    // monitor.
    reinterpret_cast<DynArray<HMONITOR>*>(data)->InsertAt(monitor, -1);
    return TRUE;
}

// The primary screen: its whole area, or its work area.
RECT SystemPrimaryScreen(bool wholeMonitor)
{
    RECT rect;
    // When the work area cannot be read, the whole primary screen is used instead, so rect is
    // filled on either path.
    if (wholeMonitor || !SystemParametersInfoW(SPI_GETWORKAREA, 0, &rect, 0)) {
        rect.left = 0;
        rect.top = 0;
        rect.right = GetSystemMetrics(SM_CXSCREEN);
        rect.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    return rect;
}

// The overlap runs from the larger left to the smaller right, and likewise down. For 0..1920 by
// 0..1080 against 1800..2100 by 100..300 that is 120 * 200 = 24000. The 64-bit type keeps
// differences and product from overflowing.
int64_t SystemOverlapArea(const RECT& a, const RECT& b)
{
    int64_t width = int64_t(a.right < b.right ? a.right : b.right) -
                    (a.left > b.left ? a.left : b.left);
    int64_t height = int64_t(a.bottom < b.bottom ? a.bottom : b.bottom) -
                     (a.top > b.top ? a.top : b.top);
    // Must come before the product: two negative sides would multiply to a positive area.
    // Rectangles that merely touch give 0.
    if (width <= 0 || height <= 0)
        return 0;
    return width * height;
}

// The order is the index order of m_themeEntries. IsThemingActive calls entries 0 and 1 as
// functions without parameters, so those two must stay first.
const char* const SystemThemeEntryNames[7] = {
    "IsAppThemed", "IsThemeActive", "OpenThemeData", "DrawThemeText",
    "DrawThemeBackground", "GetThemeBackgroundContentRect", "CloseThemeData"
};

} // namespace

// Tries the extended record first and then the shorter one, which has no service pack numbers.
// When both calls fail the members keep their former values.
void Application::ReadVersionInfo()
{
    OSVERSIONINFOEXW extended;
    static_assert(sizeof(OSVERSIONINFOEXW) == 284, "extended version record");
    static_assert(sizeof(OSVERSIONINFOW) == 276, "version record");
    memset(&extended, 0, sizeof extended);
    extended.dwOSVersionInfoSize = sizeof extended;
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended))) {
        // The major number goes in the high part: service pack 2.0 becomes 2 * 256 + 0 = 512.
        m_servicePackVersion = extended.wServicePackMajor * 256u + extended.wServicePackMinor;
    } else {
        memset(&extended, 0, sizeof extended);
        extended.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended)))
            return;
        m_servicePackVersion = 0;
    }
    m_platformId = extended.dwPlatformId;
    // Same packing as the service pack, so 6.1 becomes 0x601, the form that SystemNameOf compares
    // with.
    m_systemVersion = extended.dwMajorVersion * 256u + extended.dwMinorVersion;
    // Forces an end into the last of the 128 characters before the text is read as a string.
    extended.szCSDVersion[127] = 0;
    m_servicePackText.AssignStr(extended.szCSDVersion);
}

VokText Application::SystemNameOf(uint32_t platformId, uint32_t version,
                                  const char16_t* servicePack)
{
    // The second character tells the later releases of Windows 95 and 98 apart: " C" with version
    // 0x400 gives OSR2. It is read only when the first is not the terminator.
    char16_t second = servicePack && servicePack[0] ? servicePack[1] : 0;
    if (platformId == 0)
        return VokText(u"Windows 32S");
    if (platformId == 1) {
        if (version == 0x400)
            return VokText(second == u'C' ? u"Windows 95 OSR2" : u"Windows 95");
        if (version == 0x40A)
            return VokText(second == u'A' ? u"Windows 98 SE" : u"Windows 98");
        if (version == 0x45A)
            return VokText(u"Windows ME");
        return VokText(u"Windows ME Plus");
    }
    if (platformId == 2) {
        // The tests run upwards and each relies on those before it. By the time "< 0x600" is
        // reached, 0x501 and 0x502 have returned, so only 0x503 to 0x5FF are left for it.
        if (version <= 0x500)
            return VokText(u"Windows NT");
        if (version == 0x501)
            return VokText(u"Windows XP");
        if (version == 0x502)
            return VokText(u"Windows XP 2003");
        if (version < 0x600)
            return VokText(u"Windows XP Plus");
        if (version == 0x600)
            return VokText(u"Windows Vista");
        if (version == 0x601)
            return VokText(u"Windows 7");
        return VokText(u"Windows 8");
    }
    return VokText(u"Windows X");
}

VokText Application::GetSystemName() const
{
    return SystemNameOf(m_platformId, m_systemVersion, m_servicePackText.CStr());
}

int32_t Application::GetCoordLimit() const
{
    // Platforms 0 and 1 are the Windows 3.1 and 9x lines, whose GDI works with 16-bit coordinates;
    // 0x7F00 is 32512, just under the 32767 a signed 16-bit value holds.
    return m_platformId == 0 || m_platformId == 1 ? 0x7F00 : 0;
}

void Application::LoadOptionalLibraries()
{
    m_themeLibrary = LoadLibraryW(u"uxtheme.dll");
    for (int i = 0; i < 7; ++i) {
        // Without the library each entry is set to null, so ThemeEntry and IsThemingActive need no
        // test of their own for a failed load.
        m_themeEntries[i] =
            m_themeLibrary ? GetProcAddress(m_themeLibrary, SystemThemeEntryNames[i]) : nullptr;
    }
    m_imageLibrary = LoadLibraryW(u"msimg32.dll");
    if (m_imageLibrary) {
        m_gradientFill = GetProcAddress(m_imageLibrary, "GradientFill");
        m_alphaBlend = GetProcAddress(m_imageLibrary, "AlphaBlend");
    }
    // USER32 is already in the process; loading it here takes a reference of our own, which
    // FreeOptionalLibraries gives back.
    m_userLibrary = LoadLibraryW(u"user32.dll");
    if (m_userLibrary)
        m_getComboBoxInfo = GetProcAddress(m_userLibrary, "GetComboBoxInfo");
    // The rich-edit libraries stay loaded until the process ends.
    if (LoadLibraryW(u"Riched20.dll"))
        m_richEditVersion = 2;
    else if (LoadLibraryW(u"Riched32.dll"))
        m_richEditVersion = 1;
    else
        m_richEditVersion = 0;
}

// The function pointers are cleared along with their library, since they would point into unloaded
// code. A second call finds null handles and frees nothing twice.
void Application::FreeOptionalLibraries()
{
    if (m_themeLibrary)
        FreeLibrary(m_themeLibrary);
    m_themeLibrary = nullptr;
    for (int i = 0; i < 7; ++i)
        m_themeEntries[i] = nullptr;
    if (m_imageLibrary)
        FreeLibrary(m_imageLibrary);
    m_imageLibrary = nullptr;
    m_gradientFill = nullptr;
    m_alphaBlend = nullptr;
    if (m_userLibrary)
        FreeLibrary(m_userLibrary);
    m_userLibrary = nullptr;
    m_getComboBoxInfo = nullptr;
}

FARPROC Application::ThemeEntry(int32_t index) const
{
    return index >= 0 && index < 7 ? m_themeEntries[index] : nullptr;
}

// Asks for all seven entries although it calls only two, so true also means that each index 0 to 6
// of ThemeEntry yields a function.
bool Application::IsThemingActive() const
{
    if (!m_themeLibrary)
        return false;
    for (int i = 0; i < 7; ++i) {
        if (!m_themeEntries[i])
            return false;
    }
    typedef BOOL(WINAPI * ThemeQueryFn)();
    return SystemEntry<ThemeQueryFn>(m_themeEntries[0])() &&
           SystemEntry<ThemeQueryFn>(m_themeEntries[1])();
}

void Application::ReadShellClickMode()
{
    SHELLFLAGSTATE state;
    memset(&state, 0, sizeof state);
    // The preset answer is the classic shell. If the library or the function is missing, it stands
    // and the result is 0.
    state.fWin95Classic = TRUE;
    HMODULE shell = LoadLibraryW(u"shell32.dll");
    if (shell) {
        typedef void(WINAPI * GetSettingsFn)(LPSHELLFLAGSTATE, DWORD);
        GetSettingsFn getSettings =
            SystemEntry<GetSettingsFn>(GetProcAddress(shell, "SHGetSettings"));
        if (getSettings)
            getSettings(&state, SSF_DOUBLECLICKINWEBVIEW | SSF_WIN95CLASSIC);
        FreeLibrary(shell);
    }
    // Single click needs both flags off: neither the classic shell nor double click in web view.
    m_singleClickShell = !state.fWin95Classic && !state.fDoubleClickInWebView ? 1 : 0;
}

void Application::UseSingleMonitor(bool single)
{
    systemSingleMonitor = single;
}

// Appends to the list without emptying it and returns only the number added: a list of 2 that
// grows to 5 gives 3.
int32_t Application::EnumerateMonitors(DynArray<HMONITOR>& list)
{
    int32_t before = list.Count();
    if (!SystemHasMonitorApi()) {
        list.InsertAt(SystemPseudoMonitor, -1);
        return 1;
    }
    systemMonitors.enumMonitors(nullptr, nullptr, SystemCollectMonitor,
                                reinterpret_cast<LPARAM>(&list));
    return list.Count() - before;
}

RECT Application::GetMonitorRect(const RECT* rect, bool wholeMonitor)
{
    DynArray<RECT> areas;
    int32_t primary = 0;
    // Without a rectangle, or with a single monitor, there is nothing to choose, and the fallback
    // below supplies the primary screen.
    if (rect && SystemHasMonitorApi() && GetSystemMetrics(SM_CMONITORS) > 1) {
        DynArray<HMONITOR> monitors;
        EnumerateMonitors(monitors);
        bool marked = false;
        for (int32_t i = 0; i < monitors.Count(); ++i) {
            MONITORINFO info;
            memset(&info, 0, sizeof info);
            // GetMonitorInfoW fails unless the size is set beforehand.
            info.cbSize = sizeof info;
            if (!systemMonitors.monitorInfo(monitors.At(i), &info))
                continue;
            if ((info.dwFlags & MONITORINFOF_PRIMARY) && !marked) {
                // An index into areas, not monitors: a monitor whose query failed is skipped and
                // shifts the later ones.
                primary = areas.Count();
                marked = true;
            }
            areas.InsertAt(wholeMonitor ? info.rcMonitor : info.rcWork, -1);
        }
    }
    if (areas.Count() == 0) {
        areas.InsertAt(SystemPrimaryScreen(wholeMonitor), -1);
        primary = 0;
    }
    if (!rect)
        return areas.At(primary);

    // Works on a copy with the edges in ascending order, because a reversed rectangle would
    // overlap nothing.
    RECT wanted = *rect;
    if (wanted.left > wanted.right) {
        LONG swap = wanted.left;
        wanted.left = wanted.right;
        wanted.right = swap;
    }
    if (wanted.top > wanted.bottom) {
        LONG swap = wanted.top;
        wanted.top = wanted.bottom;
        wanted.bottom = swap;
    }
    // An empty rectangle has no area and would match no monitor. One unit of width and height lets
    // a bare point find its screen.
    if (wanted.right == wanted.left)
        wanted.right = wanted.left + 1;
    if (wanted.bottom == wanted.top)
        wanted.bottom = wanted.top + 1;

    int32_t best = -1;
    int64_t bestArea = 0;
    for (int32_t i = 0; i < areas.Count(); ++i) {
        int64_t area = SystemOverlapArea(areas.At(i), wanted);
        // The strict comparison keeps the first monitor on equal areas. With no overlap at all
        // best stays -1 and the primary area is returned.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return areas.At(best >= 0 ? best : primary);
}

POINT Application::PlaceBeside(const RECT& anchor, SIZE popup, bool vertical, bool wholeMonitor,
                               int32_t* side, bool numberPad)
{
    // Beside a shown number pad in a mode, below or above it.
    RECT padRect;
    // A visible number pad replaces the anchor and forces the vertical layout, whatever the caller
    // asked for.
    const RECT* placeAt = &anchor;
    Application* app = *Application::Instance();
    PopupNumPad* pad = app ? app->GetNumPad() : nullptr;
    if (numberPad && pad && pad->Handle() && pad->IsPadShown() && app->GetNumPadMode() != 0
        && GetWindowRect(pad->Handle(), &padRect)) {
        placeAt = &padRect;
        vertical = true;
    }
    const RECT& where = *placeAt;
    RECT monitor = GetMonitorRect(&where, wholeMonitor);
    POINT place;
    int32_t code;
    if (!vertical) {
        int64_t right = int64_t(monitor.right) - where.right - popup.cx;
        int64_t left = int64_t(where.left) - popup.cx - monitor.left;
        // Right wins whenever there is space left over; otherwise the side with more room wins,
        // and left on a tie. On a screen 0..1920 with an anchor 1700..1800 and a popup 200 wide,
        // right is -80 and left 1500, so the popup goes to x = 1500 with code 2.
        if (right > 0 || right > left) {
            code = 1;
            place.x = where.right;
        } else {
            code = 2;
            place.x = where.left - popup.cx;
        }
        // Only the chosen axis is measured against the monitor; along the other one the popup
        // simply lines up with the anchor.
        place.y = where.top;
    } else {
        int64_t below = int64_t(monitor.bottom) - popup.cy - where.bottom;
        int64_t above = int64_t(where.top) - popup.cy - monitor.top;
        // Same rule as sideways: below is preferred, above is taken when below has no space left
        // and is not the roomier of the two.
        if (below > 0 || below > above) {
            code = 4;
            place.y = where.bottom;
        } else {
            code = 8;
            place.y = where.top - popup.cy;
        }
        place.x = where.left;
    }
    if (side)
        *side = code;
    return place;
}

// Moves first and shrinks second, so the size changes only where moving was not allowed or not
// enough. The result tells whether the rectangle now lies wholly on the monitor.
bool Application::FitToMonitor(RECT& rect, SIZE minimum, uint32_t moveFlags, bool mayShrink,
                               bool wholeMonitor)
{
    RECT monitor = GetMonitorRect(&rect, wholeMonitor);
    // Flags 8, 4, 2 and 1 allow a move off the left, right, top and bottom edge. At most one move
    // is made per axis: on a screen starting at 0, -50..250 becomes 0..300, and a right edge
    // pushed out by that is left to the shrinking.
    if (rect.left < monitor.left && (moveFlags & 8)) {
        LONG shift = monitor.left - rect.left;
        rect.left += shift;
        rect.right += shift;
    } else if (rect.right > monitor.right && (moveFlags & 4)) {
        LONG shift = rect.right - monitor.right;
        rect.left -= shift;
        rect.right -= shift;
    }
    if (rect.top < monitor.top && (moveFlags & 2)) {
        LONG shift = monitor.top - rect.top;
        rect.top += shift;
        rect.bottom += shift;
    } else if (rect.bottom > monitor.bottom && (moveFlags & 1)) {
        LONG shift = rect.bottom - monitor.bottom;
        rect.top -= shift;
        rect.bottom -= shift;
    }
    if (mayShrink) {
        // The edge is pulled in only until the minimum width is reached. With the monitor at 0, a
        // right edge of 100 and a minimum of 150, left stops at -50 and the method returns false.
        if (rect.left < monitor.left)
            rect.left = monitor.left < rect.right - minimum.cx ? monitor.left : rect.right - minimum.cx;
        // Uses the left edge as just adjusted, so the minimum still holds after both sides were
        // cut.
        if (rect.right > monitor.right)
            rect.right = monitor.right > rect.left + minimum.cx ? monitor.right : rect.left + minimum.cx;
        if (rect.top < monitor.top)
            rect.top = monitor.top < rect.bottom - minimum.cy ? monitor.top : rect.bottom - minimum.cy;
        if (rect.bottom > monitor.bottom)
            rect.bottom =
                monitor.bottom > rect.top + minimum.cy ? monitor.bottom : rect.top + minimum.cy;
    }
    return rect.left >= monitor.left && rect.right <= monitor.right && rect.top >= monitor.top &&
           rect.bottom <= monitor.bottom;
}
