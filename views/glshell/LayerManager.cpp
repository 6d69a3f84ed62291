/*
 * Keeps a list of named layers, searched from the front, where Acquire adds a layer on first use
 * and Release lowers its count but leaves it listed at zero, ready for the next Acquire.
 */
#include "views/glshell/LayerManager.h"

LayerDef* LayerManager::Find(const VokText& name) const
{
    for (int32_t i = 0; i < layers.Count(); ++i)
        if (layers.Items()[i]->name.Equals(name))
            return layers.Items()[i];
    return nullptr;
}

LayerDef* LayerManager::Acquire(const VokText& name, RGBColour colour)
{
    LayerDef* layer = Find(name);
    if (!layer) {
        layer = new LayerDef(name, colour);
        layers.InsertAt(layer, -1);
    }
    ++layer->references;
    return layer;
}

bool LayerManager::Release(LayerDef* layer)
{
    for (int32_t i = 0; i < layers.Count(); ++i)
        if (layers.Items()[i] == layer) {
            // The count stops at zero; a surplus release still returns true.
            if (layer->references > 0)
                --layer->references;
            return true;
        }
    return false;
}

void LayerManager::MarkAllDirty()
{
    for (int32_t i = 0; i < layers.Count(); ++i)
        layers.Items()[i]->MarkDirty();
}
