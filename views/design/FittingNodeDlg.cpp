/*
 * Places a fitting at a node of a design object and lets the user edit it, turn it, and step
 * through its ends and insertion points before it is joined to the network. Changes to the
 * placement funnel through PlaceItem, which rebuilds the position from the end index, the point
 * index and the rotation. The fitting goes into the job at its first placement, so button handlers
 * first check through LiveItem that it is still there. Accepting draws stub lines at the other
 * ends and makes the node complex; the plain node button puts an ordinary node in its place. The
 * edits share one undo step, committed by Finish or by the destructor.
 */
#include "views/design/FittingNodeDlg.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "design/DesignObj.h"
#include "design/DesignRunBuilder.h"
#include "design/FillGeometry.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "geometry/kernel/Matrix3D.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/DesignEditStep.h"

namespace {

// One row serves both the template, which places the button at x, and OnMessage, which recognises
// clicks by the id.
struct ButtonDef
{
    int32_t id;
    int16_t x;
    const char16_t* text;
};

const ButtonDef kButtons[] = {
    {FittingNodeDlg::IdEdit, 4, u"^9355"},     {FittingNodeDlg::IdRotate, 30, u"^2135"},
    {FittingNodeDlg::IdNextEnd, 56, u"^9356"}, {FittingNodeDlg::IdNextPoint, 82, u"^9357"},
    {FittingNodeDlg::IdAccept, 118, u"^9358"}, {FittingNodeDlg::IdPlainNode, 144, u"^48"},
};

const DialogTemplate* FittingNodeTemplate()
{
    static DialogTemplate t;
    // An empty template means it has not been built yet, so the buttons are added once however
    // many dialogs are opened.
    if (t.ItemCount() == 0) {
        t.Begin(WS_POPUP | WS_CAPTION, 0, 174, 30, u"Complex Node Or Model Fitting");
        for (const ButtonDef& b : kButtons)
            t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP, b.x, 2,
                   26, 24, uint16_t(b.id), b.text);
    }
    return &t;
}

double LengthTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

// Gives -1 for a null section as well as for one that is not in the design object.
int32_t SectionIndexOf(const DesignObj& design, const LineSection* section)
{
    for (int32_t i = 0; section && i < design.sections.Count(); ++i)
        if (design.sections.Items()[i] == section)
            return i;
    return -1;
}

// The node's first line; the design object's last line when it has none.
LineSection* NodeSection(const DesignObj& design, LineNode& node)
{
    if (LineSection* s = node.GetSectionAt(0))
        return s;
    int32_t at = 0;
    if (LineSection* s = design.FindSectionEndingAt(&node, at))
        return s;
    if (LineSection* s = design.FindSectionStartingAt(&node))
        return s;
    const int32_t n = design.sections.Count();
    return n > 0 ? design.sections.Items()[n - 1] : nullptr;
}

}  // namespace

FittingNodeDlg::FittingNodeDlg(Window* parent, int64_t id, ScriptCmds* button, int32_t node,
                               CamDesignInterface* di, DesignEditStep* editStep)
    : FormDialog(parent, FittingNodeTemplate(), false, false),
      designInterface(di),
      request(button),
      designId(id),
      nodeIndex(node),
      step(editStep)
{
    SetPlacementName(u"Fitting Node");
}

FittingNodeDlg::~FittingNodeDlg()
{
    // Finish sets the step to null once it has handed it over, so after a normal close nothing is
    // committed a second time here.
    delete preview;
    // The session's edits become one undo step however the dialog ends.
    if (step && designInterface) {
        step->edited = placedOnce || designEdited;
        designInterface->CommitStep(step);
    } else {
        delete step;
    }
}

// Looked up by id on every call instead of being kept as a pointer, so callers have to allow for
// null. A result other than null also means that there is a design interface.
DesignObj* FittingNodeDlg::Design() const
{
    return designInterface ? designInterface->FindDesignObject(designId) : nullptr;
}

LineNode* FittingNodeDlg::Node() const
{
    DesignObj* design = Design();
    return design ? design->GetNode(nodeIndex, 0) : nullptr;
}

