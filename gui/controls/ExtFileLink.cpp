/*
 * Keeps a link as three texts, compares links by target only, and reads or writes them through an
 * archive that creates objects by class id.
 */
#include "gui/controls/ExtFileLink.h"

#include <cstring>

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

ExtFileLink::ExtFileLink(const char16_t* path, const char16_t* name, const char16_t* suffix)
    : m_path(path), m_name(name), m_suffix(suffix)
{
}

ExtFileLink::ExtFileLink(const ExtFileLink* other)
{
    if (other) {
        m_path = other->m_path;
        m_name = other->m_name;
        m_suffix = other->m_suffix;
    }
}

bool ExtFileLink::SameText(const VokText& a, const VokText& b)
{
    // Lengths are compared first, so memcmp stays within both texts; it counts bytes, hence two
    // per character. Two empty texts are equal without touching their buffers.
    return a.Length() == b.Length() &&
           (a.Length() == 0 || memcmp(a.CStr(), b.CStr(), size_t(a.Length()) * 2) == 0);
}

Storable* ExtFileLink::Create()
{
    return new ExtFileLink();
}

void ExtFileLink::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ExtFileLink::Create, ClassIdValue, u"ExtFileLink");
}

void ExtFileLink::Serialise(StoreArchive& archive)
{
    // The order of these transfers is the stored layout: changing it would make existing files
    // read the wrong text into each field.
    archive.TransferText(m_path);
    archive.TransferText(m_name);
    archive.TransferText(m_suffix);
    archive.EndObject();
}

VokText ExtFileLink::GetTarget() const
{
    return m_path + m_suffix;
}

VokText ExtFileLink::GetDisplayName() const
{
    return m_name.IsEmpty() ? GetTarget() : m_name;
}

bool ExtFileLink::SameTarget(const ExtFileLink* other) const
{
    return other && SameText(m_path, other->m_path) && SameText(m_suffix, other->m_suffix);
}
