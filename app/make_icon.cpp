// make_icon FOLDER [SIZE...]: writes the game's icon as FOLDER/racer-N.png for the sizes the
// desktop's icon theme uses, or for the sizes given (the web page's 192 and 512).
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/AppIcon.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icon FOLDER [SIZE...]\n");
        return 2;
    }
    std::vector<int> sizes = {16, 32, 48, 64, 128, 256};
    if (argc > 2) sizes.clear();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "make_icon: a size is 8 to 1024 pixels, not \"%s\"\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    for (const int size : sizes) {
        const std::string file = std::string(argv[1]) + "/racer-" + std::to_string(size) + ".png";
        const auto pixels = Desktop::DrawAppIcon(size);
        if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
