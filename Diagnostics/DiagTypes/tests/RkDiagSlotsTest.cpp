// RkDiagSlotsTest.cpp: the table order of every diagnostic's own operations and of the per-entry
// classes, which other deliverables call through.
#include "System/RkDiagAlgorithms.h"
#include "System/RkDiagConfigButton.h"
#include "System/RkDiagDataLoss.h"
#include "System/RkDiagDriverFailure.h"
#include "System/RkDiagLinkSpeed.h"
#include "System/RkDiagNetInfo.h"
#include "System/RkDiagPacketLoss.h"
#include "System/RkDiagStorageFull.h"
#include "System/RkDiagStorageTime.h"
#include "System/RkDiagUps.h"
#include "System/RkDiagWifiErrors.h"
#include "System/RkDiagWifiLinkMargin.h"
#include "System/RkDiagWifiRssi.h"
#include "System/RkDiagWifiStats.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using zttest::SlotOf;

// The class-typed operators, by their full types (they overload the base's).
template <class T>
long AssignSlot() {
  return SlotOf(static_cast<T& (T::*)(const T&)>(&T::operator=));
}
template <class T>
long EqualSlot() {
  return SlotOf(static_cast<int (T::*)(const T&) const>(&T::operator==));
}
template <class T>
long NotEqualSlot() {
  return SlotOf(static_cast<int (T::*)(const T&) const>(&T::operator!=));
}

// A class's own operations fill the slots from `first` on, in this order.
void ExpectSlotsFrom(long first, std::initializer_list<long> slots) {
  long expected = first;
  for (long slot : slots) {
    EXPECT_EQ(slot, expected) << "own operation " << expected - first;
    ++expected;
  }
}

// Diagnostics: the base's 28 slots come first.
void ExpectDiagnosticSlots(std::initializer_list<long> slots) { ExpectSlotsFrom(28, slots); }
// Entries: the framework object's 9 slots come first.
void ExpectEntrySlots(std::initializer_list<long> slots) { ExpectSlotsFrom(9, slots); }

TEST(DiagSlotsTest, TheBaseEndsAtSlot27) {
  EXPECT_EQ(SlotOf(&CRkDiagnostic::FromXmlAux), 27);
  EXPECT_EQ(
      SlotOf(static_cast<CRkDiagnostic& (CRkDiagnostic::*)(const CRkDiagnostic&)>(&CRkDiagnostic::operator=)),
      9);
}

TEST(DiagSlotsTest, EventAndButtonDiagnostics) {
  using B = CRkDiagConfigButton;
  ExpectDiagnosticSlots({AssignSlot<B>(), EqualSlot<B>(), NotEqualSlot<B>(), SlotOf(&B::InAlarm),
                         SlotOf(&B::SetState), SlotOf(&B::GetState), SlotOf(&B::GetPrevState),
                         SlotOf(&B::DaInAlarm)});
  using D = CRkDiagDriverFailure;
  ExpectDiagnosticSlots(
      {SlotOf(&D::InAlarm), SlotOf(&D::SetName), SlotOf(&D::GetName), SlotOf(&D::DaInAlarm)});
  using L = CRkDiagDataLoss;
  ExpectDiagnosticSlots({SlotOf(&L::InAlarm), SlotOf(&L::DaInAlarm)});
  using F = CRkDiagStorageFull;
  ExpectDiagnosticSlots({AssignSlot<F>(), EqualSlot<F>(), NotEqualSlot<F>(), SlotOf(&F::SetInAlarm),
                         SlotOf(&F::InAlarm), SlotOf(&F::DaInAlarm)});
}

template <class T>
void ExpectMinimumSlots() {
  ExpectDiagnosticSlots({AssignSlot<T>(), EqualSlot<T>(), NotEqualSlot<T>(), SlotOf(&T::SetMin),
                         SlotOf(&T::GetMin), SlotOf(&T::SetCur), SlotOf(&T::GetCur), SlotOf(&T::InAlarm),
                         SlotOf(&T::DaInAlarm), SlotOf(&T::DthGet)});
}

TEST(DiagSlotsTest, ThresholdDiagnostics) {
  using P = CRkDiagPacketLoss;
  ExpectDiagnosticSlots({AssignSlot<P>(), EqualSlot<P>(), NotEqualSlot<P>(), SlotOf(&P::SetMax),
                         SlotOf(&P::GetMax), SlotOf(&P::SetCur), SlotOf(&P::GetCur), SlotOf(&P::InAlarm),
                         SlotOf(&P::DaInAlarm), SlotOf(&P::DthGet)});
  ExpectMinimumSlots<CRkDiagStorageTime>();
  ExpectMinimumSlots<CRkDiagLinkSpeed>();
}

