// The parent window of the control tests.
#include "controls_test_util.h"

BEGIN_MESSAGE_MAP(ctltest::ParentWindow, CWnd)
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()