LRESULT FittingNodeDlg::OnMessage(const WinMessage& message)
{
    if (message.message == IgnoredMessage)
        return 1;
    if (message.message == WM_COMMAND && HIWORD(message.wParam) == BN_CLICKED)
        for (const ButtonDef& b : kButtons)
            if (LOWORD(message.wParam) == b.id)
                return OnButton(message);
    return FormDialog::OnMessage(message);
}

LRESULT FittingNodeDlg::OnClose(const WinMessage&)
{
    Finish();
    return 1;
}

LRESULT FittingNodeDlg::SetUpControls(const WinMessage&)
{
    // The item is made and its editor opened while the dialog is being set up. If that yields no
    // item, the buttons that step or turn it are disabled; the edit button stays on and tries to
    // make one again.
    EditItem();
    if (!item)
        for (int32_t id : {int32_t(IdNextPoint), int32_t(IdNextEnd), int32_t(IdRotate)})
            EnableWindow(GetDlgItem(m_handle, id), FALSE);
    SetFlags(Flags() | CentreOnParentToo);
    return 0;
}

LRESULT FittingNodeDlg::OnButton(const WinMessage& message)
{
    // An item deleted from the job meanwhile is not touched.
    LiveItem();
    switch (LOWORD(message.wParam)) {
    case IdNextPoint: NextInsertionPoint(); break;
    case IdNextEnd: NextEnd(); break;
    case IdRotate: Turn(); break;
    case IdEdit: EditItem(); break;
    case IdAccept: AcceptAndConnect(); break;
    case IdPlainNode: PlainNode(); break;
    default: break;
    }
    return 1;
}

// Discards the undo step without committing it; Finish and the destructor then find none.
void FittingNodeDlg::DropStep()
{
    delete step;
    step = nullptr;
}

ItemStruct* FittingNodeDlg::LiveItem()
{
    // Before the first placement the item is not in the job, so looking it up there would wrongly
    // report it as gone.
    if (!item || !placedOnce)
        return item;
    ManualNestJob* job = designInterface ? designInterface->GetJob() : nullptr;
    // The pointers are only compared, so an item that has been deleted is not read.
    if (!job || job->FindItemById(itemId, -1) != item) {
        // Gone from the job: the node keeps no pointer to it either.
        item = nullptr;
        if (LineNode* node = Node())
            designInterface->PruneExpansion(node->Expansion);
    }
    return item;
}

void FittingNodeDlg::Finish()
{
    // Several paths end here, such as closing the window, accepting or switching to another design
    // object; the flag lets the first one do the work.
    if (closed)
        return;
    closed = true;
    if (step && designInterface) {
        step->edited = placedOnce || designEdited;
        designInterface->CommitStep(step);
        step = nullptr;
    }
    if (m_handle)
        SaveState();
}

void FittingNodeDlg::SetDesignObject(int64_t id)
{
    if (id == designId)
        return;
    // Both calls need the old design id and node index: LiveItem may prune the old node's
    // expansion, and Finish commits the step made for it. They therefore come before the members
    // are changed.
    LiveItem();
    Finish();
    // Nothing further reaches a node of a line the dialog does not show.
    designId = id;
    nodeIndex = -1;
    item = nullptr;
    EnableButtons(false);
    if (m_handle)
        EnableWindow(GetDlgItem(m_handle, IdPlainNode), FALSE);
    if (m_handle)
        Show(SW_HIDE);
}

// Leaves out the plain node button, which stays usable when accepting finds no item.
// SetDesignObject switches that one off itself.
void FittingNodeDlg::EnableButtons(bool on)
{
    for (int32_t id : {int32_t(IdEdit), int32_t(IdRotate), int32_t(IdNextPoint), int32_t(IdAccept),
                       int32_t(IdNextEnd)})
        if (m_handle)
            EnableWindow(GetDlgItem(m_handle, id), on ? TRUE : FALSE);
}

