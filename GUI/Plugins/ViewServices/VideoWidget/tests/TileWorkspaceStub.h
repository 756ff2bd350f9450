// TileWorkspaceStub.h: the workspace plug-in's names and every operation answered with nothing, for
// the tile's stand-in workspaces, and the test hosts' base that also counts the references taken.
#ifndef ZT_VIDEOTILE_TESTS_TILEWORKSPACESTUB_H
#define ZT_VIDEOTILE_TESTS_TILEWORKSPACESTUB_H

#include "System/MediaWorkspace.h"

/// The workspace plug-in "MediaWorkspace" with no workspaces: every operation does nothing and
/// answers none, zero or false. The stand-in plug-in keeps the plug-in's own reference count.
class TileWorkspaceDefaults : public CMediaWorkspace {
 public:
  QString GetPluginName() override { return QStringLiteral("MediaWorkspace"); }
  QString GetPluginType() override { return QStringLiteral("Workspace"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // Only the main view calls these.
  void Initialize(QWidget* /*parent*/, QWidget* /*tabWidget*/) override {}
  CWorkspaceData* GetWorkspace(const QString& /*name*/) override { return nullptr; }
  void RemoveWorkspaceFromFile(const QString& /*configFile*/) override {}
  void CreateNewWorkspace(const QString& /*name*/, const QString& /*layout*/,
                          const QString& /*icon*/) override {}
  void SaveConfiguration() override {}
  void ExitMainWindow(QWidget* /*unused*/) override {}
  void TabChanged(QWidget* /*page*/) override {}
  bool FullScreenSlot() override { return false; }
  bool QuadScreenSlot() override { return false; }
  bool NineScreenSlot() override { return false; }
  bool SixteenScreenSlot() override { return false; }
  bool Custom1x5Slot() override { return false; }
  bool Custom1x12Slot() override { return false; }
  bool Custom2x8Slot() override { return false; }
  bool Custom4x3Slot() override { return false; }
  bool Custom3x2Slot() override { return false; }

  // The tile's operations.
  CWorkspaceData* GetWorkspaceDataForVW(QWidget* /*tile*/) override { return nullptr; }
  void ShowScreen(QString /*layout*/) override {}
  void ShowFullScreen(QString /*deviceName*/, IZtMediaWidget* /*tile*/) override {}
  bool ShowStandardScreenMode() override { return false; }
  void MoveToNextWorkspace() override {}
  void MoveToPreviousWorkspace() override {}
  unsigned int GetWorkspaceCount() override { return 0; }
  ZtPtrList<CWorkspaceData>* GetWorkspaceList() override { return nullptr; }
  unsigned int GetRecordedStreamsCount() override { return 0; }
  unsigned int GetLiveStreamsCount() override { return 0; }
  bool GetHitMaxRecordedStreams() override { return false; }
  bool GetHitMaxLiveStreams() override { return false; }
  void Exporting(int /*bExporting*/) override {}
};

/// The workspace a test hands the stand-in plug-in: `held` is the references taken on the plug-in
/// less those given back, so 0 once every call gave it back. A test overrides what it records.
class TileWorkspaceStub : public TileWorkspaceDefaults {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return held += n; }
  RK_INT32 Release(RK_INT32 n) override { return held += n; }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }

  RK_INT32 held = 0;
};

#endif
