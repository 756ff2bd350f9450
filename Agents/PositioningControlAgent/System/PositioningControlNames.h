// PositioningControlNames.h: the action and argument names of the PositioningControl service.
#ifndef ZT_AGENTS_POSITIONINGCONTROLNAMES_H
#define ZT_AGENTS_POSITIONINGCONTROLNAMES_H

namespace POSITIONING_CONTROL {

// Type and version also show up in the control path of a velocity datagram, which ends in
// "PositioningControl-1".
constexpr const char* SERVICE_TYPE = "PositioningControl";
constexpr const char* SERVICE_VERSION = "1";

// These names travel to the device as they are spelled here, and the network test scripts its
// replies under the same literals.
constexpr const char* ACT_NAME_SET_POSITION = "SetPosition";
constexpr const char* ACT_NAME_GET_POSITION = "GetPosition";
constexpr const char* ACT_NAME_SET_POSITION_EVENT_INTERVAL = "SetPositionEventInterval";
constexpr const char* ACT_NAME_GET_POSITION_EVENT_INTERVAL = "GetPositionEventInterval";
constexpr const char* ACT_NAME_SET_POSITION_LIMITS = "SetPositionLimits";
constexpr const char* ACT_NAME_GET_POSITION_LIMITS = "GetPositionLimits";
constexpr const char* ACT_NAME_SET_VELOCITY = "SetVelocity";
constexpr const char* ACT_NAME_GET_VELOCITY = "GetVelocity";
constexpr const char* ACT_NAME_SET_VELOCITY_LIMITS = "SetVelocityLimits";
constexpr const char* ACT_NAME_GET_VELOCITY_LIMITS = "GetVelocityLimits";
// No agent method bears this name: InitializeUDPSync and InitializeUDPAsync send it to learn where
// the velocity channel goes.
constexpr const char* ACT_NAME_GET_VELOCITY_URL = "GetVelocityURL";
constexpr const char* ACT_NAME_INITIALIZE_POSITION = "InitializePosition";
constexpr const char* ACT_NAME_VIEW_OBJECT = "ViewObject";

// Shared by SetPosition, GetPosition, InitializePosition and ViewObject, so a change here reaches
// all four.
constexpr const char* PAR_NAME_POSITION = "position";
constexpr const char* PAR_NAME_POSITION_EVENT_INTERVAL = "positionEventInterval";
constexpr const char* PAR_NAME_POSITION_LIMITS = "positionLimits";
constexpr const char* PAR_NAME_VELOCITY = "velocity";
constexpr const char* PAR_NAME_VELOCITY_LIMITS = "velocityLimits";
constexpr const char* PAR_NAME_VELOCITY_URL = "velocityURL";
constexpr const char* PAR_NAME_RADIUS = "radius";

/// Value types of the replies in the types factory.
constexpr int OBJECT_ID_AXIS_PARAMETERS = 130;
// The id must fit the class the created object is cast to: the test's NewValue uses an unchecked
// static_cast, so 130 with AxisLimits would compile and misbehave.
constexpr int OBJECT_ID_AXIS_LIMITS = 140;

}  // namespace POSITIONING_CONTROL

#endif
