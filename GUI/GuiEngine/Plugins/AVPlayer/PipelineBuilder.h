// PipelineBuilder.h: a pipeline of the player's templates, filled with the objects a stream brings.
#ifndef ZT_AVPLAYER_PIPELINEBUILDER_H
#define ZT_AVPLAYER_PIPELINEBUILDER_H

#include "AVStreamParams.h"
#include "FrameTap.h"

#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/RkAutoRef.h"

class QWidget;

#include <functional>
#include <string>

/// Runs a media framework call; a media exception becomes a CRkException of the catalogue
/// "GUI/MsgGUIGen" naming `what`.
void AVMediaCall(const char* what, const std::function<void()>& call);

/// Where a renderer object draws on the render surface: a rectangle in the surface's pixels (a
/// width of 0 takes the whole surface) and the source window, 0.0 to 1.0 each way.
struct AVRendererPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  double window[4] = {0.0, 0.0, 1.0, 1.0};
  double aspect = 0.0;  ///< width over height of the picture; 0 takes the frame's
  bool keepAspect = true;
};

/// A renderer object of the OpenGL renderer on `surface`'s native window, placed in one batch.
/// Null when the framework has no video renderer device; throws a media exception.
RkAutoRef<MPF::IMediaObject> AVMakeRenderer(MPF::IFramework* framework, QWidget* surface,
                                            const AVRendererPlacement& placement);

/// Builds the pipeline of `params`' template: the receiver its session names, and for video the
/// renderer on the render surface's window and the player's frame tap (handed back in `tap`).
/// Throws a CRkException; nothing is left built.
RkAutoRef<MPF::IPipeline> AVBuildPipeline(CAVStreamParams* params, RkAutoRef<CAVFrameTap>* tap);

#endif
