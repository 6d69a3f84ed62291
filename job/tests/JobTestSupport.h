// Shared pieces of the job document tests: a fresh folder with the current
// user's registry redirected into a key of the test's own (short lock waits,
// message boxes answered by the test), and stand-ins for the layout-object
// classes of subsystems this build does not hold, under their real class ids.
#ifndef VOK_JOB_TESTS_JOBTESTSUPPORT_H
#define VOK_JOB_TESTS_JOBTESTSUPPORT_H

#include <windows.h>

#include <string>
#include <vector>

#include "core/UiMessage.h"
#include "core/VokText.h"
#include "persist/Storable.h"
#include "testing/VokTest.h"

class StoreArchive;

// A job object of a class this build does not hold (design objects,
// schematics, dimensions, zones, multiple-service lines, sheets): an id and a
// value, stored as both.
class TestJobObject : public Storable
{
public:
    explicit TestJobObject(uint32_t classId = 0, int64_t value = 0)
        : m_classId(classId), id(0), value(value) {}
    uint32_t ClassId() const override { return m_classId; }
    void Serialise(StoreArchive& archive) override;
    // Registers the stand-in under the class id with the job's id access.
    static void Register(uint32_t classId);

    uint32_t m_classId;
    int64_t id;
    int64_t value;
};

class JobTestEnvironment : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::u16string Path(const char16_t* name) const { return m_folder + name; }
    // The answers the next Yes/No questions give, in order (No when none is
    // left); other boxes answer OK, Retry/Cancel boxes Cancel.
    void Answer(std::vector<int32_t> answers) { s_answers = answers; }
    static std::vector<std::u16string>& Messages() { return s_messages; }
    static void WriteFile(const std::u16string& path, const std::string& bytes);
    static std::string ReadFile(const std::u16string& path);
    static bool Exists(const std::u16string& path);

    std::u16string m_folder;

private:
    static int32_t Handler(const UiMessageRequest& request);
    static std::vector<int32_t> s_answers;
    static std::vector<std::u16string> s_messages;
    HKEY m_user = nullptr;
    UiMessageHandler m_oldHandler = nullptr;
};

#endif
