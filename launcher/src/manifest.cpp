#include "manifest.h"

#include <algorithm>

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

bool IsLegalPath(const std::wstring& path)
{
    return !path.empty() && path[0] != L'\\' && path.find(L':') == std::wstring::npos &&
           path.find(L"..") == std::wstring::npos;
}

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
    entry.path = path;
    return LineVerdict::Entry;
}

}  // namespace

bool ParseManifest(const std::string& bytes, std::vector<ManifestEntry>& entries,
                   std::wstring& error)
{
    entries.clear();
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
