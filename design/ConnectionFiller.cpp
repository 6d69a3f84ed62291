// The adaptor chain between two item ends.
#include "design/ConnectionFiller.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "design/DesignInterface.h"
#include "design/FillGeometry.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

// Falls back to 0.001 when there is no database to ask.
double FillerTolerance()
{
    const VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

bool IsHosePattern(int32_t number)
{
    return number == 1108 || number == 2108 || number == 3108;
}

// One step of a chain. It holds an index into the candidates, so the same fitting can occur more
// than once in a chain.
struct Link
{
    int32_t candidate;
    bool turned;   // enters by its finish end
};

} // namespace

bool ItemEndsMate(ItemStruct* a, int32_t endA, ItemStruct* b, int32_t endB)
{
    if (!a || !b)
        return true;
    const ConnDef* ca = a->GetEndConnDef(endA, true);
    const ConnDef* cb = b->GetEndConnDef(endB, true);
    if (!ca || !cb)
        return true;
    // The connectors have to agree before sizes are read at all.
    if (ca->connector != cb->connector)
        return false;
    double wa = 0, da = 0, wb = 0, db = 0;
    a->GetEndSize(endA, wa, da);
    b->GetEndSize(endB, wb, db);
    const double t = FillerTolerance();
    if (std::fabs(wa - wb) > t || std::fabs(da - db) > t)
        return false;
    // Two ends of kind 0 refuse each other, as do two of kind 1, while 0 against 1 passes. Ends
    // with a connector of 0 or less, or a missing one, skip this test and mate on size alone.
    if (ca->connector > 0 && !ca->IsConnectorMissing() && !cb->IsConnectorMissing())
        return !((ca->endKind == 0 && cb->endKind == 0) || (ca->endKind == 1 && cb->endKind == 1));
    return true;
}

ConnectionFiller::ConnectionFiller(DesignInterface& di, ItemStruct* item1, int32_t end1,
                                   ItemStruct* item2, int32_t end2, const SystemDef* systemDef)
    : di(di), item1(item1), end1(end1), item2(item2), end2(end2), systemDef(systemDef)
{
}

// Deletes whatever is still listed, so a caller that wants to keep the items has to take them out
// of the list first.
ConnectionFiller::~ConnectionFiller()
{
    Clear();
}

void ConnectionFiller::Clear()
{
    // The list does not own its items, so they are deleted by hand before it is emptied. itemEnds
    // runs parallel to it and is emptied with it.
    for (int32_t i = 0; i < items.Count(); ++i)
        delete items.Items()[i];
    items.SetSize(0);
    itemEnds.RemoveAll();
}

// Makes an item of each possible adaptor, its main start sized to the end it comes from and its
// main finish to the end it leads to. Search then tries each of them both ways round.
void ConnectionFiller::LoadCandidates(ItemStruct* from, int32_t fromEnd, ItemStruct* to,
                                      int32_t toEnd)
{
    candidates.DeleteAll();
    candidates.SetSize(0);
    if (!systemDef)
        return;
    double w1 = 0, d1 = 0, w2 = 0, d2 = 0;
    from->GetEndSize(fromEnd, w1, d1);
    to->GetEndSize(toEnd, w2, d2);
    const int32_t shape1 = from->GetEndShape(fromEnd);
    const int32_t shape2 = to->GetEndShape(toEnd);
    int32_t looked = 0;
    for (int32_t k = 0; k < systemDef->tabs.Count(); ++k) {
        const ButtonTab* tab = systemDef->tabs.Items()[k];
        for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
            const ScriptCmds* button = tab->buttons.Items()[b];
            for (int32_t i = 0; button && i < button->items.Count(); ++i) {
                const CacheItem* entry = button->items.Items()[i];
                // Straights, flexibles and hoses are no adaptors.
                if (!entry || entry->GetKind() == 1 || entry->GetKind() == 5 ||
                    IsHosePattern(entry->patternNumber))
                    continue;
                // Counts the entries that pass the filter, including those that then fail to
                // become an item, so at most 24 items are created; the next entry ends the
                // loading.
                if (looked++ >= MaxCandidates)
                    return;
                ItemStruct* made = di.CreateNodeItem(entry, systemDef, nullptr);
                if (!made || !made->pattern || made->GetEndCount() < 2) {
                    delete made;
                    continue;
                }
                made->EnsureTransform();
                int32_t s = 0, f = 1;
                made->GetMainEnds(s, f);
                // The results are not checked. A fitting that refuses a size stays in the list,
                // and the mating tests in Search decide whether it is any use.
                made->SetEndSize(s, w1, d1, w1, false, shape1);
                made->SetEndSize(f, w2, d2, w2, false, shape2);
                RebuildItem(made);
                candidates.InsertAt(made, -1);
            }
        }
    }
}

