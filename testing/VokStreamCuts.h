// VokCheckStoredKind: a stored file kind must refuse every damaged copy of a
// whole file: cut short at every offset, and with each length word of its
// stream framing set to 0, to -1 and past the end of the file. No read may
// load a damaged copy as good, and the object that failed to read must not
// save itself over the file. The one exception: a section length set to 0
// may read as good, since the section's own bytes can be whole empty
// sections (zero words, empty records) that no reader tells from a file
// written that way.
#ifndef VOK_TESTING_VOKSTREAMCUTS_H
#define VOK_TESTING_VOKSTREAMCUTS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct VokStoredKind
{
    const char* name;
    // Writes a whole fixture file at path; false when it could not.
    std::function<bool(const std::u16string& path)> write;
    // Reads the file at path into a fresh object and then lets that object
    // try to save itself over the same path, as the program would after a
    // load; true when the read succeeded.
    std::function<bool(const std::u16string& path)> readThenSave;
    // Offsets of further words to damage (counts the stream framing does
    // not show), with the values 0, -1 and past the end; may stay empty.
    std::function<std::vector<uint32_t>(const std::string& whole)> extraWords;
};

// Writes the fixture at path (where the kind's reader looks for it) and runs
// every damaged copy through the kind's reader, reporting each failure with
// the kind, the cut or word and the value; the file is deleted after. A cut
// at offset 0 (an empty file) is left to the file class's own tests: readers
// wait for an empty file to fill.
void VokCheckStoredKind(const VokStoredKind& kind, const std::u16string& path);

// The offsets of the length words of a stream file's framing: the object and
// section lengths of every object at the top level, with the object lengths
// alone in objectLengthWords when given. Empty for a file that is not an
// object stream.
std::vector<uint32_t> VokStreamFramingWords(const std::string& whole,
                                            std::vector<uint32_t>* objectLengthWords = nullptr);

#endif
