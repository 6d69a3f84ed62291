/*
 * Checks how a script value settles on being a number, a text or an object reference, and how that
 * kind steers arithmetic, comparison and truth. Two helpers build values of a fixed kind, so the
 * arithmetic and comparison cases do not depend on the detection that has a test of its own.
 * Objects report their deletion through a flag and their holders through RefCount, which lets the
 * tests follow ownership from ObjectRef into values and copies. The later tests turn an object's
 * address text back into a reference, which works only while some reference holds that object.
 * Decimal separator and held addresses are state outside the values, so a test must leave the
 * separator as it found it.
 */
#include "testing/VokTest.h"
#include "persist/ScriptValue.h"
#include "persist/Storable.h"
#include "core/VokLocale.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Makes a std::u16string so that EXPECT_EQ compares characters and not pointers.
std::u16string Str(const VokText& t)
{
    return std::u16string(t.CStr());
}

// A Storable that tells when it is deleted.
class TrackedObject : public Storable
{
public:
    // The flag belongs to the caller and must outlive the object, because the destructor writes to
    // it. Null means that nobody is told.
    explicit TrackedObject(bool* deleted = nullptr) : m_deleted(deleted) {}
    ~TrackedObject() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

    // A value that dies with the object. It serves as a source that vanishes when the last
    // reference to its owner is dropped.
    ScriptValue inner;

private:
    bool* m_deleted;
};

// Builds the text form the tests expect of an object: 0x and sixteen upper-case hex digits, padded
// with zeros. An address of 0x1F gives 0x000000000000001F.
std::u16string AddressText(const void* p)
{
    // The longest result takes 2 + 16 characters and the terminator, 19 in all.
    char narrow[32];
    snprintf(narrow, sizeof narrow, "0x%016llX", (unsigned long long)(uintptr_t)p);
    // Widening char by char is enough, as the text holds ASCII only.
    return std::u16string(narrow, narrow + strlen(narrow));
}

ScriptValue Number(double x)
{
    ScriptValue v;
    v.SetNumber(x);
    return v;
}

// The explicit kind keeps a text such as "3" from being detected as a number.
ScriptValue Text(const char16_t* s)
{
    ScriptValue v;
    v.Set(VokText(s), ScriptValue::KindText);
    return v;
}

} // namespace

TEST(ScriptValueTest, KindIsDetectedFromTheText)
{
    struct Case
    {
        const char16_t* text;
        int32_t kind;
        double number;
    };
    // Kind 1 is a number, kind 0 a text. Blanks around a number are ignored, and a lone point or
    // sign counts as a number of value 0. An exponent, a grouping blank, a second point or a
    // trailing sign makes the whole a text, whose number is 0.
    const Case cases[] = {
        {u"12.50", 1, 12.5},  {u"12", 1, 12},     {u"-1.5", 1, -1.5}, {u"+.5", 1, 0.5},
        {u".", 1, 0},         {u"-", 1, 0},       {u" 12\t", 1, 12},  {u"1e5", 0, 0},
        {u"1 000", 0, 0},     {u"1.2.3", 0, 0},   {u"5-", 0, 0},      {u"--5", 0, 0},
        {u".-5", 0, 0},       {u"", 0, 0},        {u"  ", 0, 0},      {u"abc", 0, 0},
        {u"0x", 0, 0},        {u"0xG1", 0, 0},    {u"0X1F", 0, 0},
        // The object form naming no held object is a plain text.
        {u"0x1F", 0, 0},
    };
    for (const Case& c : cases) {
        ScriptValue v{VokText(c.text)};
        EXPECT_EQ(c.kind, v.Kind()) << VokTestNarrow(c.text);
        EXPECT_EQ(c.number, v.GetNumber()) << VokTestNarrow(c.text);
        EXPECT_EQ(std::u16string(c.text), Str(v.GetText())); // the text form is kept as given
    }
}

TEST(ScriptValueTest, LocaleDecimalSeparator)
{
    // The separator is global. Without the Reset at the end, later tests would read "12.50" under
    // the comma and see a text.
    VokLocale::SetDecimal(u',');
    ScriptValue comma(u"1,5");
    EXPECT_TRUE(comma.IsNumber());
    EXPECT_DOUBLE_EQ(1.5, comma.GetNumber());
    ScriptValue point(u"1.5");
    EXPECT_TRUE(point.IsText());
    // Kind -1 asks for detection, and false makes the point the separator whatever the locale
    // says. The same text that was refused above now reads as 1.5.
    point.Set(VokText(u"1.5"), -1, false);
    EXPECT_TRUE(point.IsNumber());
    EXPECT_DOUBLE_EQ(1.5, point.GetNumber());
    EXPECT_TRUE(IsNumberText(VokText(u"1.5"), false));
    EXPECT_FALSE(IsNumberText(VokText(u"1,5"), false));
    VokLocale::Reset();
}

