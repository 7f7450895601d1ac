// CGIFImage: the GIF block walker, frame extraction and OLE decoding; CGIFImageEx: PNG strips.
#include "GIFImage.h"
#include <string.h>
#include <new>

namespace {

const int kHeaderSize = 13;    // signature, version and logical screen descriptor
const BYTE kTrailer = 0x3B;

// Bytes of a colour table announced by a packed byte (flag in bit 7, size in bits 0-2).
int ColorTableSize(BYTE cbPacked)
{
	return (cbPacked & 0x80) != 0 ? 3 * (1 << ((cbPacked & 0x07) + 1)) : 0;
}

WORD ReadWord(const BYTE* p)
{
	return static_cast<WORD>(p[0] | (p[1] << 8));
}

// A global-memory copy of a resource, or NULL.
HGLOBAL CopyResource(HINSTANCE hInstance, LPCTSTR pszName, LPCTSTR pszType, DWORD& dwSize)
{
	HRSRC hResource = ::FindResource(hInstance, pszName, pszType);
	if (hResource == NULL)
		return NULL;
	dwSize = ::SizeofResource(hInstance, hResource);
	HGLOBAL hData = ::LoadResource(hInstance, hResource);
	const void* data = hData != NULL ? ::LockResource(hData) : NULL;
	if (data == NULL || dwSize == 0 || dwSize > 0x7FFFFFFF)
		return NULL;
	HGLOBAL hCopy = ::GlobalAlloc(GMEM_FIXED, dwSize);
	if (hCopy != NULL)
		memcpy(reinterpret_cast<void*>(hCopy), data, dwSize);
	return hCopy;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CGIFImage

CGIFImage::CGIFImage() : m_wImageWidth(0), m_wImageHeight(0), m_nCurrentFrame(0)
{
}

CGIFImage::~CGIFImage()
{
	DestroyImage();
}

CGIFImage::CGIFImage(const CGIFImage& other)
	: m_wImageWidth(other.m_wImageWidth), m_wImageHeight(other.m_wImageHeight),
	  m_nCurrentFrame(other.m_nCurrentFrame), m_FrameArray(other.m_FrameArray)
{
	for (INT_PTR i = 0; i < m_FrameArray.GetCount(); ++i)
		if (m_FrameArray[i].pPicture != NULL)
			m_FrameArray[i].pPicture->AddRef();
}

CGIFImage& CGIFImage::operator=(const CGIFImage& other)
{
	if (this == &other)
		return *this;
	DestroyImage();
	m_wImageWidth = other.m_wImageWidth;
	m_wImageHeight = other.m_wImageHeight;
	m_nCurrentFrame = other.m_nCurrentFrame;
	m_FrameArray = other.m_FrameArray;
	for (INT_PTR i = 0; i < m_FrameArray.GetCount(); ++i)
		if (m_FrameArray[i].pPicture != NULL)
			m_FrameArray[i].pPicture->AddRef();
	return *this;
}

void CGIFImage::DestroyImage()
{
	for (INT_PTR i = 0; i < m_FrameArray.GetCount(); ++i)
	{
		if (m_FrameArray[i].pPicture != NULL)
			m_FrameArray[i].pPicture->Release();
	}
	m_FrameArray.RemoveAll();
	m_wImageWidth = 0;
	m_wImageHeight = 0;
	m_nCurrentFrame = 0;
}

tagGIFFrameInfo* CGIFImage::GetCurrentFrame()
{
	if (m_nCurrentFrame < 0 || m_nCurrentFrame >= m_FrameArray.GetCount())
		return NULL;
	return &m_FrameArray[m_nCurrentFrame];
}

enGIFBlockTypes CGIFImage::GetCurrentBlockType(tagImageDataInfo& DataInfo)
{
	const int pos = DataInfo.nCurrentPos;
	if (pos < 0 || pos >= DataInfo.nDataLength)
		return BLOCK_UNKNOWN;
	const BYTE* p = DataInfo.pcbData + pos;
	switch (p[0])
	{
	case 0x2C:
		return BLOCK_IMAGE;
	case 0x3B:
		return BLOCK_TRAILER;
	case 0x21:
		if (pos + 1 >= DataInfo.nDataLength)
			return BLOCK_UNKNOWN;
		switch (p[1])
		{
		case 0xFF: return BLOCK_APPEXT;
		case 0xFE: return BLOCK_COMMEXT;
		case 0xF9: return BLOCK_CONTROLEXT;
		case 0x01: return BLOCK_PLAINTEXT;
		default: return BLOCK_UNKNOWN;
		}
	default:
		return BLOCK_UNKNOWN;
	}
}

LONG CGIFImage::GetSubBlockSize(tagImageDataInfo& DataInfo, LONG lPosition)
{
	LONG size = 0;
	LONG pos = lPosition;
	for (;;)
	{
		if (pos < 0 || pos >= DataInfo.nDataLength)
			return -1;
		const BYTE length = DataInfo.pcbData[pos];
		if (length == 0)
			return size + 1;
		size += length + 1;
		pos += length + 1;
	}
}

LONG CGIFImage::GetCurrentBlockSize(tagImageDataInfo& DataInfo)
{
	const LONG pos = DataInfo.nCurrentPos;
	LONG fixed = 0;
	switch (GetCurrentBlockType(DataInfo))
	{
	case BLOCK_TRAILER:
		return 1;
	case BLOCK_CONTROLEXT:
		return 8;
	case BLOCK_APPEXT:
		fixed = 14;
		break;
	case BLOCK_COMMEXT:
		fixed = 2;
		break;
	case BLOCK_PLAINTEXT:
		fixed = 15;
		break;
	case BLOCK_IMAGE:
		// 10 descriptor bytes and the LZW minimum code size, after the local colour table.
		if (pos + 9 >= DataInfo.nDataLength)
			return -1;
		fixed = 11 + ColorTableSize(DataInfo.pcbData[pos + 9]);
		break;
	default:
		return -1;
	}
	const LONG sub = GetSubBlockSize(DataInfo, pos + fixed);
	return sub < 0 ? -1 : fixed + sub;
}

bool CGIFImage::SwitchNextBlock(tagImageDataInfo& DataInfo)
{
	const LONG size = GetCurrentBlockSize(DataInfo);
	if (size <= 0 || size > DataInfo.nDataLength - DataInfo.nCurrentPos)
		return false;
	DataInfo.nCurrentPos += size;
	return true;
}

int CGIFImage::GetPackedValue(enGIFBlockTypes BlockType, BYTE cbPacked, int nSelector)
{
	switch (BlockType)
	{
	case BLOCK_CONTROLEXT:
		switch (nSelector)
		{
		case 0: return (cbPacked >> 2) & 0x07;   // disposal method
		case 1: return (cbPacked >> 1) & 0x01;   // user input
		case 2: return cbPacked & 0x01;          // transparent colour
		}
		break;
	case BLOCK_IMAGE:
		switch (nSelector)
		{
		case 0: return (cbPacked >> 7) & 0x01;   // local colour table
		case 1: return (cbPacked >> 6) & 0x01;   // interlaced
		case 2: return (cbPacked >> 5) & 0x01;   // sorted
		case 3: return cbPacked & 0x07;          // local table size field
		}
		break;
	case BLOCK_UNKNOWN:
		// The logical screen descriptor has no block kind of its own.
		switch (nSelector)
		{
		case 0: return (cbPacked >> 7) & 0x01;         // global colour table
		case 1: return ((cbPacked >> 4) & 0x07) + 1;   // colour resolution
		case 2: return (cbPacked >> 3) & 0x01;         // sorted
		case 3: return cbPacked & 0x07;                // global table size field
		}
		break;
	default:
		break;
	}
	return 0;
}

bool CGIFImage::CreateFrame(tagImageDataInfo& DataInfo, int nGroupStart, int nGroupEnd,
	int nImagePos, WORD wDelayTime, int nDisposalMethod)
{
	// A frame with neither a global nor a local colour table has no colours to decode, and
	// Wine's picture decoder reads through a NULL palette on it: it counts as a picture OLE
	// cannot decode.
	if (DataInfo.nGlobalColorSize == 0 && (DataInfo.pcbData[nImagePos + 9] & 0x80) == 0)
		return false;

	const int headerSize = kHeaderSize + DataInfo.nGlobalColorSize;
	const int groupSize = nGroupEnd - nGroupStart;
	const SIZE_T total = static_cast<SIZE_T>(headerSize) + groupSize + 1;

	// Header, screen descriptor and global table, then the group, then the trailer.
	HGLOBAL hFrame = ::GlobalAlloc(GMEM_FIXED, total);
	if (hFrame == NULL)
		return false;
	BYTE* out = reinterpret_cast<BYTE*>(hFrame);
	memcpy(out, DataInfo.pcbData, headerSize);
	memcpy(out + headerSize, DataInfo.pcbData + nGroupStart, groupSize);
	out[total - 1] = kTrailer;

	IStream* pStream = NULL;
	if (FAILED(::CreateStreamOnHGlobal(hFrame, TRUE, &pStream)) || pStream == NULL)
	{
		::GlobalFree(hFrame);
		return false;
	}
	IPicture* pPicture = NULL;
	const HRESULT hr = ::OleLoadPicture(pStream, static_cast<LONG>(total), FALSE, IID_IPicture,
		reinterpret_cast<void**>(&pPicture));
	pStream->Release();   // frees the block too
	if (FAILED(hr) || pPicture == NULL)
		return false;

	const BYTE* descriptor = DataInfo.pcbData + nImagePos;
	tagGIFFrameInfo frame;
	frame.wDelayTime = wDelayTime;
	frame.nDisposalMethod = nDisposalMethod;
	frame.wLeft = ReadWord(descriptor + 1);
	frame.wTop = ReadWord(descriptor + 3);
	frame.wWidth = ReadWord(descriptor + 5);
	frame.wHeight = ReadWord(descriptor + 7);
	frame.pPicture = pPicture;
	// The list grows with the frames the data hold; when it cannot grow the frame is dropped
	// and the walk ends with the frames made so far.
	try
	{
		m_FrameArray.Add(frame);
	}
	catch (const std::bad_alloc&)
	{
		pPicture->Release();
		return false;
	}
	return true;
}

bool CGIFImage::LoadFromMemroy(BYTE* pcbData, LONG lDataLength)
{
	if (pcbData == NULL || lDataLength < 6)
		return false;
	DestroyImage();
	if (memcmp(pcbData, "GIF87a", 6) != 0 && memcmp(pcbData, "GIF89a", 6) != 0)
		return false;

	// A header without its screen descriptor, or a global colour table that runs past the
	// data, is refused before any of it is read.
	if (lDataLength < kHeaderSize)
		return false;
	const int globalSize = ColorTableSize(pcbData[10]);
	if (kHeaderSize + globalSize > lDataLength)
		return false;
	m_wImageWidth = ReadWord(pcbData + 6);
	m_wImageHeight = ReadWord(pcbData + 8);

	tagImageDataInfo info;
	info.nDataLength = static_cast<int>(lDataLength);
	info.nCurrentPos = kHeaderSize + globalSize;
	info.nGlobalColorSize = globalSize;
	info.pcbData = pcbData;

	for (;;)
	{
		const enGIFBlockTypes type = GetCurrentBlockType(info);
		if (type == BLOCK_UNKNOWN || type == BLOCK_TRAILER)
			return true;

		if (type == BLOCK_CONTROLEXT)
		{
			// A frame group: the control extension and everything up to its image.
			const int groupStart = info.nCurrentPos;
			if (groupStart + 8 > info.nDataLength)
				return false;
			const BYTE* control = pcbData + groupStart;
			const WORD delay = ReadWord(control + 4);
			const int disposal = GetPackedValue(BLOCK_CONTROLEXT, control[3], 0);
			if (!SwitchNextBlock(info))
				return false;
			for (;;)
			{
				const enGIFBlockTypes inner = GetCurrentBlockType(info);
				if (inner == BLOCK_UNKNOWN || inner == BLOCK_TRAILER)
					return false;
				const LONG size = GetCurrentBlockSize(info);
				if (size <= 0 || size > info.nDataLength - info.nCurrentPos)
					return false;
				if (inner == BLOCK_IMAGE)
				{
					if (!CreateFrame(info, groupStart, info.nCurrentPos + size, info.nCurrentPos,
							delay, disposal))
						return true;
					break;
				}
				if (inner == BLOCK_PLAINTEXT)
					break;   // closes the group without a frame
				info.nCurrentPos += size;
			}
		}
		else if (type == BLOCK_IMAGE)
		{
			// An image without a control extension is a group of its own.
			const LONG size = GetCurrentBlockSize(info);
			if (size <= 0 || size > info.nDataLength - info.nCurrentPos)
				return true;
			if (!CreateFrame(info, info.nCurrentPos, info.nCurrentPos + size, info.nCurrentPos,
					0xFFFF, 0))
				return true;
		}
		// Application, comment and plain text extensions outside a group are skipped.
		if (!SwitchNextBlock(info))
			return true;
	}
}

bool CGIFImage::LoadFromFile(LPCTSTR pszFileName)
{
	if (pszFileName == NULL)
		return false;
	HANDLE hFile = ::CreateFile(pszFileName, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
		FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile == INVALID_HANDLE_VALUE)
		return false;
	LARGE_INTEGER size;
	if (!::GetFileSizeEx(hFile, &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF)
	{
		::CloseHandle(hFile);
		return false;
	}
	const DWORD length = static_cast<DWORD>(size.QuadPart);
	HGLOBAL hData = ::GlobalAlloc(GMEM_FIXED, length);
	if (hData == NULL)
	{
		::CloseHandle(hFile);
		return false;
	}
	BYTE* data = reinterpret_cast<BYTE*>(hData);
	DWORD total = 0;
	while (total < length)
	{
		DWORD read = 0;
		if (!::ReadFile(hFile, data + total, length - total, &read, NULL) || read == 0)
			break;
		total += read;
	}
	::CloseHandle(hFile);
	// A file that shrank while it was read is parsed as far as it was read.
	const bool loaded = LoadFromMemroy(data, static_cast<LONG>(total));
	::GlobalFree(hData);
	return loaded;
}

bool CGIFImage::LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName)
{
	if (pszResourceName == NULL)
		return false;
	DWORD size = 0;
	HGLOBAL hData = CopyResource(hInstance, pszResourceName, L"GIF", size);
	if (hData == NULL)
		return false;
	const bool loaded = LoadFromMemroy(reinterpret_cast<BYTE*>(hData), static_cast<LONG>(size));
	::GlobalFree(hData);
	return loaded;
}

bool CGIFImage::LoadFromResource(LPCTSTR pszResourceName, LPCTSTR pszResourceType)
{
	if (pszResourceName == NULL || pszResourceType == NULL)
		return false;
	DWORD size = 0;
	HGLOBAL hData = CopyResource(AfxGetResourceHandle(), pszResourceName, pszResourceType, size);
	if (hData == NULL)
		return false;
	const bool loaded = LoadFromMemroy(reinterpret_cast<BYTE*>(hData), static_cast<LONG>(size));
	::GlobalFree(hData);
	return loaded;
}

bool CGIFImage::DrawImageFrame(CDC* pDC, int nXPos, int nYPos, int nIndex)
{
	// An index outside the frames is the caller's error: the class layer's invalid-argument
	// exception, which reaches the caller in its own module; nothing is drawn.
	if (nIndex < 0 || nIndex >= m_FrameArray.GetCount())
		AfxThrowInvalidArgException();
	if (pDC == NULL)
		return false;
	const tagGIFFrameInfo& frame = m_FrameArray[nIndex];
	if (frame.pPicture == NULL)
		return false;
	OLE_XSIZE_HIMETRIC w = 0;
	OLE_YSIZE_HIMETRIC h = 0;
	frame.pPicture->get_Width(&w);
	frame.pPicture->get_Height(&h);
	// HIMETRIC runs upwards: the source starts at the bottom with a negative height.
	return SUCCEEDED(frame.pPicture->Render(pDC->m_hDC, nXPos + frame.wLeft, nYPos + frame.wTop,
		frame.wWidth, frame.wHeight, 0, h, w, -h, NULL));
}

bool CGIFImage::DrawImageFrame(CDC* pDC, int nXPos, int nYPos)
{
	// The current frame is always one of the frames; an image without frames draws nothing.
	if (m_FrameArray.GetCount() == 0)
		return false;
	const bool drawn = DrawImageFrame(pDC, nXPos, nYPos, m_nCurrentFrame);
	m_nCurrentFrame = (m_nCurrentFrame + 1 >= m_FrameArray.GetCount()) ? 0 : m_nCurrentFrame + 1;
	return drawn;
}

// ---------------------------------------------------------------------------------------------
// CGIFImageEx

CGIFImageEx::CGIFImageEx() : m_wFrameWidth(0), m_wFrameHeight(0), m_nCurrentIndex(0),
	m_nFrameCount(0)
{
}

CGIFImageEx::~CGIFImageEx()
{
}

CGIFImageEx::CGIFImageEx(const CGIFImageEx& other)
	: m_wFrameWidth(other.m_wFrameWidth), m_wFrameHeight(other.m_wFrameHeight),
	  m_nCurrentIndex(other.m_nCurrentIndex), m_nFrameCount(other.m_nFrameCount),
	  m_ImageStrip(other.m_ImageStrip)
{
}

CGIFImageEx& CGIFImageEx::operator=(const CGIFImageEx& other)
{
	if (this != &other)
	{
		m_wFrameWidth = other.m_wFrameWidth;
		m_wFrameHeight = other.m_wFrameHeight;
		m_nCurrentIndex = other.m_nCurrentIndex;
		m_nFrameCount = other.m_nFrameCount;
		m_ImageStrip = other.m_ImageStrip;
	}
	return *this;
}

bool CGIFImageEx::LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName,
	WORD wFrameHeight)
{
	if (pszResourceName == NULL || wFrameHeight == 0)
		return false;
	if (!m_ImageStrip.LoadImage(hInstance, pszResourceName))
		return false;
	m_wFrameWidth = static_cast<WORD>(m_ImageStrip.GetWidth());
	m_wFrameHeight = wFrameHeight;
	m_nFrameCount = m_ImageStrip.GetHeight() / wFrameHeight;
	return true;
}

void CGIFImageEx::DestroyImage()
{
	m_wFrameWidth = 0;
	m_wFrameHeight = 0;
	m_nCurrentIndex = 0;
	m_nFrameCount = 0;
	m_ImageStrip.DestroyImage();
}

void CGIFImageEx::SwitchNextIndex()
{
	// After the last frame, and from any index the caller set outside the frames, the next
	// one is frame 0 (the test comes before the addition, which could pass the largest int).
	// A strip lower than one frame has no frames; the index stays at 0.
	m_nCurrentIndex = (m_nCurrentIndex < 0 || m_nCurrentIndex >= m_nFrameCount - 1)
		? 0 : m_nCurrentIndex + 1;
}

bool CGIFImageEx::IsFrameIndex(int nIndex) const
{
	// The strip's height is below the largest int, so a frame's offset fits in one.
	return nIndex >= 0 && nIndex < m_nFrameCount;
}

bool CGIFImageEx::DrawCurrentImageFrame(CDC* pDC, int nXPos, int nYPos)
{
	if (!IsFrameIndex(m_nCurrentIndex))
		return false;
	return m_ImageStrip.DrawImage(pDC, nXPos, nYPos, m_wFrameWidth, m_wFrameHeight, 0,
		m_wFrameHeight * m_nCurrentIndex);
}

bool CGIFImageEx::DrawCurrentImageFrame(CDC* pDC, int nXPos, int nYPos, int nWidth, int nHeight)
{
	if (!IsFrameIndex(m_nCurrentIndex))
		return false;
	return m_ImageStrip.DrawImage(pDC, nXPos, nYPos, nWidth, nHeight, 0,
		m_wFrameHeight * m_nCurrentIndex, m_wFrameWidth, m_wFrameHeight);
}

bool CGIFImageEx::DrawImageFrame(CDC* pDC, int nXPos, int nYPos)
{
	const bool drawn = DrawCurrentImageFrame(pDC, nXPos, nYPos);
	SwitchNextIndex();
	return drawn;
}

bool CGIFImageEx::DrawImageFrame(CDC* pDC, int nXPos, int nYPos, int nIndex)
{
	if (!IsFrameIndex(nIndex))
		return false;
	return m_ImageStrip.DrawImage(pDC, nXPos, nYPos, m_wFrameWidth, m_wFrameHeight, 0,
		m_wFrameHeight * nIndex);
}
