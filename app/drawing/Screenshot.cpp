/*
 * Copies the back buffer into memory as tightly packed RGB bytes and writes them as a PNG, so it
 * needs a current GL context and must run before the buffers are swapped.
 */
#include "drawing/Screenshot.h"

#include "drawing/Gl.h"

#include <vector>

#include <stb_image_write.h>  // the implementation is Debian's libstb

#include "log/Console.h"

namespace Drawing {

bool SaveScreenshot(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) {
        Engine::Console::Error("desktop: no frame to save as " + path);
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    // Rows are packed without padding: 5 pixels take 15 bytes, where GL's default alignment of 4
    // would step 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), width, height, 3, pixels.data(), static_cast<int>(row))) {
        Engine::Console::Error("desktop: cannot write the screenshot " + path);
        return false;
    }
    Engine::Console::Info("desktop: saved " + path + " (" + std::to_string(width) + "x" +
                          std::to_string(height) + ")");
    return true;
}

}  // namespace Drawing
