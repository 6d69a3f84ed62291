/*
 * Tests how a CatLibList table and its entries are stored, cloned, compared and summed. CatFill
 * and CatAddModels build a table, CatWrite turns it into bytes and CatRead makes a new object from
 * them. The reader picks the class from the stored class id, so the fixture registers the classes
 * first. CatOldForm uses the same path in reverse: it writes fields chosen by a lambda under a
 * current class id, so the current reader has to accept an older layout. CatSum reduces an object
 * to one number, which lets two states be compared without Equals.
 */
#include "testing/VokTest.h"

#include <functional>
#include <memory>
#include <utility>

#include "core/ByteBuffer.h"
#include "core/Checksum64.h"
#include "database/cad/CatLibList.h"
#include "database/cad/ModelData.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/shell/Shell3D.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

namespace {

class CatLibListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CatLibList::RegisterStoredClasses();
        Point3D::RegisterStoredClass();
        Shell3D::RegisterStoredClass();
    }
};

// The object is borrowed. EXPECT rather than ASSERT is needed because ASSERT can't be used in a
// function that returns a value; after a failed write the block is still returned and the test
// goes on.
ByteBuffer CatWrite(Storable* object)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(object, block));
    return block;
}

// The caller owns the result. It is empty when nothing could be read or when the object is of
// another class than T, so callers assert on the pointer before using it.
template <class T>
std::unique_ptr<T> CatRead(const ByteBuffer& block)
{
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(block);
    EXPECT_EQ(0u, in.ErrorBits());
    T* typed = dynamic_cast<T*>(made);
    // The object made is of no use to the caller if the cast fails, so it is deleted here or it
    // would leak. If nothing was read, both pointers are null and the delete does nothing.
    if (!typed)
        delete made;
    return std::unique_ptr<T>(typed);
}

uint64_t CatSum(Storable& object)
{
    Checksum64 sum;
    // The 4 sets the precision of the sum: with it 200 and 200.00001 give the same value, while
    // 200.001 gives another.
    object.AddToChecksum(sum, 4);
    return sum.Value();
}

// An older writer: the fields as the lambda writes them, under a class id.
class CatOldForm : public Storable
{
public:
    // The id is that of the class to be read back, not one of its own: with
    // CatLibList::ClassIdValue the reader makes a CatLibList.
    CatOldForm(uint32_t id, std::function<void(StoreArchive&)> fields)
        : m_id(id), m_fields(std::move(fields))
    {
    }
    uint32_t ClassId() const override { return m_id; }
    // Closes the object after the lambda, so a lambda writes only fields and may stop wherever its
    // layout ends.
    void Serialise(StoreArchive& archive) override
    {
        m_fields(archive);
        archive.EndObject();
    }

private:
    uint32_t m_id;
    // The function is held by value, but what a lambda captured by reference must stay alive until
    // the object has been written.
    std::function<void(StoreArchive&)> m_fields;
};

// Returns a new entry that the caller has to put in a table. It has two dim values, the width and
// its half (200 gives 200 and 100), and one option value, matching the columns of the template
// that CatFill sets up.
CatItemEntry* CatEntry(const char16_t* name, double width, double option)
{
    CatItemEntry* entry = new CatItemEntry();
    entry->name = name;
    entry->dimValues.InsertAt(width, -1);
    entry->dimValues.InsertAt(width / 2, -1);
    entry->optionValues.InsertAt(option, -1);
    entry->customNames.InsertAt(VokText(u"Maker"), -1);
    entry->customValues.InsertAt(VokText(u"Acme"), -1);
    entry->databaseId = u"P-1";
    entry->area = 1.25;
    entry->flowMax = 40;
    return entry;
}

// The template entry gets as many values as there are definitions: two dim columns and one option
// column. The counts must agree, because definitions that miss the columns are replaced on
// reading.
void CatFill(CatLibList& list)
{
    list.revision = u"B";
    list.hasArea = list.hasDatabaseId = list.hasFlow = 1;
    list.templateEntry.dimValues.InsertAt(0.0, -1);
    list.templateEntry.dimValues.InsertAt(0.0, -1);
    list.templateEntry.optionValues.InsertAt(0.0, -1);
    list.dimDefs.InsertAt(new DimOptDef(7, 1), -1);
    list.dimDefs.InsertAt(new DimOptDef(8, 0), -1);
    list.optionDefs.InsertAt(new DimOptDef(3, 1), -1);
    list.entries.InsertAt(CatEntry(u"Small", 200, 1), -1);
    list.entries.InsertAt(CatEntry(u"Large", 400, 2), -1);
}

