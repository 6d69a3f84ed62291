// The node fill dispatcher: one node is routed by its fitting kind to its
// filler, with the candidate buttons expanded from its button name, and the
// outcome recorded in its expansion.
#include "core/UiText.h"
#include "design/ButtonLookupTable.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/FittingKind.h"
#include "design/LineNode.h"
#include "design/NodeFillers.h"
#include "item/ItemStruct.h"
#include "patterns/base/PatternGuards.h"

namespace {

// The depth ends a cycle of look-ups, which would otherwise go on forever, and the name limit
// below stops a wide fan-out before the depth is reached.
constexpr int32_t kExpansionDepth = 10;
constexpr int32_t kMaxButtonNames = 300;

// Expansion flags.
constexpr int32_t kFilled = 1;
// The flags are separate bits, so they combine: an unnamed node that cannot be filled gets 128 +
// 64 = 192.
constexpr int32_t kNoButtonName = 64;
constexpr int32_t kNotFillable = 128;
constexpr int32_t kFailed = 256;

// These kinds may go to their filler without any candidate button.
bool IsOpenKind(int32_t kind)
{
    return kind == FittingOpenEnd || kind == FittingSource;
}

} // namespace

// Empties an expansion without freeing anything twice. Shared items are left alone, items the job
// holds are removed through the job, and the rest are deleted here. With a record list, job items
// are not deleted; their ids are noted for the caller to deal with.
void DesignInterface::DiscardFillItems(NodeExpansion& expansion, DynArray<int64_t>* record)
{
    for (int32_t i = 0; i < expansion.ItemCount(); ++i) {
        if (expansion.GetItemFlag(i) == NodeExpansion::ItemShared)
            continue;
        ItemStruct* item = expansion.GetItem(i);
        const int64_t id = item ? int64_t(item->handle) : expansion.GetItemId(i);
        ItemStruct* held = id != 0 ? FindJobItem(id) : nullptr;
        // A matching id is not enough: the job may hold a different object under it. In that case
        // only the expansion's own item is deleted and the job's stays.
        if (held && (!item || held == item)) {
            if (record)
                record->InsertAt(id, -1);
            else
                DeleteJobItem(id);
        } else {
            delete item;
        }
    }
    expansion.Clear();
}

// Fills buttonNames with the name and all names reached through the service's look-ups. Returns
// true with an empty list when there is no name or template, and false, also with an empty list,
// when a limit is passed. Only names that yield buttons are kept, but the look-ups of the others
// are still followed.
bool DesignInterface::ExpandButtonName(const char16_t* name, const SystemDef* systemDef)
{
    buttonNames.DeleteAll();
    buttonNames.Clear();
    if (!name || !*name || !systemDef)
        return true;
    const ServiceType* service = CurrentService();
    // Breadth by levels, each level bounded: a cycle of lookups runs out of depth.
    DynPtrArray<VokText> level(true);
    level.InsertAt(new VokText(name), -1);
    for (int32_t depth = 0; depth < kExpansionDepth && level.Count() > 0; ++depth) {
        DynPtrArray<VokText> next(true);
        for (int32_t i = 0; i < level.Count(); ++i) {
            const VokText& code = *level.Items()[i];
            bool known = false;
            // A name already listed is not added again, ignoring case, yet its look-ups are
            // followed once more. With A leading to B and B back to A, each level holds one name,
            // and after ten levels one is still waiting, so the expansion fails.
            for (int32_t k = 0; k < buttonNames.Count() && !known; ++k)
                known = buttonNames.Items()[k] && buttonNames.Items()[k]->name.EqualsNoCase(code.CStr());
            ButtonName* entry = known ? nullptr : new ButtonName(code.CStr());
            if (entry && entry->CollectButtons(systemDef) > 0)
                buttonNames.InsertAt(entry, -1);
            else
                delete entry;
            const ButtonLookupEntry* lookup = nullptr;
            // Each search resumes from the previous hit, so several look-up entries for the same
            // code are all used.
            while (service &&
                   (lookup = service->buttonLookups.FindNext(code.CStr(), lookup, true)) != nullptr)
                for (int32_t m = 0; m < lookup->mappings.Count(); ++m)
                    if (const VokText* mapped = lookup->mappings.Items()[m])
                        next.InsertAt(new VokText(*mapped), -1);
            // Counts names kept and names waiting together: 100 kept and 201 waiting make 301 and
            // end the expansion.
            if (buttonNames.Count() + next.Count() > kMaxButtonNames) {
                buttonNames.DeleteAll();
                buttonNames.Clear();
                return false;
            }
        }
        level.DeleteAll();
        level.Clear();
        // The names move over to level because next is destroyed at the end of each round.
        level.MoveRange(next, 0, next.Count(), true);
    }
    if (level.Count() > 0) {
        // Names still left to follow: the lookups nest too deep.
        buttonNames.DeleteAll();
        buttonNames.Clear();
        return false;
    }
    return true;
}

