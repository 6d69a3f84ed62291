// Pattern3D: the 3D model a pattern builds of itself: faces and end markers
// with the adders every builder calls, sub-groups that move only what was
// added since they opened, whole-model moves and merging of models.
#ifndef VOK_PATTERNS_PATTERN3D_H
#define VOK_PATTERNS_PATTERN3D_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class AffineTransform3D;
class CADEndInfo3D;
class Matrix3D;
class Pattern;
class Shell3D;
class SurfaceSegmentInfo;
class VokText;

class Pattern3D : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1505;
    // Start values of the stored box: nothing found yet.
    static constexpr double BoxLimit = 2147483647.0;

    // A scratch model: no pattern, every point at the origin.
    Pattern3D();
    // A model of the pattern; copies the display options of the pattern's
    // current model when it has one.
    explicit Pattern3D(Pattern* pattern);
    Pattern3D(const Pattern3D&) = delete;
    Pattern3D& operator=(const Pattern3D&) = delete;
    ~Pattern3D() override;

    // ---- adders: each takes ownership of what it is given ---------------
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
    // A face with a coordinate that is not a finite number is deleted.
    void AddFace(Facet3D* face, int32_t shellCode = 255);
    // A marker with a coordinate that is not a finite number is deleted.
    void AddEndMarker(CADEndInfo3D* marker);

    // ---- end markers ----------------------------------------------------
    // Index of the first marker with end number n; -1 when none.
    int32_t FindEndMarkerIndex(int32_t n) const;
    CADEndInfo3D* FindEndMarkerByNumber(int32_t n) const;
    // n counts ends from 1.
    CADEndInfo3D* GetEndMarker(int32_t n) const;
    void RotateEndMarker(double angle, int32_t n);

    // ---- bounds ---------------------------------------------------------
    // Box of faces and end markers under m (none: as they are); all three
    // points (0, 0, 0) when the model is empty.
    void GetBounds(Point3D& min, Point3D& max, Point3D& centre, const Matrix3D* m) const;
    // Refreshes boxMin, boxMax and centre.
    void RecomputeBounds();
    // Area-weighted centre of the faces; false when their area is below
    // the setup's tolerance.
    bool GetCentroid(Point3D& out) const;
    const Point3D& GetBoxMin() const { return boxMin; }
    const Point3D& GetBoxMax() const { return boxMax; }
    const Point3D& GetCentre() const { return centre; }
    void SetInsertPoint(Point3D p) { insertPoint = p; }
    void GetInsertPoint(Point3D& out) const { out = insertPoint; }

    // ---- whole-model moves ----------------------------------------------
    void Translate(Point3D offset);
    // X, then Y, then Z about the pivot (null: the stored centre).
    void Rotate(double ax, double ay, double az, const Point3D* pivot);

    // ---- sub-groups (they do not nest) ----------------------------------
    void BeginGroup();
    void EndGroup();
    bool IsGroupOpen() const { return groupOpen != 0; }
    // stepwise turns about Z, then Y, then X.
    void RotateGroup(Point3D pivot, double ax, double ay, double az, int32_t stepwise);
    void TranslateGroup(Point3D offset);
    void TransformGroup(const AffineTransform3D& t);
    void ReverseGroupFaces();

    // Adds every face and end marker of other (its inner markers stay).
    // With move they are taken over and other's slots left empty; other is
    // then fit only for deletion. Without move they are copied.
    void Append(Pattern3D* other, int32_t move);

    // ---- face utilities -------------------------------------------------
    // Appends one face per facet of the shell (null: nothing), corners in
    // the shell's order, not through AddFace.
    void AddFacesFromShell(const Shell3D* shell);
    // Appends a polygon as faces: a triangle or quad as one face, more
    // corners as a fan of triangles from the first; fewer than 3: nothing.
    // Returns the number of faces added.
    int32_t AddPolygonFaces(const Point3D* corners, int32_t n, int32_t tag = 0);
    // Reverses faces from index first on so that they face away from the
    // centre: the first face found facing it and every later one.
    void OrientFacesOutward(int32_t first, Point3D centre);
    // Label of the owning pattern's dim i: its letter, with ":" and two
    // digits when dimLabelSuffix is set; empty for an index out of range.
    VokText GetDimLabel(int32_t i) const;
    void SetDimLabelSuffix(int32_t on) { dimLabelSuffix = on; }
    // Degrees between the planes through (p0, p1, p2) and (q0, q1, q2).
    static double PlaneAngle(Point3D p0, Point3D p1, Point3D p2, Point3D q0, Point3D q1,
                             Point3D q2);
    // Edge sets of a triangle / quad with its corners in reverse order.
    static int32_t ReverseTriangleEdges(int32_t edges);
    static int32_t ReverseQuadEdges(int32_t edges);

    // ---- small queries --------------------------------------------------
    bool IsStraightBuildable(Pattern* p, double width, double depth, double length,
                             int32_t flag) const;
    // v with the second-skin bit (0x4000000) during the second-skin pass.
    int32_t PassFlags(int32_t v) const;
    bool IsPatternFlag2() const;

    DynPtrArray<Facet3D>& Faces() { return faces; }
    const DynPtrArray<Facet3D>& Faces() const { return faces; }
    DynPtrArray<CADEndInfo3D>& EndMarkers() { return endMarkers; }
    const DynPtrArray<CADEndInfo3D>& EndMarkers() const { return endMarkers; }
    DynPtrArray<CADEndInfo3D>& InnerEndMarkers() { return innerEndMarkers; }
    const DynPtrArray<Facet3D>& GroupFaces() const { return groupFaces; }
    Pattern* GetPattern() const { return pattern; }
    // The pattern cache hands a shared model to its newest user.
    void SetPattern(Pattern* owner) { pattern = owner; }

    // Faces keep their corner order and quads are never split.
    void SetCalculationOnly() { calculationOnly = 1; }
    bool IsCalculationOnly() const { return calculationOnly != 0; }
    void SetAllowStrips(int32_t v) { allowStrips = v; }
    int32_t GetAllowStrips() const { return allowStrips; }
    void SetShowAnnotations(int32_t v) { showAnnotations = v; }
    int32_t GetShowAnnotations() const { return showAnnotations; }
    void SetBuildOption(int32_t v) { buildOption = v; }
    int32_t GetBuildOption() const { return buildOption; }
    void SetPrivateBuild(int32_t v) { privateBuild = v; }
    int32_t GetPrivateBuild() const { return privateBuild; }
    void SetFaceNumber(int32_t n) { faceNumber = n; }
    int32_t GetFaceNumber() const { return faceNumber; }
    void SkipConnectorNumbers(int32_t n) { nextConnectorNumber += n; }
    int32_t GetNextConnectorNumber() const { return nextConnectorNumber; }
    // Both DuctEnds of the skin being built have no corner radii: sharp.
    void SetSkinning(int32_t on, int32_t sharp) { skinning = on; skinEndsSharp = sharp; }
    void SetCentreLineMode(int32_t v) { centreLineMode = v; }

    uint32_t ClassId() const override;
    // The model is never stored: a trace line, and the object is ended
    // without fields.
    void Serialise(StoreArchive& archive) override;

private:
    void ApplyToGroup(double ax, double ay, double az, const Point3D& pivot);

    int32_t allowStrips;
    int32_t showAnnotations;
    int32_t buildOption;
    Pattern* pattern;                       // not owned; may be null
    DynPtrArray<Facet3D> faces;             // owning
    DynPtrArray<CADEndInfo3D> endMarkers;   // owning
    DynPtrArray<CADEndInfo3D> innerEndMarkers; // owning
    int32_t groupOpen;
    DynPtrArray<Facet3D> groupFaces;        // not owning
    DynPtrArray<CADEndInfo3D> groupEndMarkers; // not owning
    Point3D boxMax;
    Point3D boxMin;
    Point3D centre;
    Point3D insertPoint;
    int32_t nextConnectorNumber;
    int32_t nextSeamNumber;
    int32_t dimLabelSuffix;
    int32_t calculationOnly;
    int32_t privateBuild;
    int32_t skinning;
    int32_t skinEndsSharp;
    int32_t faceNumber;
    int32_t centreLineMode;
};

#endif
