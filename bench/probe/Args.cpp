#include "Args.h"

#include <algorithm>
#include <stdexcept>

Args Args::Parse(int argc, char **argv, const std::vector<std::string> &valued,
                 const std::vector<std::string> &flagNames)
{
    Args a;
    int i = 1;
    if (argc < 2)
        throw std::invalid_argument("no mode given");
    a.mode = argv[i++];
    const auto known = [](const std::vector<std::string> &list, const std::string &s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            a.program.assign(argv + i + 1, argv + argc);
            break;
        }
        const std::string name = arg.rfind("--", 0) == 0 ? arg.substr(2) : std::string();
        if (name == "file" && i + 2 < argc) {
            a.files.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else if (known(valued, name) && i + 1 < argc) {
            a.options[name] = argv[++i];
        } else if (known(flagNames, name)) {
            a.flags.push_back(name);
        } else {
            throw std::invalid_argument("unknown argument: " + arg);
        }
    }
    if (a.program.empty())
        throw std::invalid_argument("no program given after --");
    return a;
}

bool Args::flag(const std::string &name) const
{
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

std::string Args::text(const std::string &name, const std::string &fallback) const
{
    const auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

double Args::number(const std::string &name, double fallback) const
{
    const auto it = options.find(name);
    return it == options.end() ? fallback : std::stod(it->second);
}
