// Ring buffer of variable-size records.
//
// The records in order are query..terminal, then, when the queue has wrapped (insert below
// terminal), 0..insert.
#include "QXDataQueue.h"
#include <string.h>
#include <new>

CQXDataQueue::CQXDataQueue()
	: m_dwInsertPos(0), m_dwTerminalPos(0), m_dwQueryPos(0), m_dwDataSize(0),
	  m_dwDataPacketCount(0), m_dwBufferSize(0), m_pDataQueueBuffer(NULL)
{
}

CQXDataQueue::~CQXDataQueue()
{
	delete[] m_pDataQueueBuffer;
}

bool CQXDataQueue::GrowBuffer(DWORD dwNeedSize)
{
	DWORD dwGrow = dwNeedSize * 10;
	if (m_dwBufferSize / 2 > dwGrow) dwGrow = m_dwBufferSize / 2;
	DWORD dwNewSize = m_dwBufferSize + dwGrow;

	BYTE* pNewBuffer = new (std::nothrow) BYTE[dwNewSize];
	if (pNewBuffer == NULL) return false;

	DWORD dwPartOne = 0;
	if (m_pDataQueueBuffer != NULL)
	{
		dwPartOne = m_dwTerminalPos - m_dwQueryPos;
		memcpy(pNewBuffer, m_pDataQueueBuffer + m_dwQueryPos, dwPartOne);
		if (dwPartOne < m_dwDataSize)
			memcpy(pNewBuffer + dwPartOne, m_pDataQueueBuffer, m_dwInsertPos);
	}

	m_dwQueryPos = 0;
	m_dwInsertPos = m_dwDataSize;
	m_dwTerminalPos = m_dwDataSize;
	m_dwBufferSize = dwNewSize;
	delete[] m_pDataQueueBuffer;
	m_pDataQueueBuffer = pNewBuffer;
	return true;
}

bool CQXDataQueue::RectifyBuffer(DWORD dwNeedSize)
{
	if (m_dwDataSize + dwNeedSize > m_dwBufferSize) return GrowBuffer(dwNeedSize);

	if (m_dwInsertPos == m_dwTerminalPos)
	{
		if (m_dwInsertPos + dwNeedSize <= m_dwBufferSize) return true;
		if (m_dwQueryPos >= dwNeedSize)
		{
			if (m_dwDataSize == 0)
			{
				// Nothing is kept: start afresh at the front. Leaving the terminal where the
				// old records ended could make it equal to the new insert position, and the
				// queue would then no longer know that it has wrapped.
				m_dwQueryPos = 0;
				m_dwTerminalPos = 0;
			}
			m_dwInsertPos = 0;
			return true;
		}
		return GrowBuffer(dwNeedSize);
	}

	if (m_dwInsertPos + dwNeedSize <= m_dwQueryPos) return true;
	return GrowBuffer(dwNeedSize);
}

bool CQXDataQueue::InsertData(WORD wIdentifier, VOID* pBuffer, WORD wDataSize)
{
	tagDataBuffer DataBuffer;
	DataBuffer.wDataSize = wDataSize;
	DataBuffer.pDataBuffer = pBuffer;
	return InsertData(wIdentifier, &DataBuffer, 1);
}

bool CQXDataQueue::InsertData(WORD wIdentifier, tagDataBuffer DataBuffer[], WORD wDataCount)
{
	DWORD dwDataSize = 0;
	for (WORD i = 0; i < wDataCount; i++)
	{
		if (DataBuffer[i].wDataSize > 0 && DataBuffer[i].pDataBuffer == NULL) return false;
		dwDataSize += DataBuffer[i].wDataSize;
	}
	// Larger data would wrap the 16-bit size in the record's head.
	if (dwDataSize > MAX_RECORD_DATA) return false;

	DWORD dwRecordSize = sizeof(tagDataHead) + dwDataSize;
	if (!RectifyBuffer(dwRecordSize)) return false;

	BYTE* pRecord = m_pDataQueueBuffer + m_dwInsertPos;
	tagDataHead DataHead;
	DataHead.wDataSize = static_cast<WORD>(dwDataSize);
	DataHead.wIdentifier = wIdentifier;
	memcpy(pRecord, &DataHead, sizeof(DataHead));

	DWORD dwOffset = sizeof(tagDataHead);
	for (WORD i = 0; i < wDataCount; i++)
	{
		if (DataBuffer[i].wDataSize == 0) continue;
		memcpy(pRecord + dwOffset, DataBuffer[i].pDataBuffer, DataBuffer[i].wDataSize);
		dwOffset += DataBuffer[i].wDataSize;
	}

	m_dwDataSize += dwRecordSize;
	m_dwDataPacketCount++;
	m_dwInsertPos += dwRecordSize;
	if (m_dwInsertPos > m_dwTerminalPos) m_dwTerminalPos = m_dwInsertPos;
	return true;
}

void CQXDataQueue::DropOldest(DWORD dwRecordSize)
{
	m_dwQueryPos += dwRecordSize;
	m_dwDataSize -= dwRecordSize;
	m_dwDataPacketCount--;

	// The last record behind the read position is gone while records wait at the front: those
	// are now all there is, so the queue is no longer wrapped. Left as it was, inserts at the
	// front could fill up to the read position, insert, terminal and read position would meet,
	// and the next record would be taken for the oldest.
	if (m_dwQueryPos == m_dwTerminalPos && m_dwDataSize > 0)
	{
		m_dwTerminalPos = m_dwInsertPos;
		m_dwQueryPos = 0;
	}
}

bool CQXDataQueue::DistillData(tagDataHead& DataHead, VOID* pBuffer, WORD wBufferSize)
{
	if (m_dwDataSize == 0 || m_dwDataPacketCount == 0) return false;

	if (m_dwQueryPos == m_dwTerminalPos)
	{
		m_dwTerminalPos = m_dwInsertPos;
		m_dwQueryPos = 0;
	}

	const BYTE* pRecord = m_pDataQueueBuffer + m_dwQueryPos;
	memcpy(&DataHead, pRecord, sizeof(DataHead));
	DWORD dwRecordSize = sizeof(tagDataHead) + DataHead.wDataSize;

	if (DataHead.wDataSize > wBufferSize)
	{
		DataHead.wDataSize = 0;
		DropOldest(dwRecordSize);
		return true;
	}

	if (DataHead.wDataSize > 0) memcpy(pBuffer, pRecord + sizeof(tagDataHead), DataHead.wDataSize);
	DropOldest(dwRecordSize);
	return true;
}

void CQXDataQueue::RemoveData(bool bFreeMemroy)
{
	m_dwInsertPos = 0;
	m_dwTerminalPos = 0;
	m_dwQueryPos = 0;
	m_dwDataSize = 0;
	m_dwDataPacketCount = 0;
	if (bFreeMemroy)
	{
		delete[] m_pDataQueueBuffer;
		m_pDataQueueBuffer = NULL;
		m_dwBufferSize = 0;
	}
}

void CQXDataQueue::GetBurthenInfo(tagBurthenInfo& BurthenInfo)
{
	BurthenInfo.dwDataSize = m_dwDataSize;
	BurthenInfo.dwBufferSize = m_dwBufferSize;
	BurthenInfo.dwDataPacketCount = m_dwDataPacketCount;
}
