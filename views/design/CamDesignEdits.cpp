// Edits of a design object made with picks in the view: moving it, placing
// fittings and terminals on it, choosing its source and making complex nodes.
#include "views/design/CamDesignInterface.h"

#include "core/UiText.h"
#include "database/services/ScriptCmds.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "geometry/model3d/Def3D.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/DesignEditStep.h"
#include "views/design/SliceToolDlg.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawFragment.h"

namespace {

bool Listed(DynArray<int32_t>& list, int32_t value)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i) == value)
            return true;
    return false;
}

// The node both lines end at; -1 when they do not meet.
int32_t SharedNode(const LineSection* a, const LineSection* b)
{
    if (!a || !b)
        return -1;
    if (a->EndNodeNumber == b->StartNodeNumber || a->EndNodeNumber == b->EndNodeNumber)
        return a->EndNodeNumber;
    if (a->StartNodeNumber == b->StartNodeNumber || a->StartNodeNumber == b->EndNodeNumber)
        return a->StartNodeNumber;
    return -1;
}

// Counts line ends at the node, so a line that starts and ends there counts twice. A result of 1
// marks an open end, the one place where InsertNode puts a terminal.
int32_t LinesAtNode(const DesignObj& object, int32_t node)
{
    int32_t n = 0;
    for (int32_t i = 0; i < object.sections.Count(); ++i)
        if (const LineSection* s = object.sections.Items()[i])
            n += (s->StartNodeNumber == node) + (s->EndNodeNumber == node);
    return n;
}

}  // namespace

// Tells the user by sound and a flashing window that a click was not accepted. It changes no data,
// and the caller carries on or returns by itself.
void CamDesignInterface::Refuse()
{
    MessageBeep(MB_ICONHAND);
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (view && view->Handle())
        FlashWindow(view->Handle(), TRUE);
}

// Lets the user gather lines in selectedSections until the input ends, and returns the code that
// ended it, so callers can tell finishing from cancelling. It returns 0 when there is no view or
// the object is gone. The list is not emptied here; callers clear it first.
int32_t CamDesignInterface::PickLines(int64_t id, const char16_t* prompt)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view || !FindDesignObject(id))
        return 0;
    Point3D point;
    int32_t code = 0;
    while ((code = PickPoint(point, prompt, int32_t(snapFlags), nullptr)) == InputPoint) {
        // The object is looked up again after each wait, because commands run during the wait may
        // have removed it.
        DesignObj* object = FindDesignObject(id);
        if (!object)
            return 0;
        const int32_t line = SectionAtWindowPoint(object, view->inputClick[0], view->inputClick[1]);
        if (line < 0)
            continue;
        DynArray<int32_t>& chosen = object->selectedSections;
        const bool remove = (view->inputClickKeys & MK_SHIFT) != 0;
        // An earlier entry of the line is taken out in both cases, so a line is listed once at
        // most. A plain click on a chosen line moves it to the end of the list, and a click with
        // Shift leaves it out.
        for (int32_t k = chosen.Count() - 1; k >= 0; --k)
            if (chosen.At(k) == line)
                chosen.RemoveAt(k);
        if (!remove)
            chosen.InsertAt(line, -1);
        Redraw(id, 1);
    }
    return code;
}

