/*
 * Checks how Storable objects and the class registry work together: lookup by id and by name,
 * creation through factories, reference counts and property access. The first two tests fill
 * registries of their own, so their ids and names stay local to them. The property test goes
 * through the program-wide registry, which StorableTestRegister must have filled before an
 * object's properties can be found. The factories share one counter, which a test sets to 0 before
 * the calls it wants to count.
 */
#include "testing/VokTest.h"
#include "persist/ScriptValue.h"
#include "persist/Storable.h"
#include "persist/StorableRegistry.h"
#include "core/DynPtrArray.h"

namespace {

// Class ids of this file's own classes.
const uint32_t kStorableTestPlainId = 99030001;
// No factory is registered under this id, which the last test relies on.
const uint32_t kStorableTestUnregisteredId = 99030099;

// Counts factory calls, including those that return null, so a null result can be told from a
// factory that was not run.
int g_storableTestMade = 0;

class StorableTestPlain : public Storable
{
public:
    uint32_t ClassId() const override { return kStorableTestPlainId; }

    VokText name;
    double area = 0;
};

Storable* StorableTestMakePlain()
{
    ++g_storableTestMade;
    return new StorableTestPlain;
}

// Counts like the other factory but makes nothing, which shows whether a failed creation falls
// back to an older entry.
Storable* StorableTestMakeNothing()
{
    ++g_storableTestMade;
    return nullptr;
}

// Fills the caller's value and returns the same reference. The cast holds because the descriptor
// is added only to the entry of StorableTestPlain.
ScriptValue& StorableTestGetName(Storable* object, ScriptValue& value)
{
    value.Set(static_cast<StorableTestPlain*>(object)->name, ScriptValue::KindText, false);
    return value;
}

void StorableTestSetName(Storable* object, const ScriptValue& value)
{
    static_cast<StorableTestPlain*>(object)->name = value.GetText();
}

ScriptValue& StorableTestGetArea(Storable* object, ScriptValue& value)
{
    value.SetNumber(static_cast<StorableTestPlain*>(object)->area);
    return value;
}

// Gives -1, which differs from the 2.5 the property test stores in area, so reaching this getter
// would show.
ScriptValue& StorableTestGetShadowed(Storable* object, ScriptValue& value)
{
    value.SetNumber(-1);
    return value;
}

// The program-wide registry gets this file's class once.
void StorableTestRegister()
{
    // The registry outlives a single test, and another registration would put a second entry of
    // the same id in front.
    static bool done = false;
    if (done)
        return;
    done = true;
    StorableClassEntry* entry = RegisterStorableClass(StorableRegistry::Instance(),
                                                      &StorableTestMakePlain,
                                                      kStorableTestPlainId, u"StorableTestPlain");
    entry->AddProperty(u"NAME", &StorableTestGetName, &StorableTestSetName);
    // A null setter makes the property read-only, and SetProperty then returns false.
    entry->AddProperty(u"AREA", &StorableTestGetArea, nullptr);
    // Never reached: the first descriptor of a name wins.
    entry->AddProperty(u"AREA", &StorableTestGetShadowed, &StorableTestSetName);
}

TEST(StorableRegistry, NewestRegistrationShadowsByIdAndName)
{
    StorableRegistry registry;
    RegisterStorableClass(&registry, &StorableTestMakePlain, 7, u"UserInfo");
    // Same id but another name: id 7 now leads here, while the name UserInfo still leads to the
    // older entry.
    RegisterStorableClass(&registry, &StorableTestMakeNothing, 7, u"Later");

    EXPECT_TRUE(registry.HasClass(7));
    EXPECT_EQ(registry.FindById(7)->name, VokText(u"Later"));
    EXPECT_EQ(registry.ClassName(7), VokText(u"Later"));
    g_storableTestMade = 0;
    // The null comes from the newest entry's factory; the count of 1 shows that the older one was
    // not tried afterwards.
    EXPECT_EQ(registry.Create(7), nullptr);
    EXPECT_EQ(g_storableTestMade, 1);

    // Names match with ASCII case ignored.
    EXPECT_EQ(registry.FindByName(u"userinfo"), registry.FindById(7)->next);
    Storable* made = registry.CreateByName(u"USERINFO");
    ASSERT_NE(made, nullptr);
    // The object answers with its own ClassId, not with the 7 it was registered under.
    EXPECT_TRUE(made->IsClass(kStorableTestPlainId));
    // The caller owns what CreateByName returns.
    delete made;

    EXPECT_EQ(registry.FindById(8), nullptr);
    EXPECT_FALSE(registry.HasClass(8));
    EXPECT_TRUE(registry.ClassName(8).IsEmpty());
    EXPECT_EQ(registry.Create(8), nullptr);

    registry.Clear();
    EXPECT_EQ(registry.First(), nullptr);
    EXPECT_FALSE(registry.HasClass(7));
}

TEST(StorableRegistry, CreateByNameTriesOnlyTheNewestEntryOfAName)
{
    StorableRegistry registry;
    RegisterStorableClass(&registry, &StorableTestMakePlain, 1, u"Record");
    RegisterStorableClass(&registry, &StorableTestMakeNothing, 2, u"record");

    g_storableTestMade = 0;
    // Null and empty names end without running a factory, so the counter stays 0.
    EXPECT_EQ(registry.CreateByName(nullptr), nullptr);
    EXPECT_EQ(registry.CreateByName(u""), nullptr);
    EXPECT_EQ(g_storableTestMade, 0);

    // Both entries match, but only the one of id 2 is tried; its null is the result although id 1
    // could make an object.
    EXPECT_EQ(registry.CreateByName(u"RECORD"), nullptr);
    EXPECT_EQ(g_storableTestMade, 1);
    EXPECT_EQ(registry.CreateByName(u"Nothing"), nullptr);
}

TEST(Storable, ReferenceCountNeverGoesBelowZero)
{
    StorableTestPlain object;
    EXPECT_EQ(object.RefCount(), 0);
    // The object is on the stack, so a release at 0 may only report 0 and must not delete it.
    EXPECT_EQ(object.Release(), 0);
    EXPECT_EQ(object.RefCount(), 0);
    object.AddRef();
    object.AddRef();
    EXPECT_EQ(object.Release(), 1);

    // A copy is a new, uncounted object; assignment keeps the own count.
    StorableTestPlain copy(object);
    EXPECT_EQ(copy.RefCount(), 0);
    // The source has a count of 1 here, so a copied count would show.
    copy = object;
    EXPECT_EQ(copy.RefCount(), 0);
    EXPECT_EQ(object.RefCount(), 1);
}

TEST(Storable, PropertiesGoThroughTheRegistryIgnoringCase)
{
    StorableTestRegister();
    StorableTestPlain object;
    object.name = u"Duct";
    object.area = 2.5;

    for (const char16_t* name : {u"NAME", u"Name", u"name"}) {
        ScriptValue v = object.GetProperty(name, nullptr);
        EXPECT_TRUE(v.IsText()) << VokTestNarrow(name);
        EXPECT_EQ(v.GetText(), VokText(u"Duct"));
    }
    EXPECT_EQ(object.GetProperty(u"Area", u"").GetNumber(), 2.5);
    EXPECT_EQ(object.ClassName(), VokText(u"StorableTestPlain"));

    ScriptValue value(ScriptValue::KindUnset);
    value.Set(VokText(u"Pipe"), ScriptValue::KindText, false);
    EXPECT_TRUE(object.SetProperty(value, u"name", nullptr));
    EXPECT_EQ(object.name, VokText(u"Pipe"));

    // The first AREA is read-only; the later one of the same name is never reached.
    EXPECT_FALSE(object.SetProperty(value, u"AREA", nullptr));
    EXPECT_EQ(object.name, VokText(u"Pipe"));

    // Unknown and null names both give an unset value.
    EXPECT_FALSE(object.GetProperty(u"MISSING", nullptr).IsSet());
    EXPECT_FALSE(object.GetProperty(nullptr, nullptr).IsSet());
    EXPECT_FALSE(object.SetProperty(value, u"MISSING", nullptr));

    DynPtrArray<ScriptValue> arguments(true);
    ScriptValue result(ScriptValue::KindUnset);
    // The entry was given properties but no methods, so the call reports false.
    EXPECT_FALSE(object.CallMethod(result, u"SETSTATUS", arguments));
}

TEST(Storable, AnUnregisteredClassHasNoProperties)
{
    class Unregistered : public Storable
    {
    public:
        uint32_t ClassId() const override { return kStorableTestUnregisteredId; }
    } object;

    ScriptValue value(ScriptValue::KindUnset);
    value.SetNumber(1);
    EXPECT_FALSE(object.GetProperty(u"NAME", nullptr).IsSet());
    EXPECT_FALSE(object.SetProperty(value, u"NAME", nullptr));
    EXPECT_TRUE(object.ClassName().IsEmpty());
    EXPECT_TRUE(object.IsClass(kStorableTestUnregisteredId));
    // Id 0 is no wildcard; it has to match ClassId like another id.
    EXPECT_FALSE(object.IsClass(0));
}

} // namespace
