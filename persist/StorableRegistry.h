// StorableRegistry: the program-wide list of Storable classes by class id and
// name, each with its factory and its script property descriptors.
#ifndef VOK_PERSIST_STORABLEREGISTRY_H
#define VOK_PERSIST_STORABLEREGISTRY_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class ScriptValue;
class Storable;

typedef Storable* (*StorableFactory)();
// A getter builds the value in the given ScriptValue and returns it; the
// object is the object's address plus the descriptor's offset.
typedef ScriptValue& (*PropertyGetter)(Storable* object, ScriptValue& result);
typedef void (*PropertySetter)(Storable* object, const ScriptValue& value);

// One script property of a registered class. A null setter makes it
// read-only.
class PropertyDescriptor
{
public:
    PropertyDescriptor(const char16_t* name, PropertyGetter getter, PropertySetter setter,
                       int32_t tag = 0);

    PropertyGetter getter;
    int64_t getterOffset;
    int64_t reserved;       // kept, never read
    PropertySetter setter;
    int64_t setterOffset;
    int32_t tag;            // kept, never read
    VokText name;
};

class StorableClassEntry
{
public:
    StorableClassEntry(uint32_t id, const char16_t* className, StorableFactory make);

    // Appends a descriptor (owned by the entry) and returns it.
    PropertyDescriptor* AddProperty(const char16_t* propertyName, PropertyGetter getter,
                                    PropertySetter setter, int32_t tag = 0);
    // The first descriptor whose name equals name, ASCII case ignored; a
    // null name counts as empty.
    PropertyDescriptor* FindProperty(const char16_t* propertyName);

    uint32_t classId;
    VokText name;
    StorableFactory factory;
    DynPtrArray<PropertyDescriptor> properties; // owning, in the order added
    StorableClassEntry* next;                   // older registrations

private:
    StorableClassEntry(const StorableClassEntry&) = delete;
    StorableClassEntry& operator=(const StorableClassEntry&) = delete;
};

// Newest registration first: a later registration of an id or a name
// shadows the earlier one for every lookup.
class StorableRegistry
{
public:
    constexpr StorableRegistry() : m_head(nullptr) {}
    ~StorableRegistry();

    // The one registry of the program; empty until the registration
    // routines of the subsystems run at start-up.
    static StorableRegistry* Instance();

    StorableClassEntry* FindByName(const char16_t* name) const;
    StorableClassEntry* FindById(uint32_t classId) const;
    bool HasClass(uint32_t classId) const { return FindById(classId) != nullptr; }
    VokText ClassName(uint32_t classId) const;

    // A new object with default values, or null when the id is not
    // registered or its factory makes nothing.
    Storable* Create(uint32_t classId) const;
    // Only the newest entry of the name is tried. Null or empty names give
    // null.
    Storable* CreateByName(const char16_t* name) const;

    // Deletes every entry with its descriptors.
    void Clear();

    StorableClassEntry* First() const { return m_head; }

private:
    friend StorableClassEntry* RegisterStorableClass(StorableRegistry*, StorableFactory,
                                                     uint32_t, const char16_t*);
    StorableRegistry(const StorableRegistry&) = delete;
    StorableRegistry& operator=(const StorableRegistry&) = delete;

    StorableClassEntry* m_head;
};

// Puts a new entry with an empty property list at the head of the registry
// and returns it; an existing entry of the same id is not looked for.
StorableClassEntry* RegisterStorableClass(StorableRegistry* registry, StorableFactory factory,
                                          uint32_t classId, const char16_t* name);

#endif
