#pragma once
// Small owners of GL objects, so that every buffer, texture and program is
// released with the renderer that made it.

#include "platform/Math.h"
#include "platform/host/GlApi.h"

#include <map>
#include <string>
#include <utility>

namespace furrow::gl {

// A GL name with its delete function.
template <void (*Delete)(GLuint)> class Name {
  public:
    Name() = default;
    explicit Name(GLuint id) : id_(id) {}
    ~Name() { reset(); }
    Name(Name&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    Name& operator=(Name&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_) Delete(id_);
        id_ = 0;
    }

  private:
    GLuint id_ = 0;
};

void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteTexture(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteRenderbuffer(GLuint id);
void deleteProgram(GLuint id);

using Buffer = Name<deleteBuffer>;
using VertexArray = Name<deleteVertexArray>;
using Texture = Name<deleteTexture>;
using Framebuffer = Name<deleteFramebuffer>;
using Renderbuffer = Name<deleteRenderbuffer>;

Buffer makeBuffer();
VertexArray makeVertexArray();
Texture makeTexture();
Framebuffer makeFramebuffer();
Renderbuffer makeRenderbuffer();

// A linked program with its uniforms looked up once.
class Program {
  public:
    // Compiles and links; throws std::runtime_error with the compiler's log.
    Program(const char* name, const char* vertexSource, const char* fragmentSource);

    void use() const { glUseProgram(program_.id()); }
    // Whether it came from the binaries kept by an earlier run.
    bool fromCache() const { return fromCache_; }
    GLint uniform(const char* name);

    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, Vec2 v) { glUniform2f(uniform(name), v.x, v.y); }
    void set(const char* name, Vec3 v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, Vec4 v) { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const Mat4& m);

  private:
    Name<deleteProgram> program_;
    bool fromCache_ = false;
    std::map<std::string, GLint, std::less<>> uniforms_;
};

} // namespace furrow::gl