// Takes the size from the current constraint set, or from the node's line when the set gives
// neither a diameter nor both width and depth. A width of 300 with no depth therefore still sends
// it to the line.
void FittingNodeDlg::ReadLineSize()
{
    DesignObj* design = Design();
    if (!design)
        return;
    double d = 0, w = 0, h = 0;
    if (!design->GetConstraintSetDefaults(design->GetCurrentConstraint(), d, w, h))
        d = w = h = 0;
    // Sizes the constraint set leaves open come from the node's line.
    LineNode* node = Node();
    const LineSection* s = node ? NodeSection(*design, *node) : nullptr;
    if (s && !(w > 0 && h > 0) && !(d > 0)) {
        if (s->GetShape() == LineSection::ShapeRound) {
            d = s->GetDiameter(0xF0000);
        } else {
            w = s->GetWidth(0xF0000);
            h = s->GetDepth(0xF0000);
        }
    }
    width = std::max(0.0, w);
    depth = std::max(0.0, h);
    diameter = std::max(0.0, d);
    // Width and depth come first; a diameter of 200 is passed on as 200 by 200.
    if (width > 0 && depth > 0)
        designInterface->SetWorkingSize(width, depth);
    else if (diameter > 0)
        designInterface->SetWorkingSize(diameter, diameter);
}

// Tries the button's entries in order and keeps the first that both matches the line size and
// yields an item. An entry that matches but produces nothing does not end the search.
bool FittingNodeDlg::MakeItem()
{
    LineNode* node = Node();
    if (!designInterface || !request || !node)
        return false;
    ReadLineSize();
    for (int32_t i = 0; !item && i < request->items.Count(); ++i) {
        CacheItem* entry = request->items.Items()[i];
        if (!entry)
            continue;
        // The match left by an earlier search is cleared, so an entry without variants does not
        // keep an old product.
        entry->matchedProduct = -1;
        DynArray<int32_t> variants;
        if (!entry->Matches(width, depth, diameter, 0, 0, 0, &variants, nullptr, nullptr))
            continue;
        if (variants.Count() > 0)
            entry->matchedProduct = variants.At(0);
        item = designInterface->CreateNodeItem(entry, designInterface->CurrentServiceTemplate(), node);
    }
    if (!item)
        return false;
    Matrix3D placement;
    if (!item->GetTransform(placement))
        item->SetTransform(placement);
    if (item->pattern)
        item->pattern->MakeModel3D();
    MoveItem(item, node->Position.Minus(CurrentInsertionPoint()));
    pointIndex = 0;
    int32_t start = 0, finish = 1;
    item->GetMainEnds(start, finish);
    // The item starts out attached by its first main end.
    endIndex = start;
    PlaceItem();
    return true;
}

// Moves the item's insertion points onto the axis through the current end along its up vector.
// With the end at (0,0,0) and up (0,0,1), a candidate at (5,3,2) has f = 2 and becomes (0,0,2).
// The results depend on where the item stands, so the list is rebuilt on every placement.
void FittingNodeDlg::ListInsertionPoints()
{
    insertionPoints.RemoveAll();
    if (pointIndex < 0)
        pointIndex = 0;
    if (!item)
        return;
    DynArray<Point3D> candidates;
    ItemInsertionPoints(item, candidates);
    const Point3D e = item->GetEndPoint(endIndex);
    const Point3D u = item->GetEndUpPoint(endIndex).Unit();
    const double tolerance = LengthTolerance();
    bool atEnd = false;
    for (int32_t i = 0; i < candidates.Count(); ++i) {
        const double f = candidates.At(i).Minus(e).Dot(u);
        atEnd = atEnd || std::fabs(f) < tolerance;
        insertionPoints.InsertAt(e.Plus(u.Times(f)), -1);
    }
    // The end itself is added when no candidate falls on it within the tolerance, so an item with
    // no insertion points still has one at index 0.
    if (!atEnd)
        insertionPoints.InsertAt(e, -1);
}

// An index outside the list gives a default point, which covers the call in MakeItem before
// PlaceItem has filled the list for the new item.
Point3D FittingNodeDlg::CurrentInsertionPoint() const
{
    if (pointIndex < 0 || pointIndex >= insertionPoints.Count())
        return Point3D();
    return const_cast<DynArray<Point3D>&>(insertionPoints).At(pointIndex);
}

