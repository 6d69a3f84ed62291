// The job's prompts the user may switch off, and the check of the job's user
// profile against the current one when a job is opened.
#include "job/document/JobPrompts.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/ProfileManager.h"
#include "gui/dialogs/MessagePrompts.h"
#include "job/document/JobSupport.h"
#include "job/document/ManualNestJob.h"

// The ids repeat the values of JobPromptKind and must change together with them. Each text is
// looked up when this runs, not when the prompt is shown.
void RegisterJobPrompts()
{
    static const struct
    {
        int32_t id;
        int32_t text;
        const char16_t* key;
    } prompts[] = {{2, 9650, u"ProjectInfoDifferent"}, {3, 9651, u"ItemInvalidForJob"},
                   {7, 9652, u"SwitchProfiles"},       {8, 9653, u"ConvertModels"},
                   {9, 9654, u"Fill2Ends"},            {10, 9655, u"ConnectorLocks"}};
    for (const auto& prompt : prompts)
        MessagePrompts::Program().Register(prompt.id, UiText(prompt.text), prompt.key);
}

void ManualNestJob::StampProfile()
{
    info.profileName = ProfileManager::Get().GetActiveName(false);
}

// Returns 1 only when the user agreed to switch and the switch succeeded; otherwise 0, with the
// job left carrying the current profile's name.
int32_t ManualNestJob::CheckProfile(Window* owner)
{
    ProfileManager& profiles = ProfileManager::Get();
    const VokText current = profiles.GetActiveName(false);
    if (info.profileName.EqualsExact(current))
        return 0;
    // -1 covers both a job without a profile name and a name that is not found; the branches below
    // tell them apart by IsEmpty.
    const int32_t index =
        info.profileName.IsEmpty() ? -1 : profiles.FindByName(info.profileName.CStr());
    void* window = JobWindowHandle(owner);
    int32_t result = 0;
    VokText text;
    if (index >= 0) {
        text.Format(u"%s \"%s\"\n\n%s", UiText(6590), info.profileName.CStr(), UiText(6591));
        if (UiMessageBox(text.CStr(), UiText(274), MB_ICONQUESTION | MB_YESNO, JobPromptSwitchProfiles,
                         window) == IDYES)
            result = profiles.SetActive(index, true, owner) ? 1 : 0;
    } else if (info.profileName.IsEmpty()) {
        text.Format(u"%s\n\n%s", UiText(6592), UiText(6591));
        if (UiMessageBox(text.CStr(), UiText(274), MB_ICONQUESTION | MB_YESNO, JobPromptSwitchProfiles,
                         window) == IDYES)
            result = profiles.SetActive(-1, true, owner) ? 1 : 0;
    } else {
        // The named profile does not exist here, so there is nothing to choose: the user is only
        // told, and the result stays 0.
        text.Format(u"%s \"%s\"\n\n%s", UiText(6593), info.profileName.CStr(), UiText(6594));
        UiMessageBox(text.CStr(), UiText(274), MB_ICONQUESTION | MB_OK, 0, window);
    }
    // Taking over the current name makes the next check match at once, so the question is not
    // repeated while this profile stays active. After a successful switch the job keeps its own
    // name.
    if (result == 0)
        info.profileName = current;
    return result;
}