TEST(DiagSlotsTest, UpsAndAlgorithms) {
  using U = CRkDiagUps;
  ExpectDiagnosticSlots({AssignSlot<U>(),
                         EqualSlot<U>(),
                         NotEqualSlot<U>(),
                         SlotOf(&U::SetUpsState),
                         SlotOf(&U::GetCurrentState),
                         SlotOf(&U::GetPreviousState),
                         SlotOf(&U::SetTimeRemaining),
                         SlotOf(&U::GetTimeRemaining),
                         SlotOf(&U::SetTimeRemainingThreshold),
                         SlotOf(&U::GetTimeRemainingThreshold),
                         SlotOf(&U::SetCapacityRemaining),
                         SlotOf(&U::GetCapacityRemaining),
                         SlotOf(&U::SetCapacityRemainingThreshold),
                         SlotOf(&U::GetCapacityRemainingThreshold),
                         SlotOf(&U::InAlarm),
                         SlotOf(&U::IsCharging),
                         SlotOf(&U::SetCharging),
                         SlotOf(&U::IsDischarging),
                         SlotOf(&U::SetDischarging),
                         SlotOf(&U::IsACpresent),
                         SlotOf(&U::SetACpresent),
                         SlotOf(&U::DaInAlarm)});
  using A = CRkDiagAlgorithms;
  ExpectDiagnosticSlots({AssignSlot<A>(), EqualSlot<A>(), NotEqualSlot<A>(), SlotOf(&A::InAlarm),
                         SlotOf(&A::SetCount), SlotOf(&A::SetState), SlotOf(&A::GetState),
                         SlotOf(&A::GetPrevState), SlotOf(&A::GetCount), SlotOf(&A::DaInAlarm),
                         SlotOf(&A::DAlgorithmGetState), SlotOf(&A::DAlgorithmGetPrevState),
                         SlotOf(&A::DAlgorithmGetCount)});
}

TEST(DiagSlotsTest, LinkDiagnosticsAndTheirEntries) {
  using R = CRkDiagWifiRssi;
  ExpectDiagnosticSlots({AssignSlot<R>(), EqualSlot<R>(), NotEqualSlot<R>(), SlotOf(&R::SetCount),
                         SlotOf(&R::GetCount), SlotOf(&R::SetRssi), SlotOf(&R::GetRssi), SlotOf(&R::SetMin),
                         SlotOf(&R::GetMin), SlotOf(&R::Get),
                         SlotOf(static_cast<void (R::*)(unsigned int)>(&R::Delete)), SlotOf(&R::InAlarm),
                         SlotOf(&R::AlarmStateChanged), SlotOf(&R::IsSet), SlotOf(&R::DaInAlarm)});
  using M = CRkDiagWifiLinkMargin;
  ExpectDiagnosticSlots({AssignSlot<M>(), EqualSlot<M>(), NotEqualSlot<M>(), SlotOf(&M::SetCount),
                         SlotOf(&M::GetCount), SlotOf(&M::SetMargin), SlotOf(&M::GetMargin),
                         SlotOf(&M::SetMin), SlotOf(&M::GetMin), SlotOf(&M::Get),
                         SlotOf(static_cast<void (M::*)(unsigned int)>(&M::Delete)), SlotOf(&M::InAlarm),
                         SlotOf(&M::AlarmStateChanged), SlotOf(&M::IsSet), SlotOf(&M::DaInAlarm)});
  using RR = RK_DIAG_WIFI_RSSI::CRkRadio;
  ExpectEntrySlots({AssignSlot<RR>(), EqualSlot<RR>(), NotEqualSlot<RR>(), SlotOf(&RR::SetRssi),
                    SlotOf(&RR::GetRssi), SlotOf(&RR::SetMin), SlotOf(&RR::GetMin), SlotOf(&RR::InAlarm),
                    SlotOf(&RR::AlarmStateChanged), SlotOf(&RR::ReportNeeded), SlotOf(&RR::IsSet),
                    SlotOf(&RR::Clear), SlotOf(&RR::ToXML), SlotOf(&RR::FromXML), SlotOf(&RR::DthGet),
                    SlotOf(&RR::DaInAlarm), SlotOf(&RR::ToXmlAux), SlotOf(&RR::FromXmlAux)});
  using MR = RK_DIAG_WIFI_LINK_MARGIN::CRkRadio;
  ExpectEntrySlots({AssignSlot<MR>(), EqualSlot<MR>(), NotEqualSlot<MR>(), SlotOf(&MR::SetMargin),
                    SlotOf(&MR::GetMargin), SlotOf(&MR::SetMin), SlotOf(&MR::GetMin), SlotOf(&MR::InAlarm),
                    SlotOf(&MR::AlarmStateChanged), SlotOf(&MR::ReportNeeded), SlotOf(&MR::IsSet),
                    SlotOf(&MR::Clear), SlotOf(&MR::ToXML), SlotOf(&MR::FromXML), SlotOf(&MR::DthGet),
                    SlotOf(&MR::DaInAlarm), SlotOf(&MR::ToXmlAux), SlotOf(&MR::FromXmlAux)});
}

