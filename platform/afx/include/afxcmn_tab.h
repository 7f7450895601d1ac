// CTabCtrl and CToolTipCtrl. Included by afxcmn.h.
#pragma once
