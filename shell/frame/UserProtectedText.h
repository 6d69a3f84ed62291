// The platform's per-user data protection for a secret kept in a settings
// file: the stored form is "DPAPI:" and the protected bytes in hexadecimal.
#ifndef VOK_SHELL_FRAME_USERPROTECTEDTEXT_H
#define VOK_SHELL_FRAME_USERPROTECTEDTEXT_H

#include "core/VokText.h"

// The stored form of the text; empty for an empty text or when the
// protection fails, so that a secret is never written in the clear.
VokText ProtectForUser(const VokText& plain);
// The text of a stored form; a form without the mark is taken as it stands
// (written by hand or by an older version). Empty when it does not decrypt.
VokText UnprotectForUser(const VokText& stored);

#endif
