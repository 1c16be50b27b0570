// Resource folder with short sound files for the audio wrapper: silent WAV data under the
// ".mp3" names the program asks for (the mixer recognises the format by its content).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/FileUtils.h"

inline void writeSilentWav(const std::filesystem::path& path, double seconds) {
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // block align
    u16(16);        // bits per sample
    out.write("data", 4);
    u32(dataBytes);
    std::string silence(dataBytes, '\0');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// Points the resource root at a temporary folder holding sound/<name>.mp3 for the sounds the
// data layer plays; every effect lasts long enough to still play while a test looks at it.
class SoundResources {
public:
    SoundResources() {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnesh-sound-XXXXXX").string();
        if (::mkdtemp(pattern.data())) root_ = pattern;
        std::filesystem::create_directories(root_ / "sound");
        for (const char* name : {"click", "coin_in", "coin_out", "undo", "put"})
            writeSilentWav(root_ / "sound" / (std::string(name) + ".mp3"), 5.0);
#ifdef TEST_MUSIC_MP3
        std::filesystem::copy_file(TEST_MUSIC_MP3, root_ / "sound" / "bgm.mp3");
#endif
        auto* files = plat::FileUtils::getInstance();
        oldRoot_ = files->getDefaultResourceRootPath();
        oldPaths_ = files->getSearchPaths();
        files->setDefaultResourceRootPath(root_.string());
        files->setSearchPaths({"sound"});
    }
    ~SoundResources() {
        auto* files = plat::FileUtils::getInstance();
        files->setDefaultResourceRootPath(oldRoot_);
        files->setSearchPaths(oldPaths_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};