// Needs the entries in place, so it runs after CatFill. Each entry gets a model of its own with
// one triangle, and the third coordinate of the point differs: 3 for entry 0 and 4 for entry 1.
void CatAddModels(CatLibList& list)
{
    list.hasModel = 1;
    list.templateEntry.model = new ModelData();
    for (int32_t i = 0; i < list.entries.Count(); ++i) {
        ModelData* model = new ModelData();
        model->fileName = u"box.v3d";
        model->point.Set(1, 2, 3 + i);
        const int32_t a = model->shell.AddVertex(Point3D(0, 0, 0), Point3D(0, 0, 1), 0, 0);
        const int32_t b = model->shell.AddVertex(Point3D(1, 0, 0), Point3D(0, 0, 1), 0, 0);
        const int32_t c = model->shell.AddVertex(Point3D(0, 1, 0), Point3D(0, 0, 1), 0, 0);
        model->shell.AddTriangle(a, b, c, false);
        list.entries.Items()[i]->model = model;
    }
}

} // namespace

TEST_F(CatLibListTest, TableStreamsAndCopiesEqual)
{
    CatLibList list;
    CatFill(list);
    CatAddModels(list);

    std::unique_ptr<CatLibList> read = CatRead<CatLibList>(CatWrite(&list));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->Equals(list));
    EXPECT_EQ(CatSum(list), CatSum(*read));
    ASSERT_EQ(2, read->EntryCount());
    ASSERT_TRUE(read->GetEntry(1)->model);
    EXPECT_EQ(1, read->GetEntry(1)->model->shell.FacetCount());
    EXPECT_EQ(0, read->dimDefs.Items()[1]->entered);

    std::unique_ptr<CatLibList> copy(CatLibList::Clone(&list));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Equals(list));
    // The clone must hold its own model object; with a shared pointer a change in one table would
    // show up in the other.
    EXPECT_NE(copy->GetEntry(0)->model, list.GetEntry(0)->model);
    EXPECT_EQ(1, copy->GetEntry(0)->model->shell.FacetCount());
    // Raises the width of the copy from 400 to 401. The tables then differ, which shows that the
    // values were copied too.
    copy->GetEntry(1)->dimValues.At(0) = 401;
    EXPECT_FALSE(copy->Equals(list));
}

TEST_F(CatLibListTest, ChecksumRoundsToFourDecimalsAndCoversModelFiles)
{
    CatLibList a, b;
    CatFill(a);
    CatFill(b);
    // Rounded to four decimals this is still 200.0000, so the sums agree; 200.001 below stays
    // 200.0010 and changes the sum.
    b.GetEntry(0)->dimValues.At(0) = 200.00001;
    EXPECT_EQ(CatSum(a), CatSum(b));
    b.GetEntry(0)->dimValues.At(0) = 200.001;
    EXPECT_NE(CatSum(a), CatSum(b));

    CatItemEntry x, y;
    x.model = new ModelData();
    y.model = new ModelData();
    x.model->fileName = u"a.v3d";
    y.model->fileName = u"b.v3d";
    // Equals passes over the file name of a model but the checksum includes it, so two equal
    // entries can have different sums.
    EXPECT_TRUE(x.Equals(y));
    EXPECT_NE(CatSum(x), CatSum(y));
}