// Asks for lines, then a base point, then targets until the input ends. Each target is its own
// undo step, so several moves in a row can be undone one by one.
int32_t CamDesignInterface::MoveDesignLines(int64_t id)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    DesignObj* object = FindDesignObject(id);
    if (!view || !view->Handle() || !object)
        return 1;
    object->selectedSections.RemoveAll();
    Point3D base;
    // A cancelled line pick ends the move.
    if (PickLines(id, UiText(7177)) == InputFinished &&
        PickPoint(base, UiText(4882), 2131, nullptr) == InputPoint) {
        Point3D target;
        while (PickPoint(target, UiText(5883), 2131, &base) == InputPoint) {
            object = FindDesignObject(id);
            if (!object)
                break;
            // The offset is taken from the previous target, as base moves on after each step. From
            // base x 0, a target at 100 moves the nodes by 100, and a next target at 150 moves
            // them by 50 more. An offset within the length tolerance moves nothing.
            const Point3D offset = target - base;
            DesignEditStep* step = BeginStep(6133, id);
            if (offset.Length() > DesignLengthTolerance()) {
                for (int32_t i = 0; i < object->nodes.Count(); ++i)
                    if (LineNode* node = object->nodes.Items()[i])
                        node->Position += offset;
                for (int32_t i = 0; i < object->fittings.Count(); ++i)
                    if (LineNode* node = object->fittings.Items()[i])
                        node->Position += offset;
                step->edited = true;
            }
            CommitStep(step);
            // The next target is taken from the same base point.
            base = target;
            Redraw(id, 1);
        }
    }
    if ((object = FindDesignObject(id)) != nullptr)
        object->selectedSections.RemoveAll();
    Redraw(id, 1);
    return 1;
}

