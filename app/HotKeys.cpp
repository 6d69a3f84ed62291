// Hot-key registration, suspension and removal of the Application.

#include "app/Application.h"

#include "app/HotKeys.h"
#include "gui/window/Window.h"

int32_t Application::AddHotKey(Window* window, uint32_t commandId, uint32_t virtualKey,
                               uint32_t modifiers)
{
    if (!window)
        return 0;
    HotKeyRecord* record = new HotKeyRecord;
    // The record enters the list suspended and inactive and is released only once it is in place.
    // Nothing checks for duplicates, so adding the same key twice makes two records.
    record->suspensionCount = 1;
    record->active = 0;
    record->commandId = commandId;
    record->virtualKey = virtualKey;
    record->modifiers = modifiers;
    record->window = window;
    m_hotKeys.InsertAt(record, m_hotKeys.Count());
    record->suspensionCount = 0;
    record->active = 1;
    return 1;
}

// Only the pointers are compared and record is never dereferenced, so the question may also be
// asked about a record that has been deleted.
bool Application::IsHotKeyRegistered(const HotKeyRecord* record)
{
    for (int32_t i = 0; i < m_hotKeys.Count(); ++i) {
        if (m_hotKeys.At(i) == record)
            return true;
    }
    return false;
}

void Application::RemovePressedHotKey(HotKeyRecord* record)
{
    // The pressed list only borrows its records, so they are taken out without being deleted.
    for (int32_t i = m_pressedHotKeys.Count() - 1; i >= 0; --i) {
        if (m_pressedHotKeys.At(i) == record)
            m_pressedHotKeys.RemoveAt(i, false);
    }
}

void Application::RemoveHotKeyAt(int32_t index)
{
    if (index < 0 || index >= m_hotKeys.Count())
        return;
    HotKeyRecord* record = m_hotKeys.At(index);
    // The pressed list must let go of the record before it is deleted, or it would keep a dangling
    // pointer.
    RemovePressedHotKey(record);
    m_hotKeys.RemoveAt(index, false);
    delete record;
}

bool Application::RemoveHotKeysOf(Window* window)
{
    bool removed = false;
    for (int32_t i = m_hotKeys.Count() - 1; i >= 0; --i) {
        HotKeyRecord* record = m_hotKeys.At(i);
        // A null window removes every entry, including those detached from their window. Running
        // backwards keeps the remaining indexes valid.
        if (!window || (record && record->window == window)) {
            RemoveHotKeyAt(i);
            removed = true;
        }
    }
    return removed;
}

bool Application::RemoveHotKey(Window* window, uint32_t commandId)
{
    bool removed = false;
    for (int32_t i = m_hotKeys.Count() - 1; i >= 0; --i) {
        HotKeyRecord* record = m_hotKeys.At(i);
        // A null window here matches only detached records, not all of them as in RemoveHotKeysOf.
        if (record && record->window == window && record->commandId == commandId) {
            RemoveHotKeyAt(i);
            removed = true;
        }
    }
    return removed;
}

int32_t Application::SuspendHotKeys(Window* window)
{
    int32_t suspended = 0;
    for (int32_t i = 0; i < m_hotKeys.Count(); ++i) {
        HotKeyRecord* record = m_hotKeys.At(i);
        if (!record || (window && record->window != window) ||
            record->commandId == HotKeyUnsuspendableCommand)
            continue;
        // Suspensions nest: two calls take the count from 0 to 2, and only the second resume makes
        // the key active again. Only the step from 0 to 1 is counted in the result.
        if (record->suspensionCount++ == 0) {
            record->active = 0;
            RemovePressedHotKey(record);
            ++suspended;
        }
    }
    // Key forwards follow the same nesting but do not count in the result.
    for (int32_t i = 0; i < m_keyForwards.Count(); ++i) {
        KeyForwardRecord* record = m_keyForwards.At(i);
        if (record && (!window || record->owner == window))
            ++record->suspensionCount;
    }
    return suspended;
}

int32_t Application::ResumeHotKeys(Window* window)
{
    int32_t resumed = 0;
    for (int32_t i = 0; i < m_hotKeys.Count(); ++i) {
        HotKeyRecord* record = m_hotKeys.At(i);
        // The test for a count above 0 keeps a surplus resume from going negative, which would
        // upset the next suspension. It also passes over the unsuspendable command, whose count
        // SuspendHotKeys does not raise.
        if (!record || (window && record->window != window) || record->suspensionCount <= 0)
            continue;
        if (--record->suspensionCount == 0) {
            record->active = 1;
            ++resumed;
        }
    }
    for (int32_t i = 0; i < m_keyForwards.Count(); ++i) {
        KeyForwardRecord* record = m_keyForwards.At(i);
        if (record && (!window || record->owner == window) && record->suspensionCount > 0)
            --record->suspensionCount;
    }
    return resumed;
}

int32_t Application::DetachHotKeysOf(Window* window)
{
    if (!window)
        return 0;
    int32_t detached = 0;
    for (int32_t i = 0; i < m_hotKeys.Count(); ++i) {
        HotKeyRecord* record = m_hotKeys.At(i);
        if (record && record->window == window) {
            // The record stays in the list with its active state unchanged. RemoveHotKeysOf no
            // longer finds it by its old window, only with null.
            record->window = nullptr;
            ++detached;
        }
    }
    return detached;
}
