// AVMPFPipeline.cpp: one media pipeline of a stream as the tile holds it: run and pause.
#include "AVMPFPipeline.h"

#include "PipelineBuilder.h"

#include "MPF/SDK/IMediaObject.h"

#include <utility>

CAVMPFPipeline::CAVMPFPipeline(RkAutoRef<MPF::IPipeline> pipeline) : m_pipeline(std::move(pipeline)) {}

void CAVMPFPipeline::Run(float speed) {
  AVMediaCall("Run", [&] {
    RkAutoRef<MPF::IMediaControl> control;
    control.Query(m_pipeline.RawPtr());
    control->Run(speed);
  });
}

void CAVMPFPipeline::Pause() {
  AVMediaCall("Pause", [&] {
    RkAutoRef<MPF::IMediaControl> control;
    control.Query(m_pipeline.RawPtr());
    control->Pause();
  });
}
