// StreamLiner: simplifies one contour in place, replacing runs of short lines
// and arcs of a Section by fewer lines, arcs or one circle within the side
// tolerances; PartStreamLiner runs it over a copy of a flat part.
#ifndef VOK_GEOMETRY_SIMPLIFY_STREAMLINER_H
#define VOK_GEOMETRY_SIMPLIFY_STREAMLINER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"

class Def;
class Island;
class Part;
class Section;

class StreamLiner
{
public:
    static constexpr int32_t MinimumSpan = 2;
    static constexpr int32_t LookAhead = 8;

    StreamLiner(Island* island, bool outerKind, double firstSide, double secondSide,
                double open, double snap, int32_t maxAngle, int32_t scale);
    StreamLiner(const StreamLiner&) = delete;
    StreamLiner& operator=(const StreamLiner&) = delete;
    ~StreamLiner();

    // Simplifies the island; false when it has fewer than two usable elements.
    bool Run(bool arcs, bool lines);
    // Simplifies elements [first, stop) of the Section; wholeContour when
    // they are the island's entire closed contour.
    void FitRun(Section* section, int32_t first, int32_t stop, bool wholeContour, bool arcs,
                bool lines);

    double firstSide;
    double secondSide;
    double openTolerance;
    double snap;
    int32_t maxAngle;
    Island* island;     // not owned
    bool open;

private:
    // A candidate arc through three vertices.
    struct Candidate {
        double cx = 0, cy = 0, radius = 0, start = 0, end = 0;
        bool clockwise = false;
    };
    bool LineFits(int32_t i, int32_t j) const;
    bool ArcThroughPoints(int32_t i, int32_t j, bool wholeContour, Candidate& arc) const;
    bool ArcFits(int32_t i, int32_t d, const Candidate& arc) const;
    double LineLimit(bool left) const;

    void FreeRun();

    // The run: vertex k is the start of element k, vertex count the end of
    // the last; tangent k points from vertex k to the midpoint of element k.
    Point2D* points = nullptr;
    Point2D* midpoints = nullptr;
    double* tangents = nullptr;
    int32_t count = 0;
};

class PartStreamLiner
{
public:
    // Takes ownership of source.
    PartStreamLiner(Part* source, double firstSide, double secondSide, double open, double snap,
                    int32_t maxAngle);
    PartStreamLiner(const PartStreamLiner&) = delete;
    PartStreamLiner& operator=(const PartStreamLiner&) = delete;
    ~PartStreamLiner();

    // Copies the source into the result and simplifies each island of it.
    void Run(bool arcs, bool lines);
    // Owned by this runner; callers that keep it take a copy.
    Part* Result() const { return result; }

    double firstSide, secondSide, openTolerance, snap;
    int32_t maxAngle;

private:
    Part* source;
    Part* result;
    DynPtrArray<StreamLiner> liners;
};

#endif
