// Pattern3D: the 3D model a pattern builds of itself. Builders add faces
// through AddQuad, AddTriangle and AddFace; the model owns what it is given
// and keeps the faces in the order added.
#ifndef VOK_PATTERNS_PATTERN3D_H
#define VOK_PATTERNS_PATTERN3D_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class SurfaceSegmentInfo;

class Pattern3D : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1505;

    Pattern3D();
    Pattern3D(const Pattern3D&) = delete;
    Pattern3D& operator=(const Pattern3D&) = delete;
    ~Pattern3D() override;

    // One face from four corners. edges2 -1 takes edges. With split the quad
    // becomes the triangles (p1, p2, p3) and (p3, p4, p1) unless two
    // neighbouring corners are near or the model serves a calculation.
    // value gives the face's 14-bit code; code -1 leaves its bits 2-13 as
    // value has them. Returns 1 when something was added.
    int32_t AddQuad(Point3D p1, Point3D p2, Point3D p3, Point3D p4, int32_t edges,
                    int32_t edges2 = -1, int32_t split = 0, int32_t edges3 = 0,
                    int32_t value = 0, int32_t code = -1, int32_t unused1 = 0,
                    int32_t unused2 = 0, int32_t tag = 0, SurfaceSegmentInfo* segments = nullptr);
    // The face (p1, p2, p3, p1); false when two corners are within 0.001.
    bool AddTriangle(Point3D p1, Point3D p2, Point3D p3, int32_t edges, int32_t edges2 = -1,
                     int32_t value = 0, int32_t code = -1, int32_t unused1 = 0,
                     int32_t unused2 = 0, int32_t tag = 0);
    // Takes the face; one with a non-number coordinate is deleted.
    void AddFace(Facet3D* face, int32_t shellCode = 255);

    DynPtrArray<Facet3D>& Faces() { return m_faces; }
    const DynPtrArray<Facet3D>& Faces() const { return m_faces; }

    // Faces keep their corner order and quads are never split.
    void SetCalculationOnly() { m_calculationOnly = 1; }
    bool IsCalculationOnly() const { return m_calculationOnly != 0; }

    uint32_t ClassId() const override;
    // The model is never stored: the object is ended without fields.
    void Serialise(StoreArchive& archive) override;

private:
    DynPtrArray<Facet3D> m_faces;
    int32_t m_calculationOnly;
};

#endif
