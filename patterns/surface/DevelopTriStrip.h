// DevelopTriStrip: unfolds a faceted sheet-metal surface, given as triangles
// between two rows of 3D points (or as explicit triangles), into one plane,
// then draws chosen triangle edges into its owner's development with fold
// lines and the setbacks the material thickness needs at their ends.
#ifndef VOK_PATTERNS_SURFACE_DEVELOPTRISTRIP_H
#define VOK_PATTERNS_SURFACE_DEVELOPTRISTRIP_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class DuctEnd;
class Facet3D;
class Matrix3D;
class VNotchDef;
class DevelopTriStrip;

// A fold declared on one edge of a developed strip.
struct StripFoldLine
{
    int32_t triangle = -1;
    int32_t edge = -1;
    double bendAngle = 0;     // 180 - the fold angle
    double sideAngle1 = 180;
    double sideAngle2 = 180;
    int32_t side = 0;
    int32_t swapEnds = 0;
};

// A setback step keyed on a fold-angle list entry (corner mode).
struct StripAngleSetback
{
    int32_t triangle = -1;
    int32_t edge = -1;
    int32_t spare1 = 0;
    int32_t spare2 = 0;
    double angle = 0;
    double otherAngle = 180;
    int32_t startSide = 0;
    int32_t flip = 0;
};

// The steps drawn before (start) and after (end) one boundary edge.
struct StripEdgeSetback
{
    int32_t triangle = -1;
    int32_t edge = -1;
    int32_t cornerSwitch = 0;
    int32_t side = 0;
    DynArray<Point2D> startSteps;
    DynArray<Point2D> endSteps;
};

// What an edge callback of DrawEdges is told.
struct StripEdgeEvent
{
    int32_t size = 64;
    DevelopTriStrip* strip = nullptr;
    Pattern* owner = nullptr;
    void* userValue = nullptr;
    int32_t edgeNumber = 0;
    int32_t flags = 0;        // 0x01 before, 0x02 first, 0x04 last; 0x100 remove, 0x100000 skip
    double length = 0;
    Point2D* vector = nullptr;
    void* curve = nullptr;
};
typedef int32_t (*StripEdgeCallback)(void* target, StripEdgeEvent* event);

class DevelopTriStrip : public PatternElement
{
public:
    // Flags of the strip.
    static constexpr int32_t Forward = 1;
    static constexpr int32_t StopStart = 2;
    static constexpr int32_t StopEnd = 4;
    static constexpr int32_t KeepIn3D = 8;
    static constexpr int32_t MoveCurveCentres = 16;
    // Edge drawing flags.
    static constexpr int32_t EdgeStraight = 0x02;
    static constexpr int32_t EdgeMoveOnly = 0x08;
    static constexpr int32_t EdgeReversed = 0x10;
    static constexpr int32_t EdgeNegateX = 0x20;
    static constexpr int32_t EdgeNegateY = 0x40;
    // Run flags.
    static constexpr int32_t RunOwnSections = 0x01;
    static constexpr int32_t RunPlainSections = 0x04;
    static constexpr int32_t RunSeamMarkers = 0x80;
    static constexpr int32_t RunStartNotch = 0x100;
    static constexpr int32_t RunNotchEvery = 0x200;
    static constexpr int32_t RunNotchLast = 0x800;
    static constexpr int32_t RunNoStartNotchFirst = 0x1000;
    static constexpr int32_t RunNoStartNotchLast = 0x2000;
    static constexpr int32_t RunNoNotchAfterLast = 0x8000;
    // Two hinged triangles closer than this count as one point.
    static constexpr double CornerTolerance = 0.001;

    DevelopTriStrip(Pattern* owner, int32_t cornerMode, int32_t layFlatFirst);
    ~DevelopTriStrip() override;

    // ---- contents ----------------------------------------------------------
    void Reset();
    void SetStripFlags(int32_t forward, int32_t stopStart, int32_t stopEnd,
                       int32_t moveCurveCentres);
    void AddPoint(const Point3D& p);
    // The indexes end with -1.
    void AddPoints(const Point3D* points, const int32_t* indexes);
    void AddTriangle(int32_t a, int32_t b, int32_t c);
    // Index triples, ended by -1 in a first position.
    void AddTriangles(const int32_t* list);
    void BuildAdjacency();
    void ClearPoints();
    void ClearTriangles();
    void ClearAdjacency();
    void KeepBuiltPoints();

