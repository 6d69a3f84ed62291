// DxfReader: block definitions and their inserts, expanded into the part
// with their nested blocks; a block's base point lands on the insertion point.
#include "exchange/dxf/DxfReader.h"

#include <cmath>
#include <memory>

#include "exchange/dxf/DxfBlock.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

// Reads block definitions into a list and copies them into the part where an insert names them.
// ReadBlocks gives a definition its own part and layer list; while readingBlocks is set,
// ReadInsert only stores nested inserts in currentBlock. Inserts read later look their block up by
// name, and ExpandBlock copies its elements, then calls itself for the nested inserts. The
// definitions therefore have to be read before the entities that use them. Errors set status and
// stop, which ends the loops.
DxfBlock::DxfBlock(const VokText& name, double x, double y)
    : part(new (std::nothrow) Part()), baseX(x), baseY(y)
{
    if (part) {
        part->name = name;
        part->origin = Point2D(x, y);
    }
}

DxfBlock::~DxfBlock()
{
    delete part;
}

const VokText& DxfBlock::Name() const
{
    // The returned reference needs an object that outlives the call, so blocks without a part
    // share this empty name.
    static const VokText none;
    return part ? part->name : none;
}

DxfBlock* DxfReader::FindBlock(const VokText& name) const
{
    // Case is ignored and the first match in reading order is returned, so of two names differing
    // only in case the earlier block is found.
    for (int32_t i = 0; i < blocks.Count(); ++i) {
        DxfBlock* block = blocks.Items()[i];
        if (block && block->Name().EqualsNoCase(name.CStr()))
            return block;
    }
    return nullptr;
}

bool DxfReader::BlockGroup(int32_t code)
{
    switch (code) {
    case 2: blockName = TextValue(); return true;
    case 10: XAt(0) = RealValue(); return true;
    case 20: YAt(0) = RealValue(); return true;
    case 70: flags = IntValue(); return true;
    default: return false;
    }
}

void DxfReader::ReadBlocks()
{
    while (!stop && ReadLine(0)) {
        if (line.EqualsNoCase(u"ENDSEC"))
            break;
        if (!line.EqualsNoCase(u"BLOCK"))
            continue;
        readingBlocks = 1;
        blockName = u"block";
        ResetLists(1, 0);
        flags = 0;
        PairLoop(&DxfReader::BlockGroup);
        bool known = false;
        // This test must run before the new block joins the list. A repeated definition is still
        // read in full, to take the reader past its entities.
        for (int32_t i = 0; i < blocks.Count() && !known; ++i)
            known = blocks.Items()[i] && blocks.Items()[i]->Name().Equals(blockName);
        DxfBlock* block = new (std::nothrow) DxfBlock(blockName, XAt(0), YAt(0));
        if (!block || !block->part) {
            delete block;
            readingBlocks = 0;
            continue;
        }
        currentBlock = block;
        while (!stop) {
            ReadEntity(block->part, &block->layers);
            if (line.EqualsNoCase(u"ENDBLK") || line.EqualsNoCase(u"ENDSEC"))
                break;
        }
        // The first definition of a name wins.
        if (known)
            delete block;
        else
            blocks.InsertAt(block, -1);
        currentBlock = nullptr;
        // The current list may still be that of the block, which is gone once a duplicate has been
        // deleted.
        layers = jobLayers;
        readingBlocks = 0;
        if (line.EqualsNoCase(u"ENDSEC"))
            break;
    }
}

bool DxfReader::InsertGroup(int32_t code)
{
    switch (code) {
    case 2: insert.name = TextValue(); return true;
    case 10: XAt(0) = RealValue(); return true;
    case 20: YAt(0) = RealValue(); return true;
    case 41: insert.xscale = RealValue(); return true;
    case 42: insert.yscale = RealValue(); return true;
    case 50: insert.angle = RealValue(); return true;
    case 70: insert.xrpt = IntValue(); return true;
    case 71: insert.yrpt = IntValue(); return true;
    case 44: insert.xint = RealValue(); return true;
    case 45: insert.yint = RealValue(); return true;
    default: return false;
    }
}

void DxfReader::ReadInsert(Part* part)
{
    // While definitions are being read the list may rightly be empty, since the first block joins
    // it only after its own inserts were read.
    if (blocks.Count() == 0 && !readingBlocks) {
        status = StatusNoBlock;
        stop = 1;
        return;
    }
    BeginEntity();
    ResetLists(1, 0);
    insert = InsertInfo();
    insert.name = u"insert";
    PairLoop(&DxfReader::InsertGroup);
    if (insert.name.EqualsNoCase(u"ED-SA"))
        return;
    insert.x = XAt(0);
    insert.y = YAt(0);
    if (insert.xrpt < 1)
        insert.xrpt = 1;
    if (insert.yrpt < 1)
        insert.yrpt = 1;
    // An array that large is no drawing: refused before anything is copied.
    if (int64_t(insert.xrpt) * insert.yrpt > MaxArrayCopies) {
        // The product is taken in 64 bits because two large counts overflow 32. An array of 1000
        // by 100 still passes, 1001 by 100 does not.
        status = StatusBlockNesting;
        stop = 1;
        return;
    }
    // The name is not looked up yet, so a block may insert one defined further down. A copy is
    // stored because the next insert overwrites the member.
    if (readingBlocks) {
        if (currentBlock)
            if (InsertInfo* nested = insert.Clone())
                currentBlock->inserts.InsertAt(nested, -1);
        return;
    }
    DxfBlock* block = FindBlock(insert.name);
    if (!block) {
        status = StatusNoBlock;
        stop = 1;
        return;
    }
    expanding.Clear();
    ExpandBlock(block, insert, part, 0);
    // With several inserts in the drawing, the part ends up with the name and origin of the last
    // one.
    if (part) {
        part->name = block->Name();
        part->origin = Point2D(insert.x, insert.y);
    }
}

