// Small routines of the configuration pages: splitting texts, texts from the
// resource instance, and the system version check.
#ifndef VOK_SETUP_PAGETEXT_H
#define VOK_SETUP_PAGETEXT_H

#include <windows.h>

#include <string>
#include <vector>

// The pieces of text between occurrences of delimiter (any one of its
// characters when anyOf is set), in order. With trim, each piece loses its
// surrounding white space and empty pieces are dropped.
void SplitText(const std::u16string& text, const std::u16string& delimiter, bool anyOf, bool trim,
               std::vector<std::u16string>& result);

// String id of the plug-in's current resource instance; empty when missing.
std::u16string LoadResourceText(UINT id);

// Gives control id of page the text of string id and shows or hides it; no
// effect when the page has no such control.
void SetItemTextFromResource(HWND page, int controlId, UINT stringId, bool show);

// The decimal integer at the start of text (after white space), or 0.
int ParseDecimal(const std::u16string& text);

bool IsWindows6OrLater();

#endif
