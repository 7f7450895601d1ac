// The animated-image control: registration for the current user, creation by class identifier,
// loading GIF files (and refusing what is not one), frames that follow their delays, and the
// current frame offered as a bitmap.
#include "AnimatedImage.h"
#include <gif_builder.h>
#include <MessagePump.h>
#include <gtest/gtest.h>
#include <fstream>
#include <string>

namespace {

// The two palette colours of TwoFrameGif as GetPixel returns them: frame 0 is red, frame 1 is
// blue.
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// GetTempPathW ends the folder with a backslash, so the name is appended without a separator.
std::wstring TempPath(const wchar_t* pszName)
{
	wchar_t szFolder[MAX_PATH];
	::GetTempPathW(MAX_PATH, szFolder);
	return std::wstring(szFolder) + pszName;
}

// Binary mode matters: in text mode a 0x0A byte in the data would be written as two bytes and
// damage the GIF. The stream closes on return, so the file is complete before a test loads it.
void WriteFile(const std::wstring& path, const Bytes& data)
{
	std::ofstream out(path.c_str(), std::ios::binary);
	out.write(reinterpret_cast<const char*>(data.data()), data.size());
}

// Two frames of 8 x 6: red for 60 ms, then blue for 60 ms.
Bytes TwoFrameGif()
{
	// GIF delays count hundredths of a second, so the 6 gives 60 ms. The last argument of Solid is
	// the palette index that fills the frame.
	return Join({ GifHeader("GIF89a", 8, 6, { { 255, 0, 0 }, { 0, 0, 255 } }), GifApplication(),
		GifControl(6, 1), GifImage(0, 0, 8, 6, Solid(8, 6, 0)),
		GifControl(6, 1), GifImage(0, 0, 8, 6, Solid(8, 6, 1)), GifTrailer() });
}

// Turns each outcome into an HRESULT, so that callers can compare with S_OK: the load error when
// the module does not load, E_NOTIMPL when it lacks the export, otherwise the export's own answer.
HRESULT CallServer(const char* pszExport)
{
	HMODULE hModule = ::LoadLibraryW(L"AnimatedImage.dll");
	if (hModule == NULL) return HRESULT_FROM_WIN32(::GetLastError());
	typedef HRESULT (STDAPICALLTYPE *PFN)();
	PFN pfn = reinterpret_cast<PFN>(::GetProcAddress(hModule, pszExport));
	HRESULT hr = pfn != NULL ? pfn() : E_NOTIMPL;
	::FreeLibrary(hModule);
	return hr;
}

// The colour of the frame the object offers now, at a pixel.
COLORREF OfferedPixel(IUnknown* pObject, int x, int y)
{
	IDataObject* pData = NULL;
	// CLR_INVALID is no colour a test expects, so an object that offers no bitmap fails the
	// comparison.
	if (FAILED(pObject->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&pData)))) return CLR_INVALID;
	FORMATETC fe = { CF_BITMAP, NULL, DVASPECT_CONTENT, -1, TYMED_GDI };
	STGMEDIUM medium = {};
	COLORREF cr = CLR_INVALID;
	if (SUCCEEDED(pData->GetData(&fe, &medium)))
	{
		HDC hDC = ::CreateCompatibleDC(NULL);
		// GetPixel reads a bitmap only through a device context. The old bitmap is selected back
		// before the medium is released, because GDI does not delete a bitmap that is still
		// selected.
		HGDIOBJ hOld = ::SelectObject(hDC, medium.hBitmap);
		cr = ::GetPixel(hDC, x, y);
		::SelectObject(hDC, hOld);
		::DeleteDC(hDC);
		::ReleaseStgMedium(&medium);
	}
	pData->Release();
	return cr;
}

// The class is registered and the GIF written once for the suite; each test gets a fresh object
// with nothing loaded.
class AnimatedImage : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		::OleInitialize(NULL);
		ASSERT_EQ(S_OK, CallServer("DllRegisterServer"));
		WriteFile(TempPath(L"animated_two.gif"), TwoFrameGif());
	}
	static void TearDownTestSuite()
	{
		CallServer("DllUnregisterServer");
		::DeleteFileW(TempPath(L"animated_two.gif").c_str());
		::OleUninitialize();
	}

	void SetUp() override
	{
		ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_AnimatedImage, NULL, CLSCTX_ALL, IID_IUnknown,
			reinterpret_cast<void**>(&m_pUnknown)));
		ASSERT_EQ(S_OK, ::OleRun(m_pUnknown));
		ASSERT_EQ(S_OK, m_pUnknown->QueryInterface(IID_IAnimatedImage, reinterpret_cast<void**>(&m_pImage)));
	}
	// Runs even when an assertion in SetUp failed and the test body was skipped, so either pointer
	// may still be NULL here.
	void TearDown() override
	{
		if (m_pImage != NULL) m_pImage->Release();
		if (m_pUnknown != NULL) m_pUnknown->Release();
	}

	// The caller owns the BSTR and frees it after the call. An empty path becomes an empty BSTR,
	// not NULL.
	HRESULT Load(const std::wstring& path)
	{
		BSTR bstr = ::SysAllocString(path.c_str());
		HRESULT hr = m_pImage->LoadFromFile(bstr);
		::SysFreeString(bstr);
		return hr;
	}
	LONG Frame()
	{
		// -2 is no frame index, so a call that leaves the variable alone cannot pass for frame 0
		// or 1.
		LONG l = -2;
		m_pImage->GetCurrentFrame(&l);
		return l;
	}

	IUnknown* m_pUnknown = NULL;
	IAnimatedImage* m_pImage = NULL;
};