// Handles three requests: choosing the source node, making a complex node from picked lines, and
// placing a fitting or terminal. The template stays with the caller; what goes into the design is
// a clone of it. While a run is being drawn the node goes to the end of that run without a further
// click.
int32_t CamDesignInterface::InsertNode(int64_t id, int32_t type, LineNode* nodeTemplate)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    DesignObj* object = FindDesignObject(id);
    if (!view || !object)
        return 1;
    view->SelectNone(0);
    Point3D point;
    if (type == ChooseSourceNode) {
        while (PickPoint(point, UiText(5845), 64, nullptr) == InputPoint) {
            object = FindDesignObject(id);
            const int32_t node =
                object ? NodeAtWindowPoint(object, view->inputClick[0], view->inputClick[1]) : -1;
            if (node < 0)
                continue;
            DesignEditStep* step = BeginStep(6133, id);
            // Choosing the node that is already the source does not mark the step as edited. The
            // network is prepared after the new source is set and before the step is committed, so
            // the step covers both.
            step->edited = object->sourceNode != node;
            object->sourceNode = node;
            object->PrepareNetwork();
            CommitStep(step);
            Redraw(id, 1);
            break;
        }
        return 1;
    }
    const bool terminal = type == PlaceTerminalNode;
    const DesignFitting* asFitting = dynamic_cast<const DesignFitting*>(nodeTemplate);
    // This check comes before the general one because such a template makes no node of its own: an
    // existing node is turned into the complex one.
    if (type == PlaceFittingNode && asFitting &&
        asFitting->FittingNodeKind == LineNode::KindComplexNode) {
        // A complex node is made of the lines picked, not placed at a click.
        SelectLinesForComplexNode(object, nodeTemplate);
        return 1;
    }
    if (!nodeTemplate || (type != PlaceFittingNode && !terminal) ||
        (terminal && !nodeTemplate->IsTerminal()))
        return 1;

    // Puts a copy at the node (a terminal) or on the line at the fraction
    // along it (a fitting); false when the place does not take it.
    auto place = [&](int32_t node, int32_t line, double along) {
        object = FindDesignObject(id);
        if (!object)
            return false;
        // The checks come before BeginStep, so a refused place leaves no open step behind.
        if (terminal) {
            if (node < 0 || node >= object->nodes.Count() || LinesAtNode(*object, node) != 1)
                return false;
            LineNode* old = object->nodes.Items()[node];
            DesignEditStep* step = BeginStep(6133, id);
            LineNode* copy = nodeTemplate->Clone(0);
            copy->Position = old->Position;
            // Lines refer to their nodes by number. The copy takes over position, number and slot
            // of the old node, which keeps the line that ends there connected.
            copy->Number = old->Number;
            delete old;
            object->nodes.Items()[node] = copy;
            object->PrepareNetwork();
            object->ClassifyChangedNodes();
            step->edited = true;
            CommitStep(step);
            return true;
        }
        const LineSection* s = object->GetSection(line);
        const LineNode* a = s ? object->GetNode(s->StartNodeNumber, 0) : nullptr;
        const LineNode* b = s ? object->GetNode(s->EndNodeNumber, 0) : nullptr;
        DesignFitting* copy =
            a && b ? dynamic_cast<DesignFitting*>(nodeTemplate->Clone(0)) : nullptr;
        if (!copy) {
            delete copy;
            return false;
        }
        DesignEditStep* step = BeginStep(6133, id);
        // The fraction runs from the start node to the end node: with x going from 0 to 4000, 0.25
        // puts the fitting at 1000, and 1.0 puts it on the end node.
        copy->Position = a->Position + (b->Position - a->Position) * along;
        copy->HostSectionNumber = line;
        copy->PlacedOnSection = 1;
        object->fittings.InsertAt(copy, -1);
        step->edited = true;
        CommitStep(step);
        return true;
    };

    if (picked.Count() > 0) {
        // The run drawn so far is added; the node goes at its last point.
        AddLineThroughPoints(id, 0);
        object = FindDesignObject(id);
        // The last line of the object is taken as the end of the run just added. A terminal uses
        // its end node, a fitting uses the line with fraction 1.0, and place reads whichever of
        // the two it needs.
        const int32_t last = object ? object->sections.Count() - 1 : -1;
        const LineSection* s = object ? object->GetSection(last) : nullptr;
        if (!s || !place(s->EndNodeNumber, last, 1.0))
            Refuse();
        Redraw(id, 1);
        return 1;
    }
    const uint32_t saved = view->snapFlags;
    // Only the bits within SnapMask are swapped for the interface's own; the other view flags
    // stay. After the loop the snap bits go back to the interface, which keeps a change made while
    // picking, and the view gets its saved flags again.
    view->snapFlags = (saved & ~SnapMask) | (snapFlags & SnapMask);
    while (PickPoint(point, UiText(terminal ? 5843 : 5844), int32_t(snapFlags), nullptr) ==
           InputPoint) {
        object = FindDesignObject(id);
        if (!object)
            break;
        const int32_t x = view->inputClick[0], y = view->inputClick[1];
        double along = 0;
        const int32_t line = terminal ? -1 : SectionAtWindowPoint(object, x, y, along);
        const bool placed =
            terminal ? place(NodeAtWindowPoint(object, x, y), -1, 0) : place(-1, line, along);
        // A click that hits no node or line reaches place as -1 and is refused there, and the loop
        // goes on asking.
        if (!placed)
            Refuse();
        Redraw(id, 1);
    }
    snapFlags = (snapFlags & ~SnapMask) | (view->snapFlags & SnapMask);
    view->snapFlags = saved;
    return 1;
}

// Builds the template from the button and hands it to InsertNode. The template lives on the stack,
// which works because InsertNode returns only when the picking is over and places clones. Choosing
// the source needs no button.
int32_t CamDesignInterface::PlaceFitting(int64_t id, int32_t type, ScriptCmds* button)
{
    if (type == ChooseSourceNode)
        return InsertNode(id, type, nullptr);
    if (!button || (type != PlaceFittingNode && type != PlaceTerminalNode))
        return 1;
    // The fill finds the node's items by the button's code.
    const VokText name = button->code.IsEmpty() ? button->title : button->code;
    if (type == PlaceTerminalNode) {
        DesignTerminal terminal(nullptr, name.CStr(), 0, button->terminalStyleName.CStr());
        return InsertNode(id, type, &terminal);
    }
    DesignFitting fitting(nullptr, name.CStr(), button->buttonKind, 0);
    return InsertNode(id, type, &fitting);
}

