/*
 * Holds one job status, answers its script properties, stores it, and brings a job's list of
 * statuses into line with the setup's. Its fields fall into two groups: the settings, which
 * CopySettings hands over, and the job's own state, active and lastActivated, which it leaves
 * alone. Assignment copies the state itself and leaves the rest to CopySettings; MergeStatuses
 * relies on the split to refresh settings without losing what the job has recorded.
 */
#include "item/JobInfoStatus.h"

#include <new>

#include "core/UiText.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

JobInfoStatus::JobInfoStatus(int32_t isActive)
    : active(isActive), mode(0), modeOption(0), optionA(0), optionB(0)
{
}

JobInfoStatus::JobInfoStatus(const JobInfoStatus& other)
    : Storable(other), name(other.name), active(other.active), lastActivated(other.lastActivated),
      mode(other.mode), modeOption(other.modeOption), folder(other.folder), optionA(other.optionA),
      exportTemplate(other.exportTemplate), optionB(other.optionB)
{
}

JobInfoStatus& JobInfoStatus::operator=(const JobInfoStatus& other)
{
    if (this == &other)
        return *this;
    Storable::operator=(other);
    name = other.name;
    active = other.active;
    lastActivated = other.lastActivated;
    CopySettings(other);
    return *this;
}

JobInfoStatus::~JobInfoStatus() = default;

Storable* JobInfoStatus::Create()
{
    return new (std::nothrow) JobInfoStatus(0);
}

void JobInfoStatus::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &JobInfoStatus::Create, ClassIdValue, u"JobInfoStatus");
}

// The order of these calls is the stored layout, which differs from the order of the members:
// modeOption comes last, away from mode. Moving a line would make existing data load into the
// wrong fields.
void JobInfoStatus::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.Transfer(active);
    archive.Transfer(lastActivated);
    archive.Transfer(mode);
    archive.TransferText(folder);
    archive.Transfer(optionA);
    archive.TransferText(exportTemplate);
    archive.Transfer(optionB);
    archive.Transfer(modeOption);
    archive.EndObject();
}

ScriptValue JobInfoStatus::GetProperty(const char16_t* key, const char16_t* index)
{
    // The base class answers first, so a property it sets hides one of the same name here. A null
    // key goes back with the base's answer, as there is nothing to compare.
    ScriptValue value = Storable::GetProperty(key, index);
    if (value.IsSet() || !key)
        return value;
    const VokText wanted(key);
    if (wanted.EqualsNoCase(u"name"))
        return ScriptValue(name);
    if (wanted.EqualsNoCase(u"active")) {
        value.SetNumber(active ? 1 : 0);
        return value;
    }
    if (wanted.EqualsNoCase(u"lastactivated")) {
        if (!lastActivated.IsValidDate())
            return ScriptValue(UiText(38));
        VokText text = lastActivated.DateText(false, false);
        return ScriptValue(text.IsEmpty() ? VokText(UiText(251)) : text);
    }
    return value;
}

bool JobInfoStatus::SetProperty(const ScriptValue&, const char16_t*, const char16_t*)
{
    return false;
}

void JobInfoStatus::CopySettings(const JobInfoStatus& other)
{
    // Names are matched without regard to case in MergeStatuses, so copying the name takes over
    // the setup's spelling: a job's "cut" becomes "Cut".
    name = other.name;
    mode = other.mode;
    modeOption = other.modeOption;
    folder = other.folder;
    optionA = other.optionA;
    exportTemplate = other.exportTemplate;
    optionB = other.optionB;
}

bool JobInfoStatus::Equals(const JobInfoStatus& other) const
{
    return name.EqualsExact(other.name) && active == other.active &&
           lastActivated.Equals(other.lastActivated) && mode == other.mode &&
           modeOption == other.modeOption && folder.EqualsExact(other.folder) &&
           optionA == other.optionA && exportTemplate.EqualsExact(other.exportTemplate) &&
           optionB == other.optionB;
}

// Matches by name in two passes. With A and B in the setup and b and C in the job, A is added as a
// full copy, b takes B's settings but keeps its state, C is removed, and the result is 2.
int32_t MergeStatuses(const DynPtrArray<JobInfoStatus>& setupList,
                      DynPtrArray<JobInfoStatus>& jobList)
{
    for (int32_t i = 0; i < setupList.Count(); ++i) {
        const JobInfoStatus* setup = setupList.Items()[i];
        if (!setup)
            continue;
        JobInfoStatus* found = nullptr;
        for (int32_t k = 0; k < jobList.Count() && !found; ++k) {
            JobInfoStatus* own = jobList.At(k);
            if (own && own->name.EqualsNoCase(setup->name.CStr()))
                found = own;
        }
        if (found)
            found->CopySettings(*setup);
        else
            jobList.InsertAt(new JobInfoStatus(*setup), -1);
    }
    // Runs from the end so that a removal does not shift entries still to be visited. Null entries
    // stay unknown and are removed too.
    for (int32_t k = jobList.Count() - 1; k >= 0; --k) {
        JobInfoStatus* own = jobList.At(k);
        bool known = false;
        for (int32_t i = 0; i < setupList.Count() && own && !known; ++i) {
            const JobInfoStatus* setup = setupList.Items()[i];
            known = setup && own->name.EqualsNoCase(setup->name.CStr());
        }
        if (!known)
            jobList.RemoveAt(k, true);
    }
    return jobList.Count();
}
