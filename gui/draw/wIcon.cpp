/*
 * Wraps icons that are handed in, loaded from a module or picked from the system's standard set,
 * and measures them. Only a handle passed in with own set is destroyed here; the loaded ones use
 * LR_SHARED and belong to the system. A failed load leaves the wrapper without a handle, which
 * GetSize reports as 0 x 0.
 */
#include "gui/draw/wIcon.h"

#include "gui/draw/ResourceRef.h"

namespace {

HICON IconLoad(HMODULE module, int32_t number)
{
    return static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(number), IMAGE_ICON, 0, 0, LR_SHARED));
}

// The standard icon that the MB_ICON* bits of message-box flags name.
int32_t IconOfMessageBoxFlags(int32_t flags)
{
    // The mask drops the button bits: 0x34 (a warning with Yes and No) becomes 0x30 and gives
    // 32515.
    switch (flags & 0xF0) {
    case 0x10:
        return 32513;   // IDI_HAND
    case 0x20:
        return 32514;   // IDI_QUESTION
    case 0x30:
        return 32515;   // IDI_EXCLAMATION
    case 0x40:
        return 32516;   // IDI_ASTERISK
    default:
        return 0;
    }
}

} // namespace

wIcon::wIcon(HICON handle, bool own) : wObject(!own)
{
    m_handle = handle;
}

wIcon::wIcon(const ResourceRef& resource) : wObject(true)
{
    ResourceModule module(resource);
    HMODULE instance = module.Acquire();
    if (instance)
        m_handle = IconLoad(instance, resource.Number());
    module.Release();
}

wIcon::wIcon(int32_t id, bool fromMessageBoxFlags) : wObject(true)
{
    int32_t number = fromMessageBoxFlags ? IconOfMessageBoxFlags(id) : id;
    // The system's icon size: the resource's first image can be far larger.
    if (number)
        m_handle = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(number), IMAGE_ICON,
                                                 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

// Icons are destroyed with DestroyIcon, not DeleteObject.
wIcon::~wIcon()
{
    if (!IsShared() && m_handle)
        DestroyIcon(static_cast<HICON>(m_handle));
    // Cleared so that the base destructor does not call DeleteObject on an icon.
    m_handle = nullptr;
}

SIZE wIcon::GetSize() const
{
    SIZE size = { 0, 0 };
    ICONINFO info;
    // GetIconInfo creates two new bitmaps that the caller must delete, so every path after its
    // success frees those it received.
    if (!m_handle || !GetIconInfo(static_cast<HICON>(m_handle), &info))
        return size;
    // A monochrome icon has no colour bitmap and keeps the size 0 x 0.
    if (info.hbmColor) {
        BITMAP bm;
        if (GetObjectW(info.hbmColor, sizeof bm, &bm)) {
            size.cx = bm.bmWidth;
            size.cy = bm.bmHeight;
        }
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return size;
}