// Expects buttonNames to have been expanded for this node beforehand. Returns 1 when filled and -1
// otherwise, with the reason left in the expansion's flags and message.
int32_t DesignInterface::FillNode(DesignObj* object, LineNode* node, const SystemDef* systemDef)
{
    if (!node)
        return -1;
    NodeExpansion& expansion = node->Expansion;
    const VokText buttonName = node->GetName();
    const Point3D p = node->GetPosition();
    VokText heading;
    // Built up front but added to the message only if the fill fails.
    heading.Format(u"\n\n%s : %i (x%3.2f y%3.2f z%3.2f)  : %s : %s", UiText(5759), node->Number,
                   p.x, p.y, p.z, UiText(9452), buttonName.CStr());
    const int32_t kind = node->FittingType;

    const bool candidates = !buttonName.IsEmpty() && buttonNames.Count() > 0 && systemDef;
    if (!candidates && !IsOpenKind(kind)) {
        expansion.Message.AppendStr(u"\n");
        expansion.Message.AppendStr(UiText(6370));
        // No filler has run at this point, so there are no items to discard and the inlet and
        // outlet points are kept.
        expansion.AddFlags(kNotFillable | (buttonName.IsEmpty() ? kNoButtonName : 0));
        return -1;
    }

    int32_t result = -1;
    switch (kind) {
    case FittingBend:
        result = FillBend(*this, object, node, systemDef);
        break;
    case FittingRedILTee:
        result = FillRedInlineTee(*this, object, node, systemDef);
        break;
    case FittingTerminal:
    case FittingSource:
    case FittingOpenEnd:
        result = FillEndNode(*this, object, node, systemDef);
        break;
    default:
        // Kinds whose filler this build does not hold.
        heading.AppendStr(u"\n");
        heading.AppendStr(UiText(9453));
        break;
    }
    if (result >= 0) {
        expansion.AddFlags(kFilled);
        return 1;
    }
    expansion.AddFlags(kFailed);
    if (expansion.ItemCount() > 0) {
        // Nothing of a failed fill stays; the messages do.
        const VokText messages = expansion.Message;
        // Discarding clears the whole expansion, message and flags included. That is why the
        // messages are copied first and the failed flag is set a second time.
        DiscardFillItems(expansion, nullptr);
        expansion.Message = messages;
        expansion.AddFlags(kFailed);
    }
    // Points a filler may have set before failing must not be taken for real connections.
    node->InletPoints.RemoveAll();
    node->OutletPoints.RemoveAll();
    expansion.Message.Append(heading);
    return -1;
}

int32_t DesignInterface::FillMarkedNodes(DesignObj* object)
{
    if (!object || !SetServiceFromDesignObject(object))
        return 0;
    const SystemDef* systemDef = CurrentServiceTemplate();
    // The guard lives until the method returns, so every fill in the loop runs under this setting.
    LocalSettingGuard endSizes(7, 1);
    int32_t filled = 0;
    for (int32_t i = 0; i < object->nodes.Count(); ++i) {
        LineNode* node = object->nodes.Items()[i];
        if (!node || !node->NeedsFill)
            continue;
        // The old items leave the job before new ones are made, and naming comes last because it
        // needs the new items in place.
        DeleteNodeItemsAt(object, i, NodeList);
        DiscardFillItems(node->Expansion, nullptr);
        // The result can be ignored: a failed expansion leaves no candidates, and FillNode then
        // records the node as not fillable unless its kind is an open one.
        ExpandButtonName(node->GetName().CStr(), systemDef);
        if (FillNode(object, node, systemDef) > 0)
            ++filled;
        buttonNames.DeleteAll();
        buttonNames.Clear();
        AddNodeItemsAt(object, i, NodeList);
        NameExpansionItems(object, i, NodeList);
    }
    return filled;
}

// On entry skip is the number of candidates to pass over; after a fill it holds FillNode's result,
// 1 or -1. An early return leaves it unchanged.
int32_t DesignInterface::FillNodeAt(DesignObj* object, int32_t index, int32_t& skip)
{
    LineNode* node = object ? object->GetNode(index, 0) : nullptr;
    const SystemDef* systemDef = CurrentServiceTemplate();
    if (!node || !systemDef)
        return 0;
    LocalSettingGuard endSizes(7, 1);
    LocalSettingGuard setting3(3, 0);
    LocalSettingGuard setting1(1, 0);
    if (!ExpandButtonName(node->GetName().CStr(), systemDef))
        return 0;
    // The first skip choices are passed over.
    for (int32_t i = 0; i < skip && i < buttonNames.Count(); ++i) {
        delete buttonNames.Items()[i];
        // The slot is emptied and not removed, so the later candidates keep their places and the
        // count stays the same. Skipping 2 of 5 leaves five slots, the first two null, so fillers
        // have to pass over null entries.
        buttonNames.At(i) = nullptr;
    }
    const int32_t result = FillNode(object, node, systemDef);
    skip = result;
    buttonNames.DeleteAll();
    buttonNames.Clear();
    return result >= 0 ? 1 : 0;
}

// Takes out the old items, then prunes, then fills. Adding and naming run whatever the outcome,
// and the result is that of FillNodeAt.
int32_t DesignInterface::RefillNode(DesignObj* object, int32_t index, int32_t& skip)
{
    LineNode* node = object ? object->GetNode(index, 0) : nullptr;
    if (!node)
        return 0;
    DeleteNodeItemsAt(object, index, NodeList);
    DiscardFillItems(node->Expansion, nullptr);
    PruneDesignObjectExpansions(object);
    const int32_t result = FillNodeAt(object, index, skip);
    AddNodeItemsAt(object, index, NodeList);
    NameExpansionItems(object, index, NodeList);
    return result;
}
