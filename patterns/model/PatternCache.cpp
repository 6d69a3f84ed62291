// The pattern cache, and the pattern's side of model sharing.
#include "patterns/model/PatternCache.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/DebugLog.h"

// Entries by a hash of pattern number, dim and option counts and the values
// on a coarse grid. Equal patterns (values within the tolerance) can land in
// neighbouring cells only when a value lies near a cell border; the lookup
// then probes those cells too.
struct PatternCacheIndex
{
    // Neither map owns an entry; PatternCache::entries does. Whatever adds or drops an entry must
    // keep both maps in step, or Lookup would follow a deleted pointer.
    std::unordered_map<uint64_t, std::vector<PatternCacheEntry*>> cells;
    std::unordered_map<const Pattern3D*, PatternCacheEntry*> byModel;
};

namespace {

// The cell must stay wider than twice the tolerance, so that a value can be near one border at
// most: CacheCandidateKeys keeps a single alternative cell for each value.
constexpr double CacheCellSize = 1.0;
// The borders lie 0.7629 past each whole number, so 100 and 100.5 both fall in cell 100.
constexpr double CacheCellOffset = 0.2371;  // keeps round values away from borders
// Each value near a border doubles the keys to probe: six give 64.
constexpr int32_t CacheMaxNearBorders = 6;

uint64_t CacheMix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// Cell numbers do not depend on the tolerance, so keys already filed stay valid when the setting
// changes.
double CacheTolerance()
{
    const VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

// Strictly less than the tolerance; a NaN on either side compares false, so a pattern with such a
// value matches nothing.
bool CacheNear(double a, double b)
{
    return std::fabs(a - b) < CacheTolerance();
}

// The values compared by the key test, in order.
void CacheKeyValues(const Pattern& p, std::vector<double>& out)
{
    // Two values for each dim, then one for each option. A null dim or option holds its place with
    // 0, which keeps the later values in line; HasEqualParameters turns such patterns down anyway.
    out.clear();
    for (int32_t i = 0; i < p.GetDimCount(); ++i) {
        const PatternDim* dim = p.GetDim(i);
        out.push_back(dim ? dim->value : 0.0);
        out.push_back(p.GetDimNumber(i));
    }
    for (int32_t i = 0; i < p.GetOptionCount(); ++i) {
        const PatternOption* option = p.GetOption(i);
        out.push_back(option ? option->value : 0.0);
    }
}

// Number and counts have to match exactly for sharing, so they go in as they are, with no
// neighbouring cells to probe.
uint64_t CacheHeadKey(const Pattern& p)
{
    uint64_t h = CacheMix(0, uint64_t(uint32_t(p.number)));
    h = CacheMix(h, uint64_t(uint32_t(p.GetDimCount())));
    return CacheMix(h, uint64_t(uint32_t(p.GetOptionCount())));
}

int64_t CacheCell(double v)
{
    // Casting a double outside the int64_t range is undefined, so non-finite and huge values share
    // one marker cell.
    if (!std::isfinite(v) || std::fabs(v) > 9.0e15)
        return INT64_MIN;
    return int64_t(std::floor(v / CacheCellSize + CacheCellOffset));
}

// The key of the values as they stand.
uint64_t CacheKeyOf(const Pattern& p)
{
    std::vector<double> values;
    CacheKeyValues(p, values);
    uint64_t h = CacheHeadKey(p);
    for (double v : values)
        h = CacheMix(h, uint64_t(CacheCell(v)));
    return h;
}

// Every key an equal pattern may have been filed under; false when too many
// values sit on cell borders to enumerate them.
bool CacheCandidateKeys(const Pattern& p, std::vector<uint64_t>& keys)
{
    std::vector<double> values;
    CacheKeyValues(p, values);
    const double tol = CacheTolerance();
    std::vector<int64_t> cells(values.size()), alternates(values.size());
    std::vector<size_t> nearBorder;
    for (size_t i = 0; i < values.size(); ++i) {
        cells[i] = CacheCell(values[i]);
        // With a tolerance of 0.001 the value 100.7625 lies in cell 100, while 100.7635 falls in
        // 101: the value is near a border and 101 is its alternative.
        const int64_t low = CacheCell(values[i] - tol), high = CacheCell(values[i] + tol);
        if (low != cells[i] || high != cells[i]) {
            alternates[i] = low != cells[i] ? low : high;
            nearBorder.push_back(i);
        }
    }
    if (int32_t(nearBorder.size()) > CacheMaxNearBorders)
        return false;
    const uint64_t head = CacheHeadKey(p);
    const uint32_t combos = 1u << nearBorder.size();
    // Each bit of mask picks, for one value near a border, its own cell or the alternative; mask 0
    // gives the key of the values as they stand. nearBorder is ascending, so k moves along it in
    // step with i. The values must be mixed in the order CacheKeyOf uses.
    for (uint32_t mask = 0; mask < combos; ++mask) {
        uint64_t h = head;
        size_t k = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            int64_t c = cells[i];
            if (k < nearBorder.size() && nearBorder[k] == i) {
                if (mask & (1u << k))
                    c = alternates[i];
                ++k;
            }
            h = CacheMix(h, uint64_t(c));
        }
        keys.push_back(h);
    }
    return true;
}

char16_t CacheFoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

bool IsFlexDuctNumber(int32_t n) { return n == 873 || n == 2873 || n == 3873; }

bool IsStraightPatternNumber(int32_t n)
{
    static const int32_t straights[] = {40,  41,  78,  413, 2040, 2041, 1,   25,  35,  36,
                                        410, 411, 340, 412, 866,  924,  101, 120, 165, 3041};
    for (int32_t s : straights)
        if (s == n)
            return true;
    return false;
}

// The function behind the hook Pattern::releaseSharedModel: Instance sets the hook to it, and the
// cache's destructor clears it.
int32_t ReleaseFromCache(Pattern* pattern)
{
    return PatternCache::Instance()->Release(pattern);
}

} // namespace

