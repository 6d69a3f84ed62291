/*
 * Builds and edits the line network of a design object: drawn points become nodes and lines, open
 * ends become terminals, terminal flows are added up towards the source, and lines are taken out
 * again. Lines hold node numbers, so a change to the lists is followed by PrepareNetwork to relink
 * them and then ClassifyChangedNodes. SetTerminalFlow has to come before SumTerminalFlows, which
 * writes the line flows that SourceFlow reads. Points are compared with node positions as stored,
 * without adding the object's origin.
 */
#include "design/DesignRunBuilder.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"

namespace {

double Gap(const Point3D& a, const Point3D& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Gives the first node within the tolerance, not the nearest one, so the lower index wins when two
// qualify.
int32_t NodeAt(const DesignObj& object, const Point3D& point, double tol)
{
    for (int32_t i = 0; i < object.nodes.Count(); ++i) {
        const LineNode* node = object.nodes.Items()[i];
        if (node && Gap(node->Position, point) <= tol)
            return i;
    }
    return -1;
}

// A source outside the list counts as node 0: with 5 nodes, both -1 and 7 give 0. An empty list
// gives 0 too, so callers must check for nodes before using the result as an index.
int32_t SourceOf(const DesignObj& object)
{
    const int32_t n = object.nodes.Count();
    return object.sourceNode >= 0 && object.sourceNode < n ? object.sourceNode : 0;
}

int32_t LinesAt(const DesignObj& object, int32_t node)
{
    int32_t count = 0;
    for (int32_t i = 0; i < object.sections.Count(); ++i) {
        const LineSection* s = object.sections.Items()[i];
        if (s && (s->StartNodeNumber == node || s->EndNodeNumber == node))
            ++count;
    }
    return count;
}

}  // namespace

int32_t AddDesignRun(DesignObj& object, const DynArray<Point3D>& points,
                     const DesignWorkingSize& size)
{
    const double tol = DesignLengthTolerance();
    DynArray<Point3D>& given = const_cast<DynArray<Point3D>&>(points);
    DynArray<Point3D> run;
    // Each point is measured from the last one kept, not the last one given, so small steps add
    // up. With points at 0, 0.6 and 1.2 times the tolerance, the first and third stay.
    for (int32_t i = 0; i < given.Count(); ++i)
        if (run.Count() == 0 || Gap(run.At(run.Count() - 1), given.At(i)) > tol)
            run.InsertAt(given.At(i), -1);
    if (run.Count() < 2)
        return 0;
    int32_t previous = -1;
    int32_t added = 0;
    for (int32_t i = 0; i < run.Count(); ++i) {
        // A node already there is reused, which is how a run branches off the network. Nodes made
        // earlier in this run are found too, so a run returning to its start closes a loop.
        int32_t index = NodeAt(object, run.At(i), tol);
        if (index < 0) {
            LineNode* node = new LineNode();
            node->Position = run.At(i);
            node->Number = object.nodes.Count();
            index = node->Number;
            object.nodes.InsertAt(node, -1);
        }
        // Two points further apart than the tolerance can still both match one existing node; no
        // line is made between them then.
        if (previous >= 0 && previous != index) {
            LineSection* line = new LineSection();
            line->StartNodeNumber = previous;
            line->EndNodeNumber = index;
            // A line drawn without a size is sized by the current constraint set.
            if (size.shape == 0 && object.GetConstraintSet(object.GetCurrentConstraint()))
                line->ConstraintIndex = object.GetCurrentConstraint();
            if (size.shape == LineSection::ShapeRectangular) {
                line->SetShape(size.shape);
                line->SetWidth(size.width, 0xF0000);
                line->SetDepth(size.depth, 0xF0000);
            } else if (size.shape == LineSection::ShapeRound) {
                line->SetShape(size.shape);
                line->SetDiameter(size.diameter, 0xF0000);
            }
            object.sections.InsertAt(line, -1);
            ++added;
        }
        previous = index;
    }
    object.PrepareNetwork();
    object.ClassifyChangedNodes();
    return added;
}

bool RiseOrDropPoint(const Point3D& last, double level, double angle, const Point3D* towards,
                     Point3D& out)
{
    // Written as a negated range so that an angle that is not a number is refused as well.
    if (!(angle >= 1.0 && angle <= 90.0))
        return false;
    const double dz = level - last.z;
    out = last;
    out.z = level;
    if (angle == 90.0)
        return true;
    // From here on out already holds the last point at the new level, even when false is returned.
    if (!towards)
        return false;
    const double dx = towards->x - last.x, dy = towards->y - last.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length <= DesignLengthTolerance())
        return false;
    // A rise of 1000 at 45 degrees runs 1000 sideways, at 30 degrees about 1732. The absolute
    // value keeps a drop, with its negative dz, heading towards the given point, which sets the
    // direction only and not the distance.
    const double run = std::fabs(dz / std::tan(angle * M_PI / 180.0));
    out.x += dx / length * run;
    out.y += dy / length * run;
    return true;
}

