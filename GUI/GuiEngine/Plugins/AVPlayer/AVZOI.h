// AVZOI.h: a further picture of a stream: a renderer object of its own in the video pipeline.
#ifndef ZT_AVPLAYER_AVZOI_H
#define ZT_AVPLAYER_AVZOI_H

#include "AVCount.h"
#include "AVStreamParams.h"
#include "PipelineBuilder.h"

#include "System/AVPlayer.h"
#include "System/ZtAutoRef.h"

#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/RkAutoRef.h"

#include <QMap>
#include <QMutex>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class CAVZOI;

/// The zones of a stream that their holders still keep: a stop, or a replaced pipeline, takes their
/// pictures off the surface while the holders keep the objects. Each zone leaves it on its deletion.
struct AVZoneList {
  QMutex mutex;
  std::vector<CAVZOI*> zones;
};

/// A renderer object added to a built video pipeline, fed by an output of the replicator of its own,
/// beside the main picture's renderer and the frame tap. It draws into a rectangle of the render
/// surface (every renderer object of a screen shares the device's one window there). The pipeline
/// is paused for the change when it runs, and runs again at the stream's speed. The last release
/// takes the object out again; the main picture keeps drawing. GUI thread.
class CAVZOI : public IAVZOI {
 public:
  /// The new picture with one reference. Throws a CRkException and leaves the pipeline as it was.
  static CAVZOI* Attach(CAVStreamParams* params, MPF::IPipeline* pipeline,
                        const AVRendererPlacement& placement,
                        const std::shared_ptr<AVZoneList>& list = nullptr);

  ZT_AVPLAYER_COUNTED

  void SetZoom(double* left, double* top, double* right, double* bottom) override;
  void Resize(int left, int top, int width, int height) override;
  void RepaintLastFrame() override;

  /// Takes the renderer out of the pipeline (once; later calls do nothing). Never throws.
  void Detach();
  /// The renderer object's name in the pipeline.
  const std::string& Name() const { return m_name; }

 private:
  CAVZOI(CZtAutoRef<CAVStreamParams> params, RkAutoRef<MPF::IPipeline> pipeline,
         RkAutoRef<MPF::IMediaObject> renderer, RkAutoRef<MPF::ILink> output, std::string name);
  ~CAVZOI();
  void Set(const QMap<QString, QString>& values);

  CAVCount m_count;
  QMutex m_mutex;
  const CZtAutoRef<CAVStreamParams> m_params;
  RkAutoRef<MPF::IPipeline> m_pipeline;
  RkAutoRef<MPF::IMediaObject> m_renderer;
  RkAutoRef<MPF::ILink> m_output;
  const std::string m_name;
  std::weak_ptr<AVZoneList> m_list;
};

/// Sets `values` on a media object in one batch; a media exception becomes a CRkException naming
/// `what`. The batch is ended on every path: a renderer holds its parameter lock until then.
void AVSetObjectParams(MPF::IMediaObject* object, const char* what, const QMap<QString, QString>& values);

/// The four values of a source window, checked: each within 0.0 to 1.0 and left below right, top
/// below bottom; throws an invalid-argument CRkException naming `op` otherwise.
QMap<QString, QString> AVZoomParams(const double* left, const double* top, const double* right,
                                    const double* bottom, const char* op);

/// The rectangle of a picture, checked: no negative size; throws an invalid-argument CRkException
/// naming `op` otherwise.
QMap<QString, QString> AVRectParams(int left, int top, int width, int height, const char* op);

#endif
