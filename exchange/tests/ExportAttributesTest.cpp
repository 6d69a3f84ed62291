/*
 * The tests follow a list of export attributes from its default table through the property set
 * built for an item, the saved file and the finished ifcXML. Lists find their fields through the
 * one shared DataDictionary, so the fixture fills it before a list is initialised and empties it
 * afterwards. ChooseFields gives the later tests the same three columns, whose values come from
 * the fixture's item.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <string>

#include "app/KeyboardHelpers.h"
#include "exchange/ifc/ExportAttributes.h"
#include "exchange/ifc/IfcXmlContext.h"
#include "geometry/shell/Shell3D.h"
#include "geometry/shell/VokPropertySet.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "patterns/base/Pattern.h"
#include "persist/VokFile.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/ReportContext.h"
#include "reports/layout/TextObject.h"

namespace {

// A field of three values over the item's texts: its description, number
// and file name.
class ItemTextsField : public TextObject
{
public:
    // ChooseFields builds its column with this id, so the field must be in the dictionary under
    // the same number.
    static constexpr int32_t Id = 9901;

    ItemTextsField() : TextObject(Id, u"Texts", nullptr, 0) {}
    ItemTextsField* Clone() const override { return new ItemTextsField; }
    int32_t IsMultiValued() const override { return 1; }
    int32_t GetValueCount(int32_t) const override { return 3; }
    // An index outside 0 to 2, such as -1, gives the caption of the field as a whole.
    VokText GetCaption(int32_t index, const ReportProperties*, int32_t) const override
    {
        const char16_t* names[] = {u"First", u"Second", u"Third"};
        return index >= 0 && index < 3 ? VokText(names[index]) : VokText(u"Texts");
    }
    // The context's object is cast without a check, so it has to be an ItemStruct. With no context
    // or no object the text is empty. Index 0 is the description, 1 the number, and any other
    // index the file name.
    VokText GetText(int32_t, int32_t index, const ObjectProperties*) const override
    {
        ItemStruct* item = context ? static_cast<ItemStruct*>(context->GetObject()) : nullptr;
        if (!item)
            return VokText();
        return index == 0 ? item->description : index == 1 ? item->number : item->fileName;
    }
};

// A named field of no value, standing in for the default fields the
// dictionary does not hold yet.
class NamedField : public TextObject
{
public:
    explicit NamedField(int32_t id) : TextObject(id, u"Named", nullptr, 0) {}
    // The id is passed on because it differs from one object to the next, unlike that of
    // ItemTextsField.
    NamedField* Clone() const override { return new NamedField(Id()); }
};

class ExportAttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterItemClasses();
        CustomOrderList::RegisterStoredClass();
        DataDictionary& dictionary = DataDictionary::Instance();
        // The dictionary is shared by the whole process, so fields added by an earlier test are
        // dropped before this test's own are added.
        dictionary.Clear();
        JobItemObject::AddPrototypes(dictionary);
        dictionary.Add(new ItemTextsField);
        // The tests compare against these values; the description, number and file name are also
        // the three values of ItemTextsField.
        item.description = u"Bend 90";
        item.number = u"17";
        item.fileName = u"BEND";
        item.quantity = 3;
    }

    void TearDown() override { DataDictionary::Instance().Clear(); }

    // Description, quantity and the three texts, in that order.
    void ChooseFields(CustomOrderList& list)
    {
        // Initialising fills in the default columns, and Clear then removes them so that just the
        // three chosen ones remain.
        list.InitExportAttributes();
        list.Clear();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(list.AddField(JobItemObject::FieldDescription, -1, -1));
        ASSERT_TRUE(list.AddField(JobItemObject::FieldQuantity, -1, -1));
        ReportColumn* texts = new ReportColumn(ItemTextsField::Id, 10, 1, 0, 0, 0);
        // With -1 the column stands for the whole field instead of one of its values, which is
        // what later gives a property with three children.
        texts->SetEntryIndex(-1);
        texts->summaryLevel = 0;   // the column tag of the export table
        // Index -1 appends, which puts the texts at position 2, where the tests look for them.
        list.columns.InsertAt(texts, -1);
    }

    VokTestFolder m_temp{"ExportAttributesTest"};
    ItemStruct item;
};

} // namespace

TEST_F(ExportAttributesTest, DefaultsHoldTheSevenFieldsTheDictionaryKnowsInTableOrder)
{
    // Every row is tagged 0; seven rows are on, all in the first group.
    int32_t rows = 0, on = 0, groups = 0;
    const int32_t* p = ExportAttributeDefaults;
    // A group is one positive number, then rows of three numbers, then a negative number. The
    // inner loop stops on that negative number and the outer ++p steps over it; a number that is
    // not positive where a group would start ends the table. For example 5, 0, 34, 1, -1, 0 counts
    // as one group with one row that is on.
    for (; *p > 0; ++p, ++groups)
        for (++p; *p >= 0; p += 3, ++rows) {
            EXPECT_EQ(0, p[0]);
            on += p[2];
            EXPECT_TRUE(p[2] == 0 || groups == 0) << p[1];
        }
    EXPECT_EQ(348, rows);
    EXPECT_EQ(7, on);
    EXPECT_EQ(20, groups);

    // Of the seven, the dictionary knows 300, 34 and 286 here.
    DataDictionary& dictionary = DataDictionary::Instance();
    // The fields are added in an order other than the table's. The list must come out as 286, 34,
    // 300, which shows that the table decides the order, and rows whose field the dictionary lacks
    // are left out.
    for (int32_t id : {300, 34, 286})
        dictionary.Add(new NamedField(id));
    CustomOrderList list;
    list.InitExportAttributes();
    ASSERT_EQ(3, list.Count());
    EXPECT_EQ(286, list.At(0)->FieldId());
    EXPECT_EQ(34, list.At(1)->FieldId());
    EXPECT_EQ(300, list.At(2)->FieldId());
}

TEST_F(ExportAttributesTest, PropertySetCarriesEachColumnsHeadingAndValue)
{
    CustomOrderList list;
    ChooseFields(list);
    // The caller owns the returned set and deletes it at the end of the test.
    VokPropertySet* set = BuildExportPropertySet(list, item, ExportPropertySetName);
    ASSERT_TRUE(set);
    EXPECT_EQ(VokText(u"VOK_General"), set->name);
    ASSERT_EQ(3, set->properties.Count());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list.At(i)->GetHeading(), set->properties.At(i)->name) << i;
    EXPECT_EQ(VokText(u"Bend 90"), set->properties.At(0)->value.GetText());
    // The quantity must stay a number and not become text, so it is compared as 3.0.
    ASSERT_TRUE(set->properties.At(1)->value.IsNumber());
    EXPECT_EQ(3.0, set->properties.At(1)->value.GetNumber());
    // The field of three values gives one property with a child per value.
    VokProperty* texts = set->properties.At(2);
    ASSERT_EQ(3, texts->children.Count());
    const char16_t* names[] = {u"First", u"Second", u"Third"};
    const char16_t* values[] = {u"Bend 90", u"17", u"BEND"};
    for (int32_t j = 0; j < 3; ++j) {
        EXPECT_EQ(VokText(names[j]), texts->children.At(j)->name);
        EXPECT_EQ(VokText(values[j]), texts->children.At(j)->value.GetText());
    }
    delete set;
}

TEST_F(ExportAttributesTest, IaxFileRoundTripsAndOneThatDoesNotReadGivesTheDefaults)
{
    CustomOrderList list;
    ChooseFields(list);
    const std::u16string path = m_temp.Path(u"Mine.IAX");
    ASSERT_TRUE(SaveObjectToFile(&list, path.c_str()));

    CustomOrderList back;
    // The loaded list starts from the defaults, so matching the saved list proves that loading
    // replaced them.
    back.InitExportAttributes();
    ASSERT_TRUE(back.LoadFile(path.c_str(), true));
    EXPECT_TRUE(back.SameColumns(list));

    // Cut short (an empty file is waited for as one still being written),
    // or missing: false, and the list holds its defaults again.
    CustomOrderList defaults;
    defaults.InitExportAttributes();
    VokFile file(path.c_str());
    ASSERT_TRUE(file.Open(VokFile::ModeRead));
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(&bytes[0], bytes.size());
    file.Close();
    const std::u16string cut = m_temp.Path(u"Cut.IAX");
    // The cuts leave 6 bytes, half the file, and all but the last byte; for a file of 200 bytes
    // that is 6, 100 and 199. Even one missing byte at the end must make the load fail.
    for (size_t size : {size_t(6), bytes.size() / 2, bytes.size() - 1}) {
        VokFile out(cut.c_str());
        ASSERT_TRUE(out.Open(VokFile::ModeWrite));
        out.Write(bytes.data(), size);
        out.Close();
        CustomOrderList damaged;
        // The list is given the chosen columns first. If a failed load left it untouched, it would
        // differ from the defaults and the check below would catch that.
        ChooseFields(damaged);
        EXPECT_FALSE(damaged.LoadFile(cut.c_str(), true)) << size;
        EXPECT_TRUE(damaged.SameColumns(defaults)) << size;
    }
    CustomOrderList none;
    ChooseFields(none);
    EXPECT_FALSE(none.LoadFile(m_temp.Path(u"None.IAX").c_str(), true));
    EXPECT_TRUE(none.SameColumns(defaults));
}

TEST_F(ExportAttributesTest, IfcXmlExportAttachesTheChosenAttributesToEachItem)
{
    CustomOrderList list;
    ChooseFields(list);
    item.pattern = static_cast<Pattern*>(CreateEmptyPattern());
    // The item and its pattern point at each other, so the link back is set as well.
    item.pattern->SetItem(&item);
    DynPtrArray<ItemStruct> items(false);
    // The item is a member of the fixture, so the array must not delete it.
    items.InsertAt(&item, -1);
    const std::u16string path = m_temp.Path(u"items.ifcXML");
    {
        // The inner block destroys the context before the file is opened for reading.
        IfcXmlContext context(path.c_str());
        ASSERT_TRUE(context.Write(nullptr, &items, nullptr, false, &list));
    }
    VokFile file(path.c_str());
    ASSERT_TRUE(file.Open(VokFile::ModeRead));
    std::string text(size_t(file.Size()), '\0');
    file.Read(&text[0], text.size());
    file.Close();
    EXPECT_NE(std::string::npos, text.find("<Name>VOK_General</Name>")) << text;
    EXPECT_NE(std::string::npos, text.find("Bend 90</IfcIdentifier>"));
    // The field of three values is expected as a complex property, and finding its last caption,
    // Third, shows that the writer got through to the final value.
    EXPECT_NE(std::string::npos, text.find("<IfcComplexProperty>"));
    EXPECT_NE(std::string::npos, text.find("<Name>Third</Name>"));
}
