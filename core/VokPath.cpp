/*
 * Splits, joins and translates path texts by cutting pieces off a VokText, with forward slashes
 * inside and positions counted from 1. ResolvePath and EncodePath are near opposites: one expands
 * a leading %code% into a folder, the other puts the code back, and both rely on the callbacks in
 * g_pathServices. SetPathServices must therefore run first; without it ResolvePath strips a closed
 * code without expanding it, and EncodePath returns its input. FindFileWithExtensions combines the
 * extension helpers with FileExists, which asks Windows directly.
 */
#include "core/VokPath.h"
#include "core/UiText.h"
#include "core/UiMessage.h"
#include "core/DynArray.h"

#include <windows.h>

namespace {

// The callbacks are null until SetPathServices fills them, so each call tests its pointer first.
// There is no lock, so set them before other threads resolve paths.
PathServices g_pathServices = {};

// A folder text: slashes only, ending with a slash unless empty.
VokText PathFolderText(const char16_t* s)
{
    VokText folder(s);
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    return folder;
}

bool PathIsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

bool PathStartsWith(const VokText& text, const char16_t* prefix)
{
    const char16_t* s = text.CStr();
    for (; *prefix; ++prefix, ++s)
        if (*s != *prefix)
            return false;
    return true;
}

// Moves the first segment of a name (up to and including its first slash,
// or all of it) out of the name.
VokText PathTakeSegment(VokText& name)
{
    // FindChar gives a position from 1, or 0 for none, so "a/b.dat" yields "a/" and leaves
    // "b.dat".
    int32_t slash = name.FindChar(u'/');
    return name.Cut(1, slash ? slash : name.Length());
}

// Length of the root of a built path that ".." must not climb above:
// "C:/", "//server/" or "/".
int32_t PathRootLength(const VokText& path)
{
    int32_t n = path.Length();
    const char16_t* s = path.CStr();
    if (n >= 2 && s[1] == u':')
        return n >= 3 && s[2] == u'/' ? 3 : 2;
    if (n >= 2 && s[0] == u'/' && s[1] == u'/') {
        // The search starts behind the two leading slashes, so "//server/share" gives 9; without a
        // further slash the whole text is root.
        int32_t slash = n >= 3 ? path.FindChar(u'/', 3) : 0;
        return slash ? slash : n;
    }
    if (n >= 1 && s[0] == u'/')
        return 1;
    return 0;
}

// Removes the last folder but not the root: "C:/a/b/" becomes "C:/a/", and "C:/" stays as it is. A
// relative path of one folder becomes empty.
void PathDropLastFolder(VokText& path)
{
    int32_t root = PathRootLength(path);
    if (path.Length() > root) {
        path.DropLastIf(u'/');
        int32_t slash = path.FindCharBack(u'/');
        if (slash > 0 && slash >= root) {
            path.KeepRange(1, slash);
            return;
        }
        if (root == 0) {
            path.Clear();
            return;
        }
        // Reached when no slash lies at or behind the root's end: "C:a/" is cut to "C:" and then
        // gets a slash.
        path.KeepRange(1, root);
    }
    path.EnsureLast(u'/', false);
}

VokText PathKindName(int kind)
{
    return g_pathServices.kindName ? g_pathServices.kindName(kind) : VokText();
}

} // namespace

void SetPathServices(const PathServices* services)
{
    if (services)
        g_pathServices = *services;
    else
        g_pathServices = PathServices();
}

VokText ExtensionOf(const char16_t* name)
{
    VokText text(name);
    return text.TakeExtension();
}

bool ChangeExtension(const char16_t* name, VokText& path)
{
    VokText old = path.TakeExtension();
    VokText extension = ExtensionOf(name);
    path.Append(extension);
    return old.EqualsNoCase(extension.CStr());
}

VokText FolderOf(const char16_t* name, bool trim)
{
    VokText text(name);
    return text.TakeFolder(trim);
}

VokText FileNameOf(const char16_t* name, bool trim)
{
    VokText text(name);
    text.TakeFolder(trim);
    return text;
}

