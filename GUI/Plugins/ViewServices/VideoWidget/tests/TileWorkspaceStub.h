// TileWorkspaceStub.h: the workspace plug-in's operations that only the main view calls, answered
// with nothing, for the tile's stand-in workspaces.
#ifndef ZT_VIDEOTILE_TESTS_TILEWORKSPACESTUB_H
#define ZT_VIDEOTILE_TESTS_TILEWORKSPACESTUB_H

#include "System/MediaWorkspace.h"

class TileWorkspaceStub : public CMediaWorkspace {
 public:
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
};

#endif