// ---- PatternCacheEntry ---------------------------------------------------------

PatternCacheEntry::PatternCacheEntry(Pattern* first, Pattern3D* shared, int32_t segments)
    : patterns(false), arcSegments(segments), model(shared), key(0), order(0)
{
    if (first)
        patterns.InsertAt(first, -1);
}

PatternCacheEntry::~PatternCacheEntry()
{
    // The members' model3D pointers are cleared before the model goes, or they would be left
    // pointing at deleted memory.
    if (patterns.Count())
        ReleaseModel(model);
    delete model;
    model = nullptr;
}

// Compares with the first member alone, so two later members may differ by nearly twice the
// tolerance. On success the pattern is already a member, but its model3D is not set here: the
// caller has to store the returned model, since Release finds the entry through that pointer.
Pattern3D* PatternCacheEntry::TryShare(Pattern* pattern)
{
    Pattern* first = First();
    if (!first || !pattern || arcSegments != Pattern::GetCircleSegments() ||
        !Pattern::SharesModelWith(pattern, first))
        return nullptr;
    patterns.InsertAt(pattern, -1);
    if (model)
        model->SetPattern(pattern);
    pattern->pathPoints = first->pathPoints;
    return model;
}

// Gives -1 for a pattern that is no member, 0 when the last one left and 1 while others remain.
// The search closes in from both ends, so an early or a late member is found quickly.
int32_t PatternCacheEntry::RemovePattern(Pattern* pattern)
{
    int32_t found = -1;
    for (int32_t lo = 0, hi = patterns.Count() - 1; lo <= hi; ++lo, --hi) {
        if (patterns.At(lo) == pattern) {
            found = lo;
            break;
        }
        if (patterns.At(hi) == pattern) {
            found = hi;
            break;
        }
    }
    if (found < 0)
        return -1;
    patterns.RemoveAt(found, false);
    // The model must not keep pointing at a pattern that has left, so it is handed on to Owner,
    // asked after the removal.
    if (model && model->GetPattern() == pattern)
        model->SetPattern(Owner());
    if (pattern->model3D == model)
        pattern->model3D = nullptr;
    return patterns.Count() ? 1 : 0;
}

void PatternCacheEntry::ReleaseModel(Pattern3D* shared)
{
    // A member that meanwhile points to another model keeps it. The shared model itself is not
    // deleted here; the destructor does that afterwards.
    for (int32_t i = 0; i < patterns.Count(); ++i) {
        Pattern* p = patterns.At(i);
        if (p && p->model3D == shared)
            p->model3D = nullptr;
    }
    patterns.Clear();
}

