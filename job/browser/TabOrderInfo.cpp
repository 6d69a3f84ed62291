/*
 * Keeps an ordered list of elements, each with an id, a name, a start flag and a pointer to its
 * control. Serialise stores all but the control, which SetControl attaches at run time. The
 * default table, rows of three numbers ended by a negative id, is what Synchronise and
 * ResetToDefault bring the list in line with. SetAside takes elements without a control out for a
 * while, and Restore puts them back.
 */
#include "job/browser/TabOrderInfo.h"

#include <new>

#include "core/UiText.h"
#include "gui/window/Window.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

constexpr int32_t kTabOrderMaxElements = 1024;

} // namespace

Storable* TabOrderElement::Create()
{
    return new (std::nothrow) TabOrderElement();
}

void TabOrderElement::Serialise(StoreArchive& a)
{
    // The order of these transfers is the stored layout, so reading and writing share it.
    a.Transfer(id);
    a.TransferText(name);
    a.Transfer(start);
    a.EndObject();
}

Storable* TabOrderInfo::Create()
{
    return new (std::nothrow) TabOrderInfo();
}

void TabOrderInfo::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(TabOrderElement::ClassIdValue))
        RegisterStorableClass(registry, &TabOrderElement::Create, TabOrderElement::ClassIdValue,
                              u"TabOrderElement");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &TabOrderInfo::Create, ClassIdValue, u"TabOrderInfo");
}

void TabOrderInfo::Serialise(StoreArchive& a)
{
    if (a.IsReading()) {
        elements.DeleteAll();
        int32_t count = 0;
        a.Transfer(count);
        // The count comes from the archive, so it is checked before any element is read. An error
        // already raised is kept, and a count of 0 skips the loop.
        if (count < 0 || count > kTabOrderMaxElements || !a.CountFits(count, 12)) {
            if (!a.ErrorBits())
                a.RaiseError(StoreArchive::ErrorDamaged);
            count = 0;
        }
        for (int32_t i = 0; i < count && !a.ErrorBits(); ++i) {
            Storable* made = a.ReadNewObjectSkipping();
            // An object of another class gives null here and is dropped; deleting a null pointer
            // does nothing.
            TabOrderElement* element = dynamic_cast<TabOrderElement*>(made);
            if (element)
                elements.InsertAt(element, -1);
            else
                delete made;
        }
        // Older files kept the start element's index here.
        int32_t startIndex = 0;
        a.Transfer(startIndex);
        // Writing puts 0 here, which leaves the elements' own flags alone. An index of 2 among
        // four elements sets the flags to 0, 0, 1, 0.
        if (startIndex > 0 && startIndex < elements.Count())
            for (int32_t i = 0; i < elements.Count(); ++i)
                elements.Items()[i]->start = i == startIndex ? 1 : 0;
    } else {
        int32_t count = elements.Count();
        a.Transfer(count);
        for (int32_t i = 0; i < elements.Count(); ++i)
            a.WriteObject(elements.Items()[i]);
        int32_t zero = 0;
        a.Transfer(zero);
    }
    a.EndObject();
}

int32_t TabOrderInfo::IndexOf(int32_t id) const
{
    for (int32_t i = 0; i < elements.Count(); ++i)
        if (elements.Items()[i]->id == id)
            return i;
    return -1;
}

bool TabOrderInfo::AddMissingDefaults()
{
    if (!defaultTable)
        return false;
    // A row holds id, text id and start flag. Missing ids go to the end of the list, not to their
    // place in the table.
    for (const int32_t* row = defaultTable; row[0] >= 0; row += 3)
        if (IndexOf(row[0]) < 0)
            elements.InsertAt(new TabOrderElement(row[0], UiText(row[1]), row[2]), -1);
    return true;
}

bool TabOrderInfo::Synchronise()
{
    if (!defaultTable)
        return false;
    const int32_t before = elements.Count();
    AddMissingDefaults();
    // Only elements present before the additions can be undeclared; going backwards keeps the
    // remaining indices valid.
    for (int32_t i = before - 1; i >= 0; --i) {
        bool declared = false;
        for (const int32_t* row = defaultTable; row[0] >= 0 && !declared; row += 3)
            declared = row[0] == elements.Items()[i]->id;
        if (!declared)
            elements.RemoveAt(i, true);
    }
    return true;
}

bool TabOrderInfo::ResetToDefault()
{
    if (!defaultTable)
        return false;
    DynPtrArray<TabOrderElement> fresh(true);
    for (const int32_t* row = defaultTable; row[0] >= 0; row += 3) {
        TabOrderElement* element = new TabOrderElement(row[0], UiText(row[1]), row[2]);
        // Attached controls are carried over by id, so this must happen before the old elements
        // are deleted. Names, order and start flags come from the table.
        const int32_t old = IndexOf(row[0]);
        if (old >= 0)
            element->control = elements.Items()[old]->control;
        fresh.InsertAt(element, -1);
    }
    elements.DeleteAll();
    for (int32_t i = 0; i < fresh.Count(); ++i)
        elements.InsertAt(fresh.Items()[i], -1);
    // Both lists now hold the same pointers; without this, fresh would delete the elements on
    // leaving.
    fresh.SetOwns(false);
    return true;
}

