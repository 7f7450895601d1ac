// Base addresses of the update server.
#pragma once

#include <string>

// A usable base address: not empty, shorter than 2047 characters, no "?" or "#", an http or
// https URL with a host name. The normalised form ends with "/".
bool NormaliseUpdateUrl(const std::wstring& value, std::wstring& normalised);

// [Update] Url of an INI file. `url` receives the value as read; when it is valid the result
// is true and `url` holds the normalised form.
bool ReadUpdateUrl(const std::wstring& iniPath, std::wstring& url);

// The address compiled into the program (an https address ending in "/").
const wchar_t* BuiltInUpdateBaseUrl();

// The default update base address: [Update] DefaultUrl of "Launcher.ini" when that is a
// valid address, otherwise the built-in one. Used for the connection-configuration check
// always, and for the update tree when "ClientConnection.ini" names no valid address.
std::wstring DefaultUpdateBaseUrl();
