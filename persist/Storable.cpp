/*
 * Gives stored objects a reference count and reaches their properties by name. GetProperty and
 * SetProperty find the class entry in StorableRegistry by ClassId, then call the getter or setter
 * of the named descriptor on the object. The count only records holders; deleting is left to them,
 * as ObjectRef does once the count is 0.
 */
#include "persist/Storable.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

Storable::Storable()
    : m_refCount(0)
{
}

// A copy starts uncounted, since the holders of the original do not hold it.
Storable::Storable(const Storable& other)
    : m_refCount(0)
{
}

// The count stays as it is, because it belongs to this object's holders and not to its content.
Storable& Storable::operator=(const Storable& other)
{
    return *this;
}

Storable::~Storable()
{
}

uint32_t Storable::ClassId() const
{
    return 0;
}

void Storable::Serialise(StoreArchive& archive)
{
}

void Storable::SerialiseEnd(StoreArchive& archive)
{
    archive.EndObject();
}

void Storable::AddRef()
{
    ++m_refCount;
}

int32_t Storable::Release()
{
    // Stops at 0, so a surplus call cannot make the count negative.
    if (m_refCount > 0)
        --m_refCount;
    return m_refCount;
}

int32_t Storable::RefCount() const
{
    return m_refCount;
}

namespace {

// The object's address moved by a descriptor offset (0 in every registration).
Storable* StorableAtOffset(Storable* object, int64_t offset)
{
    if (offset == 0)
        return object;
    return reinterpret_cast<Storable*>(reinterpret_cast<char*>(object) + offset);
}

} // namespace

ScriptValue Storable::GetProperty(const char16_t* name, const char16_t* index)
{
    ScriptValue result(ScriptValue::KindUnset);
    StorableClassEntry* entry = StorableRegistry::Instance()->FindById(ClassId());
    if (!entry)
        return result;
    PropertyDescriptor* property = entry->FindProperty(name);
    // An unknown property or one without a getter leaves the result unset, as an unknown class
    // does; IsSet tells that from an empty text.
    if (property && property->getter) {
        ScriptValue value(ScriptValue::KindUnset);
        property->getter(StorableAtOffset(this, property->getterOffset), value);
        result.Assign(value);
    }
    return result;
}

bool Storable::SetProperty(const ScriptValue& value, const char16_t* name, const char16_t* index)
{
    StorableClassEntry* entry = StorableRegistry::Instance()->FindById(ClassId());
    if (!entry)
        return false;
    PropertyDescriptor* property = entry->FindProperty(name);
    if (!property || !property->setter)
        return false;
    // True means that the setter was called, not that it took the value.
    property->setter(StorableAtOffset(this, property->setterOffset), value);
    return true;
}

bool Storable::CallMethod(ScriptValue& result, const char16_t* name,
                          DynPtrArray<ScriptValue>& arguments)
{
    return false;
}

void Storable::AddToChecksum(Checksum64& sum, uint32_t flags)
{
}

VokText Storable::ClassName() const
{
    return StorableRegistry::Instance()->ClassName(ClassId());
}
