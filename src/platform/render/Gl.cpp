#include "platform/render/Gl.h"

#include "platform/host/Host.h"
#include "platform/render/ProgramCache.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace furrow::gl {

void deleteBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
void deleteVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
void deleteTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
void deleteFramebuffer(GLuint id) {
    glDeleteFramebuffers(1, &id);
}
void deleteRenderbuffer(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}
void deleteProgram(GLuint id) {
    glDeleteProgram(id);
}

Buffer makeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}
VertexArray makeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}
Texture makeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return Texture(id);
}
Framebuffer makeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return Framebuffer(id);
}
Renderbuffer makeRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return Renderbuffer(id);
}

namespace {

// Shaders are written in the desktop's GLSL; their version line is the
// platform's, which in the browser brings the precisions too.
constexpr std::string_view kDesktopVersion = "#version 330 core\n";

std::string platformSource(const char* source) {
    std::string text = source;
    if (text.starts_with(kDesktopVersion))
        text.replace(0, kDesktopVersion.size(), host::shaderHeader());
    return text;
}

GLuint compile(const char* name, GLenum stage, const std::string& text) {
    GLuint shader = glCreateShader(stage);
    const char* lines = text.c_str();
    glShaderSource(shader, 1, &lines, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(std::size_t(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader ") + name +
                                 (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " +
                                 log.data());
    }
    return shader;
}

} // namespace

Program::Program(const char* name, const char* vertexSource, const char* fragmentSource) {
    const std::string vertex = platformSource(vertexSource);
    const std::string fragment = platformSource(fragmentSource);
    const ProgramCache cache(name, vertex, fragment);
    if (cache.active()) {
        Name<deleteProgram> kept(glCreateProgram());
        if (cache.load(kept.id())) {
            program_ = std::move(kept);
            fromCache_ = true;
            return;
        }
    }
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    cache.prepare(program);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(std::size_t(std::max(length, 1)));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader ") + name + " (link): " + log.data());
    }
    cache.store(program);
    program_ = Name<deleteProgram>(program);
}

GLint Program::uniform(const char* name) {
    auto it = uniforms_.find(std::string_view(name));
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(program_.id(), name);
    uniforms_.emplace(name, location);
    return location;
}

void Program::set(const char* name, const Mat4& m) {
    glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

} // namespace furrow::gl