bool TabOrderInfo::SetControl(int32_t id, Window* control, const char16_t* name)
{
    const int32_t i = IndexOf(id);
    if (i < 0)
        return false;
    elements.Items()[i]->control = control;
    if (name)
        elements.Items()[i]->name = name;
    return true;
}

int32_t TabOrderInfo::StartId() const
{
    for (int32_t i = 0; i < elements.Count(); ++i)
        if (elements.Items()[i]->start)
            return elements.Items()[i]->id;
    return -1;
}

// Stops at the first start element, so the result is null if that one has no control.
Window* TabOrderInfo::StartControl() const
{
    for (int32_t i = 0; i < elements.Count(); ++i)
        if (elements.Items()[i]->start)
            return elements.Items()[i]->control;
    return nullptr;
}

int32_t TabOrderInfo::IndexOfControl(const Window* control) const
{
    // Without the test for null, a null control would match an element that has none.
    for (int32_t i = 0; control && i < elements.Count(); ++i)
        if (elements.Items()[i]->control == control)
            return i;
    return -1;
}

int32_t TabOrderInfo::IndexOfFocus() const
{
    for (int32_t i = 0; i < elements.Count(); ++i) {
        const Window* control = elements.Items()[i]->control;
        if (control && control->HasFocus(true))
            return i;
    }
    return -1;
}

int32_t TabOrderInfo::FirstWithControl() const
{
    for (int32_t i = 0; i < elements.Count(); ++i)
        if (elements.Items()[i]->control)
            return i;
    return -1;
}

int32_t TabOrderInfo::LastWithControl() const
{
    for (int32_t i = elements.Count() - 1; i >= 0; --i)
        if (elements.Items()[i]->control)
            return i;
    return -1;
}

// Does not wrap. With four elements of which element 2 has no control, forward from 1 gives 3,
// forward from 3 gives 4 (the count), back from 3 gives 1 and back from 0 gives -1. An unknown
// control starts the search at the near end.
int32_t TabOrderInfo::Neighbour(const Window* control, int32_t direction) const
{
    const int32_t from = IndexOfControl(control);
    if (direction >= 0) {
        for (int32_t i = from < 0 ? 0 : from + 1; i < elements.Count(); ++i)
            if (elements.Items()[i]->control)
                return i;
        return elements.Count();
    }
    for (int32_t i = (from < 0 ? elements.Count() : from) - 1; i >= 0; --i)
        if (elements.Items()[i]->control)
            return i;
    return -1;
}

void TabOrderInfo::Assign(const TabOrderInfo& other)
{
    // Self-assignment would delete its own source. Elements are copied, while controls and the
    // table are shared.
    if (this == &other)
        return;
    elements.DeleteAll();
    for (int32_t i = 0; i < other.elements.Count(); ++i) {
        const TabOrderElement* o = other.elements.Items()[i];
        TabOrderElement* e = new TabOrderElement(o->id, o->name.CStr(), o->start);
        e->control = o->control;
        elements.InsertAt(e, -1);
    }
    defaultTable = other.defaultTable;
}

void TabOrderInfo::SetAside()
{
    // Gets one slot for each original position, null where the element stays. With A and C
    // attached and B and D not, elements becomes A, C and setAside null, B, null, D.
    setAside.DeleteAll();
    for (int32_t i = 0; i < elements.Count();) {
        TabOrderElement* element = elements.Items()[i];
        if (element && element->control) {
            setAside.InsertAt(nullptr, -1);
            ++i;
            continue;
        }
        elements.RemoveAt(i, false);
        if (element)
            element->start = 0;
        setAside.InsertAt(element, -1);
    }
}

void TabOrderInfo::Restore()
{
    // Going upwards makes each slot number a valid position again: B goes in at 1, then D at 3. If
    // the list has become too short meanwhile, the element is appended.
    for (int32_t i = 0; i < setAside.Count(); ++i) {
        TabOrderElement* element = setAside.Items()[i];
        if (element)
            elements.InsertAt(element, i <= elements.Count() ? i : -1);
    }
    // The elements are the list's again: the slots go, not the elements.
    setAside.Clear();
}

int32_t TabOrderInfo::SetAsideCount() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < setAside.Count(); ++i)
        n += setAside.Items()[i] ? 1 : 0;
    return n;
}

VokText TabOrderInfo::Describe() const
{
    // Gives the ids in list order with a star after a start element, such as 3,5*,8.
    VokText text;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        VokText n;
        n.SetInteger(elements.Items()[i]->id);
        if (i)
            text += u",";
        text += n;
        if (elements.Items()[i]->start)
            text += u"*";
    }
    return text;
}
