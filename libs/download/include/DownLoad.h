// DownLoad.dll: HTTP/1.1 download over its own socket window, directly or through an HTTP,
// SOCKS 4 or SOCKS 5 proxy.
#pragma once
#include "DownLoadDefs.h"
#include "WEBSocket.h"
#include "HeadTranslate.h"
#include "HttpDownLoad.h"
