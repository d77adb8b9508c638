#pragma once
// The GL the drawing part calls: OpenGL 3.3 core through epoxy on a desktop; in a browser,
// WebGL 2, which is OpenGL ES 3.0 to the program (the shaders then start with a GLSL ES 3.00
// header, see SceneShaders.h).
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
