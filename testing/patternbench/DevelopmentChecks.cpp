/*
 * Checks developed parts by walking their islands, sections and elements, and gathers each fault
 * as a line of text instead of stopping at the first. CheckDevelopment drives the whole: it
 * develops, checks, develops again and compares the two dumps. Known surface areas and the
 * exceptions for classes without parts or model faces come from tables keyed by class id, which
 * must be filled through the Register functions before they are asked. Area and edge measurements
 * use the same island walk, so tests can compare them with values of their own.
 */
#include "testing/patternbench/DevelopmentChecks.h"

#include <cmath>
#include <utility>

#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/ModelChecks.h"
#include "testing/patternbench/PartDump.h"

namespace {

bool BenchFinite(const Point2D& p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y());
}

// Compares each axis on its own, not the distance. A NaN coordinate makes the comparison false, so
// such points never count as the same.
bool BenchSame(const Point2D& a, const Point2D& b, double tolerance)
{
    return std::fabs(a.X() - b.X()) <= tolerance && std::fabs(a.Y() - b.Y()) <= tolerance;
}

// Elements that trace the contour; marks, texts and notch markers do not.
bool BenchTraces(const Def& element)
{
    // A circle is left out because it has no place in a chain of start and end points;
    // BenchCheckClosed counts circles separately.
    switch (element.kind) {
    case Def::KindLine:
    case Def::KindArc:
    case Def::KindEllArc:
    case Def::KindSpline:
    case Def::KindMultiPolyline:
        return true;
    default:
        return false;
    }
}

std::string BenchWhere(int32_t part, int32_t island)
{
    return "part " + std::to_string(part) + " island " + std::to_string(island) + ": ";
}

// The contour of a cut island runs on without gaps and ends where it starts;
// a lone circle closes itself.
void BenchCheckClosed(Island& island, const std::string& where, double tolerance,
                      std::vector<std::string>& faults)
{
    // first stays null until a tracing element is met, and last holds the end of the latest one.
    // Marks in between change neither, so a notch between two lines does not count as a gap.
    const Def* first = nullptr;
    Point2D last;
    int32_t circles = 0;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            Def* element = section->ElementAt(e);
            if (!element)
                continue;
            if (element->kind == Def::KindCircle)
                ++circles;
            if (!BenchTraces(*element))
                continue;
            // The chain runs across section borders: the first element of a section must start
            // where the previous section's last tracing element ended.
            if (first && !BenchSame(last, element->StartPoint(), tolerance)) {
                faults.push_back(where + "gap before section " + std::to_string(s) + " element "
                                 + std::to_string(e));
            }
            if (!first)
                first = element;
            last = element->EndPoint();
        }
    }
    if (first) {
        if (circles > 0)
            faults.push_back(where + "a circle inside a traced contour");
        if (!BenchSame(last, first->StartPoint(), tolerance))
            faults.push_back(where + "contour does not close");
    } else if (circles != 1) {
        // Without a traced chain exactly one circle is accepted; none at all, or two, give this
        // fault.
        faults.push_back(where + "no contour");
    }
}

void BenchCheckFinite(Island& island, const std::string& where, std::vector<std::string>& faults)
{
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            Def* element = section->ElementAt(e);
            // Looks at marks and texts too, not just at the elements that trace the contour.
            if (element && !(BenchFinite(element->StartPoint()) && BenchFinite(element->EndPoint())
                             && BenchFinite(element->Centre()))) {
                faults.push_back(where + "non-finite coordinate in section " + std::to_string(s));
                // One such fault per island is enough, since a bad value tends to spread through
                // the elements after it.
                return;
            }
        }
    }
}

// The table is a local static, built on the first call, so a registration made during another
// file's static initialisation finds it ready whatever the order.
std::vector<std::pair<uint32_t, KnownSurfaceFunction>>& BenchSurfaces()
{
    static std::vector<std::pair<uint32_t, KnownSurfaceFunction>> surfaces;
    return surfaces;
}

// The sign of the area tells the winding direction, which CheckParts relies on; callers that want
// only the size take the absolute value. The box cache is cleared before the area is asked for.
double BenchSignedArea(Island& island)
{
    island.ClearBoxCache(1);
    return island.GetArea();
}

} // namespace

