// make_icon FOLDER: writes the game's icon as FOLDER/racer-N.png for the sizes the desktop's icon
// theme uses.
#include <stb_image_write.h>

#include <cstdio>
#include <string>

#include "desktop/AppIcon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon FOLDER\n");
        return 2;
    }
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string file = std::string(argv[1]) + "/racer-" + std::to_string(size) + ".png";
        const auto pixels = Desktop::DrawAppIcon(size);
        if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
