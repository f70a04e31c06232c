// Build-time tool: writes the icon images as PNG files, or all of them in one Windows icon file.
// Usage: zv_make_icons <folder> <size>...        writes <folder>/<size>.png for each size
//        zv_make_icons --ico <file> <size>...    writes one icon file with a PNG image per size
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/icon_images.h"

namespace {

// The PNG file of the icon at `size`, or nothing (with the reason on standard error).
std::optional<std::vector<unsigned char>> png_file(int size) {
    const auto pixels = zv::app::icon_image(size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t length = 0;
    if (!png_image_write_to_memory(&image, nullptr, &length, 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "PNG of %d: %s\n", size, image.message);
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(length);
    if (!png_image_write_to_memory(&image, bytes.data(), &length, 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "PNG of %d: %s\n", size, image.message);
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

bool write_file(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

void put16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xff));
    out.push_back(static_cast<unsigned char>(value >> 8 & 0xff));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// An icon file: its directory (a 6-byte header, then 16 bytes per image) and the PNG images one
// after the other. A width or height of 256 is written as 0, as the format has it.
std::vector<unsigned char> icon_file(const std::vector<int>& sizes,
                                     const std::vector<std::vector<unsigned char>>& images) {
    std::vector<unsigned char> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto side = static_cast<unsigned char>(sizes[i] == 256 ? 0 : sizes[i]);
        out.insert(out.end(), {side, side, 0, 0});  // no palette
        put16(out, 1);                              // colour planes
        put16(out, 32);                             // bits per pixel
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool ico = argc > 1 && std::string_view(argv[1]) == "--ico";
    const int first_size = ico ? 3 : 2;
    if (argc <= first_size) {
        std::fprintf(stderr, "usage: %s <folder> <size>...\n       %s --ico <file> <size>...\n",
                     argv[0], argv[0]);
        return 2;
    }
    std::vector<int> sizes;
    std::vector<std::vector<unsigned char>> images;
    for (int i = first_size; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 256) {
            std::fprintf(stderr, "bad size: %s\n", argv[i]);
            return 2;
        }
        auto image = png_file(size);
        if (!image)
            return 1;
        sizes.push_back(size);
        images.push_back(std::move(*image));
    }
    if (ico)
        return write_file(argv[2], icon_file(sizes, images)) ? 0 : 1;

    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (!write_file(folder / (std::to_string(sizes[i]) + ".png"), images[i]))
            return 1;
    }
    return 0;
}
