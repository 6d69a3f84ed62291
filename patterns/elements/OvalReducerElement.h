// OvalReducerElement: the flat-oval body (straight or tapered) of an oval
// fitting: from end A (W1 x H1) to end B (W2 x H2), offset across the width
// and the depth, with straight extensions within its length and collars
// beyond it; developed between its two end profiles and built in 3D.
//
// Profiles have N + 8 points from the middle of the top (point 0), the
// width along +Y and the depth along +Z; end B lies L less both extensions
// along +X from end A.
#ifndef VOK_PATTERNS_ELEMENTS_OVALREDUCERELEMENT_H
#define VOK_PATTERNS_ELEMENTS_OVALREDUCERELEMENT_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class DevelopPasser;
class DuctEnd;
class Pattern3D;

class OvalReducerElement : public PatternElement
{
public:
    // Concentric ends ignore the offsets: both are centred.
    OvalReducerElement(Pattern* owner, double w1, double h1, double w2, double h2,
                       double length, double offset1, double offset2, double collar1,
                       double collar2, double extension1, double extension2, int32_t concentric,
                       double rollOption1, double rollOption2);
    ~OvalReducerElement() override;
    OvalReducerElement(const OvalReducerElement&) = delete;
    OvalReducerElement& operator=(const OvalReducerElement&) = delete;
    using Pattern::Develop;
    using Pattern::Build3D;

    int32_t SetBodyLength(double value);
    void SetPieceAlternation(int32_t value) { pieceAlternation = value; }
    // The length between the two end profiles.
    double BodyLength() const { return length - extension1 - extension2; }
    // Cut indexes of pieces from a seam code (1000 a flat corner, 1001 the
    // middle of the major flat, 1002 of the minor flat) or a start angle.
    void SetSplitIndexes(int32_t pieces, double seam, int32_t nsc);
    void SetPieceNames(int32_t count);
    // Builds both ends, end A at origin and end B at its far centre.
    void PositionEnds(const Point3D& at, int32_t nsc);
    // The body into the element's parts. Ends developed with the body
    // (collarEnds bit 0 end A, bit 1 end B) carry extension and collar on
    // their edge and get collar halves; the others a collar record.
    void Develop(const DevelopPasser* passer, int32_t pieces, double seam, int32_t collarEnds,
                 int32_t noExtensionA, int32_t noExtensionB);
    // Body, extensions, collars and end markers a and b (from 1; 0 none)
    // into the model.
    void Build3D(Pattern3D* model, const Point3D& at, int32_t endA, int32_t endB);
    // The body's lateral surface between its profiles, finely faceted.
    double SurfaceArea() const;
    // Girth of a flat oval of the sizes.
    static double Girth(double w, double h);
    int32_t GetMinSizeNSC() const;

    Point3D origin;
    Point3D farCentre;
    DuctEnd* endA = nullptr;   // owned
    DuctEnd* endB = nullptr;   // owned
    double w1, h1, w2, h2;
    double length;
    double collar1, collar2;
    double extension1, extension2;
    double offset1, offset2;
    double yOffset, zOffset;
    double minA, minB;
    int32_t nsc = 0;
    DynArray<int32_t> splitIndexes;
    DynArray<int32_t> pieceNames;
    int32_t pieceAlternation = 0;
    double rollOption1, rollOption2;

private:
    void ClearEnds();
    void AddCollars(int32_t collarEnds, int32_t endNumberA, int32_t endNumberB);
    void DevelopCollarHalves(double w, double h, double collarLength, int32_t endNumber);
};

#endif
