// LensSink.h: a recording sink of the lens control agent's callbacks.
#ifndef ZT_AGENTS_LENSCONTROLAGENT_TESTS_LENSSINK_H
#define ZT_AGENTS_LENSCONTROLAGENT_TESTS_LENSSINK_H

#include "System/ILensControlAsync.h"

#include <string>

/// Lines "OnIrisAsync", "OnGetMagAsync 7", ... besides the recording sink's own.
template <class Recording>
class LensSinkOf : public Recording, public ILensControlAsync {
 public:
  void OnIrisAsync() override { this->Hear("OnIrisAsync"); }
  void OnFocusAsync() override { this->Hear("OnFocusAsync"); }
  void OnZoomAsync() override { this->Hear("OnZoomAsync"); }
  void OnStopAsync() override { this->Hear("OnStopAsync"); }
  void OnAutoFocusAsync() override { this->Hear("OnAutoFocusAsync"); }
  void OnAutoIrisAsync() override { this->Hear("OnAutoIrisAsync"); }
  void OnGetMaxAOVAsync(unsigned short aovMax) override {
    this->Hear("OnGetMaxAOVAsync " + std::to_string(aovMax));
  }
  void OnSetMagAsync() override { this->Hear("OnSetMagAsync"); }
  void OnGetMagAsync(unsigned short v) override { this->Hear("OnGetMagAsync " + std::to_string(v)); }
  void OnSetMaxMagAsync() override { this->Hear("OnSetMaxMagAsync"); }
  void OnGetMaxMagAsync(unsigned short v) override { this->Hear("OnGetMaxMagAsync " + std::to_string(v)); }
  void OnGetMaxOpticalMagAsync(unsigned short v) override {
    this->Hear("OnGetMaxOpticalMagAsync " + std::to_string(v));
  }
  void OnGetMaxDigitalMagAsync(unsigned short v) override {
    this->Hear("OnGetMaxDigitalMagAsync " + std::to_string(v));
  }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = ILensControlAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<ILensControlAsync*>(this); }
};

#endif
