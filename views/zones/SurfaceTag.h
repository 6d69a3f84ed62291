// SurfaceTag: the record of one edge of a zone outline, holding the
// openings placed on the wall that rises from it.
#ifndef VOK_VIEWS_ZONES_SURFACETAG_H
#define VOK_VIEWS_ZONES_SURFACETAG_H

#include <cstdint>

#include "core/DynArray.h"
#include "persist/Storable.h"
#include "views/zones/SurfaceItem.h"

class SurfaceTag : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1190409;

    SurfaceTag() = default;
    SurfaceTag(const SurfaceTag& other);
    SurfaceTag& operator=(const SurfaceTag& other);
    ~SurfaceTag() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Openings in insertion order; an index out of range reads a blank item.
    DynArray<SurfaceItem> items;
};

#endif
