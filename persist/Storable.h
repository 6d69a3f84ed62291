// Storable: the base of every persistent and scriptable object: a class id,
// one serialisation routine for both directions, a reference count and the
// script interface by property and method name.
#ifndef VOK_PERSIST_STORABLE_H
#define VOK_PERSIST_STORABLE_H

#include <cstdint>

class Checksum64;
class ScriptValue;
class StoreArchive;
class VokText;
template <class T> class DynPtrArray;

class Storable
{
public:
    Storable();
    // A copy is a new object: it starts uncounted, and assignment keeps the
    // target's own count.
    Storable(const Storable& other);
    Storable& operator=(const Storable& other);
    virtual ~Storable();

    // 0 for the base; every registered class returns its own id.
    virtual uint32_t ClassId() const;
    // Reads or writes the fields by the archive's mode and ends with
    // StoreArchive::EndObject.
    virtual void Serialise(StoreArchive& archive);
    // The second body of a class (brief transfers); the base only ends the
    // object.
    virtual void SerialiseEnd(StoreArchive& archive);

    // The count belongs to the holders that share the object; Release never
    // deletes it, the holder does when the count has come back to 0.
    virtual void AddRef();
    virtual int32_t Release();
    virtual int32_t RefCount() const;

    // Script interface. The base looks the name up (ASCII case ignored) in
    // the registered properties of the class; the index text is for classes
    // that address list elements (1-based).
    virtual ScriptValue GetProperty(const char16_t* name, const char16_t* index);
    virtual bool SetProperty(const ScriptValue& value, const char16_t* name, const char16_t* index);
    // True when the method is known; the base knows none.
    virtual bool CallMethod(ScriptValue& result, const char16_t* name,
                            DynPtrArray<ScriptValue>& arguments);

    // Feeds the content that identifies the object; the base feeds nothing.
    virtual void AddToChecksum(Checksum64& sum, uint32_t flags);

    bool IsClass(uint32_t id) const { return ClassId() == id; }
    // The registered name of the object's class, empty when not registered.
    VokText ClassName() const;

private:
    int32_t m_refCount;
};

#endif
