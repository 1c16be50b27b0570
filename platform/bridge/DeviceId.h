// A device identifier that stays the same for one user on one machine across runs and
// reinstalls, and differs between users and machines.
#pragma once

#include <string>

namespace plat {

// 32 lower-case hex digits derived from the machine id, the user id and the user name.
std::string makeDeviceId(const std::string& machineId, unsigned userId, const std::string& userName);

// The machine id of this system: the first line of machineIdFile, else /etc/machine-id, else
// /var/lib/dbus/machine-id, else the host name.
std::string readMachineId(const std::string& machineIdFile = "");

// makeDeviceId for this machine and the current user.
std::string currentDeviceId(const std::string& machineIdFile = "");

}  // namespace plat
