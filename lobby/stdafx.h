// The class layer as the lobby's sources use it.
#pragma once
#include <winsock2.h>
#include <afxwin.h>
#include <afxext.h>
#include <afxcmn.h>
#include <afxdisp.h>
