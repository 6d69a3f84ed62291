// Argument and result records of the pattern operations that take many
// values: each field is named and defaulted, in the order callers pass them.
#ifndef VOK_PATTERNS_BASE_PATTERNARGS_H
#define VOK_PATTERNS_BASE_PATTERNARGS_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"

class ConnectionRecord;
class DevelopPasser;
class SeamRun;

// The dim group of one connector added to a wrapped model.
struct ConnectorDimsArgs
{
    int32_t type = 0;
    double sizeA = 0;
    double sizeB = 0;
    ConnectionRecord* record = nullptr;
    int32_t end = -1;
    bool remember = false;
};

// A connector placed on a wrapped model by the 3D view.
struct ConnectorPlacement
{
    int32_t end = -1;
    Point3D position;
    Point3D direction;
    Point3D up;
    int32_t shape = 0;
    bool rebuild = false;
};

// The route a flexible fitting is to follow.
struct FitPointsArgs
{
    Point3D start;
    Point3D startDirection;
    Point3D finish;
    Point3D finishDirection;
    DynArray<Point3D>* points = nullptr;   // further points on the way; borrowed
};

// The arc of a drop bend.
struct DropArcArgs
{
    double radius = 0;
    double angle = 0;
    double drop = 0;
    int32_t segments = 0;
    int32_t mode = 0;
    int32_t* firstPart = nullptr;    // out
    int32_t* secondPart = nullptr;   // out
};

// Sizes of one end of a stiffener run.
struct StiffenerEndSize
{
    double width = 0;
    double depth = 0;
};

// One stiffener run of an item, filled by GetStiffenerRun.
struct StiffenerRun
{
    double length = 0;
    int32_t fromEnd = 0;
    StiffenerEndSize fromSize;
    int32_t fromFlag = 0;
    int32_t toEnd = 0;
    StiffenerEndSize toSize;
    int32_t toFlag = 0;
    int32_t lastFlag = 0;
};

// Values the item-entry panel hands to a fitting after an entry.
struct EntryUpdateArgs
{
    int32_t row = -1;
    int32_t control = 0;
    double value = 0;
    double previous = 0;
};

// A strip of panels along which duct board is developed.
struct StripDevelopArgs
{
    double depth = 0;
    const DynArray<double>* widths = nullptr;
    DevelopPasser* passer = nullptr;
    int32_t connectorFlag = 0;
    int32_t ignored1 = -1;
    int32_t ignored2 = 2;
    int32_t closing = 0;
};

// An end edge drawn as a seam: the record applies to the edge of its first
// end; each end has its own seam number.
struct EndSeamRecord
{
    int32_t firstEnd = 0;
    int32_t secondEnd = 0;
    int32_t firstSeam = 0;
    int32_t secondSeam = 0;
    int32_t seamSide = 0;
    int32_t middleNotch = 0;
    // A wrapped straight uses the record for this panel of the Part that
    // has this many Parts developed before it; -1 for none.
    int32_t partNumber = -1;
    int32_t panel = -1;
};

// What the side developer reports back and may be steered by.
struct SideDevelopRecord
{
    // 1 split the long-edge seams at every joint, 2 also in skin-piece
    // mode, 4 start at (startX, startY).
    int32_t flags = 0;
    SeamRun* seamRun = nullptr;
    const EndSeamRecord* startEndSeam = nullptr;
    const EndSeamRecord* endEndSeam = nullptr;
    double startX = 0;
    double startY = 0;
    double startMiddleX = 0;     // out
    double startMiddleY = 0;     // out
    double endMiddleX = 0;       // out
    double endMiddleY = 0;       // out
    double middleX = 0;          // out
    int32_t panelIndex = -1;
};

// How MakeModel3D builds a pattern's model; the defaults are what almost
// every caller passes.
struct MakeModelArgs
{
    // 1: the item's specification sets its connector records; 0: the item's
    // connector, damper and silencer sizes are recomputed.
    int32_t applySpecification = 0;
    // 1: a model of this pattern's own, outside the cache, with annotations.
    int32_t privateModel = 0;
    // 0: nothing is shared through the cache for this call.
    int32_t useCache = 1;
    // The model's annotation switch and its second annotation setting.
    int32_t showAnnotations = 1;
    int32_t annotationStyle = 2;
    // 0: the model's bounds are refined after the build.
    int32_t skipRefine = 1;
    // Handed to every end marker that meshes its end piece.
    int32_t endPieceMode = 1;
    // 1: the model is wrapped in a new display shell of shellValue, with a
    // group per end; keepShellLayout leaves out the shell's final tidy step.
    int32_t withShell = 0;
    int32_t shellValue = 16;
    int32_t keepShellLayout = 0;
};

// A side of panels developed with seams, notches and connector edges.
struct SideDevelopArgs
{
    double depth = 0;
    const DynArray<double>* widths = nullptr;
    DevelopPasser* passer = nullptr;
    int32_t connectorFlag = 0;
    int32_t seamEntry = -1;
    int32_t endSeamSide = 0;
    int32_t closing = 0;
    int32_t startPart = 0;
    int32_t endPart = 0;
    int32_t pieceTextId = -1;
    int32_t foldMarks = 0;
    SideDevelopRecord* side = nullptr;
};

// A side with sloping long edges and straight extensions at both ends.
struct TaperedSideArgs
{
    double leftHeight = 0;
    double rightHeight = 0;
    const DynArray<double>* widths = nullptr;
    double topDrop = 0;
    double bottomDrop = 0;
    double startExtension = 0;
    double endExtension = 0;
    DevelopPasser* passer = nullptr;
    int32_t separateExtensions = 0;
    int32_t startSeamSide = 0;
    int32_t foldMarks = 0;
    SeamRun* seamRun = nullptr;
    int32_t skipStartEdge = 0;
    int32_t startPart = 1;
    int32_t endPart = 1;
};

// A straight folded from one sheet: the section's sides as panels across
// the piece, the length along it.
struct WrappedStraightArgs
{
    double length = 0;
    const DynArray<double>* widths = nullptr;
    DevelopPasser* passer = nullptr;
    int32_t connectorParity = 0;
    int32_t closingRule = 0;
    int32_t startCornerRule = 0;
    int32_t endCornerRule = -1;      // -1: the start corner rule
    int32_t alternateCorners = 0;
    const EndSeamRecord* endSeam = nullptr;
    int32_t bends = 0;
};

// One connector edge drawn from the pen: its length and direction, the end,
// the corner C-notches at its two ends and the allowance.
struct ConnectorEdgeArgs
{
    double length = 0;
    double angle = 0;
    int32_t end = 0;                 // item end n, from 1
    int32_t startCorner = 0;         // corner codes of the C-notches
    int32_t endCorner = 0;
    int32_t startCornerValue = 0;
    int32_t endCornerValue = 0;
    int32_t connectorFlag = 0;
    int32_t allowanceOn = 1;         // 2: the connector's first allowance alone
    double startCNotchValue = 0;
    double endCNotchValue = -1;      // -1: the start value
    double allowance = 0;            // 0 none, -1 thickness plus seam allowance
    int32_t startCNotch = 0;
    int32_t endCNotch = 0;
    int32_t cNotchInteger = 1;
    Point2D* midpoint = nullptr;     // out, when given
    int32_t middleNotch = 0;
    int32_t flag8 = 0;
};

#endif
