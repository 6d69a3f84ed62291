/*
 * Finds connectors by number, name or shape over the slots of the section. The searches return
 * 1-based numbers, slot index plus one, so 0 is free to mean not found. Slots that are empty or
 * hold another class are skipped. FindFirstOfShape and FindNextOfShape share one cursor, so two
 * scans cannot be interleaved.
 */
#include "database/ConnectorDatabase.h"

#include <new>

#include "database/VokDatabase.h"

ConnectorDatabase::ConnectorDatabase()
    : DbHolderSection(ClassIdValue, 4, 3, 186, u"Connectr.VOK"), m_cursor(0)
{
}

Storable* ConnectorDatabase::Create()
{
    return new (std::nothrow) ConnectorDatabase();
}

VokText ConnectorDatabase::FileName() const
{
    VokDatabase* db = VokDatabase::Get();
    if (db && db->IsArchived())
        return VokText();
    return DbHolderSection::FileName();
}

DbEntry* ConnectorDatabase::DefaultEntry()
{
    return &m_template;
}

const ConnectorInfo* ConnectorDatabase::At(int32_t index) const
{
    return dynamic_cast<const ConnectorInfo*>(const_cast<ConnectorDatabase*>(this)->entries.At(index));
}

ConnectorInfo* ConnectorDatabase::GetConnector(int32_t number, bool allowNone)
{
    DbEntry* entry = GetEntry(number, allowNone);
    ConnectorInfo* connector = dynamic_cast<ConnectorInfo*>(entry);
    // The same number would return the record of the wrong class again, so number 0 is asked for
    // instead.
    if (entry && !connector && !allowNone)
        return static_cast<ConnectorInfo*>(GetEntry(0));
    return connector;
}

int32_t ConnectorDatabase::FindByName(const VokText& name, int32_t shape,
                                      const VokText* group) const
{
    if (name.IsEmpty())
        return 0;
    int32_t lastOfName = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const ConnectorInfo* c = At(i);
        if (!c || !c->name.EqualsNoCase(name.CStr()) || (shape != 0 && c->shape != shape))
            continue;
        if (!group || group->IsEmpty() || c->group.EqualsNoCase(group->CStr()))
            return i + 1;
        // Overwritten by each later match, so the last one remains if no group fits.
        lastOfName = i + 1;
    }
    return lastOfName;
}

int32_t ConnectorDatabase::FindFirstOfShapes(int32_t mask) const
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const ConnectorInfo* c = At(i);
        // Shapes 1, 2 and 3 test bits 2, 4 and 8; mask 6 accepts shapes 1 and 2. The range check
        // comes before the shift.
        if (c && c->shape >= 1 && c->shape <= 3 && (mask & (1 << c->shape)) != 0)
            return i + 1;
    }
    return 0;
}

int32_t ConnectorDatabase::FindNextOfShape(int32_t shape)
{
    for (int32_t i = m_cursor; i < entries.Count(); ++i) {
        const ConnectorInfo* c = At(i);
        if (c && c->shape == shape) {
            // The number returned is also the index of the following slot, where the next call
            // resumes.
            m_cursor = i + 1;
            return m_cursor;
        }
    }
    m_cursor = entries.Count();
    return 0;
}

int32_t ConnectorDatabase::FindFirstOfShape(int32_t shape, bool reset)
{
    m_cursor = 0;
    const int32_t number = FindNextOfShape(shape);
    // With reset, a following FindNextOfShape finds this same entry again instead of the one after
    // it.
    if (reset)
        m_cursor = 0;
    return number;
}
