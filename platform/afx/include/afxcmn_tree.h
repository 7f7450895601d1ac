// CTreeCtrl. Included by afxcmn.h.
#pragma once
