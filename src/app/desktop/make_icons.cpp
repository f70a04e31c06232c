// Build-time tool: writes the hicolor icon images as PNG files.
// Usage: zv_make_icons <folder> <size>...   (writes <folder>/<size>.png for each size)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/icon_images.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <size>...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 256) {
            std::fprintf(stderr, "bad size: %s\n", argv[i]);
            return 2;
        }
        const auto pixels = zv::app::icon_image(size);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(size);
        image.height = static_cast<png_uint_32>(size);
        image.format = PNG_FORMAT_RGBA;
        const std::string path = (folder / (std::to_string(size) + ".png")).string();
        if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), image.message);
            return 1;
        }
    }
    return 0;
}
