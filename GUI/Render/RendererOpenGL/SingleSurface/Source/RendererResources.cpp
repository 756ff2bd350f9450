// RendererResources.cpp: the GL work of a screen's render thread: set-up with its fragment program, the
// three YUV textures of an instance, its quad's layout and display list, and the deletion of dead ones.
#include "RendererDevice.h"

#include "OGLMetaDataRenderer.h"
#include "RendererData.h"

#include "MPF/SDK/Log.h"

#include <GL/glu.h>

#include <cstdio>
#include <cstring>

namespace VARNO_RENDERER_OPENGL_DEVICE {

namespace {

// Upper limit for the text of a fragment program; with its terminator the buffer in _LoadShader
// takes 8000 bytes.
constexpr size_t kMaxProgramBytes = 7999;

// Debian's Mesa hands out an address for any name: the extension string decides.
bool HasExtensions() {
  // Needs a current context, without which the string may be null; that counts as having no
  // extensions.
  const char* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (text == nullptr) return false;
  // The spaces around the list and around each name force whole-word matches, so that a longer
  // name which merely begins with GL_ARB_multitexture does not count as it.
  const std::string extensions = std::string(" ") + text + " ";
  for (const char* name : {"GL_ARB_fragment_program", "GL_ARB_texture_rectangle", "GL_ARB_multitexture",
                           "GL_ARB_vertex_buffer_object"}) {
    if (extensions.find(std::string(" ") + name + " ") == std::string::npos) return false;
  }
  return true;
}

// Stores the entry point in the slot, null included, and reports whether there was one. The
// function type is deduced from the slot, so the caller needs no cast.
template <class F>
bool Lookup(F& slot, const char* name) {
  slot = reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
  return slot != nullptr;
}

void Fail(const char* message) {
  std::printf("%s\n", message);
  // Flushed at once, so the message shows even when stdout is buffered.
  std::fflush(stdout);
}

}  // namespace

// Builds the screen's GL context and its fixed state once per request. _inited becomes true only
// on the last line, so every early return leaves the screen marked as not ready.
void RendererDevice::_DelayedInit(int screen) {
  if (!_needDelayedInit[screen]) return;
  // Cleared before the work starts, so a failed attempt is not repeated until the flag is set
  // again.
  _needDelayedInit[screen] = false;
  _inited[screen] = false;
  XInfo& x = _xInfo[screen];
  GLInfo& gl = _glInfo[screen];
  // The null share list gives this context its own set of textures and lists. Names made in an
  // earlier context mean nothing here, which is why the descriptors are reset below.
  gl.glContext = glXCreateContext(x.display, x.visual, nullptr, True);
  bool found = gl.glContext != nullptr;
  // The lookup stands to the left of && so that it runs even after an earlier one has failed;
  // every slot is then filled from this attempt.
  found = Lookup(gl.glMultiTexCoord2fARB, "glMultiTexCoord2fARB") && found;
  found = Lookup(gl.glActiveTextureARB, "glActiveTextureARB") && found;
  found = Lookup(gl.glGenProgramsARB, "glGenProgramsARB") && found;
  found = Lookup(gl.glBindProgramARB, "glBindProgramARB") && found;
  found = Lookup(gl.glProgramStringARB, "glProgramStringARB") && found;
  found = Lookup(gl.glGenBuffersARB, "glGenBuffersARB") && found;
  found = Lookup(gl.glBindBufferARB, "glBindBufferARB") && found;
  found = Lookup(gl.glBufferDataARB, "glBufferDataARB") && found;
  found = Lookup(gl.glMapBufferARB, "glMapBufferARB") && found;
  found = Lookup(gl.glUnmapBufferARB, "glUnmapBufferARB") && found;
  // Making the context current asks the server for the window's size, which must not fail (see the
  // frame's first drawing call in the render loop): the window is checked under a grab.
  bool current = false;
  if (gl.glContext != nullptr) {
    const ServerGrab grab(x.display);
    if (_WindowExists(x.display, x.window)) {
      current = glXMakeCurrent(x.display, x.window, gl.glContext) != False;
    } else {
      // Records that the window has gone, as distinct from a context that could not be made
      // current.
      _windowLost[screen] = true;
    }
  }
  // Leaving here comes before anything old is released, so the retired resources and the
  // descriptors' ids stay untouched.
  if (!current) {
    Fail("Failed to init extensions.");
    return;
  }
  // The new context works: what the screen used before goes now, and with it every GL object of its
  // instances, which are made again in this context.
  _ReleaseRetired(screen);
  // These entries are dropped without GL delete calls, because their names belong to the old
  // context and could match unrelated objects in the new one.
  _deadDescriptors[screen].clear();
  for (auto& entry : _rendererDescriptors) {
    RendererDescriptor& rd = entry.second;
    if (rd.GetScreenNumber() != screen) continue;
    // Zero stands for no object: _InitTextures and _CreateDisplayList then skip the deletion of an
    // old one.
    rd.SetTextureIdY(0);
    rd.SetTextureIdU(0);
    rd.SetTextureIdV(0);
    rd.SetDisplayListId(0);
    // Marks the textures as still to be made; _InitTextures sets this back to false when it has
    // made them.
    rd.SetTextureState(true);
    rd.InvalidateDisplayList();
  }
  if (!found || !HasExtensions()) {
    Fail("Failed to init extensions.");
    return;
  }

  glShadeModel(GL_FLAT);
  // Rows of uploaded pixels are taken to start at multiples of four bytes. With one byte per pixel
  // and no row length set, a row of 362 pixels is followed by 2 bytes of padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glEnable(GL_TEXTURE_2D);
  // Back faces are dropped, so the quad's corners must run counter-clockwise as seen by the
  // viewer, matching glFrontFace below.
  glEnable(GL_CULL_FACE);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
  glClearDepth(1.0);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glHint(GL_LINE_SMOOTH_HINT, GL_DONT_CARE);
  // Zeroed first so that a query that fails leaves a defined value.
  gl.maxTextureSize = 0;
  glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_ARB, &gl.maxTextureSize);

