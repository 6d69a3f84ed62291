// ComponentPlacement: one placed ceiling-grid component: the id of its
// mapping, a reference point and a direction (its length is the piece
// length for runners, tees and trims).
#ifndef VOK_VIEWS_ZONES_COMPONENTPLACEMENT_H
#define VOK_VIEWS_ZONES_COMPONENTPLACEMENT_H

#include <cstdint>

#include "core/Point2D.h"
#include "persist/Storable.h"

class ComponentPlacement : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1270509;

    ComponentPlacement() = default;
    ComponentPlacement(int32_t id, const Point2D& where, const Point2D& along);
    // The copy's points start with tolerance 0; assignment keeps the
    // target's tolerances.
    ComponentPlacement(const ComponentPlacement& other);
    ComponentPlacement& operator=(const ComponentPlacement& other);
    ~ComponentPlacement() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t componentId = 0;
    Point2D position;
    Point2D direction;
};

#endif
