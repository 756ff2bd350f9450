// TileWorkspaceStub.h: the workspace plug-in's names and every operation answered with nothing, for
// the tile's stand-in workspaces, and the test hosts' base that also counts the references taken.
#ifndef ZT_VIDEOTILE_TESTS_TILEWORKSPACESTUB_H
#define ZT_VIDEOTILE_TESTS_TILEWORKSPACESTUB_H

#include "System/MediaWorkspace.h"

/// The workspace plug-in "MediaWorkspace" with no workspaces: every operation does nothing and
/// answers none, zero or false. The stand-in plug-in keeps the plug-in's own reference count.
class TileWorkspaceDefaults : public CMediaWorkspace {
 public:
  /// The plug-in's list only borrows the test's records.
  ~TileWorkspaceDefaults() override { Unlist(); }

  QString GetPluginName() override { return QStringLiteral("MediaWorkspace"); }
  QString GetPluginType() override { return QStringLiteral("Workspace"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // Only the main view calls these.
  void Initialize(QWidget* /*parent*/, QWidget* /*tabWidget*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*unused*/) override {}

  unsigned int GetWorkspaceCount() override { return static_cast<unsigned int>(list.count()); }

  /// Shows `records` as the plug-in's workspace list, which the tile reads directly; the records
  /// stay the test's.
  void Show(const ZtPtrList<CWorkspaceData>& records) {
    Unlist();
    for (int i = 0; i < records.count(); ++i) m_pWorkspaces.append(records.at(i));
  }
  void Unlist() {
    while (m_pWorkspaces.count() > 0) m_pWorkspaces.take(m_pWorkspaces.count() - 1);
  }

  /// The test's records, in the board's order.
  ZtPtrList<CWorkspaceData> list;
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
