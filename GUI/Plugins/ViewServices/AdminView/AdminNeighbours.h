// AdminNeighbours.h: the plug-ins of other deliverables that the administration reaches by name
// through the factory: the holder of a plug-in reached through an interface of its own (the users and
// devices tabs, the schedules' entry editors, the on-screen keyboard). The paired-list helper comes
// with its own interface header, and so does the tree helper (TreeViewWidget.h, where it is asked).
#ifndef ZT_ADMINVIEW_ADMINNEIGHBOURS_H
#define ZT_ADMINVIEW_ADMINNEIGHBOURS_H

#include "System/ListViewPairHndlr.h"
#include "System/ZtPlugin.h"
#include "System/ZtAutoRef.h"
#include "System/ZtViewService.h"

#include <QObject>
#include <QString>
#include <QStringList>

/// The plug-in as `T`, which it is known to be, or null (a static conversion).
template <class T>
T* AdminNeighbour(IZtPlugin* plugin) {
  return static_cast<T*>(plugin);
}

/// One reference to a plug-in and the plug-in as its interface `I`, found by dynamic_cast (the
/// interface's type information is each module's own copy, compared by name). Empty while the
/// plug-in is missing or is not an `I`; such a plug-in is given back at once. GUI thread.
template <class I>
class CAdminPluginAs {
 public:
  CAdminPluginAs() = default;
  CAdminPluginAs(const CAdminPluginAs&) = delete;
  CAdminPluginAs& operator=(const CAdminPluginAs&) = delete;

  /// Adopts the caller's reference to `plugin`, null for none.
  CAdminPluginAs& operator=(IZtPlugin* plugin) {
    I* facet = plugin != nullptr ? dynamic_cast<I*>(plugin) : nullptr;
    m_facet = nullptr;
    m_plugin = facet != nullptr ? plugin : nullptr;
    if (facet == nullptr && plugin != nullptr) plugin->Release(-1);
    m_facet = facet;
    return *this;
  }
  RK_BOOL IsEmpty() const { return m_facet == nullptr ? 1 : 0; }
  I* operator->() const { return m_facet; }

 private:
  CZtAutoRef<IZtPlugin> m_plugin;
  I* m_facet = nullptr;
};

#endif
