// Parameter access of the IFC STEP readers: the entity, count, real and text
// at a parameter, with instances fetched by number released when done.
#ifndef VOK_EXCHANGE_IFC_IFCSTEPACCESS_H
#define VOK_EXCHANGE_IFC_IFCSTEPACCESS_H

#include "exchange/toolkit/bStepModel.h"

// The entity at a parameter (element k of a list; the first when k < 0).
class IfcEntity
{
public:
    IfcEntity(bStepModel& model, bStepInstance* owner, int32_t param, int32_t k = -1)
        : m_model(model), m_instance(nullptr), m_fetched(false)
    {
        bStepParam* p = owner ? owner->Param(param) : nullptr;
        if (p && p->kind == bStepParam::List)
            p = p->members.At(k < 0 ? 0 : k);
        if (!p)
            return;
        if (p->kind == bStepParam::Typed) {
            m_instance = p->typed;
        } else if (p->kind == bStepParam::Reference) {
            m_instance = model.GetInstance(p->value.ToInt());
            m_fetched = m_instance != nullptr;
        }
    }
    ~IfcEntity()
    {
        if (m_fetched)
            m_model.ReleaseInstance(m_instance);
    }
    IfcEntity(const IfcEntity&) = delete;
    IfcEntity& operator=(const IfcEntity&) = delete;

    bStepInstance* Get() const { return m_instance; }
    operator bStepInstance*() const { return m_instance; }
    bStepInstance* operator->() const { return m_instance; }

private:
    bStepModel& m_model;
    bStepInstance* m_instance;
    bool m_fetched;
};

inline int32_t IfcStepCount(bStepInstance* owner, int32_t param)
{
    bStepParam* p = owner ? owner->Param(param) : nullptr;
    if (!p)
        return 0;
    if (p->kind == bStepParam::List)
        return p->members.Count();
    return p->kind == bStepParam::Typed || p->kind == bStepParam::Reference ? 1 : 0;
}

inline double IfcStepReal(bStepParam* p)
{
    return p && p->IsNumber() ? p->value.ToReal() : 0.0;
}

inline double IfcStepReal(bStepInstance* owner, int32_t param)
{
    return IfcStepReal(owner ? owner->Param(param) : nullptr);
}

inline bText IfcStepText(bStepInstance* owner, int32_t param)
{
    bStepParam* p = owner ? owner->Param(param) : nullptr;
    return p && p->IsString() ? p->value.ToText(false) : bText();
}

// The word of an enumeration, empty for anything else.
inline bText IfcStepEnum(bStepInstance* owner, int32_t param)
{
    bStepParam* p = owner ? owner->Param(param) : nullptr;
    return p && p->kind == bStepParam::Enumeration ? p->value.ToText(false) : bText();
}

inline bool IfcStepEnumIs(bStepInstance* owner, int32_t param, const char16_t* word)
{
    const bText t = IfcStepEnum(owner, param);
    bText w(word);
    return t.Length() == w.Length() && t.Compare(word, false) == 0 && !t.IsEmpty();
}

// The number a reference parameter (or element k of a list) names, else 0.
inline int32_t IfcStepReference(bStepInstance* owner, int32_t param, int32_t k = -1)
{
    bStepParam* p = owner ? owner->Param(param) : nullptr;
    if (p && p->kind == bStepParam::List && k >= 0)
        p = p->members.At(k);
    return p && p->kind == bStepParam::Reference ? p->value.ToInt() : 0;
}

#endif
