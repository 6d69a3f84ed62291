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
class Arc3D;
class CADEndInfo3D;
class CutoutInfo;
class DamperInfo;
class Def3D;
class DuctEnd;
class Ellipse3D;
class Island;
class Line3D;
class Matrix3D;
class Pattern;
class Point3DArray;
class Rect3D;
class Shell3D;
class SurfaceSegmentInfo;
class VokText;
template <class T> class DynArray;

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
    // The quad cut into the record's segments, each piece tagged for its
    // segment (one piece with the first- or last-segment flag); with split
    // each piece becomes two triangles. 1 when a piece was made.
    int32_t AddQuadPerSegment(SurfaceSegmentInfo* segments, Point3D p1, Point3D p2, Point3D p3,
                              Point3D p4, int32_t edges, int32_t edges2, int32_t edges3,
                              int32_t value, int32_t code, int32_t split);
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
    // Box of primitives, faces and end markers under m (none: as they are); all three
    // points (0, 0, 0) when the model is empty.
    void GetBounds(Point3D& min, Point3D& max, Point3D& centre, const Matrix3D* m) const;
    // Refreshes boxMin, boxMax and centre.
    void RecomputeBounds();
    // Area-weighted centre of the faces (with a display shell: of its groups
    // 1 and 2); false when their area is below the setup's tolerance.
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

    // Adds every primitive, face and end marker of other (its inner markers stay).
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
    // Label of the owning pattern's dim i: its caption where the pattern
    // shows captions, else its letter, with ":" and two digits when
    // dimLabelSuffix is set; empty for an index out of range.
    VokText GetDimLabel(int32_t i) const;
    // The caption or letter of dim i without suffix; true when the pattern
    // shows captions.
    bool DimCaptionLabel(int32_t i, VokText& label) const;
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
    // Round surfaces may be collected into strip, fan and cylinder
    // primitives: not a calculation model, strips allowed, the main frame
    // built and the OpenGL settings asking for primitives.
    bool CanUseStrips() const;
    // 1 while the owning pattern builds its second skin.
    int32_t SecondSkinFlag() const;
    // Faces of every strip, fan and cylinder primitive appended to the
    // faces (only while the OpenGL settings use primitives); before and
    // after give the face count around it.
    void CountFacesWithSurfaces(int32_t& before, int32_t& after);
    // The faces of every strip and fan primitive appended to out, which owns
    // them; the model and its primitives are left as they are.
    void AppendStripFaces(DynPtrArray<Facet3D>& out) const;
    // Deletes faces from index from up to to (cut at the end); only while
    // the OpenGL settings use primitives.
    void RemoveFaceRange(int32_t from, int32_t to);
    // Every face as a DXF 3DFACE, moved by m unless m is the identity or the
    // OpenGL settings use no primitives; false when the file was not written
    // (the old file then stays).
    bool ExportFacesDxf(const char16_t* path, const Matrix3D& m) const;
    // Seam marks of a strip point: 0x8000000 when the start point (i in a's
    // marked points, else j in b's) is marked, and 0x20000000 when the next
    // point (l in a's, else k in b's) is.
    static int32_t SeamPointFlags(DuctEnd* a, DuctEnd* b, int32_t i, int32_t j, int32_t k,
                                  int32_t l);
    // The faces of a fan, strip or cylinder primitive appended to out (owned
    // there); any other primitive adds nothing.
    static void SurfaceFacets(Def3D* primitive, DynPtrArray<Facet3D>& out);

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

    // ---- faces, lines, fans and caps (Pattern3DFaces.cpp) ---------------
    // Drawn primitives kept in the model: owning list and the entries added
    // while a sub-group is open.
    class PrimitiveList
    {
    public:
        PrimitiveList();
        ~PrimitiveList();
        PrimitiveList(const PrimitiveList&) = delete;
        PrimitiveList& operator=(const PrimitiveList&) = delete;
        int32_t Count() const { return items.Count(); }
        Def3D* At(int32_t i) const { return i >= 0 && i < items.Count() ? items.Items()[i] : nullptr; }
        void Translate(Point3D offset);
        void Rotate(const Point3D* pivot, double ax, double ay, double az);
        void ExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const;

        DynPtrArray<Def3D> items;   // owned by the list
        DynPtrArray<Def3D> group;   // not owned
    };
    // Keeps a primitive (deleted when not finite); joins the group while one
    // is open. With a display shell it is drawn into a shell group instead
    // (texts and annotation lines 3, surfaces and detail lines 1 or 2 by
    // skin) or dropped, and deleted.
    void AddDef3D(Def3D* primitive, int32_t shellCode = 255);
    PrimitiveList& Primitives() { return primitives; }
    const PrimitiveList& Primitives() const { return primitives; }

    // AddTriangle with face code = the running face number, which advances
    // whether or not the triangle was added.
    bool AddTriangleTagged(Point3D p1, Point3D p2, Point3D p3, int32_t edges, int32_t tag);
    // Edge flags 1 (i-j), 2 (j-k), 4 (k-i) of the edges whose neighbour
    // triangle through the opposite index (-1 none) folds by 1 degree or more.
    static int32_t TriangleCreaseEdges(const Point3DArray& points, int32_t i, int32_t j,
                                       int32_t k, int32_t nij, int32_t njk, int32_t nki,
                                       const void* unused = nullptr);
    // Six faces between p[0..3] and the opposite face q[0..3], chosen by
    // faceMask (1, 2, 4, 8, 16, 32); outline names the drawn edges.
    void AddBoxFaces(const Point3D* p, const Point3D* q, int32_t outline, int32_t faceMask,
                     int32_t winding);
    // A box from the top corners a-d down by depth, faces turned outward.
    void AddBoxBelow(Point3D a, Point3D b, Point3D c, Point3D d, double depth, int32_t outline,
                     int32_t faceMask, int32_t unused, int32_t winding);
    // Triangles from centre to each segment of the curve (not taken over).
    // code -2 takes and advances the running face number; a view direction
    // leaves out segments facing away from it.
    void AddFan(Ellipse3D* curve, Point3D centre, int32_t edgeMode, int32_t allSecondEdges,
                int32_t noEdges, const Point3D* viewDirection, int32_t code, int32_t copy,
                int32_t tag);
    void AddCap(Ellipse3D* curve, Point3D centre, int32_t edgeMode, int32_t allSecondEdges,
                int32_t noEdges, int32_t reverse, const Point3D* viewDirection, int32_t code,
                int32_t copy, int32_t tag);
    // Triangles (point i - 1, point i, centre) round the end.
    void AddEndFan(DuctEnd* end, Point3D centre, int32_t reverse);
    // Two triangles per step between end a and outline b; listed indexes
    // draw the cross edge a[j]-b[j]. Nothing when the segment counts differ.
    void AddTriangleSkin(const Point3DArray& b, int32_t bSegments, DuctEnd* a,
                         const DynArray<int32_t>* listed);
    // One cylinder between two round ends square to their common axis; 0
    // (nothing added) otherwise.
    int32_t AddCoaxialCylinder(DuctEnd* a, DuctEnd* b, int32_t open, int32_t style);
    // The outline as four runs of lines, run k with viewMasks[k].
    void AddEndSideLines(DuctEnd* end, const int32_t* viewMasks, int32_t style);
    void AddLine(Point3D p1, Point3D p2, int32_t viewMask, int32_t style);
    void AddEdgeLine(Point3D p1, Point3D p2, int32_t style);
    // Takes the primitive over, or adds a copy of it with copy set.
    void AddLine3D(Line3D* line, int32_t copy);
    void AddArc3D(Arc3D* arc, int32_t copy);
    void AddArc(Point3D centre, double radius, double startAngle, double endAngle);
    // Nothing for a radius not above 0.
    void AddCircle(double radius, Point3D centre, int32_t viewMask, int32_t segments);
    void AddCircleRing(double pitchRadius, Point3D centre, double circleRadius,
                       double startAngle, int32_t count, int32_t viewMask, int32_t segments);
    void AddSlotRing(double pitchRadius, Point3D centre, double halfWidth, double length,
                     double startAngle, int32_t count, int32_t viewMask, int32_t segments);
    // count - 1 steps; returns the point reached. last adds a circle there.
    Point3D AddCircleRow(Point3D start, double radius, int32_t count, double endSpacing,
                         double innerSpacing, double angle, int32_t viewMask, int32_t segments,
                         int32_t last);
    void AddCircleGrid(Point3D start, int32_t rows, int32_t perRow, double rowPitch,
                       double spacing, double diameter, int32_t segments);
    // ---- end faces-block ----
    // ---- model transforms, bounds and small builders (Pattern3DBuilders.cpp)
    // stepwise turns about Z, then Y, then X, leaving out angles of 0.
    void RotateXYZ(double ax, double ay, double az, Point3D centre, int32_t stepwise);
    // About X by the matrix's first angle, then Z by its third, then Y by its second.
    void RotateByMatrixAngles(const Matrix3D& m, Point3D centre);
    // Every item through the matrix, about the point (null: the origin).
    void TransformAbout(const Matrix3D& m, const Point3D* about);
    void TransformAbout4x4(const AffineTransform3D& t, const Point3D* about);
    // Appends each island's outline at height z, n steps per full circle on
    // arcs; ends receives the point count after each island. Returns islands.
    DynPtrArray<Island>& IslandsToPoints(DynPtrArray<Island>& islands, double z, int32_t n,
                                         Point3DArray& points, DynArray<int32_t>& ends);
    // The cut-out's outline as lines and arcs at P, turned about P.
    void AddCutoutOutline(CutoutInfo* cutout, Point3D p, double ax, double ay, double az,
                          int32_t mirror, int32_t style, int32_t arcSegments);
    // A circle in the XY plane (turned by the angles, then the transform)
    // with cross lines reaching e from the centre (-1: to the circle).
    void AddCircleMarker(Point3D centre, double radius, int32_t segments, double ay,
                         const AffineTransform3D* t, double ax, double e);
    // The link between point i of both outlines, solid or dashed.
    void AddEndPointLink(DuctEnd* a, DuctEnd* b, int32_t i, int32_t seam, double extendA,
                         double extendB, int32_t solid);
    // A short line on target through P along X turned by az.
    static void AddMarkLine(Pattern3D* target, Point3D p, double s1, double s2, double s3,
                            double az);
    void AddRectangleOutline(Point3D centre, double h, double w, int32_t style,
                             int32_t viewMask);
    // ---- boxes and rods (Pattern3DBoxes.cpp) ----
    // A box of length along X from p, width across Y and height across Z
    // about p's line, its ends cut at the plan angles (90 square, strictly
    // between 0 and 180). openType leaves out a face (0 top, 1 +Y, 2 bottom,
    // 3 -Y, 4 end, 5 start, 6 top and bottom; -1 none); omitMask bits 1 top,
    // 2 +Y, 4 bottom, 8 -Y, 16 end, 32 start. Turned about p by X, Y, Z.
    void AddMitredBox(Point3D p, double w, double h, double length, int32_t openType,
                      int32_t noEnds, double rotZ, int32_t allEdges, double startCut,
                      double endCut, double rotY, double rotX, int32_t startEdges,
                      int32_t omitMask);
    // A square box centred on m, turned about the pivot (none: m) by X, Y, Z.
    void AddCentredBox(Point3D m, double length, double w, double h, double rotY = 0,
                       const Point3D* pivot = nullptr, double rotZ = 0, double rotX = 0);
    // A box about o with sizes a along u, b along v and c along u x v; the two
    // faces across v lean by the slope angles d and e.
    void AddOrientedBox(Point3D o, Point3D u, Point3D v, double a, double b, double c, double d,
                        double e, int32_t hideEdge8, int32_t hideEdge2, int32_t reversed,
                        int32_t tag);
    // A handle body of length along X from start, width across Y and height
    // across Z, ends cut at the two angles; faceFlags 1 all edges, 2 the
    // start's edges too.
    void AddBoxBody(Point3D start, double length, double width, double height, double startCut,
                    double endCut, int32_t faceFlags);
    // A round rod from start along +X (facets -1: the setup's count), end caps
    // by caps (1 start, 2 end), hollow for a wall above 0; turned about pivot
    // ((0, 0, 0): the rod's middle) by Z, Y, X in steps, else X, Y, Z at once.
    // Returns the start turned the same way; outEnd the far end.
    Point3D AddRod(Point3D* outEnd, Point3D start, double diameter, double length, double turnZ,
                   double turnY, int32_t threads, double turnX, int32_t caps, double wall,
                   Point3D pivot, int32_t colour, int32_t facets, int32_t steps);
    // A rod of the length centred on centre, turned about it.
    void AddCentredRod(Point3D centre, double diameter, double length, double turnX,
                       double turnY, double turnZ, int32_t caps, int32_t facets, int32_t steps);
    // ---- round bodies and damper handles (Pattern3DDamperHandles.cpp) ----
    // An ellipsoid of revolution about X of the length, width and depth
    // about o, cut short of the -X pole by cutA and of the +X pole by cutB,
    // in slices (0: the segments) of segments per circle (0: the setup's).
    void AddSlicedSpheroid(Point3D o, double length, double width, double depth, double cutA,
                           double cutB, int32_t segments, int32_t slices, int32_t reverse,
                           int32_t tag);
    void AddSphere(Point3D o, double diameter, double cutA, double cutB, int32_t tag);
    // The handle or actuator of the damper entry beyond the side of a
    // damper a by b at p; u, v the end's unit directions. Handle type 0
    // draws nothing.
    void AddDamperOperator(Point3D p, double a, double b, Point3D u, Point3D v,
                           const DamperInfo* info, int32_t tag);
    // A handle symbol of the unit scale's size: type 0 none, 2 cube, 3 ball,
    // others a crank; c and d shift it.
    void AddDamperHandleSymbol(Point3D p, int32_t type, double a, double b, int32_t c,
                               int32_t d);
    // ---- dimensions (Pattern3DDimensions.cpp) ----
    // A linear dimension of the owning (else source) pattern's dim i (-1:
    // unlabelled) from p1 to p2: kind 6 with kindFlag, else 1. Nothing for
    // an index beyond the dims, a closed annotation gate, points within
    // 0.001, or, with valueCheck, points that do not span the dim's value.
    void AddDimension(int32_t i, Point3D p1, Point3D p2, int32_t viewMask, int32_t kindFlag = 1,
                      const Point3D* direction = nullptr, Pattern3D* source = nullptr,
                      int32_t valueCheck = 0, int32_t option = 0, double angle = 0);
    void AddDimensionBasic(int32_t i, Point3D a, Point3D b);
    // ---- round stubs (Pattern3DStubs.cpp) ----
    // A round duct stub from P (a round outline square to Y, turned by the
    // angles about P) to the outline whose centre has its axis coordinate
    // (0 x, 1 y, 2 z) set to farPosition. cap fans the stub's rim at P into this
    // model. With cut the stub ends where it meets cutModel's faces (none:
    // this model's) and nothing is added when it meets none. Its faces go to
    // target (none: this model), starting at P unless capSide.
    void AddRoundStub(Point3D p, double diameter, double ax, double ay, double az, int32_t axis,
                      int32_t segments, int32_t cap, int32_t capSide, Pattern3D* cutModel,
                      Pattern3D* target, double farPosition, int32_t cut);
    // AddRoundStub cut against this model, then the marker of end n (from 1)
    // at P turned by the angles (negated with reverse) and, with label, its
    // connector label.
    void AddRoundEndStub(Point3D p, double diameter, double ax, double ay, double az,
                         int32_t axis, int32_t segments, int32_t cap, int32_t capSide,
                         int32_t n, double farPosition, int32_t reverse, int32_t label);
    // out receives, for each point i of first, the first point where the
    // line to point i of second meets this model's faces (strips counted),
    // or second's point where it meets none. False when no line meets a
    // face or the outlines differ in count.
    bool CutEndsWithModel(DuctEnd* first, DuctEnd* second, DuctEnd* out);
    // ---- end builders-block ----
    // ---- texts, labels and end-marker labels (Pattern3DLabels.cpp) -------
    // Texts (Annotate3D) pass one gate, the pattern cache allows them for
    // the build in progress and the model shows annotations, and are then
    // kept through AddDef3D. What the gate drops is released.
    bool AnnotationsAllowed() const;
    void AddTextFull(Point3D position, const VokText& text, int32_t viewMask, int32_t alignH,
                     int32_t alignV, int32_t reference, int32_t kind, int32_t extra,
                     const char16_t* secondText, Point3D anchor, Point3D secondPoint,
                     int32_t flag, double value1, double value2, int32_t tag);
    // A free text.
    void AddText(const VokText& text, Point3D position, int32_t viewMask, int32_t alignH = 0,
                 int32_t alignV = 0, int32_t tag = 0);
    // Value kinds of AddDimValueText.
    enum : int32_t {
        DimValuePlain = 0, DimValueAngle = 1, DimValueRadius = 2, DimValueDiameter = 3
    };
    // The value text of the owning pattern's dim i, labelled by its letter;
    // false when the dim is not shown or its value is 0. fallback is written
    // for a choice without a resolved value (1000000: no value text).
    bool AddDimValueText(int32_t i, Point3D position, int32_t viewMask, int32_t alignH,
                         int32_t alignV, double fallback, int32_t valueKind, Point3D anchor,
                         Point3D second);
    // "C" and the end number (-1: the next connector number, which then
    // advances when the text was taken); the leader runs out along the
    // end's marker.
    void AddConnectorLabel(Point3D position, int32_t viewMask, int32_t alignH, int32_t alignV,
                           int32_t extra, int32_t end, int32_t unused, int32_t flag);
    // "S" and the seam number (-1: the next seam number); nothing without
    // the item's seam record.
    void AddSeamLabel(Point3D position, int32_t viewMask, int32_t alignH, int32_t alignV,
                      int32_t seam);
    // "#n" for n > 0.
    void AddNumberLabel(Point3D position, int32_t n, int32_t tag);
    // "n:x,y,z" at the point moved by the offset (none: not moved).
    void AddCoordinateLabel(Point3D point, int32_t n, const Point3D* offset);
    int32_t GetNextSeamNumber() const { return nextSeamNumber; }

    // How AddEndInfo places a marker; angles in degrees.
    struct EndInfoOptions
    {
        // The kind-0 second axis runs along a - 180 instead of a.
        int32_t reverse = 0;
        // The end takes no connector: its record's shape becomes 0.
        int32_t noConnector = 0;
        int32_t kind = 0;            // 0, 1, 2: of the second axis too
        double angleX = 0;
        double angleY = 0;
        double angleZ = 0;
        // Turn Z, then Y, then X instead of X, Y, Z.
        int32_t stepwise = 0;
        // Move the marker out by half the connector's length.
        int32_t offset = 0;
        // With offset and angleX: the move is tilted about X too.
        int32_t tiltOffset = 0;
        int32_t skipInSecondSkin = 0;
        const AffineTransform3D* transform = nullptr;  // applied last
        int32_t extra = 0;
    };
    // The marker of end n (from 1) at p facing out along a + 90 degrees in
    // the XY plane; null when nothing was added.
    CADEndInfo3D* AddEndInfo(Point3D p, double a, int32_t n);
    CADEndInfo3D* AddEndInfo(Point3D p, double a, int32_t n, const EndInfoOptions& options);
    // A marker with the axes d1 (outward), d2, d3, moved out along d1 by
    // half the connector length.
    CADEndInfo3D* AddEndInfoAxes(Point3D p, Point3D d1, Point3D d2, Point3D d3, int32_t n);
    // About the marker's position: Z first, then X; nothing without a marker.
    void RotateEndInfo(int32_t n, double angleZ, double angleX);
    void TiltEndInfo(int32_t n, double angle);
    // Moves p out by s / 2 (mode 0) or s (mode 2) unless noMove, then adds
    // an offset marker to target.
    void AddEndInfoAtEdge(Pattern3D* target, double s, Point3D p, double a, int32_t n,
                          int32_t mode, int32_t reverse, int32_t noMove,
                          int32_t skipInSecondSkin);
    // Connector labels (and coordinate labels numbered k) at every end that
    // has a marker and a usable connector; count -1 takes the item's
    // connector count. m1..m5 are the masks of ends 1-5 (-1: m).
    void AddEndLabels(double unused, int32_t count, int32_t coordinates, int32_t k,
                      const Point3D* offset, int32_t m, int32_t m1 = -1, int32_t m2 = -1,
                      int32_t m3 = -1, int32_t m4 = -1, int32_t m5 = -1);

    // The faces as an XGL scene / a DirectX text mesh. With the viewer's
    // surface primitives on, m's axes turn the corners. False when the
    // file could not be written; the target then keeps what it held.
    bool WriteXGL(const char16_t* path, const Matrix3D& m) const;
    bool WriteTextMesh(const char16_t* path, const Matrix3D& m) const;
    // ---- end labels-block ----
    // ---- skins and lofts between duct ends (Pattern3DSkins.cpp) ----------
    // Options of a skin between two duct ends; the defaults are those of
    // the plain skin.
    struct SkinOptions
    {
        int32_t triangles = 0;      // faces split into triangles
        int32_t edgesOff = 0;       // corner faces draw no lines of their own
        int32_t outline = 1;        // third edge set along both outlines
        int32_t surfaceNumber = 0;  // bits 2-13 of the face value
        int32_t mode = 0;           // 1 and 2: straight sides without lines,
                                    // corner arcs with a line at one end only
        int32_t sideEdgeOption = 0; // 24: straight sides show only their line
                                    // along end A, corner faces both outlines
        int32_t edgeOptions = 0;    // corners: 2 no line along A, 4 none along B,
                                    // 8 empty second set; 0x10 outline of A only
        int32_t roundSkinOption = 0;
        int32_t sideMask = 15;      // bit s builds side s
        int32_t surfaceTag = 0;
        SurfaceSegmentInfo* segments = nullptr; // not owned
        class QuadEdgeRules* rules = nullptr;   // not owned
        int32_t swap = 0;           // first and third points of each side exchanged
    };
    // One flat side between three points of each end.
    struct SideSkinArgs
    {
        int32_t outline = 0;
        int32_t value = 0;
        int32_t edgeOverride = 0;   // 0: the side's own edge flags
        int32_t sideKind = 0;       // 1 and 2: a straight side shows no lines
        int32_t sideEdgeOption = 0; // 24: a straight side shows only its line along A
        int32_t tag = 0;
        SurfaceSegmentInfo* segments = nullptr;
        QuadEdgeRules* rules = nullptr;
    };

    // AddQuad with the running face number as face code; the number is
    // advanced whether or not the quad was added.
    int32_t AddQuadTagged(Point3D a, Point3D b, Point3D c, Point3D d, int32_t edges, int32_t tag);
    // Triangle (p[i], p[j], p[k]) with extra edges and its crease edges
    // (neighbour indexes -1: none); tagged: numbered as AddTriangleTagged.
    // An index outside the list adds nothing.
    bool AddIndexedTriangle(const Point3DArray& p, int32_t i, int32_t j, int32_t k, int32_t nij,
                            int32_t njk, int32_t nki, int32_t extra, int32_t tagged,
                            int32_t tag);
    // Edges i-j, j-k, k-l, l-i (bits 1, 2, 4, 8) folded by 1 degree or more
    // against the triangle through the neighbour point (-1: none) of each.
    static int32_t QuadCreaseEdges(const Point3DArray& p, int32_t i, int32_t j, int32_t k,
                                   int32_t l, const int32_t neighbours[4]);
    // Face (p[i], p[j], p[k], p[l]) with extra edges and its crease edges;
    // tagged: numbered as AddQuadTagged.
    int32_t AddIndexedQuad(const Point3DArray& p, int32_t i, int32_t j, int32_t k, int32_t l,
                           const int32_t neighbours[4], int32_t extra, int32_t tagged,
                           int32_t tag);
    // A w by h rectangle about the centre in the plane x = centre.x, all
    // edges shown, numbered.
    void AddRectFaceYZ(Point3D centre, double w, double h);
    // AddQuad after the rules (none: unchanged); 0 for a skipped index.
    int32_t AddQuadEx(Point3D p1, Point3D p2, Point3D p3, Point3D p4, int32_t edges,
                      int32_t edges2 = -1, int32_t split = 0, int32_t edges3 = 0,
                      int32_t value = 0, int32_t code = -1, int32_t unused1 = 0,
                      int32_t unused2 = 0, int32_t tag = 0, SurfaceSegmentInfo* segments = nullptr,
                      QuadEdgeRules* rules = nullptr);
    // Face (A.start, A.end, B.end, B.start); opposite: (A.start, A.end,
    // B.start, B.end). The lines stay the caller's.
    int32_t AddQuadBetweenLines(const Line3D* a, const Line3D* b, int32_t edges,
                                int32_t opposite);
    int32_t AddQuadBetweenOppositeLines(const Line3D* a, const Line3D* b, int32_t edges);
    // Triangle from the line to the point; reversed from the line's end.
    int32_t AddTriangleLineToPoint(const Line3D* line, Point3D p, int32_t edges, int32_t reverse);
    // A closed ring of quads between outlines of equal count; the two quads
    // meeting at point skip (-1: none) are left out.
    void AddRingBetweenEnds(DuctEnd* a, DuctEnd* b, int32_t skip, int32_t reverse,
                            int32_t outline, int32_t edges, int32_t degenerateCheck);
    // Quads between outlines laid out in eight equal runs.
    void AddSectionedSkin(DuctEnd* a, DuctEnd* b, int32_t oneSide, int32_t tag,
                          SurfaceSegmentInfo* segments);
    // Faces between two round outlines; an end with no depth radius is the
    // tip of a cone. options: 1 all edges, 2 no outline A, 4 no outline B,
    // 8 empty second edge set.
    void AddRoundSkin(DuctEnd* a, DuctEnd* b, int32_t triangles, int32_t hideOutlines,
                      int32_t thirdEdges, int32_t value, int32_t options);
    // 1 when a strip between the two ends is to be turned round (its
    // normals, taken at the first points, face the wrong way); 0 for
    // missing ends or ends of different segment counts.
    static int32_t GetStripOrientation(DuctEnd* a, DuctEnd* b);
    // Seam position k of an n-point outline: with an odd shift half way
    // round, stepping over the closing point.
    static int32_t SeamPosition(int32_t k, int32_t shift, int32_t n);
    // One link line per listed position between the two outlines; only the
    // first is solid and carries the seam number. Nothing when an end or
    // the list is missing or the point counts differ.
    void AddSeamLines(DuctEnd* a, DuctEnd* b, DynArray<int32_t>* positions, int32_t reverse,
                      int32_t seam, double extendA, double extendB, int32_t shift);

    // ---- lofts between curves and skins between duct ends (Pattern3DLofts.cpp)
    // Options of a loft between two curves.
    struct LoftOptions
    {
        int32_t edges = 0;          // edge flags of every face
        int32_t closeStart = 0;     // edge 1 on the first segment
        int32_t closeEnd = 0;       // edge 4 on the last segment
        int32_t reverseB = 0;       // B is walked from its far end
        int32_t allSecondEdges = 0; // second edge set 15
        int32_t triangles = 0;      // faces split into triangles
        DynPtrArray<Facet3D>* collect = nullptr; // faces go here, not into the model
        int32_t firstSegment = 0;
        int32_t endSegment = -1;    // -1: A's segment count
        int32_t equalise = 0;       // caps or resamples unequal curves first
        int32_t tag = 0;
    };
    // Skins curve a to curve b segment by segment; takes one running face
    // number unless equalising dealt with the curves.
    void AddLoft(Ellipse3D* a, Ellipse3D* b, const LoftOptions& options);
    // The curve lofted to a copy of itself raised by height.
    void AddCurveWall(Ellipse3D* curve, double height);
    // Copies of both curves raised by height, lofted.
    void AddLoftRaised(Ellipse3D* a, Ellipse3D* b, double height);
    void AddLoftAllEdges(Ellipse3D* a, Ellipse3D* b, int32_t edges, int32_t triangles,
                         int32_t closeStart, int32_t closeEnd, int32_t tag);
    void AddLoftPlain(Ellipse3D* a, Ellipse3D* b, int32_t edges, int32_t triangles,
                      int32_t closeStart, int32_t closeEnd, int32_t tag);
    void AddLoftReverseSecond(Ellipse3D* a, Ellipse3D* b, int32_t edges, int32_t triangles,
                              int32_t closeStart, int32_t closeEnd, int32_t tag);
    // Turns one curve when exactly one runs upwards (a with reverseA, else
    // b), lofts a to b (b to a with swap), and turns it back.
    void AddLoftMatched(Ellipse3D* a, Ellipse3D* b, int32_t reverseA, int32_t swap,
                        int32_t equalise);
    // Both curves reversed for the loft and back afterwards.
    void AddLoftFlipped(Ellipse3D* a, Ellipse3D* b, const LoftOptions& options);
    // Caps a curve that is only a point; lofts two curves of unequal
    // segment count over the shorter count and fans the rest. done flags
    // say which curves were dealt with; both clear: nothing was added.
    void EqualiseCurves(Ellipse3D* a, Ellipse3D* b, bool& doneA, bool& doneB, int32_t reverse);

    // The surface between two ends of equal segment count.
    void AddSkinBetweenEnds(DuctEnd* a, DuctEnd* b, const SkinOptions& options);
    void AddSkinBetweenEndsPlain(DuctEnd* a, DuctEnd* b, int32_t style, int32_t surfaceNumber,
                                 int32_t tag, SurfaceSegmentInfo* segments);
    // One flat side: a[0..2] on end A, b[0..2] on end B. False when both
    // ends' points coincide (kept in calculation-only models).
    bool AddSideSkin(const Point3D* a, const Point3D* b, const SideSkinArgs& args);
    // Corner arc n (0-3) of two four-sided ends.
    void AddCornerSkin(int32_t n, DuctEnd* a, DuctEnd* b, const SkinOptions& options,
                       int32_t value);
    // Sides from position first round to position stop.
    void AddSkinRun(DuctEnd* a, DuctEnd* b, int32_t first, int32_t stop,
                    const SkinOptions& options, int32_t value);
    // Ends with points inserted along their straights. value -1 is composed,
    // flatBit -1 is 0x2000, nsc -1 is end A's.
    void AddSplitEndSkin(DuctEnd* a, DuctEnd* b, const SkinOptions& options, int32_t rounded,
                         int32_t value = -1, int32_t flatBit = -1, int32_t nsc = -1);
    // ---- end skins-block ----

    // ---- straights and round pieces (Pattern3DStraights.cpp) -------------
    // Everything a straight can be asked for; the shortcuts below fill most.
    struct StraightArgs
    {
        Point3D* result = nullptr;       // receives the far-end point
        double length = 0;               // negative: nothing is built
        Point3D start;                   // centre of the first end
        double width = 0;
        double depth = 0;
        double cornerRadius = -1;        // -1: half the smaller size
        double angle = 0;                // runs along angle + 90 in plan
        int32_t nsc = 0;
        int32_t style = 0;
        int32_t swapEnds = 0;            // skin from the far end to the start
        double rotX = 0;
        int32_t endNumber = 0;           // from 1; 0 or less: no end marker
        int32_t markerMode = 0;          // 0 halfway, 1 at the marker point, 2 one length on
        int32_t markerReverse = 0;
        const double* endPiece = nullptr; // first size, second size, tilt, turned flag
        double rotY = 0;
        double rotZ = 0;
        int32_t allowZeroLength = 0;
        const Point3D* alignDirection = nullptr;
        Pattern3D* trimModel = nullptr;  // the start is cut back where it meets it
        DuctEnd** endA = nullptr;        // caller owns what it receives
        DuctEnd** endB = nullptr;
        const double* connector = nullptr;
        int32_t markerAtPoint = 0;
        int32_t noBody = 0;
        int32_t dimIndex = -1;
        int32_t markerAtFarEnd = 0;
        int32_t stepwise = 0;            // rotations Z, then Y, then X
        int32_t markerSkipSecondSkin = 0;
        int32_t surfaceNumber = 0;
        Pattern3D* target = nullptr;     // null: a temporary model appended here
        int32_t surfaceTag = 0;
        SurfaceSegmentInfo* segments = nullptr;
        DynArray<int32_t>* seamPositions = nullptr;
        int32_t seamReverse = 0;
    };
    // A straight of any section from a start point; returns the far end
    // (the start for a negative length).
    Point3D AddStraight(const StraightArgs& args);
    // A rectangular straight (corner radius 0).
    Point3D AddRectStraight(double length, Point3D start, double width, double depth,
                            double angle, int32_t style = 0, int32_t swap = 0,
                            double rotX = 0, int32_t endNumber = 0, int32_t markerReverse = 0,
                            int32_t noBody = 0, double rotY = 0, int32_t dimIndex = -1,
                            int32_t surfaceTag = 0, SurfaceSegmentInfo* segments = nullptr);
    // A round straight; note rotation Z comes before rotation Y.
    Point3D AddRoundStraight(double length, Point3D start, double diameter, double angle,
                             int32_t nsc = -1, int32_t style = 3, int32_t swap = 0,
                             double rotX = 0, int32_t endNumber = 0, int32_t markerReverse = 0,
                             const double* endPiece = nullptr, int32_t allowZeroLength = 1,
                             double rotZ = 0, double rotY = 0, int32_t markerOption = 1,
                             int32_t markerMode = 2, int32_t markerAtPoint = 0,
                             int32_t markerAtFarEnd = 0, int32_t surfaceNumber = 0,
                             int32_t surfaceTag = 0, SurfaceSegmentInfo* segments = nullptr,
                             DynArray<int32_t>* seamPositions = nullptr,
                             int32_t seamReverse = 0);
    // A round straight whose marker sits at its far end.
    Point3D AddRoundStraightToEnd(Point3D start, double diameter, double length, double rotX,
                                  double angle, int32_t endNumber, int32_t markerMode,
                                  int32_t nsc);
    // A flat-oval straight: corner radius half the smaller size.
    Point3D AddOvalStraight(double length, Point3D start, double width, double depth,
                            double angle, int32_t nsc = -1, int32_t style = 0,
                            int32_t swap = 0, int32_t endNumber = 0);
    // A flat-oval straight by its axes; major across makes it wide.
    Point3D AddOvalStraightByAxes(double length, Point3D start, double major, double minor,
                                  int32_t majorAcross, double angle, int32_t nsc = -1,
                                  int32_t style = 0, int32_t swap = 0, int32_t endNumber = 0);
    // A round body between circles of two diameters from p along +X with a
    // collar of diameter 1 carrying the end marker, turned about p by Y and
    // Z. The ends go to endA / endB when given, else are deleted.
    void AddRoundBody(Point3D p, double diameter1, double diameter2, double length,
                      double rotZ, int32_t endNumber, double rotY, double collarLength,
                      double endAngle1, double endAngle2, int32_t markerReverse,
                      int32_t edgeOptions, int32_t nsc, DuctEnd** endA, DuctEnd** endB,
                      int32_t noStrips);
    void AddRoundTube(Point3D p, double diameter, double length, double rotZ, double rotY,
                      double endAngle1, double endAngle2, int32_t edgeOptions, int32_t nsc);
    // A cylinder from p along +X closed by discs (bit 1 start, bit 2 end),
    // rings when wallThickness is above the tolerance, a gauge dial on
    // request, turned about the centre (zero: the middle). Returns p turned
    // the same way.
    Point3D AddRoundPiece(Point3D p, double diameter, double length, double rotZ, double rotY,
                          int32_t dial, double rotX, int32_t discs, double wallThickness,
                          Point3D rotationCentre, int32_t edgeOptions, int32_t nsc,
                          int32_t stepwise);
    void AddCentredRoundPiece(Point3D m, double diameter, double length, double rotX,
                              double rotY, double rotZ, int32_t discs, int32_t nsc,
                              int32_t stepwise);
    // ---- end straights-block ----

    // ---- bars and wire tray sections (Pattern3DBars.cpp) ----
    // A bar of length along +X from p (centre of its start section), width
    // across Y, height across Z. bodyType -1 four closed sides, 7 no body,
    // other values an open box of that type; endMarkers adds zero-length
    // connector pieces of ends 1 and 2; turned about p by X, Y, Z.
    void AddBar(Point3D p, double width, double height, double length, int32_t endMarkers,
                int32_t bodyType, double rotZ, double rotY, double rotX, double startAngle,
                double endAngle, int32_t allEdges, int32_t linesOnly, int32_t startEdges);
    void AddPlainBar(Point3D p, double width, double height, double length,
                     int32_t endMarkers, int32_t bodyType, double rotZ, double rotY,
                     double rotX, double startAngle, double endAngle, int32_t startEdges);
    // A straight wire tray of cross bars, long bars and side rails of the
    // bar size, its ends cut at the two angles. Spacings of 0 or less lay no
    // bars of that kind.
    void AddWireTraySection(Point3D p, double width, double height, double length,
                            double bar, double crossSpacing, double longSpacing, double rotX,
                            double rotY, double rotZ, int32_t centred, double startAngle,
                            double endAngle, int32_t linesOnly, int32_t fixedSpacing,
                            int32_t sides, int32_t lastAtEnd);
    // Bars of one kind a section may hold at most; more lays none.
    static constexpr int32_t MaxSymbolCount = 20000;

    // ---- design symbols drawn with lines (Pattern3DDesignSymbols.cpp) ----
    // Copies of d on the faces of a section about the X axis through axis
    // (mask 1 top, 2 bottom, 4 +Y side, 8 -Y side); d itself is not added.
    void AddDef3DOnFaces(const Def3D* d, double width, double height, Point3D axis,
                         int32_t mask, int32_t sameOrientation);
    void AddLineOnFaces(Point3D p1, Point3D p2, Point3D axis, int32_t mask,
                        int32_t sameOrientation, double width, double height);
    // n diagonal strokes over 0.8 of the length, on the top and bottom
    // (topBottom) or the two sides; zigzag joins them, crosses crosses them.
    void AddStrokePattern(Point3D p, int32_t n, int32_t zigzag, int32_t topBottom, double length,
                          double width, double height, int32_t crosses);
    // n nested chevrons on the top and bottom faces (turned: the sides).
    static void AddChevrons(Pattern3D* unused, Pattern3D* model, Point3D p, double width,
                            double height, double length, int32_t n, int32_t turned);
    void AddArcPrimitive(Point3D centre, double radius, double startAngle, double endAngle,
                         int32_t viewMask, int32_t segments, int32_t style);
    void AddFlowArrow(Point3D p, Point3D u, Point3D v, double size, double offset,
                      int32_t forward, int32_t arrowStyle, int32_t viewMask);
    static void AddCircleCrossSymbol(Pattern3D* target, Point3D p, double width, double height,
                                     double length, int32_t upright);
    static void AddCircleOutletSymbol(Pattern3D* target, Point3D p, double width,
                                      double height, double length);
    void AddZigzagSymbol(Point3D p, int32_t turned, double width, double height, double length);
    void AddSpringSymbol(Point3D p, int32_t turned, double width, double height, double length,
                         int32_t onFaces);
    void AddRotatedRectOutline(Point3D centre, double sizeY, double sizeX, double angleZ);
    // Mode 0 c lines (at least 2), 1 lines at pitch c from the middle, 2 the
    // same from half a pitch; turn 1 onto an XZ face, 2 onto a YZ face.
    void AddHatchLines(Point3D p, double a, double b, double c, int32_t mode, int32_t turn,
                       int32_t alongY);
    void AddRayLines(Point3D p, double a, double b, int32_t turn, int32_t toYEdges);
    // Type 1 a wire mesh, 2 slots turned in a checkerboard, 3 slots all
    // turned 90, on the plane p.z - h/2; pitches of 0 or less add nothing.
    void AddMeshPattern(Point3D p, double w, double h, double length, double pitchX,
                        double pitchY, double angleZ, double slotLength, double slotWidth,
                        int32_t type);
    // A marker on the -Y wall at mid-length moved by the offsets: kind 1
    // three small boxes, 2 one box, 3 a round boss; 0 nothing.
    void AddSideMarker(Point3D origin, int32_t kind, double value, double length, double width,
                       double depth, double offsetAlong, double offsetAcross);

    // ---- names other pieces call (Pattern3DCallNames.cpp) ----------------
    // Each forwards to the operation named after it, arguments unchanged
    // unless noted; none has behaviour of its own.
    void AddEndNumberLabel(Point3D position, int32_t n, int32_t tag);      // AddNumberLabel
    bool ShouldDrawPiece(Pattern* owner, double width, double depth, double length,
                         int32_t flag) const;                              // IsStraightBuildable
    void SetUsePrimitives(int32_t v);                                      // SetAllowStrips
    int32_t GetUsePrimitives() const;                                      // GetAllowStrips
    void SetAnnotations(int32_t v);                                        // SetShowAnnotations
    bool IsDesignItem() const;                                             // IsPatternFlag2
    int32_t AddNumberedQuad(Point3D a, Point3D b, Point3D c, Point3D d, int32_t edges,
                            int32_t tag);                                  // AddQuadTagged
    int32_t AddTaggedQuad(Point3D a, Point3D b, Point3D c, Point3D d, int32_t edges,
                          int32_t tag = 0);                                // AddQuadTagged
    bool AddNumberedTriangle(Point3D a, Point3D b, Point3D c, int32_t edges,
                             int32_t tag);                                 // AddTriangleTagged
    bool AddTaggedTriangle(Point3D a, Point3D b, Point3D c, int32_t edges,
                           int32_t tag = 0);                               // AddTriangleTagged
    // AddIndexedTriangle with tag 0.
    bool AddCreasedTriangle(const Point3DArray& p, int32_t i, int32_t j, int32_t k,
                            int32_t nij, int32_t njk, int32_t nki, int32_t edges,
                            int32_t tagged);
    void AddFacet(Facet3D* face, int32_t shellCode);                       // AddFace
    // AddDef3D of the primitive, or of a copy of it with copy set.
    void AddCopy(Def3D* primitive, int32_t copy);
    void AddLineCopy(Line3D* line, int32_t copy);                          // AddLine3D
    void ComputeBounds();                                                  // RecomputeBounds
    void UpdateBounds();                                                   // RecomputeBounds
    void MoveAll(Point3D offset);                                          // Translate
    void MoveGroup(Point3D offset);                                        // TranslateGroup
    void Transform(const AffineTransform3D& t,
                   const Point3D* about = nullptr);                        // TransformAbout4x4
    Point3D GetReferencePoint() const;                                     // GetInsertPoint
    CADEndInfo3D* GetEndInfo(int32_t n) const;                             // GetEndMarker
    void RollEndMarker(double angle, int32_t n);                           // RotateEndMarker
    void SetEndMarkerRotation(int32_t n, double angle);                    // RotateEndMarker
    void TurnEndInfo(int32_t n, double angleZ, double angleX);             // RotateEndInfo
    void AdvanceEndNumber(int32_t n);                                      // SkipConnectorNumbers
    void SkipEndLabelNumbers(int32_t n);                                   // SkipConnectorNumbers
    void SkipEnds(int32_t n);                                              // SkipConnectorNumbers
    // AddEndInfoAtEdge with this model as the target.
    void AddEndInfoOffset(double s, Point3D p, double a, int32_t n, int32_t mode,
                          int32_t reverse = 0, int32_t noMove = 0,
                          int32_t skipInSecondSkin = 0);
    bool AddDimValueLabel(int32_t i, Point3D position, int32_t viewMask, int32_t alignH,
                          int32_t alignV, double value, int32_t valueKind, Point3D anchor,
                          Point3D second);                                 // AddDimValueText
    void AddHoleCircle(double pitchRadius, Point3D centre, double holeRadius,
                       double startAngle, int32_t count, int32_t viewMask,
                       int32_t segments);                                  // AddCircleRing
    void AddSlotCircle(double pitchRadius, Point3D centre, double halfWidth, double length,
                       double startAngle, int32_t count, int32_t viewMask,
                       int32_t segments);                                  // AddSlotRing
    // AddCircleGrid: countX rows stepped by pitchX, countY circles per row.
    void AddHoleGrid(Point3D first, int32_t countX, int32_t countY, double pitchX,
                     double pitchY, double diameter, int32_t segments);
    void AddRectFace(Point3D centre, double width, double depth);           // AddRectFaceYZ
    void AddRectOutline(Point3D centre, double sizeY, double sizeX, int32_t style,
                        int32_t viewMask);                                 // AddRectangleOutline
    void AddEndCap(DuctEnd* end, Point3D centre, int32_t reverse);          // AddEndFan
    // AddEndSideLines with the four masks given one by one.
    void AddEndOutlineLines(DuctEnd* end, int32_t mask1, int32_t mask2, int32_t mask3,
                            int32_t mask4, int32_t style);
    int32_t AddTriangleToLine(const Line3D* line, Point3D p, int32_t edges,
                              int32_t reverse = 0);                        // AddTriangleLineToPoint
    void AddLoftBetweenArcs(Ellipse3D* a, Ellipse3D* b, int32_t edges, int32_t triangles,
                            int32_t closeStart, int32_t closeEnd, int32_t tag); // AddLoftPlain
    void AddLoftBetweenArcsReversed(Ellipse3D* a, Ellipse3D* b, int32_t edges,
                                    int32_t triangles, int32_t closeStart, int32_t closeEnd,
                                    int32_t tag);                          // AddLoftReverseSecond
    void AddLoftAligned(Ellipse3D* a, Ellipse3D* b, int32_t reverseA, int32_t swap,
                        int32_t equalise);                                 // AddLoftMatched
    void AddLoftReversed(Ellipse3D* a, Ellipse3D* b,
                         const LoftOptions& options);                      // AddLoftFlipped
    void AddLoftShifted(Ellipse3D* a, Ellipse3D* b, double height);         // AddLoftRaised
    void ExtrudeCurve(Ellipse3D* curve, double height);                     // AddCurveWall
    static int32_t FlipEdgeFlags(int32_t edges);                           // ReverseQuadEdges
    static int32_t SwapEdgeFlags(int32_t edges);                           // ReverseQuadEdges
    static int32_t ReverseQuadEdgeFlags(int32_t edges);                    // ReverseQuadEdges
    // ---- end call-names block ----

    // ---- display shell (Pattern3DShell.cpp) -------------------------------
    // Installs the shell whose numbered groups receive faces from now on;
    // with owns the model deletes it. A shell installed before is released
    // as the old flag said.
    void SetDisplayShell(Shell3D* shell, int32_t owns);
    Shell3D* GetDisplayShell() const { return displayShell; }
    Shell3D* GetGroupShell() const { return groupShell; }
    // The group shell while a sub-group is open, else the display shell.
    Shell3D* GetCurrentShell() const { return groupOpen && groupShell ? groupShell : displayShell; }
    // Child group of the current shell; made when missing and make is set.
    // Null without a current shell.
    Shell3D* GetShell(int32_t group, int32_t make);
    // Draws every edge of the current shell's group that runs along a-b.
    void MarkEdgesAlong(Point3D a, Point3D b, int32_t group);
    // MarkEdgesAlong for each index pair (i, j) of the list ended by -1.
    void MarkEdgesAlongPairs(const Point3DArray& points, const int32_t* pairs, int32_t group);
    // Moves every listed face into the group; 0 when there is no such shell.
    int32_t FlushFacesToShell(int32_t group, int32_t make);
    // Box of group 1 of the current shell (made when missing); false
    // without a current shell.
    bool GetShellBox(Rect3D& box);
    // centreLineMode for a line whose style has 0x8000 set, else 0.
    int32_t CentreLineOverride(const Def3D* d) const;

    uint32_t ClassId() const override;
    // The model is never stored: a trace line, and the object is ended
    // without fields.
    void Serialise(StoreArchive& archive) override;