// Computes the whole placement afresh: reset, align the end with the line, turn, then move the
// insertion point onto the node. The turn and the move rely on the steps before them, so the order
// matters.
void FittingNodeDlg::PlaceItem()
{
    DesignObj* design = Design();
    LineNode* node = Node();
    if (!item || !node || !design || !designInterface)
        return;
    // The first placement at the node puts the item into the job.
    if (!placedOnce) {
        // The flag also makes Finish mark the undo step as edited, even if the item is not changed
        // again.
        placedOnce = true;
        if (node->Expansion.IndexOfItem(item) < 0)
            node->Expansion.AddItem(0, item);
        designInterface->AddExpansionItems(node->Expansion);
        designInterface->NameExpansionItems(design, nodeIndex, 0);
        // LiveItem finds the item in the job by this handle from now on.
        itemId = int64_t(item->handle);
        node->Expansion.AddFlags(NodeExpansion::FlagFixed);
    }
    Matrix3D identity;
    // Starting from identity keeps repeated placements from adding up; rotation holds the total
    // angle, not the latest turn.
    item->SetTransform(identity);
    if (endIndex < 0)
        endIndex = 0;
    Point3D offset;
    LineSection* section = NodeSection(*design, *node);
    if (section) {
        Point3D a, b, centre;
        double h = 0, v = 0;
        section->GetCrossSectionVectors(&a, &b, &h, &v, &centre, 0);
        // Shifts the target from the node by the line's cross-section offsets, h along a and v
        // along b.
        offset = a.Times(h).Plus(b.Times(v));
        Point3D direction = section->GetDirection();
        // The end faces back along the line that reaches the node.
        if (section->StartNodeNumber == nodeIndex)
            direction = direction.Times(-1);
        AlignItemEnd(item, endIndex, direction, a.Unit());
    }
    TurnItemAboutEnd(item, endIndex, rotation);
    // The points are read from the item as it now stands, so they are listed after aligning and
    // turning and before the move that uses them.
    ListInsertionPoints();
    MoveItem(item, node->Position.Plus(offset).Minus(CurrentInsertionPoint()));
    if (section)
        node->ConnectSectionItem(section, item, endIndex);
    designInterface->RedrawItem(int64_t(item->handle), 1);
    RedrawWithoutAnnotations();
}

// Sets the service's three annotation switches to 0 for one redraw and then puts them back.
// Switches of 1, 0, 1 are 0, 0, 0 while drawing and 1, 0, 1 afterwards; a value other than 0 comes
// back as 1.
void FittingNodeDlg::RedrawWithoutAnnotations()
{
    ServiceType* service = designInterface ? designInterface->CurrentService() : nullptr;
    int32_t* flags[3] = {nullptr, nullptr, nullptr};
    int32_t saved[3] = {0, 0, 0};
    if (service) {
        flags[0] = &service->annotation.switch1;
        flags[1] = &service->annotation.switch2;
        flags[2] = &service->annotation.switch3;
        for (int32_t i = 0; i < 3; ++i) {
            saved[i] = *flags[i];
            *flags[i] = 0;
        }
    }
    designInterface->Redraw(designId, 1);
    for (int32_t i = 0; i < 3; ++i)
        if (flags[i] && saved[i])
            *flags[i] = 1;
}

// Keeps a clone of the item as it was after the last edit, for RestoreFromPreview to go back to.
void FittingNodeDlg::KeepPreview()
{
    delete preview;
    preview = item ? ItemStruct::Clone(item, false, false) : nullptr;
    if (preview && preview->pattern)
        preview->pattern->MakeModel3D();
}

void FittingNodeDlg::RestoreFromPreview()
{
    if (!item || !preview || !item->pattern || !preview->pattern)
        return;
    item->pattern->CopyFrom(*preview->pattern);
    // The copied pattern is tied to the live item again before its model is rebuilt.
    item->pattern->SetItem(item);
    item->pattern->MakeModel3D();
}

