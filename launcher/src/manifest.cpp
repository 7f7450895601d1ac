#include "manifest.h"

#include <algorithm>
#include <set>

#include "text_util.h"

const char kManifestHeader[] = "Vorlo-manifest 1";

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsDigestText(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), IsHexDigit);
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

// Names Windows opens as devices, whatever extension follows them.
bool IsDeviceName(const std::wstring& component)
{
    static const wchar_t* const kDevices[] = {L"con", L"prn", L"aux", L"nul", L"conin$",
                                              L"conout$"};
    // The device part ends at the first dot; blanks before that dot are ignored.
    std::wstring stem = ToLower(component.substr(0, component.find(L'.')));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    for (const wchar_t* device : kDevices)
        if (stem == device)
            return true;
    // COM and LPT with one digit, the superscript digits one to three included.
    if (stem.size() == 4 && (stem.compare(0, 3, L"com") == 0 || stem.compare(0, 3, L"lpt") == 0)) {
        wchar_t digit = stem[3];
        return (digit >= L'0' && digit <= L'9') || digit == L'\x00B9' || digit == L'\x00B2' ||
               digit == L'\x00B3';
    }
    return false;
}

// A relative path that names exactly one file below the launcher folder: no drive, root or
// parent folder, no NUL (which would cut the name), no empty component, and no component that
// Windows would rewrite (a trailing dot or blank is dropped, so "." and "a." name other files)
// or open as a device.
bool IsLegalPath(const std::wstring& path)
{
    if (path.empty() || path[0] == L'\\' || path.find(L':') != std::wstring::npos ||
        path.find(L"..") != std::wstring::npos || path.find(L'\0') != std::wstring::npos)
        return false;
    size_t start = 0;
    for (;;) {
        size_t end = path.find(L'\\', start);
        std::wstring component = path.substr(start, end == std::wstring::npos ? end : end - start);
        if (component.empty() || component.back() == L'.' || component.back() == L' ' ||
            IsDeviceName(component))
            return false;
        if (end == std::wstring::npos)
            return true;
        start = end + 1;
    }
}

// The names the entries of one manifest take in the launcher folder, in lower case (the file
// system ignores case): every file, every folder above one, and every file's ".download".
// An entry that takes a name already taken would be downloaded over another entry's file,
// or would need a file and a folder of one name.
class NameClaims {
public:
    bool Claim(const std::wstring& path)
    {
        const std::wstring file = ToLower(path);
        const std::wstring download = file + L".download";
        if (m_files.count(file) || m_folders.count(file) || m_downloads.count(file) ||
            m_files.count(download) || m_folders.count(download))
            return false;
        std::vector<std::wstring> folders;
        for (size_t slash = file.find(L'\\'); slash != std::wstring::npos;
             slash = file.find(L'\\', slash + 1)) {
            std::wstring folder = file.substr(0, slash);
            if (m_files.count(folder) || m_downloads.count(folder))
                return false;
            folders.push_back(folder);
        }
        m_files.insert(file);
        m_downloads.insert(download);
        m_folders.insert(folders.begin(), folders.end());
        return true;
    }

private:
    std::set<std::wstring> m_files, m_folders, m_downloads;
};

enum class LineVerdict { Entry, Damaged, Illegal };

LineVerdict ParseEntryLine(const std::string& line, ManifestEntry& entry)
{
    // Four fields: sha256, size, flags, path; the path is all that follows the third tab.
    size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos || tab1 + 1 >= line.size())
        return LineVerdict::Damaged;
    size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos || tab2 + 1 >= line.size())
        return LineVerdict::Damaged;
    size_t tab3 = line.find('\t', tab2 + 1);
    if (tab3 == std::string::npos)
        return LineVerdict::Damaged;

    std::string digest = line.substr(0, tab1);
    std::string flags = line.substr(tab2 + 1, tab3 - tab2 - 1);
    std::wstring path = Utf8ToWide(line.substr(tab3 + 1));
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (!IsDigestText(digest) || !IsLegalPath(path))
        return LineVerdict::Illegal;

    entry = ManifestEntry();
    entry.sha256 = LowerAscii(digest);
    entry.size = ParseDecimalU64(line.substr(tab1 + 1, tab2 - tab1 - 1));
    size_t at = flags.find('@');
    entry.keep = flags.substr(0, at).find('o') != std::string::npos;
    if (at != std::string::npos)
        entry.game = ToLower(Utf8ToWide(flags.substr(at + 1)));
    // The game key is looked up as a file name: a NUL would cut it.
    if (entry.game.find(L'\0') != std::wstring::npos)
        return LineVerdict::Illegal;
    entry.path = path;
    return LineVerdict::Entry;
}

}  // namespace

bool ParseManifest(const std::string& bytes, std::vector<ManifestEntry>& entries,
                   std::wstring& error)
{
    entries.clear();
    NameClaims claims;
    bool headerSeen = false;
    size_t start = 0;
    bool firstLine = true;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;

        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (firstLine && line.size() > 2 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        firstLine = false;
        if (line.empty() || line[0] == '#')
            continue;

        if (!headerSeen) {
            if (line != kManifestHeader) {
                error = L"更新清单格式不对";
                return false;
            }
            headerSeen = true;
            continue;
        }

        ManifestEntry entry;
        switch (ParseEntryLine(line, entry)) {
        case LineVerdict::Damaged:
            error = L"更新清单有损坏的行";
            return false;
        case LineVerdict::Illegal:
            error = L"更新清单包含非法条目";
            return false;
        case LineVerdict::Entry:
            if (!claims.Claim(entry.path)) {
                error = L"更新清单包含非法条目";
                return false;
            }
            entries.push_back(entry);
            break;
        }
    }
    if (!headerSeen) {
        error = L"更新清单为空";
        return false;
    }
    return true;
}

std::string FormatReadyMarker(const std::vector<ManifestEntry>& entries)
{
    std::string text = kManifestHeader;
    text += '\n';
    for (const ManifestEntry& entry : entries) {
        text += entry.sha256;
        text += '\t';
        text += DecimalU64(entry.size);
        text += '\t';
        text += entry.keep ? "o" : "-";
        text += '\t';
        text += WideToUtf8(entry.path);
        text += '\n';
    }
    return text;
}