VokText DriveOf(const char16_t* name)
{
    VokText text(name);
    text.Trim(0, 0);
    int32_t n = text.Length();
    const char16_t* s = text.CStr();
    if (n >= 2 && s[1] == u':')
        return text.Mid(1, 2);
    if (n >= 2 && PathIsSeparator(s[0]) && PathIsSeparator(s[1])) {
        // The server name runs to the next separator, so "//server/share/x" gives "//server" with
        // no closing slash.
        int32_t end = 2;
        while (end < n && !PathIsSeparator(s[end]))
            ++end;
        return text.Mid(1, end);
    }
    return VokText();
}

VokText ResolvePath(const char16_t* name, const char16_t* folder, const char16_t* preferred)
{
    VokText w(name);
    w.ReplaceChar(u'\\', u'/');
    const char16_t first = w.FirstChar();
    const char16_t second = w.Length() >= 2 ? w.CStr()[1] : 0;

    // Plain names.
    if (first != u'%' && first != u'/' && first != u'.' && second != u':') {
        VokText result = PathFolderText(VokStrLen(preferred) ? preferred : folder);
        result.Append(w);
        return result;
    }

    // A leading program-path code.
    if (first == u'%') {
        int32_t close = w.FindChar(u'%', 2);
        if (close == 0)
            return w;
        // For "%ABC%/x.dat" close is 5, the code is "ABC", and the two cuts leave "x.dat" in w.
        VokText code = close > 2 ? w.Mid(2, close - 1) : VokText();
        w.Cut(1, close);
        if (w.FirstChar() == u'/')
            w.Cut(1, 1);
        // An empty code is kept out of the search because it would equal a kind without a name.
        // When no kind matches, the rest of the name is returned without its code.
        if (!code.IsEmpty() && g_pathServices.programPath) {
            for (int kind = 0; kind < ProgramPathKinds; ++kind) {
                if (PathKindName(kind).EqualsNoCase(code.CStr())) {
                    VokText result;
                    g_pathServices.programPath(result, kind, w.CStr(), false, false, true, false);
                    return result;
                }
            }
        }
        return w;
    }

    // A drive without a folder, such as C:x.dat.
    if ((first == u'/' || second == u':') && w.FindChar(u'/') == 0)
        return w;

    // Dot-relative, rooted and absolute names.
    VokText base;
    if (VokStrLen(folder))
        base = PathFolderText(folder);
    else if (g_pathServices.configFolder)
        base = g_pathServices.configFolder();
    w.Trim(0, 0);
    if (w.EqualsNoCase(u".") || w.EqualsNoCase(u"./"))
        return base;
    if (PathStartsWith(w, u"./") && w.CStr()[2] != u'.') {
        base.Append(w.Mid(3, w.Length()));
        return base;
    }
    // Names with a drive or a server are already absolute and go back exactly as passed,
    // backslashes included.
    if ((w.FirstChar() != u'.' && w.FirstChar() != u'/') || PathStartsWith(w, u"//"))
        return VokText(name);

    VokText result;
    // Each turn takes at least one character from w, so the loop ends. With base "C:/a/b/",
    // "../x.dat" first makes result the base, then drops "b/" and appends the rest, giving
    // "C:/a/x.dat". Extra ".." segments stop at the root.
    while (!w.IsEmpty()) {
        if (PathStartsWith(w, u"//")) {
            result.Append(w.Cut(1, 2));
        } else if (result.IsEmpty() && w.FirstChar() == u'/') {
            result = DriveOf(base.CStr());
            result.AppendChar(u'/');
            w.Cut(1, 1);
        } else if (PathStartsWith(w, u"..")) {
            // This case must be tested before the single dot, which would also match ".." and skip
            // it without climbing.
            if (result.IsEmpty())
                result = base;
            PathTakeSegment(w);
            PathDropLastFolder(result);
        } else if (result.IsEmpty() && w.FirstChar() == u'.') {
            result = base;
            PathTakeSegment(w);
        } else {
            result.Append(PathTakeSegment(w));
        }
    }
    return result;
}

