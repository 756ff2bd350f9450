// PipelineBuilder.h: a pipeline of the player's templates, filled with the objects a stream brings.
#ifndef ZT_AVPLAYER_PIPELINEBUILDER_H
#define ZT_AVPLAYER_PIPELINEBUILDER_H

#include "AVStreamParams.h"
#include "FrameTap.h"

#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/RkAutoRef.h"

#include <functional>
#include <string>

/// Runs a media framework call; a media exception becomes a CRkException of the catalogue
/// "GUI/MsgGUIGen" naming `what`.
void AVMediaCall(const char* what, const std::function<void()>& call);

/// Builds the pipeline of `params`' template: the receiver its session names, and for video the
/// renderer on the render surface's window and the player's frame tap (handed back in `tap`).
/// Throws a CRkException; nothing is left built.
RkAutoRef<MPF::IPipeline> AVBuildPipeline(CAVStreamParams* params, RkAutoRef<CAVFrameTap>* tap);

#endif
