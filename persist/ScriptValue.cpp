/*
 * Keeps script values that are a text, a number or an object reference, and counts in one shared
 * table which object addresses are referenced. ScriptValue hands its object to an ObjectRef, which
 * enters the address with HeldAdd on taking the object and calls HeldRemove on dropping it.
 * ScriptValue::Set looks up the address written in a text there before using it as a pointer, so a
 * text naming an unheld address stays plain text.
 */
#include "persist/ScriptValue.h"
#include "persist/Storable.h"
#include "core/VokHeap.h"
#include "core/VokLocale.h"
#include "core/VokMath.h"

#include <windows.h>

#include <cmath>
#include <cstring>

namespace {

// ---- the table of held objects ----------------------------------------------
// Every address an ObjectRef holds is counted here, so that a text of the
// form "0x..." is turned into a reference only while its object is held (and
// so alive). An open-addressing hash table on the program heap.

struct HeldEntry
{
    const void* object;
    // ObjectRefs on this object, borrowed ones included, so it can differ from the object's own
    // RefCount.
    int32_t count;
};

// Guards the three variables below; HeldFind, HeldResize and HeldErase expect the caller to hold
// it. It must be free when an object is deleted, as the destructor may drop ObjectRefs of its own
// and a thread cannot take an SRW lock twice.
SRWLOCK g_heldLock = SRWLOCK_INIT;
HeldEntry* g_heldSlots = nullptr;
uint32_t g_heldCapacity = 0; // a power of two, or 0
uint32_t g_heldUsed = 0;

const uint32_t kHeldMinCapacity = 64;

uint32_t HeldSlotOf(const void* object, uint32_t capacity)
{
    // The low four bits are mostly alike in aligned addresses and are dropped; the multiplication
    // spreads the rest into the high half. The mask stands in for a modulo and needs a power of
    // two: capacity 64 gives slots 0 to 63.
    uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(object)) >> 4;
    h *= 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32) & (capacity - 1);
}

// The slot that holds the object, or the empty slot where it would go.
uint32_t HeldFind(const void* object)
{
    uint32_t i = HeldSlotOf(object, g_heldCapacity);
    // Ends because HeldAdd keeps at least half the slots empty. The capacity must not be 0 here.
    while (g_heldSlots[i].object && g_heldSlots[i].object != object)
        i = (i + 1) & (g_heldCapacity - 1);
    return i;
}

void HeldResize(uint32_t capacity)
{
    HeldEntry* old = g_heldSlots;
    uint32_t oldCapacity = g_heldCapacity;
    uint64_t bytes = uint64_t(capacity) * sizeof(HeldEntry);
    g_heldSlots = static_cast<HeldEntry*>(VokHeap::Instance()->Alloc(bytes));
    memset(g_heldSlots, 0, bytes);
    g_heldCapacity = capacity;
    // Entries are placed anew because their home slots depend on the capacity. HeldFind reads the
    // globals, so the new table must be in place before this loop.
    for (uint32_t i = 0; i < oldCapacity; ++i) {
        if (old[i].object)
            g_heldSlots[HeldFind(old[i].object)] = old[i];
    }
    if (old)
        VokHeap::Instance()->Free(old);
}

// Empties slot i and moves later entries of its probe run back into the gap.
void HeldErase(uint32_t i)
{
    uint32_t mask = g_heldCapacity - 1;
    uint32_t j = i;
    for (;;) {
        g_heldSlots[i].object = nullptr;
        g_heldSlots[i].count = 0;
        // Looks along the run for an entry that HeldFind could no longer reach across the gap.
        // With the gap at 5 and j at 6, an entry with home 5 moves back and one with home 6 stays.
        // With the gap at 63 of 64 slots and j at 0, home 63 moves and home 0 stays.
        for (;;) {
            j = (j + 1) & mask;
            if (!g_heldSlots[j].object)
                return;
            uint32_t home = HeldSlotOf(g_heldSlots[j].object, g_heldCapacity);
            // Entry j may fill the gap unless its home lies cyclically in (i, j].
            bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!stays)
                break;
        }
        g_heldSlots[i] = g_heldSlots[j];
        i = j;
    }
}

void HeldAdd(const void* object)
{
    AcquireSRWLockExclusive(&g_heldLock);
    // Growth comes before the search, since it moves the slots. With 32 objects in 64 slots the
    // next add gives 33 * 2 = 66 > 64 and doubles the table to 128.
    if (!g_heldCapacity)
        HeldResize(kHeldMinCapacity);
    else if ((g_heldUsed + 1) * 2 > g_heldCapacity)
        HeldResize(g_heldCapacity * 2);
    uint32_t i = HeldFind(object);
    if (!g_heldSlots[i].object) {
        g_heldSlots[i].object = object;
        ++g_heldUsed;
    }
    ++g_heldSlots[i].count;
    ReleaseSRWLockExclusive(&g_heldLock);
}

