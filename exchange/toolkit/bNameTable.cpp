/*
 * Stores names back to back as zero-terminated 16-bit strings; a name's id is its place in that
 * row, so lookups walk the text from the start. The filled length in bytes is held in both used
 * and names.used, while the block is kept larger to leave room. FindOrAdd and NameOf expand a
 * packed stream before reading it, whereas Find and Add answer -1 for one. Save and Load move the
 * same fields in the same order.
 */
#include "exchange/toolkit/bNameTable.h"

#include <cstring>

#include "exchange/toolkit/bFile.h"

namespace {

char16_t bFold(char16_t c, bool ignoreCase)
{
    return ignoreCase && c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

} // namespace

void bNameTable::Init()
{
    count = 0;
    used = 0;
    names.Init();
}

void bNameTable::Reset()
{
    // The ignore-case flag lives in names.spare, so it is carried across the reset of the stream.
    const int32_t keep = names.spare;
    names.Reset();
    names.spare = keep;
    count = 0;
    used = 0;
}

void bNameTable::SetIgnoreCase(bool on)
{
    // Stored names could become equal once case is ignored, such as ab and AB under two ids, so
    // the setting can change only while the table is empty.
    if (count == 0)
        names.spare = on ? 1 : 0;
}

int32_t bNameTable::Find(const char16_t* name)
{
    if (!name || !*name || names.IsPacked())
        return -1;
    const bool ignoreCase = IgnoresCase();
    const char16_t* p = static_cast<const char16_t*>(names.block.data);
    const uint64_t chars = used / 2;
    uint64_t at = 0;
    for (int32_t id = 0; id < count && at < chars; ++id) {
        uint64_t k = 0;
        while (at + k < chars && p[at + k] && name[k]
               && bFold(p[at + k], ignoreCase) == bFold(name[k], ignoreCase))
            ++k;
        // Both strings must end at the same place, so ab does not match abc.
        if (at + k < chars && !p[at + k] && !name[k])
            return id;
        while (at < chars && p[at])
            ++at;
        ++at;
    }
    return -1;
}

int32_t bNameTable::Add(const char16_t* name)
{
    if (!name || !*name || names.IsPacked())
        return -1;
    uint64_t n = 0;
    while (name[n])
        ++n;
    const uint64_t bytes = (n + 1) * 2;
    // Rounds up to a multiple of 4096 strictly above the need: 4090 bytes in use plus 6 new ones
    // give 8192.
    const uint64_t size = ((used + bytes) / 4096 + 1) * 4096;
    names.block.Resize(size);
    if (names.block.size != size)
        return -1;
    std::memcpy(names.block.At(0) + used, name, size_t(bytes));
    used += bytes;
    names.used = used;
    return count++;
}

int32_t bNameTable::FindOrAdd(const char16_t* name)
{
    if (names.IsPacked()) {
        names.Unpack();
        names.block.Resize(((used) / 4096 + 1) * 4096);
    }
    const int32_t id = Find(name);
    return id >= 0 ? id : Add(name);
}

bText bNameTable::NameOf(int32_t id)
{
    if (names.IsPacked()) {
        names.Unpack();
        names.block.Resize(((used) / 4096 + 1) * 4096);
    }
    if (id < 0 || id >= count)
        return bText();
    const char16_t* p = static_cast<const char16_t*>(names.block.data);
    const uint64_t chars = used / 2;
    uint64_t at = 0;
    for (int32_t i = 0; i < id && at < chars; ++i) {
        while (at < chars && p[at])
            ++at;
        ++at;
    }
    bText out;
    uint64_t end = at;
    while (end < chars && p[end])
        ++end;
    if (at < chars)
        out.SetChars(p + at, int32_t(end - at));
    return out;
}

void bNameTable::Save(bFile& file)
{
    names.used = used;
    names.Pack();
    file.Transfer(&used, 8);
    file.Transfer(&count, 4);
    int32_t flag = names.packed;
    file.Transfer(&flag, 4);
    uint64_t size = names.block.size;
    file.Transfer(&size, 8);
    if (size)
        file.Transfer(names.block.data, size);
    // Expands the text again and restores the spare room, so the table can be used after saving.
    names.Unpack();
    names.block.Resize((used / 4096 + 1) * 4096);
    names.used = used;
}

bool bNameTable::Load(bFile& file)
{
    Reset();
    uint64_t u = 0, size = 0;
    int32_t c = 0, flag = 0;
    if (file.Transfer(&u, 8) != 8 || file.Transfer(&c, 4) != 4 || file.Transfer(&flag, 4) != 4
        || file.Transfer(&size, 8) != 8)
        return false;
    if (c < 0 || size > file.Size() || (!flag && u > size))
        return false;
    if (size) {
        names.block.Resize(size);
        if (names.block.size != size || file.Transfer(names.block.data, size) != size) {
            Reset();
            return false;
        }
    }
    names.used = size;
    names.packed = flag ? 1 : 0;
    if (flag && !names.Unpack()) {
        Reset();
        return false;
    }
    // The expanded text must cover the u bytes the header announced; otherwise the table is left
    // empty.
    if (names.used < u) {
        Reset();
        return false;
    }
    used = u;
    count = c;
    names.block.Resize((used / 4096 + 1) * 4096);
    names.used = used;
    return true;
}
