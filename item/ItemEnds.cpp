// Rebuilding an item's ends: the pattern declares its ends and seams afresh
// and the user's choices (locks, shapes, sizes, names) are carried over from
// the old records position by position.
#include "item/ItemStruct.h"

#include <new>

#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/SeamDef.h"
#include "item/SilencerDef.h"
#include "patterns/base/Pattern.h"

namespace {

// Takes the records out of list without deleting them.
template <class T>
void ItemEndsTakeOver(DynPtrArray<T>& list, DynPtrArray<T>& into)
{
    // The copy must come before the clear, or the records would be lost. Afterwards into is the
    // list that has to delete them.
    into.Assign(list);
    list.Clear();
}

// Deletes the records as well as emptying the list, so it may run only once nothing reads them.
template <class T>
void ItemEndsDrop(DynPtrArray<T>& list)
{
    list.DeleteAll(true);
    list.Clear();
}

// Null for a position past the end, so a new record without a predecessor keeps what the pattern
// gave it. i must not be negative.
template <class T>
T* ItemEndsAt(DynPtrArray<T>& list, int32_t i)
{
    return i < list.Count() ? list.Items()[i] : nullptr;
}

// The flags are copied first because they decide the rest: without flags, and outside a catalogue
// item, the seam the pattern has just declared stands.
void ItemEndsCarrySeam(SeamDef* to, const SeamDef* from, bool catalogue, bool skin)
{
    if (!to || !from)
        return;
    if (!skin)
        to->spare = from->spare;
    to->flags = from->flags;
    to->altName = from->altName;
    if (to->flags != 0 || catalogue)
        to->seam = from->seam;
}

// Only the connector choice depends on the lock or on a catalogue item; shape, sizes and names are
// carried regardless. Fields not copied here, such as mainEnd and sizeFixed, stay as the new
// record has them.
void ItemEndsCarryConnector(ConnDef* to, const ConnDef* from, bool catalogue, bool skin)
{
    if (!to || !from)
        return;
    if (!skin)
        to->spare = from->spare;
    to->locked = from->locked;
    if (to->locked || catalogue)
        to->connector = from->connector;
    to->shape = from->shape;
    to->endSize = from->endSize;
    to->material = from->material;
    to->width = from->width;
    to->depth = from->depth;
    to->altName = from->altName;
    to->partOfMainBody = from->partOfMainBody;
}

} // namespace

// The old records must be set aside before the pattern declares new ones, and deleted only after
// their values are copied. Matching is purely by position: with three old dampers and two new
// ones, the third is dropped.
void ItemStruct::RebuildEnds()
{
    if (!pattern || !pattern->ResetsEndsOnAttach())
        return;
    pattern->DeleteEndDimPairs();
    pattern->endCodes.RemoveAll();

    DynPtrArray<SeamDef> oldSeams, oldSkinSeams;
    DynPtrArray<ConnDef> oldConnectors, oldSkinConnectors;
    DynPtrArray<DamperDef> oldDampers;
    ItemEndsTakeOver(seams, oldSeams);
    ItemEndsTakeOver(skinSeams, oldSkinSeams);
    ItemEndsTakeOver(connectors, oldConnectors);
    ItemEndsTakeOver(skinConnectors, oldSkinConnectors);
    ItemEndsTakeOver(dampers, oldDampers);
    // The member must be null before SetUpConnectors, so that a silencer found afterwards is one
    // the pattern has set up. The clone keeps the old choices meanwhile.
    SilencerDef* oldSilencer = silencer ? silencer->Clone() : nullptr;
    delete silencer;
    silencer = nullptr;

    pattern->SetUpConnectors();

    const bool keepIndexes = catalogue != 0;
    // If the pattern declares nothing, there is nothing to carry to; the old records are not put
    // back and are still deleted below.
    if (seams.Count() || skinSeams.Count() || connectors.Count() || skinConnectors.Count() ||
        dampers.Count()) {
        for (int32_t i = 0; i < seams.Count(); ++i)
            ItemEndsCarrySeam(seams.Items()[i], ItemEndsAt(oldSeams, i), keepIndexes, false);
        for (int32_t i = 0; i < skinSeams.Count(); ++i)
            ItemEndsCarrySeam(skinSeams.Items()[i], ItemEndsAt(oldSkinSeams, i), keepIndexes,
                              true);
        for (int32_t i = 0; i < connectors.Count(); ++i)
            ItemEndsCarryConnector(connectors.Items()[i], ItemEndsAt(oldConnectors, i),
                                   keepIndexes, false);
        for (int32_t i = 0; i < skinConnectors.Count(); ++i)
            ItemEndsCarryConnector(skinConnectors.Items()[i], ItemEndsAt(oldSkinConnectors, i),
                                   keepIndexes, true);
        // Only the lock and the choice are carried; a damper's end and sizes stay as newly
        // declared.
        for (int32_t i = 0; i < dampers.Count(); ++i) {
            DamperDef* to = dampers.Items()[i];
            const DamperDef* from = ItemEndsAt(oldDampers, i);
            if (!to || !from)
                continue;
            to->locked = from->locked;
            if (to->locked || keepIndexes)
                to->damper = from->damper;
        }
    }

    // The user's choices of the silencer: its entry, pod material and facing.
    if (silencer && oldSilencer) {
        silencer->silencer = oldSilencer->silencer;
        silencer->material = oldSilencer->material;
        silencer->facing = oldSilencer->facing;
    }
    // Deleted whether or not it was used; deleting null does nothing.
    delete oldSilencer;

    ItemEndsDrop(oldSeams);
    ItemEndsDrop(oldSkinSeams);
    ItemEndsDrop(oldConnectors);
    ItemEndsDrop(oldSkinConnectors);
    ItemEndsDrop(oldDampers);
}
