/*
 * Turns an AC1015 drawing held in memory into entities, layers, blocks, styles and line types
 * keyed by handle. ReadBytes checks the header, then reads the object map, the classes and the
 * objects in that order, because objects are found through the map and types from 500 up are
 * resolved through the classes. Objects name each other by handle, so layers, children and block
 * contents are put together only after the objects have been read. The lookups by handle return
 * pointers into the drawing's own containers and are good only while those stay unchanged.
 */
#include "dwg/DwgDrawing.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

// Line weights by their index in the entity's line-weight byte.
int DwgLineWeightOf(int index)
{
    // Index 7 gives 25. Callers can pass values beyond the table, as the layer's five bits reach
    // 31 and the entity's byte 255; apart from 29 and 30 these end up as -3.
    static const int weights[24] = { 0,  5,  9,  13, 15,  18,  20,  25,  30,  35,  40,  50,
                                     53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211 };
    if (index >= 0 && index < 24)
        return weights[index];
    if (index == 29)
        return -1;
    if (index == 30)
        return -2;
    return -3;
}

// Covers the fixed type numbers only. The answer decides whether ReadObject hands the object to
// ReadEntity or reads it as a table record, two layouts that differ right after the extended data.
bool DwgIsEntityType(int type)
{
    return (type >= 1 && type <= 41 && type != 9) || (type >= 43 && type <= 47) || type == 74 ||
           type == 77 || type == 78;
}

