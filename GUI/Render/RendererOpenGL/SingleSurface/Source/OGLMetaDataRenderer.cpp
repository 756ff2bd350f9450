// OGLMetaDataRenderer.cpp: draws a frame's motion blocks and analytics over its quad with OpenGL.
#include "OGLMetaDataRenderer.h"

#include "RendererData.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>

#include <cmath>
#include <new>

namespace VARNO_RENDERER_OPENGL_PLUGIN {

using VarnoAPI::_COLOR;
using VarnoAPI::_VECTOR;

namespace {

// Out of 255: lines and polygons are about 78% opaque, rectangles about half. Alpha shows only
// while blending is enabled, which nothing here does.
constexpr GLubyte kLineAlpha = 200;
constexpr GLubyte kRectangleAlpha = 128;
// Subtracted from the z of each polygon vertex: a polygon given at z 0 is drawn at -5, while lines
// and rectangles keep their own z.
constexpr float kPolygonDepth = 5.0F;

void Colour(_COLOR c, GLubyte alpha) { glColor4ub(c.Red(), c.Green(), c.Blue(), alpha); }

// Mean of the two sides, made positive: 1920 x 1080 gives 1500.
float Dim(float width, float height) { return std::fabs((width + height) / 2.0F); }

}  // namespace

OGLMetaDataRenderer::OGLMetaDataRenderer() = default;

OGLMetaDataRenderer::~OGLMetaDataRenderer() { delete _font; }

// Can be called again, as the old font is freed first. On failure _font stays null, which the
// other methods take as "no text". A new font has no size until SetRenderDimensions runs, so that
// call comes after this one.
void OGLMetaDataRenderer::Initialize() {
  delete _font;
  const std::string file =
      VARNO_RENDERER_OPENGL_DEVICE::DataPath(VARNO_RENDERER_OPENGL_DEVICE::kOverlayFontFile);
  _font = new (std::nothrow) FTPixmapFont(file.c_str());
  // FTGL crashes when a face that failed to load is sized: such a font is no font.
  if (_font != nullptr && _font->Error() != 0) {
    delete _font;
    _font = nullptr;
  }
}

void OGLMetaDataRenderer::SetDrawingTransform(const _VECTOR& offset, const _VECTOR& scale) {
  _offset = offset;
  _scale = scale;
}

// 640 x 480 has a mean of 560 and gives 2.8; 1920 x 1080 gives 7.5, held to 4.
float OGLMetaDataRenderer::LineWidthFor(float width, float height) {
  float line = Dim(width, height) * 0.005F;
  if (line < 1.0F) line = 1.0F;
  if (line > 4.0F) line = 4.0F;
  return line;
}

// The fraction is dropped: 640 x 480 gives 16.4, so 16. The upper limit of 24 is reached at a mean
// side of about 1067.
unsigned OGLMetaDataRenderer::FontHeightFor(float width, float height) {
  float font = Dim(width, height) * 0.015F + 8.0F;
  if (font < 14.0F) font = 14.0F;
  if (font > 24.0F) font = 24.0F;
  return static_cast<unsigned>(font);
}

// The line width is context state that the later outlines use, so a GL context must be current. At
// 72 dpi one point is one pixel.
void OGLMetaDataRenderer::SetRenderDimensions(float width, float height) {
  glLineWidth(LineWidthFor(width, height));
  if (_font != nullptr) _font->FaceSize(FontHeightFor(width, height), 72);
}

void OGLMetaDataRenderer::BeginDraw() {}

void OGLMetaDataRenderer::EndDraw() {}

// Y is subtracted, which flips the vertical axis: with offset 100 and scale 50, a y of 0.5 becomes
// 75. The Draw methods use their points as given and do not call this.
_VECTOR OGLMetaDataRenderer::TransformVectorForDisplay(const _VECTOR& v) {
  return _VECTOR{v.x * _scale.x + _offset.x, _offset.y - v.y * _scale.y, v.z * _scale.z + _offset.z};
}

void OGLMetaDataRenderer::DrawLine(const _VECTOR& from, const _VECTOR& to, _COLOR colour) {
  glEnable(GL_LINE_SMOOTH);
  Colour(colour, kLineAlpha);
  glBegin(GL_LINES);
  glVertex3f(from.x, from.y, from.z);
  glVertex3f(to.x, to.y, to.z);
  glEnd();
}

// The vertices run round the perimeter, so one order serves both the quad and the loop. The whole
// shape lies at corner1.z; corner2.z is not used.
void OGLMetaDataRenderer::DrawRectangle(const _VECTOR& corner1, const _VECTOR& corner2, _COLOR colour,
                                        bool filled) {
  glEnable(GL_LINE_SMOOTH);
  Colour(colour, kRectangleAlpha);
  glBegin(filled ? GL_QUADS : GL_LINE_LOOP);
  glVertex3f(corner1.x, corner1.y, corner1.z);
  glVertex3f(corner1.x, corner2.y, corner1.z);
  glVertex3f(corner2.x, corner2.y, corner1.z);
  glVertex3f(corner2.x, corner1.y, corner1.z);
  glEnd();
}

// When filled, colour paints the inside and edge the outline; otherwise colour paints the outline
// and edge is ignored. GL_POLYGON needs the points to be convex and in perimeter order.
void OGLMetaDataRenderer::DrawPolygon(_VECTOR* points, unsigned int count, _COLOR edge, _COLOR colour,
                                      bool filled) {
  glEnable(GL_LINE_SMOOTH);
  auto vertices = [points, count]() {
    for (unsigned int i = 0; i < count; ++i)
      glVertex3f(points[i].x, points[i].y, points[i].z - kPolygonDepth);
  };
  if (filled) {
    Colour(colour, kLineAlpha);
    glBegin(GL_POLYGON);
    vertices();
    glEnd();
    Colour(edge, kLineAlpha);
  } else {
    Colour(colour, kLineAlpha);
  }
  glBegin(GL_LINE_LOOP);
  vertices();
  glEnd();
}

// The colour argument is ignored: text is black on an opaque white box whose lower-left corner is
// at. The box is 12 wider and 6 higher than the text bounds, to leave a margin.
void OGLMetaDataRenderer::DrawText(const std::string& text, const _VECTOR& at, _COLOR) {
  if (_font == nullptr) return;
  const FTBBox box = _font->BBox(text.c_str());
  const float width = box.Upper().Xf() - box.Lower().Xf() + 12.0F;
  const float height = box.Upper().Yf() - box.Lower().Yf() + 6.0F;
  glColor4ub(255, 255, 255, 255);
  glBegin(GL_QUADS);
  glVertex3f(at.x + width, at.y, at.z);
  glVertex3f(at.x + width, at.y + height, at.z);
  glVertex3f(at.x, at.y + height, at.z);
  glVertex3f(at.x, at.y, at.z);
  glEnd();
  // Pixmap glyphs take the current colour through the pixel transfer: a bias of -1 turns them black.
  GLfloat red = 0.0F;
  GLfloat green = 0.0F;
  GLfloat blue = 0.0F;
  // Pixel transfer bias also applies to later texture uploads, so the old values are saved here
  // and put back after the text; a leftover -1 would blacken those images.
  glGetFloatv(GL_RED_BIAS, &red);
  glGetFloatv(GL_GREEN_BIAS, &green);
  glGetFloatv(GL_BLUE_BIAS, &blue);
  glPixelTransferf(GL_RED_BIAS, -1.0F);
  glPixelTransferf(GL_GREEN_BIAS, -1.0F);
  glPixelTransferf(GL_BLUE_BIAS, -1.0F);
  // If this position is clipped, GL marks the raster position invalid and the whole text is
  // dropped, not just the part outside.
  glRasterPos2f(at.x + 5.0F, at.y + 3.0F);
  _font->Render(text.c_str());
  glPixelTransferf(GL_RED_BIAS, red);
  glPixelTransferf(GL_GREEN_BIAS, green);
  glPixelTransferf(GL_BLUE_BIAS, blue);
}

}  // namespace VARNO_RENDERER_OPENGL_PLUGIN