  gl.shaderId = _LoadShader(GL_FRAGMENT_PROGRAM_ARB, DataPath(kFragmentProgramFile).c_str(), screen);
  // A program file that cannot be opened gives -1, which ends the set-up here.
  if (gl.shaderId <= 0) {
    Fail("Failed to load the shader program!");
    return;
  }
  glFrontFace(GL_CCW);
  const WindowInfo& wi = _windowInfo[screen];
  glViewport(0, 0, wi.windowWidth, wi.windowHeight);
  // The casts keep the fraction: 1920 by 1080 gives about 1.78, where integer division would give
  // 1.
  _windowInfo[screen].aspectRatio = static_cast<float>(wi.windowWidth) / static_cast<float>(wi.windowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(80.0, _windowInfo[screen].aspectRatio, 1.0, 5000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  _inited[screen] = true;
}

// Reads the program text, hands it to GL and returns the program's name, or -1 if the file cannot
// be opened. The screen's context must be current and its entry points already looked up.
int RendererDevice::_LoadShader(GLuint type, const char* fileName, int screen) {
  int id = -1;
  FILE* file = std::fopen(fileName, "r");
  if (file == nullptr) return id;
  char text[kMaxProgramBytes + 1];
  const size_t length = std::fread(text, 1, kMaxProgramBytes, file);
  text[length] = '\0';
  std::fclose(file);
  const GLInfo& gl = _glInfo[screen];
  glEnable(type);
  GLuint name = 0;
  gl.glGenProgramsARB(1, &name);
  gl.glBindProgramARB(type, name);
  // GL gets the length explicitly and so does not depend on the terminator.
  gl.glProgramStringARB(type, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(length), text);
  GLint errorAt = -1;
  glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorAt);
  // GL reports -1 for an accepted program, otherwise the byte offset at which it stopped.
  if (errorAt != -1) {
    const char* why = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] Fragment program %s rejected at byte %d: %s\n",
                        fileName, errorAt, why != nullptr ? why : "");
  }
  glDisable(type);
  id = static_cast<int>(name);
  return id;
}