// Takes one holder away; with all, forgets the object (it was deleted).
void HeldRemove(const void* object, bool all)
{
    AcquireSRWLockExclusive(&g_heldLock);
    if (g_heldCapacity) {
        uint32_t i = HeldFind(object);
        // With all, the count is ignored, so borrowed references still counted do not keep the
        // entry. An address already taken out is passed over.
        if (g_heldSlots[i].object && (all || --g_heldSlots[i].count <= 0)) {
            HeldErase(i);
            --g_heldUsed;
        }
        if (g_heldUsed == 0 && g_heldCapacity > kHeldMinCapacity) {
            VokHeap::Instance()->Free(g_heldSlots);
            g_heldSlots = nullptr;
            g_heldCapacity = 0;
        }
    }
    ReleaseSRWLockExclusive(&g_heldLock);
}

bool HeldContains(const void* object)
{
    // Searching changes nothing, so a shared lock is enough. The capacity is tested first because
    // HeldFind would read a null table.
    AcquireSRWLockShared(&g_heldLock);
    bool found = g_heldCapacity && g_heldSlots[HeldFind(object)].object != nullptr;
    ReleaseSRWLockShared(&g_heldLock);
    return found;
}

// ---- texts --------------------------------------------------------------------

inline bool ScriptValueIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool ScriptValueIsHexDigit(char16_t c)
{
    return ScriptValueIsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The object a text of the object form names, when a reference holds it.
Storable* ScriptValueHeldObject(const VokText& text)
{
    if (!IsObjectText(text) || text.Length() > 18)
        return nullptr; // more than 16 digits name no address
    VokText digits = text.Mid(3, text.Length());
    Storable* object = reinterpret_cast<Storable*>(uintptr_t(digits.TakeHex()));
    if (!object || !HeldContains(object))
        return nullptr;
    return object;
}

} // namespace

// One pass over the characters, with no exponents or digit grouping: "1e5" is refused. Where the
// locale's separator is asked for and is ',', "1,5" passes and "1.5" does not.
bool IsNumberText(const VokText& text, bool useLocaleDecimal)
{
    VokText t(text);
    t.Trim();
    if (t.IsEmpty())
        return false;
    char16_t separator = useLocaleDecimal ? VokLocale::Decimal() : u'.';
    bool started = false;
    bool point = false;
    const char16_t* s = t.CStr();
    for (int32_t i = 0; i < t.Length(); ++i) {
        char16_t c = s[i];
        if (ScriptValueIsDigit(c)) {
            started = true;
        } else if (c == separator) {
            if (point)
                return false;
            point = true;
        } else if (c == u'+' || c == u'-') {
            // A sign only leads the number.
            if (started || point)
                return false;
            started = true;
        } else {
            return false;
        }
    }
    return true;
}

bool IsObjectText(const VokText& text)
{
    if (text.Length() < 3)
        return false;
    const char16_t* s = text.CStr();
    // The x must be lower case: "0x1F" passes, "0X1F" does not.
    if (s[0] != u'0' || s[1] != u'x')
        return false;
    for (int32_t i = 2; i < text.Length(); ++i) {
        if (!ScriptValueIsHexDigit(s[i]))
            return false;
    }
    return true;
}

// ---- ObjectRef ----------------------------------------------------------------

ObjectRef::ObjectRef() : m_flags(0), m_object(nullptr) {}

ObjectRef::ObjectRef(Storable* object, uint8_t flags) : m_flags(0), m_object(nullptr)
{
    Set(object, flags);
}

ObjectRef::ObjectRef(const ObjectRef& other) : m_flags(0), m_object(nullptr)
{
    Set(other.m_object, other.m_flags);
}

ObjectRef::~ObjectRef()
{
    Release();
}

void ObjectRef::Set(Storable* object, uint8_t flags)
{
    if (object == m_object && flags == m_flags)
        return;
    // The new object is taken before the old one is dropped: dropping may
    // delete an object that owns the new one.
    Storable* old = m_object;
    uint8_t oldFlags = m_flags;
    if (object) {
        if (!(flags & Borrowed))
            object->AddRef();
        HeldAdd(object);
    }
    // Both members are final before the old object goes, because its destructor may run code that
    // reaches this reference.
    m_object = object;
    m_flags = flags;
    if (old) {
        HeldRemove(old, false);
        if (!(oldFlags & Borrowed)) {
            old->Release();
            if (old->RefCount() == 0) {
                // Borrowed references may still be counted for the address; the entry goes before
                // the delete so that no text can name the dead object.
                HeldRemove(old, true);
                delete old;
            }
        }
    }
}

