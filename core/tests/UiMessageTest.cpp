/*
 * Checks that message boxes in quiet mode are answered from their button flags without reaching
 * the handler, and that the handler is asked again once quiet mode ends. Handler and sink are
 * global, so the test puts the previous ones back.
 */
#include "testing/VokTest.h"
#include "core/UiMessage.h"

#include <windows.h>

namespace {

int g_uiMessageShown;
int g_uiQuietSeen;

int32_t UiMessageTestHandler(const UiMessageRequest&)
{
    ++g_uiMessageShown;
    // No is an answer quiet mode gives for none of the tested flags, so it proves that the handler
    // was asked.
    return IDNO;
}

int32_t UiMessageTestSink(const UiMessageRequest& request)
{
    ++g_uiQuietSeen;
    return UiQuietAnswer(request.flags);
}

} // namespace

TEST(UiMessage, QuietModeAnswersWithoutShowing)
{
    UiMessageHandler previous = SetUiMessageHandler(&UiMessageTestHandler);
    g_uiMessageShown = 0;
    SetUiQuiet(true);
    struct { uint32_t flags; int32_t answer; } cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDOK}, {MB_YESNO, IDYES},
        {MB_YESNOCANCEL, IDYES}, {MB_RETRYCANCEL, IDCANCEL},
        {MB_CANCELTRYCONTINUE, IDCANCEL}, {MB_YESNO | MB_ICONWARNING, IDYES},
    };
    for (auto& c : cases)
        EXPECT_EQ(UiMessageBox(u"text", u"caption", c.flags), c.answer) << c.flags;
    EXPECT_EQ(g_uiMessageShown, 0);

    g_uiQuietSeen = 0;
    // A sink sees the quiet requests and supplies the answer itself.
    UiMessageHandler previousSink = SetUiQuietSink(&UiMessageTestSink);
    EXPECT_EQ(UiMessageBox(u"text", u"caption", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(g_uiQuietSeen, 1);
    SetUiQuietSink(previousSink);

    SetUiQuiet(false);
    EXPECT_EQ(UiMessageBox(u"text", u"caption", MB_YESNO), IDNO);
    EXPECT_EQ(g_uiMessageShown, 1);
    SetUiMessageHandler(previous);
}
