// EndPlacement: the working record that places one short connector piece (a
// straight stub of duct on a hole of a fitting): its transform, its two end
// profiles, its skin and end marker in the fitting's 3D model. Not stored.
#ifndef VOK_PATTERNS_ELEMENTS_ENDPLACEMENT_H
#define VOK_PATTERNS_ELEMENTS_ENDPLACEMENT_H

#include <cstdint>

#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Point3D.h"

class DuctEnd;
class HoleOnFlat;
class Pattern3D;

// What EndPlacement::Place reports of a piece: the point at offset along
// its axis, its rotation and its length (Pattern::FillEndPlacement).
struct EndReference
{
    double offset = 0;
    Point3D point;
    AffineTransform3D transform;
    double length = 0;
};

// The sizes and settings of a piece, in the order the placement takes them.
struct EndPlacementArgs
{
    double length = 0;
    Point3D position;
    double width = 0;
    double depth = 0;
    double cornerRadius = 0;
    int32_t facets = 0;
    int32_t endNumber = 0;
    double angleX = 0;
    double angleY = 0;
    double angleZ = 0;
    double rollAngle = 0;
    int32_t skinMode = 3;
    int32_t reverseSkin = 0;
    int32_t drawFlag = 1;
    Pattern3D* trimModel = nullptr;   // not owned
    double trimDistance = 0;          // -1: no limit
    void* connectorData = nullptr;    // not owned
    int32_t angleOrder = 0;
    int32_t skinOption = 0;
    int32_t extra = 0;
};

class EndPlacement
{
public:
    // Flags of Place.
    enum : int32_t {
        DrawSkin = 0x1,
        AddMarker = 0x2,
        AddDimensions = 0x4,
        RollOnly = 0x8,
        RotationOnly = 0x10,
        MarkerTurn90 = 0x20,
        MarkerTurn180 = 0x40,
        TrimMovesCentre = 0x100,
        TrimKeepsReference = 0x200
    };

    explicit EndPlacement(const EndPlacementArgs& args);
    // A piece on a hole, rolled by the hole's turn; length at least the
    // model's minimum.
    EndPlacement(const HoleOnFlat& hole, const Point3D& position, int32_t facets,
                 int32_t endNumber, double angleX, double angleY, double angleZ,
                 int32_t angleOrder, int32_t extra);
    // A piece on a hole with the hole's sizes and cut depth in place of the
    // arguments' (its roll stays the arguments').
    EndPlacement(const HoleOnFlat& hole, const EndPlacementArgs& args);
    EndPlacement(const EndPlacement&) = delete;
    EndPlacement& operator=(const EndPlacement&) = delete;
    ~EndPlacement();

    void Set(const EndPlacementArgs& args);
    // block[0] + n x block[1], that + 1, that + 5.
    void SetDimNumbersForEnd(const int32_t* block, int32_t n);
    void SetDimNumbers(int32_t a, int32_t b, int32_t c);
    void SetOwnerData(void* data) { connectorData = data; }
    void SetTransform(const AffineTransform3D& transform);
    // The piece runs between the two profiles (not owned).
    void UseEnds(DuctEnd* root, DuctEnd* outer);
    // The piece's local Y runs along axis; both are normalised.
    void SetAxes(const Point3D& axisGiven, const Point3D& upGiven);

    // Places the piece; tip receives and the result is the centre of its
    // outer end. Profiles handed out through outA / outB are the caller's.
    Point3D Place(Point3D& tip, Pattern3D* model, DuctEnd** outA, DuctEnd** outB,
                  int32_t flags, EndReference* reference, int32_t tag);

    Pattern3D* trimModel;     // not owned
    DuctEnd* givenEndA;       // not owned
    DuctEnd* givenEndB;       // not owned
    void* connectorData;      // not owned
    AffineTransform3D markerTransform;
    AffineTransform3D rotation;
    AffineTransform3D rotation2;
    AffineTransform3D roll;
    AffineTransform3D markerTurn90;
    AffineTransform3D markerTurn180;
    AffineTransform3D fixedTransform;
    AffineTransform3D rolledRotation;
    Point3D position;
    Point3D offset;
    Point3D axis;
    Point3D up;
    int32_t skinMode;
    int32_t extra;
    double width;
    double depth;
    double length;
    double cornerRadius;
    double trimDistance;
    double angleX;
    double angleY;
    double angleZ;
    double rollAngle;
    int32_t facets;
    int32_t endNumber;
    int32_t skinOption;
    int32_t dimNumbers[3];
    int32_t drawFlag;
    int32_t reverseSkin;
    int32_t usesGivenEnds;
    int32_t angleOrder;
    int32_t usesAxes;
    int32_t usesFixedTransform;
    int32_t atLeastMinimum;
    DuctEnd* keptEndA;        // owned, may be null
    DuctEnd* keptEndB;        // owned, may be null

private:
    // Moves the root profile onto the trim model's surface along the piece;
    // left where it was unless every point meets the surface.
    void TrimRoot(DuctEnd& root, const DuctEnd& outer, int32_t flags);
};

#endif
