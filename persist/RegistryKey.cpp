/*
 * Reads, writes, lists and deletes Windows registry keys and values through counted handles. A key
 * is either addressed by a root and a path, or is a tree node that is opened through its parent,
 * with an all-roots node at the top. Open and Close nest: the first Open fixes the access rights,
 * later ones share its handle, and an Open needs its Close even when it returned null. Lookups by
 * name scan the values with EnumValue, which hands over a RegistryValue to delete; the setters
 * fill a RegistryValue and pass it to SetValue.
 */
#include "persist/RegistryKey.h"
#include "persist/DebugLog.h"
#include "core/VokHeap.h"

#include <windows.h>

#include <cstring>

namespace {

struct RegistryRootName
{
    const char16_t* name;
    HKEY root;
};

// Path prefixes are tried in this order.
const RegistryRootName kRegistryRoots[] = {
    {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {u"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {u"HKEY_USERS", HKEY_USERS},
};

// The order in which the all-roots node lists its children.
const HKEY kRegistryRootOrder[] = {
    HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CURRENT_CONFIG, HKEY_USERS,
};

// SubKeyCount answers with this for the all-roots node without listing it, so it must equal the
// number of entries in kRegistryRootOrder.
const int32_t kRegistryRootCount = 5;
const DWORD kRegistryMaxKeyName = 1024;
const char16_t kRegistryDefaultName[] = u"(Default)";

const char16_t* RegistryRootNameOf(HKEY root)
{
    for (const RegistryRootName& r : kRegistryRoots) {
        if (r.root == root)
            return r.name;
    }
    return u"";
}

// Both types hold 16-bit units on Windows, so the cast leaves the text as it is.
LPCWSTR RegistryWide(const char16_t* s)
{
    return reinterpret_cast<LPCWSTR>(s);
}

// count characters of the text from the 0-based index from (to the end for -1).
VokText RegistrySlice(const VokText& text, int32_t from, int32_t count = -1)
{
    VokText out;
    // The end is cut to the text's length, so a start past the end gives an empty text. A negative
    // start still counts towards the end: from -2 with count 5 gives the first three characters.
    int32_t end = count < 0 ? text.Length() : from + count;
    if (end > text.Length())
        end = text.Length();
    for (int32_t i = from < 0 ? 0 : from; i < end; ++i)
        out.AppendChar(text.CStr()[i]);
    return out;
}

// Backslash separators, one trailing backslash dropped.
void RegistryNormaliseName(VokText& name)
{
    name.ReplaceChar(u'/', u'\\');
    name.DropLastIf(u'\\');
}

// Returns a handle the caller must close, or null on failure. An empty name is passed as null,
// which stands for the key given as under.
HKEY RegistryOpenUnder(HKEY under, const VokText& name, REGSAM access)
{
    HKEY h = nullptr;
    if (!under)
        return nullptr;
    LONG rc = RegOpenKeyExW(under, name.IsEmpty() ? nullptr : RegistryWide(name.CStr()), 0,
                            access, &h);
    return rc == ERROR_SUCCESS ? h : nullptr;
}

} // namespace

// ---- RegistryKey construction ---------------------------------------------

RegistryKey::RegistryKey(const char16_t* path, uint32_t flags)
    : m_handle(nullptr), m_openCount(0), m_root(nullptr), m_rootNode(0), m_direct(0),
      m_parent(nullptr), m_children(true)
{
    VokText rest(path);
    for (const RegistryRootName& r : kRegistryRoots) {
        int32_t n = VokStrLen(r.name);
        if (rest.Length() < n || std::memcmp(rest.CStr(), r.name, size_t(n) * 2) != 0)
            continue;
        // The root name must end at a separator or the end of the path.
        char16_t after = rest.Length() > n ? rest.CStr()[n] : 0;
        if (after != 0 && after != u'\\' && after != u'/')
            break;
        m_root = r.root;
        // Skips the root name and its separator. In HKEY_CURRENT_USER/Software/App/ the root name
        // has 17 characters, so the slice starts at index 18, and normalising leaves Software\App.
        // A path that is just the root name gives an empty name.
        m_name = RegistrySlice(rest, n + 1);
        break;
    }
    // Without a known root the path is kept as given and m_root stays null, so neither Open nor
    // Create can get a handle.
    if (m_root)
        RegistryNormaliseName(m_name);
    else
        m_name = rest;
    // m_direct records that the constructor made an Open of its own, which the destructor has to
    // undo. With flags 0 the key stays closed.
    if (flags != 0) {
        Open(flags);
        m_direct = 1;
    }
}

// Makes a separate key under the same root, without a parent link or a shared handle. Software and
// App/Data/ give Software\App\Data; the separator is added only when both parts have text.
RegistryKey::RegistryKey(const RegistryKey& key, const char16_t* subPath, uint32_t flags)
    : m_handle(nullptr), m_openCount(0), m_root(key.m_root), m_rootNode(0), m_direct(0),
      m_parent(nullptr), m_children(true), m_name(key.m_name)
{
    VokText sub(subPath);
    sub.ReplaceChar(u'/', u'\\');
    if (!m_name.IsEmpty() && !sub.IsEmpty())
        m_name.AppendChar(u'\\');
    m_name.Append(sub);
    RegistryNormaliseName(m_name);
    if (flags != 0) {
        Open(flags);
        m_direct = 1;
    }
}

// A null root makes the all-roots node; another root makes the node of that root, named after it.
// Both set m_rootNode, which keeps Create from acting on them.
RegistryKey::RegistryKey(RegistryKey* parent, HKEY__* root, bool enumerate, RootNodeTag)
    : m_handle(nullptr), m_openCount(0), m_root(root), m_rootNode(1), m_direct(0),
      m_parent(parent), m_children(true), m_name(root ? RegistryRootNameOf(root) : u"")
{
    if (enumerate)
        EnumerateChildren();
}

// An ordinary tree node holds its own name and a null root, so it can be opened only by way of its
// parent.
RegistryKey::RegistryKey(RegistryKey* parent, const char16_t* name, bool enumerate)
    : m_handle(nullptr), m_openCount(0), m_root(nullptr), m_rootNode(0), m_direct(0),
      m_parent(parent), m_children(true), m_name(name)
{
    if (enumerate)
        EnumerateChildren();
}

RegistryKey* RegistryKey::NewAllRootsNode()
{
    return new RegistryKey(nullptr, nullptr, false, RootNodeTag());
}

RegistryKey::~RegistryKey()
{
    // The constructor's Open is undone first. Once its children are gone, the node takes itself
    // out of the parent's list, and a handle still held through unmatched Opens is closed last.
    if (m_direct)
        Close();
    DeleteChildren();
    if (m_parent) {
        int32_t i = IndexInParent();
        if (i >= 0)
            m_parent->m_children.RemoveAt(i, false);
        m_parent = nullptr;
    }
    if (m_handle) {
        RegCloseKey(m_handle);
        m_handle = nullptr;
    }
}

void RegistryKey::DeleteChildren()
{
    // The parent link is cleared before the delete; otherwise the child's destructor would search
    // this list for itself.
    while (m_children.Count() > 0) {
        RegistryKey* child = m_children.RemoveAt(m_children.Count() - 1, false);
        if (child) {
            child->m_parent = nullptr;
            delete child;
        }
    }
}

int32_t RegistryKey::IndexInParent() const
{
    if (!m_parent)
        return -1;
    for (int32_t i = 0; i < m_parent->m_children.Count(); ++i) {
        if (m_parent->m_children.At(i) == this)
            return i;
    }
    return -1;
}

// ---- opening ------------------------------------------------------------

HKEY__* RegistryKey::Open(uint32_t flags)
{
    // Only the first Open does any work. The count rises even when opening failed, so callers
    // close in either case, and a nested Open after a failure returns null without trying again.
    if (!m_handle && m_openCount == 0) {
        REGSAM access = (flags & OpenWrite) ? WriteAccess : ReadAccess;
        HKEY under = nullptr;
        RegistryKey* openedParent = nullptr;
        if (m_direct) {
            under = m_root;
        } else if (m_parent && !m_parent->IsAllRoots()) {
            // The parent opens its own parent in the same way, up to a root node. Its handle is
            // needed just while this key is being opened, so that Open is undone below.
            under = m_parent->Open(OpenRead);
            openedParent = m_parent;
        } else {
            under = m_root;
        }
        if (m_rootNode) {
            // A root node stands for its root itself.
            m_handle = RegistryOpenUnder(m_root, VokText(), access);
        } else if (under) {
            m_handle = RegistryOpenUnder(under, m_name, access);
            // A key directly under HKEY_CURRENT_USER that cannot be opened is looked for under
            // HKEY_LOCAL_MACHINE, but for plain reads only: otherwise a write meant for one user
            // could land in the settings of the whole machine.
            if (!m_handle && !(flags & (OpenWrite | OpenCreate)) && under == HKEY_CURRENT_USER)
                m_handle = RegistryOpenUnder(HKEY_LOCAL_MACHINE, m_name, access);
        }
        if (openedParent)
            openedParent->Close();
        // Create counts the open itself. Going on to the increment below would count it twice, and
        // one Close would no longer release the handle.
        if (!m_handle && (flags & OpenCreate))
            return Create();
    }
    ++m_openCount;
    return m_handle;
}

HKEY__* RegistryKey::Create()
{
    // A root is needed, so tree nodes cannot be created this way. RegCreateKeyExW opens a key that
    // exists and otherwise makes it, together with missing keys along the path.
    if (!m_handle && m_openCount == 0 && m_root && !m_rootNode) {
        HKEY h = nullptr;
        LONG rc = RegCreateKeyExW(m_root, RegistryWide(m_name.CStr()), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, WriteAccess, nullptr, &h, nullptr);
        if (rc == ERROR_SUCCESS)
            m_handle = h;
    }
    ++m_openCount;
    return m_handle;
}

void RegistryKey::Close()
{
    // A surplus Close leaves the count at zero; the handle is released when the count gets there.
    if (m_openCount > 0)
        --m_openCount;
    if (m_openCount == 0 && m_handle) {
        RegCloseKey(m_handle);
        m_handle = nullptr;
    }
}

// ---- values -------------------------------------------------------------

int32_t RegistryKey::ValueCount()
{
    // Zero stands for a key without values and also for one that cannot be opened or queried.
    DWORD count = 0;
    HKEY h = Open(OpenRead);
    if (!h || RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                               nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        count = 0;
    Close();
    return int32_t(count);
}

RegistryValue* RegistryKey::EnumValue(int32_t index)
{
    RegistryValue* value = nullptr;
    HKEY h = Open(OpenRead);
    // A value that grows between the size query and the read is tried again.
    for (int attempt = 0; h && index >= 0 && attempt < 3; ++attempt) {
        DWORD maxName = 0;
        DWORD maxData = 0;
        if (RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             &maxName, &maxData, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // The reported name length leaves out the terminating zero, so one character is added: 4
        // makes a buffer of 5 characters, or 10 bytes.
        char16_t* name = static_cast<char16_t*>(
            VokHeap::Instance()->Alloc((uint64_t(maxName) + 1) * sizeof(char16_t)));
        DWORD nameChars = maxName + 1;
        RegistryValue* v = new RegistryValue();
        // The spare byte keeps the length above zero, so there is a buffer to read into even when
        // no value has data.
        v->ReserveData(uint64_t(maxData) + 1);
        DWORD type = 0;
        DWORD dataSize = maxData + 1;
        LONG rc = RegEnumValueW(h, DWORD(index), reinterpret_cast<LPWSTR>(name), &nameChars,
                                nullptr, &type, v->Data(), &dataSize);
        if (rc == ERROR_SUCCESS) {
            name[nameChars <= maxName ? nameChars : maxName] = 0;
            v->SetName(name);
            v->SetType(type);
            // dataSize now holds the bytes really read; a value without data ends with size 0 and
            // no buffer.
            v->TrimData(dataSize);
            value = v;
        } else {
            delete v;
        }
        VokHeap::Instance()->Free(name);
        // Other failures, such as an index past the last value, end the attempts and give null.
        if (value || rc != ERROR_MORE_DATA)
            break;
    }
    Close();
    return value;
}

RegistryValue* RegistryKey::FindValue(const char16_t* name)
{
    // The key must already be open. The nested Open then lets ValueCount and EnumValue share that
    // handle during the scan.
    if (!IsOpen())
        return nullptr;
    RegistryValue* found = nullptr;
    Open(OpenRead);
    int32_t count = ValueCount();
    for (int32_t i = 0; i < count && !found; ++i) {
        RegistryValue* v = EnumValue(i);
        if (!v)
            continue;
        // Going by the display name lets (Default) find the unnamed value, while a null or empty
        // name matches nothing. Values that do not match are deleted at once.
        if (v->DisplayName().EqualsNoCase(name ? name : u""))
            found = v;
        else
            delete v;
    }
    Close();
    return found;
}

VokText RegistryKey::GetString(const char16_t* name)
{
    VokText text;
    RegistryValue* v = FindValue(name);
    if (v) {
        text = v->GetString();
        delete v;
    }
    return text;
}

// Zero also stands for a missing value or one of another type; a qword is not narrowed.
uint32_t RegistryKey::GetDword(const char16_t* name)
{
    uint32_t n = 0;
    RegistryValue* v = FindValue(name);
    if (v) {
        n = v->GetDword();
        delete v;
    }
    return n;
}

uint64_t RegistryKey::GetQword(const char16_t* name)
{
    uint64_t n = 0;
    RegistryValue* v = FindValue(name);
    if (v) {
        n = v->GetQword();
        delete v;
    }
    return n;
}

// The found value is deleted here, so its bytes are copied. The copy comes from VokHeap and the
// caller has to free it there. A missing, empty or non-binary value gives null and size 0.
uint8_t* RegistryKey::GetBinary(const char16_t* name, uint64_t* size)
{
    uint8_t* copy = nullptr;
    uint64_t n = 0;
    RegistryValue* v = FindValue(name);
    if (v) {
        const uint8_t* data = v->GetBinary(&n);
        if (data && n) {
            copy = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(n));
            std::memcpy(copy, data, n);
        } else {
            n = 0;
        }
        delete v;
    }
    if (size)
        *size = n;
    return copy;
}

bool RegistryKey::GetMultiString(const char16_t* name, DynPtrArray<VokText>& list)
{
    // The list is emptied before the search, so it is empty after a failure.
    list.DeleteAll();
    bool ok = false;
    RegistryValue* v = FindValue(name);
    if (v && v->Type() == RegistryValue::TypeMultiString && v->Size() >= 2) {
        // The first string, never reaching past the data.
        const char16_t* s = reinterpret_cast<const char16_t*>(v->Data());
        uint64_t chars = v->Size() / 2;
        VokText* text = new VokText();
        for (uint64_t i = 0; i < chars && s[i]; ++i)
            text->AppendChar(s[i]);
        list.InsertAt(text, -1);
        ok = true;
    }
    delete v;
    return ok;
}

bool RegistryKey::ValueExists(const char16_t* name)
{
    RegistryValue* v = FindValue(name);
    delete v;
    return v != nullptr;
}

bool RegistryKey::SetValue(const RegistryValue& value)
{
    // On a key that is already open this returns the handle it has, with the rights of the first
    // Open. To write with WriteAccess, callers open the key with OpenWrite or OpenCreate
    // beforehand.
    HKEY h = Open(OpenRead);
    bool ok = false;
    // RegSetValueExW takes the size as a DWORD, so longer data is refused rather than cut.
    if (h && value.Size() <= 0xFFFFFFFFu) {
        ok = RegSetValueExW(h, RegistryWide(value.Name().CStr()), 0, value.Type(), value.Data(),
                            DWORD(value.Size())) == ERROR_SUCCESS;
    }
    Close();
    return ok;
}

bool RegistryKey::SetString(const char16_t* name, const char16_t* text)
{
    RegistryValue v(name);
    v.SetString(text);
    return SetValue(v);
}

bool RegistryKey::SetDword(const char16_t* name, uint32_t value)
{
    RegistryValue v(name);
    v.SetDword(value);
    return SetValue(v);
}

bool RegistryKey::SetQword(const char16_t* name, uint64_t value)
{
    RegistryValue v(name);
    v.SetQword(value);
    return SetValue(v);
}

bool RegistryKey::DeleteValue(const char16_t* name)
{
    RegistryValue* v = FindValue(name);
    // A value that is not found counts as deleted.
    if (!v)
        return true;
    // The value is deleted by its own name, so "(Default)" reaches the
    // unnamed value too.
    HKEY h = Open(OpenRead);
    bool ok = h && RegDeleteValueW(h, RegistryWide(v->Name().CStr())) == ERROR_SUCCESS;
    Close();
    delete v;
    return ok;
}

// ---- numbered lists -----------------------------------------------------

int32_t RegistryKey::ReadNumberedList(DynPtrArray<VokText>& list)
{
    // Turns string values named number:name into texts name=data, sorted by number. 10:b holding y
    // and 2:a holding x become a=x, b=y, whatever order the registry lists them in.
    list.DeleteAll(true);
    // Positions found so far, ascending, parallel to the list.
    DynPtrArray<VokText> texts(true);
    int64_t* numbers = nullptr;
    int32_t found = 0;

    Open(OpenRead);
    int32_t count = ValueCount();
    for (int32_t i = 0; i < count; ++i) {
        RegistryValue* v = EnumValue(i);
        if (!v)
            continue;
        // Positions from FindChar count from 1. In 12:abc the colon is at 3, so the head is the
        // first 2 characters and the name starts at index 3.
        int32_t colon = v->Name().FindChar(u':');
        if (v->Type() != RegistryValue::TypeString || colon < 1) {
            delete v;
            continue;
        }
        VokText head = RegistrySlice(v->Name(), 0, colon - 1);
        VokText name = RegistrySlice(v->Name(), colon);
        head.Trim();
        name.Trim();
        // Passes over text ahead of the number, up to the first digit or sign: No 7 gives 7.
        int32_t start = 1;
        while (start <= head.Length()) {
            char16_t c = head.CStr()[start - 1];
            if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'+')
                break;
            ++start;
        }
        VokText digits = RegistrySlice(head, start - 1);
        int64_t number = digits.TakeInteger(false);
        if (number < 1) {
            delete v;
            continue;
        }
        // Counted before the test for a taken position, so a repeated number raises the result
        // without adding a text.
        ++found;
        // Sorted insertion; a position that is taken keeps its first text.
        int32_t at = 0;
        while (at < texts.Count() && numbers[at] < number)
            ++at;
        if (at < texts.Count() && numbers[at] == number) {
            delete v;
            continue;
        }
        VokText* text = new VokText(name);
        text->AppendChar(u'=');
        text->Append(v->GetString());
        texts.InsertAt(text, at);
        numbers = static_cast<int64_t*>(
            VokHeap::Instance()->Realloc(numbers, uint64_t(texts.Count()) * sizeof(int64_t)));
        // Moving from the end down keeps each number until it has been copied. With 2 and 10
        // present and 5 new, at is 1, 10 moves to index 2 and 5 takes index 1.
        for (int32_t k = texts.Count() - 1; k > at; --k)
            numbers[k] = numbers[k - 1];
        numbers[at] = number;
        delete v;
    }
    Close();

    // Ownership of the texts passes to list: texts gives it up before Clear, which would otherwise
    // delete them.
    texts.SetOwns(false);
    list.AppendAll(texts);
    texts.Clear();
    VokHeap::Instance()->Free(numbers);
    return found;
}

int32_t RegistryKey::WriteNumberedList(DynPtrArray<VokText>& list)
{
    // Replaces the string values of the key, numbered or not, and leaves other types alone. If a
    // deletion fails the result is -1, nothing new is written, and the deletions already made
    // stand.
    Open(OpenRead);
    // Collect the names first: deleting shifts the enumeration.
    DynPtrArray<VokText> names(true);
    int32_t count = ValueCount();
    for (int32_t i = 0; i < count; ++i) {
        RegistryValue* v = EnumValue(i);
        if (v && v->Type() == RegistryValue::TypeString)
            names.InsertAt(new VokText(v->Name()), -1);
        delete v;
    }
    int32_t written = 0;
    for (int32_t i = 0; i < names.Count(); ++i) {
        if (!m_handle || RegDeleteValueW(m_handle, RegistryWide(names.At(i)->CStr())) != ERROR_SUCCESS) {
            Close();
            return -1;
        }
    }
    for (int32_t i = 0; i < list.Count(); ++i) {
        // A null entry is written with an empty name, so the entries after it keep their numbers.
        VokText entry(list.At(i) ? list.At(i)->CStr() : u"");
        // In abc=5 the sign is at position 4: the name is the first 3 characters and the data
        // starts at index 4. Without a sign the whole entry is the name and the data is empty.
        int32_t eq = entry.FindChar(u'=');
        VokText name = eq > 0 ? RegistrySlice(entry, 0, eq - 1) : entry;
        VokText data = eq > 0 ? RegistrySlice(entry, eq) : VokText();
        name.Trim();
        data.Trim();
        VokText valueName;
        valueName.Format(u"%i:%s", i + 1, name.CStr());
        if (SetString(valueName.CStr(), data.CStr()))
            ++written;
    }
    Close();
    return written;
}

// ---- sub-keys -------------------------------------------------------------

int32_t RegistryKey::EnumerateChildren()
{
    // Earlier child nodes are deleted here, so pointers to them must not be used after this call.
    DeleteChildren();
    if (IsAllRoots()) {
        for (HKEY root : kRegistryRootOrder)
            m_children.InsertAt(new RegistryKey(this, root, false, RootNodeTag()), -1);
        return m_children.Count();
    }
    HKEY h = Open(OpenRead);
    if (h) {
        char16_t name[kRegistryMaxKeyName + 1];
        for (DWORD i = 0;; ++i) {
            DWORD chars = kRegistryMaxKeyName + 1;
            LONG rc = RegEnumKeyExW(h, i, reinterpret_cast<LPWSTR>(name), &chars, nullptr, nullptr,
                                    nullptr, nullptr);
            // A name too long for the buffer is passed over; stopping here would lose the sub-keys
            // after it.
            if (rc == ERROR_MORE_DATA)
                continue;
            if (rc != ERROR_SUCCESS)
                break;
            name[chars <= kRegistryMaxKeyName ? chars : kRegistryMaxKeyName] = 0;
            m_children.InsertAt(new RegistryKey(this, name, false), -1);
        }
    }
    Close();
    return m_children.Count();
}

int32_t RegistryKey::SubKeyCount()
{
    if (IsAllRoots())
        return kRegistryRootCount;
    DWORD count = 0;
    HKEY h = Open(OpenRead);
    if (!h || RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        count = 0;
    Close();
    return int32_t(count);
}

RegistryKey* RegistryKey::NextSibling() const
{
    int32_t i = IndexInParent();
    // The index test comes first because m_parent is null for a node without a parent, whose index
    // is -1.
    if (i < 0 || i + 1 >= m_parent->m_children.Count())
        return nullptr;
    return m_parent->m_children.At(i + 1);
}

RegistryKey* RegistryKey::PreviousSibling() const
{
    int32_t i = IndexInParent();
    if (i <= 0)
        return nullptr;
    return m_parent->m_children.At(i - 1);
}

// Deletes every sub-key of this key, depth first; stops at the first failure.
bool RegistryKey::DeleteTreeBelow()
{
    // The children are listed before the first deletion, so deleting cannot shift the enumeration.
    EnumerateChildren();
    bool ok = true;
    for (int32_t i = 0; i < m_children.Count() && ok; ++i)
        ok = DeleteChildKey(m_children.At(i));
    DeleteChildren();
    return ok;
}

bool RegistryKey::DeleteChildKey(RegistryKey* child)
{
    // RegDeleteKeyW refuses a key that still has sub-keys, so the child is emptied first. The
    // child must be a node of this key, as its name is resolved against this key's handle.
    if (!child->DeleteTreeBelow())
        return false;
    HKEY h = Open(OpenRead);
    bool ok = h && RegDeleteKeyW(h, RegistryWide(child->m_name.CStr())) == ERROR_SUCCESS;
    Close();
    return ok;
}

bool RegistryKey::DeleteSubKey(const char16_t* name)
{
    if (IsAllRoots())
        return false;
    // A fresh list is built for the search and dropped at the end, so child nodes a caller got
    // earlier are gone after this call.
    EnumerateChildren();
    RegistryKey* child = nullptr;
    for (int32_t i = 0; i < m_children.Count() && !child; ++i) {
        if (m_children.At(i)->m_name.EqualsNoCase(name ? name : u""))
            child = m_children.At(i);
    }
    bool ok = child && DeleteChildKey(child);
    DeleteChildren();
    return ok;
}

bool RegistryKey::DeleteAllSubKeys()
{
    // DeleteTreeBelow has no such check and would go down into every root.
    if (IsAllRoots())
        return false;
    return DeleteTreeBelow();
}

VokText RegistryKey::GetPath() const
{
    if (IsAllRoots())
        return VokText();
    VokText path;
    // A direct key supplies its root name: root HKEY_CURRENT_USER and name Software\App give
    // HKEY_CURRENT_USER\Software\App. A tree node takes the path of its parent instead.
    if (m_direct) {
        path = RegistryRootNameOf(m_root);
    } else if (m_parent) {
        path = m_parent->GetPath();
    }
    path.AppendChar(u'\\');
    path.Append(m_name);
    return path;
}

void RegistryKey::DumpTree(int32_t levels, int32_t depth)
{
    VokText line(u"\n");
    if (depth > 0)
        line.AppendChars(u' ', depth);
    line.Append(m_name);
    DebugLog::Instance()->Printf(u"%s", line.CStr());
    // With levels 0 only this key is printed. The child nodes made here stay until the next
    // enumeration or the destructor.
    if (levels > 0) {
        EnumerateChildren();
        for (int32_t i = 0; i < m_children.Count(); ++i)
            m_children.At(i)->DumpTree(levels - 1, depth + 1);
    }
}

// ---- RegistryValue ------------------------------------------------------

RegistryValue::RegistryValue(const char16_t* name, uint32_t type)
    : m_name(name), m_type(type), m_size(0), m_data(nullptr)
{
}

RegistryValue::~RegistryValue()
{
    ReleaseData();
}

void RegistryValue::ReleaseData()
{
    VokHeap::Instance()->Free(m_data);
    m_data = nullptr;
    m_size = 0;
}

void RegistryValue::ReserveData(uint64_t length)
{
    // Old data is not carried over. SetString relies on the zero fill for its terminating zero.
    ReleaseData();
    if (length) {
        m_data = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(length));
        std::memset(m_data, 0, length);
        m_size = length;
    }
}

void RegistryValue::TrimData(uint64_t length)
{
    // Only the recorded size shrinks, not the buffer; a larger length changes nothing.
    if (length < m_size)
        m_size = length;
    if (m_size == 0)
        ReleaseData();
}

void RegistryValue::SetString(const char16_t* text)
{
    // For ab this is 6 bytes: 4 are copied and the last 2 remain zero.
    uint64_t bytes = (uint64_t(VokStrLen(text)) + 1) * 2;
    ReserveData(bytes);
    if (text)
        std::memcpy(m_data, text, bytes - 2);
    m_type = TypeString;
}

void RegistryValue::SetDword(uint32_t value)
{
    ReserveData(4);
    std::memcpy(m_data, &value, 4);
    m_type = TypeDword;
}

void RegistryValue::SetQword(uint64_t value)
{
    ReserveData(8);
    std::memcpy(m_data, &value, 8);
    m_type = TypeQword;
}

void RegistryValue::SetBinary(const void* data, uint64_t length)
{
    // data must not point into this value's own buffer, which is freed before the copy. Null data
    // gives an empty value.
    ReserveData(data ? length : 0);
    if (m_data)
        std::memcpy(m_data, data, length);
    m_type = TypeBinary;
}

VokText RegistryValue::GetString() const
{
    VokText text;
    if (m_type != TypeString || !m_data)
        return text;
    const char16_t* s = reinterpret_cast<const char16_t*>(m_data);
    // Registry strings may lack a terminating zero, so the size bounds the scan; 7 bytes count as
    // 3 characters.
    uint64_t chars = m_size / 2;
    uint64_t n = 0;
    while (n < chars && s[n])
        ++n;
    text.Reserve(int32_t(n), false);
    for (uint64_t i = 0; i < n; ++i)
        text.AppendChar(s[i]);
    return text;
}

uint32_t RegistryValue::GetDword() const
{
    uint32_t n = 0;
    // The registry does not tie the type to a length, so shorter data gives 0.
    if (m_type == TypeDword && m_data && m_size >= 4)
        std::memcpy(&n, m_data, 4);
    return n;
}

uint64_t RegistryValue::GetQword() const
{
    uint64_t n = 0;
    if (m_type == TypeQword && m_data && m_size >= 8)
        std::memcpy(&n, m_data, 8);
    return n;
}

const uint8_t* RegistryValue::GetBinary(uint64_t* size) const
{
    // The pointer leads into this value's buffer and ends with the next Set call or the value
    // itself.
    bool has = m_type == TypeBinary && m_data && m_size > 0;
    if (size)
        *size = has ? m_size : 0;
    return has ? m_data : nullptr;
}

VokText RegistryValue::DisplayName() const
{
    return m_name.IsEmpty() ? VokText(kRegistryDefaultName) : m_name;
}

VokText RegistryValue::DisplayText() const
{
    VokText text;
    if (!m_data || m_size == 0)
        return text;
    switch (m_type) {
    case TypeNone:
        text = u"(Value Not Set)";
        break;
    case TypeString:
        text.AppendChar(u'"');
        text.Append(GetString());
        text.AppendChar(u'"');
        break;
    case TypeDword: {
        uint32_t n = GetDword();
        // The second number is signed: 4294967295 is shown as (-1).
        text.Format(u"0x%p (%i)", reinterpret_cast<void*>(uintptr_t(n)), int32_t(n));
        break;
    }
    default:
        // Types without a case of their own, such as qword, are shown byte by byte: 1 and 171 give
        // 01 AB, with a space after each.
        for (uint64_t i = 0; i < m_size; ++i)
            text.AppendFormat(u"%02X ", unsigned(m_data[i]));
        break;
    }
    return text;
}