// ---- PatternCache -----------------------------------------------------------------

PatternCache::PatternCache()
    : enabled(1), entries(true), cachedBuild(1), annotateCached(1),
      m_index(new PatternCacheIndex), m_nextOrder(0)
{
}

PatternCache::~PatternCache()
{
    entries.DeleteAll();
    delete m_index;
    // Patterns outliving the program's cache delete their own models.
    if (Pattern::releaseSharedModel == &ReleaseFromCache)
        Pattern::releaseSharedModel = nullptr;
}

PatternCache* PatternCache::Instance()
{
    static PatternCache cache;
    // Set on every call, so the hook is in place as soon as anyone has asked for the cache.
    Pattern::releaseSharedModel = &ReleaseFromCache;
    return &cache;
}

// The cache stays on unless the key holds a DWORD CachePatterns of 0; a path with another root, a
// missing key or a value of another type all leave it on.
void PatternCache::Init(const VokText& commonKey)
{
    enabled = 1;
    static const struct { const char16_t* name; HKEY key; } roots[] = {
        {u"HKEY_CURRENT_USER\\", HKEY_CURRENT_USER},
        {u"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE},
    };
    const char16_t* path = commonKey.CStr();
    HKEY root = nullptr;
    const char16_t* rest = nullptr;
    for (const auto& r : roots) {
        int32_t n = 0;
        // Runs on while the path follows the root's name, ignoring ASCII case. Reaching the name's
        // end is a match, and rest is then the subkey after the backslash.
        while (r.name[n] && path[n] && CacheFoldAscii(path[n]) == CacheFoldAscii(r.name[n]))
            ++n;
        if (!r.name[n]) {
            root = r.key;
            rest = path + n;
            break;
        }
    }
    if (!root)
        return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, reinterpret_cast<LPCWSTR>(rest), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    DWORD type = 0, value = 1, size = sizeof(value);
    const LONG rc = RegQueryValueExW(key, reinterpret_cast<LPCWSTR>(u"CachePatterns"), nullptr, &type,
                                     reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value) && value == 0)
        Disable();
}

// Refuses with 0 while two or more patterns share a model. Entries of one pattern stay filed and
// can still be released.
int32_t PatternCache::Disable()
{
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (entries.At(i)->patterns.Count() >= 2)
            return 0;
    enabled = 0;
    return 1;
}

// The key is kept in the entry because the first pattern's values may change later; Unindex then
// still finds the cell it was filed under.
void PatternCache::Index(PatternCacheEntry* entry)
{
    Pattern* first = entry->First();
    entry->key = first ? CacheKeyOf(*first) : 0;
    m_index->cells[entry->key].push_back(entry);
    m_index->byModel[entry->model] = entry;
}

void PatternCache::Unindex(PatternCacheEntry* entry)
{
    m_index->byModel.erase(entry->model);
    auto it = m_index->cells.find(entry->key);
    if (it == m_index->cells.end())
        return;
    std::vector<PatternCacheEntry*>& cell = it->second;
    cell.erase(std::remove(cell.begin(), cell.end(), entry), cell.end());
    if (cell.empty())
        m_index->cells.erase(it);
}

int32_t PatternCache::Register(Pattern* pattern)
{
    if (!enabled || !cachedBuild || !pattern || !pattern->model3D || !pattern->IsCacheable())
        return 0;
    if (FindEntry(pattern->model3D))
        return 0;  // already filed; a model has one entry
    PatternCacheEntry* entry = new (std::nothrow)
        PatternCacheEntry(pattern, pattern->model3D, Pattern::GetCircleSegments());
    if (!entry)
        return 0;
    // Order numbers grow as entries are appended, which keeps the list sorted by them; Release
    // bisects on that.
    entry->order = m_nextOrder++;
    entries.InsertAt(entry, -1);
    Index(entry);
    return 1;
}

PatternCacheEntry* PatternCache::FindEntry(const Pattern3D* shared) const
{
    if (!shared)
        return nullptr;
    auto it = m_index->byModel.find(shared);
    return it == m_index->byModel.end() ? nullptr : it->second;
}

// Unindex reads the entry's key and model, so it goes first; the delete at the end takes the model
// along.
void PatternCache::RemoveEntryAt(int32_t i)
{
    PatternCacheEntry* entry = entries.At(i);
    Unindex(entry);
    entries.RemoveAt(i, false);
    delete entry;
}

