// Extension libraries include this after afxwin.h, as the libraries of the suite do; the
// extension-library start-up (AFX_EXTENSION_MODULE, CDynLinkLibrary) is declared by afxwin.h.
#pragma once
#include "afxwin.h"
