// The sound device object: the process's one instance, and the main window it is given once.
#include "Lumen.h"
#include <gtest/gtest.h>

namespace {

HWND MakeWindow()
{
	return ::CreateWindowEx(0, L"STATIC", L"lumen", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
		::GetModuleHandle(NULL), NULL);
}

TEST(SoundDevice, FirstObjectIsTheInstanceUntilItGoes)
{
	// The instance pointer is static, so this holds only while no other CD3DSound is alive in the
	// process.
	ASSERT_EQ(nullptr, CD3DSound::GetInstance());
	CD3DSound* pFirst = new CD3DSound;
	EXPECT_EQ(pFirst, CD3DSound::GetInstance());
	{
		CD3DSound second;
		EXPECT_EQ(pFirst, CD3DSound::GetInstance());
	}
	EXPECT_EQ(pFirst, CD3DSound::GetInstance());
	// Made while pFirst still holds the instance, so it is not registered, and it is not promoted
	// when pFirst goes: GetInstance then answers NULL although pLater is alive.
	CD3DSound* pLater = new CD3DSound;
	delete pFirst;
	EXPECT_EQ(nullptr, CD3DSound::GetInstance());
	delete pLater;
}

TEST(SoundDevice, BoundToTheMainWindowOnce)
{
	HWND hMain = MakeWindow();
	HWND hOther = MakeWindow();
	HWND hGone = MakeWindow();
	ASSERT_TRUE(hMain != NULL && hOther != NULL && hGone != NULL);
	::DestroyWindow(hGone);

	CD3DSound sound;
	struct Row { const char* pszWhat; HWND hWnd; bool bResult; HWND hBound; };
	// The rows run in order on one object, so the last two depend on the binding made by the
	// third.
	const Row rows[] = {
		{ "no window", NULL, false, NULL },
		{ "a window that is gone", hGone, false, NULL },
		{ "the main window", hMain, true, hMain },
		{ "the main window again", hMain, true, hMain },
		{ "another window later", hOther, false, hMain },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.pszWhat);
		EXPECT_EQ(row.bResult, sound.CreateD3DSound(row.hWnd));
		EXPECT_EQ(row.hBound, sound.GetMainWindow());
		EXPECT_EQ(row.hBound != NULL, sound.IsCreated());
	}

	// Once the main window is gone the device is bound to nothing.
	::DestroyWindow(hMain);
	// GetMainWindow asks IsWindow again at each call, so the loss shows without any further call
	// to the device.
	EXPECT_EQ(NULL, sound.GetMainWindow());
	EXPECT_FALSE(sound.IsCreated());
	::DestroyWindow(hOther);
}

} // namespace