// Picks faults by the words "non-finite", so the message in BenchCheckFinite must keep them. The
// default input has a surface area of 0, which leaves out the area comparison.
std::vector<std::string> NonFiniteFaults(DynPtrArray<Part>* parts)
{
    std::vector<std::string> found;
    for (const std::string& fault : CheckParts(parts, DevelopmentCheckInput()))
        if (fault.find("non-finite") != std::string::npos)
            found.push_back(fault);
    return found;
}

std::vector<std::string> CheckParts(DynPtrArray<Part>* parts, const DevelopmentCheckInput& input)
{
    std::vector<std::string> faults;
    if (!parts || parts->Count() == 0) {
        faults.push_back("no parts");
        return faults;
    }
    for (int32_t p = 0; p < parts->Count(); ++p) {
        Part* part = parts->At(p);
        if (!part) {
            faults.push_back("part " + std::to_string(p) + ": null");
            continue;
        }
        // Holds 1 or -1 for the winding of the outer contour met last in this part, and 0 while
        // none has been met.
        int32_t outerSign = 0;
        for (int32_t i = 0; i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            const std::string where = BenchWhere(p, i);
            if (!island) {
                faults.push_back(where + "null");
                continue;
            }
            BenchCheckFinite(*island, where, faults);
            // Central islands need finite coordinates, but are not required to close or to enclose
            // an area.
            if (island->cutSide == Island::Central)
                continue;
            BenchCheckClosed(*island, where, input.tolerance, faults);
            const double area = BenchSignedArea(*island);
            // Written as a negation so that a NaN area is reported too, where a plain "<=" would
            // let it through.
            if (!(std::fabs(area) > input.tolerance)) {
                faults.push_back(where + "encloses no area");
                continue;
            }
            if (island->cutSide == Island::Outer) {
                const int32_t sign = area > 0 ? 1 : -1;
                if (outerSign != 0 && sign != outerSign)
                    faults.push_back(where + "outer contours wind both ways");
                outerSign = sign;
            }
        }
        // Holes wind against the outer contour.
        for (int32_t i = 0; i < part->Count() && outerSign != 0; ++i) {
            Island* island = part->IslandAt(i);
            if (island && island->cutSide == Island::Inner) {
                const double area = BenchSignedArea(*island);
                if ((area > 0 ? 1 : -1) == outerSign)
                    faults.push_back(BenchWhere(p, i) + "hole winds as the outer contour");
            }
        }
    }
    if (input.surfaceArea > 0) {
        const double developed = DevelopedArea(parts);
        // The share is taken of the known surface: with an area of 2 and a facetError of 0.01,
        // developed areas from 1.98 to 2.02 pass. The negated test also reports NaN.
        if (!(std::fabs(developed - input.surfaceArea) <= input.facetError * input.surfaceArea)) {
            faults.push_back("developed area " + std::to_string(developed) + " against surface "
                             + std::to_string(input.surfaceArea));
        }
    }
    return faults;
}

std::string FaultText(const std::vector<std::string>& faults)
{
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    return all;
}

std::vector<std::string> CheckDevelopment(Pattern& pattern, const DevelopmentCheckInput& input)
{
    pattern.Develop();
    // The dump must be taken before the second Develop, as the comparison needs the parts of the
    // first run as text. The other checks also see the first run.
    const std::string first = DumpParts(pattern.parts);
    std::vector<std::string> faults = CheckParts(pattern.parts, input);
    pattern.Develop();
    if (DumpParts(pattern.parts) != first)
        faults.push_back("a second development differs");
    return faults;
}

// A class id has at most one entry: a known id has its function replaced in place, and a new id is
// appended.
void RegisterKnownSurface(uint32_t classId, KnownSurfaceFunction surface)
{
    for (auto& entry : BenchSurfaces()) {
        if (entry.first == classId) {
            entry.second = surface;
            return;
        }
    }
    BenchSurfaces().emplace_back(classId, surface);
}

// Kept apart from the surface table, so a class may be registered in either or both; the local
// static again makes early registration possible.
std::vector<std::pair<uint32_t, DevelopsNothingFunction>>& BenchPartless()
{
    static std::vector<std::pair<uint32_t, DevelopsNothingFunction>> partless;
    return partless;
}

void RegisterDevelopsNothing(uint32_t classId, DevelopsNothingFunction test)
{
    for (auto& entry : BenchPartless()) {
        if (entry.first == classId) {
            entry.second = test;
            return;
        }
    }
    BenchPartless().emplace_back(classId, test);
}

