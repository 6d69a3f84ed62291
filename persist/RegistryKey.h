// RegistryKey: a registry key named by a path text beginning with a root name,
// opened on demand, with typed value access, enumeration and deletion.
#ifndef VOK_PERSIST_REGISTRYKEY_H
#define VOK_PERSIST_REGISTRYKEY_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

struct HKEY__;
class RegistryValue;

class RegistryKey
{
public:
    // Open flags.
    static constexpr uint32_t OpenRead = 1;
    static constexpr uint32_t OpenWrite = 2;
    static constexpr uint32_t OpenCreate = 4;
    // The usual flags of callers: read, or write and create.
    static constexpr uint32_t ForReading = OpenRead;
    static constexpr uint32_t ForWriting = OpenWrite | OpenCreate;

    // Access rights of read and write opens.
    static constexpr uint32_t ReadAccess = 0x20019;
    static constexpr uint32_t WriteAccess = 0x4001F;

    // A path such as "HKEY_CURRENT_USER\Software\X" ('/' separators allowed).
    // With flags other than 0 the key is opened at once and stays open until
    // it is destroyed; a read open that fails under HKEY_CURRENT_USER is
    // tried under HKEY_LOCAL_MACHINE. A path without a known root name gives
    // a key that never opens.
    RegistryKey(const char16_t* path, uint32_t flags);
    // The key's name, a backslash and the sub-path, under the same root. Not a
    // child of the given key.
    RegistryKey(const RegistryKey& key, const char16_t* subPath, uint32_t flags);
    ~RegistryKey();

    // ---- opening -------------------------------------------------------------
    // Opens (or, with OpenCreate, creates) the key unless it is open already
    // and counts one open level; returns the handle, null when not open.
    HKEY__* Open(uint32_t flags);
    // Creates the key under its root for writing and counts one open level.
    HKEY__* Create();
    // Ends one open level; the handle is closed at the last one.
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    bool IsAllRoots() const { return m_rootNode && !m_root; }
    HKEY__* Handle() const { return m_handle; }
    HKEY__* Root() const { return m_root; }
    const VokText& Name() const { return m_name; }
    int32_t OpenCount() const { return m_openCount; }

    // ---- values --------------------------------------------------------------
    // These reads need an open key and give empty results otherwise.
    // The value whose display name equals the name, ASCII case ignored
    // ("(Default)" is the unnamed value); the caller deletes it.
    RegistryValue* FindValue(const char16_t* name);
    VokText GetString(const char16_t* name);
    uint32_t GetDword(const char16_t* name);
    uint64_t GetQword(const char16_t* name);
    // A copy of a non-empty REG_BINARY value, freed by the caller with
    // VokHeap::Instance()->Free; null and size 0 otherwise.
    uint8_t* GetBinary(const char16_t* name, uint64_t* size);
    // The first string of a REG_MULTI_SZ value into the emptied list.
    bool GetMultiString(const char16_t* name, DynPtrArray<VokText>& list);
    bool ValueExists(const char16_t* name);

    // Writes need a key constructed for writing.
    bool SetString(const char16_t* name, const char16_t* text);
    bool SetDword(const char16_t* name, uint32_t value);
    bool SetQword(const char16_t* name, uint64_t value);
    bool SetValue(const RegistryValue& value);
    // True when the value is gone afterwards (also when it was never there).
    bool DeleteValue(const char16_t* name);

    int32_t ValueCount();
    // A new value holding the index-th value of the key, or null.
    RegistryValue* EnumValue(int32_t index);

    // ---- numbered lists --------------------------------------------------
    // String values named "number:name" become texts "name=value" in the
    // order of their numbers; returns the number of numbered values found.
    // The list owns its texts afterwards.
    int32_t ReadNumberedList(DynPtrArray<VokText>& list);
    // Replaces every string value of the key by the list's "name=value"
    // texts, named "n:name" from 1; returns the count written or -1 when an
    // old value could not be deleted. The list is left as it is.
    int32_t WriteNumberedList(DynPtrArray<VokText>& list);

    // ---- sub-keys ---------------------------------------------------------
    // Rebuilds the child nodes from the key's sub-keys; returns their count.
    int32_t EnumerateChildren();
    int32_t ChildCount() const { return m_children.Count(); }
    RegistryKey* Child(int32_t i) { return m_children.At(i); }
    RegistryKey* Parent() const { return m_parent; }
    int32_t SubKeyCount();
    RegistryKey* NextSibling() const;
    RegistryKey* PreviousSibling() const;
    // Deletes the named sub-key with everything below it.
    bool DeleteSubKey(const char16_t* name);
    bool DeleteAllSubKeys();
    VokText GetPath() const;
    // Writes the key's name and, levels deep, its sub-keys to the debug log.
    void DumpTree(int32_t levels, int32_t depth);

    // The node that stands for all five roots; its children are the roots.
    static RegistryKey* NewAllRootsNode();

private:
    struct RootNodeTag {};
    RegistryKey(RegistryKey* parent, HKEY__* root, bool enumerate, RootNodeTag);
    RegistryKey(RegistryKey* parent, const char16_t* name, bool enumerate);
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    void DeleteChildren();
    int32_t IndexInParent() const;
    bool DeleteTreeBelow();
    bool DeleteChildKey(RegistryKey* child);

    HKEY__* m_handle;
    int32_t m_openCount;
    HKEY__* m_root;
    uint32_t m_rootNode;
    uint32_t m_direct;
    RegistryKey* m_parent;
    DynPtrArray<RegistryKey> m_children;
    VokText m_name;
};

// A value read from a key or to be written to one.
class RegistryValue
{
public:
    // Registry types.
    static constexpr uint32_t TypeNone = 0;
    static constexpr uint32_t TypeString = 1;
    static constexpr uint32_t TypeBinary = 3;
    static constexpr uint32_t TypeDword = 4;
    static constexpr uint32_t TypeMultiString = 7;
    static constexpr uint32_t TypeQword = 11;

    explicit RegistryValue(const char16_t* name = nullptr, uint32_t type = TypeNone);
    ~RegistryValue();

    const VokText& Name() const { return m_name; }
    void SetName(const char16_t* name) { m_name.AssignStr(name); }
    uint32_t Type() const { return m_type; }
    void SetType(uint32_t type) { m_type = type; }
    uint64_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data; }
    uint8_t* Data() { return m_data; }

    // Replaces the data by a new buffer of length bytes (none for 0).
    void ReserveData(uint64_t length);
    void ReleaseData();
    // Keeps the first length bytes of the buffer as the data.
    void TrimData(uint64_t length);

    void SetString(const char16_t* text);
    void SetDword(uint32_t value);
    void SetQword(uint64_t value);
    void SetBinary(const void* data, uint64_t length);

    VokText GetString() const;
    uint32_t GetDword() const;
    uint64_t GetQword() const;
    // The data of a non-empty REG_BINARY value (still owned by the value).
    const uint8_t* GetBinary(uint64_t* size) const;

    VokText DisplayName() const;
    VokText DisplayText() const;

private:
    RegistryValue(const RegistryValue&) = delete;
    RegistryValue& operator=(const RegistryValue&) = delete;

    VokText m_name;
    uint32_t m_type;
    uint64_t m_size;
    uint8_t* m_data;
};

#endif
