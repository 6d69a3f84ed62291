// LeadPlacer: builds straight lead-in, lead-out and overburn Sections on an
// Island at a cursor, on the waste side of the contour.
#ifndef VOK_MANUFACTURE_LEADS_LEADPLACER_H
#define VOK_MANUFACTURE_LEADS_LEADPLACER_H

#include <cstdint>

#include "manufacture/leads/LeadsInfo.h"

class ElementCursor;
class ToolInfo;

class LeadPlacer
{
public:
    // wrongDirection: the contour runs against its natural direction, so
    // the waste lies on its right.
    LeadPlacer(ElementCursor& cursor, const LeadsInfo& info, bool wrongDirection,
               ToolInfo* tool, bool keepLeadTypes, bool hasStitchCut);

    // Lead-in before the cursor's element, lead-out (and, at the contour
    // start, the overburn) after the element before it. The cursor ends on
    // its element again. True when a lead was made.
    bool PlaceAtToolChange();
    // Corner loops are not built: always false.
    bool PlaceCorner();
    const LeadsInfo& Used() const { return used; }

private:
    ElementCursor& cursor;
    LeadsInfo used;
    bool wrongDirection;
    ToolInfo* tool;
};

#endif
