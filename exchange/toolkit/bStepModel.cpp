/*
 * Turns instances into flat byte records and back, and decides when a block exists as objects and
 * when as packed bytes. Get pins a block, which expands it; Release does not unpin it but notes
 * the pin in the recent list, and the pin is given back when the block drops off that list or
 * ReleaseAll runs. A block whose pins reach zero is packed and its objects are deleted, so a
 * pointer from Get must not be used after its Release. The binary file stores the packed blocks as
 * they are, and loading leaves their decoding to the first use.
 */
#include "exchange/toolkit/bStepModel.h"

#include <cstring>
#include <new>

#include "exchange/toolkit/bFile.h"

bStepParam::~bStepParam()
{
    // A parameter owns its typed instance. The destructor is defined here because bStepInstance is
    // still incomplete where the header declares bStepParam.
    delete typed;
}

int32_t bStepTypeIndex::At(int32_t i) const
{
    if (i < 0 || i >= numbers.Count())
        return -1;
    return const_cast<bIntList&>(numbers).At(i);
}

// ---- instance records --------------------------------------------------------------

namespace {

// Deeper nesting than this is refused when reading.
constexpr int32_t bStepMaxDepth = 64;

void bAppendInstance(bStream& s, bStepInstance& instance);

void bAppendParam(bStream& s, bStepParam& p)
{
    // A record is the kind followed by what that kind needs; Unset has nothing more. bReadParam
    // must read the same fields in the same order.
    s.Append(&p.kind, 4);
    switch (p.kind) {
    case bStepParam::Simple:
    case bStepParam::Reference:
    case bStepParam::Enumeration:
    case bStepParam::Derived:
        s.AppendValueRecord(p.value);
        break;
    case bStepParam::Typed:
        if (p.typed)
            bAppendInstance(s, *p.typed);
        else {
            // The reader expects an instance record after a Typed kind, so a null one is written
            // as number -1, type -1 and 0 parameters, 12 bytes in all.
            bStepInstance empty;
            bAppendInstance(s, empty);
        }
        break;
    case bStepParam::List: {
        const int32_t n = p.members.Count();
        s.Append(&n, 4);
        for (int32_t i = 0; i < n; ++i)
            bAppendParam(s, *p.members.At(i));
        break;
    }
    default:
        break;
    }
}

void bAppendInstance(bStream& s, bStepInstance& instance)
{
    s.Append(&instance.number, 4);
    s.Append(&instance.type, 4);
    const int32_t n = instance.params.Count();
    s.Append(&n, 4);
    for (int32_t i = 0; i < n; ++i)
        bAppendParam(s, *instance.params.At(i));
}

bool bReadInstance(bStream& s, uint64_t& p, bStepInstance& instance, int32_t depth);

bool bReadParam(bStream& s, uint64_t& p, bStepParam& param, int32_t depth)
{
    if (!s.ReadAt(&param.kind, 4, p))
        return false;
    switch (param.kind) {
    case bStepParam::Simple:
    case bStepParam::Reference:
    case bStepParam::Enumeration:
    case bStepParam::Derived:
        s.ReadValueRecord(param.value, p);
        return true;
    case bStepParam::Typed:
        param.typed = new (std::nothrow) bStepInstance();
        return param.typed && depth < bStepMaxDepth && bReadInstance(s, p, *param.typed, depth + 1);
    case bStepParam::List: {
        int32_t n = 0;
        // A member takes at least the 4 bytes of its kind, so with 100 bytes left a count above 25
        // cannot be right and is refused before the loop allocates anything.
        if (!s.ReadAt(&n, 4, p) || n < 0 || uint64_t(n) * 4 > s.used - p || depth >= bStepMaxDepth)
            return false;
        for (int32_t i = 0; i < n; ++i) {
            bStepParam* m = new (std::nothrow) bStepParam();
            if (!m)
                return false;
            // The member joins the list before it is read, so a failure further down leaves it
            // with its parent.
            param.members.InsertAt(m, -1);
            if (!bReadParam(s, p, *m, depth + 1))
                return false;
        }
        return true;
    }
    case bStepParam::Unset:
        return true;
    default:
        return false;
    }
}

bool bReadInstance(bStream& s, uint64_t& p, bStepInstance& instance, int32_t depth)
{
    int32_t n = 0;
    if (!s.ReadAt(&instance.number, 4, p) || !s.ReadAt(&instance.type, 4, p) || !s.ReadAt(&n, 4, p))
        return false;
    if (n < 0 || uint64_t(n) * 4 > s.used - p)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        bStepParam* param = new (std::nothrow) bStepParam();
        if (!param)
            return false;
        instance.params.InsertAt(param, -1);
        if (!bReadParam(s, p, *param, depth))
            return false;
    }
    return true;
}

} // namespace

