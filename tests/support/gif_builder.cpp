// The GIF writer of the tests. The LZW data uses literal codes only, with a clear code before
// the decoder's table could need wider codes, so the code width never changes.
#include "gif_builder.h"

namespace {

// Low byte first, as GIF stores its words; bits above the sixteenth are dropped, so 300 becomes
// 0x2C 0x01.
void PutWord(Bytes& out, int value)
{
	out.push_back(static_cast<uint8_t>(value & 0xFF));
	out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Sub-blocks of at most 255 bytes and the terminating zero.
void PutSubBlocks(Bytes& out, const Bytes& data)
{
	size_t pos = 0;
	while (pos < data.size())
	{
		// 300 bytes become a block of 255 and one of 45; empty data skips the loop and leaves only
		// the terminating zero.
		const size_t n = data.size() - pos < 255 ? data.size() - pos : 255;
		out.push_back(static_cast<uint8_t>(n));
		out.insert(out.end(), data.begin() + pos, data.begin() + pos + n);
		pos += n;
	}
	out.push_back(0);
}

// Smallest n, at least 1, with 2^n >= count: 5 colours give 3, hence a table of 8 entries.
int TableBits(size_t count)
{
	int bits = 1;
	while ((1u << bits) < count)
		++bits;
	return bits;
}

} // namespace

Bytes GifHeader(const char* version, int width, int height, const std::vector<GifColor>& colors)
{
	// Copies exactly six characters without a terminator, so version must hold at least that many.
	Bytes out(version, version + 6);
	PutWord(out, width);
	PutWord(out, height);
	if (colors.empty())
	{
		out.push_back(0x00);
	}
	else
	{
		const int bits = TableBits(colors.size());
		// The low three bits hold the table size as bits - 1, which limits colors to 256 entries.
		out.push_back(static_cast<uint8_t>(0x80 | 0x70 | (bits - 1)));
	}
	out.push_back(0);   // background colour index
	out.push_back(0);   // aspect ratio
	if (!colors.empty())
	{
		const size_t entries = size_t(1) << TableBits(colors.size());
		for (size_t i = 0; i < entries; ++i)
		{
			const GifColor c = i < colors.size() ? colors[i] : GifColor{ 0, 0, 0 };
			out.push_back(c.r);
			out.push_back(c.g);
			out.push_back(c.b);
		}
	}
	return out;
}

Bytes GifControl(uint16_t delay, int disposal, int transparentIndex)
{
	Bytes out = { 0x21, 0xF9, 0x04 };
	// A negative transparentIndex clears the flag in bit 0; the disposal method sits in bits 2 to
	// 4.
	out.push_back(static_cast<uint8_t>(((disposal & 7) << 2) | (transparentIndex >= 0 ? 1 : 0)));
	PutWord(out, delay);
	out.push_back(static_cast<uint8_t>(transparentIndex >= 0 ? transparentIndex : 0));
	out.push_back(0);
	return out;
}

Bytes GifComment(const std::string& text)
{
	Bytes out = { 0x21, 0xFE };
	PutSubBlocks(out, Bytes(text.begin(), text.end()));
	return out;
}

Bytes GifApplication()
{
	const std::string id = "NETSCAPE2.0";
	Bytes out = { 0x21, 0xFF, 0x0B };
	for (char c : id)
		out.push_back(static_cast<uint8_t>(c));
	PutSubBlocks(out, Bytes{ 0x01, 0x00, 0x00 });
	return out;
}

Bytes GifPlainText(const std::string& text)
{
	Bytes out = { 0x21, 0x01, 0x0C };
	for (int i = 0; i < 12; ++i)
		out.push_back(i == 4 || i == 6 ? 8 : 0);   // grid and cell sizes, colours
	PutSubBlocks(out, Bytes(text.begin(), text.end()));
	return out;
}

// The number of indices is not compared with width * height; a mismatch goes into the file as it
// is.
Bytes GifImage(int left, int top, int width, int height, const std::vector<uint8_t>& indices,
	int colorBits)
{
	Bytes out = { 0x2C };
	PutWord(out, left);
	PutWord(out, top);
	PutWord(out, width);
	PutWord(out, height);
	out.push_back(0x00);   // no local table, not interlaced

	const int minCode = colorBits < 2 ? 2 : colorBits;
	out.push_back(static_cast<uint8_t>(minCode));
	const int clear = 1 << minCode;
	const int end = clear + 1;
	const int width_ = minCode + 1;
	// One code fewer than the table could take, for decoders that widen one code early.
	const int runBetweenClears = clear - 3;

	Bytes data;
	uint32_t buffer = 0;
	int bufferBits = 0;
	// Packs codes from the lowest bit up. With colorBits 2, the single index 1 gives the 3-bit
	// codes 4, 1, 5, which add up to 0x14C and are stored as 0x4C 0x01.
	auto put = [&](int code) {
		buffer |= static_cast<uint32_t>(code) << bufferBits;
		bufferBits += width_;
		while (bufferBits >= 8)
		{
			data.push_back(static_cast<uint8_t>(buffer & 0xFF));
			buffer >>= 8;
			bufferBits -= 8;
		}
	};
	// Starting at the limit makes a clear code precede the first pixel.
	int sinceClear = runBetweenClears;
	for (uint8_t index : indices)
	{
		if (sinceClear == runBetweenClears)
		{
			put(clear);
			sinceClear = 0;
		}
		// Each index must be below clear, or it would read as a control code or overlap the next
		// code.
		put(index);
		++sinceClear;
	}
	put(end);
	// The last partial byte goes out padded with zero bits.
	if (bufferBits > 0)
		data.push_back(static_cast<uint8_t>(buffer & 0xFF));
	PutSubBlocks(out, data);
	return out;
}

Bytes GifTrailer()
{
	return Bytes{ 0x3B };
}

Bytes Join(std::initializer_list<Bytes> parts)
{
	Bytes out;
	for (const Bytes& p : parts)
		out.insert(out.end(), p.begin(), p.end());
	return out;
}

std::vector<uint8_t> Solid(int width, int height, uint8_t index)
{
	return std::vector<uint8_t>(static_cast<size_t>(width) * height, index);
}
