// The main window the application makes while the lobby's own main frame is not part of the
// build: a frame on the lobby's window class that registers for platform events, takes the
// size of the lobby's frame, shows itself (the logon that would show the frame is not there)
// and ends the program when it is closed.
#pragma once
#include "stdafx.h"

#define STAND_IN_FRAME_WIDTH    1024
#define STAND_IN_FRAME_HEIGHT   700
#define STAND_IN_FRAME_COLOUR   RGB(32, 96, 160)

class CLobbyStandInFrame : public CFrameWnd
{
public:
	CLobbyStandInFrame();
	virtual ~CLobbyStandInFrame();

protected:
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnPaint();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	DECLARE_MESSAGE_MAP()
};
