/*
 * Checks insulation facings and their textures: pricing with coatings, storing in a stream, and
 * finding the picture. The fixture ties a sandbox, an installed database and one labour rate
 * together, so costs can be worked out by hand. Coatings are numbers that refer to other facings
 * in the database, which is why the pricing test fills the database before it asks for a cost.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/InsulationFacing.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "gui/draw/ImageKit.h"
#include "persist/StoreArchive.h"

namespace {

InsulationFacing* MakeFacing(const char16_t* name, double price, double time)
{
    InsulationFacing* f = new InsulationFacing();
    f->name = name;
    f->price = price;
    f->labourTime = time;
    return f;
}

// A 2x2 picture written as PNG bytes.
ByteBuffer SmallPng()
{
    HDC screen = GetDC(nullptr);
    // The screen's device context gives the bitmap the colours of the screen; it is needed only
    // for this call and released at once.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
    ReleaseDC(nullptr, screen);
    ImageKit kit;
    ByteBuffer bytes;
    EXPECT_TRUE(kit.CreateFromBitmap(bitmap, nullptr));
    EXPECT_TRUE(kit.Encode(ImageKit::FormatPng, bytes));
    DeleteObject(bitmap);
    return bytes;
}

struct FacingFixture : public ::testing::Test
{
    FacingFixture()
    {
        RegisterDatabaseClasses();
        textures = SettingsSandbox::Folder(TextureInfo::TexturesFolderKind);
        SettingsSandbox::MakeFolder(textures);
        db().estimating = &estimating;
        // The only labour rate, 30 per hour, on which the expected labour cost below rests.
        estimating.fabricationRates.InsertAt(new LabourRateInfo(0, nullptr, 30), -1);
    }
    // Members are destroyed in reverse order, so estimating goes before the database. Without this
    // line the database would be left with a pointer to a destroyed object.
    ~FacingFixture() override { db().estimating = nullptr; }
    VokDatabase& db() { return installed.Database(); }

    SettingsSandbox box;
    InstalledDatabase installed;
    EstimatingInfo estimating;
    VokText textures;
};

TEST_F(FacingFixture, CoatingsArePricedOneLevelDeepAndAsOftenAsListed)
{
    // 1: A with coatings B, B; 2: B with coating C; 3: C.
    InsulationFacing* a = MakeFacing(u"A", 2, 1);
    InsulationFacing* b = MakeFacing(u"B", 3, 4);
    InsulationFacing* c = MakeFacing(u"C", 5, 7);
    a->coatings.InsertAt(2, -1);
    a->coatings.InsertAt(2, -1);
    a->coatings.InsertAt(9, -1);   // names no facing
    b->coatings.InsertAt(3, -1);
    db().facings.AddEntry(a);
    db().facings.AddEntry(b);
    db().facings.AddEntry(c);

    const double area = 2e6;
    const double unit = db().setup.ConvertUnits(area, 1, 257);
    ASSERT_GT(unit, 0);
    CostBreakdownLine root;
    // A costs 2 and its two listings of B cost 3 each, which makes 8 per unit. C is a coating of
    // B, one level too deep, and its 5 is not added; the number 9 finds no facing and adds
    // nothing.
    EXPECT_DOUBLE_EQ(unit * (2 + 3 + 3), a->MaterialCost(area, &root, 0));
    ASSERT_EQ(1, root.ChildCount());
    EXPECT_EQ(2, root.Child(0)->ChildCount()) << "one line per listed coating";
    EXPECT_DOUBLE_EQ(unit * (1 + 4 + 4), a->LabourTime(area, 0));
    // The times 1, 4 and 4 make 9 minutes per unit; at 30 an hour that is 4.5 per unit. A null
    // breakdown line is accepted, and the cost is still returned.
    EXPECT_DOUBLE_EQ(30 * unit * 9 / 60, a->LabourCost(area, nullptr, 0));
    // Without coatings: the area times the price.
    EXPECT_DOUBLE_EQ(unit * 5, c->MaterialCost(area, nullptr, 0));
}

TEST_F(FacingFixture, StreamKeepsEveryFieldAndTheImageCopy)
{
    InsulationFacing f;
    f.name = u"Foil";
    f.source = u"Pack";
    f.group = u"Second";
    f.price = 1.5;
    f.labourTime = 2.25;
    f.podAllowance = 1;
    f.coatings.InsertAt(4, -1);
    f.coatings.InsertAt(4, -1);
    f.texture.fileName = textures + u"foil.png";
    // Stored with forward slashes so that the stream has to bring back the name in a form Equals
    // accepts.
    f.texture.fileName.ReplaceChar(u'\\', u'/');
    f.texture.tileWidth = 300;
    f.texture.finish = 2;
    f.texture.fileTime = 77;
    f.texture.imageData.Assign("abc", 3);

    InsulationFacing back;
    EXPECT_EQ(0u, StoreRoundTrip(f, back));
    EXPECT_TRUE(back.Equals(f));
    EXPECT_EQ(Text(f.source), Text(back.source));
    EXPECT_EQ(Text(f.group), Text(back.group));
    EXPECT_EQ(77u, back.texture.fileTime);
    EXPECT_EQ(3u, back.texture.imageData.Size());

    // An item file carries the name and sizes, never the image.
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    // Must be set before writing, since it decides what goes into the block.
    out.SetFullContent(false);
    ASSERT_TRUE(out.WriteObjectToBuffer(&f, block));
    InsulationFacing item;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&item, block);
    EXPECT_EQ(0u, in.ErrorBits());
    EXPECT_TRUE(item.texture.imageData.IsEmpty());
    EXPECT_NE(0u, item.texture.fileTime);
    EXPECT_EQ(Text(f.texture.fileName), Text(item.texture.fileName));
}

TEST_F(FacingFixture, StoredTextureNamesStayInTheTexturesFolder)
{
    // An empty result means the name was refused. "./sub/../../outside.png" goes down one folder
    // and up two, so it ends outside even though it starts inside; "./" names no file at all.
    struct Case
    {
        const char16_t* stored;
        bool kept;
    } cases[] = {
        {u"wood.png", true},
        {u"./sub/wood.png", true},
        {u"./", false},
        {u"../outside.png", false},
        {u"./sub/../../outside.png", false},
        {u"C:/Windows/win.ini", false},
    };
    for (const Case& c : cases) {
        const VokText full = TextureInfo::ResolveStored(VokText(c.stored));
        EXPECT_EQ(c.kept, !full.IsEmpty()) << VokTestNarrow(c.stored);
    }
}

TEST_F(FacingFixture, EveryCutOfTheStreamFails)
{
    InsulationFacing f;
    f.name = u"Foil";
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&f, block));
    // Every cut of the stream fails without a crash.
    for (uint64_t n = 0; n + 1 < block.Size(); ++n) {
        ByteBuffer cut;
        cut.Assign(block.Data(), n);
        // A new facing and a new archive for each length, so that an error from one cut cannot
        // count for the next.
        InsulationFacing back;
        StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
        in.ReadIntoObjectFromBuffer(&back, cut);
        EXPECT_NE(0u, in.ErrorBits()) << n;
    }
}

TEST_F(FacingFixture, ImageComesFromTheFileAndThenFromItsCopy)
{
    const ByteBuffer png = SmallPng();
    VokText path = textures + u"tex.png";
    SettingsSandbox::WriteBytes(path, png.Data(), static_cast<unsigned long>(png.Size()));

    TextureInfo t;
    t.SetFileName(path.CStr());
    ImageKit image;
    // Besides giving the picture, loading fills imageData and fileTime in the texture; the rest of
    // the test depends on that copy.
    ASSERT_TRUE(t.LoadImage(image));
    EXPECT_EQ(2, image.GetWidth());
    EXPECT_FALSE(t.imageData.IsEmpty());
    EXPECT_NE(0u, t.fileTime);

    // The file gone: the copy still shows.
    ASSERT_TRUE(DeleteFileW(reinterpret_cast<LPCWSTR>(path.CStr())));
    ImageKit again;
    EXPECT_TRUE(t.LoadImage(again));
    EXPECT_EQ(2, again.GetHeight());

    // Naming the same file again keeps the copy; another file drops it.
    VokText upper = path;
    // Only the slashes can differ from path here, and the name must still count as the same file.
    upper.ReplaceChar(u'/', u'\\');
    t.SetFileName(upper.CStr());
    EXPECT_FALSE(t.imageData.IsEmpty());
    t.SetFileName(u"other.png");
    EXPECT_TRUE(t.imageData.IsEmpty());
    ImageKit none;
    // With the copy dropped and no such file on disk, there is nothing left to load from.
    EXPECT_FALSE(t.LoadImage(none));
}

TEST_F(FacingFixture, TextureEqualityUsesTheLengthToleranceAndExactNames)
{
    TextureInfo a, b;
    a.fileName = u"Wood.png";
    b.fileName = u"Wood.png";
    a.tileWidth = 100;
    // A difference of 0.0005 in a length still counts as equal, while one letter in another case
    // makes the names differ.
    b.tileWidth = 100.0005;
    EXPECT_TRUE(a.Equals(b));
    b.fileName = u"wood.png";
    EXPECT_FALSE(a.Equals(b));
}

} // namespace