void DxfReader::ExpandBlock(DxfBlock* block, const InsertInfo& outer, Part* target, int32_t depth)
{
    if (!block || !block->part) {
        status = StatusNoBlock;
        stop = 1;
        return;
    }
    // A block inside itself, or nested without end, is refused.
    for (int32_t i = 0; i < expanding.Count(); ++i) {
        // The list holds just the blocks on the current path, so the same block may be inserted
        // twice side by side but not within itself.
        if (expanding.Items()[i] == block) {
            status = StatusBlockNesting;
            stop = 1;
            return;
        }
    }
    if (depth >= MaxBlockDepth) {
        status = StatusBlockNesting;
        stop = 1;
        return;
    }
    if (target)
        target->Invalidate(true, true, true);
    // The block's base point goes onto the insertion point: scaled and
    // turned with the block, then subtracted.
    InsertInfo placed = outer;
    const double pi = 3.14159265358979323846;
    const double a = outer.angle * pi / 180.0;
    const double bx = block->baseX * outer.xscale, by = block->baseY * outer.yscale;
    // Base (10, 0), scale 2, angle 90 and insertion point (100, 50) give bx = 20, by = 0 and a
    // placed point of (100, 30). The base, now at (0, 20) from there, lands on (100, 50).
    placed.x = outer.x - (bx * std::cos(a) - by * std::sin(a));
    placed.y = outer.y - (bx * std::sin(a) + by * std::cos(a));

    for (int32_t l = 0; l < block->layers.Count(); ++l) {
        LayerInfo* layer = block->layers.Items()[l];
        for (int32_t c = 0; layer && c < 3; ++c) {
            Island* source = layer->islands[c];
            if (!source)
                continue;
            Island* into = GetLayerIsland(target, layer->Name, c);
            Section* first = into ? into->SectionAt(0) : nullptr;
            if (!first)
                continue;
            for (int32_t s = 0; s < source->Count(); ++s) {
                Section* from = source->SectionAt(s);
                if (!from)
                    continue;
                Section* to = first;
                // With default attributes the source sections all go into the first section.
                // Otherwise a section with the attributes of the insert is looked for, and made
                // once if missing.
                if (!attrib.IsDefault()) {
                    to = nullptr;
                    for (int32_t k = 0; k < into->Count() && !to; ++k)
                        if (into->SectionAt(k) && into->SectionAt(k)->AttribEquals(attrib))
                            to = into->SectionAt(k);
                    if (!to) {
                        // The clone brings along the other settings of the first section. Its
                        // elements are removed, or they would appear twice.
                        to = Section::Clone(*first);
                        if (!to)
                            continue;
                        to->elements.DeleteAll();
                        to->elements.Clear();
                        to->SetAttrib(attrib);
                        into->InsertSection(to);
                    }
                }
                from->ReplicateGrid(to->elements, placed);
            }
        }
    }

    expanding.InsertAt(block, -1);
    for (int32_t i = 0; i < block->inserts.Count() && !stop; ++i) {
        const InsertInfo* nested = block->inserts.Items()[i];
        DxfBlock* inner = nested ? FindBlock(nested->name) : nullptr;
        if (!inner) {
            status = StatusNoBlock;
            stop = 1;
            break;
        }
        // Every copy of an array insert holds the nested blocks too.
        const double columnX = placed.xint * std::cos(a), columnY = placed.xint * std::sin(a);
        // The steps turn with the insert: at 90 degrees, with spacings 10 and 5, a column moves by
        // (0, 10) and a row by (-5, 0).
        const double rowX = -placed.yint * std::sin(a), rowY = placed.yint * std::cos(a);
        for (int32_t r = 0; r < placed.yrpt && !stop; ++r) {
            for (int32_t c = 0; c < placed.xrpt && !stop; ++c) {
                InsertInfo cell = placed;
                // The loops already step through the array, so a cell must not repeat again.
                cell.xrpt = cell.yrpt = 1;
                cell.x += c * columnX + r * rowX;
                cell.y += c * columnY + r * rowY;
                InsertInfo composed = *nested;
                InsertInfo::Compose(cell, composed);
                ExpandBlock(inner, composed, target, depth + 1);
            }
        }
    }
    // Errors leave the loop above by break or by stop, not by return, so the entry added before it
    // is always taken off again.
    expanding.RemoveAt(expanding.Count() - 1, false);
}