    // ---- topology ------------------------------------------------------------
    int32_t UpdateTriangleCount();
    bool IsTriangle(int32_t t);
    bool IsExplicit() const { return triangles.Count() > 0; }
    int32_t GetPointCount() const { return points.Count(); }
    void GetTriangle(int32_t t, int32_t out[3]);
    void GetTrianglePoints(int32_t t, Point3D out[3], int32_t fromBuilt);
    void GetTriangleFlat(int32_t t, Point2D out[3]);
    void GetEdge(int32_t t, int32_t k, int32_t* start, int32_t* end);
    int32_t FindTriangleByEdge(int32_t a, int32_t b, int32_t* k);
    int32_t SharedEdge(int32_t t1, int32_t t2, int32_t* a, int32_t* b);
    bool Neighbour(int32_t t, int32_t k, int32_t* t2, int32_t* k2);
    int32_t BoundaryEdge(int32_t t, int32_t k);
    int32_t VertexEdges(int32_t v, int32_t triangleOut[6], int32_t edgeOut[6]);
    // A new facet the caller deletes.
    Facet3D* MakeFacet(int32_t t, int32_t fromBuilt);
    // The vertex, or the zero point for a bad index.
    Point3D GetPoint(int32_t v);
    Point3D GetBuiltPoint(int32_t v);

    // ---- transforms ----------------------------------------------------------
    void TransformVertex(int32_t v, const Matrix3D& m, const Point3D& centre);
    void TransformVertexRange(int32_t first, int32_t last, int32_t arcTriangle,
                              const Matrix3D& m, const Point3D& centre);
    void TransformTriangles(int32_t first, int32_t last, const Matrix3D& m,
                            const Point3D& centre);
    void TransformAll(const Matrix3D& m);

    // ---- development -----------------------------------------------------------
    // Fills and (unless flags has KeepIn3D) develops the strip; 1.
    int32_t Build(int32_t strip, const Point3D* pointArray, const int32_t* indexes,
                  const int32_t* triangleList, DynArray<double>* foldAnglesOut,
                  DynPtrArray<DuctEnd>* ends, int32_t flags);
    // The strip's own unfolding; the fitting's development slot stays visible.
    using PatternElement::Develop;
    void Develop(DynArray<double>* foldAnglesOut);
    void LayEndTriangleFlat(int32_t forward);

    // ---- queries and placement -----------------------------------------------------
    int32_t FindBarycentric(const Point3D& point, Point3D& barycentric, int32_t hint,
                            double tolerance);
    bool LineHitsTriangle(int32_t t, const Point3D& lineStart, const Point3D& lineEnd,
                          Point3D& hit);
    bool FindTriangleOnLine(const Point3D& lineStart, const Point3D& lineEnd, Point3D& hit,
                            int32_t hint, int32_t* triangle);
    bool FindTriangleBelow(const Point3D& point, int32_t hint, Point3D& hit, int32_t* triangle);
    int32_t FindBuiltPoint(const Point3D& point);
    void MapPointToFlat(int32_t t, const Point3D& barycentric, Point2D& out);
    void MapToFlat(DynArray<int32_t>& triangleList, DynArray<Point3D>& barycentricList,
                   DynArray<Point2D>& out);
    void GetEdgePoints(int32_t t, int32_t k, Point3D* start, Point3D* end, int32_t* startVertex,
                       int32_t* endVertex);
    double EdgeLengthAndAngle(int32_t t, int32_t k, int32_t reversed, int32_t mirrorX,
                              int32_t mirrorY, double* length, double* angle);
    void MoveTo(int32_t vertex, const Point3D& point);
    void LayFlatPointsAt(int32_t vertex, const Point2D& position);
    void SetFlatPoint(int32_t vertex, const Point2D& p);
    void GetFlatPoints(DynArray<Point2D>& out);
    void SetFlatPoints(DynArray<Point2D>& list);
    Point2D GetFlatPoint(int32_t vertex);

    // ---- drawing ---------------------------------------------------------------
    void SetConnectorArguments(int32_t end, int32_t startNotchSize, int32_t endNotchSize,
                               int32_t connectorValue3);
    void SetNotchDef(VNotchDef* notch) { notchDef = notch; }
    void SetSeamPhase(int32_t a, int32_t b, int32_t oneShot);
    void SetEdgeCallback(void* target, StripEdgeCallback function, void* userValue,
                         int32_t autoClear);
    void SetEdgeCallback2(void* target, StripEdgeCallback function, void* userValue,
                          int32_t autoClear);
    bool HasEdgeCallback() const { return callbackTarget && callbackFunction; }
    bool HasEdgeCallback2() const { return callback2Target && callback2Function; }
    // Draws a run of pairs from the cursor; count -1 runs to the next -1.
    void DrawEdges(const int32_t*& cursor, int32_t count, int32_t runFlags,
                   int32_t connectorEdge, DynPtrArray<Point2D>* cornerList, int32_t refEdge);
    void DrawEdgesWithCallbacks(const int32_t*& cursor, int32_t count, int32_t runFlags,
                                void* target, StripEdgeCallback function, void* secondTarget,
                                StripEdgeCallback secondFunction);
    bool DrawEdge(int32_t t, int32_t k, int32_t edgeFlags, int32_t connector,
                  DynPtrArray<Point2D>* cornerList);
    // The vector out, when asked, is a new point the caller deletes.
    bool DrawStripEdge(int32_t t, int32_t k, int32_t edgeFlags, int32_t connector,
                       DynPtrArray<Point2D>* cornerList, int32_t dryRun, Point2D** vectorOut);
    void AddNotch();
    void BeginSetbackSection();
    void AddCorners(DynPtrArray<Point2D>* list, int32_t n);
    void SetFlatPointFromPen(int32_t vertex);
    double DrawPolyline(DynArray<Point2D>& line, int32_t negateX, int32_t negateY, int32_t force,
                        double* lengthOut, int32_t moveOnly);
    static int32_t NotchAlways(void* target, StripEdgeEvent* event);
    static int32_t NotchUnlessFirst(void* target, StripEdgeEvent* event);
    static int32_t NotchUnlessLast(void* target, StripEdgeEvent* event);
    static int32_t NotchIfFirst(void* target, StripEdgeEvent* event);
    static int32_t NotchIfLast(void* target, StripEdgeEvent* event);

