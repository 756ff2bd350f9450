// FixtureProbe.h: what the fixture plug-in hands its host: an object reached only through its vtable.
#ifndef RKFOUNDATION_TESTS_FIXTUREPROBE_H
#define RKFOUNDATION_TESTS_FIXTUREPROBE_H

namespace RK_BASE {
class RkException;
}

/// Stands in for the plug-in interfaces that do not exist yet.
class FixtureProbe {
 public:
  /// Throws an RkException from inside the plug-in.
  virtual void Raise() = 0;
  virtual void Release() = 0;

 protected:
  virtual ~FixtureProbe() = default;
};

/// The plug-in entry points as the framework calls them.
typedef void* (*LoadPluginFn)(void* host, RK_BASE::RkException** error);
typedef void (*UnloadPluginFn)();

#endif
