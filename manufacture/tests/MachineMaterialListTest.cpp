/*
 * Checks the machine's material list, in which an entry is a group and a name with its
 * thicknesses. The tests cover adding, finding, walking, copying and streaming, and mostly compare
 * the whole list as one line of text made by a helper. That text shows order, missing items and
 * duplicates at once. The stored classes are registered before anything is streamed.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>

#include "core/ByteBuffer.h"
#include "manufacture/machines/MaterialList.h"
#include "persist/StoreArchive.h"

namespace {

std::u16string S(const VokText& text)
{
    return std::u16string(text.CStr());
}

// Flattens the list to "group/name/thickness " items, with a trailing space after each one. First
// and Next hand out a new record that the caller deletes; it is gone before Next runs, so the
// walk's position is kept in the list and not in the record.
std::u16string Walk(MaterialList& list)
{
    std::u16string out;
    for (MaterialRecord* r = list.First(); r; r = list.Next()) {
        VokText thickness;
        thickness.SetReal(r->thickness, 1, 3, false, u'.');
        out += S(r->group) + u"/" + S(r->name) + u"/" + S(thickness) + u" ";
        delete r;
    }
    return out;
}

} // namespace

TEST(MachineMaterialListTest, AddKeepsOneThicknessPerMaterialAndFindIsExact)
{
    MaterialList list;
    // Add answers 1 when something new was stored and 0 for a thickness the entry already has.
    EXPECT_EQ(1, list.Add(u"Galv", u"Steel", 0.8));
    EXPECT_EQ(0, list.Add(u"Galv", u"Steel", 0.8));
    EXPECT_EQ(1, list.Add(u"GALV", u"steel", 1.0));       // same entry, another case
    EXPECT_EQ(1, list.Add(u"Alu", u"Steel", 1.0));        // another group: a new entry
    ASSERT_EQ(2, list.entries.Count());
    EXPECT_EQ(2, list.entries.At(0)->thicknesses.Count());

    EXPECT_TRUE(list.Find(u"galv", u"STEEL", 1.0));
    EXPECT_EQ(0, list.foundEntry);
    // 1.0 was added after 0.8, so it is value 1 of entry 0.
    EXPECT_EQ(1, list.foundValue);
    // A double can tell 1.0 + 1e-12 from 1.0, so this fails if Find compares with a tolerance.
    EXPECT_FALSE(list.Find(u"Galv", u"Steel", 1.0 + 1e-12));
    EXPECT_EQ(0, list.foundEntry);                        // the texts matched
    EXPECT_FALSE(list.Find(u"Copper", u"Steel", 1.0));
    EXPECT_EQ(-1, list.foundEntry);
}

TEST(MachineMaterialListTest, TheWalkYieldsEveryThicknessOnce)
{
    MaterialList list;
    EXPECT_EQ(u"", Walk(list));
    // The empty entry comes first, so the walk has to step over it even to find its first record.
    list.entries.InsertAt(new MaterialEntry(u"E", u"Empty"), -1);   // no thicknesses
    list.Add(u"G", u"A", 1);
    list.Add(u"G", u"A", 2);
    list.Add(u"G", u"B", 3);
    EXPECT_EQ(u"G/A/1.0 G/A/2.0 G/B/3.0 ", Walk(list));
    // Once past the end, Next keeps answering null and does not start over.
    EXPECT_EQ(nullptr, list.Next());
    EXPECT_EQ(nullptr, list.Next());
}

TEST(MachineMaterialListTest, CopiesAreIndependentAndTheStreamKeepsTheEntries)
{
    MaterialList::RegisterStoredClasses();
    std::unique_ptr<MaterialList> list(new MaterialList());
    list->Add(u"Galv", u"Steel", 0.8);
    list->Add(u"Galv", u"Steel", 1.2);
    list->Add(u"", u"Alu", 2);
    MaterialList copy;
    // This entry is missing from the expected text: Assign replaces the contents and does not add
    // to them.
    copy.Add(u"x", u"y", 9);
    copy.Assign(*list);
    // The source is destroyed before the copy is walked, so a pointer still shared with it would
    // be caught.
    list.reset();
    EXPECT_EQ(u"Galv/Steel/0.8 Galv/Steel/1.2 /Alu/2.0 ", Walk(copy));

    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&copy, bytes));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(bytes));
    ASSERT_NE(nullptr, made);
    // The class id is checked before the cast, as the archive answers only a general Storable.
    ASSERT_EQ(MaterialList::ClassIdValue, made->ClassId());
    MaterialList* back = static_cast<MaterialList*>(made.get());
    EXPECT_EQ(0u, in.ErrorBits());
    EXPECT_EQ(u"Galv/Steel/0.8 Galv/Steel/1.2 /Alu/2.0 ", Walk(*back));
    EXPECT_EQ(u"Galv", S(back->entries.At(0)->materialGroup));
}

TEST(MachineMaterialListTest, ADamagedThicknessCountFailsTheReadWithoutReadingOn)
{
    MaterialList::RegisterStoredClasses();
    MaterialList list;
    list.Add(u"G", u"A", 1);
    list.Add(u"G", u"A", 2);
    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&list, bytes));
    // The thickness count follows the name "A" (its length, its characters
    // and the terminator) of the one entry.
    std::string whole(reinterpret_cast<const char*>(bytes.Data()), size_t(bytes.Size()));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // They are the count 2 with its low byte first.
    const std::string two("\x02\0\0\0", 4);
    size_t at = whole.find(std::string("A\0\0\0", 4) + two);
    ASSERT_NE(std::string::npos, at);
    // Skips the two-byte "A" and its two-byte terminator, so that at points to the count itself.
    at += 4;
    // The count becomes 2147483647, far more than the two thicknesses that follow.
    whole.replace(at, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    ByteBuffer damaged;
    damaged.Append(whole.data(), whole.size());
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(damaged));
    EXPECT_NE(0u, in.ErrorBits());
    // The read may answer nothing or a partial list. Either is accepted as long as the error bits
    // are set and no entry kept thicknesses from the damaged count.
    if (made && made->ClassId() == MaterialList::ClassIdValue) {
        MaterialList* back = static_cast<MaterialList*>(made.get());
        for (int32_t i = 0; i < back->entries.Count(); ++i) {
            if (back->entries.At(i))
                EXPECT_EQ(0, back->entries.At(i)->thicknesses.Count());
        }
    }
}
