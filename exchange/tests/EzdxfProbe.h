// Test helper: runs Debian's python3-ezdxf on drawings, to make DXF files
// of other programs' kinds and to audit and read back the files we write.
#ifndef VOK_EXCHANGE_TESTS_EZDXFPROBE_H
#define VOK_EXCHANGE_TESTS_EZDXFPROBE_H

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "persist/VokFile.h"

// Wine's own function, so this header links only in a Wine build. The string it returns is
// allocated on the process heap and belongs to the caller.
extern "C" char* CDECL wine_get_unix_file_name(LPCWSTR dos);

namespace ezdxf_probe {

// The script: "make <version> <file>" writes the test drawing of that
// release; "read <file> <out>" audits a drawing and lists its entities.
inline const char* Script()
{
    // In both modes the last argument is the result file, which is why the error handler can add
    // .failed to sys.argv[-1]. The output is written to a .part file and then renamed, so a
    // waiting caller never sees half a file. The import of ezdxf stands inside the try so that a
    // missing module is reported through the .failed file too.
    return R"PY(import os, sys, traceback
# The result appears under its name only when complete: the caller waits for it.
def main():
  mode = sys.argv[1]
  if mode == 'make':
      version, path = sys.argv[2], sys.argv[3]
      doc = ezdxf.new(version)
      msp = doc.modelspace()
      doc.layers.new('PANEL-CT1')
      points = [(0, 0, 0), (100, 0, 1), (100, 50, 0), (0, 50, -0.5)]
      if version == 'R12':
          msp.add_polyline2d(points, format='xyb', close=True, dxfattribs={'layer': 'PANEL-CT1'})
          msp.add_text('Plate 1', dxfattribs={'height': 10, 'insert': (10, 200), 'layer': 'TEXTS'})
      else:
          msp.add_lwpolyline(points, format='xyb', close=True, dxfattribs={'layer': 'PANEL-CT1'})
          mtext = msp.add_mtext('Line one\\PLine {\\C1;two}', dxfattribs={'char_height': 5, 'attachment_point': 7, 'layer': 'TEXTS'})
          mtext.dxf.insert = (10, 300)
          msp.add_open_spline([(0, 0), (10, 20), (30, 20), (40, 0)], degree=3, dxfattribs={'layer': 'CURVES'})
      block = doc.blocks.new('BOLT', base_point=(5, 5))
      block.add_line((5, 5), (15, 5), dxfattribs={'layer': 'BOLTS'})
      block.add_circle((5, 5), 2, dxfattribs={'layer': 'BOLTS'})
      ref = msp.add_blockref('BOLT', (200, 100), dxfattribs={'rotation': 90, 'xscale': 2, 'yscale': 2})
      ref.grid(size=(2, 3), spacing=(40, 30))
      doc.saveas(path + '.part')
      os.replace(path + '.part', path)
  elif mode == 'read':
      doc = ezdxf.readfile(sys.argv[2])
      auditor = doc.audit()
      with open(sys.argv[3] + '.part', 'w') as out:
          out.write('version %s\n' % doc.dxfversion)
          out.write('errors %d\n' % len(auditor.errors))
          for e in doc.modelspace():
              t, d = e.dxftype(), e.dxf
              if t == 'LINE':
                  v = (d.start.x, d.start.y, d.end.x, d.end.y)
              elif t == 'ARC':
                  v = (d.center.x, d.center.y, d.radius, d.start_angle, d.end_angle)
              elif t == 'CIRCLE':
                  v = (d.center.x, d.center.y, d.radius)
              elif t == 'POINT':
                  v = (d.location.x, d.location.y)
              elif t == 'TEXT':
                  v = (d.insert.x, d.insert.y, d.height)
              else:
                  v = ()
              out.write(' '.join([t, d.layer] + ['%r' % x for x in v]) + '\n')
      os.replace(sys.argv[3] + '.part', sys.argv[3])
try:
  import ezdxf
  main()
except Exception:
  with open(sys.argv[-1] + '.failed', 'w') as f:
    f.write(traceback.format_exc())
)PY";
}

