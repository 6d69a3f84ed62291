/*
 * Holds the container helpers that need the message box or the complete VokText, which the
 * template headers do without.
 */
#include "core/Containers.h"
#include "core/UiText.h"
#include "core/UiMessage.h"
#include "core/DynArray.h"
#include "core/VokText.h"

#include <windows.h>


namespace {

// Caption of the program's information notices.
const int32_t kContainerInformCaption = 1041;

} // namespace

void ContainerNotice::Inform(const char16_t* text)
{
    UiMessageBox(text, UiText(kContainerInformCaption), MB_ICONINFORMATION);
}

void ContainerNotice::Error(const char16_t* text, const char16_t* caption)
{
    UiMessageBox(text, caption, MB_ICONERROR);
}

// As a non-template overload this wins over the generic DynArraySame for two texts.
bool DynArraySame(const VokText& a, const VokText& b)
{
    return a.Equals(b);
}
