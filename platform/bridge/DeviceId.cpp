/*
 * Builds the device id by hashing the machine id, user id and user name together. currentDeviceId
 * gathers the three inputs, using readMachineId's chain of fallbacks, and makeDeviceId turns them
 * into text without touching the system.
 */
#include "platform/bridge/DeviceId.h"

#include <openssl/evp.h>
#include <pwd.h>
#include <unistd.h>

#include <fstream>

namespace plat {

std::string makeDeviceId(const std::string& machineId, unsigned userId, const std::string& userName) {
    // The newlines keep neighbouring fields apart: user 1 named "2x" and user 12 named "x" give
    // different input. Any change to this layout changes every id.
    std::string material = "varnesh-device\n" + machineId + "\n" + std::to_string(userId) + "\n" + userName;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(material.data(), material.size(), digest, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Uses the first 16 of SHA-256's 32 bytes, two digits each, hence 32 digits.
    for (unsigned i = 0; i < 16 && i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

namespace {

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in && std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        return line;
    }
    return "";
}

}  // namespace

std::string readMachineId(const std::string& machineIdFile) {
    for (const std::string& path : {machineIdFile, std::string("/etc/machine-id"),
                                    std::string("/var/lib/dbus/machine-id")}) {
        if (path.empty()) continue;
        std::string id = firstLine(path);
        if (!id.empty()) return id;
    }
    // The last byte is never handed to gethostname and stays zero, so even a truncated name is
    // terminated.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) return host;
    return "unknown-machine";
}

std::string currentDeviceId(const std::string& machineIdFile) {
    uid_t uid = getuid();
    std::string name;
    // A user id without a passwd entry gives null; the name then stays empty and the id rests on
    // the other two inputs.
    if (const passwd* pw = getpwuid(uid)) name = pw->pw_name ? pw->pw_name : "";
    return makeDeviceId(readMachineId(machineIdFile), static_cast<unsigned>(uid), name);
}

}  // namespace plat
