// Generated hostile property lists, for the reader of plists and the stores that read them at
// start-up, and a way to run a reader where a crash fails one test instead of the whole run.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plat_test {

struct HostilePlist {
    const char* name;
    std::string bytes;
};

inline std::string xmlHead() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">";
}

// A dict whose one entry nests n arrays (n = 200000 gives some 3 MB).
inline std::string nestedArrays(int n) {
    std::string s = xmlHead() + "<dict><key>k</key>";
    s.reserve(s.size() + 16u * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s += "<array>";
    for (int i = 0; i < n; ++i) s += "</array>";
    return s + "</dict></plist>";
}

inline std::string nestedDicts(int n) {
    std::string s = xmlHead();
    for (int i = 0; i < n; ++i) s += "<dict><key>k</key>";
    s += "<string>x</string>";
    for (int i = 0; i < n; ++i) s += "</dict>";
    return s + "</plist>";
}

inline std::string hugeString(std::size_t bytes) {
    return xmlHead() + "<dict><key>k</key><string>" + std::string(bytes, 'A') + "</string></dict></plist>";
}

inline std::string manyElements(std::size_t n) {
    std::string s = xmlHead() + "<dict><key>k</key><array>";
    for (std::size_t i = 0; i < n; ++i) s += "<true/>";
    return s + "</array></dict></plist>";
}

inline void bigEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A binary plist of n arrays, each holding the next (object references of 4 bytes).
inline std::string binaryNestedArrays(std::uint32_t n) {
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (std::uint32_t i = 0; i < n; ++i) {
        offsets.push_back(out.size());
        if (i + 1 < n) {
            out += '\xA1';
            bigEndian(out, i + 1, 4);
        } else {
            out += '\xA0';
        }
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets) bigEndian(out, offset, 4);
    out += std::string(6, '\0');
    out += '\x04';  // offset size
    out += '\x04';  // object reference size
    bigEndian(out, n, 8);
    bigEndian(out, 0, 8);  // top object
    bigEndian(out, table, 8);
    return out;
}

// A well-formed binary plist of the dict {"k": "v"}: readable, but not our form.
inline std::string binaryDict() {
    std::string out = "bplist00";
    const std::uint64_t o0 = out.size();
    out += "\xD1\x01\x02";  // dict of one entry: key object 1, value object 2
    const std::uint64_t o1 = out.size();
    out += "\x51k";
    const std::uint64_t o2 = out.size();
    out += "\x51v";
    const std::uint64_t table = out.size();
    for (std::uint64_t o : {o0, o1, o2}) bigEndian(out, o, 1);
    out += std::string(6, '\0');
    out += '\x01';
    out += '\x01';
    bigEndian(out, 3, 8);
    bigEndian(out, 0, 8);
    bigEndian(out, table, 8);
    return out;
}

// The hostile files every reader at start-up must survive.
inline std::vector<HostilePlist> hostilePlists() {
    return {
        {"deep_arrays", nestedArrays(200000)},
        {"deep_dicts", nestedDicts(100000)},
        {"huge_string", hugeString((16u << 20) + 1)},
        {"many_elements", manyElements(1100000)},
        {"binary_deep_arrays", binaryNestedArrays(200000)},
        {"binary_dict", binaryDict()},
        {"cdata_hiding_arrays",
         xmlHead() + "<dict><key>k</key><string><![CDATA[<array><array>]]></string></dict></plist>"},
        {"internal_doctype_subset",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">]><plist><dict><key>k</key>"
         "<string>&a;</string></dict></plist>"},
    };
}

// Runs body in a child process: its exit code, or -1 when it did not end normally (a crash, a
// sanitizer's abort). body returns the code to exit with.
template <typename F>
int exitCodeInChild(F body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace plat_test
