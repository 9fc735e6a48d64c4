#include "DeviceNames.h"

#include "Termios.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <fstream>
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

std::string firstLineOf(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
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
