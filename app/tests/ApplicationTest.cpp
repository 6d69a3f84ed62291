/*
 * Checks the application object's instance pointer, its serial counters, the document name and
 * menu it holds, and the reading of a library's version. The first three tests build an
 * Application of their own and let it go before they end, since the instance pointer is shared by
 * the whole program. The version test calls a static function and needs no object.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "gui/menus/Menu.h"

namespace {

int32_t g_boxes = 0;

int32_t CountingBox(const UiMessageRequest&)
{
    ++g_boxes;
    return IDOK;
}

// Reports its deletion through the caller's counter, which must outlive the menu.
struct CountedMenu : Menu
{
    explicit CountedMenu(int* deleted) : m_deleted(deleted) {}
    ~CountedMenu() override { ++*m_deleted; }
    int* m_deleted;
};

} // namespace

TEST(ApplicationTest, InstancePointerCoversTheObjectsLife)
{
    UiMessageHandler old = SetUiMessageHandler(CountingBox);
    ASSERT_EQ(nullptr, *Application::Instance());
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(app, *Application::Instance());
    EXPECT_EQ(GetModuleHandleW(nullptr), app->ResourceInstance());
    delete app;
    EXPECT_EQ(nullptr, *Application::Instance());
    SetUiMessageHandler(old);
}

TEST(ApplicationTest, SerialsCountUpAndWrapAfterTheLargestValue)
{
    Application app(GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(0, app.NextClassSerial());
    EXPECT_EQ(1, app.NextClassSerial());
    EXPECT_EQ(0, app.NextFrameClassSerial());
    // The frame serial taken in between leaves this counter alone.
    EXPECT_EQ(2, app.NextClassSerial());

    int32_t counter = INT32_MAX;
    // The old value is returned and the counter stepped: INT32_MAX is still handed out, then the
    // counter restarts at 0 instead of overflowing.
    EXPECT_EQ(INT32_MAX, Application::AdvanceSerial(counter));
    EXPECT_EQ(0, Application::AdvanceSerial(counter));
    EXPECT_EQ(1, counter);
}

TEST(ApplicationTest, DocumentNameAndOwnedMenu)
{
    Application app(GetModuleHandleW(nullptr), nullptr);
    EXPECT_TRUE(app.SetDocumentName(u"job.vok").IsEmpty());
    VokText previous = app.SetDocumentName(nullptr);
    EXPECT_EQ(std::string("job.vok"), VokTestNarrow(previous.CStr()));
    EXPECT_TRUE(app.GetDocumentName().IsEmpty());

    int deleted = 0;
    app.SetOwnedMenu(new CountedMenu(&deleted));
    // The second menu replaces the first, which is deleted at once; null then deletes the second.
    app.SetOwnedMenu(new CountedMenu(&deleted));
    EXPECT_EQ(1, deleted);
    app.SetOwnedMenu(nullptr);
    EXPECT_EQ(2, deleted);
}

TEST(ApplicationTest, CommonControlsVersion)
{
    struct Case {
        const char16_t* library;
        uint32_t major;
        uint32_t minor;
    } cases[] = {
        { u"kernel32.dll", 4, 0 },                // no DllGetVersion
        { u"no-such-library-kestrom.dll", 0, 0 }, // does not load
    };
    for (const Case& c : cases) {
        // Starting at 99 shows up a call that leaves its outputs unset.
        uint32_t major = 99;
        uint32_t minor = 99;
        Application::ReadCommonControlsVersion(c.library, &major, &minor);
        EXPECT_EQ(c.major, major) << VokTestNarrow(c.library);
        EXPECT_EQ(c.minor, minor) << VokTestNarrow(c.library);
    }
    uint32_t major = 0;
    uint32_t minor = 0;
    Application::ReadCommonControlsVersion(u"comctl32.dll", &major, &minor);
    EXPECT_TRUE(major > 5 || (major == 5 && minor >= 80));
}
