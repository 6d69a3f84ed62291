/*
 * Carries files, folders and service buttons through a drag. Each object keeps its own copies of
 * the find data, button and product groups, so Copy can duplicate it without the source. The
 * folder record is the exception: only its pointer is passed on.
 */
#include "database/services/ServiceDragObjects.h"

#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"

// The folder form has no find data and an empty name.
DDFileObject::DDFileObject(const char16_t* folderPath, const void* folderRecord)
    : DDObject(DragKindItemFile, u""), m_folderPath(folderPath), m_folderRecord(folderRecord)
{
}

DDFileObject::DDFileObject(const char16_t* fileName, const WIN32_FIND_DATAW& findData,
                           const char16_t* folderPath, const void* folderRecord)
    : DDObject(DragKindItemFile, fileName), m_findData(new WIN32_FIND_DATAW(findData)),
      m_folderPath(folderPath), m_folderRecord(folderRecord)
{
}

DDFileObject::~DDFileObject()
{
    delete m_findData;
}

DDObject* DDFileObject::Copy() const
{
    if (m_findData)
        return new DDFileObject(m_name.CStr(), *m_findData, m_folderPath.CStr(), m_folderRecord);
    // This constructor leaves the name empty, so the name is carried over separately.
    DDFileObject* copy = new DDFileObject(m_folderPath.CStr(), m_folderRecord);
    copy->SetName(m_name.CStr());
    return copy;
}

VokText DDFileObject::FullPath() const
{
    VokText path(m_folderPath);
    if (IsFolder() || m_name.IsEmpty())
        return path;
    if (!path.IsEmpty() && path.LastChar() != u'\\' && path.LastChar() != u'/')
        path += u'\\';
    path += m_name;
    return path;
}

// Cloning lets the source button and template change or go away during the drag.
DDSysBtnObject::DDSysBtnObject(const char16_t* name, const ScriptCmds& button,
                               const SystemDef* sourceTemplate)
    : DDObject(DragKindServiceButton, name), m_button(button.Clone())
{
    if (sourceTemplate)
        for (int32_t i = 0; i < sourceTemplate->groups.Count(); ++i) {
            const ProductGroupSpec* g = sourceTemplate->groups.Items()[i];
            if (g)
                m_groups.InsertAt(g->Clone(), -1);
        }
}

// The unused int sets this deep copy apart from a copy constructor.
DDSysBtnObject::DDSysBtnObject(const DDSysBtnObject& other, int)
    : DDObject(DragKindServiceButton, other.m_name.CStr()),
      m_button(other.m_button ? other.m_button->Clone() : nullptr)
{
    for (int32_t i = 0; i < other.m_groups.Count(); ++i) {
        const ProductGroupSpec* g = other.m_groups.Items()[i];
        if (g)
            m_groups.InsertAt(g->Clone(), -1);
    }
}

DDSysBtnObject::~DDSysBtnObject()
{
    delete m_button;
}

DDObject* DDSysBtnObject::Copy() const
{
    return new DDSysBtnObject(*this, 0);
}

// Returns a group still owned by this object, or null; the first match wins.
const ProductGroupSpec* DDSysBtnObject::FindSourceGroup(int32_t groupId) const
{
    for (int32_t i = 0; i < m_groups.Count(); ++i) {
        const ProductGroupSpec* g = m_groups.Items()[i];
        if (g && g->groupId == groupId)
            return g;
    }
    return nullptr;
}
