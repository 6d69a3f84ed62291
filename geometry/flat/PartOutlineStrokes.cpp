/*
 * Walks a part island by island, section by section and element by element, and turns each element
 * that has an outline into a point list of its own. HasOutline decides by kind which elements take
 * part, and the walk appends the results to the caller's vector without clearing it. Neighbouring
 * elements are not joined, so a corner where two of them meet appears in both strokes.
 */
#include "geometry/flat/PartOutlineStrokes.h"

#include "core/DynArray.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

bool HasOutline(const Def& element)
{
    return element.kind == Def::KindLine || element.kind == Def::KindArc ||
           element.kind == Def::KindCircle || element.kind == Def::KindEllArc ||
           element.kind == Def::KindSpline || element.kind == Def::KindMultiPolyline;
}

} // namespace

void CollectPartOutlineStrokes(Part& part, std::vector<PartOutlineStroke>& out)
{
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (!island)
            continue;
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            // The null test sits in the loop condition, so an empty section slot simply gives no
            // passes.
            for (int32_t e = 0; section && e < section->Count(); ++e) {
                Def* element = section->ElementAt(e);
                if (!element || !HasOutline(*element))
                    continue;
                DynArray<Point2D> vertices;
                const double step = 1;
                element->AppendVertices(vertices, &step);
                PartOutlineStroke stroke;
                stroke.cutSide = island->cutSide;
                // The vertices after the element's start; a line gives its end.
                stroke.points.push_back(element->StartPoint());
                for (int32_t k = 0; k < vertices.Count(); ++k)
                    stroke.points.push_back(vertices.At(k));
                // Without vertices the list would hold just the start, so the end point is added
                // to make a straight stroke of two points.
                if (vertices.Count() == 0)
                    stroke.points.push_back(element->EndPoint());
                if (stroke.points.size() >= 2)
                    out.push_back(stroke);
            }
        }
    }
}