// Gives -1 when the cache does not hold the pattern's model, 1 when the entry went with its last
// member, model included, and 0 otherwise.
int32_t PatternCache::Release(Pattern* pattern)
{
    if (!pattern)
        return -1;
    PatternCacheEntry* entry = FindEntry(pattern->model3D);
    if (!entry)
        return -1;
    const bool wasFirst = entry->First() == pattern;
    const int32_t left = entry->RemovePattern(pattern);
    if (left < 0) {
        // Not a member, yet pointing to the entry's model: the model is
        // still the entry's, never the pattern's.
        pattern->model3D = nullptr;
        return 0;
    }
    if (left == 0) {
        // Entries stay in filing order: find this one by its order number.
        int32_t lo = 0, hi = entries.Count() - 1;
        while (lo <= hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            const uint64_t order = entries.At(mid)->order;
            if (order == entry->order) {
                RemoveEntryAt(mid);
                return 1;
            }
            if (order < entry->order)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        for (int32_t i = entries.Count() - 1; i >= 0; --i)
            if (entries.At(i) == entry) {
                RemoveEntryAt(i);
                break;
            }
        return 1;
    }
    // The entry is filed under its first member's key. The next member can differ within the
    // tolerance and fall in another cell, so the entry is filed anew.
    if (wasFirst) {
        Unindex(entry);
        Index(entry);
    }
    return 0;
}

Pattern3D* PatternCache::Lookup(Pattern* pattern)
{
    if (!pattern)
        return nullptr;
    // The pattern's values may have changed since it joined, so it leaves its entry before the
    // search; if it was the last member, the old model goes too.
    if (pattern->model3D && FindEntry(pattern->model3D))
        Release(pattern);
    if (!enabled || !cachedBuild || !pattern->IsCacheable())
        return nullptr;

    Pattern3D* found = nullptr;
    std::vector<uint64_t> keys;
    if (CacheCandidateKeys(*pattern, keys)) {
        std::vector<PatternCacheEntry*> candidates;
        for (uint64_t k : keys) {
            auto it = m_index->cells.find(k);
            if (it != m_index->cells.end())
                candidates.insert(candidates.end(), it->second.begin(), it->second.end());
        }
        // Sorted by filing order so that the oldest match wins, as in the full scan below; sorting
        // also brings repeats together for unique.
        std::sort(candidates.begin(), candidates.end(),
                  [](const PatternCacheEntry* a, const PatternCacheEntry* b) { return a->order < b->order; });
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (PatternCacheEntry* entry : candidates)
            if ((found = entry->TryShare(pattern)) != nullptr)
                break;
    } else {
        for (int32_t i = 0; i < entries.Count() && !found; ++i)
            found = entries.At(i)->TryShare(pattern);
    }

    // After the release above, a model still here belongs to the pattern alone. It is deleted
    // whether or not a shared one was found, so on a null result the caller has to build a new
    // one.
    if (pattern->model3D && pattern->model3D != found) {
        delete pattern->model3D;
        pattern->model3D = nullptr;
    }
    if (found)
        pattern->RunCalculation();
    return found;
}

void PatternCache::Purge(bool jobOpen)
{
    if (jobOpen)
        return;
    // Deleting an entry also clears the model3D of its members, so they are not left with dead
    // pointers; the index is then emptied in one go.
    entries.DeleteAll();
    m_index->cells.clear();
    m_index->byModel.clear();
}

VokText PatternCache::FormatReport() const
{
    VokText out;
    long long pats = 0, faces = 0, defs = 0, savedPats = 0, savedFaces = 0, savedDefs = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const PatternCacheEntry* entry = entries.Items()[i];
        const int32_t n = entry->patterns.Count();
        const Pattern* first = entry->First();
        const int32_t f = entry->model ? entry->model->Faces().Count() : 0;
        const int32_t d = 0;  // the model keeps no Def3D list yet
        out.AppendFormat(u"\n%5i  pats:  %4i    faces:  %4i     defs: %4i", first ? first->number : -1, n, f, d);
        pats += n;
        faces += f;
        defs += d;
        if (n >= 2) {
            // Three patterns on one model of 200 faces count as 200 faces held and 400 saved, an
            // efficiency of 66.7%.
            savedPats += n - 1;
            savedFaces += (long long)(n - 1) * f;
            savedDefs += (long long)(n - 1) * d;
        }
    }
    // Nothing saved of nothing is no saving at all.
    auto efficiency = [](long long saved, long long total) {
        return saved + total ? double(saved) * 100.0 / double(saved + total) : 0.0;
    };
    out.AppendFormat(u"\n\nTotals pats:  %6i  faces:  %6i   defs: %6i", int32_t(pats), int32_t(faces), int32_t(defs));
    out.AppendFormat(u"\nSaved pats :  %6i  faces:  %6i   defs: %6i", int32_t(savedPats), int32_t(savedFaces),
                     int32_t(savedDefs));
    out.AppendFormat(u"\nEfficiency :  %6.1f%% faces:  %6.1f%%  defs: %6.1f%%", efficiency(savedPats, pats),
                     efficiency(savedFaces, faces), efficiency(savedDefs, defs));
    return out;
}

