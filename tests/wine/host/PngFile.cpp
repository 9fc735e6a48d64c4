#include "PngFile.h"

#include <cstdint>
#include <string>

namespace {

uint32_t Crc(const unsigned char *data, size_t size, uint32_t crc = 0xffffffffu)
{
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void Put32(std::string &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xff);
}

void Chunk(std::FILE *file, const char *type, const std::string &data)
{
    std::string chunk;
    Put32(chunk, uint32_t(data.size()));
    chunk += type;
    chunk += data;
    const auto *bytes = reinterpret_cast<const unsigned char *>(chunk.data());
    Put32(chunk, Crc(bytes + 4, chunk.size() - 4) ^ 0xffffffffu);
    std::fwrite(chunk.data(), 1, chunk.size(), file);
}

} // namespace

bool WritePng(std::FILE *file, int width, int height, const std::vector<unsigned char> &rgbRows)
{
    std::fwrite("\x89PNG\r\n\x1a\n", 1, 8, file);
    std::string header;
    Put32(header, uint32_t(width));
    Put32(header, uint32_t(height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, no interlace
    Chunk(file, "IHDR", header);

    // Each row after its filter byte (none), in a zlib stream of stored blocks.
    std::string raw;
    const size_t stride = size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char *>(rgbRows.data()) + size_t(y) * stride, stride);
    }
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t size = std::min<size_t>(65535, raw.size() - at);
        z += char(at + size >= raw.size() ? 1 : 0);
        z += char(size & 0xff);
        z += char(size >> 8);
        z += char(~size & 0xff);
        z += char((~size >> 8) & 0xff);
        z.append(raw, at, size);
        if (raw.empty())
            break;
    }
    Put32(z, (b << 16) | a);
    Chunk(file, "IDAT", z);
    Chunk(file, "IEND", {});
    return std::ferror(file) == 0;
}