TEST(ScriptValueTest, SettersGiveKindNumberAndText)
{
    ScriptValue v;
    EXPECT_FALSE(v.IsSet());
    v.SetNumber(1.0 / 3.0);
    // The text form is cut to seven decimals here, and a whole number gets no decimal point at
    // all.
    EXPECT_EQ(u"0.3333333", Str(v.GetText()));
    v.SetNumber(2);
    EXPECT_EQ(u"2", Str(v.GetText()));
    v.SetBool(true);
    EXPECT_TRUE(v.IsNumber());
    EXPECT_EQ(1.0, v.GetNumber());
    EXPECT_EQ(u"1", Str(v.GetText()));
    v.SetZero();
    EXPECT_EQ(u"0", Str(v.GetText()));
    EXPECT_FALSE(v.IsTrue());
    v.SetChar(u'Q');
    EXPECT_TRUE(v.IsText());
    EXPECT_EQ(u"Q", Str(v.GetText()));
    EXPECT_EQ(0, v.GetNumber());
    // Clear leaves an empty text, while Reset goes back to the state of a value that was never
    // set.
    v.Clear();
    EXPECT_TRUE(v.IsText());
    EXPECT_TRUE(v.GetText().IsEmpty());
    v.Reset();
    EXPECT_FALSE(v.IsSet());
    // A value made with a kind is set, with an empty text.
    ScriptValue t(ScriptValue::KindText);
    EXPECT_TRUE(t.IsSet());
    EXPECT_TRUE(t.IsText());
}

TEST(ScriptValueTest, Truth)
{
    // The object lives on the stack, so it may only be borrowed: a counted reference would delete
    // it on reaching zero. Being declared first, it also outlives the values that refer to it.
    TrackedObject object;
    ScriptValue nan = Number(std::numeric_limits<double>::quiet_NaN());
    ScriptValue obj, nullObj;
    obj.SetObject(&object, ObjectRef::Borrowed);
    nullObj.SetObject(nullptr);
    EXPECT_FALSE(Number(0).IsTrue());
    EXPECT_TRUE(Number(-2).IsTrue());
    // NaN differs from zero and so counts as true.
    EXPECT_TRUE(nan.IsTrue());
    EXPECT_TRUE(obj.IsTrue());
    EXPECT_FALSE(nullObj.IsTrue());
    EXPECT_FALSE(Text(u"").IsTrue());
    // A text is judged by being empty or not, never by the number it spells, so "0" is true.
    EXPECT_TRUE(Text(u"0").IsTrue());
    EXPECT_FALSE(ScriptValue().IsTrue());
}

TEST(ScriptValueTest, AddJoinsTextsAndSumsNumbers)
{
    struct Case
    {
        ScriptValue left, right;
        int32_t kind;
        const char16_t* text;
    };
    std::vector<Case> cases;
    cases.push_back({Number(2), Text(u"a"), 0, u"2a"});
    cases.push_back({Text(u"a"), Number(2), 0, u"a2"});
    cases.push_back({Number(2), Number(3), 1, u"5"});
    cases.push_back({Text(u"ab"), Text(u"cd"), 0, u"abcd"});
    // An unset value joins as an empty text. The result is the text "1.5" and not a number,
    // although the right side is one.
    cases.push_back({ScriptValue(), Number(1.5), 0, u"1.5"});
    for (const Case& c : cases) {
        ScriptValue sum = ScriptValue::Add(c.left, c.right);
        EXPECT_EQ(c.kind, sum.Kind()) << VokTestNarrow(c.text);
        EXPECT_EQ(std::u16string(c.text), Str(sum.GetText()));
    }
    EXPECT_EQ(5, ScriptValue::Add(Number(2), Number(3)).GetNumber());
    EXPECT_EQ(0, ScriptValue::Add(Number(2), Text(u"a")).GetNumber());

    ScriptValue self = Text(u"ab");
    // Source and target are the same value, so its text has to be read before the target is
    // changed. Otherwise the result could not be "abab".
    self.Add(self);
    EXPECT_EQ(u"abab", Str(self.GetText()));
}