VokText EncodePath(const char16_t* path, const int* kinds)
{
    VokText x(path);
    if (!kinds || !g_pathServices.programPath)
        return x;
    // The first matching kind wins, so a folder nested in another kind's folder must stand earlier
    // in the list to be used.
    for (; *kinds >= 0; ++kinds) {
        VokText folder;
        g_pathServices.programPath(folder, *kinds, nullptr, false, true, false, false);
        folder = PathFolderText(folder.CStr());
        // A kind without a folder would match every path.
        if (folder.IsEmpty() || x.Length() < folder.Length())
            continue;
        // The folder's closing slash is part of the comparison, so "C:/pro/" does not match
        // "C:/program/x". The path itself is compared as given and needs forward slashes.
        if (!x.Mid(1, folder.Length()).EqualsNoCase(folder.CStr()))
            continue;
        VokText result(u"%");
        VokText code = PathKindName(*kinds);
        result.Append(code.MakeUpper());
        result.AppendStr(u"%/");
        if (x.Length() > folder.Length())
            result.Append(x.Mid(folder.Length() + 1, x.Length()));
        return result;
    }
    return x;
}

VokText RelativeToFolder(const char16_t* folder, const char16_t* path)
{
    VokText base = PathFolderText(folder);
    VokText text(path);
    if (base.IsEmpty())
        return text;
    // With folder "C:/a" and path "C:/a/b/c.dat" the first 5 characters are compared and "b/c.dat"
    // is returned.
    if (text.Length() < base.Length() || text.Mid(1, base.Length()).ComparePath(base.CStr()) != 0)
        return VokText();
    if (text.Length() == base.Length())
        return VokText();
    return text.Mid(base.Length() + 1, text.Length());
}

bool FileExists(const char16_t* name)
{
    if (VokStrLen(name) == 0)
        return false;
    VokText system(name);
    system.ReplaceChar(u'/', u'\\');
    // Only this thread's error mode changes, so other threads keep theirs.
    DWORD previous = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
    DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(system.CStr()));
    SetThreadErrorMode(previous, nullptr);
    return attributes != INVALID_FILE_ATTRIBUTES;
}

VokText ProgramFolderOf(int kind)
{
    VokText folder;
    if (g_pathServices.programPath)
        g_pathServices.programPath(folder, kind, nullptr, false, false, false, false);
    return folder;
}

VokText MakeFileName(const char16_t* name, bool quiet)
{
    static const char16_t bad[] = u"/\\+?*|<>:\"";
    VokText result(name);
    int32_t replaced = 0;
    // Characters are swapped one for one, so the length stays: "a/b:c" becomes "a_b_c". The count
    // decides whether the user is told.
    for (const char16_t* c = bad; *c && !result.IsEmpty(); ++c)
        replaced += result.ReplaceCharInRange(*c, u'_', 1, result.Length());
    if (replaced && !quiet) {
        VokText text(UiText(3038));
        text.AppendStr(u":\n  ");
        text.AppendStr(name);
        text.AppendStr(u"\n ");
        text.AppendStr(UiText(2478));
        text.AppendStr(u":\n  ");
        text.Append(result);
        UiMessageBox(text.CStr(), UiText(274), MB_ICONINFORMATION);
    }
    return result;
}

VokText FindFileWithExtensions(const char16_t* name, const char16_t* patterns)
{
    VokText result(name);
    VokText list(patterns);
    DynArray<VokText> extensions;
    while (!list.IsEmpty()) {
        VokText pattern;
        list.TakeUntil(pattern, u';', 0, true);
        VokText extension = ExtensionOf(pattern.CStr());
        extension.Trim(0, 0);
        if (!extension.IsEmpty())
            extensions.InsertAt(extension, -1);
    }
    if (extensions.Count() == 0)
        return result;
    VokText own = ExtensionOf(name);
    // The name's own extension has priority over list order, so an existing "x.bak" wins for
    // "*.dat;*.bak" even when "x.dat" exists.
    for (int32_t i = 0; i < extensions.Count(); ++i) {
        if (!own.IsEmpty() && own.EqualsNoCase(extensions.At(i).CStr()) && FileExists(name))
            return result;
    }
    for (int32_t i = 0; i < extensions.Count(); ++i) {
        VokText& extension = extensions.At(i);
        if (extension.FindChar(u'*') > 0 || extension.FindChar(u'?') > 0)
            continue;
        VokText candidate(name);
        ChangeExtension(extension.CStr(), candidate);
        if (FileExists(candidate.CStr()))
            return candidate;
    }
    return result;
}
