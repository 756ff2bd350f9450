// FixtureProbe.h: the identity of the framework's fixture plug-ins and the probe their objects answer, shared
// with the host test that loads them.
#ifndef MPF_FRAMEWORK_TESTS_HOST_FIXTUREPROBE_H
#define MPF_FRAMEWORK_TESTS_HOST_FIXTUREPROBE_H

#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/UuidLiteral.h"

#include <string>

namespace FW_FIXTURE {

/// Made by the first device of the two-device plug-in, its second device, and the plug-in
/// without devices.
inline constexpr _RK_UUID kClassShared = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-000000000001");
/// Made by the two-device plug-in's own factory.
inline constexpr _RK_UUID kClassProbe = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-000000000002");
/// Made by the first device only.
inline constexpr _RK_UUID kClassDeviceOne = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-000000000003");
inline constexpr _RK_UUID kDeviceOne = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-0000000000D1");
inline constexpr _RK_UUID kDeviceTwo = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-0000000000D2");

/// Media objects of the Media fixture plug-in: a source and a transform.
inline constexpr _RK_UUID kClassMediaSource = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-000000000011");
inline constexpr _RK_UUID kClassMediaTransform = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-000000000012");

/// What the Media fixture's objects tell their host: every call they received, in
/// order, and the sync time they last read.
class IMediaProbe : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-00000000BBBB");
    return kId;
  }

  /// The calls so far, each followed by a line break.
  virtual std::string Calls() = 0;
  /// Whether the object has joined a sync group and left none since.
  virtual int InSyncGroup() = 0;
};

/// What a fixture object offers its host.
class IFixtureProbe : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-00000000AAAA");
    return kId;
  }

  /// Who made the object: "Alpha/Device1", "Alpha/Device2", "Alpha", "Beta", "Gamma".
  virtual std::string Origin() = 0;
  /// Draws `count` buffers of `size` bytes through the plug-in's host, fills each whole
  /// and returns how many it got.
  virtual int DrawBuffers(int count, unsigned size) = 0;
  /// Arms a periodic timer of `clock` whose sink is the object itself.
  virtual void StartTimer(MPF::IReferenceClock* clock, unsigned long long interval) = 0;
  virtual void StopTimer() = 0;
  virtual int Notifications() = 0;
};

}  // namespace FW_FIXTURE

#endif
