/*
 * OnCreate first lets the base class create the frame, then registers the window handle for
 * platform events, centres the window in the work area and shows it. OnPaint fills the client area
 * with one colour.
 */
#include "StandInFrame.h"
#include "PlatformEvent.h"

BEGIN_MESSAGE_MAP(CLobbyStandInFrame, CFrameWnd)
	ON_WM_CREATE()
	ON_WM_PAINT()
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CLobbyStandInFrame::CLobbyStandInFrame()
{
}

CLobbyStandInFrame::~CLobbyStandInFrame()
{
}

int CLobbyStandInFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
		return -1;
	CPlatformEvent* pPlatformEvent = CPlatformEvent::GetInstance();
	if (pPlatformEvent != NULL)
		pPlatformEvent->RegisterEventWnd(m_hWnd);
	CRect rcWork;
	::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
	// A work area 1920 wide gives 1024 and a left margin of 448; one 800 wide gives 800 and no
	// margin.
	int cx = rcWork.Width() < STAND_IN_FRAME_WIDTH ? rcWork.Width() : STAND_IN_FRAME_WIDTH;
	int cy = rcWork.Height() < STAND_IN_FRAME_HEIGHT ? rcWork.Height() : STAND_IN_FRAME_HEIGHT;
	SetWindowPos(NULL, rcWork.left + (rcWork.Width() - cx) / 2,
		rcWork.top + (rcWork.Height() - cy) / 2, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
	ShowWindow(SW_SHOWNORMAL);
	return 0;
}

void CLobbyStandInFrame::OnPaint()
{
	CPaintDC dc(this);
	CRect rcClient;
	GetClientRect(&rcClient);
	dc.FillSolidRect(&rcClient, STAND_IN_FRAME_COLOUR);
}

BOOL CLobbyStandInFrame::OnEraseBkgnd(CDC* pDC)
{
	// OnPaint covers the whole client area, so erasing would just add flicker.
	return TRUE;
}
