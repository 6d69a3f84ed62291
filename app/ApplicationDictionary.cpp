/*
 * Hands dictionary loading at start-up to the shared TextHolder.
 */
#include "app/Application.h"
#include "app/DictionaryFile.h"
#include "app/TextHolder.h"

bool Application::LoadDictionary(VokText& commandLine, const char16_t* registrySubKey)
{
    TextHolder::RegisterClasses();
    // Load cuts the switch from the caller's own text; Run reuses the rest.
    return TextHolder::Instance()->Load(DictionaryFileName, commandLine, registrySubKey);
}