void ObjectRef::Assign(const ObjectRef& other)
{
    if (&other != this)
        Set(other.m_object, other.m_flags);
}

void ObjectRef::Release()
{
    Storable* old = m_object;
    if (!old)
        return;
    // Nulled before the drop, so a Release reached again from the old object's destructor returns
    // at once.
    m_object = nullptr;
    HeldRemove(old, false);
    if (!(m_flags & Borrowed)) {
        old->Release();
        if (old->RefCount() == 0) {
            HeldRemove(old, true);
            delete old;
        }
    }
}

bool ObjectRef::IsHeld(const void* object)
{
    return object && HeldContains(object);
}

// ---- ScriptValue --------------------------------------------------------------

ScriptValue::ScriptValue(int32_t kind) : m_kind(kind), m_number(0) {}

ScriptValue::ScriptValue(const char16_t* text) : m_kind(KindUnset), m_number(0)
{
    Set(VokText(text), KindUnset, true);
}

ScriptValue::ScriptValue(const VokText& text) : m_kind(KindUnset), m_number(0)
{
    Set(text, KindUnset, true);
}

ScriptValue::ScriptValue(const ObjectRef& ref) : m_kind(KindUnset), m_number(0)
{
    SetObjectRef(ref);
}

ScriptValue::ScriptValue(const ScriptValue& other)
    : m_kind(other.m_kind), m_text(other.m_text), m_number(other.m_number), m_ref(other.m_ref)
{
}

ScriptValue::~ScriptValue() {}

// Ends in kind text, which SetChar relies on. It wipes number and text, so callers that still need
// them must read them first.
void ScriptValue::Clear()
{
    m_ref.Release();
    m_number = 0;
    m_text.Clear();
    m_kind = KindText;
}

void ScriptValue::Reset()
{
    Clear();
    m_kind = KindUnset;
}

void ScriptValue::SetNumber(double x)
{
    Clear();
    m_kind = KindNumber;
    m_number = x;
    m_text.SetReal(x, 0, 7, false);
}

void ScriptValue::SetBool(bool flag)
{
    Clear();
    m_kind = KindNumber;
    m_number = flag ? 1.0 : 0.0;
    m_text = flag ? u"1" : u"0";
}

void ScriptValue::SetZero()
{
    SetBool(false);
}

// The kind stays text even for a digit: after SetChar(u'5'), adding a value set by SetBool(true)
// gives the text "51", not 6.
void ScriptValue::SetChar(char16_t c)
{
    Clear();
    m_text.AppendChar(c);
}

// With flags 0 this value is a counted holder, so an object whose count was 0 is deleted when the
// last such holder drops it. A null object still gives kind object, but IsTrue is then false.
void ScriptValue::SetObject(Storable* object, uint8_t flags)
{
    m_ref.Set(object, flags);
    m_number = 0;
    m_text.Format(u"0x%p", static_cast<void*>(object));
    m_kind = KindObject;
}

void ScriptValue::SetObjectRef(const ObjectRef& ref)
{
    SetObject(ref.Object(), ref.Flags());
}

void ScriptValue::Set(const VokText& text, int32_t kind, bool useLocaleDecimal)
{
    VokText given(text); // the text may be this value's own
    Storable* object = nullptr;
    double number = 0;
    if (kind < 0) {
        if (IsNumberText(given, useLocaleDecimal))
            kind = KindNumber;
        else if (IsObjectText(given))
            kind = KindObject;
        else
            kind = KindText;
    }
    if (kind == KindNumber) {
        VokText t(given);
        t.Trim();
        number = t.ParseLength(false, false, useLocaleDecimal);
    } else if (kind == KindObject) {
        object = ScriptValueHeldObject(given);
        if (!object)
            kind = KindText;
    } else {
        kind = KindText;
    }

    if (object) {
        // Counted holders own a counted object and a counted reference joins
        // them; an uncounted one belongs to its creator and is only borrowed,
        // so that dropping this value cannot delete it.
        m_ref.Set(object, object->RefCount() > 0 ? 0 : ObjectRef::Borrowed);
    } else
        m_ref.Release();
    // Written from locals after the reference change, because dropping the old object may delete
    // the text passed in.
    m_number = number;
    m_text = given;
    m_kind = kind;
}

ScriptValue& ScriptValue::Assign(const ScriptValue& other)
{
    if (&other == this)
        return *this;
    // Everything is copied out before the old reference goes: it may own
    // the other value.
    VokText text(other.m_text);
    double number = other.m_number;
    int32_t kind = other.m_kind;
    m_ref.Assign(other.m_ref);
    m_number = number;
    m_text = text;
    m_kind = kind;
    return *this;
}

