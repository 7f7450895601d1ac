// The animated-image control: an in-process OLE object that shows a GIF animation inside an
// OLE container such as a rich edit. Created by its class identifier (the module registers the
// class for the current user); its picture interface loads the file.
//
// The object offers the current frame through IDataObject (CF_BITMAP in TYMED_GDI) and draws
// it through IViewObject2. A timer on the creating thread moves the frames on after their
// delays; at each change the object tells its view sink and invalidates its place in the
// container's window (found through its client site).
#pragma once
#include <windows.h>
#include <ole2.h>
#include <oaidl.h>

// {06ADA938-0FB0-4BC0-B19B-0A38AB17F182}
static const CLSID CLSID_AnimatedImage =
	{ 0x06ADA938, 0x0FB0, 0x4BC0, { 0xB1, 0x9B, 0x0A, 0x38, 0xAB, 0x17, 0xF1, 0x82 } };
// {0C1CF2DF-05A3-4FEF-8CD4-F5CFC4355A16}
static const IID IID_IAnimatedImage =
	{ 0x0C1CF2DF, 0x05A3, 0x4FEF, { 0x8C, 0xD4, 0xF5, 0xCF, 0xC4, 0x35, 0x5A, 0x16 } };

struct IAnimatedImage : public IDispatch
{
	// Loads a GIF file (one frame or more) and starts the animation at frame 0. A failure HRESULT
	// when the file does not open or holds no frame; an image loaded before stays.
	virtual HRESULT STDMETHODCALLTYPE LoadFromFile(BSTR bstrFilePath) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetFrameCount(LONG* plFrameCount) = 0;
	// The index of the frame shown now.
	virtual HRESULT STDMETHODCALLTYPE GetCurrentFrame(LONG* plFrameIndex) = 0;
	// The logical screen of the animation in pixels.
	virtual HRESULT STDMETHODCALLTYPE GetImageSize(LONG* plWidth, LONG* plHeight) = 0;
};
