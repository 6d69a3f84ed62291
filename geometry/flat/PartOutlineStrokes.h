// PartOutlineStrokes: the cut outline of a Part as one polyline per element
// that has an outline of its own (lines, arcs, circles, elliptic arcs,
// splines and polylines), with the cut side of its island: what pictures and
// simple views of developed parts draw. Notches, marks and texts are left out.
#ifndef VOK_GEOMETRY_FLAT_PARTOUTLINESTROKES_H
#define VOK_GEOMETRY_FLAT_PARTOUTLINESTROKES_H

#include <cstdint>
#include <vector>

#include "core/Point2D.h"

class Part;

struct PartOutlineStroke
{
    std::vector<Point2D> points;
    int32_t cutSide;   // the island's Island::CutSide
};

// Appends the part's strokes to out, arcs flattened in steps of 1.
void CollectPartOutlineStrokes(Part& part, std::vector<PartOutlineStroke>& out);

#endif
