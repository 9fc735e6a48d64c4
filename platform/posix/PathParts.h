#pragma once

#include <sys/stat.h>

#include <string>

// A path taken apart as the file system sees it.
namespace PathParts {

// The folder a path is in: "." for a bare name, "/" for a name at the root.
inline std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the path is a folder now, through links.
inline bool IsFolder(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace PathParts
