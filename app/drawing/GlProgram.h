#pragma once
#include "drawing/Gl.h"

#include <string>

namespace Drawing {

// A linked program of the renderer's shaders, written in GLSL 330 core; compile and link errors
// go to the console.
class GlProgram {
public:
    // What the shaders' "#version 330 core" line becomes: itself on a desktop; in a browser the
    // GLSL ES 3.00 header with its precisions (the same shaders then compile for WebGL 2).
    static void SetShaderHeader(std::string header);

    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* uniformName) const { return glGetUniformLocation(program_, uniformName); }
    GLuint Id() const { return program_; }

private:
    GLuint program_ = 0;
};

// Owners of GL buffer, vertex array, texture and framebuffer names.
struct GlBuffer {
    GLuint id = 0;
    GlBuffer() { glGenBuffers(1, &id); }
    ~GlBuffer() { glDeleteBuffers(1, &id); }
    GlBuffer(const GlBuffer&) = delete;
    GlBuffer& operator=(const GlBuffer&) = delete;
};
struct GlVertexArray {
    GLuint id = 0;
    GlVertexArray() { glGenVertexArrays(1, &id); }
    ~GlVertexArray() { glDeleteVertexArrays(1, &id); }
    GlVertexArray(const GlVertexArray&) = delete;
    GlVertexArray& operator=(const GlVertexArray&) = delete;
};
struct GlTexture {
    GLuint id = 0;
    GlTexture() { glGenTextures(1, &id); }
    ~GlTexture() { glDeleteTextures(1, &id); }
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
};
struct GlFramebuffer {
    GLuint id = 0;
    GlFramebuffer() { glGenFramebuffers(1, &id); }
    ~GlFramebuffer() { glDeleteFramebuffers(1, &id); }
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;
};

}  // namespace Drawing
