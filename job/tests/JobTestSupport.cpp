#include "job/tests/JobTestSupport.h"

#include "app/ProductKey.h"
#include "database/VokDatabase.h"
#include "job/document/JobClasses.h"
#include "job/document/JobObjects.h"
#include "persist/RegistryKey.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

const char16_t kJobTestRoot[] = u"Software\\KestromJobTests";

// A factory takes no arguments, so the class id is built in as a template parameter and each id
// gets a function of its own.
template <uint32_t Id>
Storable* MakeTestJobObject()
{
    return new TestJobObject(Id);
}

// Ids only known at run time are mapped to the matching instantiation. An id without a case gives
// null, which Register would pass on as the factory, so a new test class needs a case here.
StorableFactory TestFactoryFor(uint32_t classId)
{
    switch (classId) {
    case 18040602: return &MakeTestJobObject<18040602>;
    case 18040601: return &MakeTestJobObject<18040601>;
    case 1140409: return &MakeTestJobObject<1140409>;
    case 1090909: return &MakeTestJobObject<1090909>;
    case 21070001: return &MakeTestJobObject<21070001>;
    default: return nullptr;
    }
}

// The cast relies on these accessors being registered only for ids whose objects are
// TestJobObject. Ids pass through unsigned form and back unchanged, so -1 is still -1 after a
// round trip.
uint64_t TestGetId(const Storable* object)
{
    return uint64_t(static_cast<const TestJobObject*>(object)->id);
}

void TestSetId(Storable* object, uint64_t id)
{
    static_cast<TestJobObject*>(object)->id = int64_t(id);
}

// The copy keeps the class id and the object id of its source, so the two cannot be told apart by
// id.
Storable* TestClone(const Storable* object, int32_t)
{
    const TestJobObject* from = static_cast<const TestJobObject*>(object);
    TestJobObject* copy = new TestJobObject(from->m_classId, from->value);
    copy->id = from->id;
    return copy;
}

} // namespace

// Static because the message handler is a plain function without an object; SetUp empties both
// lists so nothing carries over between tests.
std::vector<int32_t> JobTestEnvironment::s_answers;
std::vector<std::u16string> JobTestEnvironment::s_messages;

void TestJobObject::Serialise(StoreArchive& archive)
{
    archive.Transfer(id);
    archive.Transfer(value);
    archive.EndObject();
}

// May be called again for the same id: the class is registered only once, while the access
// functions are handed over on each call.
void TestJobObject::Register(uint32_t classId)
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(classId))
        RegisterStorableClass(registry, TestFactoryFor(classId), classId, u"TestJobObject");
    RegisterJobObjectAccess({classId, &TestGetId, &TestSetId, nullptr, nullptr, &TestClone});
}

void JobTestEnvironment::SetUp()
{
    RegisterDatabaseClasses();
    RegisterJobClasses();
    char16_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    VokText folder(temp);
    folder.ReplaceChar(u'\\', u'/');
    // Tests append file names directly to m_folder, so it has to end in a slash.
    folder.EnsureLast(u'/', false);
    // Process id and tick count keep runs apart, as in JobTest1234_567890/.
    folder.AppendFormat(u"JobTest%u_%u/", unsigned(GetCurrentProcessId()),
                        unsigned(GetTickCount()));
    VokFile::DeleteTree(folder.CStr(), false);
    VokFile dir(folder.CStr());
    ASSERT_TRUE(dir.CreateFolder(false, nullptr));
    m_folder = folder.CStr();

    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kJobTestRoot));
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kJobTestRoot), 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_user, nullptr),
              ERROR_SUCCESS);
    // From here on HKEY_CURRENT_USER means the test key for this process. The key had to be
    // created under the real root first, and the settings below are written after the switch so
    // that they land in it.
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, m_user), ERROR_SUCCESS);
    RegistryKey key(GetProductRegistryKey(u"COMMON", true).CStr(), RegistryKey::ForWriting);
    ASSERT_TRUE(key.SetDword(u"WaitLockPeriod", 100));
    s_answers.clear();
    s_messages.clear();
    m_oldHandler = SetUiMessageHandler(&JobTestEnvironment::Handler);
}

void JobTestEnvironment::TearDown()
{
    SetUiMessageHandler(m_oldHandler);
    // Lifted before the deletion below, which would otherwise look for the test root inside
    // itself.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (m_user)
        RegCloseKey(m_user);
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kJobTestRoot));
    VokFile::DeleteTree(VokText(m_folder.c_str()).CStr(), false);
}

// Records every message and answers without showing a box. Only yes/no questions use up queued
// answers, oldest first, and get No when none is left; retry boxes are cancelled, so a failing
// operation is not repeated forever.
int32_t JobTestEnvironment::Handler(const UiMessageRequest& request)
{
    s_messages.push_back(request.text ? request.text : u"");
    // The low four bits hold the button set; icon flags are dropped, so MB_YESNO with a question
    // icon, 0x24, gives 4.
    const uint32_t buttons = request.flags & 0xF;
    if (buttons != MB_YESNO && buttons != MB_YESNOCANCEL)
        return buttons == MB_RETRYCANCEL ? IDCANCEL : IDOK;
    if (s_answers.empty())
        return IDNO;
    const int32_t answer = s_answers.front();
    s_answers.erase(s_answers.begin());
    return answer;
}

void JobTestEnvironment::WriteFile(const std::u16string& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// A file that cannot be opened gives an empty string, just like an empty file; use Exists to tell
// them apart. Sharing for writing lets it read a file that is still open elsewhere.
std::string JobTestEnvironment::ReadFile(const std::u16string& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// True for folders as well as files.
bool JobTestEnvironment::Exists(const std::u16string& path)
{
    return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}