TEST_F(AnimatedImage, LoadsAGifAndDescribesItselfAsAnOleObject)
{
	ASSERT_EQ(S_OK, Load(TempPath(L"animated_two.gif")));
	LONG lCount = 0, cx = 0, cy = 0;
	m_pImage->GetFrameCount(&lCount);
	m_pImage->GetImageSize(&cx, &cy);
	EXPECT_EQ(2, lCount);
	EXPECT_EQ(8, cx);
	EXPECT_EQ(6, cy);

	IOleObject* pOle = NULL;
	ASSERT_EQ(S_OK, m_pUnknown->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&pOle)));
	CLSID clsid = {};
	EXPECT_EQ(S_OK, pOle->GetUserClassID(&clsid));
	EXPECT_TRUE(IsEqualCLSID(CLSID_AnimatedImage, clsid));
	SIZEL size = {};
	EXPECT_EQ(S_OK, pOle->GetExtent(DVASPECT_CONTENT, &size));
	// 8 x 6 pixels at the display's resolution, in 0.01 mm.
	HDC hDC = ::GetDC(NULL);
	// At 96 dpi the width is 8 * 2540 / 96 = 211.67, which MulDiv rounds to 212; the height 158.75
	// becomes 159.
	EXPECT_EQ(MulDiv(8, 2540, ::GetDeviceCaps(hDC, LOGPIXELSX)), size.cx);
	EXPECT_EQ(MulDiv(6, 2540, ::GetDeviceCaps(hDC, LOGPIXELSY)), size.cy);
	::ReleaseDC(NULL, hDC);
	pOle->Release();

	// The interfaces a container draws through are there.
	for (REFIID riid : { IID_IViewObject2, IID_IDataObject, IID_IPersistStorage, IID_IDispatch })
	{
		IUnknown* p = NULL;
		EXPECT_EQ(S_OK, m_pUnknown->QueryInterface(riid, reinterpret_cast<void**>(&p)));
		if (p != NULL) p->Release();
	}
}

TEST_F(AnimatedImage, FramesFollowTheirDelaysOnTheCreatingThread)
{
	ASSERT_EQ(S_OK, Load(TempPath(L"animated_two.gif")));
	// No messages are pumped between loading and these checks, so the timer has had no chance to
	// move the frame on.
	EXPECT_EQ(0, Frame());
	EXPECT_EQ(kRed, OfferedPixel(m_pUnknown, 3, 3));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return Frame() == 1; }, 5000));
	EXPECT_EQ(kBlue, OfferedPixel(m_pUnknown, 3, 3));
	// After the last frame the animation starts again.
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return Frame() == 0; }, 5000));
	// The bottom right pixel this time, so that the frame is seen to reach its last column and
	// row.
	EXPECT_EQ(kRed, OfferedPixel(m_pUnknown, 7, 5));
}

TEST_F(AnimatedImage, DrawsTheCurrentFrameThroughItsView)
{
	ASSERT_EQ(S_OK, Load(TempPath(L"animated_two.gif")));
	IViewObject2* pView = NULL;
	ASSERT_EQ(S_OK, m_pUnknown->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&pView)));
	HDC hScreen = ::GetDC(NULL);
	HDC hDC = ::CreateCompatibleDC(hScreen);
	// Made from the screen's context: a new memory context holds a monochrome bitmap, and a target
	// compatible with that could not keep red.
	HBITMAP hTarget = ::CreateCompatibleBitmap(hScreen, 20, 20);
	::ReleaseDC(NULL, hScreen);
	HGDIOBJ hOld = ::SelectObject(hDC, hTarget);
	RECT rcAll = { 0, 0, 20, 20 };
	::FillRect(hDC, &rcAll, (HBRUSH)::GetStockObject(BLACK_BRUSH));
	// Stretched to twice its size at (2, 2).
	RECTL rcBounds = { 2, 2, 18, 14 };
	EXPECT_EQ(S_OK, pView->Draw(DVASPECT_CONTENT, -1, NULL, NULL, NULL, hDC, &rcBounds, NULL, NULL, 0));
	EXPECT_EQ(kRed, ::GetPixel(hDC, 2, 2));
	// Right and bottom edges are exclusive: 2 + 2 * 8 = 18 and 2 + 2 * 6 = 14, so (17, 13) is the
	// last pixel drawn and (18, 14) stays black.
	EXPECT_EQ(kRed, ::GetPixel(hDC, 17, 13));
	EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hDC, 18, 14));
	EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hDC, 1, 1));
	::SelectObject(hDC, hOld);
	::DeleteObject(hTarget);
	::DeleteDC(hDC);
	pView->Release();
}

