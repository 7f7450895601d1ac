/*
 * Reads update addresses from INI files and accepts them only through NormaliseUpdateUrl, whose
 * trailing slash lets callers append a name such as "manifest.txt" directly. The plain text checks
 * run first, then InternetCrackUrlW has to find a host. ReadUpdateUrl leaves a refused address to
 * its caller, while DefaultUpdateBaseUrl falls back to the compiled one.
 */
#include "update_url.h"

#include <windows.h>
#include <wininet.h>

#include <cwchar>
#include <vector>

#include "install_files.h"
#include "vorlo_build_config.h"

namespace {

const DWORD kUrlBufferChars = 2048;

std::wstring ReadProfileString(const std::wstring& iniPath, const wchar_t* section,
                               const wchar_t* key)
{
    std::vector<wchar_t> buffer(kUrlBufferChars, L'\0');
    // A missing file, section or key gives the empty default, which NormaliseUpdateUrl refuses.
    GetPrivateProfileStringW(section, key, L"", buffer.data(), kUrlBufferChars, iniPath.c_str());
    buffer[kUrlBufferChars - 1] = L'\0';
    return buffer.data();
}

// The address starts with "http://" or "https://", the scheme in any case as URLs allow.
// InternetCrackUrlW alone is not enough: it may take an abbreviation ("h://", "htt://")
// for the scheme it begins.
bool HasHttpScheme(const std::wstring& value)
{
    for (const wchar_t* prefix : {L"http://", L"https://"}) {
        size_t length = wcslen(prefix);
        if (value.size() > length && _wcsnicmp(value.c_str(), prefix, length) == 0)
            return true;
    }
    return false;
}

}  // namespace

bool NormaliseUpdateUrl(const std::wstring& value, std::wstring& normalised)
{
    // The profile read cuts a value at 2047 characters, so one of that length may be incomplete;
    // 2046 is the longest accepted.
    if (value.empty() || value.size() >= kUrlBufferChars - 1)
        return false;
    // Names are appended to the base, and behind a "?" or "#" they would become part of the query
    // or fragment instead of the path.
    if (value.find_first_of(L"?#") != std::wstring::npos || !HasHttpScheme(value))
        return false;

    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof parts;
    // A nonzero length with a null pointer asks for a pointer into the value and the part's
    // length, without a copy.
    parts.dwSchemeLength = 1;
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    if (!InternetCrackUrlW(value.c_str(), 0, 0, &parts))
        return false;
    if (parts.dwHostNameLength < 1)
        return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return false;

    normalised = value;
    if (normalised.back() != L'/')
        normalised += L'/';
    return true;
}

bool ReadUpdateUrl(const std::wstring& iniPath, std::wstring& url)
{
    url = ReadProfileString(iniPath, L"Update", L"Url");
    std::wstring normalised;
    if (!NormaliseUpdateUrl(url, normalised))
        return false;
    url = normalised;
    return true;
}

const wchar_t* BuiltInUpdateBaseUrl()
{
    return VORLO_DEFAULT_UPDATE_URL;
}

std::wstring DefaultUpdateBaseUrl()
{
    std::wstring value = ReadProfileString(LauncherPath(L"Launcher.ini"), L"Update", L"DefaultUrl");
    std::wstring normalised;
    if (NormaliseUpdateUrl(value, normalised))
        return normalised;
    return BuiltInUpdateBaseUrl();
}
