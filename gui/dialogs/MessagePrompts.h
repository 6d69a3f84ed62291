// MessagePrompts: the questions that the user may switch off ("Don't Show
// This Message Again"). Each is registered once under a message id; its on/off
// state is a DWORD under the product key's COMMON\PROMPTS (missing = on).
#ifndef VOK_GUI_MESSAGEPROMPTS_H
#define VOK_GUI_MESSAGEPROMPTS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class MessagePrompt
{
public:
    MessagePrompt(int32_t id, const char16_t* description, const char16_t* valueName);

    int32_t Id() const { return m_id; }
    const VokText& Description() const { return m_description; }
    const VokText& ValueName() const { return m_valueName; }

    // On when the key or value is missing; a value that is not a DWORD is off.
    bool IsEnabled() const;
    // False when the key could not be opened or written.
    bool SetEnabled(bool enabled) const;

    // The registry key path of the states.
    static VokText KeyPath();

private:
    int32_t m_id;
    VokText m_description;
    VokText m_valueName;
};

class MessagePrompts
{
public:
    MessagePrompts();
    ~MessagePrompts();
    MessagePrompts(const MessagePrompts&) = delete;
    MessagePrompts& operator=(const MessagePrompts&) = delete;

    // The program's list. Registers the start-up prompt (id 1) on first use.
    static MessagePrompts& Program();
    // Registers the prompts the program knows by their UI texts (ids 2 to
    // 10); registering again changes nothing.
    void RegisterProgramPrompts();

    // False (nothing changed) when the id is registered already.
    bool Register(int32_t id, const char16_t* description, const char16_t* valueName);
    MessagePrompt* Find(int32_t id) const;
    // True for an id that was never registered.
    bool IsEnabled(int32_t id) const;
    // Nothing for an unknown id; false then.
    bool SetEnabled(int32_t id, bool enabled) const;

    int32_t Count() const { return m_prompts.Count(); }
    MessagePrompt* At(int32_t index) const;

private:
    DynPtrArray<MessagePrompt> m_prompts;
};

#endif
