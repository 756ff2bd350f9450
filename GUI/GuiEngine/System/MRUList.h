// MRUList.h: the session's workspaces in the order they were last used.
#ifndef ZT_GUIENGINE_MRULIST_H
#define ZT_GUIENGINE_MRULIST_H

#include "GuiEngineExport.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <mutex>

/// The workspaces, most recently used first. A workspace is listed once; one that is deleted
/// drops out. UpdateMRUList() moves to the front the workspace that holds the session's current
/// media widget; which workspace holds a widget is told by the holder test, by default "the
/// workspace is the widget or one of its ancestors". Any thread; the workspaces and widgets
/// themselves are made and deleted on the GUI thread.
class GUIENGINE_EXPORT CMRUList {
 public:
  using HolderTest = std::function<bool(QObject* workspace, QObject* widget)>;

  CMRUList() = default;
  CMRUList(const CMRUList&) = delete;
  CMRUList& operator=(const CMRUList&) = delete;

  /// Puts `workspace` first (moving it when listed); null is ignored.
  void AddWorkspaceToMRUList(QObject* workspace);
  void RemoveWorkspaceFromMRUList(QObject* workspace);
  /// The workspace holding the data store's current media widget goes first; without a current
  /// widget, or when no listed workspace holds it, the order stays.
  void UpdateMRUList();
  /// As above, for `widget`.
  void UpdateMRUList(QObject* widget);
  /// The workspace makers tell here how to find a tile's workspace; an empty test restores the
  /// default.
  void SetHolderTest(HolderTest test);

  /// The listed workspaces, most recent first.
  QList<QObject*> GetMRUList() const;
  /// The first of them, or null.
  QObject* GetMostRecent() const;

 private:
  static bool IsAncestor(QObject* workspace, QObject* widget);

  mutable std::mutex m_mutex;
  QList<QPointer<QObject>> m_list;
  HolderTest m_holderTest;
};

#endif
