/*
 * Compiles and links shader pairs into GL programs, swapping the version line first when the
 * platform has set another header. The header is shared by all programs and read at each compile,
 * so it must be set before the first Build. A failed stage or link is logged with GL's message and
 * leaves no GL objects behind.
 */
#include "drawing/GlProgram.h"

#include <string_view>

#include "log/Console.h"

namespace Drawing {
namespace {

constexpr std::string_view kDesktopHeader = "#version 330 core\n";
// Set once, before the first program is built, by the platform that made the GL context.
std::string& ShaderHeader() {
    static std::string header(kDesktopHeader);
    return header;
}

GLuint Compile(const char* name, GLenum kind, const char* source) {
    std::string swapped;
    // Only a source that begins with exactly this line is changed. The line's end is part of the
    // match, so a replacement header must bring its own.
    if (const std::string_view text(source);
        text.starts_with(kDesktopHeader) && ShaderHeader() != kDesktopHeader) {
        // The text lives in a string declared outside this block, as the source pointer refers to
        // it until glShaderSource has copied it.
        swapped = ShaderHeader();
        swapped += text.substr(kDesktopHeader.size());
        source = swapped.c_str();
    }
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Engine::Console::Error(std::string("desktop: shader '") + name + "' " +
                               (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

void GlProgram::SetShaderHeader(std::string header) {
    ShaderHeader() = std::move(header);
}

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this check, so one attempt reports the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // GL keeps attached shaders until the program goes, so deleting them here ties their life to
    // it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        Engine::Console::Error(std::string("desktop: shader '") + name + "' link: " + log);
        glDeleteProgram(program_);
        // Zero keeps the destructor from deleting the name again.
        program_ = 0;
        return false;
    }
    return true;
}

}  // namespace Drawing
