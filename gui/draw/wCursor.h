// wCursor: a system or resource cursor; cursors are shared and never freed.
#ifndef VOK_GUI_WCURSOR_H
#define VOK_GUI_WCURSOR_H

#include "gui/draw/wObject.h"

class ResourceRef;

class wCursor : public wObject
{
public:
    // A system cursor: IDC_ARROW, IDC_WAIT, IDC_IBEAM...
    explicit wCursor(LPCWSTR systemCursor);
    explicit wCursor(const ResourceRef& resource);
    ~wCursor() override;

    HCURSOR Handle() const { return static_cast<HCURSOR>(m_handle); }
};

#endif