void PatternCache::Report()
{
    const VokText text = FormatReport();
    // Passed as an argument and not as the format, since the text holds percent signs.
    DebugLog::Instance()->Printf(u"%s", text.CStr());
}

// ---- the pattern's side -----------------------------------------------------------

int32_t Pattern::GetCircleSegments()
{
    const VokDatabase* db = VokDatabase::Get();
    return db ? db->takeOff.circleDivisions : 24;
}

bool Pattern::IsItemSubAssembly() const
{
    return item && item->IsSubAssembly();
}

bool Pattern::IsStraight() const
{
    const Pattern* itemPattern = GetItemPattern();
    return IsStraightPatternNumber(itemPattern ? itemPattern->number : number);
}

bool Pattern::IsCacheable()
{
    if (IsStraight()) {
        const int32_t dim = GetEndCode(0);
        if (dim < 0 || dim >= GetDimCount())
            return false;
        // Straights are cached at whole tenths alone: 1200.5 gives 12005 and passes, 1200.53 gives
        // 12005.3 and does not.
        const double tenths = GetDimNumber(dim) * 10.0;
        if (!std::isfinite(tenths))
            return false;
        return tenths - std::floor(tenths) < 0.001;
    }
    if (IsFlexDuctNumber(number) || GetModelShell() || IsItemSubAssembly())
        return false;
    return !(number == 1108 || number == 2108 || number == 3108 || number == 1181);
}

bool Pattern::HasEqualParameters(Pattern* other)
{
    if (!other || GetDimCount() != other->GetDimCount() || GetOptionCount() != other->GetOptionCount())
        return false;
    for (int32_t i = 0; i < GetDimCount(); ++i) {
        const PatternDim* a = GetDim(i);
        const PatternDim* b = other->GetDim(i);
        if (!a || !b || !CacheNear(a->value, b->value) ||
            !CacheNear(GetDimNumber(i), other->GetDimNumber(i)))
            return false;
    }
    for (int32_t i = 0; i < GetOptionCount(); ++i) {
        const PatternOption* a = GetOption(i);
        const PatternOption* b = other->GetOption(i);
        if (!a || !b || !CacheNear(a->value, b->value))
            return false;
    }
    return true;
}

bool Pattern::SharesModelWith(Pattern* candidate, Pattern* member)
{
    if (!candidate || !member)
        return false;
    // Two sub-assemblies must also agree in their item's description and pattern number, which the
    // parameters compared below do not cover.
    if (member->IsItemSubAssembly() && candidate->GetItem() && candidate->IsItemSubAssembly()) {
        const Pattern* a = candidate->GetItemPattern();
        const Pattern* b = member->GetItemPattern();
        if (!candidate->GetItemDescription().EqualsExact(member->GetItemDescription()) ||
            (a ? a->number : 0) != (b ? b->number : 0))
            return false;
    }
    if (IsFlexDuctNumber(member->number) || candidate->number != member->number)
        return false;
    if (!candidate->HasEqualParameters(member))
        return false;
    // Two straights of equal parameters can still differ in length, so their centre lines are
    // compared too.
    if (candidate->IsStraight() && member->IsStraight())
        return CacheNear(candidate->GetCentreLineLength(), member->GetCentreLineLength());
    return true;
}

void Pattern::RunCalculation()
{
    CheckDimsAndReport(1, false, nullptr);
}
