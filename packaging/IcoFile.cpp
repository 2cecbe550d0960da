// Packing PNG images into a Windows .ico file, byte by byte.
#include "IcoFile.h"

#include <QBuffer>

#include <cstdint>
#include <stdexcept>

namespace {

// Low byte first, and bits above the width are dropped: 0x1234 in 2 bytes becomes 34 12.
void AppendLittleEndian(QByteArray& bytes, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QByteArray Png(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode an icon image as PNG");
    return png;
}

}  // namespace

QByteArray IcoFile(const std::vector<QImage>& images)
{
    constexpr int HeaderBytes = 6;
    constexpr int EntryBytes = 16;
    QByteArray header;
    AppendLittleEndian(header, 0, 2);  // reserved
    AppendLittleEndian(header, 1, 2);  // an icon, not a cursor
    AppendLittleEndian(header, static_cast<std::uint32_t>(images.size()), 2);
    QByteArray data;
    // Offsets count from the start of the file, so the first PNG begins right after the last
    // entry: for 3 images at 6 + 16 * 3 = 54.
    std::uint32_t offset = HeaderBytes + EntryBytes * static_cast<std::uint32_t>(images.size());
    for (const QImage& image : images) {
        const int side = image.width();
        if (side != image.height() || side < 1 || side > 256)
            throw std::invalid_argument("an icon image must be square, 1 to 256 pixels a side");
        const QByteArray png = Png(image);
        // A side of 256 does not fit the byte and is written as 0.
        AppendLittleEndian(header, static_cast<std::uint32_t>(side % 256), 1);
        AppendLittleEndian(header, static_cast<std::uint32_t>(side % 256), 1);
        AppendLittleEndian(header, 0, 1);   // no palette
        AppendLittleEndian(header, 0, 1);   // reserved
        AppendLittleEndian(header, 1, 2);   // colour planes
        AppendLittleEndian(header, 32, 2);  // bits per pixel
        AppendLittleEndian(header, static_cast<std::uint32_t>(png.size()), 4);
        AppendLittleEndian(header, offset, 4);
        offset += static_cast<std::uint32_t>(png.size());
        data += png;
    }
    return header + data;
}