// Turns the node shared by the picked lines into a complex node. Nothing is changed until the
// lines have proved to meet in one node; otherwise the user gets the refusal signal.
void CamDesignInterface::SelectLinesForComplexNode(DesignObj* object, LineNode* nodeTemplate)
{
    int64_t id = 0;
    const DesignFitting* asFitting = dynamic_cast<const DesignFitting*>(nodeTemplate);
    const bool complex = nodeTemplate && (nodeTemplate->Kind == LineNode::KindComplexNode ||
                                          (asFitting && asFitting->FittingNodeKind ==
                                                            LineNode::KindComplexNode));
    if (!object || !complex)
        return;
    object->GetId(id);
    object->selectedSections.RemoveAll();
    PickLines(id, u"Select lines for complex node");
    object = FindDesignObject(id);
    if (!object)
        return;
    // The choice is copied first, because the object's own list is emptied to take the highlight
    // away before the lines are used.
    DynArray<int32_t> lines(object->selectedSections);
    object->selectedSections.RemoveAll();
    Redraw(id, 1);
    const LineSection* first = lines.Count() > 0 ? object->GetSection(lines.At(0)) : nullptr;
    // The others must all meet the first line at the same node.
    int32_t node = lines.Count() > 1 ? SharedNode(first, object->GetSection(lines.At(1))) : -1;
    for (int32_t i = 2; node >= 0 && i < lines.Count(); ++i)
        if (SharedNode(first, object->GetSection(lines.At(i))) != node)
            node = -1;
    LineNode* target = node >= 0 ? object->GetNode(node, 0) : nullptr;
    if (!target) {
        Refuse();
        return;
    }
    DesignEditStep* step = BeginStep(6133, id);
    target->Kind = LineNode::KindComplexNode;
    target->ConnectingSectionNumbers.RemoveAll();
    // A line clicked twice must not connect twice, so each number goes in once.
    for (int32_t i = 0; i < lines.Count(); ++i)
        if (!Listed(target->ConnectingSectionNumbers, lines.At(i)))
            target->ConnectingSectionNumbers.InsertAt(lines.At(i), -1);
    if (asFitting)
        target->Name = asFitting->FittingName;
    target->SetNeedsUpdate(1);
    step->edited = true;
    CommitStep(step);
    Redraw(id, 1);
}

// Returns the index in fittings, not a node number, or -1 when none lies within PickPixels.
// Distances are compared squared, and of two equally near fittings the later one wins.
int32_t CamDesignInterface::FittingAtWindowPoint(DesignObj* object, int32_t x, int32_t y)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view || !object)
        return -1;
    int32_t best = -1;
    double bestGap = double(PickPixels) * PickPixels;
    for (int32_t i = 0; i < object->fittings.Count(); ++i) {
        const LineNode* node = object->fittings.Items()[i];
        double sx = 0, sy = 0;
        if (!node || !view->WorldToScreen(node->Position, sx, sy))
            continue;
        const double gap = (sx - x) * (sx - x) + (sy - y) * (sy - y);
        if (gap <= bestGap) {
            bestGap = gap;
            best = i;
        }
    }
    return best;
}