    // ---- fold lines and setbacks ------------------------------------------------------
    void AddFoldLine(int32_t triangle, int32_t edge, double x, double sideAngle1,
                     double sideAngle2, int32_t side, int32_t swapEnds);
    void AddAngleSetback(int32_t triangle, int32_t edge, int32_t spare1, int32_t spare2,
                         int32_t angleIndex, int32_t startSide, int32_t flip);
    void ComputeSetbacks(double materialThickness, int32_t ownSection);
    StripEdgeSetback* AddEdgeSetback(int32_t triangle, int32_t edge, int32_t side,
                                     const Point2D* startVector, const Point2D* endVector,
                                     double first, double second, int32_t cornerSwitch);
    StripEdgeSetback* FindEdgeSetback(int32_t triangle, int32_t edge);
    bool DrawEdgeSetbacks(StripEdgeSetback* record, int32_t edgeFlags, int32_t startSide,
                          int32_t dryRun, DynPtrArray<Point2D>* cornerList);
    void AddBendLines(const int32_t* angleIndexes, const int32_t* cornerPairs, int32_t flag);
    // The two parts of the setback at a fold of bend angle a with the side
    // angle s, for thickness t.
    static void AngleExtensions(double a, double s, double t, double* first, double* second);

    // ---- members, in order ------------------------------------------------------
    Pattern* stripOwner;                 // not owned
    DynArray<Point3D> points;
    DynArray<Point2D> flatPoints;
    int32_t triangleCount;
    int32_t stripFlags;
    DynArray<Point3D> builtPoints;
    DynArray<double> drawnArcLengths;
    DynArray<int32_t> triangles;
    DynArray<int32_t> neighbourTriangle;
    DynArray<int32_t> neighbourEdge;
    int32_t connectorEnd;
    int32_t connectorStartNotch;
    int32_t connectorEndNotch;
    int32_t connectorValue3;
    VNotchDef* notchDef;                 // not owned
    int32_t notchCount;
    double thickness;
    int32_t setbackSection;
    DynPtrArray<StripFoldLine> foldLines;         // owned
    DynPtrArray<StripEdgeSetback> edgeSetbacks;   // owned
    DynPtrArray<StripAngleSetback> angleSetbacks; // owned
    int32_t cornerMode;
    DynPtrArray<Point2D> corners;                 // owned
    DynArray<double> foldAngles;
    double setbackTolerance;
    int32_t setbackKind;
    int32_t layFlatFirst;
    int32_t drawFlags;
    int32_t seamPhaseFrom;
    int32_t seamPhaseTo;
    int32_t seamPhaseOneShot;
    void* callbackTarget;
    StripEdgeCallback callbackFunction;
    void* callbackUser;
    int32_t callbackAutoClear;
    void* callback2Target;
    StripEdgeCallback callback2Function;
    void* callback2User;
    int32_t callback2AutoClear;

private:
    struct Hinge;
    bool IsValidBuilt(int32_t t);
    void CornerPoints(int32_t t, int32_t fromBuilt, Point3D out[3]);
    void VirtualFacet(int32_t t, bool next, bool forward, double s, Point3D out[3]);
    bool IsSeamEdge(int32_t i) const;
    bool EdgeLine(int32_t t, int32_t k, int32_t flags, int32_t connector, int32_t dryRun,
                  Point2D* vectorOut);
    void OwnerPen(double* x, double* y) const;
    DynPtrArray<Point2D>* CornerListFor(DynPtrArray<Point2D>* given);
    void AddFoldLineSetbacks(const StripFoldLine& fold);
};

// The fold angle between two triangles sharing the hinge from h1 to h2: 0
// to 360, 180 when they lie in one plane; turning the second triangle by
// (angle - 180) about the axis from h1 to h2 lays it into the first one's
// plane beyond the hinge.
double StripFoldAngle(const Point3D first[3], const Point3D second[3], const Point3D& h1,
                      const Point3D& h2);

#endif
