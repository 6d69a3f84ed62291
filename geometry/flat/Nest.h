// Nest: a named list of placed Parts that lie together on one sheet, with
// the box and centre of the whole layout cached, and its rotation and mirror
// state.
#ifndef VOK_GEOMETRY_FLAT_NEST_H
#define VOK_GEOMETRY_FLAT_NEST_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "geometry/flat/BoxCache.h"
#include "persist/Storable.h"

class Part;

class Nest : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 604;

    Nest();
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    ~Nest() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Slots, empty ones included.
    int32_t GetCount() const { return parts.Count(); }
    Part* PartAt(int32_t i) const { return i >= 0 && i < parts.Count() ? parts.Items()[i] : nullptr; }
    void ClearBoxCache(bool resetCentre);
    // The union of the parts' boxes of the filter; the zero box for none.
    Box2D& GetBounds(Box2D& out, int32_t filter);
    // Nothing for an offset within the length tolerance.
    void Move(const Point2D& offset);
    // About the centre; nothing for a whole number of turns.
    void Rotate(double angle);
    bool Mirror();
    // Takes the part over.
    bool AddPart(Part* part);
    // Takes the slot out; the caller owns the part.
    bool RemoveAt(int32_t index);
    bool DeleteAt(int32_t index);
    int32_t RemoveAll();
    // Copies of the parts; name, mirror and rotation start afresh.
    Nest* Clone() const;
    double GetArea();
    double GetLength(int32_t filter);
    bool HasElements(int32_t filter);

    BoxCache boxCache;
    int32_t centreValid;
    Box2D box;
    Point2D centre;
    VokText name;
    int32_t mirrored;
    double rotation;
    DynPtrArray<Part> parts;            // owning; a slot may be empty
};

#endif
