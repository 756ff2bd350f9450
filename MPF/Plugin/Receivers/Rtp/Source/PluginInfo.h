// PluginInfo.h: the identity of the plain RTP receiver plug-in and the events its object raises.
#ifndef VARNO_RECEIVER_RTP_PLUGIN_PLUGININFO_H
#define VARNO_RECEIVER_RTP_PLUGIN_PLUGININFO_H

#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_RECEIVER_RTP_PLUGIN {

// Gives the plug-in and its media object separate class ids and turns the pipeline's event ids
// into the codes this receiver raises. The ReceiverMediaObject constructor hands kObjectClassName
// and kModuleId to its base class and registers the eight event codes; kModuleId also marks the
// errors the object throws. All values are fixed at compile time, so there is no shared state and
// no order of use.
constexpr char kPluginName[] = "Varno Receiver RTP Plugin";
constexpr _RK_UUID kClsIdReceiverRtp = MPF_SDK::MakeUuid("C40EA71D-4913-4684-8B6A-86B19BE845F1");
constexpr _RK_UUID kClsIdReceiverRtpObject = MPF_SDK::MakeUuid("21C83EBF-4AB0-4812-BE88-9C7AF8C2EEDA");
constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Receivers/Rtp";
constexpr char kObjectDescription[] =
    "VarnoReceiverRtpPlugin: RtpMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_INPUT_SOURCE";
constexpr char kObjectClassName[] = "VARNO_RECEIVER_RTP_PLUGIN::ReceiverMediaObject";

constexpr uint32_t FRAME_RECEIVED_EVENT = MPF::MakeEventCode(MPF::EVT_ID_FRAME_RECEIVED);
constexpr uint32_t FRAME_LOST_EVENT = MPF::MakeEventCode(MPF::EVT_ID_FRAME_LOST);
constexpr uint32_t PACKET_LOST_EVENT = MPF::MakeEventCode(MPF::EVT_ID_PACKET_LOST);
constexpr uint32_t PACKET_OUT_OF_ORDER_EVENT = MPF::MakeEventCode(MPF::EVT_ID_PACKET_OUT_OF_ORDER);
constexpr uint32_t MAX_PACKET_QUEUE_SIZE_EVENT = MPF::MakeEventCode(MPF::EVT_ID_MAX_PACKET_QUEUE_SIZE_EVENT);
constexpr uint32_t MISSING_PACKET_EVENT = MPF::MakeEventCode(MPF::EVT_ID_MISSING_PACKET_EVENT);
constexpr uint32_t STOPPED_RECEIVING_PACKETS_EVENT =
    MPF::MakeEventCode(MPF::EVT_ID_STOPPED_RECEIVING_PACKETS);
constexpr uint32_t LOW_LATENCY_MODE = MPF::MakeEventCode(MPF::EVT_ID_LOW_LATENCY_MODE);

// A renumbered id or a changed MakeEventCode stops the build here instead of reaching listeners
// that know these numbers. A code added above needs its own term here and its own entry in the
// constructor's list of supported events.
static_assert(FRAME_RECEIVED_EVENT == 0x40000 && FRAME_LOST_EVENT == 0xC0000 &&
                  PACKET_LOST_EVENT == 0xB0000 && PACKET_OUT_OF_ORDER_EVENT == 0xD0000 &&
                  MAX_PACKET_QUEUE_SIZE_EVENT == 0x120000 && MISSING_PACKET_EVENT == 0x130000 &&
                  STOPPED_RECEIVING_PACKETS_EVENT == 0x1E0000 && LOW_LATENCY_MODE == 0x250000,
              "the event codes are the pipeline's contract");

}  // namespace VARNO_RECEIVER_RTP_PLUGIN

#endif