TEST(DiagSlotsTest, CounterAndAddressDiagnosticsAndTheirEntries) {
  using E = CRkDiagWifiErrors;
  ExpectDiagnosticSlots({AssignSlot<E>(),          EqualSlot<E>(),
                         NotEqualSlot<E>(),        SlotOf(&E::SetCount),
                         SlotOf(&E::GetCount),     SlotOf(&E::SetCrcErrors),
                         SlotOf(&E::IncCrcErrors), SlotOf(&E::GetCrcErrors),
                         SlotOf(&E::SetPhyErrors), SlotOf(&E::IncPhyErrors),
                         SlotOf(&E::GetPhyErrors), SlotOf(&E::SetChErrors),
                         SlotOf(&E::IncChErrors),  SlotOf(&E::GetChErrors),
                         SlotOf(&E::SetBoErrors),  SlotOf(&E::IncBoErrors),
                         SlotOf(&E::GetBoErrors),  SlotOf(&E::SetResends),
                         SlotOf(&E::IncResends),   SlotOf(&E::GetResends),
                         SlotOf(&E::Get),          SlotOf(static_cast<void (E::*)(unsigned int)>(&E::Delete)),
                         SlotOf(&E::IsSet)});
  using ER = RK_DIAG_WIFI_ERRORS::CRkRadio;
  ExpectEntrySlots({AssignSlot<ER>(),          EqualSlot<ER>(),           NotEqualSlot<ER>(),
                    SlotOf(&ER::SetCrcErrors), SlotOf(&ER::IncCrcErrors), SlotOf(&ER::GetCrcErrors),
                    SlotOf(&ER::SetPhyErrors), SlotOf(&ER::IncPhyErrors), SlotOf(&ER::GetPhyErrors),
                    SlotOf(&ER::SetChErrors),  SlotOf(&ER::IncChErrors),  SlotOf(&ER::GetChErrors),
                    SlotOf(&ER::SetBoErrors),  SlotOf(&ER::IncBoErrors),  SlotOf(&ER::GetBoErrors),
                    SlotOf(&ER::SetResends),   SlotOf(&ER::IncResends),   SlotOf(&ER::GetResends),
                    SlotOf(&ER::IsSet),        SlotOf(&ER::Clear),        SlotOf(&ER::ToXML),
                    SlotOf(&ER::FromXML),      SlotOf(&ER::ToXmlAux),     SlotOf(&ER::FromXmlAux)});
  using S = CRkDiagWifiStats;
  ExpectDiagnosticSlots({AssignSlot<S>(), EqualSlot<S>(), NotEqualSlot<S>(), SlotOf(&S::SetCount),
                         SlotOf(&S::GetCount), SlotOf(&S::SetTxPackets), SlotOf(&S::IncTxPackets),
                         SlotOf(&S::GetTxPackets), SlotOf(&S::SetRxPackets), SlotOf(&S::IncRxPackets),
                         SlotOf(&S::GetRxPackets), SlotOf(&S::IsSet)});
  using SR = RK_DIAG_WIFI_STATS::CRkRadio;
  ExpectEntrySlots({AssignSlot<SR>(), EqualSlot<SR>(), NotEqualSlot<SR>(), SlotOf(&SR::GetTxPackets),
                    SlotOf(&SR::SetTxPackets), SlotOf(&SR::IncTxPackets), SlotOf(&SR::GetRxPackets),
                    SlotOf(&SR::SetRxPackets), SlotOf(&SR::IncRxPackets), SlotOf(&SR::IsSet),
                    SlotOf(&SR::Clear), SlotOf(&SR::ToXML), SlotOf(&SR::FromXML), SlotOf(&SR::ToXmlAux),
                    SlotOf(&SR::FromXmlAux)});
  using N = CRkDiagNetInfo;
  ExpectDiagnosticSlots({AssignSlot<N>(), EqualSlot<N>(), NotEqualSlot<N>(), SlotOf(&N::SetCount),
                         SlotOf(&N::GetCount), SlotOf(&N::SetIpAddr), SlotOf(&N::GetIpAddr),
                         SlotOf(&N::SetNetAddr), SlotOf(&N::GetNetAddr), SlotOf(&N::SetGwAddr),
                         SlotOf(&N::GetGwAddr), SlotOf(&N::SetMacAddr), SlotOf(&N::GetMacAddr),
                         SlotOf(static_cast<void (N::*)(unsigned int)>(&N::Delete)), SlotOf(&N::IsSet)});
  EXPECT_EQ(SlotOf(&N::Get), -1);  // not virtual
  using NR = RK_DIAG_NET_INFO::CRkNic;
  ExpectEntrySlots({AssignSlot<NR>(), EqualSlot<NR>(), NotEqualSlot<NR>(), SlotOf(&NR::SetIpAddr),
                    SlotOf(&NR::GetIpAddr), SlotOf(&NR::SetNetAddr), SlotOf(&NR::GetNetAddr),
                    SlotOf(&NR::SetGwAddr), SlotOf(&NR::GetGwAddr), SlotOf(&NR::SetMacAddr),
                    SlotOf(&NR::GetMacAddr), SlotOf(&NR::IsSet), SlotOf(&NR::Clear), SlotOf(&NR::ToXML),
                    SlotOf(&NR::FromXML), SlotOf(&NR::ToXmlAux), SlotOf(&NR::FromXmlAux)});
}

}  // namespace
