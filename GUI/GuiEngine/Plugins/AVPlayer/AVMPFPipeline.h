// AVMPFPipeline.h: one media pipeline of a stream as the tile holds it: run and pause.
#ifndef ZT_AVPLAYER_AVMPFPIPELINE_H
#define ZT_AVPLAYER_AVMPFPIPELINE_H

#include "AVCount.h"

#include "System/AVPlayer.h"

#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/RkAutoRef.h"

/// Holds its pipeline while the tile holds it; a pipeline the stream has since stopped and
/// dropped only goes with the last release. A failing media call throws a CRkException of the
/// catalogue "GUI/MsgGUIGen".
class CAVMPFPipeline : public IAVMPFPipeline {
 public:
  explicit CAVMPFPipeline(RkAutoRef<MPF::IPipeline> pipeline);
  ZT_AVPLAYER_COUNTED

  void Run(float speed) override;
  void Pause() override;

 private:
  ~CAVMPFPipeline() = default;

  CAVCount m_count;
  const RkAutoRef<MPF::IPipeline> m_pipeline;
};

#endif
