// MD5 message digest (RFC 1321), used inside Bedrock for the text forms of CQXEncrypt.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace bedrock {

class Md5
{
public:
	Md5();
	void Update(const void* data, size_t size);
	// Finishes the digest; the object must be reset before it is used again.
	void Final(uint8_t digest[16]);
	void Reset();

private:
	void Transform(const uint8_t block[64]);

	uint32_t m_state[4];
	uint64_t m_bitCount;
	uint8_t m_buffer[64];
};

} // namespace bedrock