// Clicks mark fittings and nodes, and finishing the input deletes the marked ones in one step. Any
// other end only takes the marks away.
int32_t CamDesignInterface::DeleteSelectedNodes(int64_t id)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    DesignObj* object = FindDesignObject(id);
    if (!view || !object)
        return 1;
    auto clearSelection = [](DesignObj* design) {
        for (int32_t i = 0; i < design->nodes.Count(); ++i)
            if (LineNode* node = design->nodes.Items()[i])
                node->Selected = 0;
        for (int32_t i = 0; i < design->fittings.Count(); ++i)
            if (LineNode* node = design->fittings.Items()[i])
                node->Selected = 0;
        design->selectedNodes.RemoveAll();
    };
    // Marks left from before would be deleted along with the new ones, so the selection starts
    // empty.
    clearSelection(object);
    view->SelectNone(0);
    Point3D point;
    int32_t code = 0;
    while ((code = PickPoint(point, UiText(5847), 64, nullptr)) == InputPoint) {
        if (!(object = FindDesignObject(id)))
            return 1;
        const int32_t x = view->inputClick[0], y = view->inputClick[1];
        // A placed fitting lies on a line between nodes: it is taken first.
        const int32_t fitting = FittingAtWindowPoint(object, x, y);
        const int32_t node = fitting < 0 ? NodeAtWindowPoint(object, x, y) : -1;
        LineNode* picked = fitting >= 0 ? object->fittings.Items()[fitting]
                                        : node >= 0 ? object->nodes.Items()[node] : nullptr;
        if (!picked)
            continue;
        // A plain click switches the mark over, while a click with Shift takes it off whatever it
        // was.
        picked->Selected = (view->inputClickKeys & MK_SHIFT) ? 0 : (picked->Selected ? 0 : 1);
        Redraw(id, 1);
    }
    if (!(object = FindDesignObject(id)))
        return 1;
    bool any = false;
    for (int32_t i = 0; i < object->fittings.Count() && !any; ++i)
        any = object->fittings.Items()[i] && object->fittings.Items()[i]->Selected;
    for (int32_t i = 0; i < object->nodes.Count() && !any; ++i) {
        const LineNode* node = object->nodes.Items()[i];
        // A marked node counts only when it is a fitting. With nothing but plain nodes marked, no
        // step is opened.
        any = node && node->Selected && node->IsDesignFitting();
    }
    if (code == InputFinished && any) {
        DesignEditStep* step = BeginStep(6133, id);
        // Counting down keeps the indices of the fittings not yet visited valid after a removal.
        // The items of the fill are deleted first, since the list of them goes away with the
        // fitting.
        for (int32_t i = object->fittings.Count() - 1; i >= 0; --i) {
            DesignFitting* fitting = object->fittings.Items()[i];
            if (!fitting || !fitting->Selected)
                continue;
            DeleteExpansionItems(fitting->Expansion);
            object->fittings.RemoveAt(i, true);
        }
        for (int32_t i = 0; i < object->nodes.Count(); ++i) {
            LineNode* node = object->nodes.Items()[i];
            if (!node || !node->Selected || !node->IsDesignFitting())
                continue;
            // The line's end stays as a plain node.
            DeleteExpansionItems(node->Expansion);
            LineNode* plain = new LineNode();
            plain->Position = node->Position;
            plain->Number = node->Number;
            delete node;
            object->nodes.Items()[i] = plain;
        }
        step->edited = true;
        // The refresh runs before the commit, so what it changes in the design belongs to the same
        // step.
        RefreshDesignObject(id);
        CommitStep(step);
        RefreshView();
    }
    if ((object = FindDesignObject(id)) != nullptr)
        clearSelection(object);
    Redraw(id, 1);
    return 1;
}

// Runs the slice tool inside one capture, so that item changes reported by the picking and by the
// dialog become a single undo step. The capture is closed even when no line was drawn; EndCapture
// then pushes nothing if its lists are empty.
void CamDesignInterface::OpenSliceTool()
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view)
        return;
    // The fragment is in the view before picking starts and stays until the capture is closed. The
    // pointer is cleared afterwards because linesDrawing is a member that outlives this call.
    linesDrawing = new ogl3DLinesDrawFragment(1);
    view->AddDrawFragment(linesDrawing);
    BeginCapture();
    DynPtrArray<Line3D> lines(true);
    PickSliceLines(lines);
    if (lines.Count() > 0) {
        SliceToolDlg dialog(nullptr, this, &lines);
        dialog.Run(true);
    }
    EndCapture(SliceStepText);
    view->RemoveDrawFragment(linesDrawing);
    linesDrawing = nullptr;
    view->Repaint();
}
