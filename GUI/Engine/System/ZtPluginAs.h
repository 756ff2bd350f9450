// ZtPluginAs.h: a plug-in got from the factory, held with its reference and reached as one of the
// interfaces of its caller's level.
#ifndef ZT_GUIENGINE_ZTPLUGINAS_H
#define ZT_GUIENGINE_ZTPLUGINAS_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

/// Owns one reference to a plug-in while it is not empty and gives it back with `Release(-1)` when
/// cleared, reassigned or destroyed; the plug-in is reached as `I`, found with dynamic_cast, so the
/// plug-in's own class and its type information stay in its library. A plug-in that is not an `I`
/// is given back at once and the holder stays empty: a caller takes it as missing. Not guarded: one
/// holder is used by one thread at a time.
template <class I>
class CZtPluginAs {
 public:
  CZtPluginAs() = default;
  ~CZtPluginAs() { Clear(); }
  CZtPluginAs(const CZtPluginAs&) = delete;
  CZtPluginAs& operator=(const CZtPluginAs&) = delete;

  /// Adopts the caller's reference to `plugin` (null allowed).
  CZtPluginAs& operator=(IZtPlugin* plugin) {
    Clear();
    m_typed = dynamic_cast<I*>(plugin);
    if (m_typed != nullptr)
      m_plugin = plugin;
    else if (plugin != nullptr)
      plugin->Release(-1);
    return *this;
  }

  I* operator->() const { return m_typed; }
  I* Raw() const { return m_typed; }
  RK_BOOL IsEmpty() const { return m_typed == nullptr ? 1 : 0; }
  void Clear() {
    IZtPlugin* plugin = m_plugin;
    m_plugin = nullptr;
    m_typed = nullptr;
    if (plugin != nullptr) plugin->Release(-1);
  }

 private:
  IZtPlugin* m_plugin = nullptr;
  I* m_typed = nullptr;
};

#endif
