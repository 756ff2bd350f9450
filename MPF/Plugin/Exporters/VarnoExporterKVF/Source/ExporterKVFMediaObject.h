// ExporterKVFMediaObject.h: the media object that writes video and audio frames into one ".kvf" export file.
#ifndef KVFEXPORTER_EXPORTERKVFMEDIAOBJECT_H
#define KVFEXPORTER_EXPORTERKVFMEDIAOBJECT_H

#include "ExportShared.h"

#include "KvfWriter/DataUnits.h"
#include "KvfWriter/DynaFile.h"
#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/RkAutoRef.h"

#include <sys/timeb.h>

#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

namespace VARNO_EXPORTER_KVF_PLUGIN {

/// The object's parameters as the last completed batch left them.
struct KvfSettings {
  std::string fileName;
  std::string baseTempFileName;
  std::string userName;
  std::string videoFormat;
  std::string videoSecurityToken;
  long videoEndTime = 0;
  long audioEndTime = 0;
  bool videoExport = false;
  std::string videoUuid;
  std::string videoEncoderFriendlyName;
  std::string videoNvrFriendlyName;
  bool audioExport = false;
  std::string audioUuid;
  std::string audioEncoderFriendlyName;
  std::string audioNvrFriendlyName;
  std::string audioFormat;
  std::string audioSecurityToken;
  unsigned audioBitRate = 0;
  int totalClipNumber = 1;
  unsigned finalize = 0;
};

/// Video frames go straight into the export file; audio frames into a temporary file beside
/// it, appended with the trailer when the last clip has stopped. Parameters are set on the
/// caller's thread and take effect at the end of their batch; every hook runs on the worker.
class ExporterKVFMediaObject : public MPF_SDK::BaseMediaObject {
 public:
  ExporterKVFMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~ExporterKVFMediaObject() override;

  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  void EndParams() override;
  void ProcessRun() override;
  void ProcessStop() override;
  int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;

 private:
  KvfSettings Settings();
  void SetHeader();
  bool ExportFrame(MPF::IBuffer* buffer);
  bool ExportAudioFrame(MPF::IBuffer* buffer);
  CDataUnitVdcl* AddVdcl(const std::string& format);
  CDataUnitAdcl* AddAdcl(const std::string& format, unsigned bitRate);
  bool WriteAdat(CDataUnitAdat& record);
  void OpenAdatTempFile(const std::string& base);
  void CloseAdatTempFile();
  void RemoveAdatFile();
  bool AppendAdats(CDynaFile& file);
  void StopExport();
  void RemoveSideFiles();
  void _ProcessQueuedBuffers(bool timeEvents);
  void WriteFailed();
  timeb FrameTime(MPF::IBuffer* buffer);

  EXPORT_SHARED::BatchedSettings<KvfSettings> m_settings;
  KvfSettings m_header;  // the values the header was set up with

  CDynaFile m_file;
  CDynaFile m_adatFile;
  std::string m_adatName;
  DynaTime m_creationTime;
  CDataUnitSiof m_siof;
  CDataUnitAdat m_adat;
  CDataUnitVdat m_vdat;
  CDataUnitMnhd m_mnhd;
  CDataUnitIfof m_ifof;
  CDataUnitAfof m_afof;
  CDataUnitVtok m_vtok;
  CDataUnitAtok m_atok;
  std::list<CDataUnitVdcl> m_vdcls;
  std::list<CDataUnitAdcl> m_adcls;
  CDataUnitVdcl* m_vdcl = nullptr;
  CDataUnitAdcl* m_adclCurrent = nullptr;
  std::deque<RkAutoRef<MPF::IBuffer>> m_videoQueue;
  std::deque<RkAutoRef<MPF::IBuffer>> m_audioQueue;

  uint32_t m_videoFrames = 0;
  uint32_t m_audioFrames = 0;
  uint32_t m_clipsEnded = 0;
  bool m_headerSet = false;
  bool m_videoFinished = false;
  bool m_audioFinished = false;
  bool m_vdclWaiting = false;
  bool m_adclWaiting = false;
  bool m_keyFrameSeen = false;
  bool m_videoTokenSet = false;
  bool m_audioTokenSet = false;
  bool m_errorFound = false;
  bool m_sideFilesOpen = false;
  bool m_finalised = false;

  // The last parsed video frame.
  bool m_isKeyFrame = false;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  bool m_fixedRate = false;
  uint32_t m_ticksPerSecond = 0;
  uint16_t m_ticksPerFrame = 0;
};

}  // namespace VARNO_EXPORTER_KVF_PLUGIN

#endif
