/*
 * Tests the CAD settings record on its three ways in and out: a memory stream, its own file and
 * the stream of a whole database. FillCad gives a record values unlike the defaults, and CadBytes
 * turns records into bytes so that two of them can be compared as a whole. CadRead takes such
 * bytes back into a new record. The file tests also need CadFiles, which sets up the folder, the
 * database in use and the save right that SaveFile depends on. A flag in the record runs through
 * many tests: while it is set, reading replaces the centre-line text once.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>

#include <windows.h>

#include "core/ByteBuffer.h"
#include "database/cad/MelquorInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "persist/StoreArchive.h"
#include "testing/VokTestRights.h"

namespace {

// Uses the same archive settings on each call, so differing bytes point to differing records. The
// string is built with an explicit length because the data may contain zero bytes.
std::string CadBytes(MelquorInfo& record)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&record, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), block.Size());
}

// The classes are registered first because the archive creates the object from its stored class
// id. The new object passes to the caller, and archive errors are reported here so that the tests
// need not repeat the check.
std::unique_ptr<MelquorInfo> CadRead(const std::string& bytes)
{
    RegisterDatabaseClasses();
    ByteBuffer block;
    block.Append(bytes.data(), uint32_t(bytes.size()));
    StoreArchive in(StoreArchive::Reading, 1, 0, nullptr, 0);
    Storable* read = in.ReadObjectFromBuffer(block);
    EXPECT_EQ(0u, in.ErrorBits());
    EXPECT_TRUE(read && read->ClassId() == MelquorInfo::ClassIdValue);
    return std::unique_ptr<MelquorInfo>(static_cast<MelquorInfo*>(read));
}

// Values away from the defaults from the first field to the last, as a
// record does after it was read once.
void FillCad(MelquorInfo& c)
{
    c.roundSegments = 48;
    c.centreLineName = u"AXES";
    c.minItemLength = 40;
    c.maxItemLengthAlt = 600;
    c.topOfDuctText = u"TOP";
    c.minDesignLength = 75;
    c.text4946 = u"DN";
    c.length4952 = 12.5;
    c.statusId = 7;
    c.elevationRelative = 0;
    // Cleared so that "AX " survives being read. With the flag still set, loading would put "CL "
    // in its place and the byte comparisons would fail.
    c.centreLineTextReset = 0;
    c.centreLineText = u"AX ";
    c.sizingValues.InsertAt(100.0, -1);
    c.sizingValues.InsertAt(250.5, -1);
    c.diameterSymbol = u"%c";
    c.kind5Format = 4;
    c.sizeFormat = 3;
    c.riseFallRectangularStyle = 5;
    c.count8878 = 9;
    c.text7186 = u"OFF";
    c.choice9194 = 8;
    c.angle8881 = 30;
    c.drainageGradients.InsertAt(80.0, -1);
    c.designLineCollisionChecks = 1;
    // Kinds count from 1. The values vary with the kind, so settings that land in the wrong slot
    // are noticed: kind 5 alone has style "S5", and kind 6 has an offsetY of -6.
    for (int32_t k = 1; k <= MelquorInfo::KindCount; ++k) {
        MelquorInfo::Annotation& a = c.KindSettings(k);
        a.style = VokText(k == 5 ? u"S5" : u"S");
        a.show = 1;
        a.secondFlag = k % 2;
        a.alignment = 2;
        a.placement = k % 3;
        a.offsetX = k + 0.25;
        a.offsetY = -k;
    }
}

// An object of the class written before the later fields existed.
class ShortCadRecord : public Storable
{
public:
    uint32_t ClassId() const override { return MelquorInfo::ClassIdValue; }
    // Writes three fields and ends the object. Because the class id is that of MelquorInfo, the
    // reader creates a full record and finds the stream ending early. The values 36 and "OLD"
    // differ from the defaults, which separates fields that were read from fields that were left
    // alone.
    void Serialise(StoreArchive& archive) override
    {
        int32_t segments = 36, flag = 1;
        VokText name(u"OLD");
        archive.Transfer(segments);
        archive.Transfer(flag);
        archive.TransferText(name);
        archive.EndObject();
    }
};

// A configuration folder, the database in use as the main one and the
// right to write the CAD settings.
struct CadFiles
{
    // The body runs after the folder, the database and the right have been set up, in the order of
    // their declaration. The archived state is switched off because saving is refused on an
    // archived database.
    CadFiles() : rights(MelquorInfo::SaveRight, MelquorInfo::SaveRight)
    {
        RegisterDatabaseClasses();
        installed.Database().SetArchived(false);
    }
    // Adds no separator, so the root must already end with one.
    VokText Path() const { return box.Root() + MelquorInfo::OwnFileName; }
    SettingsSandbox box;
    InstalledDatabase installed;
    VokTestRights rights;
};

} // namespace

TEST(MelquorInfoTest, DefaultsAndUnitLengths)
{
    MelquorInfo c;
    EXPECT_EQ(12, c.roundSegments);
    EXPECT_EQ(u"STANDARD", c.KindSettings(MelquorInfo::KindSize).style);
    EXPECT_EQ(2, c.KindSettings(MelquorInfo::KindElevation).placement);
    EXPECT_EQ(1, c.KindSettings(MelquorInfo::KindLength).alignment);
    EXPECT_EQ(u"\u00D8", c.diameterSymbol);
    EXPECT_EQ(0, c.sizingValues.Count());

    struct Case { double stored; bool imperial; double minItem, maxItem, alt, fourth, design; };
    // Only the Unset mark is replaced by a default, which depends on the units: an unset minimum
    // item length gives 50 in metric and 2 in imperial. Other stored values, even 0 and -999999,
    // come back unchanged in either system.
    const Case cases[] = {
        {MelquorInfo::Unset, false, 50, 750, 550, 250, 50},
        {MelquorInfo::Unset, true, 2, 30, 24, 10, 2},
        {-999999, true, -999999, -999999, -999999, -999999, -999999},
        {0, false, 0, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        c.minItemLength = c.maxItemLength = c.maxItemLengthAlt = c.length4933 = c.minDesignLength =
            k.stored;
        EXPECT_EQ(k.minItem, c.GetMinItemLength(k.imperial));
        EXPECT_EQ(k.maxItem, c.GetMaxItemLength(k.imperial));
        EXPECT_EQ(k.alt, c.GetMaxItemLengthAlt(k.imperial));
        EXPECT_EQ(k.fourth, c.GetFourthLength(k.imperial));
        EXPECT_EQ(k.design, c.GetMinDesignLength(k.imperial));
    }
    // Without an argument the database in use decides.
    c.minItemLength = MelquorInfo::Unset;
    // The last case left the minimum at 0, which would be returned as it stands, hence the return
    // to Unset before this. The imperial database then leads to 2.
    InstalledDatabase imperial(true);
    EXPECT_EQ(2, c.GetMinStretch());
}

TEST(MelquorInfoTest, StreamRoundTripAndFixUps)
{
    MelquorInfo saved;
    FillCad(saved);
    const std::string bytes = CadBytes(saved);
    std::unique_ptr<MelquorInfo> read = CadRead(bytes);
    ASSERT_TRUE(read);
    // Writing the record again must give the same bytes, which also covers the fields not checked
    // one by one below.
    EXPECT_EQ(bytes, CadBytes(*read));
    EXPECT_EQ(48, read->roundSegments);
    EXPECT_EQ(u"AX ", read->centreLineText);
    EXPECT_EQ(2, read->sizingValues.Count());
    EXPECT_EQ(250.5, read->sizingValues.At(1));
    // FillCad leaves this list empty, so an empty list between filled ones is covered too.
    EXPECT_EQ(0, read->drainageLengths.Count());
    EXPECT_EQ(80.0, read->drainageGradients.At(0));
    EXPECT_EQ(u"S5", read->KindSettings(5).style);
    EXPECT_EQ(-6.0, read->KindSettings(6).offsetY);
    EXPECT_EQ(1, read->designLineCollisionChecks);


    // Formats of 0 are written as 0 and read as 2; -1 stays.
    struct Case { int32_t size, kind5, sizeRead, kind5Read; };
    // The two formats are corrected independently: 3 with 0 is read as 3 with 2.
    const Case cases[] = {{0, 0, 2, 2}, {0, -1, 2, -1}, {3, 0, 3, 2}};
    for (const Case& k : cases) {
        MelquorInfo c;
        c.sizeFormat = k.size;
        c.kind5Format = k.kind5;
        std::unique_ptr<MelquorInfo> back = CadRead(CadBytes(c));
        EXPECT_EQ(k.sizeRead, back->sizeFormat);
        EXPECT_EQ(k.kind5Read, back->kind5Format);
    }

    // An older, shorter object keeps the defaults of what it lacks.
    ShortCadRecord old;
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&old, block));
    std::unique_ptr<MelquorInfo> shortRead =
        CadRead(std::string(reinterpret_cast<const char*>(block.Data()), block.Size()));
    EXPECT_EQ(36, shortRead->roundSegments);
    EXPECT_EQ(u"OLD", shortRead->centreLineName);
    EXPECT_EQ(u"INFO", shortRead->infoName);
    EXPECT_EQ(u"TOD", shortRead->topOfDuctText);
    EXPECT_EQ(45.0, shortRead->angle8880);
    // A length that was not in the stream stays unset rather than 0, so its getter can still
    // choose a default by units.
    EXPECT_EQ(MelquorInfo::Unset, shortRead->maxItemLength);
    // Read into a record of its own, it resets the centre-line text once.
    MelquorInfo target;
    // The short stream carries neither this text nor the reset flag. The flag therefore keeps its
    // initial 1, "Z" gives way to "CL ", and the flag drops to 0.
    target.centreLineText = u"Z";
    StoreArchive in(StoreArchive::Reading, 1, 0, nullptr, 0);
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&target, block));
    EXPECT_TRUE(target.centreLineText.EqualsExact(u"CL "));
    EXPECT_EQ(0, target.centreLineTextReset);
    EXPECT_TRUE(target.infoName.EqualsExact(u"INFO"));
}

TEST(MelquorInfoTest, DamagedListCountIsRefused)
{
    MelquorInfo c;
    // An unusual number, so that its eight bytes can be searched for in the stream.
    c.sizingValues.InsertAt(1234.5678, -1);
    std::string bytes = CadBytes(c);
    // The count word sits just before the one stored value.
    const double one = 1234.5678;
    const std::string value(reinterpret_cast<const char*>(&one), sizeof one);
    const size_t at = bytes.find(value);
    // Must stop here on a miss, since the replacement below works from this position.
    ASSERT_NE(std::string::npos, at);
    // As a count this claims more than two billion values, while the stream holds one. The reader
    // has to report damage instead of trusting it.
    const int32_t huge = 0x7FFFFFF0;
    bytes.replace(at - 4, 4, reinterpret_cast<const char*>(&huge), 4);
    ByteBuffer block;
    block.Append(bytes.data(), uint32_t(bytes.size()));
    RegisterDatabaseClasses();
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    // The smart pointer frees whatever object comes back. The test asks for the damage bit and
    // leaves open whether an object is returned.
    std::unique_ptr<Storable> read(in.ReadObjectFromBuffer(block));
    EXPECT_NE(0u, in.ErrorBits() & StoreArchive::ErrorDamaged);
}

TEST(MelquorInfoTest, AssignAndMatches)
{
    MelquorInfo a, b;
    FillCad(a);
    b.Assign(a);
    // The sizes agree but the bytes do not yet: the reset flag is 0 in the source and still 1 in
    // the copy. Once it is set to 0 by hand, the bytes are equal.
    EXPECT_EQ(CadBytes(a).size(), CadBytes(b).size());
    EXPECT_EQ(1, b.centreLineTextReset);   // not copied
    b.centreLineTextReset = 0;
    EXPECT_EQ(CadBytes(a), CadBytes(b));
    EXPECT_TRUE(a.Matches(nullptr, b, 0));

    // Only the drawing fields count.
    struct Case { const char* field; void (*change)(MelquorInfo&); bool matches; };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. The
    // styles of kinds 3 and 4 are ignored while that of kind 6 counts, and the info name is
    // compared with case.
    const Case cases[] = {
        {"alternative maximum", [](MelquorInfo& c) { c.maxItemLengthAlt = 1; }, true},
        {"kind 4 style", [](MelquorInfo& c) { c.KindSettings(4).style = u"X"; }, true},
        {"kind 3 style", [](MelquorInfo& c) { c.KindSettings(3).style = u"X"; }, true},
        {"round segments", [](MelquorInfo& c) { c.roundSegments = 60; }, false},
        {"design length", [](MelquorInfo& c) { c.minDesignLength = 1; }, false},
        {"info name case", [](MelquorInfo& c) { c.infoName = u"info"; }, false},
        {"kind 6 style", [](MelquorInfo& c) { c.KindSettings(6).style = u"X"; }, false},
        {"fourth length", [](MelquorInfo& c) { c.length4933 = 1; }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        // A new copy for each case keeps the changes from adding up. Its reset flag is 1 against 0
        // in the source, so the cases that match also show that this flag is not compared.
        MelquorInfo c;
        c.Assign(a);
        k.change(c);
        EXPECT_EQ(k.matches, a.Matches(nullptr, c, 0));
    }
}

TEST(MelquorInfoTest, FileRoundTripAndGuards)
{
    CadFiles files;
    MelquorInfo saved;
    FillCad(saved);
    ASSERT_TRUE(saved.SaveFile());
    ASSERT_TRUE(SettingsSandbox::Exists(files.Path()));
    MelquorInfo loaded;
    ASSERT_TRUE(loaded.LoadFile(false));
    EXPECT_EQ(CadBytes(saved), CadBytes(loaded));

    // Refused without the right and on an archived database.
    {
        // Lives only inside this block, so the archived check that follows does not run under the
        // missing right and each refusal has its own cause.
        VokTestRights none(0, MelquorInfo::SaveRight);
        EXPECT_FALSE(saved.SaveFile());
    }
    files.installed.Database().SetArchived(true);
    EXPECT_FALSE(saved.SaveFile());
    files.installed.Database().SetArchived(false);

    // A missing file keeps the values and resets the centre-line text once.
    MelquorInfo none;
    none.sizingValues.InsertAt(5.0, -1);
    none.centreLineText = u"Z";
    // Points to a subfolder in which no file was written. A missing file makes the load return
    // false but does not count as failed, unlike a damaged one.
    EXPECT_FALSE(none.LoadFile(false, (files.box.Root() + u"user/").CStr()));
    EXPECT_FALSE(none.LoadFailed());
    EXPECT_EQ(1, none.sizingValues.Count());
    EXPECT_EQ(u"CL ", none.centreLineText);
}

TEST(MelquorInfoTest, DamagedFileIsRefusedAndNotSavedOver)
{
    CadFiles files;
    MelquorInfo saved;
    FillCad(saved);
    ASSERT_TRUE(saved.SaveFile());
    // Cut the file short: the record keeps what it had.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(files.Path().CStr()), GENERIC_READ, 0,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    const DWORD size = GetFileSize(h, nullptr);
    std::string bytes(size, '\0');
    DWORD got = 0;
    ReadFile(h, &bytes[0], size, &got, nullptr);
    CloseHandle(h);
    // The complete bytes are kept for the repair further down.
    const std::string half = bytes.substr(0, size / 2);
    SettingsSandbox::WriteBytes(files.Path(), half.data(), (unsigned long)half.size());

    MelquorInfo record;
    record.roundSegments = 24;
    EXPECT_FALSE(record.LoadFile(false));
    EXPECT_TRUE(record.LoadFailed());
    // The file held 48 and "AXES" for these two fields. Finding 24 and the default name shows that
    // a failed load leaves no partly read values behind.
    EXPECT_EQ(24, record.roundSegments);
    EXPECT_EQ(u"CLINES", record.centreLineName);
    // The right is present and the database is not archived, so the earlier failed load is what
    // blocks the save. Otherwise the record would overwrite a file it could not read.
    EXPECT_FALSE(record.SaveFile());
    MelquorInfo again;
    EXPECT_FALSE(again.LoadFile(false));   // still the damaged bytes

    // A good load lets it save again.
    SettingsSandbox::WriteBytes(files.Path(), bytes.data(), (unsigned long)bytes.size());
    // A successful load clears the failed state, and with it the block on saving.
    ASSERT_TRUE(record.LoadFile(false));
    EXPECT_FALSE(record.LoadFailed());
    EXPECT_TRUE(record.SaveFile());
}

TEST(MelquorInfoTest, DatabaseStreamCarriesTheSection)
{
    CadFiles files;
    VokDatabase& source = files.installed.Database();
    FillCad(*source.cadInfo);
    VokDatabase target;
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&source, block));
    StoreArchive in(StoreArchive::Reading, 1, 0, nullptr, 0);
    // The result is judged by the error bits on the next line, not by the return value.
    in.ReadIntoObjectFromBuffer(&target, block);
    EXPECT_EQ(0u, in.ErrorBits());
    ASSERT_TRUE(target.cadInfo);
    EXPECT_EQ(CadBytes(*source.cadInfo), CadBytes(*target.cadInfo));

    // The database comparison asks the section with flag 2 only.
    VokDatabase one, two;
    EXPECT_TRUE(one.IsSameAs(two, 2));
    two.cadInfo->roundSegments = 72;
    EXPECT_FALSE(one.IsSameAs(two, 2));
    // Without flag 2 the differing section is not looked at, so the databases count as the same.
    EXPECT_TRUE(one.IsSameAs(two, 0));

    // A stream without the section takes the file when missing sections
    // are loaded.
    ASSERT_TRUE(source.cadInfo->SaveFile());
    MelquorInfo* kept = source.cadInfo;
    // The section is detached just for the write, which leaves it out of the stream. The pointer
    // is put back right after, so the source has its record again.
    source.cadInfo = nullptr;
    ByteBuffer without;
    StoreArchive out2(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out2.WriteObjectToBuffer(&source, without));
    source.cadInfo = kept;
    VokDatabase loading;
    // Has to be set before the read, as it decides what happens when the section is absent.
    loading.loadMissingSections = 1;
    StoreArchive in2(StoreArchive::Reading, 1, 0, nullptr, 0);
    in2.ReadIntoObjectFromBuffer(&loading, without);
    // 48 can only come from the saved file, since a new record starts with 12. "AX " survives
    // because the file was written with the reset flag at 0.
    EXPECT_EQ(48, loading.cadInfo->roundSegments);
    EXPECT_EQ(u"AX ", loading.cadInfo->centreLineText);
}
