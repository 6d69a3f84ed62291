/*
 * Builds small networks by hand and passes storable objects through an archive held in memory.
 * Nodes enter through Add and sections through Link, which Rect and Round call before setting
 * shape and size, so numbering and joining happen in one place. The two stream helpers write with
 * one archive and read the same buffer with a second, one into an existing object and the other
 * into a new one.
 */
#include "design/tests/DesignTestSupport.h"

#include "core/ByteBuffer.h"
#include "design/DesignClasses.h"
#include "persist/StoreArchive.h"

DesignDatabase::DesignDatabase(bool imperial) : InstalledDatabase(imperial)
{
    RegisterDatabaseClasses();
    RegisterDesignClasses();
}

LineNode* TestNetwork::Node(double x, double y, double z)
{
    return Add(new LineNode(), x, y, z);
}

LineNode* TestNetwork::Add(LineNode* node, double x, double y, double z)
{
    node->Position.Set(x, y, z);
    // The number is taken before the insertion, so it equals the node's index: the first node gets
    // 0.
    node->Number = nodes.Count();
    nodes.InsertAt(node, -1);
    return node;
}

LineSection* TestNetwork::Link(LineNode* start, LineNode* end)
{
    LineSection* section = new LineSection(start, end);
    section->Number = sections.Count();
    sections.InsertAt(section, -1);
    // Either end may be null; the section is then entered only in the lists of the node it has.
    if (start)
        start->AddOutSection(section, 1);
    if (end)
        end->AddInSection(section, 1);
    return section;
}

LineSection* TestNetwork::Rect(LineNode* start, LineNode* end, double width, double depth)
{
    LineSection* section = Link(start, end);
    section->SetShape(LineSection::ShapeRectangular);
    section->SetWidth(width, 0xF0000);
    section->SetDepth(depth, 0xF0000);
    return section;
}

LineSection* TestNetwork::Round(LineNode* start, LineNode* end, double diameter)
{
    LineSection* section = Link(start, end);
    section->SetShape(LineSection::ShapeRound);
    section->SetDiameter(diameter, 0xF0000);
    return section;
}

uint32_t DesignRoundTrip(Storable& source, Storable& target)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    if (!out.WriteObjectToBuffer(&source, block))
        return 0xFFFFFFFFu;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&target, block);
    return in.ErrorBits();
}

Storable* DesignStreamCopy(Storable& source)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    if (!out.WriteObjectToBuffer(&source, block))
        return nullptr;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(block);
    // An object read with errors is deleted, so the caller gets a cleanly read one, which it then
    // owns, or null.
    if (in.ErrorBits()) {
        delete made;
        return nullptr;
    }
    return made;
}
