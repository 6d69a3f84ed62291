/*
 * Holds the table of job file kinds and the path rules used when jobs are listed, renamed or
 * moved. A kind is recognised by its extension alone, and the caller's flags choose which kinds
 * become filter patterns. The name and sub-path checks judge text typed by a user, while
 * PathInsideFolder compares whole paths after NormaliseJobPath has resolved their dots and
 * slashes. Everything works on text; the disk is not asked.
 */
#include "job/browser/JobKinds.h"

#include <string>
#include <vector>

namespace {

// JobBrowserFilters refers to these rows by position, so a new or moved row needs its order list
// changed too. An empty second text means the kind has no lock file.
const JobBrowserKind kKinds[] = {
    {u".KVJ", u".KLK", 1177, JobFlagJobs, 0, 0, 0},
    {u".TQJ", u".TLK", 2954, JobFlagJobs, 1, 0, 1},
    {u".JOT", u"", 4390, JobFlagJobs, 2, 1, 0},
    {u".QLJ", u".QLK", 6957, JobFlagLean, 3, 2, 0},
    {u".VNJ", u".VLK", 4793, JobFlagLeanArchived, 4, 3, 1},
};
const int32_t kKindCount = int32_t(sizeof(kKinds) / sizeof(kKinds[0]));

bool JobKindEndsWith(const std::u16string& path, const char16_t* extension)
{
    const std::u16string ext(extension);
    // Without this test the subtraction below would wrap around for a text shorter than the
    // extension.
    if (path.size() < ext.size())
        return false;
    return VokText::EqualsNoCase(ext.c_str(), VokText(path.substr(path.size() - ext.size()).c_str()));
}

// The parts between slashes (either kind); empty parts kept.
std::vector<std::u16string> JobPathParts(const char16_t* path)
{
    // Starts with one empty part, so even an empty path gives one; "a//b/" gives "a", "", "b" and
    // "".
    std::vector<std::u16string> parts(1);
    for (const char16_t* p = path ? path : u""; *p; ++p) {
        if (*p == u'/' || *p == u'\\')
            parts.emplace_back();
        else
            parts.back() += *p;
    }
    return parts;
}

} // namespace

const JobBrowserKind* JobBrowserKinds(int32_t& count)
{
    count = kKindCount;
    return kKinds;
}

const JobBrowserKind* JobBrowserKindOfPath(const char16_t* path)
{
    const std::u16string text(path ? path : u"");
    // No extension in the table is the ending of another, so at most one row fits.
    for (const JobBrowserKind& kind : kKinds)
        if (JobKindEndsWith(text, kind.extension))
            return &kind;
    return nullptr;
}

int32_t JobBrowserFilters(int32_t flags, DynPtrArray<VokText>& patterns,
                          DynPtrArray<VokText>& lockPatterns,
                          DynPtrArray<const JobBrowserKind>* kinds)
{
    // Jobs, archive jobs and templates, then archived lean, then lean jobs.
    static const int32_t order[] = {0, 1, 2, 4, 3};
    for (int32_t index : order) {
        const JobBrowserKind& kind = kKinds[index];
        // One flag can enable several kinds: JobFlagJobs alone gives *.KVJ, *.TQJ and *.JOT, in
        // that order.
        if (!(flags & kind.enablingFlag))
            continue;
        patterns.InsertAt(new VokText(VokText(u"*") + kind.extension), patterns.Count());
        // A kind without a lock adds an empty text, so that both arrays keep the same index for
        // the same kind. Entries are appended; what the arrays held before stays.
        lockPatterns.InsertAt(new VokText(*kind.lockExtension ? VokText(u"*") + kind.lockExtension
                                                              : VokText()),
                              lockPatterns.Count());
        if (kinds)
            kinds->InsertAt(&kind, kinds->Count());
    }
    return patterns.Count();
}

bool IsSafeJobName(const char16_t* name)
{
    if (!name || !*name)
        return false;
    const std::u16string text(name);
    if (text == u"." || text == u"..")
        return false;
    for (char16_t c : text) {
        if (c < 32)
            return false;
        switch (c) {
        case u'/': case u'\\': case u':': case u'*': case u'?': case u'"':
        case u'<': case u'>': case u'|':
            return false;
        default:
            break;
        }
    }
    const char16_t last = text.back();
    // Windows drops a dot or space at the end of a name, so the file would get another name than
    // the one asked for.
    return last != u'.' && last != u' ';
}

bool IsSafeSubPath(const char16_t* subPath)
{
    // An empty sub-path means the jobs folder itself and is allowed.
    if (!subPath || !*subPath)
        return true;
    std::vector<std::u16string> parts = JobPathParts(subPath);
    // "a/b/" passes, but "/a" and "a//b" keep an empty part, which IsSafeJobName refuses.
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back();  // one trailing slash
    for (const std::u16string& part : parts)
        if (!IsSafeJobName(part.c_str()))
            return false;
    return true;
}

// "C:\Jobs\x\..\a.KVJ" becomes "C:/Jobs/a.KVJ". An empty result means that the path was empty or
// that ".." would climb past its first part, and PathInsideFolder answers false for it.
VokText NormaliseJobPath(const char16_t* path)
{
    if (!path || !*path)
        return VokText();
    const bool rooted = path[0] == u'/' || path[0] == u'\\';
    std::vector<std::u16string> kept;
    for (const std::u16string& part : JobPathParts(path)) {
        if (part.empty() || part == u".")
            continue;
        if (part == u"..") {
            // The first part is the drive (or the first folder): never left.
            if (kept.size() <= 1)
                return VokText();
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::u16string result = rooted ? u"/" : u"";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += u'/';
        result += kept[i];
    }
    return VokText(result.c_str());
}

bool PathInsideFolder(const char16_t* folder, const char16_t* path)
{
    std::u16string base(NormaliseJobPath(folder).CStr());
    const std::u16string inner(NormaliseJobPath(path).CStr());
    if (base.empty() || inner.empty())
        return false;
    // The slash keeps "C:/Jobs" from matching "C:/Jobs2/a.KVJ". Only a bare root, "/", has one
    // already after normalising.
    if (base.back() != u'/')
        base += u'/';
    // The folder itself is not inside itself: "C:/Jobs" has 7 characters against the 8 of
    // "C:/Jobs/".
    if (inner.size() <= base.size())
        return false;
    return VokText::EqualsNoCase(base.c_str(), VokText(inner.substr(0, base.size()).c_str()));
}
