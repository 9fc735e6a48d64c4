// What every exe of ours carries (orvane_windows_resources), read back by Windows itself from
// this test exe, which carries them too: the manifest where Windows looks for it at start,
// the version the project has, and the icon in every size Windows asks for.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace {

std::string Manifest()
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    if (!found)
        return {};
    const char *text = static_cast<const char *>(LockResource(LoadResource(nullptr, found)));
    return std::string(text, SizeofResource(nullptr, found));
}

std::wstring OwnPath()
{
    wchar_t path[MAX_PATH];
    return std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
}

TEST(WindowsResources, TheManifestAsksForWhatTheWindowsNeed)
{
    const std::string manifest = Manifest();
    ASSERT_FALSE(manifest.empty()) << "no manifest resource 1: Windows would start the exe without one";
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

// The manifest took effect: the standard controls are common controls 6's. A cue banner in an
// EDIT is theirs alone (DllGetVersion will not do: Wine's copy of version 6 reports 5.81).
TEST(WindowsResources, CommonControlsSixDrawTheControls)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&controls));
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(SendMessageW(edit, EM_SETCUEBANNER, FALSE, LPARAM(L"Node address")));
    DestroyWindow(edit);
}

TEST(WindowsResources, TheVersionIsTheProjects)
{
    const std::wstring path = OwnPath();
    DWORD unused = 0;
    std::vector<char> info(GetFileVersionInfoSizeW(path.c_str(), &unused));
    ASSERT_FALSE(info.empty()) << "no version resource";
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, DWORD(info.size()), info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &size));
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), ORVANE_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), ORVANE_VERSION_MINOR);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), ORVANE_VERSION_PATCH);

    const auto text = [&](const wchar_t *name) {
        wchar_t *value = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void **>(&value), &length))
            return std::wstring();
        return std::wstring(value);
    };
    EXPECT_EQ(text(L"FileVersion"), L"" ORVANE_VERSION);
    EXPECT_EQ(text(L"ProductVersion"), L"" ORVANE_VERSION);
    EXPECT_EQ(text(L"OriginalFilename"), L"resources_test.exe");
    EXPECT_EQ(text(L"FileDescription"), L"Resources every exe carries (test)");
    EXPECT_EQ(text(L"ProductName"), L"Orvane motor control software");
}

// Each size is drawn for itself, not scaled from another: the icon holds an image of exactly
// that size.
TEST(WindowsResources, TheIconHasEverySizeWindowsAsksFor)
{
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC group = FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    auto *directory = static_cast<BYTE *>(LockResource(LoadResource(self, group)));
    for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0) << size << " px";
        HRSRC image = FindResourceW(self, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3)); // RT_ICON
        ASSERT_NE(image, nullptr) << size << " px";
        HICON icon = CreateIconFromResourceEx(static_cast<BYTE *>(LockResource(LoadResource(self, image))),
                                              SizeofResource(self, image), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << size << " px";
        ICONINFO parts{};
        ASSERT_TRUE(GetIconInfo(icon, &parts));
        BITMAP bitmap{};
        GetObjectW(parts.hbmColor ? parts.hbmColor : parts.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size) << size << " px";
        DeleteObject(parts.hbmColor);
        DeleteObject(parts.hbmMask);
        DestroyIcon(icon);
    }
}

} // namespace
