// CGIFImage: a GIF87a or GIF89a animation. A block walker of its own cuts every frame out into
// a self-contained one-frame GIF, which OLE decodes into a picture (OleLoadPicture); each
// frame keeps its delay, disposal method and position, which the caller applies: the class
// draws frames but does not time them. OLE must be initialised on the thread.
//
// The walker never reads outside the data: a header, colour table, block head or sub-block
// chain that would run past the end counts as a block ending beyond the data.
//
// CGIFImageEx: a much simpler animation, a PNG strip of frames stacked vertically with a fixed
// frame height.
#pragma once
#include "PictoDefs.h"
#include "PngImage.h"
#include <QXArray.h>
#include <ocidl.h>
#include <olectl.h>

// One decoded frame.
struct tagGIFFrameInfo
{
	WORD wDelayTime;      // 1/100 s from the frame's graphic control extension; 0xFFFF: none
	int nDisposalMethod;  // 0..7 (0 without a control extension)
	WORD wLeft;           // position and size in the logical screen
	WORD wTop;
	WORD wWidth;
	WORD wHeight;
	IPicture* pPicture;   // owned by the frame list, released when the image is destroyed
};

// The walker's cursor.
struct tagImageDataInfo
{
	int nDataLength;      // total length of the data
	int nCurrentPos;      // offset of the current block
	int nGlobalColorSize; // bytes of the global colour table
	const BYTE* pcbData;
};

// GIF block kinds, by the bytes at the cursor.
enum enGIFBlockTypes
{
	BLOCK_UNKNOWN = 0,        // anything else, also 0x21 with an unknown label
	BLOCK_APPEXT = 1,         // 0x21 0xFF application extension
	BLOCK_COMMEXT = 2,        // 0x21 0xFE comment extension
	BLOCK_CONTROLEXT = 3,     // 0x21 0xF9 graphic control extension
	BLOCK_PLAINTEXT = 4,      // 0x21 0x01 plain text extension
	BLOCK_IMAGE = 5,          // 0x2C image descriptor
	BLOCK_TRAILER = 6         // 0x3B
};

class PICTO_CLASS CGIFImage
{
public:
	CGIFImage();
	virtual ~CGIFImage();
	// Copies take references on the same pictures; each copy releases its own references.
	CGIFImage(const CGIFImage& other);
	CGIFImage& operator=(const CGIFImage& other);

	// Parses a GIF held in memory (the data stays the caller's).
	bool LoadFromMemroy(BYTE* pcbData, LONG lDataLength);
	// Reads the whole file (others may read it meanwhile, not write) and parses it.
	bool LoadFromFile(LPCTSTR pszFileName);
	// The resource of type "GIF" in the module; a resource of any type in the framework's
	// current resource module.
	bool LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName);
	bool LoadFromResource(LPCTSTR pszResourceName, LPCTSTR pszResourceType);

	// Releases every frame's picture and empties the image.
	void DestroyImage();

	bool IsNull() const { return m_FrameArray.GetCount() == 0; }
	int GetFrameCount() const { return static_cast<int>(m_FrameArray.GetCount()); }
	WORD GetWidth() const { return m_wImageWidth; }
	WORD GetHeight() const { return m_wImageHeight; }
	int GetCurrentIndex() const { return m_nCurrentFrame; }
	// The current frame, NULL when there are none.
	tagGIFFrameInfo* GetCurrentFrame();

	// Renders the frame with that index at its place in the logical screen at (x, y); an
	// index outside the frames throws CInvalidArgException (AfxThrowInvalidArgException) and
	// draws nothing.
	bool DrawImageFrame(CDC* pDC, int nXPos, int nYPos, int nIndex);
	// Renders the current frame, then moves on to the next (back to 0 after the last).
	bool DrawImageFrame(CDC* pDC, int nXPos, int nYPos);

protected:
	enGIFBlockTypes GetCurrentBlockType(tagImageDataInfo& DataInfo);
	// Bytes of the block at the cursor including its sub-blocks; -1 for an unrecognised block
	// or one whose parts would run past the data.
	LONG GetCurrentBlockSize(tagImageDataInfo& DataInfo);
	// Bytes of the sub-block chain from the position, its terminating zero included; -1 when
	// the chain runs past the data.
	LONG GetSubBlockSize(tagImageDataInfo& DataInfo, LONG lPosition);
	// Moves past the current block; false (cursor unchanged) when it has no size or would end
	// beyond the data.
	bool SwitchNextBlock(tagImageDataInfo& DataInfo);

private:
	// The frame group [nGroupStart, nGroupEnd) as a one-frame GIF decoded by OLE, appended to
	// the frame list; false when no picture could be made.
	bool CreateFrame(tagImageDataInfo& DataInfo, int nGroupStart, int nGroupEnd, int nImagePos,
		WORD wDelayTime, int nDisposalMethod);

	// Fields of the three packed bytes (graphic control extension, image descriptor, logical
	// screen descriptor); any other selector gives 0.
	int GetPackedValue(enGIFBlockTypes BlockType, BYTE cbPacked, int nSelector);

	WORD m_wImageWidth;
	WORD m_wImageHeight;
	int m_nCurrentFrame;
	CQXArray<tagGIFFrameInfo> m_FrameArray;
};

class PICTO_CLASS CGIFImageEx
{
public:
	CGIFImageEx();
	virtual ~CGIFImageEx();
	CGIFImageEx(const CGIFImageEx& other);
	CGIFImageEx& operator=(const CGIFImageEx& other);

	// The "PNG" resource as the strip; frame count = strip height / frame height. False for a
	// NULL name, a frame height of 0 or a strip that does not load.
	bool LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName, WORD wFrameHeight);
	void DestroyImage();

	bool IsNull() { return m_ImageStrip.IsNull(); }
	int GetFrameCount() const { return m_nFrameCount; }
	int GetCurrentIndex() const { return m_nCurrentIndex; }
	void SetCurrentIndex(int nIndex) { m_nCurrentIndex = nIndex; }
	// Moves on to the next frame, back to 0 after the last (and from an index outside the
	// frames).
	void SwitchNextIndex();

	// The current frame unscaled, or scaled to cx x cy; the index does not move. An index
	// outside the frames draws nothing and answers false, here and below.
	bool DrawCurrentImageFrame(CDC* pDC, int nXPos, int nYPos);
	bool DrawCurrentImageFrame(CDC* pDC, int nXPos, int nYPos, int nWidth, int nHeight);
	// The current frame unscaled, then the next index.
	bool DrawImageFrame(CDC* pDC, int nXPos, int nYPos);
	// The frame with that index unscaled; the current index does not move.
	bool DrawImageFrame(CDC* pDC, int nXPos, int nYPos, int nIndex);

protected:
	bool IsFrameIndex(int nIndex) const;

	WORD m_wFrameWidth;
	WORD m_wFrameHeight;
	int m_nCurrentIndex;
	int m_nFrameCount;
	CPngImage m_ImageStrip;
};
