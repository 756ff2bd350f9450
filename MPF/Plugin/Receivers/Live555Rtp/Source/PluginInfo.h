// PluginInfo.h: the identity of the RTSP receiver plug-in and the events its object raises.
#ifndef VARNO_RECEIVER_LIVE555_RTP_PLUGIN_PLUGININFO_H
#define VARNO_RECEIVER_LIVE555_RTP_PLUGIN_PLUGININFO_H

#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

// Gives the plug-in its names, class ids and event codes as compile-time constants, so that the
// description table, the object creation and the event notifications all use the same values.
constexpr char kPluginName[] = "Varno Receiver Live555 RTP Plugin";
constexpr _RK_UUID kClsIdReceiverLive555 = MPF_SDK::MakeUuid("05D514BB-4957-4B6F-A2AE-CB805EE790F2");
// The id CreateObject answers to, through the description table; the plug-in itself registers
// under kClsIdReceiverLive555, so the two can't be swapped.
constexpr _RK_UUID kClsIdReceiverLive555Object = MPF_SDK::MakeUuid("03F699A0-CBA8-11DD-AD8B-0800200C9A66");
constexpr _RK_UUID kClsIdLive555Consumer = MPF_SDK::MakeUuid("3387C260-75BB-44B4-8C0E-E2275815FAE1");
// Joined by the compiler from two adjacent literals, which works only while RK_MODULE_ID_PREFIX is
// itself a string literal.
constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Receivers/Live555Rtp";
constexpr char kObjectDescription[] =
    "VarnoReceiverLive555Rtp: Live555RtpMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_INPUT_SOURCE";
constexpr char kObjectClassName[] = "VARNO_RECEIVER_LIVE555_RTP_PLUGIN::ReceiverLive555MediaObject";

// These are plain codes; the media object wraps them with MPF::MakeEvent when it declares or
// raises them.
constexpr uint32_t FRAME_RECEIVED_EVENT = MPF::MakeEventCode(MPF::EVT_ID_FRAME_RECEIVED);
constexpr uint32_t FRAME_LOST_EVENT = MPF::MakeEventCode(MPF::EVT_ID_FRAME_LOST);
constexpr uint32_t PACKET_LOST_EVENT = MPF::MakeEventCode(MPF::EVT_ID_PACKET_LOST);
constexpr uint32_t MAX_FRAME_QUEUE_SIZE_EVENT = MPF::MakeEventCode(MPF::EVT_ID_MAX_FRAME_QUEUE_SIZE_EVENT);
constexpr uint32_t END_OF_STREAM_EVENT = MPF::MakeEventCode(MPF::EVT_ID_END_OF_STREAM_EVENT);
constexpr uint32_t STOPPED_RECEIVING_PACKETS_EVENT =
    MPF::MakeEventCode(MPF::EVT_ID_STOPPED_RECEIVING_PACKETS);

// Stops the build if an event id or MakeEventCode changes a value: FRAME_LOST_EVENT, for one, must
// come out as 0xC0000. An event added above is covered only once it is added here too.
static_assert(FRAME_RECEIVED_EVENT == 0x40000 && FRAME_LOST_EVENT == 0xC0000 &&
                  PACKET_LOST_EVENT == 0xB0000 && MAX_FRAME_QUEUE_SIZE_EVENT == 0x1A0000 &&
                  END_OF_STREAM_EVENT == 0x1C0000 && STOPPED_RECEIVING_PACKETS_EVENT == 0x1E0000,
              "the event codes are the pipeline's contract");

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN

#endif
