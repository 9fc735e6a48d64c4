#include "CutLineFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// A folder this user alone can reach, as the marks' folder and the one it is in must be:
// anyone else could make or remove a mark.
bool isPrivateFolder(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 077) == 0;
}

bool makePrivateFolder(const std::string &path)
{
    return (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && isPrivateFolder(path);
}

} // namespace

std::string CutLineFiles::Folder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivateFolder(runtime))
        return std::string(runtime) + "/orvane";
    return "/tmp/orvane-" + std::to_string(::geteuid());
}

std::string CutLineFiles::MarkPath(const std::string &device)
{
    return Folder() + "/cut-line-" + device;
}

bool CutLineFiles::IsCut(const std::string &device)
{
    if (m_unsaved.contains(device))
        return true;
    struct stat st;
    return isPrivateFolder(Folder()) && ::lstat(MarkPath(device).c_str(), &st) == 0;
}

void CutLineFiles::SetCut(const std::string &device, bool cut)
{
    m_unsaved.erase(device);
    const std::string mark = MarkPath(device);
    if (!cut) {
        if (isPrivateFolder(Folder()))
            ::unlink(mark.c_str());
        return;
    }
    const int fd = makePrivateFolder(Folder())
                       ? ::open(mark.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)
                       : -1;
    if (fd < 0 || ::close(fd) != 0)
        m_unsaved.insert(device);
}

CutLineMemory &SystemCutLineMemory()
{
    static CutLineFiles files;
    return files;
}
