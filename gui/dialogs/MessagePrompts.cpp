// Registered prompts and their switched-off states in the registry.

#include "gui/dialogs/MessagePrompts.h"

#include <windows.h>

#include "app/ProductKey.h"
#include "core/UiText.h"
#include "persist/RegistryKey.h"

// A null description or value name is stored as an empty text, so the members can be read without
// a null test.
MessagePrompt::MessagePrompt(int32_t id, const char16_t* description, const char16_t* valueName)
    : m_id(id), m_description(description ? description : u""),
      m_valueName(valueName ? valueName : u"")
{
}

VokText MessagePrompt::KeyPath()
{
    return GetProductRegistryKey(u"COMMON\\PROMPTS", true);
}

bool MessagePrompt::IsEnabled() const
{
    // A key that cannot be opened for reading counts as on, so a prompt is shown until somebody
    // switches it off.
    RegistryKey key(KeyPath().CStr(), RegistryKey::ForReading);
    if (!key.IsOpen())
        return true;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    // This first query passes no data buffer and asks only for the type. A string or a longer
    // binary value is thus recognised before anything is copied into the four bytes of value.
    LONG status = RegQueryValueExW(key.Handle(), reinterpret_cast<const WCHAR*>(m_valueName.CStr()),
                                   nullptr, &type, nullptr, nullptr);
    if (status != ERROR_SUCCESS)
        return true;
    if (type != REG_DWORD)
        return false;
    // Here size goes in as 4, the room in value. Any non-zero DWORD means on, while a read that
    // fails at this point means off, unlike the missing value above.
    status = RegQueryValueExW(key.Handle(), reinterpret_cast<const WCHAR*>(m_valueName.CStr()),
                              nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    return status == ERROR_SUCCESS && value != 0;
}

bool MessagePrompt::SetEnabled(bool enabled) const
{
    RegistryKey key(KeyPath().CStr(), RegistryKey::ForWriting);
    if (!key.IsOpen())
        return false;
    // The value is written in both cases and not removed for on; IsEnabled reads the 1 or 0 back
    // from the registry each time, since no state is cached in the object.
    return key.SetDword(m_valueName.CStr(), enabled ? 1 : 0);
}

MessagePrompts::MessagePrompts() : m_prompts(true)
{
}

MessagePrompts::~MessagePrompts()
{
    // Frees the MessagePrompt objects that Register allocated, so pointers from Find and At end
    // with the list.
    m_prompts.DeleteAll();
}

MessagePrompts& MessagePrompts::Program()
{
    static MessagePrompts prompts;
    static bool started = false;
    // The flag limits the registration to the first call; the list then lives until the program
    // ends.
    if (!started) {
        started = true;
        prompts.Register(1, u"Incorrect Unicode Version", u"WrongUnicode");
    }
    return prompts;
}

void MessagePrompts::RegisterProgramPrompts()
{
    // Each row pairs a message id with a UI text number and a registry value name. The ids and
    // value names tie code and saved states together: a changed value name would lose the user's
    // choice, a changed id would no longer match its callers. There is no id 6 in the table.
    static const struct
    {
        int32_t id;
        int32_t text;
        const char16_t* valueName;
    } known[] = {{2, 9650, u"ProjectInfoDifferent"}, {3, 9651, u"ItemInvalidForJob"},
                 {4, 6015, u"BadSpec"},              {5, 6014, u"BadCostTables"},
                 {7, 9652, u"SwitchProfiles"},       {8, 9653, u"ConvertModels"},
                 {9, 9654, u"Fill2Ends"},            {10, 9655, u"ConnectorLocks"}};
    // The texts are looked up at the time of this call. On a second call Register finds each id
    // taken and returns false.
    for (const auto& k : known)
        Register(k.id, UiText(k.text), k.valueName);
}

bool MessagePrompts::Register(int32_t id, const char16_t* description, const char16_t* valueName)
{
    // The id is the lookup key, so a second prompt under it could not be told from the first; the
    // first registration stays as it is.
    if (Find(id))
        return false;
    m_prompts.InsertAt(new MessagePrompt(id, description, valueName), -1);
    return true;
}

MessagePrompt* MessagePrompts::Find(int32_t id) const
{
    for (int32_t i = 0; i < m_prompts.Count(); ++i) {
        MessagePrompt* prompt = At(i);
        if (prompt && prompt->Id() == id)
            return prompt;
    }
    return nullptr;
}

MessagePrompt* MessagePrompts::At(int32_t index) const
{
    // The cast lets the const lookups use the array's At; the pointer returned is still owned by
    // the list.
    return const_cast<DynPtrArray<MessagePrompt>&>(m_prompts).At(index);
}

bool MessagePrompts::IsEnabled(int32_t id) const
{
    MessagePrompt* prompt = Find(id);
    // An unknown id counts as on, so a message whose prompt was not registered is shown and not
    // silently dropped.
    return prompt ? prompt->IsEnabled() : true;
}

bool MessagePrompts::SetEnabled(int32_t id, bool enabled) const
{
    MessagePrompt* prompt = Find(id);
    return prompt ? prompt->SetEnabled(enabled) : false;
}