// Opens the item's editor, making the item first if there is none. The item is placed and the
// preview renewed even when the editor was not accepted, so the return value tells only whether it
// was.
bool FittingNodeDlg::EditItem()
{
    if (!designInterface || !request)
        return false;
    if (!item && !MakeItem())
        return false;
    Matrix3D own;
    // The item is edited at identity and its own transform put back afterwards; PlaceItem then
    // works out the final position.
    const bool hadTransform = item->GetTransform(own);
    Matrix3D identity;
    item->SetTransform(identity);
    bool accepted = false;
    if (item->IsCatalogueItem()) {
        // The product is chosen in the item's own editor.
        designInterface->SetWorkingSize(width, depth);
        accepted = designInterface->EditNodeItem(item);
    } else {
        int32_t start = 0, finish = 1;
        item->GetMainEnds(start, finish);
        if (endIndex < 0)
            endIndex = start;
        if (item->pattern) {
            // The size is written to the end in use, except when only the finish end has the
            // line's shape. Then the finish end's width and depth dimensions are set one by one,
            // and locked ones keep their value.
            if (item->GetEndShape(start) == lineShape || item->GetEndShape(finish) != lineShape) {
                item->SetEndSize(endIndex, width, depth, diameter, false, 0);
            } else {
                int32_t widthDim = -1, depthDim = -1;
                if (item->GetEndSizeDims(finish, widthDim, depthDim)) {
                    if (widthDim >= 0 && !item->pattern->IsDimLocked(widthDim))
                        item->pattern->SetDimValueAndStatus(widthDim, width, 1);
                    if (depthDim >= 0 && !item->pattern->IsDimLocked(depthDim))
                        item->pattern->SetDimValueAndStatus(depthDim, depth, 1);
                }
            }
        }
        accepted = designInterface->EditNodeItem(item);
    }
    if (item->pattern)
        item->pattern->MakeModel3D();
    if (hadTransform)
        item->SetTransform(own);
    PlaceItem();
    KeepPreview();
    return accepted;
}

void FittingNodeDlg::NextInsertionPoint()
{
    if (!item)
        return;
    DynArray<Point3D> candidates;
    // Counted afresh because an edit may have changed the item's points. With three points the
    // index runs 0, 1, 2 and back to 0.
    const int32_t count = ItemInsertionPoints(item, candidates);
    ++pointIndex;
    if (pointIndex >= count)
        pointIndex = 0;
    PlaceItem();
}

void FittingNodeDlg::NextEnd()
{
    if (!item)
        return;
    ++endIndex;
    if (endIndex >= item->GetEndCount())
        endIndex = 0;
    // The pattern goes back to its last edited state before the item is aligned by the new end;
    // the insertion point index and the rotation carry over.
    RestoreFromPreview();
    PlaceItem();
}

void FittingNodeDlg::Turn()
{
    if (!item || endIndex < 0)
        return;
    rotation += rotationStep;
    // Keeps the total between -360 and 360, both included: 450 becomes 90.
    if (rotation > 360)
        rotation -= 360;
    else if (rotation < -360)
        rotation += 360;
    // For an end that is not round, width and depth change places, 300 by 200 becoming 200 by 300,
    // and a later edit uses the swapped pair.
    if (item->GetEndShape(endIndex) != LineSection::ShapeRound) {
        std::swap(width, depth);
        RestoreFromPreview();
    }
    PlaceItem();
}

// Replaces the fitting's node with a fresh one of the same position and number in the same slot,
// so the index stays valid. The old node moves to the design object's removed nodes instead of
// being deleted.
void FittingNodeDlg::PlainNode()
{
    DesignObj* design = Design();
    LineNode* node = Node();
    if (design && node && designInterface) {
        LineNode* plain = new LineNode(&node->Position);
        plain->Number = node->Number;
        DynPtrArray<LineNode> old(false);
        old.InsertAt(node, -1);
        // The items are deleted while the node's expansion still names them; clearing it first
        // would lose track of them.
        designInterface->DeleteNodeItems(design, old);
        node->Expansion.Clear();
        node->SetNeedsFill(1);
        design->nodes.Items()[nodeIndex] = plain;
        designEdited = true;
        design->removedNodes.InsertAt(node, -1);
        // The network is prepared and the changed nodes classified after the swap, so that both
        // see the new node.
        design->PrepareNetwork();
        design->ClassifyChangedNodes();
        designInterface->Redraw(designId, 1);
        // The item went with the node's items, so the pointer is dropped before the dialog
        // finishes.
        item = nullptr;
    }
    Finish();
}

