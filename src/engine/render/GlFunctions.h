/*
 * Declares one function pointer per GL entry point, driven by a single macro list that also
 * generates the definitions and the loading code in GlFunctions.cpp. The pointers are globals in
 * engine::gl, shared by the whole program, and start out null. Load must succeed with a current
 * context before code calls through them, since calling a null function pointer is undefined
 * behaviour. The prototype switch has to be defined before gl3.h is included: with it at 0 the
 * header still supplies the types, constants and PFNGL pointer types, but declares no linkable gl
 * functions.
 */
#pragma once
// The OpenGL entry points the GL backend uses, loaded through SDL_GL_GetProcAddress once
// a context is current. We use the GLES 3.0 subset, which a desktop GL 3.3 core context
// also provides, so the same calls run on phones; no libGL is linked.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

namespace engine::gl {

// The list takes the name of another macro, X, and applies it to each row, so declaration,
// definition and loading cannot drift apart. A row holds the function name without its "gl"
// prefix, then the same name in capitals, because the preprocessor cannot change case and the
// pointer types in gl3.h are spelled in capitals. For example, X(BindBuffer, BINDBUFFER) leads to
// the type PFNGLBINDBUFFERPROC, the pointer BindBuffer and the lookup string "glBindBuffer". To
// add a function, add one row ending in a backslash; the last row has none, which is what ends the
// macro.
#define LOWLIGHT_GL_FUNCTIONS(X)                                                                   \
    X(ActiveTexture, ACTIVETEXTURE)                                                                \
    X(AttachShader, ATTACHSHADER)                                                                  \
    X(BindBuffer, BINDBUFFER)                                                                      \
    X(BindFramebuffer, BINDFRAMEBUFFER)                                                            \
    X(BindRenderbuffer, BINDRENDERBUFFER)                                                          \
    X(BindTexture, BINDTEXTURE)                                                                    \
    X(BindVertexArray, BINDVERTEXARRAY)                                                            \
    X(BlendFunc, BLENDFUNC)                                                                        \
    X(BlitFramebuffer, BLITFRAMEBUFFER)                                                            \
    X(BufferData, BUFFERDATA)                                                                      \
    X(BufferSubData, BUFFERSUBDATA)                                                                \
    X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS)                                              \
    X(Clear, CLEAR)                                                                                \
    X(ClearColor, CLEARCOLOR)                                                                      \
    X(CompileShader, COMPILESHADER)                                                                \
    X(ColorMask, COLORMASK)                                                                        \
    X(CreateProgram, CREATEPROGRAM)                                                                \
    X(CreateShader, CREATESHADER)                                                                  \
    X(CullFace, CULLFACE)                                                                          \
    X(DeleteBuffers, DELETEBUFFERS)                                                                \
    X(DeleteFramebuffers, DELETEFRAMEBUFFERS)                                                      \
    X(DeleteProgram, DELETEPROGRAM)                                                                \
    X(DeleteRenderbuffers, DELETERENDERBUFFERS)                                                    \
    X(DeleteShader, DELETESHADER)                                                                  \
    X(DeleteTextures, DELETETEXTURES)                                                              \
    X(DeleteVertexArrays, DELETEVERTEXARRAYS)                                                      \
    X(DepthFunc, DEPTHFUNC)                                                                        \
    X(DepthMask, DEPTHMASK)                                                                        \
    X(Disable, DISABLE)                                                                            \
    X(DrawBuffers, DRAWBUFFERS)                                                                    \
    X(DrawArrays, DRAWARRAYS)                                                                      \
    X(DrawElementsInstanced, DRAWELEMENTSINSTANCED)                                                \
    X(Enable, ENABLE)                                                                              \
    X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY)                                            \
    X(Finish, FINISH)                                                                              \
    X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)                                            \
    X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)                                                  \
    X(FrontFace, FRONTFACE)                                                                        \
    X(GenerateMipmap, GENERATEMIPMAP)                                                              \
    X(GenBuffers, GENBUFFERS)                                                                      \
    X(GenFramebuffers, GENFRAMEBUFFERS)                                                            \
    X(GenRenderbuffers, GENRENDERBUFFERS)                                                          \
    X(GenTextures, GENTEXTURES)                                                                    \
    X(GenVertexArrays, GENVERTEXARRAYS)                                                            \
    X(GetError, GETERROR)                                                                          \
    X(GetIntegerv, GETINTEGERV)                                                                    \
    X(GetProgramInfoLog, GETPROGRAMINFOLOG)                                                        \
    X(GetProgramiv, GETPROGRAMIV)                                                                  \
    X(GetShaderInfoLog, GETSHADERINFOLOG)                                                          \
    X(GetShaderiv, GETSHADERIV)                                                                    \
    X(GetString, GETSTRING)                                                                        \
    X(GetUniformLocation, GETUNIFORMLOCATION)                                                      \
    X(LinkProgram, LINKPROGRAM)                                                                    \
    X(PolygonOffset, POLYGONOFFSET)                                                                \
    X(PixelStorei, PIXELSTOREI)                                                                    \
    X(ReadBuffer, READBUFFER)                                                                      \
    X(ReadPixels, READPIXELS)                                                                      \
    X(RenderbufferStorage, RENDERBUFFERSTORAGE)                                                    \
    X(Scissor, SCISSOR)                                                                            \
    X(ShaderSource, SHADERSOURCE)                                                                  \
    X(TexImage2D, TEXIMAGE2D)                                                                      \
    X(TexParameteri, TEXPARAMETERI)                                                                \
    X(Uniform1f, UNIFORM1F)                                                                        \
    X(Uniform1i, UNIFORM1I)                                                                        \
    X(Uniform2f, UNIFORM2F)                                                                        \
    X(Uniform3f, UNIFORM3F)                                                                        \
    X(Uniform4f, UNIFORM4F)                                                                        \
    X(Uniform4fv, UNIFORM4FV)                                                                      \
    X(UniformMatrix4fv, UNIFORMMATRIX4FV)                                                          \
    X(UseProgram, USEPROGRAM)                                                                      \
    X(VertexAttribDivisor, VERTEXATTRIBDIVISOR)                                                    \
    X(VertexAttribPointer, VERTEXATTRIBPOINTER)                                                    \
    X(Viewport, VIEWPORT)

// Turns a row into a declaration without storage; for the Clear row it yields `extern
// PFNGLCLEARPROC Clear;`. The extern matters because several source files may include this header:
// without it each of them would define the pointer again and the link would fail. The one
// definition comes from the matching macro in GlFunctions.cpp. A misspelt capital name in a row
// fails to compile here, as no such pointer type exists, while a misspelt first name still
// compiles and shows up when Load looks it up.
#define LOWLIGHT_GL_DECLARE(name, upper) extern PFNGL##upper##PROC name;
// Passing the macro's name without parentheses keeps it unexpanded until the list applies it to
// its rows. No semicolon follows, since the helper macro already ends each declaration with one.
// The declarations land in engine::gl, which keeps short names such as Clear, Enable and Finish
// out of the global namespace. Every row is also a requirement: Load returns false if a single
// lookup gives null, so a function that some supported context lacks cannot simply be added to
// this list.
LOWLIGHT_GL_FUNCTIONS(LOWLIGHT_GL_DECLARE)
#undef LOWLIGHT_GL_DECLARE

// Loads every entry point from the current context. False (naming the first missing
// function in `missing`) when the context lacks one.
bool Load(const char** missing);

} // namespace engine::gl