// ---- blocks ------------------------------------------------------------------------

bStepBlock::bStepBlock(int32_t firstNumber, int32_t slotCount)
    : pins(0), isPacked(false), first(firstNumber), count(0), size(slotCount)
{
}

// Without rebuild, existing records are reused and the slots are thrown away. Instances changed or
// added since the block was expanded therefore reach the packed form only with rebuild set. Empty
// slots are not written; the number inside a record tells Expand where it goes.
void bStepBlock::Pack(bool rebuild)
{
    if (isPacked)
        return;
    if (rebuild || packed.used == 0) {
        packed.Reset();
        for (int32_t i = 0; i < slots.Count(); ++i)
            if (slots.At(i))
                bAppendInstance(packed, *slots.At(i));
    }
    packed.Pack();
    slots.DeleteAll();
    isPacked = true;
}

void bStepBlock::Expand()
{
    if (!isPacked)
        return;
    packed.Unpack();
    slots.DeleteAll();
    slots.AppendNulls(size);
    uint64_t p = 0;
    for (int32_t i = 0; i < count; ++i) {
        bStepInstance* instance = new (std::nothrow) bStepInstance();
        if (!instance)
            break;
        // Reading stops at the first record that is damaged or numbered outside this block; the
        // slots not yet filled stay null, and Get returns null for them.
        if (!bReadInstance(packed, p, *instance, 0) || instance->number < first
            || instance->number >= first + size) {
            delete instance;
            break;
        }
        // In the block that starts at 2000, instance 2345 goes to slot 345. If a number occurs
        // twice, the later record replaces the earlier one.
        bStepInstance*& slot = slots.At(instance->number - first);
        delete slot;
        slot = instance;
    }
    isPacked = false;
}

void bStepBlock::Pin()
{
    if (pins == 0)
        Expand();
    ++pins;
}

void bStepBlock::Unpin(bool rebuild, int32_t n)
{
    // n may be more than 1, because the recent list gives back the pins it has gathered for a
    // block in one call.
    pins -= n;
    if (pins <= 0) {
        pins = 0;
        Pack(rebuild);
    }
}

// ---- the store ---------------------------------------------------------------------

bStepStore::bStepStore() : recentCount(0), blockSize(1000)
{
    std::memset(recent, 0, sizeof recent);
    std::memset(recentPins, 0, sizeof recentPins);
}

// Takes ownership in every case: an instance that cannot be stored is deleted.
void bStepStore::Add(bStepInstance* instance)
{
    if (!instance || instance->number < 0) {
        delete instance;
        return;
    }
    const int32_t b = instance->number / blockSize;
    // Blocks are found by position, so the ones before b must exist even if they stay empty: 2345
    // / 1000 is 2, which needs blocks 0, 1 and 2.
    while (blocks.Count() <= b) {
        const int32_t i = blocks.Count();
        bStepBlock* block = new (std::nothrow) bStepBlock(i * blockSize, blockSize);
        if (!block) {
            delete instance;
            return;
        }
        blocks.InsertAt(block, -1);
        if (blocks.Count() != i + 1) {
            delete instance;
            return;
        }
    }
    bStepBlock* block = blocks.At(b);
    if (block->isPacked)
        block->Expand();
    if (block->slots.Count() == 0)
        block->slots.AppendNulls(blockSize);
    bStepInstance*& slot = block->slots.At(instance->number - block->first);
    // A number that is already present is replaced and not counted again, so count stays the
    // number of filled slots, which Expand uses as its number of records.
    if (slot)
        delete slot;
    else
        ++block->count;
    slot = instance;
    if (block->count >= block->size)
        block->Pack(true);
}