int32_t CollectOpenEnds(const DesignObj& object, DynArray<int32_t>& nodes)
{
    nodes.RemoveAll();
    const int32_t source = SourceOf(object);
    // An end is a node with exactly one line. Ends that are already terminals are listed too; the
    // source never is.
    for (int32_t i = 0; i < object.nodes.Count(); ++i)
        if (i != source && object.nodes.Items()[i] && LinesAt(object, i) == 1)
            nodes.InsertAt(i, -1);
    return nodes.Count();
}

LineNode* SetTerminalFlow(DesignObj& object, int32_t nodeIndex, double flow)
{
    if (nodeIndex < 0 || nodeIndex >= object.nodes.Count() || !object.nodes.Items()[nodeIndex])
        return nullptr;
    LineNode* node = object.nodes.Items()[nodeIndex];
    if (!node->IsTerminal()) {
        DesignTerminal* terminal = new DesignTerminal(nullptr, nullptr, 0, u"Terminal");
        terminal->Position = node->Position;
        terminal->Number = node->Number;
        // Position and Number have to be read before this. The slot is overwritten directly, so
        // the old node is deleted by hand, and PrepareNetwork then relinks the lines to the new
        // one. Callers must go on with the returned pointer.
        delete object.nodes.Items()[nodeIndex];
        object.nodes.Items()[nodeIndex] = terminal;
        node = terminal;
        object.PrepareNetwork();
        object.ClassifyChangedNodes();
    }
    node->SetTerminalFlow(flow);
    node->SetNeedsUpdate(1);
    return node;
}

bool SumTerminalFlows(DesignObj& object)
{
    const int32_t nodeCount = object.nodes.Count();
    const int32_t lineCount = object.sections.Count();
    if (nodeCount == 0)
        return lineCount == 0;
    // Walk outwards from the source; each line is met once in a tree.
    DynArray<int32_t> parentLine, order, lineSeen;
    // -2 marks a node not reached yet, -1 the source; other values are the line leading back
    // towards the source.
    parentLine.AppendCopies(nodeCount, -2);
    lineSeen.AppendCopies(lineCount, 0);
    const int32_t source = SourceOf(object);
    parentLine.At(source) = -1;
    order.InsertAt(source, -1);
    for (int32_t k = 0; k < order.Count(); ++k) {
        const int32_t at = order.At(k);
        for (int32_t i = 0; i < lineCount; ++i) {
            const LineSection* s = object.sections.Items()[i];
            if (!s || lineSeen.At(i) || (s->StartNodeNumber != at && s->EndNodeNumber != at))
                continue;
            const int32_t other = s->StartNodeNumber == at ? s->EndNodeNumber : s->StartNodeNumber;
            // Reaching a node twice means a loop, a doubled line or a line with both ends on one
            // node. No flow has been written yet, so a refusal leaves the network as it was.
            if (other < 0 || other >= nodeCount || parentLine.At(other) != -2)
                return false;
            lineSeen.At(i) = 1;
            parentLine.At(other) = i;
            order.InsertAt(other, -1);
        }
    }
    for (int32_t i = 0; i < lineCount; ++i)
        if (!lineSeen.At(i))
            return false;
    DynArray<double> beyond;
    beyond.AppendCopies(nodeCount, 0.0);
    for (int32_t k = order.Count() - 1; k >= 0; --k) {
        const int32_t at = order.At(k);
        const LineNode* node = object.nodes.Items()[at];
        if (node && node->IsTerminal())
            beyond.At(at) += node->GetCountedFlow();
        const int32_t line = parentLine.At(at);
        if (line < 0)
            continue;
        LineSection* s = object.sections.Items()[line];
        // Lines run away from the source.
        const int32_t from = s->StartNodeNumber == at ? s->EndNodeNumber : s->StartNodeNumber;
        if (s->StartNodeNumber == at)
            s->Reverse();
        s->Flow = beyond.At(at);
        s->NeedsUpdate = 1;
        beyond.At(from) += beyond.At(at);
    }
    object.PrepareNetwork();
    return true;
}

