#include "database/LayerDatabase.h"

#include "app/TextHolder.h"

LayerDatabase::LayerDatabase() = default;

LayerDatabase::~LayerDatabase()
{
    slots.DeleteAll();
}

uint32_t LayerDatabase::ClassId() const
{
    return ClassIdValue;
}

LayerInfo* LayerDatabase::GetLayer(int32_t number, bool raw)
{
    LayerInfo* layer = (number >= 1 && number <= slots.Count()) ? slots.Items()[number - 1] : nullptr;
    if (layer || raw)
        return layer;
    placeholder.Name.AssignStr(TextHolder::GetText(38));
    if (number != 0)
        placeholder.Name.AppendChar(u'*');
    return &placeholder;
}

int32_t LayerDatabase::Count(bool withHoles) const
{
    if (withHoles)
        return slots.Count();
    int32_t n = 0;
    for (int32_t i = 0; i < slots.Count(); ++i)
        n += slots.Items()[i] ? 1 : 0;
    return n;
}

int32_t LayerDatabase::FreeSlot()
{
    for (int32_t i = 0; i < slots.Count(); ++i) {
        if (!slots.Items()[i])
            return i + 1;
    }
    slots.InsertAt(nullptr, -1);
    return slots.Count();
}

bool LayerDatabase::SetLayer(int32_t number, LayerInfo* layer)
{
    if (number < 1 || number > slots.Count() || slots.Items()[number - 1] || !layer)
        return false;
    slots.Items()[number - 1] = layer;
    return true;
}

bool LayerDatabase::Delete(int32_t number)
{
    if (number < 1 || number > slots.Count() || !slots.Items()[number - 1])
        return false;
    delete slots.Items()[number - 1];
    slots.Items()[number - 1] = nullptr;
    return true;
}
