/*
 * Checks key state queries, simulated keystrokes, the resource module names kept per area, and
 * saving one object to a file. The keystroke test puts a recording sink in place of the current
 * one, so its events land in a shared list that is compared as text in order. The save test
 * registers a tiny storable class, writes it through the helper and reads it back with an archive
 * of its own. The tests put the previous keyboard state, key sink and message handler back when
 * they finish, since those outlive a single test.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/KeyboardHelpers.h"
#include "app/ResourceTexts.h"
#include "core/UiMessage.h"
#include "persist/Storable.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

std::vector<std::string> g_keyEvents;

const uint32_t kSavedThingId = 99147001;

class SavedThing : public Storable
{
public:
    uint32_t ClassId() const override { return kSavedThingId; }
    // One function serves both directions: the same transfer call writes value when the archive
    // saves and fills it when the archive reads. EndObject comes after the last field.
    void Serialise(StoreArchive& ar) override
    {
        ar.TransferInt32(value);
        ar.EndObject();
    }
    int32_t value = 0;
};

// The process id in the name keeps runs in parallel processes apart, and the closing '/' lets
// callers append a file name directly.
VokText KeyboardTestFolder()
{
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    VokText folder(temp);
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    folder.AppendFormat(u"SaveObjectTest%u/", unsigned(GetCurrentProcessId()));
    return folder;
}

// Releasing key 65 gives "65 up " followed by the scan code. Flags other than KEYEVENTF_KEYUP do
// not show in the record.
void RecordKeyEvent(uint8_t key, uint8_t scan, uint32_t flags)
{
    g_keyEvents.push_back(std::to_string(key) + (flags & KEYEVENTF_KEYUP ? " up " : " down ") +
                          std::to_string(scan));
}

} // namespace

TEST(KeyboardHelpersTest, KeyStateCountsThePressedBitOnly)
{
    BYTE saved[256];
    ASSERT_TRUE(GetKeyboardState(saved));
    // Windows reports a held key in bit 0x80 and a toggled one in bit 0x01. Caps Lock with 0x01
    // must therefore read as up, which a plain test for nonzero would get wrong.
    BYTE state[256] = {};
    state[VK_CAPITAL] = 0x01; // toggled, not held
    state[VK_SHIFT] = 0x80;
    ASSERT_TRUE(SetKeyboardState(state));
    EXPECT_TRUE(IsKeyDown(VK_SHIFT));
    EXPECT_FALSE(IsKeyUp(VK_SHIFT));
    EXPECT_FALSE(IsKeyDown(VK_CAPITAL));
    EXPECT_TRUE(IsKeyUp(VK_CAPITAL));
    state[VK_SHIFT] = 0;
    ASSERT_TRUE(SetKeyboardState(state));
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
    SetKeyboardState(saved);
}

TEST(KeyboardHelpersTest, KeystrokesCarryScanCodesAndComeInOrder)
{
    g_keyEvents.clear();
    KeyEventSink old = SetKeyEventSink(&RecordKeyEvent);
    // Scan codes depend on the keyboard layout, so the expected ones are looked up instead of
    // written out.
    std::string scanA = std::to_string(MapVirtualKeyW('A', MAPVK_VK_TO_VSC));
    std::string scanShift = std::to_string(MapVirtualKeyW(VK_SHIFT, MAPVK_VK_TO_VSC));

    KeyDown(VK_SHIFT, 0);
    KeyPress('A', 0);
    KeyUp(VK_SHIFT, 0);
    DWORD start = GetTickCount();
    KeyPress('A', 30);
    // The press is asked to last 30 ms; the bound of 25 allows for the coarse steps of
    // GetTickCount.
    EXPECT_GE(GetTickCount() - start, 25u);
    SetKeyEventSink(old);

    // VK_SHIFT is 16 and 'A' is 65. The shift pair encloses the first 'A', and the timed press
    // adds one more plain pair.
    std::vector<std::string> expected = {
        "16 down " + scanShift, "65 down " + scanA, "65 up " + scanA, "16 up " + scanShift,
        "65 down " + scanA, "65 up " + scanA,
    };
    EXPECT_EQ(expected, g_keyEvents);
    EXPECT_EQ(1, AlwaysContinue());
}

TEST(KeyboardHelpersTest, ResourceModuleTextsStartEmptyAndAreKeptPerArea)
{
    EXPECT_TRUE(GetGuiResourceModule().IsEmpty());
    const ResourceArea areas[] = { ResourceAreaDatabase, ResourceAreaJob, ResourceAreaDesign,
                                   ResourceAreaScript };
    for (ResourceArea area : areas)
        EXPECT_TRUE(GetResourceModuleName(area).IsEmpty()) << int(area);

    SetResourceModuleName(ResourceAreaJob, u"jobres.dll");
    EXPECT_EQ("jobres.dll", VokTestNarrow(GetResourceModuleName(ResourceAreaJob).CStr()));
    EXPECT_TRUE(GetResourceModuleName(ResourceAreaDesign).IsEmpty());
    EXPECT_TRUE(GetGuiResourceModule().IsEmpty());
    // A value outside the listed areas must read back as empty text even after a set.
    SetResourceModuleName(ResourceArea(9), u"bad");
    EXPECT_TRUE(GetResourceModuleName(ResourceArea(9)).IsEmpty());
    // Null clears the stored name, which also leaves no name behind for later tests.
    SetResourceModuleName(ResourceAreaJob, nullptr);
    EXPECT_TRUE(GetResourceModuleName(ResourceAreaJob).IsEmpty());
}

TEST(KeyboardHelpersTest, SavedObjectReadsBackAndFailuresAreReported)
{
    // Static, so repeating the test within one process does not register the class id twice.
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterStorableClass(StorableRegistry::Instance(),
                              []() -> Storable* { return new SavedThing; }, kSavedThingId,
                              u"SavedThing");
    }
    VokText folder = KeyboardTestFolder();
    VokFile::DeleteTree(folder.CStr(), false);
    VokFile dir(folder.CStr());
    ASSERT_TRUE(dir.CreateFolder(false, nullptr));
    VokText path = folder + u"thing.dat";

    SavedThing thing;
    // Differs from the default 0, so finding it in the second object proves that it came from the
    // file.
    thing.value = 4711;
    EXPECT_TRUE(SaveObjectToFile(&thing, path.CStr()));
    {
        SavedThing back;
        StoreArchive archive(path.CStr(), StoreArchive::Reading, 0, 0, nullptr, false,
                             StoreArchive::TextModeDefault);
        archive.TransferObject(&back);
        EXPECT_EQ(0u, archive.HasError());
        EXPECT_EQ(4711, back.value);
    }

    // The failed create is reported through the message box; answer it.
    UiMessageHandler old = SetUiMessageHandler([](const UiMessageRequest&) -> int32_t { return IDOK; });
    VokText missing = folder + u"no/such/folder/thing.dat";
    EXPECT_FALSE(SaveObjectToFile(&thing, missing.CStr()));
    SetUiMessageHandler(old);
    // The path is a good one here, so the failure comes from the null object alone.
    EXPECT_FALSE(SaveObjectToFile(nullptr, path.CStr()));
    VokFile::DeleteTree(folder.CStr(), false);
}
