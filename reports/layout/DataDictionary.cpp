#include "reports/layout/DataDictionary.h"

#include "reports/layout/TextObject.h"

DataDictionary& DataDictionary::Instance()
{
    static DataDictionary dictionary;
    return dictionary;
}

DataDictionary::DataDictionary()
{
}

DataDictionary::~DataDictionary()
{
    Clear();
}

TextObject* DataDictionary::Add(TextObject* object)
{
    if (!object)
        return nullptr;
    if (object->Id() < 0 || Find(object->Id())) {
        delete object;
        return nullptr;
    }
    m_objects.InsertAt(object, -1);
    return object;
}

TextObject* DataDictionary::AddClone(const TextObject& object)
{
    return Add(object.Clone());
}

TextObject* DataDictionary::Find(int32_t id) const
{
    for (int32_t i = 0; i < m_objects.Count(); ++i)
        if (m_objects.Items()[i]->Id() == id)
            return m_objects.Items()[i];
    return nullptr;
}

TextObject* DataDictionary::FindClone(int32_t id) const
{
    const TextObject* found = Find(id);
    return found ? found->Clone() : nullptr;
}

void DataDictionary::Clear()
{
    while (m_objects.Count() > 0)
        m_objects.RemoveAt(m_objects.Count() - 1, true);
}
