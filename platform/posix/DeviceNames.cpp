#include "DeviceNames.h"

#include "Termios.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>

namespace DeviceNames {

namespace {

// The by-id link leading to the device, the first by name when several do; "" for none.
std::string byIdLinkTo(dev_t device, const std::string &folder)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return {};
    std::string found;
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::stat((folder + '/' + name).c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device
            && (found.empty() || name < found))
            found = name;
    }
    return found;
}

// A sysfs attribute's first line ("" when it cannot be read). Plain read(): an ifstream would
// link the locale machinery into orvane-send, tripling its size for one line of text.
std::string firstLineOf(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    char bytes[512];
    ssize_t n;
    do
        n = ::read(fd, bytes, sizeof bytes);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    const std::string text(bytes, n > 0 ? static_cast<std::size_t>(n) : 0);
    return text.substr(0, text.find('\n'));
}

// "maker product, serial number S" of the USB device the tty belongs to, as its sysfs
// attributes say; "" when it is none (a pseudo-terminal) or says nothing.
std::string sysfsWords(dev_t device, const std::string &sysfs)
{
    std::string dir = sysfs + "/dev/char/" + std::to_string(major(device)) + ':' + std::to_string(minor(device));
    char resolved[PATH_MAX];
    if (!::realpath(dir.c_str(), resolved))
        return {};
    // The tty's node lies below its interface and its USB device, which has idVendor.
    for (dir = resolved; dir.size() > sysfs.size(); dir.erase(dir.rfind('/'))) {
        struct stat st;
        if (::stat((dir + "/idVendor").c_str(), &st) != 0)
            continue;
        std::string words = firstLineOf(dir + "/manufacturer");
        if (const std::string product = firstLineOf(dir + "/product"); !product.empty())
            words += (words.empty() ? "" : " ") + product;
        if (const std::string serial = firstLineOf(dir + "/serial"); !serial.empty())
            words += (words.empty() ? "" : ", ") + std::string("serial number ") + serial;
        return words;
    }
    return {};
}

} // namespace

DeviceIdentity IdentityOf(const std::string &portName, const DeviceFolders &folders)
{
    if (portName.empty())
        return {};
    const std::string path = Termios::DevicePath(portName);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return {};
    const std::string link = byIdLinkTo(st.st_rdev, folders.byId);
    if (link.empty())
        return {"path:" + path, path};
    std::string words = sysfsWords(st.st_rdev, folders.sysfs);
    return {"by-id:" + link, words.empty() ? link : words};
}

} // namespace DeviceNames
