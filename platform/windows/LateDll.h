#pragma once

#include <windows.h>

#include <type_traits>

// A system DLL loaded when it is first wanted rather than imported: an import is loaded
// before the program's first line runs, wanted or not. Kept until the program ends.
class LateDll
{
public:
    explicit LateDll(const wchar_t *name) : m_dll(LoadLibraryW(name)) {}

    // Sets function to the DLL's export of that name; false (and null) where it is missing.
    template <class Function>
    bool Get(Function &function, const char *name) const
    {
        static_assert(std::is_pointer_v<Function>);
        function = m_dll ? reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(m_dll, name)))
                         : nullptr;
        return function != nullptr;
    }

private:
    HMODULE m_dll;
};
