/*
 * Checks that viewer settings survive storage and come out usable. Some tests write an object to a
 * memory block, read it into a fresh one and call Normalise, which removes unknown or duplicate
 * entries and fills in defaults. Others look up, add and remove styles, derive fonts from style
 * names, and save and load real files inside a SettingsSandbox. Two tests change a value in the
 * shared default database and put the old one back at the end, because that object outlives the
 * test.
 */
#include "testing/VokTest.h"

#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "database/tests/SettingsSandbox.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "testing/VokStreamCuts.h"
#include "views/opengl/OpenGLInfo.h"
#include "views/settings/ViewerInfo.h"

namespace {

std::string N(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

// The stored classes are registered before writing, and the reads through ReadInto take a block
// made here, so the reader finds them registered too.
ByteBuffer Written(Storable& object)
{
    ViewerInfo::RegisterStoredClasses();
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    writer.WriteObjectToBuffer(&object, block);
    return block;
}

// Callers assert the result, since the checks after a failed read would look at a half-filled
// object.
bool ReadInto(Storable& object, const ByteBuffer& block)
{
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
    return reader.ReadIntoObjectFromBuffer(&object, block);
}

TEST(ViewerInfoTest, LoadedSettingsAreBroughtIntoShape)
{
    ViewerInfo stored;
    // The table holds 256 entries after reading, so the last 44 of these 300 are cut off. Entry 5
    // shows that the front ones keep their values.
    for (int i = 0; i < 300; ++i)
        stored.paperColours.InsertAt(new PaperColour(), -1);
    stored.paperColours.At(5)->colourNumber = 7;
    // Id 999 is not in the colour table and has to disappear, while id 100 is known and keeps its
    // stored RGB value.
    stored.colours.InsertAt(new ColourObject(999, u"gone", RGBColour(1, 2, 3)), -1);
    stored.colours.InsertAt(new ColourObject(100, u"", RGBColour(9, 8, 7)), -1);
    // An older file kept every style in the text-style list.
    stored.textStyles.InsertAt(new LineStyleObject(u"Default"), -1);
    stored.textStyles.InsertAt(new DimensionStyleObject(u"Leaders"), -1);
    // These two names differ only in case and count as duplicates. The first one wins, which the
    // Arial check below proves.
    stored.textStyles.InsertAt(new TextStyleObject(u"Default", u"Arial"), -1);
    stored.textStyles.InsertAt(new TextStyleObject(u"DEFAULT", u"Courier New"), -1);
    stored.lineWeights.InsertAt(13.0, -1);

    ViewerInfo read;
    ASSERT_TRUE(ReadInto(read, Written(stored)));
    EXPECT_EQ(256, read.paperColours.Count());
    EXPECT_EQ(7, read.GetPaperColour(5).colourNumber);
    // An index past the end of the table yields an entry with colour number 256 instead of
    // failing.
    EXPECT_EQ(256, read.GetPaperColour(400).colourNumber);
    // Checked before Normalise: reading alone already sorts styles into the list of their kind.
    // The stored line style was called Default, yet Continuous is found, and the lookup ignores
    // case.
    ASSERT_NE(nullptr, read.FindStyle(u"continuous", StyleKindLine, false));
    EXPECT_NE(nullptr, read.FindStyle(u"Leaders", StyleKindDimension, false));
    read.Normalise();
    EXPECT_EQ(nullptr, read.FindColour(999));
    ASSERT_NE(nullptr, read.FindColour(100));
    EXPECT_EQ(RGBColour(9, 8, 7).Word(), read.FindColour(100)->colour.Word());
    EXPECT_EQ(30, read.colours.Count());
    EXPECT_EQ(1, read.lineWeights.Count());        // a stored list stays
    EXPECT_EQ(2, read.textStyles.Count());         // one Default, one STANDARD
    EXPECT_EQ("Arial", N(static_cast<TextStyleObject*>(read.textStyles.At(0))->font.face));
    EXPECT_EQ(1, read.lineStyles.Count());
    // The stored Leaders plus two defaults.
    EXPECT_EQ(3, read.dimensionStyles.Count());

    ViewerInfo fresh;
    fresh.Normalise();
    // With no weights stored the list gets 26 defaults, whereas the single 13.0 above was not
    // topped up.
    EXPECT_EQ(26, fresh.lineWeights.Count());
    EXPECT_EQ(256, fresh.paperColours.Count());
    EXPECT_EQ("Continuous", N(fresh.DefaultStyleName(StyleKindLine)));
    const StyleObject* standard = fresh.FindStyle(u"standard", StyleKindDimension, false);
    ASSERT_NE(nullptr, standard);
    EXPECT_EQ("STANDARD", N(static_cast<const DimensionStyleObject*>(standard)->textStyle));

    // Normalised settings write and read back byte for byte.
    const ByteBuffer first = Written(fresh);
    ViewerInfo back;
    ASSERT_TRUE(ReadInto(back, first));
    // A second pass over settings already in shape must add and reorder nothing, or the two blocks
    // would differ.
    back.Normalise();
    const ByteBuffer second = Written(back);
    EXPECT_EQ(first.Size(), second.Size());
    EXPECT_EQ(0, memcmp(first.Data(), second.Data(), size_t(first.Size())));
}

TEST(ViewerInfoTest, StylesAreFoundByNameWithTheirDefaults)
{
    ViewerInfo info;
    info.Normalise();
    // The last argument asks for the default of the kind when the name is unknown; without it the
    // same lookup gives null.
    EXPECT_EQ("Continuous", N(info.FindStyle(u"Nothing", StyleKindLine, true)->name));
    EXPECT_EQ(nullptr, info.FindStyle(u"Nothing", StyleKindLine, false));
    EXPECT_EQ(nullptr, info.FindStyle(u"Default", 7, true));
    EXPECT_FALSE(info.AddStyle(nullptr));

    // The first two names are left out of the listing below and refuse plain removal; Dashed is an
    // ordinary style.
    StyleObject* hidden = new LineStyleObject(u"^:TAKEOFF");
    StyleObject* reserved = new LineStyleObject(u"MSL-Dimensions");
    StyleObject* own = new LineStyleObject(u"Dashed");
    ASSERT_TRUE(info.AddStyle(hidden));
    ASSERT_TRUE(info.AddStyle(reserved));
    ASSERT_TRUE(info.AddStyle(own));
    EXPECT_TRUE(info.IsStyleNameTaken(u"dashed", StyleKindLine, nullptr));
    // Passing the style itself leaves it out of the comparison, so a style does not clash with its
    // own name.
    EXPECT_FALSE(info.IsStyleNameTaken(u"dashed", StyleKindLine, own));
    EXPECT_TRUE(StyleObject::IsProtected(hidden));
    EXPECT_TRUE(StyleObject::IsProtected(info.FindStyle(u"Continuous", StyleKindLine, false)));
    EXPECT_FALSE(StyleObject::IsProtected(own));

    DynPtrArray<VokText> names(true);
    // The list holds four styles at this point. Continuous is protected but still listed, so
    // protection and hiding are separate rules.
    EXPECT_EQ(2, info.ListStyleNames(StyleKindLine, names, false));   // Continuous, Dashed
    EXPECT_FALSE(info.RemoveStyle(hidden, false));
    EXPECT_FALSE(info.RemoveStyle(reserved, false));
    EXPECT_TRUE(info.RemoveStyle(hidden, true));
    EXPECT_TRUE(info.RemoveStyle(reserved, true));
    EXPECT_EQ(2, info.lineStyles.Count());

    // Patterned lines only while the settings use line patterns.
    static_cast<LineStyleObject*>(own)->pattern = 1;
    // IsPatternedLineStyle follows this flag in the default database, not a field of info, so the
    // shared object has to be switched.
    OpenGLInfo* live = VokDatabase::GetDefault()->openGL;
    const int32_t kept = live->linePatternUse;
    live->linePatternUse = 0;
    EXPECT_FALSE(info.IsPatternedLineStyle(u"Dashed"));
    live->linePatternUse = 1;
    EXPECT_TRUE(info.IsPatternedLineStyle(u"Dashed"));
    EXPECT_FALSE(info.IsPatternedLineStyle(u"Continuous"));
    live->linePatternUse = kept;
}

TEST(ViewerInfoTest, TextStylesTakeTheirFontFromTheName)
{
    struct Case
    {
        const char16_t* name;
        const char* face;
        int bold;
        int italic;
    } cases[] = {{u"Arial-BoldItalic", "Arial", 1, 1},
                 {u"TimesNewRoman,Bold", "Times New Roman", 1, 0},
                 {u"ABCDef", "ABCDef", 0, 0},
                 {u"plain", "plain", 0, 0}};
    for (const Case& c : cases) {
        // With a null face the font comes from the name: the part after a dash or comma sets bold
        // and italic, and a space goes in where a capital follows a small letter. ABCDef has no
        // such spot and stays whole.
        TextStyleObject style(c.name, nullptr);
        EXPECT_EQ(c.face, N(style.font.face)) << VokTestNarrow(c.name);
        EXPECT_EQ(c.bold, style.font.bold) << VokTestNarrow(c.name);
        EXPECT_EQ(c.italic, style.font.italic) << VokTestNarrow(c.name);
        EXPECT_EQ(120, style.font.height);
    }

    // An older text style: a font size in points and the face "default".
    class OldTextStyle : public TextStyleObject
    {
    public:
        // The order and number of these transfers form the older record layout. Moving or dropping
        // one would shift the values after it, including the point size.
        void Serialise(StoreArchive& a) override
        {
            VokFont old;
            old.face = u"default";
            a.TransferObject(&old);
            int32_t values[] = {2, 2, 0, 0};
            for (int32_t& v : values)
                a.Transfer(v);
            VokText none;
            a.TransferText(none);
            int32_t more[] = {3, 2, 9, 4, 0};
            for (int32_t& v : more)
                a.Transfer(v);
            double zero = 0.0;
            a.TransferDouble(zero);
            a.TransferDouble(zero);
            int32_t points = 12;
            a.Transfer(points);
            a.EndObject();
        }
    } old;
    TextStyleObject read;
    ASSERT_TRUE(ReadInto(read, Written(old)));
    // The stored 12 points become 120, so heights count tenths of a point.
    EXPECT_EQ(120, read.font.height);
    EXPECT_EQ(0, read.font.width);
    EXPECT_EQ("scribe.fnt", N(read.font.face));
    EXPECT_EQ(0, read.GlFontKind());
    read.font.face = u"Arial";
    read.outline = 1;
    EXPECT_EQ(5, read.GlFontKind());
}

TEST(ViewerInfoTest, LengthsFollowTheUnitSystemWhileUnset)
{
    VokDatabase* db = VokDatabase::GetDefault();
    const int32_t units = db->setup.unitSystem;
    ViewerInfo info;
    // One object gives both metric and imperial values, so unset lengths are worked out at the
    // call, not fixed at construction.
    db->setup.unitSystem = SetupInfo::UnitsMetric;
    EXPECT_EQ(2.5, info.TextHeight());
    EXPECT_EQ(10000.0, info.FarLength());
    db->setup.unitSystem = SetupInfo::UnitsImperial;
    EXPECT_EQ(0.1, info.TextHeight());
    double lower = 0, upper = 0;
    info.LengthPair(lower, upper);
    EXPECT_EQ(0.25, lower);
    EXPECT_EQ(12.0, upper);
    info.textHeight = 3.0;
    EXPECT_EQ(3.0, info.TextHeight());
    db->setup.unitSystem = units;
}

TEST(ViewerInfoTest, SharedFileServesUntilTheUserSavesTheirOwn)
{
    SettingsSandbox box;
    const VokText database = SettingsSandbox::Folder(9);
    SettingsSandbox::MakeFolder(database);
    ViewerInfo shared;
    shared.angleStep = 30.0;
    shared.Normalise();
    ASSERT_TRUE(SaveViewerSettings(shared));
    // Saving writes to the user's folder, so the shared file is made by moving the saved one into
    // the database folder. With the user's file gone, the next load falls back to the shared one.
    const VokText userFile = box.UserFolder() + u"CADVIEW.VOK";
    VokFile own(userFile.CStr());
    ASSERT_TRUE(own.MoveTo((database + u"VIEWER.VOK").CStr(), false, nullptr, false));

    ViewerInfo read;
    ASSERT_TRUE(LoadViewerSettings(read, false));
    EXPECT_EQ(30.0, read.angleStep);
    EXPECT_EQ(256, read.paperColours.Count());
    read.angleStep = 45.0;
    ASSERT_TRUE(SaveViewerSettings(read));
    EXPECT_TRUE(SettingsSandbox::Exists(userFile));
    ViewerInfo again;
    ASSERT_TRUE(LoadViewerSettings(again, false));
    EXPECT_EQ(45.0, again.angleStep);

    // A damaged file of the user's is not written over.
    SettingsSandbox::WriteText(userFile, "damaged");
    ViewerInfo damaged;
    EXPECT_FALSE(LoadViewerSettings(damaged, false));
    // The shared file still holds 30.0, so 15.0 shows that a damaged user file leads to the
    // defaults and not to the shared file.
    EXPECT_EQ(15.0, damaged.angleStep);
    EXPECT_EQ(30, damaged.colours.Count());
    EXPECT_FALSE(SaveViewerSettings(damaged));
}

TEST(ViewerInfoTest, EveryCutOrDamagedUserFileFailsAndIsNeverSavedOver)
{
    SettingsSandbox box;
    VokCheckStoredKind({"viewer settings",
                        [](const std::u16string&) {
                            ViewerInfo info;
                            info.Normalise();
                            info.angleStep = 30.0;
                            info.SetColour(100, RGBColour(40, 90, 160), nullptr);
                            return SaveViewerSettings(info);
                        },
                        [](const std::u16string&) {
                            ViewerInfo read;
                            // The result is kept before the save, which is tried even after a
                            // failed load because a bad file must come through that attempt
                            // unchanged.
                            const bool ok = LoadViewerSettings(read, false);
                            SaveViewerSettings(read);
                            return ok;
                        }},
                       (box.UserFolder() + u"CADVIEW.VOK").CStr());
}

} // namespace
