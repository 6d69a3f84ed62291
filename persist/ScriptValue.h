// ScriptValue: the value that crosses the script interface of Storable: a
// text, a number or a reference to a Storable, always with a text form.
#ifndef VOK_PERSIST_SCRIPTVALUE_H
#define VOK_PERSIST_SCRIPTVALUE_H

#include <cstdint>

#include "core/VokText.h"

class Storable;

// A reference to a Storable. A counted reference adds a reference when it
// takes the object and, when it drops it, releases it and deletes the object
// once its count is 0. A borrowed one (flag bit 0) does neither: its object
// must outlive the reference.
class ObjectRef
{
public:
    static constexpr uint8_t Borrowed = 1;

    ObjectRef();
    ObjectRef(Storable* object, uint8_t flags);
    ObjectRef(const ObjectRef& other);
    ~ObjectRef();
    ObjectRef& operator=(const ObjectRef& other)
    {
        Assign(other);
        return *this;
    }

    // Takes the object with the flags; the same object with the same flags
    // changes nothing.
    void Set(Storable* object, uint8_t flags);
    void Assign(const ObjectRef& other);
    // Drops the object; the pointer becomes null.
    void Release();

    Storable* Object() const { return m_object; }
    uint8_t Flags() const { return m_flags; }
    bool IsBorrowed() const { return (m_flags & Borrowed) != 0; }

    // True while some reference holds the object at this address. Texts that
    // name an object are turned back into references only then.
    static bool IsHeld(const void* object);

private:
    uint8_t m_flags;
    Storable* m_object;
};

class ScriptValue
{
public:
    enum { KindUnset = -1, KindText = 0, KindNumber = 1, KindObject = 2 };

    explicit ScriptValue(int32_t kind = KindUnset);
    // The kind is found from the text (Set with kind -1, locale decimal).
    explicit ScriptValue(const char16_t* text);
    explicit ScriptValue(const VokText& text);
    explicit ScriptValue(const ObjectRef& ref);
    ScriptValue(const ScriptValue& other);
    ~ScriptValue();
    ScriptValue& operator=(const ScriptValue& other) { return Assign(other); }

    // ---- setting ------------------------------------------------------------
    // Clear leaves an empty text (kind 0), Reset an unset value.
    void Clear();
    void Reset();
    void SetNumber(double x);
    void SetBool(bool flag);
    void SetZero();
    void SetChar(char16_t c);
    void SetObject(Storable* object, uint8_t flags = 0);
    void SetObjectRef(const ObjectRef& ref);
    // A negative kind is detected from the text. The text form is the text
    // as given. A text naming no held object becomes a plain text; one naming
    // an object that no counted reference holds borrows it.
    void Set(const VokText& text, int32_t kind = KindUnset, bool useLocaleDecimal = true);
    ScriptValue& Assign(const ScriptValue& other);

    // ---- reading ------------------------------------------------------------
    int32_t Kind() const { return m_kind; }
    bool IsSet() const { return m_kind >= 0; }
    bool IsText() const { return m_kind == KindText; }
    bool IsNumber() const { return m_kind == KindNumber; }
    bool IsObject() const { return m_kind == KindObject; }
    VokText GetText() const { return m_text; }
    const VokText& Text() const { return m_text; }
    double GetNumber() const { return m_kind == KindNumber ? m_number : 0; }
    const ObjectRef& Ref() const { return m_ref; }
#pragma push_macro("GetObject")
#undef GetObject
    Storable* GetObject() const { return m_ref.Object(); }
    // The Win32 headers turn GetObject into GetObjectW; this keeps calls
    // compiled after them working.
    Storable* GetObjectW() const { return m_ref.Object(); }
#pragma pop_macro("GetObject")
    bool IsTrue() const;

    // ---- arithmetic ---------------------------------------------------------
    // The one-argument forms change this value; the two-argument forms make
    // a new value from a copy of the left one.
    void Add(const ScriptValue& other);
    void Subtract(const ScriptValue& other);
    void Multiply(const ScriptValue& other);
    void Divide(const ScriptValue& other);
    static ScriptValue Add(const ScriptValue& left, const ScriptValue& right);
    static ScriptValue Subtract(const ScriptValue& left, const ScriptValue& right);
    static ScriptValue Multiply(const ScriptValue& left, const ScriptValue& right);
    static ScriptValue Divide(const ScriptValue& left, const ScriptValue& right);
    void Square();
    void SquareRootDuv();

    // ---- comparisons ----------------------------------------------------------
    // Numbers compare as numbers (Equal within 1e-5), object references by
    // address, anything else by text ignoring ASCII case.
    bool Less(const ScriptValue& other) const;
    bool Greater(const ScriptValue& other) const;
    bool Equal(const ScriptValue& other) const;
    bool NotEqual(const ScriptValue& other) const;
    bool LessOrEqual(const ScriptValue& other) const;
    bool GreaterOrEqual(const ScriptValue& other) const;

private:
    int32_t m_kind;
    VokText m_text;
    double m_number;
    ObjectRef m_ref;
};

// The text, blanks and tabs trimmed, is a plain decimal number: an optional
// leading sign, digits and at most one decimal separator (the locale's when
// asked, else '.').
bool IsNumberText(const VokText& text, bool useLocaleDecimal);
// "0x" followed by at least one hexadecimal digit and nothing else.
bool IsObjectText(const VokText& text);

#endif
