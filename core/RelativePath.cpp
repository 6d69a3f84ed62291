#include "core/RelativePath.h"
#include "core/VokPath.h"

namespace {

// A folder text: slashes only, ending with a slash unless empty.
VokText RelativeFolderText(const char16_t* s)
{
    VokText folder(s);
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    return folder;
}

char16_t RelativeUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// True when text begins with prefix, ASCII letters folded.
bool RelativeHasPrefix(const VokText& text, const VokText& prefix)
{
    if (prefix.Length() > text.Length())
        return false;
    const char16_t* a = text.CStr();
    const char16_t* b = prefix.CStr();
    for (int32_t i = 0; i < prefix.Length(); ++i)
        if (RelativeUpper(a[i]) != RelativeUpper(b[i]))
            return false;
    return true;
}

bool RelativeSame(const VokText& a, const VokText& b)
{
    return a.Length() == b.Length() && RelativeHasPrefix(a, b);
}

// Removes the drive part of a trimmed path and the slash behind it.
void RelativeDropDrive(VokText& path, int32_t driveLength)
{
    int32_t n = driveLength;
    if (n < path.Length() && path.CStr()[n] == u'/')
        ++n;
    if (n > 0)
        path.Cut(1, n);
}

} // namespace

VokText MakeRelativePath(const char16_t* path, const char16_t* base, const char16_t* special,
                         bool walkUp)
{
    VokText p(path);
    p.ReplaceChar(u'\\', u'/');

    if (VokStrLen(special)) {
        VokText q = RelativeFolderText(special);
        if (RelativeHasPrefix(p, q)) {
            VokText rest(p.CStr() + q.Length());
            // With a base, files in sub-folders of the special folder are
            // left to the base-folder rules.
            if (!base || rest.FindChar(u'/') == 0)
                return rest;
        }
    }

    // Without a base: the configuration folder, which "." resolves to.
    VokText b = RelativeFolderText(base ? base : ResolvePath(u".", nullptr, nullptr).CStr());
    p.Trim(0, 0);

    if (RelativeSame(p, b))
        return VokText(p.LastChar() == u'/' ? u"./" : u".");
    if (b.Length() == p.Length() + 1 && b.LastChar() == u'/' && RelativeHasPrefix(b, p))
        return VokText(u".");
    // An empty base is the prefix of everything and makes nothing relative.
    if (!b.IsEmpty() && RelativeHasPrefix(p, b))
        return VokText(u"./") + (p.CStr() + b.Length());
    if (!walkUp || b.IsEmpty())
        return VokText(path);

    b.Trim(0, 0);
    VokText drive = DriveOf(p.CStr());
    VokText baseDrive = DriveOf(b.CStr());
    if (!RelativeSame(drive, baseDrive))
        return VokText(path);
    RelativeDropDrive(p, drive.Length());
    RelativeDropDrive(b, baseDrive.Length());

    int32_t levels = b.CountChar(u'/');
    VokText differing;
    bool differs = false;
    bool folderFollows = false;
    while (levels > 0 && !p.IsEmpty()) {
        folderFollows = p.FindChar(u'/') != 0;
        VokText mine, theirs;
        p.TakeUntil(mine, u'/', 0, true);
        b.TakeUntil(theirs, u'/', 0, true);
        if (!RelativeSame(mine, theirs)) {
            differing = mine;
            differs = true;
            break;
        }
        --levels;
    }

    VokText result;
    // Every component matched: the rest lies below the base after all.
    if (levels == 0 && !differs)
        result.AppendStr(u"./");
    for (int32_t i = 0; i < levels; ++i)
        result.AppendStr(u"../");
    if (differs) {
        result.Append(differing);
        if (folderFollows)
            result.AppendChar(u'/');
    }
    result.Append(p);
    return result;
}
