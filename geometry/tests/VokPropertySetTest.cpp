/*
 * Checks property sets, which hold properties that may have children of their own. Sets are built
 * in memory, written to a buffer and read back, or cloned, and then compared with the source.
 * Empty slots count as entries and keep their place between others. Tags survive storage and
 * cloning, yet neither equality nor the checksum takes them into account.
 */
#include "testing/VokTest.h"
#include "geometry/shell/VokPropertySet.h"
#include "core/ByteBuffer.h"
#include "core/Checksum64.h"
#include "persist/StoreArchive.h"

#include <memory>

namespace {

// A property written under a class id that no reader knows.
class ForeignProperty : public VokProperty
{
public:
    ForeignProperty() : VokProperty(u"foreign", 0) {}
    uint32_t ClassId() const override { return 999999901; }
};

// Builds a text property on the heap. Callers hand it to a set or a parent property with InsertAt,
// where index -1 appends. The container holds the very same pointer, so tests go on using it for
// comparison after inserting it.
VokProperty* MakeProperty(const char16_t* name, const char16_t* value, int32_t tag)
{
    VokProperty* p = new VokProperty(name, tag);
    p->value.Set(VokText(value), ScriptValue::KindText);
    return p;
}

// Expects no error bits from the reader, even for sets with entries it cannot create; such entries
// show up only as gaps.
std::unique_ptr<VokPropertySet> RoundTrip(VokPropertySet& set)
{
    ByteBuffer bytes;
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    EXPECT_TRUE(writer.WriteObjectToBuffer(&set, bytes));
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    Storable* made = reader.ReadObjectFromBuffer(bytes);
    EXPECT_EQ(0u, reader.ErrorBits());
    return std::unique_ptr<VokPropertySet>(dynamic_cast<VokPropertySet*>(made));
}

// Starts from a fresh checksum on each call, so two results differ only if the property's content
// does.
uint64_t Sum(VokProperty& p)
{
    Checksum64 sum;
    p.AddToChecksum(sum, 0);
    return sum.Value();
}

} // namespace

TEST(VokPropertySet, StoresNestedPropertiesAndKind)
{
    VokPropertySet::RegisterStoredClass();
    VokPropertySet set(u"Qto_DuctSegment", 1);
    VokProperty* length = MakeProperty(u"Length", u"1200", 7);
    length->unit = 0x10001;
    VokProperty* complex = MakeProperty(u"Connection", u"", 0);
    complex->children.InsertAt(MakeProperty(u"Shape", u"Round", 0), -1);
    // A null child between two real ones must come back as null at index 1, not be dropped.
    complex->children.InsertAt(nullptr, -1);
    complex->children.InsertAt(MakeProperty(u"Size", u"200", 0), -1);
    set.properties.InsertAt(length, -1);
    set.properties.InsertAt(complex, -1);

    std::unique_ptr<VokPropertySet> read = RoundTrip(set);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(read->name.Equals(VokText(u"Qto_DuctSegment")));
    EXPECT_EQ(1, read->kind);
    ASSERT_EQ(2, read->properties.Count());
    EXPECT_TRUE(read->properties.At(0)->Equals(*length));
    EXPECT_EQ(7, read->properties.At(0)->tag);
    EXPECT_EQ(0x10001, read->properties.At(0)->unit);
    VokProperty* c = read->properties.At(1);
    ASSERT_EQ(3, c->children.Count());
    EXPECT_EQ(nullptr, c->children.At(1));
    EXPECT_TRUE(c->Equals(*complex));
}

TEST(VokPropertySet, UnreadableEntriesLeaveGapsButNoTrailingSlots)
{
    VokPropertySet::RegisterStoredClass();
    VokPropertySet set(u"Pset", 0);
    set.properties.InsertAt(MakeProperty(u"A", u"1", 0), -1);
    set.properties.InsertAt(new ForeignProperty, -1);
    set.properties.InsertAt(MakeProperty(u"B", u"2", 0), -1);
    set.properties.InsertAt(new ForeignProperty, -1);
    set.properties.InsertAt(new ForeignProperty, -1);
    std::unique_ptr<VokPropertySet> read = RoundTrip(set);
    ASSERT_NE(nullptr, read);
    // Five entries were written: A, foreign, B, foreign, foreign. The gap at index 1 keeps B at
    // index 2, while the two unreadable ones at the end leave no slots, so the count is 3.
    ASSERT_EQ(3, read->properties.Count());
    EXPECT_EQ(nullptr, read->properties.At(1));
    // The search ignores case and must step over the empty slot to reach B.
    EXPECT_NE(nullptr, read->FindByName(u"b"));
}

TEST(VokPropertySet, SearchCopyEqualityAndChecksum)
{
    VokPropertySet set(u"Pset", 0);
    VokProperty* parent = MakeProperty(u"Outer", u"x", 3);
    parent->children.InsertAt(MakeProperty(u"Inner", u"y", 4), -1);
    set.properties.InsertAt(parent, -1);
    EXPECT_EQ(parent, set.FindByName(u"OUTER"));
    // Searches by name and by tag look at the top level only, so the child with tag 4 is found by
    // neither.
    EXPECT_EQ(nullptr, set.FindByName(u"Inner"));
    EXPECT_EQ(parent, set.FindByTag(3));
    EXPECT_EQ(nullptr, set.FindByTag(4));

    std::unique_ptr<VokPropertySet> copy(ClonePropertySet(set));
    ASSERT_NE(nullptr, copy);
    VokProperty* p = copy->properties.At(0);
    EXPECT_NE(parent, p);
    EXPECT_EQ(3, p->tag);
    EXPECT_EQ(4, p->children.At(0)->tag);
    EXPECT_TRUE(p->Equals(*parent));

    uint64_t before = Sum(*p);
    p->tag = 99;
    EXPECT_TRUE(p->Equals(*parent));
    EXPECT_EQ(before, Sum(*p));
    // Changing a child in the copy makes it differ from the source, which shows that the clone has
    // children of its own and that the checksum covers them.
    p->children.At(0)->name = u"inner";
    EXPECT_FALSE(p->Equals(*parent)); // names compare with case
    EXPECT_NE(before, Sum(*p));
}