// The section sizes of the object map are stored high byte first, unlike the other raw numbers of
// the file.
uint16_t ReadBigEndian16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t ReadLittle32(const uint8_t* p)
{
    // The top byte is widened to unsigned before the shift, so that a value of 0x80 or more is not
    // shifted into the sign of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Folds only a to z, by subtracting 32, so the result does not depend on the locale and other
// characters must match exactly.
bool EqualsNoCaseAscii(const std::u16string& a, const char16_t* b)
{
    size_t n = 0;
    while (b[n])
        ++n;
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

bool StartsNoCaseAscii(const std::u16string& a, const char16_t* prefix)
{
    size_t n = 0;
    while (prefix[n])
        ++n;
    // The size is tested first, so a name shorter than the prefix is turned down without being cut
    // and compared.
    return a.size() >= n && EqualsNoCaseAscii(a.substr(0, n), prefix);
}

}  // namespace

bool DwgBlockRecord::IsLayout() const
{
    // Model space has to match as a whole, but paper space by its beginning, so that names such as
    // *Paper_Space0 count as layouts too.
    return EqualsNoCaseAscii(name, u"*Model_Space") || StartsNoCaseAscii(name, u"*Paper_Space");
}

DwgReadStatus DwgDrawing::Read(const char16_t* path)
{
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return DwgReadNoFile;
    LARGE_INTEGER size;
    // The limit of 0x40000000 bytes also keeps the size within the DWORD that ReadFile takes
    // below.
    if (!GetFileSizeEx(file, &size) || size.QuadPart > 0x40000000) {
        CloseHandle(file);
        return DwgReadDamaged;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file skips the read and goes on to ReadBytes, which answers that it is not a
    // drawing. A short read counts as damage.
    bool ok = bytes.empty() ||
              (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
               got == bytes.size());
    CloseHandle(file);
    if (!ok)
        return DwgReadDamaged;
    return ReadBytes(std::move(bytes));
}

DwgReadStatus DwgDrawing::ReadBytes(std::vector<uint8_t> bytes)
{
    m_bytes = std::move(bytes);
    m_release.clear();
    if (m_bytes.size() < 6 || memcmp(m_bytes.data(), "AC", 2) != 0)
        return DwgReadNotDrawing;
    for (int i = 2; i < 6; ++i)
        if (m_bytes[i] < '0' || m_bytes[i] > '9')
            return DwgReadNotDrawing;
    // The release is stored before it is compared, so it is known even when the answer is
    // DwgReadOtherRelease.
    m_release.assign(reinterpret_cast<const char*>(m_bytes.data()), 6);
    if (m_release != "AC1015")
        return DwgReadOtherRelease;
    if (m_bytes.size() < 0x19)
        return DwgReadDamaged;
    // The record count is at 0x15 and the records follow at 0x19, nine bytes each: a number, an
    // offset and a length. The 64-bit product keeps the size check from wrapping.
    uint32_t records = ReadLittle32(&m_bytes[0x15]);
    if (records > 16 || 0x19 + 9ull * records > m_bytes.size())
        return DwgReadDamaged;
    size_t classOffset = 0, classSize = 0, mapOffset = 0, mapSize = 0;
    for (uint32_t i = 0; i < records; ++i) {
        const uint8_t* r = &m_bytes[0x19 + 9 * i];
        uint32_t seeker = ReadLittle32(r + 1), length = ReadLittle32(r + 5);
        // The offset is tested first, so the subtraction cannot go below zero. Adding offset and
        // length in 32 bits could wrap and let a bad record through.
        if (seeker > m_bytes.size() || length > m_bytes.size() - seeker)
            return DwgReadDamaged;
        if (r[0] == 1) {
            classOffset = seeker;
            classSize = length;
        } else if (r[0] == 2) {
            mapOffset = seeker;
            mapSize = length;
        }
    }
    // Without the object map nothing can be found, so its failure ends the read. Classes are
    // optional: without them, types from 500 up are merely unknown.
    if (!mapSize || !ReadObjectMap(mapOffset, mapSize))
        return DwgReadDamaged;
    if (classSize)
        ReadClasses(classOffset, classSize);
    // ReadObject reports no failure. An object it cannot read is left out and the rest of the
    // drawing is still read.
    for (const auto& entry : m_objectMap)
        ReadObject(entry.first, entry.second);

    m_layers.clear();
    // The layer table's order is kept, and handles in it that have no layer record are passed
    // over.
    for (uint64_t h : m_layerOrder) {
        auto it = m_layerMap.find(h);
        if (it != m_layerMap.end())
            m_layers.push_back(it->second);
    }
    // Entities by their block: model and paper space by the entity's mode,
    // the others by their owner.
    m_children.clear();
    // Only mode 0 names an owner in the entity itself. The lists hold plain pointers to entities
    // that m_entities owns.
    for (const auto& e : m_entities)
        if (e.second->entMode == 0)
            m_children[e.second->owner].push_back(e.second.get());
    for (const auto& e : m_entities) {
        const DwgEntity& entity = *e.second;
        uint64_t owner = entity.entMode == 2 ? m_modelSpace
                         : entity.entMode == 1 ? m_paperSpace
                                               : entity.owner;
        // An owner that is not a block, such as the polyline of a vertex, finds nothing here; such
        // entities are reached through Children. The begin and end markers of a block are left out
        // of its contents.
        auto block = m_blockMap.find(owner);
        if (block != m_blockMap.end() && entity.type != DwgBlockBegin &&
            entity.type != DwgBlockEnd)
            block->second.entities.push_back(entity.handle);
    }
    m_blocks.clear();
    // Model space comes first, then paper space, then the rest in table order. The two are skipped
    // in the loop so that they do not appear twice.
    std::vector<uint64_t> order;
    if (m_modelSpace)
        order.push_back(m_modelSpace);
    if (m_paperSpace)
        order.push_back(m_paperSpace);
    for (uint64_t h : m_blockOrder)
        if (h != m_modelSpace && h != m_paperSpace)
            order.push_back(h);
    // m_blocks takes copies of the records, so this has to follow the loop that fills their entity
    // lists.
    for (uint64_t h : order) {
        auto it = m_blockMap.find(h);
        if (it != m_blockMap.end())
            m_blocks.push_back(it->second);
    }
    return m_blocks.empty() ? DwgReadDamaged : DwgReadOk;
}

bool DwgDrawing::ReadClasses(size_t offset, size_t size)
{
    // The class data starts after 16 leading bytes and a four-byte size, hence the 20. This test
    // also keeps the subtraction below from wrapping.
    if (size < 20 + 4)
        return false;
    uint32_t dataSize = ReadLittle32(&m_bytes[offset + 16]);
    if (dataSize > size - 20)
        return false;
    DwgBits bits(&m_bytes[offset + 20], dataSize);
    // Eight bits or fewer at the end are taken as padding, not as another class. The values
    // dropped in the loop still have to be read, because each one's length is known only by
    // decoding it.
    while (!bits.Overrun() && bits.BitPos() + 8 < dataSize * 8ull) {
        int number = static_cast<uint16_t>(bits.BS());
        bits.BS();
        bits.TV();
        bits.TV();
        std::u16string dxf = bits.TV();
        bits.B();
        int itemClass = static_cast<uint16_t>(bits.BS());
        if (bits.Overrun())
            break;
        std::string name(dxf.begin(), dxf.end());
        // Kept by class number, which is the type number its objects carry. The flag tells whether
        // those objects are entities, and ResolveType looks both up.
        m_classes[number] = std::make_pair(name, itemClass == 0x1F2);
    }
    return true;
}

// The map is a row of sections, each with a two-byte size that counts itself, then pairs of
// differences for handle and file offset. Pairs (5, +100) and (2, -30) give handle 5 at 100 and
// handle 7 at 70. Both sums start again at 0 in each section, and a size of 2 or less marks the
// end.
bool DwgDrawing::ReadObjectMap(size_t offset, size_t size)
{
    size_t pos = offset, end = offset + size;
    while (pos + 2 <= end) {
        uint16_t sectionSize = ReadBigEndian16(&m_bytes[pos]);
        if (sectionSize <= 2)
            break;
        if (pos + sectionSize > m_bytes.size())
            return false;
        DwgBits bits(&m_bytes[pos], sectionSize);
        // Skips the 16 bits of the section size just read.
        bits.SetBitPos(16);
        uint64_t handle = 0;
        int64_t location = 0;
        while (!bits.Overrun() && bits.BytePos() < sectionSize) {
            uint64_t h = bits.MC(false);
            int64_t l = 0;
            bits.MC(true, &l);
            if (bits.Overrun())
                break;
            handle += h;
            location += l;
            // Offsets are checked here because ReadObject uses them to index the bytes without
            // testing them again.
            if (location < 0 || static_cast<uint64_t>(location) >= m_bytes.size())
                return false;
            m_objectMap[handle] = static_cast<size_t>(location);
        }
        // Each section is followed by its CRC.
        pos += sectionSize + 2;
    }
    return !m_objectMap.empty();
}

// Numbers below 500 are fixed and keep their value. Higher ones depend on the drawing's class list
// and are translated by name. LWPOLYLINE and HATCH count as entities whatever their class flag
// says, while LAYOUT and OLE2FRAME keep the flag's answer.
int DwgDrawing::ResolveType(int type, bool& entity) const
{
    if (type < 500) {
        entity = DwgIsEntityType(type);
        return type;
    }
    auto it = m_classes.find(type);
    if (it == m_classes.end()) {
        // A number without a class is treated as an unknown object, which ReadObject then ignores.
        entity = false;
        return DwgOtherObject;
    }
    entity = it->second.second;
    const std::string& name = it->second.first;
    if (name == "LWPOLYLINE") {
        entity = true;
        return DwgLwPolyline;
    }
    if (name == "HATCH") {
        entity = true;
        return DwgHatch;
    }
    if (name == "LAYOUT")
        return DwgLayout;
    if (name == "OLE2FRAME")
        return DwgOle2Frame;
    return entity ? DwgOtherEntity : DwgOtherObject;
}

void DwgDrawing::ReadObject(uint64_t handle, size_t offset)
{
    DwgBits head(&m_bytes[offset], m_bytes.size() - offset);
    // The size does not count its own bytes, so the data starts where this reader stops. The
    // reader made below covers this one object only, so damaged values cannot run on into the
    // next.
    uint32_t size = head.MS();
    size_t start = offset + head.BytePos();
    if (head.Overrun() || size == 0 || start + size > m_bytes.size())
        return;
    DwgBits bits(&m_bytes[start], size);
    bool isEntity = false;
    int type = ResolveType(static_cast<uint16_t>(bits.BS()), isEntity);
    // Position, in bits from the start of the object's data, where its handles begin. Values and
    // handles are stored apart and read by two cursors.
    size_t handleBit = bits.RL();
    bits.H();
    // Extended data.
    for (;;) {
        // Each block is a size in bytes, a handle and the data, until a size of 0. A size that
        // jumps past the end makes the next read overrun, which ends the loop.
        int eedSize = static_cast<uint16_t>(bits.BS());
        if (eedSize == 0 || bits.Overrun())
            break;
        bits.H();
        bits.SetBitPos(bits.BitPos() + 8ull * eedSize);
    }
    if (bits.Overrun() || handleBit > size * 8ull)
        return;
    if (isEntity) {
        ReadEntity(bits, type, handle, handleBit);
        return;
    }
    int reactors = bits.BL();
    // The count drives the loop over the handles, so an absurd one is refused here.
    if (reactors < 0 || reactors > 100000)
        return;
    DwgBits refs(&m_bytes[start], size, handleBit);
    // Steps over the handles that come before an object's own ones: one, then one for each
    // reactor, then one more. It must run before any handle particular to the type is read.
    auto commonRefs = [&]() {
        refs.H();
        for (int i = 0; i < reactors; ++i)
            refs.H();
        refs.H();
    };
    switch (type) {
    case DwgBlockControl:
    case DwgLayerControl: {
        int count = bits.BL();
        if (count < 0 || count > 1000000)
            return;
        commonRefs();
        std::vector<uint64_t>& order = type == DwgBlockControl ? m_blockOrder : m_layerOrder;
        for (int i = 0; i < count && !refs.Overrun(); ++i)
            order.push_back(refs.H().value);
        // The two spaces are not part of the counted list but follow it, so they can be read only
        // after the loop.
        if (type == DwgBlockControl) {
            m_modelSpace = refs.H().value;
            m_paperSpace = refs.H().value;
        }
        break;
    }
    case DwgLayer: {
        DwgLayerRecord layer;
        layer.handle = handle;
        layer.name = bits.TV();
        bits.B();
        bits.BS();
        bits.B();
        // Bit 0 is the frozen state and bits 5 to 9 are the line-weight index: flags 0xE0 give
        // index 7 and so weight 25.
        int flags = static_cast<uint16_t>(bits.BS());
        layer.frozen = (flags & 1) != 0;
        layer.lineWeight = DwgLineWeightOf((flags & 0x3E0) >> 5);
        layer.colour = bits.BS();
        // A switched-off layer keeps its colour negative.
        layer.off = layer.colour < 0;
        if (layer.colour < 0)
            layer.colour = static_cast<int16_t>(-layer.colour);
        commonRefs();
        // Two handles that are not kept stand before the line type.
        refs.H();
        refs.H();
        layer.lineType = refs.H().Absolute(handle);
        if (!bits.Overrun())
            m_layerMap[handle] = layer;
        break;
    }
    case DwgBlockHeader: {
        DwgBlockRecord block;
        block.handle = handle;
        block.name = bits.TV();
        // These values are read only to reach the base point. The block's entities are not listed
        // from here; ReadBytes adds them later from each entity's owner.
        bits.B();
        bits.BS();
        bits.B();
        bits.B();
        bits.B();
        bits.B();
        bits.B();
        bits.B();
        block.base = bits.Point3BD();
        if (!bits.Overrun())
            m_blockMap[handle] = block;
        break;
    }
    case DwgStyle: {
        DwgStyleRecord style;
        style.name = bits.TV();
        bits.B();
        bits.BS();
        bits.B();
        bits.B();
        bits.B();
        bits.BD();
        bits.BD();
        bits.BD();
        bits.RC();
        bits.BD();
        style.fontFile = bits.TV();
        if (!bits.Overrun())
            m_styles[handle] = style;
        break;
    }
    case DwgLType: {
        std::u16string name = bits.TV();
        if (!bits.Overrun())
            m_lineTypes[handle] = name;
        break;
    }
    default: break;
    }
}

// Fills an entity from two places: its values through bits, then its handles from handleBit on. It
// is stored only when both have been read without overrun, so an early return drops the whole
// entity and no half-read one gets into m_entities.
void DwgDrawing::ReadEntity(DwgBits& bits, int type, uint64_t handle, size_t handleBit)
{
    auto entity = std::make_unique<DwgEntity>();
    DwgEntity& e = *entity;
    e.handle = handle;
    e.type = type;
    // An optional preview graphic is stepped over by its size in bytes.
    if (bits.B()) {
        uint32_t graphicSize = bits.RL();
        bits.SetBitPos(bits.BitPos() + 8ull * graphicSize);
    }
    e.entMode = static_cast<int>(bits.BB());
    int reactors = bits.BL();
    // When this is clear, two more handles stand before the layer's and have to be skipped below.
    bool noLinks = bits.B();
    e.colour = bits.BS();
    bits.BD();
    e.lineTypeFlags = static_cast<int>(bits.BB());
    int plotStyleFlags = static_cast<int>(bits.BB());
    e.invisible = (bits.BS() & 1) != 0;
    e.lineWeight = DwgLineWeightOf(bits.RC());
    if (bits.Overrun() || reactors < 0 || reactors > 100000)
        return;

    switch (type) {
    case DwgLine: {
        // Both x values come first, then both y values, and z only if it is not 0 throughout. The
        // end is coded against the start, so a level line spends just two bits on its second y.
        bool zZero = bits.B();
        e.points[0].x = bits.RD();
        e.points[1].x = bits.DD(e.points[0].x);
        e.points[0].y = bits.RD();
        e.points[1].y = bits.DD(e.points[0].y);
        if (!zZero) {
            e.points[0].z = bits.RD();
            e.points[1].z = bits.DD(e.points[0].z);
        }
        e.thickness = bits.BT();
        e.normal = bits.BE();
        break;
    }
    case DwgCircle:
    case DwgArc:
        e.points[0] = bits.Point3BD();
        e.radius = bits.BD();
        e.thickness = bits.BT();
        e.normal = bits.BE();
        if (type == DwgArc) {
            e.start = bits.BD();
            e.end = bits.BD();
        }
        break;
    case DwgPointType:
        e.points[0] = bits.Point3BD();
        e.thickness = bits.BT();
        e.normal = bits.BE();
        e.rotation = bits.BD();
        break;
    case DwgEllipse:
        e.points[0] = bits.Point3BD();
        e.axis = bits.Point3BD();
        e.normal = bits.Point3BD();
        e.ratio = bits.BD();
        e.start = bits.BD();
        e.end = bits.BD();
        break;
    case DwgText:
    case DwgAttrib:
    case DwgAttdef: {
        // A set bit means that the value is left out and the entity keeps its default. With 0x02
        // set, the second point stays equal to the first, which is why it is copied beforehand.
        int dataFlags = bits.RC();
        if (!(dataFlags & 0x01))
            e.elevation = bits.RD();
        e.points[0] = bits.Point2RD();
        e.points[0].z = e.elevation;
        e.points[1] = e.points[0];
        if (!(dataFlags & 0x02)) {
            e.points[1].x = bits.DD(e.points[0].x);
            e.points[1].y = bits.DD(e.points[0].y);
        }
        e.normal = bits.BE();
        e.thickness = bits.BT();
        if (!(dataFlags & 0x04))
            e.oblique = bits.RD();
        if (!(dataFlags & 0x08))
            e.rotation = bits.RD();
        e.height = bits.RD();
        if (!(dataFlags & 0x10))
            e.widthFactor = bits.RD();
        e.text = bits.TV();
        if (!(dataFlags & 0x20))
            bits.BS();
        if (!(dataFlags & 0x40))
            e.hAlign = bits.BS();
        if (!(dataFlags & 0x80))
            e.vAlign = bits.BS();
        if (type != DwgText) {
            e.tag = bits.TV();
            bits.BS();
            e.flags = bits.RC();
            // An invisible attribute is not drawn.
            if (e.flags & 1)
                e.invisible = true;
        }
        break;
    }
    case DwgMText:
        e.points[0] = bits.Point3BD();
        e.normal = bits.Point3BD();
        e.axis = bits.Point3BD();
        e.rectWidth = bits.BD();
        e.height = bits.BD();
        e.attachment = bits.BS();
        bits.BS();
        bits.BD();
        bits.BD();
        e.text = bits.TV();
        bits.BS();
        e.lineSpacing = bits.BD();
        bits.B();
        break;
    case DwgInsert:
    case DwgMInsert: {
        e.points[0] = bits.Point3BD();
        // The prefix shortens common scales: 3 is 1 for all axes, 2 is one value for all, 1 fixes
        // only x at 1. With 0, y and z default to x, so x = 2 and two empty differences give 2, 2,
        // 2.
        switch (bits.BB()) {
        case 3: e.scale = DwgPoint{ 1, 1, 1 }; break;
        case 1:
            e.scale.x = 1;
            e.scale.y = bits.DD(1.0);
            e.scale.z = bits.DD(1.0);
            break;
        case 2:
            e.scale.x = e.scale.y = e.scale.z = bits.RD();
            break;
        default:
            e.scale.x = bits.RD();
            e.scale.y = bits.DD(e.scale.x);
            e.scale.z = bits.DD(e.scale.x);
            break;
        }
        e.rotation = bits.BD();
        e.normal = bits.Point3BD();
        e.hasAttribs = bits.B();
        break;
    }
    case DwgVertex2d: {
        e.flags = bits.RC();
        e.points[0] = bits.Point3BD();
        double startWidth = bits.BD();
        // A negative start width stands for both widths, and no end width follows. Reading one
        // regardless would shift the bulge.
        if (startWidth >= 0)
            bits.BD();
        e.radius = bits.BD();  // the bulge
        bits.BD();
        break;
    }
    case DwgVertex3d:
    case DwgVertexMesh:
    case DwgVertexPface:
        e.flags = bits.RC();
        e.points[0] = bits.Point3BD();
        break;
    case DwgVertexPfaceFace:
        for (int& v : e.faceVertices)
            v = bits.BS();
        break;
    case DwgPolyline2d:
        e.flags = bits.BS();
        bits.BS();
        bits.BD();
        bits.BD();
        e.thickness = bits.BT();
        e.elevation = bits.BD();
        e.normal = bits.BE();
        e.closed = (e.flags & 1) != 0;
        break;
    case DwgPolyline3d:
        bits.RC();
        e.flags = bits.RC();
        e.closed = (e.flags & 1) != 0;
        break;
    case DwgPolylineMesh:
        e.flags = bits.BS();
        bits.BS();
        e.faceVertices[0] = bits.BS();
        e.faceVertices[1] = bits.BS();
        bits.BS();
        bits.BS();
        break;
    case DwgPolylinePface:
        e.faceVertices[0] = bits.BS();
        e.faceVertices[1] = bits.BS();
        break;
    case Dwg3dFace: {
        bool noFlags = bits.B();
        bool zZero = bits.B();
        e.points[0].x = bits.RD();
        e.points[0].y = bits.RD();
        if (!zZero)
            e.points[0].z = bits.RD();
        // Each corner is coded against the one before, so they must be read in order. The z of the
        // later corners is read even when the first z is left out as 0.
        for (int i = 1; i < 4; ++i) {
            e.points[i].x = bits.DD(e.points[i - 1].x);
            e.points[i].y = bits.DD(e.points[i - 1].y);
            e.points[i].z = bits.DD(e.points[i - 1].z);
        }
        if (!noFlags)
            e.flags = bits.BS();
        break;
    }
    case DwgSolid:
    case DwgTrace:
        e.thickness = bits.BT();
        e.elevation = bits.BD();
        for (DwgPoint& p : e.points) {
            p = bits.Point2RD();
            p.z = e.elevation;
        }
        e.normal = bits.BE();
        break;
    case DwgLwPolyline: {
        int flag = static_cast<uint16_t>(bits.BS());
        // The optional values come in the order of bits 4, 8, 2, 1, not in the order of the bits'
        // size.
        if (flag & 4)
            bits.BD();
        if (flag & 8)
            e.elevation = bits.BD();
        if (flag & 2)
            e.thickness = bits.BD();
        if (flag & 1)
            e.normal = bits.Point3BD();
        int count = bits.BL();
        int bulges = (flag & 16) ? bits.BL() : 0;
        int widths = (flag & 32) ? bits.BL() : 0;
        // A vertex needs at least two differences of two bits each, a bulge two bits and a width
        // pair four. Counts that cannot fit in what is left are refused before anything is stored.
        // The min keeps the subtraction from wrapping.
        size_t leftBits = bits.Size() * 8 - std::min(bits.Size() * 8, bits.BitPos());
        if (count < 0 || bulges < 0 || widths < 0 || static_cast<size_t>(count) * 4 > leftBits ||
            static_cast<size_t>(bulges) * 2 > leftBits || static_cast<size_t>(widths) * 4 > leftBits)
            return;
        e.closed = (flag & 512) != 0;
        for (int i = 0; i < count && !bits.Overrun(); ++i) {
            DwgPoint p;
            // The first vertex is stored in full, each later one as a difference from its
            // predecessor.
            if (i == 0) {
                p = bits.Point2RD();
            } else {
                p.x = bits.DD(e.vertices.back().x);
                p.y = bits.DD(e.vertices.back().y);
            }
            p.z = e.elevation;
            e.vertices.push_back(p);
        }
        // The widths that may follow are not read. That does no harm to the handles, which are
        // read from their own position.
        for (int i = 0; i < bulges && !bits.Overrun(); ++i)
            e.bulges.push_back(bits.BD());
        break;
    }
    case DwgSpline: {
        // Bit 2 brings the fit data and bit 1 the knots and control points. The counts are read
        // here, but the lists themselves come later: knots, control points, then fit points.
        int scenario = bits.BL();
        e.degree = bits.BL();
        int fitCount = 0, knotCount = 0, controlCount = 0;
        bool weighted = false;
        if (scenario & 2) {
            e.fitTolerance = bits.BD();
            e.startTangent = bits.Point3BD();
            e.endTangent = bits.Point3BD();
            fitCount = bits.BL();
        }
        if (scenario & 1) {
            e.rational = bits.B();
            e.closed = bits.B();
            e.periodic = bits.B();
            e.knotTolerance = bits.BD();
            e.controlTolerance = bits.BD();
            knotCount = bits.BL();
            controlCount = bits.BL();
            weighted = bits.B();
        }
        size_t leftBits = bits.Size() * 8 - std::min(bits.Size() * 8, bits.BitPos());
        // A point takes at least three values of two bits, so 6 bits, and a knot at least 2.
        if (fitCount < 0 || knotCount < 0 || controlCount < 0 ||
            static_cast<size_t>(fitCount) * 6 > leftBits ||
            static_cast<size_t>(knotCount) * 2 > leftBits ||
            static_cast<size_t>(controlCount) * 6 > leftBits)
            return;
        for (int i = 0; i < knotCount && !bits.Overrun(); ++i)
            e.knots.push_back(bits.BD());
        for (int i = 0; i < controlCount && !bits.Overrun(); ++i) {
            e.vertices.push_back(bits.Point3BD());
            // A weight follows its own point directly, so weights and vertices stay in step.
            if (weighted)
                e.weights.push_back(bits.BD());
        }
        for (int i = 0; i < fitCount && !bits.Overrun(); ++i)
            e.fitPoints.push_back(bits.Point3BD());
        // A spline stored by fit points alone has no control points at this stage.
        if (e.vertices.empty() && !bits.Overrun())
            DwgFitSpline(e);
        break;
    }
    default: break;
    }
    if (bits.Overrun())
        return;

    // The second reader starts with a clear overrun flag and leaves the first where it was.
    // Handles have no labels, so the optional ones must be read or skipped exactly as the flags
    // say, or the layer and those after it would be taken from the wrong place.
    DwgBits refs(bits, handleBit);
    if (e.entMode == 0)
        e.owner = refs.H().Absolute(handle);
    for (int i = 0; i < reactors; ++i)
        refs.H();
    refs.H();
    if (!noLinks) {
        refs.H();
        refs.H();
    }
    e.layer = refs.H().Absolute(handle);
    // Only the value 3 means that a line type handle is stored; otherwise the flags alone describe
    // the line type.
    if (e.lineTypeFlags == 3)
        e.lineType = refs.H().Absolute(handle);
    if (plotStyleFlags == 3)
        refs.H();
    // The type's own handles come last: the style for texts and the block for inserts. Dimensions
    // have one other handle before their block.
    switch (type) {
    case DwgText:
    case DwgAttrib:
    case DwgAttdef:
    case DwgMText: e.style = refs.H().Absolute(handle); break;
    case DwgInsert:
    case DwgMInsert: e.block = refs.H().Absolute(handle); break;
    case DwgDimOrdinate:
    case DwgDimLinear:
    case DwgDimAligned:
    case DwgDimAng3Pt:
    case DwgDimAng2Ln:
    case DwgDimRadius:
    case DwgDimDiameter:
        refs.H();
        e.block = refs.H().Absolute(handle);
        break;
    default: break;
    }
    if (refs.Overrun())
        return;
    m_entities[handle] = std::move(entity);
}

// Gives null for an unknown handle, also when the object was in the file but was dropped while
// reading.
const DwgEntity* DwgDrawing::Entity(uint64_t handle) const
{
    auto it = m_entities.find(handle);
    return it == m_entities.end() ? nullptr : it->second.get();
}

const DwgLayerRecord* DwgDrawing::Layer(uint64_t handle) const
{
    auto it = m_layerMap.find(handle);
    return it == m_layerMap.end() ? nullptr : &it->second;
}

const DwgBlockRecord* DwgDrawing::Block(uint64_t handle) const
{
    // Searches the finished list, so a block that was read but is missing from the table's order
    // is not found.
    for (const DwgBlockRecord& block : m_blocks)
        if (block.handle == handle)
            return &block;
    return nullptr;
}

const DwgStyleRecord* DwgDrawing::Style(uint64_t handle) const
{
    auto it = m_styles.find(handle);
    return it == m_styles.end() ? nullptr : &it->second;
}

std::u16string DwgDrawing::LineTypeName(uint64_t handle) const
{
    auto it = m_lineTypes.find(handle);
    // An unknown handle gives an empty name.
    return it == m_lineTypes.end() ? std::u16string() : it->second;
}

// Lists only entities that name their owner themselves; those marked as lying in model or paper
// space are found through the block's entity list. The vector is a copy, but its pointers still
// belong to the drawing.
std::vector<const DwgEntity*> DwgDrawing::Children(uint64_t owner) const
{
    auto it = m_children.find(owner);
    return it == m_children.end() ? std::vector<const DwgEntity*>() : it->second;
}
