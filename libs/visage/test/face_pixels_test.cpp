// The face control draws Visage's pictures exactly as GDI+ draws them: every cell, badge and
// big face is compared byte for byte (the fourth byte included) with GDI+ drawing the same
// part of the same resource into a twin target whose pixels all differ.
#include <FaceItemControl.h>
#include <gtest/gtest.h>
#include <objidl.h>
#include <gdiplus.h>
#include <functional>
#include <memory>
#include <string>
#include "dib_target.h"

namespace {

class TargetDC : public CDC
{
public:
	explicit TargetDC(DibTarget& target) { Attach(target.dc()); }
	~TargetDC() { Detach(); }
};

// One of Visage's PNG resources decoded by GDI+ (running once the face control has loaded).
std::unique_ptr<Gdiplus::Image> Resource(LPCWSTR name)
{
	HMODULE visage = ::GetModuleHandleW(L"Visage.dll");
	HRSRC res = ::FindResourceW(visage, name, L"PNG");
	if (res == NULL)
		return nullptr;
	const DWORD size = ::SizeofResource(visage, res);
	IStream* stream = NULL;
	if (FAILED(::CreateStreamOnHGlobal(NULL, TRUE, &stream)))
		return nullptr;
	stream->Write(::LockResource(::LoadResource(visage, res)), size, NULL);
	std::unique_ptr<Gdiplus::Image> image(new Gdiplus::Image(stream));
	stream->Release();
	if (image->GetLastStatus() != Gdiplus::Ok)
		return nullptr;
	return image;
}

void FillDistinct(DibTarget& t)
{
	for (int y = 0; y < t.height(); ++y)
		for (int x = 0; x < t.width(); ++x)
			t.SetRaw(x, y, 0x33000000u * ((x + 2 * y) % 4) + 0x00030507u * (x + 3 * y) + 0x00102030u);
}

std::string Difference(const DibTarget& a, const DibTarget& b)
{
	for (int y = 0; y < a.height(); ++y)
		for (int x = 0; x < a.width(); ++x)
			if (a.Raw(x, y) != b.Raw(x, y))
			{
				char text[96];
				snprintf(text, sizeof(text), "(%d, %d): %08x, GDI+ %08x", x, y, a.Raw(x, y),
					b.Raw(x, y));
				return text;
			}
	return std::string();
}

// The control's draw beside GDI+ drawing the source rectangle into the destination box.
void ExpectSame(const std::function<void(CDC*)>& draw, Gdiplus::Image& picture, int x, int y,
	int cx, int cy, int srcX, int srcY, int srcCx, int srcCy, int width, int height)
{
	DibTarget drawn(width, height);
	DibTarget expected(width, height);
	FillDistinct(drawn);
	FillDistinct(expected);
	{
		TargetDC dc(drawn);
		draw(&dc);
	}
	{
		Gdiplus::Graphics graphics(expected.dc());
		graphics.DrawImage(&picture, Gdiplus::Rect(x, y, cx, cy), srcX, srcY, srcCx, srcCy,
			Gdiplus::UnitPixel);
	}
	EXPECT_EQ("", Difference(drawn, expected));
}

} // namespace

TEST(FaceControlPixels, FacesBadgesAndBigFacesAreWhatGdiplusDraws)
{
	CFaceItemControl face;
	std::unique_ptr<Gdiplus::Image> faces = Resource(L"USER_FACE_IMAGE");
	std::unique_ptr<Gdiplus::Image> levels = Resource(L"USER_FACE_LEVEL_IMAGE");
	std::unique_ptr<Gdiplus::Image> bigs = Resource(L"USER_FACE_BIG_IMAGE");
	ASSERT_TRUE(faces && levels && bigs);
	ASSERT_EQ(63u, faces->GetWidth());   // the second column is one pixel short

	for (BYTE gender : { 0, 1 })
	{
		SCOPED_TRACE(static_cast<int>(gender));
		const int column = gender != 0 ? 32 : 0;
		ExpectSame([&](CDC* dc) { face.DrawFaceNormal(dc, 3, 4, gender); }, *faces, 3, 4, 32,
			32, column, 0, 32, 32, 40, 40);
		ExpectSame([&](CDC* dc) { face.DrawFaceNormal(dc, -7, 20, gender); }, *faces, -7, 20,
			32, 32, column, 0, 32, 32, 40, 40);
		ExpectSame([&](CDC* dc) { face.DrawFaceNormal(dc, 2, 1, 48, 48, gender); }, *faces, 2,
			1, 48, 48, column, 0, 32, 32, 52, 52);
		ExpectSame([&](CDC* dc) { face.DrawFaceNormal(dc, 5, 5, 32, 32, gender); }, *faces, 5,
			5, 32, 32, column, 0, 32, 32, 40, 40);
		for (WORD level : { 0, 5, 11, 30 })
		{
			const int badge = (level < 12 ? level : 11) * 32;
			ExpectSame([&](CDC* dc) { face.DrawFaceLevel(dc, 1, 2, gender, level); }, *levels, 1,
				2, 32, 32, badge, gender * 32, 32, 32, 36, 36);
		}
		ExpectSame([&](CDC* dc) { face.DrawFaceBig(dc, 4, 3, gender); }, *bigs, 4, 3, 100, 150,
			gender * 100, 0, 100, 150, 110, 160);
	}
}
