// CImageList, CHeaderCtrl and CListCtrl. Included by afxcmn.h.
#pragma once