private:
    void ApplyToGroup(double ax, double ay, double az, const Point3D& pivot);
    // Shell side of the adders and moves (Pattern3DShell.cpp).
    void ShellTakeFace(Facet3D* face, int32_t shellCode);
    // The primitive drawn in its shell group (or dropped), then deleted.
    void ShellTakeDef3D(Def3D* primitive, int32_t shellCode);
    // Centre of groups 1 and 2 of the display shell; false without one or
    // when their area is below the setup's tolerance.
    bool ShellCentroid(Point3D& out) const;
    void ShellTranslate(Shell3D* shell, const Point3D& offset);
    void ShellRotate(Shell3D* shell, const Point3D& pivot, double ax, double ay, double az);
    void ShellTransform(Shell3D* shell, const AffineTransform3D& t);
    void ShellExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const;
    void ShellBeginGroup();
    void ShellEndGroup();
    void ShellAppend(Pattern3D* other, int32_t move);
    void FreeShells();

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
    Shell3D* displayShell;                  // owned when ownsDisplayShell
    Shell3D* groupShell;                    // owned; shell of the open sub-group
    int32_t ownsDisplayShell;
    // ---- faces-block members ----
    PrimitiveList primitives;
    // ---- builders-block members ----
    // ---- labels-block members ----
    // ---- skins-block members ----
};

#endif
