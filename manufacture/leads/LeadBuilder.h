// LeadBuilder: turns the lead settings of a contour into geometry at one
// point of an island: lead-in, lead-out, overcut or gap, and the corner
// treatments, inserted into the island as Sections of their own.
#ifndef VOK_MANUFACTURE_LEADS_LEADBUILDER_H
#define VOK_MANUFACTURE_LEADS_LEADBUILDER_H

#include <cstdint>

#include "core/Point2D.h"
#include "geometry/elements/ElementCursor.h"
#include "manufacture/leads/LeadsInfo.h"

class Def;
class Island;
class MachineInfo;
class Section;
class ToolInfo;

class LeadBuilder
{
public:
    explicit LeadBuilder(ToolInfo* tool);
    LeadBuilder(const LeadsInfo& settings, ToolInfo* tool);
    LeadBuilder(const LeadBuilder&) = delete;
    LeadBuilder& operator=(const LeadBuilder&) = delete;
    ~LeadBuilder();

    // Leads at the cursor (between the element before it and its element);
    // the caller's cursor ends on the element after the inserted geometry.
    void BuildLeads(ElementCursor& cursor, const LeadsInfo& settings, bool insert, bool reversed,
                    bool keepKinds, bool skipOvercut);
    // The corner treatment at the cursor.
    void BuildCorner(ElementCursor& cursor, const LeadsInfo& settings, bool insert, bool reversed);
    // Negative overcuts of the island become gaps in its contour; how many.
    static int32_t ApplyGaps(Island& island, MachineInfo* machine);

    bool Built() const { return built != 0; }
    const LeadsInfo& Leads() const { return leads; }
    const Def* LeadIn() const { return leadIn; }
    const Def* LeadOut() const { return leadOut; }
    const Def* OvercutPiece() const { return overcutPiece; }
    double TurnAngle() const { return turnAngle; }

private:
    void ClearGeometry();
    bool StandOn(ElementCursor& cursor);
    void ComputeDirections();
    void AdjustKinds();
    void BuildGeometry(bool withOvercut, double inLength, double outLength);
    void ShortenCrossingLeads();
    void Insert();
    Section* PlaceCustom(const Section* custom, int32_t type, bool atStart);
    Section* NewSection(const Section& model, int32_t type, Def* element);

    ElementCursor inCursor;
    ElementCursor outCursor;
    Def* outElement;            // not owned
    Def* inElement;             // not owned
    double turnAngle;
    double backAngle;
    double outAngle;
    double inAngle;
    LeadsInfo leads;
    ToolInfo* tool;             // not owned
    Def* leadIn;                // owned until inserted
    Def* leadOut;               // owned until inserted
    Def* overcutPiece;          // owned until inserted
    int32_t built;
    int32_t reversed;
};

#endif
