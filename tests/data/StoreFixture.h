// A temporary writable directory per test, and "restarts" that drop every cached store.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Classes/data/InfoUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/data/StoreKeys.h"
#include "platform/base/FileUtils.h"
#include "platform/base/UserDefault.h"

// Gives each test a private writable directory by pointing VARNESH_HOME at a fresh temporary
// folder, then drops the cached stores so that the next access starts from that folder. Tests
// simulate a new run of the program with restart(), and use the path and file helpers to inspect
// or replace what is on disk.
class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnesh-data-XXXXXX").string();
        // mkdtemp writes the generated name over the XXXXXX in pattern itself, so home_ can only
        // be taken from it afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        ::setenv("VARNESH_HOME", home_.c_str(), 1);
        dropCaches();
    }

    void TearDown() override {
        // The stores go while VARNESH_HOME still names an existing directory, so anything written
        // as they close lands there.
        dropCaches();
        ::unsetenv("VARNESH_HOME");
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(home_, ignored);
    }

    // What a new run of the program sees: nothing cached, everything read from disk again.
    static void restart() { dropCaches(); }

    static void dropCaches() {
        InfoUtils::destroyInstance();
        LocalLanguage::destroyInstance();
        plat::UserDefault::destroyInstance();
    }

    std::string home() const { return home_ + "/"; }
    std::string groupFile(const std::string& group) const { return home() + "VarneshInfo" + group + ".plist"; }

public:
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

private:
    std::string home_;
};
