// Web addresses of the shared controls: which addresses a page pane or the Flash view may go to,
// and the two settings that give addresses (the web server's base address and the page offered
// when the Flash control is missing).
//
// Registry: below the settings root, item key "Option\Web", REG_SZ values "WebServer" (the base
// address, no trailing slash needed) and "FlashHelp" (empty or missing: nothing is offered).
#pragma once
#include "CommonsDefs.h"

// The base address used when the setting is missing or is no http/https address.
#define DEFAULT_WEB_SERVER L"https://www.kivoqp.com"
// The longest address that the controls build (characters, terminator included).
#define MAX_WEB_ADDRESS 256

// Whether the text is an http or https address with a host: "http://" or "https://" (any case)
// followed by at least one character that is no slash, no blank and no control character.
extern "C" COMMONS_CLASS bool IsWebAddress(LPCWSTR pszAddress);

// The web server's base address from the setting (without trailing slashes), else the default.
// The buffer holds cchAddress characters with the terminator; an address that does not fit is
// not used (the default is given).
extern "C" COMMONS_CLASS VOID GetWebServerAddress(LPWSTR pszAddress, UINT cchAddress);

// The page offered when the Flash control is missing: the setting when it is an http/https
// address that fits, else an empty text.
extern "C" COMMONS_CLASS VOID GetFlashHelpAddress(LPWSTR pszAddress, UINT cchAddress);
