/*
 * Makes a symbolic link and removes it on destruction if it still has the same target.
 */
#include "SlaveLink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool isDanglingLink(const std::string &path)
{
    struct stat s;
    // lstat looks at the link itself, stat at what it leads to. Only ENOENT counts as dangling; a
    // target out of reach for other reasons keeps its link.
    return ::lstat(path.c_str(), &s) == 0 && S_ISLNK(s.st_mode) && ::stat(path.c_str(), &s) != 0 && errno == ENOENT;
}

std::string linkTarget(const std::string &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

SlaveLink::~SlaveLink()
{
    if (!m_path.empty() && linkTarget(m_path) == m_target)
        ::unlink(m_path.c_str());
}

int SlaveLink::create(const std::string &path, const std::string &target)
{
    if (isDanglingLink(path))
        ::unlink(path.c_str());
    if (::symlink(target.c_str(), path.c_str()) != 0)
        return errno;
    // Set only once the link is made, so the destructor leaves a path alone when create() failed.
    m_path = path;
    m_target = target;
    return 0;
}