bStepInstance* bStepStore::Get(int32_t number)
{
    if (number < 0)
        return nullptr;
    const int32_t b = number / blockSize;
    bStepBlock* block = blocks.At(b);
    if (!block)
        return nullptr;
    block->Pin();
    bStepInstance* instance = block->slots.At(number - block->first);
    // The caller gets no pointer to release here, so the pin just taken is handed to the recent
    // list at once.
    if (!instance || instance->number < 0) {
        Touch(b);
        return nullptr;
    }
    return instance;
}

// Finds the block from the number, so pass only instances that came from Get, with their number
// unchanged.
void bStepStore::Release(bStepInstance* instance)
{
    if (instance && instance->number != 0)
        Touch(instance->number / blockSize);
    else if (instance)
        Touch(0);
}

void bStepStore::Touch(int32_t b)
{
    if (b < 0 || b >= blocks.Count())
        return;
    // The list runs from least to most recently used. With blocks 3, 7, 9 and pins 1, 2, 1,
    // touching 7 moves one entry down and gives 3, 9, 7 with pins 1, 1, 3.
    for (int32_t i = 0; i < recentCount; ++i) {
        if (recent[i] != b)
            continue;
        const int32_t pins = recentPins[i] + 1;
        std::memmove(recent + i, recent + i + 1, size_t(recentCount - i - 1) * 4);
        std::memmove(recentPins + i, recentPins + i + 1, size_t(recentCount - i - 1) * 4);
        recent[recentCount - 1] = b;
        recentPins[recentCount - 1] = pins;
        return;
    }
    // The oldest block gives back the pins noted for it. If it has 3 pins and 2 are noted, one
    // instance is still in use and the block stays expanded.
    if (recentCount == RecentMax) {
        bStepBlock* oldest = blocks.At(recent[0]);
        if (oldest)
            oldest->Unpin(false, recentPins[0]);
        std::memmove(recent, recent + 1, size_t(RecentMax - 1) * 4);
        std::memmove(recentPins, recentPins + 1, size_t(RecentMax - 1) * 4);
        --recentCount;
    }
    recent[recentCount] = b;
    recentPins[recentCount] = 1;
    ++recentCount;
}

void bStepStore::ReleaseAll()
{
    for (int32_t i = 0; i < recentCount; ++i)
        if (bStepBlock* block = blocks.At(recent[i]))
            block->Unpin(false, recentPins[i]);
    recentCount = 0;
}

// ---- the model ---------------------------------------------------------------------

bStepModel::bStepModel() : error(false)
{
    // Names that differ only in case share one index, so types can be compared as integers.
    names.SetIgnoreCase(true);
}

bStepModel::~bStepModel()
{
    store.blocks.DeleteAll();
    typeIndex.DeleteAll();
}

void bStepModel::Clear()
{
    store.blocks.DeleteAll();
    // The list holds block positions, which would otherwise refer to the blocks of the next model.
    // The type entries are emptied but kept, so registrations made before a read still apply.
    store.recentCount = 0;
    for (int32_t i = 0; i < typeIndex.Count(); ++i)
        typeIndex.At(i)->numbers.Clear();
}

void bStepModel::AddInstance(bStepInstance* instance)
{
    if (!instance)
        return;
    // The type list is filled first, because store.Add may pack or delete the instance, after
    // which its fields can no longer be read.
    if (bStepTypeIndex* entry = FindTypeIndex(instance->type))
        if (instance->number >= 0)
            entry->numbers.Append(instance->number);
    store.Add(instance);
}

bStepTypeIndex* bStepModel::FindTypeIndex(int32_t type)
{
    for (int32_t i = 0; i < typeIndex.Count(); ++i)
        if (typeIndex.At(i)->type == type)
            return typeIndex.At(i);
    return nullptr;
}

