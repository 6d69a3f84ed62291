// bStepModel: the entity instances of one STEP exchange structure, held in
// blocks of 1,000 numbers that are packed when not in use (a list of the 100
// most recently used stays expanded), with per-type lists of numbers, the
// exchange-file reader and writer and a binary model file.
#ifndef VOK_EXCHANGE_TOOLKIT_BSTEPMODEL_H
#define VOK_EXCHANGE_TOOLKIT_BSTEPMODEL_H

#include <cstdint>

#include "exchange/toolkit/bIntList.h"
#include "exchange/toolkit/bNameTable.h"
#include "exchange/toolkit/bPtrArray.h"
#include "exchange/toolkit/bStream.h"
#include "exchange/toolkit/bValue.h"

class bStepInstance;

class bStepParam
{
public:
    enum : int32_t { Unset = 0, Simple = 1, Reference = 2, Enumeration = 3, Typed = 4, Derived = 5,
                     List = 6, Reading = -1 };

    bStepParam() : kind(Reading), typed(nullptr) {}
    ~bStepParam();
    bStepParam(const bStepParam&) = delete;
    bStepParam& operator=(const bStepParam&) = delete;

    bText ValueText() const { return value.ToText(false); }
    bool IsString() const { return kind == Simple && value.Kind() == bValue::KindText; }
    bool IsNumber() const { return kind == Simple && value.Kind() != bValue::KindText; }

    int32_t kind;
    bValue value;
    bStepInstance* typed;
    bPtrArray<bStepParam> members;
};

class bStepInstance
{
public:
    bStepInstance(int32_t number = -1, int32_t type = -1) : number(number), type(type) {}
    bStepInstance(const bStepInstance&) = delete;
    bStepInstance& operator=(const bStepInstance&) = delete;

    int32_t ParamCount() const { return params.Count(); }
    // Parameter i counted from 0; null out of range.
    bStepParam* Param(int32_t i) { return params.At(i); }

    int32_t number;
    int32_t type;
    bPtrArray<bStepParam> params;
};

class bStepBlock
{
public:
    bStepBlock(int32_t first, int32_t size);
    void Pack(bool rebuild);
    void Expand();
    void Pin();
    void Unpin(bool rebuild, int32_t n);

    bPtrArray<bStepInstance> slots;
    bStream packed;
    int32_t pins;
    bool isPacked;
    int32_t first;
    int32_t count;
    int32_t size;
};

class bStepStore
{
public:
    static constexpr int32_t RecentMax = 100;

    bStepStore();
    void Add(bStepInstance* instance);
    bStepInstance* Get(int32_t number);
    void Release(bStepInstance* instance);
    void Touch(int32_t block);
    void ReleaseAll();

    int32_t recent[RecentMax];
    int32_t recentPins[RecentMax];
    int32_t recentCount;
    int32_t blockSize;
    bPtrArray<bStepBlock> blocks;
};

class bStepTypeIndex
{
public:
    explicit bStepTypeIndex(int32_t type) : type(type) {}
    int32_t Count() const { return numbers.Count(); }
    int32_t At(int32_t i) const;

    int32_t type;
    bIntList numbers;
};

// The percentage done, a cancel flag the callback may set, the caller's data.
typedef void (*bStepProgress)(double percent, int32_t* cancel, void* data);

class bStepModel
{
public:
    bStepModel();
    ~bStepModel();
    bStepModel(const bStepModel&) = delete;
    bStepModel& operator=(const bStepModel&) = delete;

    void Clear();
    void AddInstance(bStepInstance* instance);
    bStepInstance* GetInstance(int32_t number) { return store.Get(number); }
    void ReleaseInstance(bStepInstance* instance) { store.Release(instance); }
    void ReleaseAll() { store.ReleaseAll(); }
    int32_t Capacity() const { return store.blockSize * store.blocks.Count(); }
    bStepTypeIndex* AddTypeIndex(int32_t type);
    bStepTypeIndex* FindTypeIndex(int32_t type);
    void BuildTypeIndexes();

    int SaveBinary(const char16_t* path);
    int LoadBinary(const char16_t* path);
    // 1 when DATA; and ENDSEC; were read without error.
    int Read(const char16_t* path, const char16_t* zipExtension, bStepProgress progress, void* data);
    // 0 when the file cannot be made or a write failed.
    int Write(const char16_t* path, const char16_t* zipExtension, bStepProgress progress, void* data);

    bText InstanceText(bStepInstance* instance);
    bText ParamText(bStepParam* param);
    // The diagnostic of the last syntax error of a read.
    const bText& ErrorText() const { return errorText; }

    bool error;
    bNameTable names;
    bStepStore store;
    bPtrArray<bStepTypeIndex> typeIndex;
    bText errorText;
};

#endif
