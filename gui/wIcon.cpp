/*
 * Frees an icon handle with its object, leaving shared handles alone.
 */
#include "gui/wIcon.h"

wIcon::wIcon(HICON handle, bool shared) : m_handle(handle), m_shared(shared)
{
}

wIcon::~wIcon()
{
    if (m_handle && !m_shared)
        DestroyIcon(m_handle);
}