// Replaces the instance's three textures with empty ones for the given frame size and rebuilds the
// display list. It must run with the context of the instance's screen current.
void RendererDevice::_InitTextures(RendererDescriptor& rd, int frameWidth, int frameHeight) {
  for (int texture : {rd.GetTextureIdY(), rd.GetTextureIdU(), rd.GetTextureIdV()}) {
    if (texture != 0) {
      const auto name = static_cast<GLuint>(texture);
      glDeleteTextures(1, &name);
    }
  }
  // With half textures the Y plane is stored at the size of the U and V planes: a 1920 by 1080
  // frame gets 960 by 540 for all three. Otherwise Y keeps the full size.
  const int lumaShift = rd.GetHalfTextures() ? 1 : 0;
  const GLsizei sizes[3][2] = {{frameWidth >> lumaShift, frameHeight >> lumaShift},
                               {frameWidth / 2, frameHeight / 2},
                               {frameWidth / 2, frameHeight / 2}};
  GLuint names[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    glGenTextures(1, &names[i]);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, names[i]);
    // The null pointer only reserves storage; the contents are undefined until a frame is
    // uploaded.
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_LUMINANCE, sizes[i][0], sizes[i][1], 0, GL_LUMINANCE,
                 GL_UNSIGNED_BYTE, nullptr);
  }
  rd.SetTextureIdY(static_cast<int>(names[0]));
  rd.SetTextureIdU(static_cast<int>(names[1]));
  rd.SetTextureIdV(static_cast<int>(names[2]));
  rd.SetFrameWidth(frameWidth);
  rd.SetFrameHeight(frameHeight);
  // The list captures the texture names.
  _CreateDisplayList(rd, frameWidth, frameHeight);
  rd.SetTextureState(false);
}

void RendererDevice::_GetTranslatedAspectCorrectedXYWH(RendererDescriptor& rd, int frameWidth,
                                                       int frameHeight, int& translatedX, int& translatedY,
                                                       int& quadWidth, int& quadHeight) {
  const int screen = rd.GetScreenNumber();
  // An instance whose screen is out of range gets a default WindowInfo, so the array is not read
  // outside its bounds.
  const WindowInfo wi = screen >= 0 && screen < kScreens ? _windowInfo[screen] : WindowInfo();
  const QuadLayout layout = ComputeQuadLayout(rd, frameWidth, frameHeight, wi.windowWidth, wi.windowHeight);
  translatedX = layout.translatedX;
  translatedY = layout.translatedY;
  quadWidth = layout.quadWidth;
  quadHeight = layout.quadHeight;
}

