// wIcon: an icon handle; owned icons are destroyed with the object, shared
// ones (resources, class and image-list icons of others) are left alone.
#ifndef VOK_GUI_WICON_H
#define VOK_GUI_WICON_H

#include "gui/draw/wObject.h"

class ResourceRef;

class wIcon : public wObject
{
public:
    // Shared unless own is set.
    wIcon(HICON handle, bool own);
    // Shared; loaded at the system's default icon size from the module.
    explicit wIcon(const ResourceRef& resource);
    // With fromMessageBoxFlags the MB_ICON* bits of id pick a standard icon;
    // otherwise id is a standard icon number (IDI_*). 0 or other bits: none.
    wIcon(int32_t id, bool fromMessageBoxFlags);
    ~wIcon() override;

    HICON Handle() const { return static_cast<HICON>(m_handle); }
    // Size of the colour bitmap; 0 x 0 when there is none.
    SIZE GetSize() const;
};

#endif