TEST(ScriptValueTest, AddWithObjectsDropsTheReference)
{
    bool deleted1 = false, deleted2 = false;
    TrackedObject* a = new TrackedObject(&deleted1);
    TrackedObject* b = new TrackedObject(&deleted2);
    ScriptValue va, vb;
    va.SetObject(a);
    vb.SetObject(b);
    // Two objects have no sum: the result is an empty text, not two addresses in a row.
    ScriptValue both = ScriptValue::Add(va, vb);
    EXPECT_TRUE(both.IsText());
    EXPECT_TRUE(both.GetText().IsEmpty());
    EXPECT_EQ(1, a->RefCount()); // the copy's reference went again

    va.Add(Text(u"!"));
    EXPECT_TRUE(deleted1); // the only counted reference was dropped
    EXPECT_TRUE(va.IsText());
    EXPECT_EQ(nullptr, va.GetObject());
    // The object is gone by now. Only the value of the pointer is formatted; nothing is read
    // through it.
    EXPECT_EQ(AddressText(a) + u"!", Str(va.GetText()));
    vb.Reset();
    EXPECT_TRUE(deleted2);
}

TEST(ScriptValueTest, OtherArithmeticNeedsTwoNumbers)
{
    EXPECT_EQ(-1, ScriptValue::Subtract(Number(2), Number(3)).GetNumber());
    EXPECT_EQ(6, ScriptValue::Multiply(Number(2), Number(3)).GetNumber());
    EXPECT_EQ(0.5, ScriptValue::Divide(Number(1), Number(2)).GetNumber());
    // Division by zero is no error. It follows floating-point rules: 1/0 is infinite, 0/0 is NaN,
    // and the kind stays number.
    ScriptValue inf = ScriptValue::Divide(Number(1), Number(0));
    EXPECT_TRUE(inf.IsNumber());
    EXPECT_TRUE(std::isinf(inf.GetNumber()));
    EXPECT_TRUE(std::isnan(ScriptValue::Divide(Number(0), Number(0)).GetNumber()));

    // One operand that is not a number is enough to turn the result into an empty text.
    const ScriptValue mixed[] = {
        ScriptValue::Subtract(Number(2), Text(u"a")),
        ScriptValue::Multiply(Text(u"3"), Number(2)), // kind 0 even though it reads as a number
        ScriptValue::Divide(ScriptValue(), Number(2)),
    };
    for (const ScriptValue& v : mixed) {
        EXPECT_TRUE(v.IsText());
        EXPECT_TRUE(v.GetText().IsEmpty());
    }

    // The sign is dropped before the root is taken, so -16 gives 4 instead of NaN.
    ScriptValue v = Number(-16);
    v.SquareRootDuv();
    EXPECT_EQ(4, v.GetNumber());
    v.Square();
    EXPECT_EQ(16, v.GetNumber());
    // The text must follow the number after a change in place, or it would still show the old
    // value.
    EXPECT_EQ(u"16", Str(v.GetText()));
    ScriptValue t = Text(u"x");
    t.Square();
    EXPECT_TRUE(t.IsText());
    EXPECT_TRUE(t.GetText().IsEmpty());
}

TEST(ScriptValueTest, Comparisons)
{
    // Equality allows a small difference: 0.000008 passes, 0.0001 does not. Less has no such
    // tolerance, so these two are equal and ordered at once, and GreaterOrEqual holds through the
    // equal part alone.
    ScriptValue a = Number(1.000001), b = Number(1.000009);
    EXPECT_TRUE(a.Equal(b));
    EXPECT_TRUE(a.Less(b));
    EXPECT_TRUE(a.LessOrEqual(b));
    EXPECT_TRUE(a.GreaterOrEqual(b));
    EXPECT_FALSE(a.Greater(b));
    EXPECT_FALSE(a.NotEqual(b));
    EXPECT_FALSE(Number(1).Equal(Number(1.0001)));

    EXPECT_TRUE(Text(u"abc").Equal(Text(u"ABC")));
    // Runs of digits compare by their value, 2 before 10, where plain character order would put
    // "a10" first. Case is ignored.
    EXPECT_TRUE(Text(u"a2").Less(Text(u"a10")));
    EXPECT_TRUE(Text(u"a10").Greater(Text(u"a2")));
    EXPECT_FALSE(Text(u"abc").Less(Text(u"ABC")));
    // A number against a text compares texts.
    EXPECT_TRUE(Number(10).Greater(Text(u"9")));
    EXPECT_TRUE(Number(2).Equal(Text(u"2")));

    TrackedObject o1, o2;
    ScriptValue r1, r1b, r2;
    r1.SetObject(&o1, ObjectRef::Borrowed);
    r1b.SetObject(&o1, ObjectRef::Borrowed);
    r2.SetObject(&o2, ObjectRef::Borrowed);
    // References are equal when they name the same object; separate references to it do not
    // matter.
    EXPECT_TRUE(r1.Equal(r1b));
    EXPECT_TRUE(r1.NotEqual(r2));
    // An object against its own text is no reference to it.
    EXPECT_FALSE(r1.Equal(Text(r1.GetText().CStr())));
}

