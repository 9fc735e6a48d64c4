/*
 * Passes a word to an outside helper through the file named by ORVANE_REPLUG and takes the file's
 * disappearance as the answer.
 */
#include "Replug.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace Replug {

namespace {

bool request(const char *what)
{
    const char *file = std::getenv("ORVANE_REPLUG");
    if (!file)
        return false;
    {
        // The block closes the stream, so the word is written before the polling starts.
        std::ofstream(file) << what << '\n';
    }
    for (int i = 0; i < 500; ++i, Sleep(20))
        if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES)
            return true;
    return false;
}

} // namespace

bool Available()
{
    return std::getenv("ORVANE_REPLUG") != nullptr;
}

bool Unplug()
{
    return request("unplug");
}

bool Plug()
{
    return request("plug");
}

} // namespace Replug