TEST_F(CatLibListTest, OlderStreamsTakeTheirLegacyForms)
{
    // An entry with a numeric id and a model kept inline, in a table of
    // three dim and two option columns without the definitions.
    auto oldEntry = [](int32_t legacyId, const char16_t* inlineFile) {
        // Captures by copy because the lambda is called after oldEntry has returned. It is mutable
        // because Transfer takes its argument by reference, and legacyId is a captured copy.
        return [=](StoreArchive& ar) mutable {
            VokText name(u"Old");
            ar.TransferText(name);
            ar.NextSection();
            int32_t three = 3, two = 2, zero = 0, one = 1;
            double v = 5;
            ar.Transfer(three);
            for (int32_t i = 0; i < 3; ++i)
                ar.TransferDouble(v);
            ar.Transfer(two);
            ar.TransferDouble(v);
            ar.TransferDouble(v);
            ar.TransferDouble(v);
            ar.TransferDouble(v);
            VokText empty;
            ar.TransferText(empty);
            ar.TransferText(empty);
            ar.TransferText(empty);
            // The numeric id becomes the text of databaseId: 1234 reads as "1234", and 0 reads as
            // an empty text.
            ar.Transfer(legacyId);
            ar.Transfer(one);
            ar.Transfer(zero);
            ar.Transfer(zero);
            ar.TransferText(empty);
            // The model object is written in each case, even with an empty file name, so the
            // layout stays the same and only the values vary.
            ModelData inlineModel;
            inlineModel.fileName = inlineFile;
            ar.TransferObject(&inlineModel);
            ar.Transfer(zero);
        };
    };
    struct Case
    {
        // legacyId and inlineFile are written into the entry and hasModel into the table; the last
        // two members are the result expected after reading.
        int32_t legacyId;
        const char16_t* inlineFile;
        int32_t hasModel;
        const char16_t* databaseId;
        bool model;
    };
    const Case cases[] = {
        {1234, u"", 0, u"1234", false},
        {0, u"", 0, u"", false},
        {0, u"duct.v3d", 1, u"", true},
        // A table without the model column drops the models read.
        {0, u"duct.v3d", 0, u"", false},
    };
    for (const Case& c : cases) {
        CatOldForm table(CatLibList::ClassIdValue, [&](StoreArchive& ar) {
            // The template comes first and is itself in the old form, with the same three dim and
            // two option columns as the entry.
            CatOldForm templ(CatItemEntry::ClassIdValue, oldEntry(0, u""));
            ar.TransferObject(&templ);
            int32_t zero = 0, one = 1;
            for (int32_t i = 0; i < 5; ++i)
                ar.Transfer(zero);
            VokText revision(u"R");
            ar.TransferText(revision);
            ar.Transfer(zero);
            ar.Transfer(zero);
            int32_t hasModel = c.hasModel;
            // The section ends after this flag without a flow unit, which is why the reader is
            // expected to supply DefaultFlowUnit.
            ar.Transfer(hasModel);
            ar.NextSection();
            ar.Transfer(one);
            CatOldForm entry(CatItemEntry::ClassIdValue, oldEntry(c.legacyId, c.inlineFile));
            ar.WriteObject(&entry);
            ar.NextSection();
            ar.Transfer(zero);  // no legacy list, and the stream ends there
        });
        std::unique_ptr<CatLibList> read = CatRead<CatLibList>(CatWrite(&table));
        ASSERT_TRUE(read);
        ASSERT_EQ(1, read->EntryCount());
        const CatItemEntry* entry = read->GetEntry(0);
        EXPECT_TRUE(entry->databaseId.EqualsExact(VokText(c.databaseId)));
        EXPECT_EQ(c.model, entry->model != nullptr);
        if (c.model) {
            EXPECT_TRUE(entry->model->fileName.EqualsExact(VokText(c.inlineFile)));
        }
        EXPECT_EQ(CatLibList::DefaultFlowUnit, read->flowUnit.Get());
        ASSERT_EQ(3, read->dimDefs.Count());
        ASSERT_EQ(2, read->optionDefs.Count());
        for (int32_t i = 0; i < 3; ++i) {
            // With neither definitions nor a legacy list, one definition is made per column, with
            // number -1 and entered set to 1.
            EXPECT_EQ(-1, read->dimDefs.Items()[i]->number);
            EXPECT_EQ(1, read->dimDefs.Items()[i]->entered);
        }
    }
}

TEST_F(CatLibListTest, DefinitionsThatMissTheColumnsAreRebuiltFromTheLegacyList)
{
    // Two dim columns, three definitions and a legacy list naming column 1.
    CatLibList list;
    CatFill(list);
    CatOldForm table(CatLibList::ClassIdValue, [&](StoreArchive& ar) {
        ar.TransferObject(&list.templateEntry);
        int32_t zero = 0, one = 1, unit = CatLibList::DefaultFlowUnit;
        for (int32_t i = 0; i < 5; ++i)
            ar.Transfer(zero);
        VokText revision;
        ar.TransferText(revision);
        for (int32_t i = 0; i < 4; ++i)
            ar.Transfer(zero);
        ar.Transfer(unit);
        ar.NextSection();
        ar.Transfer(zero);
        ar.NextSection();
        // The count of the legacy list, followed by its single member, column 1.
        ar.Transfer(one);
        ar.Transfer(one);
        ar.Transfer(one);   // definitions follow
        int32_t three = 3;
        ar.Transfer(three);
        // Definitions 40, 41 and 42 are one too many for two columns, so none of these numbers may
        // come back.
        for (int32_t i = 0; i < 3; ++i) {
            DimOptDef def(40 + i, 1);
            ar.WriteObject(&def);
        }
        ar.Transfer(one);
        DimOptDef option(9, 0);
        ar.WriteObject(&option);
    });
    std::unique_ptr<CatLibList> read = CatRead<CatLibList>(CatWrite(&table));
    ASSERT_TRUE(read);
    ASSERT_EQ(2, read->dimDefs.Count());
    EXPECT_EQ(-1, read->dimDefs.Items()[0]->number);
    // Column 0 is not in the legacy list and gets 0; column 1 is in it and gets 1. The number -1
    // shows that the stored definition 40 was dropped.
    EXPECT_EQ(0, read->dimDefs.Items()[0]->entered);
    EXPECT_EQ(1, read->dimDefs.Items()[1]->entered);
    // The option definitions matched their column and are kept.
    ASSERT_EQ(1, read->optionDefs.Count());
    EXPECT_EQ(9, read->optionDefs.Items()[0]->number);
}