// Draws a short line at each end of the item other than the attached one, then joins those lines
// and the node's own line into a complex node. Without an item it returns with the dialog still
// open.
void FittingNodeDlg::AcceptAndConnect()
{
    EnableButtons(false);
    if (!item)
        return;
    PlaceItem();
    DesignObj* design = Design();
    if (!design)
        return;
    const int32_t n = item->GetEndCount();
    // Half the larger of width and diameter is the stub length: a width of 300 with no diameter
    // gives 150.
    const double h = std::max(width, diameter) / 2;
    design->PrepareNetwork();
    stubPoints.RemoveAll();
    DynArray<Point3D> mainAxes;
    for (int32_t i = 0; i < n; ++i) {
        if (i == endIndex)
            continue;
        const Point3D e = item->GetEndPoint(i);
        const Point3D up = item->GetEndUpPoint(i).Unit();
        const Point3D t = e.Plus(up.Times(h));
        stubPoints.InsertAt(t, -1);
        double s1 = 0, s2 = 0;
        item->GetEndSize(i, s1, s2);
        const int32_t shape = item->GetEndShape(i);
        // The side vector needs the width reference: without one the end
        // has no cross-section axes.
        const Point3D widthRef = item->GetEndDirectionPoint(i);
        const bool axes = widthRef.Length() > 1e-9;
        const Point3D w = widthRef.Unit().Times(s1);
        const Point3D v = axes ? item->GetEndSidePoint(i).Unit().Times(s2) : Point3D();
        // Remembers the direction of the end's longer side: with s1 = 200 and s2 = 400 that is the
        // side vector. Entries are added in step with stubPoints, and the second loop uses one
        // index for both lists.
        mainAxes.InsertAt(v.Length() > w.Length() ? v.Unit() : w.Unit(), -1);
        DesignWorkingSize size;
        size.shape = shape;
        if (shape == LineSection::ShapeRound)
            size.diameter = s1;
        size.width = s1;
        size.depth = s2;
        DynArray<Point3D> run;
        run.InsertAt(e, -1);
        run.InsertAt(t, -1);
        AddDesignRun(*design, run, size);
    }
    design->PrepareNetwork();
    // The node is fetched again by index, since the network has been prepared with new lines in it
    // since the last lookup.
    LineNode* node = Node();
    if (!node)
        return;
    DynArray<int32_t> inner, connecting;
    if (LineSection* own = node->GetSectionAt(0))
        inner.InsertAt(SectionIndexOf(*design, own), -1);
    for (int32_t k = 0; k < stubPoints.Count(); ++k) {
        // Each stub is found again by the position of its far end, because the list kept points
        // rather than the lines AddDesignRun made.
        const int32_t at = FindNodeAt(*design, stubPoints.At(k));
        LineNode* farNode = at >= 0 ? design->GetNode(at, 0) : nullptr;
        LineSection* stub = farNode ? farNode->GetSectionAt(0) : nullptr;
        if (!stub)
            continue;
        const int32_t index = SectionIndexOf(*design, stub);
        connecting.InsertAt(index, -1);
        Point3D a, b, centre;
        double hs = 0, vs = 0;
        stub->GetCrossSectionVectors(&a, &b, &hs, &vs, &centre, 0);
        const Point3D longer = b.Length() > a.Length() ? b.Unit() : a.Unit();
        // An end without cross-section axes leaves the stub as it was drawn.
        const Point3D x = mainAxes.At(k);
        // The stub's longer side should run along the end's longer side, in either direction. A
        // dot product of 1 or -1 leaves it alone, 0 swaps its width and depth, and 0.95, about 18
        // degrees, is the limit. The length test tells a unit vector from an empty one.
        if (x.Length() > 0.5 && !(std::fabs(std::fabs(longer.Dot(x)) - 1.0) <= 0.05))
            SwapSectionSizes(*design, index);
    }
    MakeComplexNode(*design, *node, inner, connecting);
    designEdited = true;
    node->SetNeedsFill(0);
    // Prepared once more because the complex node has changed the network since the stubs were
    // added.
    design->PrepareNetwork();
    if (designInterface) {
        ServiceType* service = designInterface->CurrentService();
        // The annotation switches are suspended as in RedrawWithoutAnnotations, here around a
        // redraw of everything.
        int32_t saved[3] = {0, 0, 0};
        if (service) {
            saved[0] = service->annotation.switch1;
            saved[1] = service->annotation.switch2;
            saved[2] = service->annotation.switch3;
            service->annotation.switch1 = service->annotation.switch2 =
                service->annotation.switch3 = 0;
        }
        designInterface->RedrawAll(-1);
        if (service) {
            service->annotation.switch1 = saved[0] ? 1 : 0;
            service->annotation.switch2 = saved[1] ? 1 : 0;
            service->annotation.switch3 = saved[2] ? 1 : 0;
        }
    }
    Finish();
}
