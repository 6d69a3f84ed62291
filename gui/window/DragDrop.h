// DragDrop: in-program drag and drop of payload objects between windows. A
// DDObject is a payload with a kind number and a name; a DragDrop is the part
// of a window that takes payloads; the DragManager carries one payload at a
// time from a source to the participant under the mouse.
#ifndef VOK_GUI_WINDOW_DRAGDROP_H
#define VOK_GUI_WINDOW_DRAGDROP_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class DDObject
{
public:
    DDObject(int32_t kind, const char16_t* name);
    virtual ~DDObject();
    DDObject(const DDObject&) = delete;
    DDObject& operator=(const DDObject&) = delete;

    int32_t Kind() const { return m_kind; }
    const VokText& Name() const { return m_name; }
    void SetName(const char16_t* name) { m_name = name; }
    // A deep copy of the payload.
    virtual DDObject* Copy() const = 0;

protected:
    int32_t m_kind;
    VokText m_name;
};

class DragDrop
{
public:
    // Joins the list of participants the manager drops on.
    DragDrop();
    // Leaves the list; a running drag from or over this participant ends.
    virtual ~DragDrop();
    DragDrop(const DragDrop&) = delete;
    DragDrop& operator=(const DragDrop&) = delete;

    // The window that stands for the participant; null: not a target.
    virtual HWND DragWindow() const = 0;
    // The payload is over the participant at the screen point; false when it
    // is not accepted there.
    virtual bool OnDragOver(DDObject& object, POINT screenPoint) { return false; }
    // The payload left the participant without a drop.
    virtual void OnDragLeave() {}
    // The payload was dropped; true when it was taken.
    virtual bool OnDrop(DDObject& object, POINT screenPoint) { return false; }
    // The source gets its payload back when the drag ends; the default deletes it.
    virtual void ReleaseDragObject(DDObject* object);
};

class DragManager
{
public:
    static DragManager& Get();

    bool IsActive() const { return m_object != nullptr; }
    DDObject* Object() const { return m_object; }
    DragDrop* Source() const { return m_source; }
    DragDrop* Target() const { return m_target; }

    // Starts a drag of the payload, which the source keeps owning; false
    // when a drag is running or there is no payload.
    bool Start(DragDrop* source, DDObject* object, POINT screenPoint);
    // Moves the drag to the screen point; true when the participant under
    // it accepts the payload.
    bool MoveTo(POINT screenPoint);
    // Drops on the participant under the point and ends the drag; true when
    // the payload was taken.
    bool DropAt(POINT screenPoint);
    // Ends the drag without a drop.
    void Cancel();

    // The participant whose window (or an ancestor of it) lies under the
    // screen point; null when none.
    DragDrop* ParticipantAt(POINT screenPoint) const;

    void Join(DragDrop* participant);
    void Leave(DragDrop* participant);

private:
    DragManager() = default;
    void Finish();

    DynPtrArray<DragDrop> m_participants;
    DDObject* m_object = nullptr;
    DragDrop* m_source = nullptr;
    DragDrop* m_target = nullptr;
};

#endif
