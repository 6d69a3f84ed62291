// LayerDef and LayerManager: the named layers of a 3D view. Scene objects
// register the layers their geometry lies on; the manager counts the
// references and keeps each layer's display lists for drawing by layer.
#ifndef VOK_VIEWS_GLSHELL_LAYERMANAGER_H
#define VOK_VIEWS_GLSHELL_LAYERMANAGER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"

class LayerDef
{
public:
    // State bits.
    static constexpr int32_t Locked = 1;
    static constexpr int32_t Visible = 2;
    static constexpr int32_t Selectable = 4;

    LayerDef(const VokText& layerName, RGBColour layerColour)
        : name(layerName), colour(layerColour), state(Visible | Selectable), references(0),
          listsValid(0)
    {
        for (int32_t i = 0; i < 4; ++i)
            lists[i] = 0;
    }

    bool IsVisible() const { return (state & Visible) != 0; }
    bool IsLocked() const { return (state & Locked) != 0; }
    void MarkDirty() { listsValid = 0; }

    VokText name;
    RGBColour colour;
    int32_t state;
    int32_t references;
    // Faces and edges, each unselected and selected.
    uint32_t lists[4];
    int32_t listsValid;
};

class LayerManager
{
public:
    LayerManager() {}
    LayerManager(const LayerManager&) = delete;
    LayerManager& operator=(const LayerManager&) = delete;

    // The layer of that name (case ignored), made with the colour when
    // missing; one more reference either way.
    LayerDef* Acquire(const VokText& name, RGBColour colour);
    // One reference fewer; false when the manager does not know the layer.
    bool Release(LayerDef* layer);
    LayerDef* Find(const VokText& name) const;
    int32_t Count() const { return layers.Count(); }
    LayerDef* At(int32_t i) const { return i >= 0 && i < layers.Count() ? layers.Items()[i] : nullptr; }
    void MarkAllDirty();

    DynPtrArray<LayerDef> layers{true};
};

#endif
