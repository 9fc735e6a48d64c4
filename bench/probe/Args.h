#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// A mode, then "--name value" options, "--file PATH TEXT" pairs and bare flags, then "--"
// and the program to run. Throws std::invalid_argument on anything else.
struct Args {
    std::string mode;                                      // the first word
    std::map<std::string, std::string> options;            // --name value
    std::vector<std::string> flags;                        // --name
    std::vector<std::pair<std::string, std::string>> files; // --file PATH TEXT
    std::vector<std::string> program;

    static Args Parse(int argc, char **argv, const std::vector<std::string> &valued,
                      const std::vector<std::string> &flagNames);

    bool flag(const std::string &name) const;
    std::string text(const std::string &name, const std::string &fallback) const;
    double number(const std::string &name, double fallback) const;
};
