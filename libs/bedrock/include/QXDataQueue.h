// CQXDataQueue: first-in first-out store of variable-size records in one growable byte buffer
// used as a ring. Each record is a tagDataHead and its data; a record is never split across
// the end of the buffer. No lock: one thread uses a queue.
#pragma once
#include "BedrockDefs.h"

#pragma pack(push, 1)

// Head of every record.
struct tagDataHead
{
	WORD wDataSize;      // bytes of data after the head
	WORD wIdentifier;    // the caller's number
};
static_assert(sizeof(tagDataHead) == 4, "tagDataHead is 4 bytes");

#pragma pack(pop)

// One piece of a record inserted from several pieces.
struct tagDataBuffer
{
	WORD wDataSize;
	VOID* pDataBuffer;
};

// Load figures.
struct tagBurthenInfo
{
	DWORD dwDataSize;      // bytes of all records, heads included
	DWORD dwBufferSize;
	DWORD dwDataPacketCount;
};

class BEDROCK_CLASS CQXDataQueue
{
public:
	// The largest data of one record: head and data together fit 16-bit size arithmetic.
	static const WORD MAX_RECORD_DATA = 65531;

	CQXDataQueue();
	virtual ~CQXDataQueue();

	// Appends one record; false when no room can be made or the data is over MAX_RECORD_DATA.
	bool InsertData(WORD wIdentifier, VOID* pBuffer, WORD wDataSize);
	// Appends one record made of the pieces one after another (empty pieces skipped).
	bool InsertData(WORD wIdentifier, tagDataBuffer DataBuffer[], WORD wDataCount);
	// Takes out the oldest record; false when the queue is empty. A record larger than the
	// buffer is dropped and reported with data size 0 and its identifier.
	bool DistillData(tagDataHead& DataHead, VOID* pBuffer, WORD wBufferSize);
	// Empties the queue; with bFreeMemroy also frees the buffer.
	void RemoveData(bool bFreeMemroy);
	void GetBurthenInfo(tagBurthenInfo& BurthenInfo);
	DWORD GetDataPacketCount() const { return m_dwDataPacketCount; }

private:
	// Makes room for one record of dwNeedSize bytes, head included.
	bool RectifyBuffer(DWORD dwNeedSize);
	// Copies the records to the start of a larger buffer.
	bool GrowBuffer(DWORD dwNeedSize);
	void DropOldest(DWORD dwRecordSize);

	// Two queues must never share one buffer.
	CQXDataQueue(const CQXDataQueue&) = delete;
	CQXDataQueue& operator=(const CQXDataQueue&) = delete;

	DWORD m_dwInsertPos;       // where the next record starts
	DWORD m_dwTerminalPos;     // end of the records behind the read position
	DWORD m_dwQueryPos;        // start of the oldest record
	DWORD m_dwDataSize;        // bytes of all records with their heads
	DWORD m_dwDataPacketCount;
	DWORD m_dwBufferSize;
	BYTE* m_pDataQueueBuffer;
};
