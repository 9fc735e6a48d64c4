#pragma once

#include <string>

// A symbolic link to the pseudo-terminal's slave, so the tool can keep one port name from
// run to run. It goes with the object, unless someone has put another thing in its place.
class SlaveLink
{
public:
    SlaveLink() = default;
    ~SlaveLink();
    SlaveLink(const SlaveLink &) = delete;
    SlaveLink &operator=(const SlaveLink &) = delete;

    // Returns 0 or the errno met. Only a dangling link (left by a run that was killed) is
    // replaced; anything else at the path is EEXIST.
    int create(const std::string &path, const std::string &target);

private:
    std::string m_path;
    std::string m_target;
};
