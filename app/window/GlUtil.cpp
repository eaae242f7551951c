/*
 * Compiles a vertex and a fragment shader and links them into one program. A failure at either
 * stage puts the driver's log into the caller's error string, frees the GL objects made so far and
 * returns 0, which GL never uses for a real shader or program. A GL context must be current.
 */
#include "app/window/GlUtil.h"

#include <vector>

namespace tarvelo::gl {

namespace {
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so an empty log still reads as an empty string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error,
                    const std::function<void(GLuint)>& beforeLink) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Runs after attaching and before linking because settings such as attribute locations only take
  // effect at link time. An empty function is skipped.
  if (beforeLink) beforeLink(program);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace tarvelo::gl