// A text is true when not empty, whatever it says: "0" of kind text is true, the number 0 is
// false.
bool ScriptValue::IsTrue() const
{
    if (m_kind == KindNumber)
        return m_number != 0;
    if (m_kind == KindObject)
        return m_ref.Object() != nullptr;
    return !m_text.IsEmpty();
}

// ---- arithmetic -------------------------------------------------------------------

void ScriptValue::Add(const ScriptValue& other)
{
    if (m_kind == KindNumber && other.m_kind == KindNumber) {
        SetNumber(m_number + other.m_number);
        return;
    }
    if (m_kind == KindObject && other.m_kind == KindObject) {
        Clear();
        return;
    }
    // Other pairs are joined by their text forms: "a" plus "1" gives "a1", of kind text even if
    // the result looks like a number. Both are copied before Clear, which empties this text and
    // may delete the owner of the other value.
    VokText tail(other.m_text);
    VokText head(m_text);
    Clear();
    m_text = head;
    m_text.Append(tail);
}

// Unless both are numbers the result is an empty text, not an unset value. The difference is
// computed before SetNumber clears this value, so other may be this very value.
void ScriptValue::Subtract(const ScriptValue& other)
{
    if (m_kind == KindNumber && other.m_kind == KindNumber)
        SetNumber(m_number - other.m_number);
    else
        Clear();
}

void ScriptValue::Multiply(const ScriptValue& other)
{
    if (m_kind == KindNumber && other.m_kind == KindNumber)
        SetNumber(m_number * other.m_number);
    else
        Clear();
}

// A zero divisor follows IEEE arithmetic: 1 / 0 gives infinity and 0 / 0 NaN, still of kind
// number.
void ScriptValue::Divide(const ScriptValue& other)
{
    if (m_kind == KindNumber && other.m_kind == KindNumber)
        SetNumber(m_number / other.m_number);
    else
        Clear();
}

ScriptValue ScriptValue::Add(const ScriptValue& left, const ScriptValue& right)
{
    ScriptValue result(left);
    result.Add(right);
    return result;
}

ScriptValue ScriptValue::Subtract(const ScriptValue& left, const ScriptValue& right)
{
    ScriptValue result(left);
    result.Subtract(right);
    return result;
}

ScriptValue ScriptValue::Multiply(const ScriptValue& left, const ScriptValue& right)
{
    ScriptValue result(left);
    result.Multiply(right);
    return result;
}

ScriptValue ScriptValue::Divide(const ScriptValue& left, const ScriptValue& right)
{
    ScriptValue result(left);
    result.Divide(right);
    return result;
}

void ScriptValue::Square()
{
    if (m_kind == KindNumber)
        SetNumber(m_number * m_number);
    else
        Clear();
}

// The sign is dropped before the root, so -9 gives the same result as 9.
void ScriptValue::SquareRootDuv()
{
    if (m_kind == KindNumber)
        SetNumber(SafeSqrt(std::fabs(m_number)));
    else
        Clear();
}

// ---- comparisons --------------------------------------------------------------------

bool ScriptValue::Less(const ScriptValue& other) const
{
    if (m_kind == KindNumber && other.m_kind == KindNumber)
        return m_number < other.m_number;
    return m_text.CompareNatural(other.m_text, true, false) < 0;
}

bool ScriptValue::Greater(const ScriptValue& other) const
{
    if (m_kind == KindNumber && other.m_kind == KindNumber)
        return m_number > other.m_number;
    return m_text.CompareNatural(other.m_text, true, false) > 0;
}

bool ScriptValue::Equal(const ScriptValue& other) const
{
    // The tolerance does not chain: 0 equals 0.000008, which equals 0.000016, yet 0 does not equal
    // 0.000016.
    if (m_kind == KindNumber && other.m_kind == KindNumber)
        return std::fabs(m_number - other.m_number) < 1e-5;
    // One value of kind object is enough to compare by reference. A plain text holds none, so it
    // differs from a held object even when both texts match.
    if (m_kind == KindObject || other.m_kind == KindObject)
        return m_ref.Object() == other.m_ref.Object();
    return m_text.Equals(other.m_text);
}

bool ScriptValue::NotEqual(const ScriptValue& other) const
{
    return !Equal(other);
}

// Equal's tolerance widens the bound: 1.000001 is LessOrEqual to 1, though Less is false.
bool ScriptValue::LessOrEqual(const ScriptValue& other) const
{
    return Less(other) || Equal(other);
}

bool ScriptValue::GreaterOrEqual(const ScriptValue& other) const
{
    return Greater(other) || Equal(other);
}