// The text is copied before the buffer is freed, and it has to be freed on the process heap. An
// empty string means the path could not be converted.
inline std::string UnixPath(const std::u16string& path)
{
    char* unix = wine_get_unix_file_name(reinterpret_cast<LPCWSTR>(path.c_str()));
    if (!unix)
        return std::string();
    std::string out(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

inline bool SaveBytes(const std::u16string& path, const std::string& bytes)
{
    VokFile file(path.c_str());
    if (!file.Open(VokFile::ModeWrite))
        return false;
    const bool ok = file.Write(bytes.data(), bytes.size()) == bytes.size();
    // Close comes first in the expression so that the file is closed even after a short write; a
    // failure of either gives false.
    return file.Close() && ok;
}

// A file that cannot be opened and an empty file both give an empty string.
inline std::string LoadBytes(const std::u16string& path)
{
    VokFile file(path.c_str());
    if (!file.Open(VokFile::ModeRead))
        return std::string();
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    file.Close();
    return bytes;
}

// Runs the script in folder (with '/' and a trailing '/') with the
// arguments, the last of which is the result file, and waits for that
// file; false when python3 could not be started or failed.
inline bool Run(const std::u16string& folder, const std::vector<std::u16string>& args)
{
    const std::u16string script = folder + u"dxfprobe.py";
    if (!SaveBytes(script, Script()))
        return false;
    // The parts are joined with spaces and without quotes, so neither the folder nor an argument
    // may contain a space.
    std::string command = "/usr/bin/python3 " + UnixPath(script);
    // An argument with a slash is taken for a path and converted, while words such as make or R12
    // pass through unchanged. A file must therefore be given with its folder, or Python would get
    // the bare name.
    for (const std::u16string& a : args)
        command += " " + (a.find(u'/') == std::u16string::npos ? std::string(a.begin(), a.end()) : UnixPath(a));
    // Each byte becomes one UTF-16 unit, which keeps the text intact as long as it is plain ASCII.
    std::u16string wide(command.begin(), command.end());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. With no program name given, the first word of the command is what runs.
    if (!CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(&wide[0]), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // Wine does not wait for a Unix program: the result file tells.
    const std::u16string result = args.back();
    const std::u16string failed = result + u".failed";
    // The wait lasts about 60 seconds, 600 rounds of 100 ms, and running out of time also counts
    // as failure. A result left from an earlier run would end the wait at once, so each run needs
    // a fresh result name.
    for (int i = 0; i < 600; ++i) {
        if (GetFileAttributesW(reinterpret_cast<LPCWSTR>(result.c_str())) != INVALID_FILE_ATTRIBUTES)
            return true;
        if (GetFileAttributesW(reinterpret_cast<LPCWSTR>(failed.c_str())) != INVALID_FILE_ATTRIBUTES)
            return false;
        Sleep(100);
    }
    return false;
}

// One entity as read back: type, layer and numbers.
struct Read
{
    std::string type;
    std::string layer;
    // The order is the script's: start and end for LINE, centre, radius and the two angles for
    // ARC, centre and radius for CIRCLE, the point for POINT, insertion point and height for TEXT.
    // Other types have no numbers.
    std::vector<double> values;
};

struct Listing
{
    std::string version;
    // -1 remains when the text holds no errors line, which tells an empty or unreadable listing
    // from a drawing with 0 errors.
    int errors = -1;
    std::vector<Read> entities;
};

// The first word of a line decides its kind, and blank lines are skipped. The line "CIRCLE BOLTS
// 5.0 5.0 2.0" gives the type CIRCLE, the layer BOLTS and three values. Words are split at spaces,
// so a layer name must not contain one.
inline Listing Parse(const std::string& text)
{
    Listing listing;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "version") {
            words >> listing.version;
        } else if (first == "errors") {
            words >> listing.errors;
        } else if (!first.empty()) {
            Read read;
            read.type = first;
            words >> read.layer;
            double v;
            // The script prints numbers with repr, which keeps their full precision, so the values
            // can be compared closely with those written.
            while (words >> v)
                read.values.push_back(v);
            listing.entities.push_back(read);
        }
    }
    return listing;
}

} // namespace ezdxf_probe

#endif
