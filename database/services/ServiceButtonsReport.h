// ServiceButtonsReport: one line per item of every service button of every
// template, with the button's settings and how long finding its files took,
// written as comma-delimited text and opened in the associated program.
#ifndef VOK_DATABASE_SERVICES_SERVICEBUTTONSREPORT_H
#define VOK_DATABASE_SERVICES_SERVICEBUTTONSREPORT_H

#include <cstdint>

#include "core/VokText.h"

class ScriptManager;

class ServiceButtonsReport
{
public:
    static constexpr int32_t ColumnCount = 18;
    static constexpr const char16_t* TableName = u"VokData";

    // What the command asks of its surroundings; tests replace them.
    // The chosen path, false on Cancel.
    typedef bool (*ChoosePath)(const char16_t* proposed, VokText& chosen);
    typedef bool (*OpenInShell)(const char16_t* path);
    typedef void (*ShowMessage)(const char16_t* text, const char16_t* caption, uint32_t flags);
    struct Hooks
    {
        ChoosePath choosePath;
        OpenInShell openInShell;
        ShowMessage showMessage;
    };
    // Null restores the dialog, the shell and the message box; the old set.
    static Hooks SetHooks(const Hooks* hooks);

    static const char16_t* Header(int32_t column);

    // "<folder>\ServiceBtns_<n>" with the first n for which no file of
    // exactly that name exists.
    static VokText DefaultName(const char16_t* folder);

    // Writes the text report through a temporary file beside the target;
    // the rows written, or -1 when the file could not be written (the
    // target is then as it was).
    static int32_t WriteCsv(ScriptManager& collection, const char16_t* path);

    // The typed command: asks for the file, writes it and opens it. Access
    // files are refused: this build has no database driver for them.
    static void Run(ScriptManager* collection);
};

// The "sysscrreport" command on a template collection; nothing without one.
void WriteServiceButtonsReport(ScriptManager* collection);

#endif
