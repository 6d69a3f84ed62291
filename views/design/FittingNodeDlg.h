// FittingNodeDlg: places one fitting at a node of a design line by hand. It
// makes the item from the first entry of the service button that offers a
// fitting at the line's size, sets the chosen end against the node's line,
// turns it in 90-degree steps and steps through the points of the fitting
// that can sit on the node. Accept adds a short line from every other end,
// matched to that end's cross-section, and joins them at the node; Plain
// node takes the fitting out again. The whole session is one undo step.
#ifndef VOK_VIEWS_DESIGN_FITTINGNODEDLG_H
#define VOK_VIEWS_DESIGN_FITTINGNODEDLG_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"
#include "gui/dialogs/FormDialog.h"

class CamDesignInterface;
class DesignEditStep;
class DesignObj;
class ItemStruct;
class LineNode;
class ScriptCmds;

class FittingNodeDlg : public FormDialog
{
public:
    enum : int32_t {
        IdEdit = 8541,
        IdRotate = 8542,
        IdNextEnd = 8540,
        IdNextPoint = 8539,
        IdAccept = 8562,
        IdPlainNode = 8612
    };
    // The program's message that the dialog takes as handled.
    static constexpr UINT IgnoredMessage = 0x7101;

    // The node by its index in the design object with the id; the request
    // (a button of the fitting complex node kind) and the step stay the
    // caller's until the dialog closes, when the step is committed.
    FittingNodeDlg(Window* parent, int64_t designId, ScriptCmds* request, int32_t nodeIndex,
                   CamDesignInterface* designInterface, DesignEditStep* step);
    ~FittingNodeDlg() override;

    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnClose(const WinMessage& message) override;

    // The button actions.
    void NextInsertionPoint();
    void NextEnd();
    void Turn();
    // false when the edit was refused or cancelled (the item is placed again
    // all the same).
    bool EditItem();
    void AcceptAndConnect();
    void PlainNode();

    // Makes the item from the first entry that fits the line's size; false
    // without one.
    bool MakeItem();
    // Sets the item on the node: its end against the node's line, turned,
    // its current insertion point on the node.
    void PlaceItem();
    // The item's candidate points projected on the end's axis (the end's
    // point added when none projects onto it).
    void ListInsertionPoints();
    Point3D CurrentInsertionPoint() const;

    DesignObj* Design() const;
    LineNode* Node() const;
    ItemStruct* Item() const { return item; }
    const DynArray<Point3D>& InsertionPoints() const { return insertionPoints; }
    int32_t PointIndex() const { return pointIndex; }
    int32_t EndIndex() const { return endIndex; }
    double Rotation() const { return rotation; }
    double LineWidth() const { return width; }
    double LineDepth() const { return depth; }
    double LineDiameter() const { return diameter; }
    // The far points of the stubs Accept added, in end order.
    const DynArray<Point3D>& StubPoints() const { return stubPoints; }
    bool IsClosed() const { return closed; }
    // The line that becomes current. The node worked on belongs to the line
    // the dialog was opened on: handed another line (or none), the session
    // there ends as closing ends it (the fitting stays placed, its edits one
    // undo step of that line) and the dialog hides; handed its own line,
    // nothing changes.
    void SetDesignObject(int64_t id);
    int64_t DesignId() const { return designId; }
    // Forgets the session's undo step (the interface is going away).
    void DropStep();

private:
    void ReadLineSize();
    // The item while the job still holds it; forgotten once it is gone.
    ItemStruct* LiveItem();
    void RestoreFromPreview();
    void KeepPreview();
    void EnableButtons(bool on);
    void Finish();
    void RedrawWithoutAnnotations();
    LRESULT OnButton(const WinMessage& message);

    CamDesignInterface* designInterface;
    ScriptCmds* request;
    int64_t designId;
    int32_t nodeIndex;
    DesignEditStep* step;
    DynArray<Point3D> insertionPoints;
    DynArray<Point3D> stubPoints;
    int32_t pointIndex = -1;
    int32_t endIndex = -1;
    double rotationStep = 90.0;
    double rotation = 0;
    ItemStruct* item = nullptr;
    // The item's job id, to tell whether the job still holds it.
    int64_t itemId = 0;
    ItemStruct* preview = nullptr;
    double width = 0;
    double depth = 0;
    double diameter = 0;
    int32_t lineShape = 0;
    bool placedOnce = false;
    bool designEdited = false;
    bool closed = false;
};

#endif