bStepTypeIndex* bStepModel::AddTypeIndex(int32_t type)
{
    bStepTypeIndex* entry = FindTypeIndex(type);
    if (entry)
        return entry;
    entry = new (std::nothrow) bStepTypeIndex(type);
    if (entry)
        typeIndex.InsertAt(entry, -1);
    return FindTypeIndex(type);
}

// Adds to the lists without emptying them, so it suits a model from LoadBinary, which fills none.
// After Read, types registered beforehand would get their numbers twice.
void bStepModel::BuildTypeIndexes()
{
    for (int32_t b = 0; b < store.blocks.Count(); ++b) {
        bStepBlock* block = store.blocks.At(b);
        if (!block)
            continue;
        block->Pin();
        for (int32_t i = 0; i < block->slots.Count(); ++i) {
            bStepInstance* instance = block->slots.At(i);
            if (instance)
                if (bStepTypeIndex* entry = FindTypeIndex(instance->type))
                    entry->numbers.Append(instance->number);
        }
        block->Unpin(false, 1);
    }
}

int bStepModel::SaveBinary(const char16_t* path)
{
    bFile file(path);
    if (!file.Open(bFile::Write)) {
        error = true;
        return 0;
    }
    const int32_t zero = 0;
    if (file.Transfer(const_cast<int32_t*>(&zero), 4) != 4) {
        error = true;
        file.Close();
        return 0;
    }
    names.Save(file);
    int32_t blockSize = store.blockSize;
    int32_t blockCount = store.blocks.Count();
    file.Transfer(&blockSize, 4);
    file.Transfer(&blockCount, 4);
    for (int32_t b = 0; b < blockCount; ++b) {
        bStepBlock* block = store.blocks.At(b);
        if (!block->isPacked)
            block->Pack(true);
        block->packed.Pack();
        uint64_t size = block->packed.Size();
        // The length covers the data and the count after it: 500 bytes of data give 504, and
        // LoadBinary checks this relation.
        uint64_t length = size + 4;
        file.Transfer(&length, 8);
        file.Transfer(&size, 8);
        if (size)
            file.Transfer(block->packed.block.data, size);
        file.Transfer(&block->count, 4);
    }
    return file.Close();
}

int bStepModel::LoadBinary(const char16_t* path)
{
    Clear();
    bFile file(path);
    if (!file.Open(bFile::Read)) {
        error = true;
        return 0;
    }
    int32_t marker = -1;
    bool ok = file.Transfer(&marker, 4) == 4 && marker == 0 && names.Load(file);
    int32_t blockSize = 0, blockCount = 0;
    ok = ok && file.Transfer(&blockSize, 4) == 4 && file.Transfer(&blockCount, 4) == 4;
    // Each block takes at least 20 bytes of the file.
    ok = ok && blockSize > 0 && blockSize <= 1000000 && blockCount >= 0
         && uint64_t(blockCount) * 20 <= file.Size();
    if (ok)
        store.blockSize = blockSize;
    for (int32_t b = 0; ok && b < blockCount; ++b) {
        uint64_t length = 0, size = 0;
        int32_t count = 0;
        ok = file.Transfer(&length, 8) == 8 && file.Transfer(&size, 8) == 8 && size <= file.Size()
             && length == size + 4;
        bStepBlock* block = ok ? new (std::nothrow) bStepBlock(b * blockSize, blockSize) : nullptr;
        if (!block)
            break;
        // The block joins the store before its data is read, so the Clear after a failure removes
        // it too.
        store.blocks.InsertAt(block, -1);
        if (size) {
            block->packed.block.Resize(size);
            ok = block->packed.block.size == size && file.Transfer(block->packed.block.data, size) == size;
        }
        ok = ok && file.Transfer(&count, 4) == 4 && count >= 0 && count <= blockSize;
        // Marks the bytes as packed data, so that Expand unpacks them first. The records
        // themselves are not checked until then.
        block->packed.packed = 1;
        block->packed.used = size;
        block->isPacked = true;
        block->count = count;
    }
    file.Close();
    if (!ok) {
        Clear();
        error = true;
        return 0;
    }
    return 1;
}