TEST(ScriptValueTest, CountedAndBorrowedReferences)
{
    bool deleted = false;
    // A new object starts with a count of 0. It is deleted when a counted reference takes the
    // count back to 0, not for merely being there.
    TrackedObject* object = new TrackedObject(&deleted);
    {
        ObjectRef borrowed(object, ObjectRef::Borrowed);
        EXPECT_EQ(0, object->RefCount());
        ObjectRef counted(object, 0);
        EXPECT_EQ(1, object->RefCount());
        ObjectRef copy(counted);
        EXPECT_EQ(2, object->RefCount());
        copy.Set(object, 0); // the same object and flags change nothing
        EXPECT_EQ(2, object->RefCount());
        // Self-assignment must not release the reference before taking it again, and the count has
        // to stay at 2.
        copy = copy;
        EXPECT_EQ(2, object->RefCount());
        // Changing the flags on the same object is a real change: going to borrowed gives one
        // count back (2 to 1), going to counted takes it again.
        copy.Set(object, ObjectRef::Borrowed);
        EXPECT_EQ(1, object->RefCount());
        copy.Set(object, 0);
        EXPECT_EQ(2, object->RefCount());
        copy.Release();
        EXPECT_EQ(nullptr, copy.Object());
        EXPECT_EQ(1, object->RefCount());
        EXPECT_FALSE(deleted);
    }
    // Locals die in reverse order, so the counted reference deletes the object while the borrowed
    // one still exists. Dropping a borrowed reference must therefore not touch its object.
    EXPECT_TRUE(deleted);

    // A borrowed reference never deletes.
    TrackedObject local;
    // A count of 1 taken by hand is the baseline. It would move if the borrowed value or its copy
    // counted, and as it never falls to 0 the stack object is not deleted.
    local.AddRef();
    {
        ScriptValue v;
        v.SetObject(&local, ObjectRef::Borrowed);
        ScriptValue copy(v);
        EXPECT_EQ(1, local.RefCount());
        EXPECT_TRUE(copy.Ref().IsBorrowed());
    }
    EXPECT_EQ(1, local.RefCount());
}

TEST(ScriptValueTest, ValuesShareCountedReferences)
{
    bool deleted = false;
    TrackedObject* object = new TrackedObject(&deleted);
    ScriptValue v(ObjectRef(object, 0));
    EXPECT_TRUE(v.IsObject());
    EXPECT_EQ(object, v.GetObject());
    EXPECT_EQ(AddressText(object), Str(v.GetText()));
    EXPECT_EQ(1, object->RefCount());
    {
        ScriptValue copy(v);
        ScriptValue assigned;
        assigned = v;
        // One count each for v, copy and assigned. The last two go at the end of the block.
        EXPECT_EQ(3, object->RefCount());
        EXPECT_EQ(0, assigned.GetNumber());
        EXPECT_TRUE(assigned.IsObject());
    }
    EXPECT_EQ(1, object->RefCount());
    v.SetNumber(1); // every setter drops the reference first
    EXPECT_TRUE(deleted);

    ScriptValue none;
    // A null object is still of the object kind, and its text is sixteen zeros.
    none.SetObject(nullptr);
    EXPECT_TRUE(none.IsObject());
    EXPECT_EQ(u"0x0000000000000000", Str(none.GetText()));
}