// Compiles the quad with its texture bindings, program and coordinates into a new list, so drawing
// a frame needs only a replay. Whatever goes into it is frozen: a change of layout, texture names
// or crop needs another call.
void RendererDevice::_CreateDisplayList(RendererDescriptor& rd, int frameWidth, int frameHeight) {
  const int screen = rd.GetScreenNumber();
  if (rd.GetDisplayListId() != 0 && screen >= 0) glDeleteLists(static_cast<GLuint>(rd.GetDisplayListId()), 1);
  int tx = 0;
  int ty = 0;
  int qw = 0;
  int qh = 0;
  _GetTranslatedAspectCorrectedXYWH(rd, frameWidth, frameHeight, tx, ty, qw, qh);
  // The overlay gets the same offset and scale as the picture, so both stay aligned. A frame 1920
  // wide shown on a quad 960 wide gives a horizontal scale of 0.5.
  if (VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer* drawer = rd.GetMDRenderer()) {
    drawer->SetDrawingTransform(
        VarnoAPI::_VECTOR{static_cast<float>(tx), static_cast<float>(ty), 0.0F},
        VarnoAPI::_VECTOR{static_cast<float>(qw) / static_cast<float>(frameWidth),
                          static_cast<float>(qh) / static_cast<float>(frameHeight), 1.0F});
    drawer->SetRenderDimensions(static_cast<float>(qw), static_cast<float>(qh));
  }
  const GLInfo& gl = _glInfo[screen];
  const GLuint list = glGenLists(1);
  // GL_COMPILE records the commands without executing them; they take effect when the list is
  // called.
  glNewList(list, GL_COMPILE);
  const GLenum units[3] = {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB};
  const int textures[3] = {rd.GetTextureIdY(), rd.GetTextureIdU(), rd.GetTextureIdV()};
  for (int i = 0; i < 3; ++i) {
    // The loop ends on the third unit, so replaying the list leaves that unit active for later
    // texture calls.
    gl.glActiveTextureARB(units[i]);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(textures[i]));
  }
  glEnable(GL_FRAGMENT_PROGRAM_ARB);
  gl.glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(gl.shaderId));
  glColor4ub(255, 255, 255, 255);
  // The program writes opaque colour, which blending would only return unchanged, yet a software GL
  // still reads back and mixes every pixel of the quad for it. The overlays drawn after it blend.
  glDisable(GL_BLEND);
  glBegin(GL_QUADS);
  const int halfWidth = frameWidth / 2;
  const int halfHeight = frameHeight / 2;
  // Top left, bottom left, bottom right, top right: counter-clockwise with y pointing up, hence ty
  // - qh for the lower edge. Another order would have the quad culled.
  const struct {
    double s;
    double t;
    int x;
    int y;
  } corners[4] = {{rd.GetTL(), rd.GetTT(), tx, ty},
                  {rd.GetTL(), rd.GetTB(), tx, ty - qh},
                  {rd.GetTR(), rd.GetTB(), tx + qw, ty - qh},
                  {rd.GetTR(), rd.GetTT(), tx + qw, ty}};
  for (const auto& c : corners) {
    glNormal3f(0.0F, 0.0F, 1.0F);
    // Rectangle textures are addressed in texels, not from 0 to 1, and the result is cut to a
    // whole texel. For a frame 1920 wide, 0.5 becomes 480 in the chroma planes and 960 in a
    // full-size Y plane.
    const auto s = static_cast<float>(static_cast<int>(c.s * halfWidth));
    const auto t = static_cast<float>(static_cast<int>(c.t * halfHeight));
    // A halved Y plane has the size of the chroma planes and therefore shares their coordinates.
    if (rd.GetHalfTextures()) {
      gl.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s, t);
    } else {
      gl.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, static_cast<float>(static_cast<int>(c.s * frameWidth)),
                              static_cast<float>(static_cast<int>(c.t * frameHeight)));
    }
    gl.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s, t);
    gl.glMultiTexCoord2fARB(GL_TEXTURE2_ARB, s, t);
    glVertex3i(c.x, c.y, 0);
  }
  glEnd();
  glEnable(GL_BLEND);
  glDisable(GL_FRAGMENT_PROGRAM_ARB);
  glEndList();
  rd.SetDisplayListId(static_cast<int>(list));
  rd.ValidateDisplayList();
}

// Deletes the GL objects of removed instances. The screen's context must be current in the calling
// thread, since the names are valid only there; without a context the entries are simply dropped.
void RendererDevice::_ClearDeadDescriptors(int screen) {
  if (_glInfo[screen].glContext != nullptr) {
    for (const RendererDescriptor& rd : _deadDescriptors[screen]) {
      if (rd.GetDisplayListId() != 0) glDeleteLists(static_cast<GLuint>(rd.GetDisplayListId()), 1);
      for (int texture : {rd.GetTextureIdY(), rd.GetTextureIdU(), rd.GetTextureIdV()}) {
        if (texture != 0) {
          const auto name = static_cast<GLuint>(texture);
          glDeleteTextures(1, &name);
        }
      }
    }
  }
  _deadDescriptors[screen].clear();
}

}  // namespace VARNO_RENDERER_OPENGL_DEVICE
