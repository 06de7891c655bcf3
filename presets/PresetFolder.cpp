/*
 * Builds preset folder paths by joining a base place of the user to fixed tails, without touching
 * the disk. The system and the places come in as arguments, so the path rules of each system can
 * be worked out on another one; the platform branches only pick the current system and read its
 * places. An empty string stands for an unknown place on the way in and for no usable base on the
 * way out.
 */
#include "presets/PresetFolder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>

namespace kinova::presets {

namespace {

constexpr const char* kMacFolderBelowHome = "/Library/Application Support/Ardentis/MovaraVadeV2Engine/Presets";
constexpr const char* kWindowsFolderBelowAppData = "\\Ardentis\\MovaraVadeV2Engine\\Presets";
constexpr const char* kWindowsAppDataBelowHome = "\\AppData\\Roaming";
constexpr const char* kLinuxFolderBelowDataHome = "/Ardentis/MovaraVadeV2Engine/Presets";
constexpr const char* kLinuxDataHomeBelowHome = "/.local/share";

#if defined(_WIN32)
std::string environmentVariable(const wchar_t* name)
{
    // The first call returns the size with the terminating null, the second the length without it:
    // "C:\A" gives 5, then 4. A length of size or more means the value grew between the calls, and
    // it then counts as unknown.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring wide(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, wide.data(), size);
    if (length == 0 || length >= size) return {};
    wide.resize(length);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), bytes, nullptr, nullptr);
    return text;
}
#else
std::string environmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    // Building a std::string from a null pointer is undefined, so an unset variable becomes empty,
    // the same as one set to nothing.
    return value != nullptr ? value : "";
}

std::string accountHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no limit to suggest, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives a return of 0 with found left null, so both are checked.
    // pw_dir points into buffer; the returned string copies it before buffer is freed.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}
#endif

}  // namespace

std::string presetFolder(System system, const UserPlaces& places)
{
    switch (system) {
    case System::MacOS: return places.home.empty() ? std::string() : places.home + kMacFolderBelowHome;
    case System::Windows:
        if (!places.appData.empty()) return places.appData + kWindowsFolderBelowAppData;
        if (!places.home.empty()) return places.home + kWindowsAppDataBelowHome + kWindowsFolderBelowAppData;
        return {};
    case System::Linux:
        // The base directory rules ignore a relative XDG_DATA_HOME.
        if (!places.xdgDataHome.empty() && places.xdgDataHome.front() == '/')
            return places.xdgDataHome + kLinuxFolderBelowDataHome;
        if (!places.home.empty()) return places.home + kLinuxDataHomeBelowHome + kLinuxFolderBelowDataHome;
        return {};
    }
    return {};
}

std::vector<std::string> earlierPresetFolders(System system, const UserPlaces& places)
{
    // Built from home alone: XDG_DATA_HOME moves the current folder but not this one.
    if (system == System::Linux && !places.home.empty()) return {places.home + kMacFolderBelowHome};
    return {};
}

System currentSystem()
{
#if defined(_WIN32)
    return System::Windows;
#elif defined(__APPLE__)
    return System::MacOS;
#else
    return System::Linux;
#endif
}

UserPlaces currentUserPlaces()
{
    UserPlaces places;
#if defined(_WIN32)
    places.home = environmentVariable(L"USERPROFILE");
    places.appData = environmentVariable(L"APPDATA");
#else
    places.home = environmentVariable("HOME");
    if (places.home.empty()) places.home = accountHome();
    places.xdgDataHome = environmentVariable("XDG_DATA_HOME");
#endif
    return places;
}

}  // namespace kinova::presets
