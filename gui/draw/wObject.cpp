/*
 * Holds one handle per object and deletes it on destruction unless it is shared. While tracking is
 * on, constructors and destructors also keep a global list of live wrappers.
 */
#include "gui/draw/wObject.h"

#include "core/DynPtrArray.h"

namespace {

int32_t g_wObjectTracking = 0;

DynPtrArray<wObject>& TrackedObjects()
{
    static DynPtrArray<wObject> objects(false);
    return objects;
}

} // namespace

wObject::wObject(bool shared) : m_handle(nullptr), m_shared(shared ? 1 : 0)
{
    if (g_wObjectTracking)
        TrackedObjects().InsertAt(this, -1);
}

wObject::~wObject()
{
    if (!m_shared && m_handle)
        DeleteObject(m_handle);
    if (g_wObjectTracking) {
        DynPtrArray<wObject>& objects = TrackedObjects();
        for (int32_t i = objects.Count() - 1; i >= 0; --i) {
            // A wrapper built before tracking was switched on is not in the list; the scan then
            // ends without a removal.
            if (objects.At(i) == this) {
                objects.RemoveAt(i, false);
                break;
            }
        }
    }
    m_handle = nullptr;
}

void wObject::SetHandle(HANDLE handle, bool shared, bool deleteOld)
{
    // Setting the same handle again must not delete it, as it stays in use.
    if (deleteOld && !m_shared && m_handle && m_handle != handle)
        DeleteObject(m_handle);
    m_handle = handle;
    m_shared = shared ? 1 : 0;
}

void wObject::SetTracking(bool on)
{
    g_wObjectTracking = on ? 1 : 0;
    TrackedObjects().Clear();
}

int32_t wObject::TrackedCount()
{
    return TrackedObjects().Count();
}