TEST_F(AnimatedImage, OffersOnlyABitmapOfTheFrame)
{
	IDataObject* pData = NULL;
	ASSERT_EQ(S_OK, m_pUnknown->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&pData)));
	FORMATETC bitmap = { CF_BITMAP, NULL, DVASPECT_CONTENT, -1, TYMED_GDI };
	// Each GetData call in this test is expected to fail, so there is no medium to release.
	STGMEDIUM medium = {};
	// Nothing loaded yet.
	EXPECT_EQ(OLE_E_BLANK, pData->GetData(&bitmap, &medium));
	ASSERT_EQ(S_OK, Load(TempPath(L"animated_two.gif")));
	EXPECT_EQ(S_OK, pData->QueryGetData(&bitmap));
	// The first entry is wrong in both format and medium and must be refused for its format; the
	// other two differ from the accepted request in one field.
	struct { FORMATETC fe; HRESULT hr; } refused[] = {
		{ { CF_ENHMETAFILE, NULL, DVASPECT_CONTENT, -1, TYMED_ENHMF }, DV_E_FORMATETC },
		{ { CF_BITMAP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL }, DV_E_TYMED },
		{ { CF_BITMAP, NULL, DVASPECT_ICON, -1, TYMED_GDI }, DV_E_DVASPECT },
	};
	for (auto& c : refused)
	{
		EXPECT_EQ(c.hr, pData->QueryGetData(&c.fe));
		EXPECT_EQ(c.hr, pData->GetData(&c.fe, &medium));
	}
	pData->Release();
}

TEST_F(AnimatedImage, RefusesWhatIsNotAGifAndKeepsItsImage)
{
	const std::wstring text = TempPath(L"animated_not_a_gif.gif");
	WriteFile(text, Bytes{ 'h', 'e', 'l', 'l', 'o' });
	const std::wstring cut = TempPath(L"animated_cut.gif");
	Bytes gif = TwoFrameGif();
	// 13 bytes are the 6-byte signature and the 7-byte screen descriptor; the palette and both
	// frames are gone.
	WriteFile(cut, Bytes(gif.begin(), gif.begin() + 13));   // the header alone

	ASSERT_EQ(S_OK, Load(TempPath(L"animated_two.gif")));
	for (const std::wstring& bad : { TempPath(L"animated_missing.gif"), std::wstring(), text, cut })
	{
		// Failure HRESULTs are negative, so any failure code will do.
		EXPECT_LT(Load(bad), 0) << "path [" << std::string(bad.begin(), bad.end()) << "]";
		LONG lCount = 0;
		m_pImage->GetFrameCount(&lCount);
		EXPECT_EQ(2, lCount);
	}
	EXPECT_LT(m_pImage->LoadFromFile(NULL), 0);
	::DeleteFileW(text.c_str());
	::DeleteFileW(cut.c_str());
}

// Not a test of the fixture, which would keep the class registered for its whole suite. This one
// registers the class itself and leaves it unregistered.
TEST(AnimatedImageRegistration, ClassIsKnownOnlyWhileRegistered)
{
	::OleInitialize(NULL);
	auto create = [] {
		IUnknown* p = NULL;
		HRESULT hr = ::CoCreateInstance(CLSID_AnimatedImage, NULL, CLSCTX_ALL, IID_IUnknown,
			reinterpret_cast<void**>(&p));
		// The object is released at once, as only the result of the creation counts.
		if (p != NULL) p->Release();
		return hr;
	};
	ASSERT_EQ(S_OK, CallServer("DllRegisterServer"));
	EXPECT_EQ(S_OK, create());
	ASSERT_EQ(S_OK, CallServer("DllUnregisterServer"));
	EXPECT_EQ(REGDB_E_CLASSNOTREG, create());
	// Removing what is not there is no error.
	EXPECT_EQ(S_OK, CallServer("DllUnregisterServer"));
	::OleUninitialize();
}

} // namespace