bool ConnectionFiller::Search(ItemStruct* from, int32_t fromEnd, ItemStruct* to, int32_t toEnd,
                              bool keep)
{
    // Reset before the first return, so a failed search leaves 0 and not an earlier length.
    total = 0;
    if (!from || !to || ItemEndsMate(from, fromEnd, to, toEnd))
        return false;
    LoadCandidates(from, fromEnd, to, toEnd);
    const int32_t n = candidates.Count();
    // Chains by length, shortest first; every chain is at most MaxLinks long.
    Link chain[MaxLinks];
    for (int32_t length = 1; length <= MaxLinks; ++length) {
        // Each link has 2n choices: n candidates, each either way round. With the limit of 24 that
        // is 48 * 48 * 48 = 110592 chains of three links, well within 32 bits. Without candidates
        // the product is 0, so the loop that divides by 2n is not entered.
        int32_t combos = 1;
        for (int32_t i = 0; i < length; ++i)
            combos *= 2 * n;
        for (int32_t code = 0; code < combos; ++code) {
            int32_t rest = code;
            for (int32_t i = 0; i < length; ++i) {
                // The code is read as a number in base 2n, its lowest digit being the first link.
                // With n = 3 and length 2, code 17 gives digit 5, candidate 2 turned, and then
                // digit 2, candidate 1 not turned.
                chain[i].candidate = (rest % (2 * n)) / 2;
                chain[i].turned = (rest % 2) != 0;
                rest /= 2 * n;
            }
            ItemStruct* prev = from;
            int32_t prevEnd = fromEnd;
            bool mates = true;
            for (int32_t i = 0; i < length && mates; ++i) {
                ItemStruct* c = candidates.Items()[chain[i].candidate];
                int32_t s = 0, f = 1;
                c->GetMainEnds(s, f);
                const int32_t in = chain[i].turned ? f : s;
                // Each link enters by one main end and leaves by the other, and the end it leaves
                // by is what the next link has to mate with. The first mismatch ends the walk.
                mates = ItemEndsMate(prev, prevEnd, c, in);
                prev = c;
                prevEnd = chain[i].turned ? s : f;
            }
            // The last link has to mate with the target end as well.
            if (!mates || !ItemEndsMate(prev, prevEnd, to, toEnd))
                continue;
            // Found: its length, and its items when kept.
            prev = from;
            prevEnd = fromEnd;
            for (int32_t i = 0; i < length; ++i) {
                ItemStruct* c = candidates.Items()[chain[i].candidate];
                int32_t s = 0, f = 1;
                c->GetMainEnds(s, f);
                const int32_t in = chain[i].turned ? f : s;
                const int32_t out = chain[i].turned ? s : f;
                // The straight distance between the link's two ends, taken from the candidate so
                // that Measure and Fill get the same figure.
                total += c->GetEndPoint(in).DistanceTo(c->GetEndPoint(out));
                if (!keep)
                    continue;
                // The chain needs copies because the candidates are deleted before the return, and
                // one candidate may serve several links.
                ItemStruct* link = ItemStruct::Clone(c, true, true);
                if (!link)
                    continue;
                // A copy takes no model: the ends are placed by it.
                RebuildItem(link);
                // The new end faces against the end it joins. Links are placed in chain order,
                // since each one reads the placed position of the link before it.
                const Point3D facing = ItemEndFacing(prev, prevEnd).Times(-1);
                PlaceEndAt(link, in, prev->GetEndPoint(prevEnd), facing, AcrossOf(facing));
                items.InsertAt(link, -1);
                itemEnds.InsertAt(out, -1);
                prev = link;
                prevEnd = out;
            }
            candidates.DeleteAll();
            candidates.SetSize(0);
            // The first chain found is taken, so fewer links win; lengths are not compared between
            // chains.
            return true;
        }
    }
    candidates.DeleteAll();
    candidates.SetSize(0);
    return false;
}

// An earlier result is deleted first. In reverse the chain grows from item 2, so the first item
// listed is the one that joins it.
bool ConnectionFiller::Fill(bool reverse)
{
    Clear();
    return reverse ? Search(item2, end2, item1, end1, true) : Search(item1, end1, item2, end2, true);
}

// Works on the ends passed in, not on those given to the constructor. The listed items stay as
// they are, but total is overwritten.
double ConnectionFiller::Measure(ItemStruct* a, int32_t endA, ItemStruct* b, int32_t endB)
{
    if (!a || !b || ItemEndsMate(a, endA, b, endB))
        return -1;
    return Search(a, endA, b, endB, false) ? total : -1;
}
