/*
 * Runs one drag at a time through a single process-wide manager. Participants enlist on
 * construction and drop out on destruction. A drag goes from Start through MoveTo to DropAt or
 * Cancel, and both of these end in Finish. MoveTo and DropAt look up the participant at the screen
 * point afresh, while m_target keeps the last one so that it can be told when the payload leaves.
 */
#include "gui/window/DragDrop.h"

DDObject::DDObject(int32_t kind, const char16_t* name) : m_kind(kind), m_name(name) {}

DDObject::~DDObject() = default;

DragDrop::DragDrop()
{
    DragManager::Get().Join(this);
}

DragDrop::~DragDrop()
{
    DragManager::Get().Leave(this);
}

void DragDrop::ReleaseDragObject(DDObject* object)
{
    delete object;
}

DragManager& DragManager::Get()
{
    static DragManager manager;
    return manager;
}

void DragManager::Join(DragDrop* participant)
{
    m_participants.AddUnique(participant);
}

void DragManager::Leave(DragDrop* participant)
{
    for (int32_t i = m_participants.Count() - 1; i >= 0; --i)
        if (m_participants.Items()[i] == participant)
            m_participants.RemoveAt(i, false);
    // Cleared before the Cancel below, so that a participant being destroyed gets no OnDragLeave.
    if (m_target == participant)
        m_target = nullptr;
    if (m_source == participant) {
        // The source owns the payload and is going: the drag ends here.
        m_source = nullptr;
        // With m_source already null, Finish deletes the payload itself instead of calling back
        // into a source that is being destroyed.
        Cancel();
    }
}

DragDrop* DragManager::ParticipantAt(POINT screenPoint) const
{
    HWND hit = WindowFromPoint(screenPoint);
    // The walk goes outward from the innermost window, so a nested participant wins over one that
    // encloses it.
    for (HWND h = hit; h; h = GetParent(h)) {
        for (int32_t i = 0; i < m_participants.Count(); ++i) {
            DragDrop* p = m_participants.Items()[i];
            if (p->DragWindow() == h)
                return p;
        }
    }
    return nullptr;
}

bool DragManager::Start(DragDrop* source, DDObject* object, POINT screenPoint)
{
    // A refused start does not touch the payload; it stays with the caller.
    if (m_object || !object)
        return false;
    m_object = object;
    m_source = source;
    m_target = nullptr;
    MoveTo(screenPoint);
    return true;
}

bool DragManager::MoveTo(POINT screenPoint)
{
    if (!m_object)
        return false;
    DragDrop* over = ParticipantAt(screenPoint);
    if (over != m_target && m_target)
        m_target->OnDragLeave();
    m_target = over;
    return over && over->OnDragOver(*m_object, screenPoint);
}

bool DragManager::DropAt(POINT screenPoint)
{
    if (!m_object)
        return false;
    DragDrop* over = ParticipantAt(screenPoint);
    if (over != m_target && m_target)
        m_target->OnDragLeave();
    m_target = over;
    bool taken = over && over->OnDrop(*m_object, screenPoint);
    Finish();
    return taken;
}

void DragManager::Cancel()
{
    if (!m_object)
        return;
    if (m_target)
        m_target->OnDragLeave();
    Finish();
}

void DragManager::Finish()
{
    // The members are cleared before the release, so a ReleaseDragObject that looks at the manager
    // finds no drag running and may start another.
    DDObject* object = m_object;
    DragDrop* source = m_source;
    m_object = nullptr;
    m_source = nullptr;
    m_target = nullptr;
    if (source)
        source->ReleaseDragObject(object);
    else
        delete object;
}
