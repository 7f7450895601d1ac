// CRichEditCtrl and AfxInitRichEdit2. Included by afxcmn.h.
#pragma once
