#include "testing/VokStreamCuts.h"

#include "testing/VokTest.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

LPCWSTR StreamCutsWide(const std::u16string& text)
{
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

std::string StreamCutsRead(const std::u16string& path)
{
    HANDLE h = CreateFileW(StreamCutsWide(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD n = 0;
    if (!bytes.empty() && !ReadFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr))
        n = 0;
    CloseHandle(h);
    bytes.resize(n);
    return bytes;
}

bool StreamCutsWrite(const std::u16string& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(StreamCutsWide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    const bool ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr) &&
                    n == bytes.size();
    return CloseHandle(h) && ok;
}

uint32_t StreamCutsWord(const std::string& bytes, uint64_t at)
{
    uint32_t word = 0;
    memcpy(&word, bytes.data() + at, 4);
    return word;
}

// Writes the damaged copy, reads it and checks that the read failed and the
// copy was left as it was. A copy that may read as good is only read.
void StreamCutsTry(const VokStoredKind& kind, const std::u16string& path,
                   const std::string& damaged, const std::string& what, bool mustFail = true)
{
    if (!StreamCutsWrite(path, damaged)) {
        ADD_FAILURE() << kind.name << ": could not write the copy " << what;
        return;
    }
    const bool read = kind.readThenSave(path);
    if (!mustFail && read)
        return;
    EXPECT_FALSE(read) << kind.name << " loads as good: " << what;
    EXPECT_TRUE(StreamCutsRead(path) == damaged) << kind.name << " saved over the file: " << what;
}

} // namespace

std::vector<uint32_t> VokStreamFramingWords(const std::string& whole,
                                            std::vector<uint32_t>* objectLengthWords)
{
    std::vector<uint32_t> words;
    const uint64_t size = whole.size();
    // The header: an optional version word, then the markers.
    uint64_t at = 0;
    if (size >= 8 && StreamCutsWord(whole, 0) != 17099701u && StreamCutsWord(whole, 4) == 17099701u)
        at = 4;
    if (size < at + 4 || StreamCutsWord(whole, at) != 17099701u)
        return words; // not an object stream with section lengths
    at += 4;
    for (uint32_t marker : {2410100u, 19020200u})
        if (at + 4 <= size && StreamCutsWord(whole, at) == marker)
            at += 4;
    // Objects at the top level: class id, object length, then the sections.
    while (at + 12 <= size) {
        const uint64_t objectStart = at + 4;
        const uint64_t objectEnd = objectStart + 4 + uint64_t(StreamCutsWord(whole, objectStart));
        if (objectEnd > size)
            break;
        words.push_back(uint32_t(objectStart));
        if (objectLengthWords)
            objectLengthWords->push_back(uint32_t(objectStart));
        uint64_t section = objectStart + 4;
        while (section + 4 <= objectEnd) {
            words.push_back(uint32_t(section));
            section += 4 + uint64_t(StreamCutsWord(whole, section));
        }
        at = objectEnd;
    }
    return words;
}

void VokCheckStoredKind(const VokStoredKind& kind, const std::u16string& path)
{
    ASSERT_TRUE(kind.write(path)) << kind.name << ": the fixture was not written";
    const std::string whole = StreamCutsRead(path);
    ASSERT_GT(whole.size(), 8u) << kind.name << ": the fixture is too small to cut";
    ASSERT_TRUE(kind.readThenSave(path)) << kind.name << ": the whole fixture does not read";

    for (uint64_t keep = 1; keep < whole.size(); ++keep)
        StreamCutsTry(kind, path, whole.substr(0, keep), "cut at " + std::to_string(keep));

    std::vector<uint32_t> objects;
    std::vector<uint32_t> words = VokStreamFramingWords(whole, &objects);
    if (kind.extraWords) {
        std::vector<uint32_t> extra = kind.extraWords(whole);
        words.insert(words.end(), extra.begin(), extra.end());
    }
    for (uint32_t at : words) {
        if (uint64_t(at) + 4 > whole.size())
            continue;
        const uint32_t pastEnd = uint32_t(whole.size() - at);
        // A section emptied to length 0 leaves its bytes to be read as the
        // sections that follow; where they are empty records or zero words
        // they read as such, and nothing tells them from a whole file.
        const bool isSection = std::find(objects.begin(), objects.end(), at) == objects.end();
        for (uint32_t value : {0u, 0xFFFFFFFFu, pastEnd}) {
            if (value == StreamCutsWord(whole, at))
                continue;
            std::string damaged = whole;
            memcpy(damaged.data() + at, &value, 4);
            StreamCutsTry(kind, path, damaged,
                          "word at " + std::to_string(at) + " set to " + std::to_string(value),
                          !(isSection && value == 0));
        }
    }
    DeleteFileW(StreamCutsWide(path));
}
