// SurfaceItem: one opening (window, door or other cut-out) placed on the
// wall that rises from one edge of a zone outline.
#ifndef VOK_VIEWS_ZONES_SURFACEITEM_H
#define VOK_VIEWS_ZONES_SURFACEITEM_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class SurfaceItem : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2190409;

    SurfaceItem() = default;
    SurfaceItem(const SurfaceItem& other);
    SurfaceItem& operator=(const SurfaceItem& other);
    ~SurfaceItem() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Field by field; texts compared with letter case.
    bool operator==(const SurfaceItem& other) const;

    double elevation = 0;   // bottom of the opening above the bottom of the wall
    double position = 0;    // along the edge from its start vertex
    double width = 0;
    double height = 0;
    VokText category;
    VokText name;
};

#endif
