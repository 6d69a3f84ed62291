/*
 * Keeps a singly linked list of class entries that turns a class id or name into a factory and a
 * set of script properties. RegisterStorableClass puts entries at the head and the lookups walk
 * from there, so the newest match wins. Create and CreateByName find an entry and call its
 * factory; the registry owns the entries but not the objects made.
 */
#include "persist/StorableRegistry.h"
#include "persist/Storable.h"

namespace {

// Filled by the registration routines at start-up, emptied at exit.
constinit StorableRegistry g_storableRegistry;

bool StorableRegistrySameName(const VokText& name, const char16_t* s)
{
    // A null name is compared as empty text, so FindByName with null can only match an entry whose
    // own name is empty.
    return VokText::EqualsNoCase(s ? s : u"", name);
}

} // namespace

PropertyDescriptor::PropertyDescriptor(const char16_t* propertyName, PropertyGetter get,
                                       PropertySetter set, int32_t tagValue)
    : getter(get), getterOffset(0), reserved(0), setter(set), setterOffset(0), tag(tagValue),
      name(propertyName)
{
}

StorableClassEntry::StorableClassEntry(uint32_t id, const char16_t* className, StorableFactory make)
    : classId(id), name(className), factory(make), properties(true), next(nullptr)
{
}

PropertyDescriptor* StorableClassEntry::AddProperty(const char16_t* propertyName,
                                                    PropertyGetter getter, PropertySetter setter,
                                                    int32_t tag)
{
    // The index -1 appends, which keeps the descriptors in the order added; FindProperty returns
    // the first match in that order.
    return properties.InsertAt(new PropertyDescriptor(propertyName, getter, setter, tag), -1);
}

PropertyDescriptor* StorableClassEntry::FindProperty(const char16_t* propertyName)
{
    for (int32_t i = 0; i < properties.Count(); ++i) {
        PropertyDescriptor* property = properties.At(i);
        if (property && StorableRegistrySameName(property->name, propertyName))
            return property;
    }
    return nullptr;
}

StorableRegistry::~StorableRegistry()
{
    Clear();
}

StorableRegistry* StorableRegistry::Instance()
{
    // The object is constant-initialised, so it is ready before any dynamic initialiser runs, and
    // registration from a static constructor works.
    return &g_storableRegistry;
}

StorableClassEntry* StorableRegistry::FindByName(const char16_t* name) const
{
    for (StorableClassEntry* entry = m_head; entry; entry = entry->next) {
        if (StorableRegistrySameName(entry->name, name))
            return entry;
    }
    return nullptr;
}

StorableClassEntry* StorableRegistry::FindById(uint32_t classId) const
{
    for (StorableClassEntry* entry = m_head; entry; entry = entry->next) {
        if (entry->classId == classId)
            return entry;
    }
    return nullptr;
}

VokText StorableRegistry::ClassName(uint32_t classId) const
{
    StorableClassEntry* entry = FindById(classId);
    return entry ? entry->name : VokText();
}

Storable* StorableRegistry::Create(uint32_t classId) const
{
    StorableClassEntry* entry = FindById(classId);
    if (!entry || !entry->factory)
        return nullptr;
    return entry->factory();
}

Storable* StorableRegistry::CreateByName(const char16_t* name) const
{
    if (!name || !*name)
        return nullptr;
    StorableClassEntry* entry = FindByName(name);
    if (!entry || !entry->factory)
        return nullptr;
    return entry->factory();
}

void StorableRegistry::Clear()
{
    StorableClassEntry* entry = m_head;
    // The list is detached first, so a lookup made while entries are being deleted finds an empty
    // registry instead of a half-freed list.
    m_head = nullptr;
    while (entry) {
        // The link must be read before the entry that holds it is deleted.
        StorableClassEntry* next = entry->next;
        delete entry;
        entry = next;
    }
}

StorableClassEntry* RegisterStorableClass(StorableRegistry* registry, StorableFactory factory,
                                          uint32_t classId, const char16_t* name)
{
    if (!registry)
        return nullptr;
    StorableClassEntry* entry = new StorableClassEntry(classId, name, factory);
    // If id 7 is registered twice, FindById(7) meets the second entry first; the older one can
    // then be reached only by following next.
    entry->next = registry->m_head;
    registry->m_head = entry;
    return entry;
}