int32_t DeleteDesignLines(DesignObj& object, const DynArray<int32_t>& sections)
{
    DynArray<int32_t>& chosen = const_cast<DynArray<int32_t>&>(sections);
    int32_t removed = 0;
    // From the end, so a removal does not shift the places still to be compared. Repeated indexes
    // count once and those out of range match nothing.
    for (int32_t i = object.sections.Count() - 1; i >= 0; --i) {
        bool listed = false;
        for (int32_t k = 0; k < chosen.Count() && !listed; ++k)
            listed = chosen.At(k) == i;
        if (!listed || !object.sections.Items()[i])
            continue;
        object.removedSections.InsertAt(object.sections.RemoveAt(i, false), -1);
        ++removed;
    }
    if (removed == 0)
        return 0;
    // Nodes no line reaches go too; the rest are numbered in order again.
    DynArray<int32_t> newIndex;
    int32_t next = 0;
    // Worked out before any node leaves, while the lines still hold the old numbers. If node 1 of
    // four has lost its lines, the map is 0, -1, 1, 2. Nodes that had no line beforehand go as
    // well.
    for (int32_t i = 0; i < object.nodes.Count(); ++i)
        newIndex.InsertAt(LinesAt(object, i) > 0 ? next++ : -1, -1);
    for (int32_t i = object.nodes.Count() - 1; i >= 0; --i)
        if (newIndex.At(i) < 0)
            object.removedNodes.InsertAt(object.nodes.RemoveAt(i, false), -1);
    for (int32_t i = 0; i < object.nodes.Count(); ++i)
        if (LineNode* node = object.nodes.Items()[i]) {
            node->Number = i;
            node->SetNeedsUpdate(1);
        }
    for (int32_t i = 0; i < object.sections.Count(); ++i) {
        LineSection* s = object.sections.Items()[i];
        s->StartNodeNumber = newIndex.At(s->StartNodeNumber);
        s->EndNodeNumber = newIndex.At(s->EndNodeNumber);
    }
    // With that map a source at 3 moves to 2, and a source at 1 becomes -1, which SourceOf reads
    // as node 0.
    if (object.sourceNode >= 0)
        object.sourceNode = object.sourceNode < newIndex.Count() ? newIndex.At(object.sourceNode) : -1;
    object.selectedSections.RemoveAll();
    object.PrepareNetwork();
    object.ClassifyChangedNodes();
    return removed;
}

int32_t FindNodeAt(const DesignObj& object, const Point3D& point)
{
    VokDatabase* db = VokDatabase::Get();
    // 5 mm, or 0.2 inch for imperial setups; without a database metric is assumed. The first node
    // within reach is taken, even if a later one is nearer.
    const double reach = !db || db->setup.IsMetric() ? 5.0 : 0.2;
    for (int32_t i = 0; i < object.nodes.Count(); ++i) {
        const LineNode* node = object.nodes.Items()[i];
        if (node && node->Position.Minus(point).Length() <= reach)
            return i;
    }
    return -1;
}

bool SwapSectionSizes(DesignObj& object, int32_t section)
{
    LineSection* s = object.GetSection(section);
    if (!s)
        return false;
    const double width = s->GetWidth(0xF0000);
    const double depth = s->GetDepth(0xF0000);
    s->SetWidth(depth, 0xF0000);
    s->SetDepth(width, 0xF0000);
    s->NeedsUpdate = 1;
    return true;
}

void MakeComplexNode(DesignObj& object, LineNode& node, const DynArray<int32_t>& inner,
                     const DynArray<int32_t>& connecting)
{
    node.Kind = LineNode::KindComplexNode;
    // The node's own lists are emptied before the given ones are read, so they must not be passed
    // in as arguments. Repeats are dropped within each list, but a section may stand in both.
    node.InnerSectionNumbers.RemoveAll();
    node.ConnectingSectionNumbers.RemoveAll();
    DynArray<int32_t>& first = const_cast<DynArray<int32_t>&>(inner);
    DynArray<int32_t>& second = const_cast<DynArray<int32_t>&>(connecting);
    for (int32_t i = 0; i < first.Count(); ++i)
        if (node.InnerSectionNumbers.Find(first.At(i)) < 0)
            node.InnerSectionNumbers.InsertAt(first.At(i), -1);
    for (int32_t i = 0; i < second.Count(); ++i)
        if (node.ConnectingSectionNumbers.Find(second.At(i)) < 0)
            node.ConnectingSectionNumbers.InsertAt(second.At(i), -1);
    node.SetNeedsUpdate(1);
}

bool SourceFlow(const DesignObj& object, int32_t& sourceNode, double& flow)
{
    if (object.nodes.Count() == 0)
        return false;
    const int32_t source = SourceOf(object);
    // The first line in the list that touches the source supplies the flow, whichever way it runs.
    // Without one, both outputs keep their old values.
    for (int32_t i = 0; i < object.sections.Count(); ++i) {
        const LineSection* s = object.sections.Items()[i];
        if (s && (s->StartNodeNumber == source || s->EndNodeNumber == source)) {
            sourceNode = source;
            flow = s->Flow;
            return true;
        }
    }
    return false;
}
