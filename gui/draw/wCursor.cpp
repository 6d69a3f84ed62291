/*
 * Loads cursors from the system or from a resource module and marks them shared, so the handle is
 * left empty when a load fails.
 */
#include "gui/draw/wCursor.h"

#include "gui/draw/ResourceRef.h"

wCursor::wCursor(LPCWSTR systemCursor) : wObject(true)
{
    m_handle = LoadCursorW(nullptr, systemCursor);
}

wCursor::wCursor(const ResourceRef& resource) : wObject(true)
{
    ResourceModule module(resource);
    HMODULE instance = module.Acquire();
    if (instance) {
        m_handle = LoadImageW(instance, MAKEINTRESOURCEW(resource.Number()), IMAGE_CURSOR, 0, 0,
                              LR_SHARED);
    }
    module.Release();
}

// Cursors are shared: nothing to free.
wCursor::~wCursor()
{
    // Leaves the base destructor no handle to delete, even if SetHandle marked it as owned.
    m_handle = nullptr;
}
