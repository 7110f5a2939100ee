#pragma once

// Runs the command-line program as a user would, for the tests of its commands.
#include "support/image_tools.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace tw::test {

struct TResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

/// Runs tarnwell-cli with arguments (already quoted for the shell) and an environment prefix.
inline TResult RunCli(const std::string& args, const std::string& environment = "") {
    const TTempDir errors;
    const std::string errorFile = errors.File("stderr");
    const std::string command = environment + " " + Quote(TW_CLI_PATH) + " --no-system-devices " +
                                args + " 2>" + Quote(errorFile);
    TResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.Out.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errorFile, std::ios::binary);
    result.Err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return result;
}

} // namespace tw::test
