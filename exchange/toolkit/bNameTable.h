// bNameTable: the names of a toolkit document (tags, attributes, STEP type
// names), each held once in a stream and named by its id; may ignore the
// case of A-Z.
#ifndef VOK_EXCHANGE_TOOLKIT_BNAMETABLE_H
#define VOK_EXCHANGE_TOOLKIT_BNAMETABLE_H

#include <cstdint>

#include "exchange/toolkit/bStream.h"
#include "exchange/toolkit/bText.h"

class bFile;

class bNameTable
{
public:
    bNameTable() { Init(); }
    bNameTable(const bNameTable&) = delete;
    bNameTable& operator=(const bNameTable&) = delete;

    void Init();
    void Reset();
    void SetIgnoreCase(bool on);
    bool IgnoresCase() const { return names.spare != 0; }
    int32_t Count() const { return count; }
    int32_t Find(const char16_t* name);
    int32_t Add(const char16_t* name);
    int32_t FindOrAdd(const char16_t* name);
    bText NameOf(int32_t id);
    void Save(bFile& file);
    // False when the table cannot be read whole.
    bool Load(bFile& file);

private:
    int32_t count;
    uint64_t used;
    bStream names;
};

#endif
