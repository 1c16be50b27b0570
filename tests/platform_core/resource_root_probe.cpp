// Prints the resource root FileUtils picks for this executable where it lies, so that a test can
// copy it into an installed layout and run it there.
#include <cstdio>

#include "platform/base/FileUtils.h"

int main() {
    std::printf("%s\n", plat::FileUtils::getInstance()->getDefaultResourceRootPath().c_str());
    return 0;
}