bool DevelopsNothing(Pattern& pattern)
{
    // An id without an entry, or with a null function, gives false, so parts are expected unless a
    // class says otherwise.
    for (const auto& entry : BenchPartless())
        if (entry.first == pattern.ClassId())
            return entry.second && entry.second(pattern);
    return false;
}

std::vector<std::pair<uint32_t, DevelopsNothingFunction>>& BenchFaceless()
{
    static std::vector<std::pair<uint32_t, DevelopsNothingFunction>> faceless;
    return faceless;
}

// Takes the same function type as RegisterDevelopsNothing but fills its own table, so a class that
// makes no parts may still have model faces, and the other way round.
void RegisterModelWithoutFaces(uint32_t classId, DevelopsNothingFunction test)
{
    for (auto& entry : BenchFaceless()) {
        if (entry.first == classId) {
            entry.second = test;
            return;
        }
    }
    BenchFaceless().emplace_back(classId, test);
}

bool ModelHasNoFaces(Pattern& pattern)
{
    for (const auto& entry : BenchFaceless())
        if (entry.first == pattern.ClassId())
            return entry.second && entry.second(pattern);
    return false;
}

// The 0 for an unknown class can go straight into DevelopmentCheckInput::surfaceArea, where it
// turns the area comparison off.
double KnownSurfaceArea(Pattern& pattern)
{
    for (const auto& entry : BenchSurfaces()) {
        if (entry.first == pattern.ClassId())
            return entry.second ? entry.second(pattern) : 0;
    }
    return 0;
}

double DevelopedArea(DynPtrArray<Part>* parts)
{
    double total = 0;
    for (int32_t p = 0; parts && p < parts->Count(); ++p) {
        Part* part = parts->At(p);
        for (int32_t i = 0; part && i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            if (!island || island->cutSide == Island::Central)
                continue;
            // The absolute value makes the sum independent of winding: an outer contour of -10 and
            // a hole of 2 give 8. Wrong winding is left for CheckParts to report.
            const double area = std::fabs(BenchSignedArea(*island));
            total += island->cutSide == Island::Outer ? area : -area;
        }
    }
    return total;
}

double ModelSurfaceArea(const Pattern3D& model)
{
    ModelCheckInput input;
    ModelCheckResult result;
    // The face areas come from the model check itself; only its areas are used here, and its other
    // findings are dropped.
    CheckModel(model, input, result);
    double total = 0;
    for (int32_t i = 0; i < result.areas.Count(); ++i)
        total += result.areas.At(i);
    return total;
}

double ContourLength(const Island& island)
{
    double total = 0;
    // The cast only opens the island to the calls below; nothing is assigned through it.
    Island& own = const_cast<Island&>(island);
    for (int32_t s = 0; s < own.Count(); ++s) {
        Section* section = own.SectionAt(s);
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            Def* element = section->ElementAt(e);
            // Marks and texts add nothing, and neither does a circle, which BenchTraces does not
            // count.
            if (element && BenchTraces(*element))
                total += element->Length();
        }
    }
    return total;
}

std::vector<PartEdge> OuterEdges(Part& part)
{
    std::vector<PartEdge> edges;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (!island || island->cutSide != Island::Outer)
            continue;
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section)
                continue;
            PartEdge edge;
            // A connector takes precedence: a section that has both a connector and a seam is
            // listed as a connector. A section with neither keeps kind 0 and number 0.
            if (section->HasConnector()) {
                edge.kind = 1;
                edge.number = section->GetConnectorNumber();
            } else if (section->HasSeam()) {
                edge.kind = 2;
                edge.number = section->GetSeamNumber();
                edge.side = section->GetJoinSide();
            }
            for (int32_t e = 0; e < section->Count(); ++e) {
                Def* element = section->ElementAt(e);
                if (element && BenchTraces(*element))
                    edge.length += element->Length();
            }
            // Plain sections of length 3 and 4 followed by a seam of length 2 give two edges, 7
            // and 2. The same seam number on another side starts a new edge.
            if (!edges.empty() && edges.back().kind == edge.kind &&
                edges.back().number == edge.number && edges.back().side == edge.side)
                edges.back().length += edge.length;
            else
                edges.push_back(edge);
        }
    }
    return edges;
}