TEST(ScriptValueTest, ObjectTextTurnsBackIntoAReferenceOnlyWhileHeld)
{
    bool deleted = false;
    TrackedObject* object = new TrackedObject(&deleted);
    // Taken while the object lives, so that the same text can be tried again after its deletion.
    std::u16string text = AddressText(object);
    {
        ScriptValue holder;
        holder.SetObject(object);

        ScriptValue fromText{VokText(text.c_str())};
        EXPECT_TRUE(fromText.IsObject());
        EXPECT_EQ(object, fromText.GetObject());
        // One count for the holder and one for the value made from the text, which is a full owner
        // and not a mere alias.
        EXPECT_EQ(2, object->RefCount());
        ScriptValue lower;
        lower.Set(VokText(AddressText(object).c_str()), ScriptValue::KindObject);
        EXPECT_EQ(object, lower.GetObject());
    }
    EXPECT_TRUE(deleted);
    // The object is gone: the same text is only a text now.
    ScriptValue stale{VokText(text.c_str())};
    EXPECT_TRUE(stale.IsText());
    EXPECT_EQ(nullptr, stale.GetObject());

    // An object that only borrowed references hold belongs to its creator:
    // the value made from its text borrows it as well.
    TrackedObject owned(&deleted);
    // The first object has already set the flag, so it must be cleared before it can tell about
    // this one.
    deleted = false;
    {
        ObjectRef borrowed(&owned, ObjectRef::Borrowed);
        ScriptValue fromText{VokText(AddressText(&owned).c_str())};
        EXPECT_EQ(&owned, fromText.GetObject());
        EXPECT_TRUE(fromText.Ref().IsBorrowed());
        EXPECT_EQ(0, owned.RefCount());
    }
    EXPECT_FALSE(deleted);

    // A live object whose address no reference holds is not trusted either,
    // nor is a text that is not in the object form.
    TrackedObject unheld;
    ScriptValue v;
    // Even an explicit request for the object kind falls back to a text when the address is not
    // held.
    v.Set(VokText(AddressText(&unheld).c_str()), ScriptValue::KindObject);
    EXPECT_TRUE(v.IsText());
    v.Set(VokText(u"abc"), ScriptValue::KindObject);
    EXPECT_TRUE(v.IsText());
    EXPECT_EQ(nullptr, v.GetObject());
    // More than 16 digits name no address, even if the first 16 would.
    ScriptValue held;
    // Now the address is held, so its sixteen digits alone would resolve. Only the seventeenth
    // digit makes the text fail.
    held.SetObject(&unheld, ObjectRef::Borrowed);
    v.Set(VokText((AddressText(&unheld) + u"0").c_str()), -1);
    EXPECT_TRUE(v.IsText());
}

// Holds 3000 addresses at once, then lets go of half of them. The objects stay alive throughout,
// so an even one fails to resolve because of its released reference and not because its memory is
// gone.
TEST(ScriptValueTest, ManyHeldObjectsStayResolvable)
{
    const int n = 3000;
    std::vector<std::unique_ptr<TrackedObject>> objects;
    std::vector<ObjectRef> refs(n);
    for (int i = 0; i < n; ++i) {
        objects.emplace_back(new TrackedObject);
        refs[i].Set(objects[i].get(), ObjectRef::Borrowed);
    }
    for (int i = 0; i < n; i += 2)
        refs[i].Release();
    for (int i = 0; i < n; ++i) {
        ScriptValue v{VokText(AddressText(objects[i].get()).c_str())};
        // Odd ones must still be found after their neighbours were removed. ASSERT stops at the
        // first miss instead of reporting thousands.
        ASSERT_EQ(i % 2 == 1, v.IsObject()) << i;
        if (v.IsObject()) {
            ASSERT_EQ(objects[i].get(), v.GetObject()) << i;
        }
    }
    for (int i = 1; i < n; i += 2)
        refs[i].Release();
    EXPECT_FALSE(ObjectRef::IsHeld(objects[1].get()));
}

TEST(ScriptValueTest, DroppingTheOwnerOfTheSourceIsSafe)
{
    // The value holds the only reference to an object that owns the source.
    bool deleted = false;
    TrackedObject* owner = new TrackedObject(&deleted);
    owner->inner.Set(VokText(u"kept text"), ScriptValue::KindText);
    ScriptValue v;
    v.SetObject(owner);
    // The source lies inside the object that v alone keeps alive. Dropping the old reference
    // before the source is copied would destroy the text being assigned.
    v.Assign(owner->inner);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(u"kept text", Str(v.GetText()));

    deleted = false;
    owner = new TrackedObject(&deleted);
    owner->inner.Set(VokText(u"-tail"), ScriptValue::KindText);
    v.SetObject(owner);
    // The address text is saved first, because v no longer refers to the object after the Add.
    std::u16string head = Str(v.GetText());
    v.Add(owner->inner);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(head + u"-tail", Str(v.GetText()));

    deleted = false;
    owner = new TrackedObject(&deleted);
    owner->inner.Set(VokText(u"7"), -1);
    v.SetObject(owner);
    // The same hazard through a text and with detection: "7" must survive its owner and then be
    // read as a number.
    v.Set(owner->inner.Text(), -1);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(7, v.GetNumber());
}
