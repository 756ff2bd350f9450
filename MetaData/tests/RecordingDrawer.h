// RecordingDrawer.h: a drawer that writes every drawing call down as a line of text, for the tests.
#ifndef STREAMMETADATA_TESTS_RECORDINGDRAWER_H
#define STREAMMETADATA_TESTS_RECORDINGDRAWER_H

#include "StreamMetadata/MetaDataRenderer.h"

#include <cstdio>
#include <string>
#include <vector>

class RecordingDrawer : public VarnoAPI::MetaDataRenderer {
 public:
  void BeginDraw() override { calls.push_back("begin"); }
  void EndDraw() override { calls.push_back("end"); }
  VarnoAPI::_VECTOR TransformVectorForDisplay(const VarnoAPI::_VECTOR& v) override {
    return VarnoAPI::_VECTOR{v.x + shift, v.y, v.z};
  }
  void DrawLine(const VarnoAPI::_VECTOR& a, const VarnoAPI::_VECTOR& b, VarnoAPI::_COLOR c) override {
    calls.push_back("line " + V(a) + " " + V(b) + " " + C(c));
  }
  void DrawRectangle(const VarnoAPI::_VECTOR& a, const VarnoAPI::_VECTOR& b, VarnoAPI::_COLOR c,
                     bool filled) override {
    calls.push_back("rect " + V(a) + " " + V(b) + " " + C(c) + (filled ? " filled" : " open"));
  }
  void DrawPolygon(VarnoAPI::_VECTOR* points, unsigned int count, VarnoAPI::_COLOR edge, VarnoAPI::_COLOR c,
                   bool filled) override {
    std::string s = "poly " + std::to_string(count);
    for (unsigned int i = 0; i < count; ++i) s += " " + V(points[i]);
    calls.push_back(s + " edge " + C(edge) + " " + C(c) + (filled ? " filled" : " open"));
  }
  void DrawText(const std::string& text, const VarnoAPI::_VECTOR& at, VarnoAPI::_COLOR c) override {
    calls.push_back("text '" + text + "' " + V(at) + " " + C(c));
  }

  /// The drawing calls only, without begin and end.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const std::string& s : calls) {
      if (s != "begin" && s != "end") out.push_back(s);
    }
    return out;
  }

  static std::string V(const VarnoAPI::_VECTOR& v) {
    char text[64];
    std::snprintf(text, sizeof(text), "(%g,%g)", static_cast<double>(v.x), static_cast<double>(v.y));
    return text;
  }
  static std::string C(VarnoAPI::_COLOR c) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", static_cast<unsigned int>(c.value));
    return text;
  }

  std::vector<std::string> calls;
  float shift = 0;
};

#endif
