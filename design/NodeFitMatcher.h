// NodeFitMatcher: decides for one candidate fitting at one design node which
// of its ends serves which of the node's connections (by the angles between
// them about a common plane), sizes those ends to the lines, turns and moves
// the fitting onto the node and records it in the node's expansion. A trial
// gives up after six mappings.
#ifndef VOK_DESIGN_NODEFITMATCHER_H
#define VOK_DESIGN_NODEFITMATCHER_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"

class DesignInterface;
class ItemStruct;
class LineNode;

class NodeFitMatcher
{
public:
    static constexpr int32_t MaxTries = 6;

    explicit NodeFitMatcher(DesignInterface* designInterface = nullptr);
    NodeFitMatcher(const NodeFitMatcher&) = delete;
    NodeFitMatcher& operator=(const NodeFitMatcher&) = delete;

    void SetNode(LineNode* n) { node = n; }
    void SetItem(ItemStruct* i) { item = i; }
    void Reset();
    // Both angle lists; false without node or item, or when the node's
    // connections span no plane.
    bool Analyse();
    // The mapping by angle gaps, passing over the first skip exact ones.
    bool MatchEnds(int32_t skip);
    // Sets an angle dim of a two-ended fitting to the node's turn and
    // matches again; false when nothing could be set.
    bool AdjustAngles();
    // The fitting end on the inlet (outgoing false) or on outlet connection.
    int32_t EndForConnection(int32_t connection, bool outgoing) const;
    // Sizes every mapped end to its line; false when one refuses.
    bool SizeAllEnds();
    // Turns the fitting so its mapped ends face along their connections and
    // moves the meeting point of its end axes onto the node.
    bool Orient();
    // Every mapped end meets its connection; the fitting is then recorded in
    // the node's expansion with its ends and points.
    bool Commit();
    // The whole trial: at most MaxTries mappings.
    bool TryItem(ItemStruct* candidate, LineNode* atNode);

    int32_t TriesMade() const { return triesMade; }
    int32_t ConnectionCount() const { return nodeConnections.Count(); }

    DesignInterface* designInterface;
    // Clear when the filler sized the ends itself (a bend turning on the
    // depth of its duct takes the sizes the other way round).
    int32_t sizeEnds = 1;
    int32_t reversed = 0;
    int32_t rotation = 0;
    int32_t triesMade = 0;
    DynArray<double> nodeAngles;
    DynArray<double> fittingAngles;
    DynArray<int32_t> nodeConnections;
    DynArray<int32_t> fittingEnds;
    DynArray<int32_t> mapping;
    Point3D nodeNormal;
    Point3D fittingNormal;
    LineNode* node = nullptr;
    ItemStruct* item = nullptr;

private:
    double Score(const DynArray<double>& fittingGaps, const DynArray<double>& nodeGaps,
                 double tol) const;
};

#endif
