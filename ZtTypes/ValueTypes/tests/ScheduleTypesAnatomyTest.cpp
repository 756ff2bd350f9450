// ScheduleTypesAnatomyTest.cpp: what the schedule, script and tour types share: interface queries, counting
// and the order of their virtual operations.
#include "System/EventEntry.h"
#include "System/LoggableEvent.h"
#include "System/OfficerTour.h"
#include "System/OfficerTourStep.h"
#include "System/RecordSchedule.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/ScheduleVideoOutput.h"
#include "System/ScriptAction.h"
#include "System/ScriptActionList.h"
#include "System/ScriptArgument.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptQuery.h"
#include "System/ScriptSchedule.h"
#include "System/ScriptScheduleEntry.h"
#include "System/ScriptScheduleQuery.h"
#include "System/ZtScheduleItem.h"

#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>

using vttest::SlotOf;

namespace {

// The fixture holds no state. Each test makes its own object, since the object's life and
// reference count are part of what is checked.
template <class T>
class ScheduleTypesAnatomyTest : public ::testing::Test {};

using Types = ::testing::Types<OfficerTour, OfficerTourStep, RecordSchedule, ScheduleEntry, ScheduleQuery,
                               ScheduleVideoOutput, ScriptAction, ScriptActionList, ScriptArgument,
                               ScriptList, ScriptListObj, ScriptQuery, ScriptSchedule, ScriptScheduleEntry,
                               ScriptScheduleQuery, ZtScheduleItem, ZtScheduleItemCatalog>;
// Every test of the suite runs once for each type listed. A type added here needs a default
// constructor, a static Guid() and both interfaces, IZentorr and IXMLSerializable, as the test
// body uses them all.
TYPED_TEST_SUITE(ScheduleTypesAnatomyTest, Types);

}  // namespace

TYPED_TEST(ScheduleTypesAnatomyTest, QueriesAnswerByInterfaceWithoutAReference) {
  // A plain pointer is used because the test gives up the last reference itself. At that point
  // nothing else may still hold the object.
  TypeParam* object = new TypeParam();
  // The casts fix the expected addresses beforehand. With several base classes the parts of one
  // object can lie at different addresses, so a query must answer with the pointer to the right
  // part and not simply with the object's own.
  IZentorr* self = static_cast<IZentorr*>(object);
  IXMLSerializable* serializable = static_cast<IXMLSerializable*>(object);
  INTERFACE_ZT out = nullptr;
  // A missing place for the answer is refused with -9, even though the interface asked for is one
  // the object has.
  EXPECT_EQ(object->QueryInterface(IXMLSerializable::Guid(), nullptr), -9);
  // A default-made guid has its own code, -7, which keeps it apart from the -2 for a guid that the
  // object does not offer.
  EXPECT_EQ(object->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(object->QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, serializable);
  EXPECT_EQ(object->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, self);
  // The class's own guid is no interface to ask for. The pointer still holds the answer of the
  // query before, so the null shows that a failed query clears it.
  EXPECT_EQ(object->QueryInterface(TypeParam::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  // The query by number goes through a different overload and leads to the same part as the guid
  // of IXMLSerializable.
  EXPECT_EQ(object->QueryInterface(220, &out), 1);
  EXPECT_EQ(out, serializable);
  // The class guid serves to tell which class an object is, although QueryInterface has just
  // refused it.
  EXPECT_TRUE(object->ObjGuid().IsEqual(TypeParam::Guid()));
  EXPECT_EQ(object->GetObjId(), 0);
  // The count starts at 1 and three queries have succeeded. Had each taken a reference, this would
  // give 5 and not 2, so callers must not release a pointer they got from QueryInterface.
  EXPECT_EQ(object->AddRef(1), 2);
  EXPECT_EQ(object->Release(-1), 1);
  // The last reference destroys it and answers 0.
  EXPECT_EQ(object->Release(-1), 0);
}

// Users in other libraries call these operations through their slots, so
// their order is the interface.
TEST(ScheduleTypesSlotsTest, RecordingScheduleTypesKeepTheirOrder) {
  using O = ScheduleVideoOutput;
  // A new operation put in the middle would move every later one to another slot, and callers
  // built against the old order would reach the wrong function. The casts pick one overload each,
  // since the bare name would be ambiguous. The pair with two texts comes before the pair with
  // one, and the assignment operator is virtual and stands last.
  vttest::ExpectOwnSlots(
      {SlotOf(&O::Clear),
       SlotOf(static_cast<void (O::*)(const char*, const char*)>(&O::SetOutputURI)),
       SlotOf(static_cast<void (O::*)(std::string&, std::string&) const>(&O::GetOutputURI)),
       SlotOf(static_cast<void (O::*)(const char*)>(&O::SetOutputURI)),
       SlotOf(static_cast<std::string (O::*)() const>(&O::GetOutputURI)),
       SlotOf(&O::SetFriendlyName),
       SlotOf(&O::GetFriendlyName),
       SlotOf(&O::SetLocation),
       SlotOf(&O::GetLocation),
       SlotOf(&O::SetGroup),
       SlotOf(&O::GetGroup),
       SlotOf(&O::SetPreAlarm),
       SlotOf(&O::GetPreAlarm),
       SlotOf(&O::SetFormat),
       SlotOf(&O::GetFormat),
       SlotOf(&O::SetResolution),
       SlotOf(&O::GetResolution),
       SlotOf(&O::SetBitrate),
       SlotOf(&O::GetBitrate),
       SlotOf(&O::SetFramerate),
       SlotOf(&O::GetFramerate),
       SlotOf(&O::SetDuration),
       SlotOf(&O::GetDuration),
       SlotOf(&O::SetScript),
       SlotOf(&O::GetScript),
       SlotOf(&O::SetDeletionPriority),
       SlotOf(&O::GetDeletionPriority),
       SlotOf(&O::ToXML),
       SlotOf(&O::FromXML),
       SlotOf(&O::operator=)});
  using E = ScheduleEntry;
  // The order does not follow the subject throughout: ClearScheduleEvent comes after the two
  // schedule type operations and not beside the event's setter and getter. Sorting the
  // declarations by subject would break this list. As with the output, the virtual assignment
  // operator closes it.
  vttest::ExpectOwnSlots({SlotOf(&E::ClearEntry),
                          SlotOf(&E::SetEntryGroup),
                          SlotOf(&E::GetEntryGroup),
                          SlotOf(&E::SetEntryNumber),
                          SlotOf(&E::GetEntryNumber),
                          SlotOf(&E::SetStartDate),
                          SlotOf(&E::GetStartDate),
                          SlotOf(&E::SetEndDate),
                          SlotOf(&E::GetEndDate),
                          SlotOf(&E::SetDailyStartTime),
                          SlotOf(&E::GetDailyStartTime),
                          SlotOf(&E::SetDailyEndTime),
                          SlotOf(&E::GetDailyEndTime),
                          SlotOf(&E::AddDayOfWeek),
                          SlotOf(&E::GetDaysOfWeek),
                          SlotOf(&E::AddMonth),
                          SlotOf(&E::GetMonths),
                          SlotOf(&E::AddDayOfMonth),
                          SlotOf(&E::GetDaysOfMonth),
                          SlotOf(&E::SetScheduleEvent),
                          SlotOf(&E::GetScheduleEvent),
                          SlotOf(&E::SetScheduleType),
                          SlotOf(&E::GetScheduleType),
                          SlotOf(&E::ClearScheduleEvent),
                          SlotOf(&E::AddScheduleVideoOutput),
                          SlotOf(&E::GetScheduleVideoOutput),
                          SlotOf(&E::GetNumberOfScheduleVideoOutputs),
                          SlotOf(&E::ClearScheduleVideoOutputs),
                          SlotOf(&E::ToXML),
                          SlotOf(&E::FromXML),
                          SlotOf(&E::operator=)});
  using R = RecordSchedule;
  // No assignment operator appears in this list, unlike the entry's. The operations for single
  // header fields come before those that exchange the whole header, and the file operations come
  // before the XML ones.
  vttest::ExpectOwnSlots({SlotOf(&R::SetDeviceUDN),
                          SlotOf(&R::GetDeviceUDN),
                          SlotOf(&R::AddEntry),
                          SlotOf(&R::GetEntry),
                          SlotOf(&R::GetNumberOfEntries),
                          SlotOf(&R::SetQueryId),
                          SlotOf(&R::GetQueryId),
                          SlotOf(&R::SetNextEntry),
                          SlotOf(&R::GetNextEntry),
                          SlotOf(&R::SetTotalEntries),
                          SlotOf(&R::GetTotalEntries),
                          SlotOf(&R::SetResultURI),
                          SlotOf(&R::GetResultURI),
                          SlotOf(&R::SetPageHeader),
                          SlotOf(&R::GetPageHeader),
                          SlotOf(&R::ClearEntries),
                          SlotOf(&R::DeleteEntry),
                          SlotOf(&R::DeleteEntryGroup),
                          SlotOf(&R::GetSubCatalog),
                          SlotOf(&R::ToFile),
                          SlotOf(&R::FromFile),
                          SlotOf(&R::ToXML),
                          SlotOf(&R::FromXML)});
  using Q = ScheduleQuery;
  // It resembles the entry's list, but the slots do not match. The event has a getter and no
  // setter, there is no entry number or schedule type, and SetSelected and IsSelected come in
  // before the paging operations. A slot number taken from one class is therefore wrong for the
  // other.
  vttest::ExpectOwnSlots({SlotOf(&Q::ClearQuery),
                          SlotOf(&Q::SetEntryGroup),
                          SlotOf(&Q::GetEntryGroup),
                          SlotOf(&Q::SetStartDate),
                          SlotOf(&Q::GetStartDate),
                          SlotOf(&Q::SetEndDate),
                          SlotOf(&Q::GetEndDate),
                          SlotOf(&Q::SetDailyStartTime),
                          SlotOf(&Q::GetDailyStartTime),
                          SlotOf(&Q::SetDailyEndTime),
                          SlotOf(&Q::GetDailyEndTime),
                          SlotOf(&Q::AddDayOfWeek),
                          SlotOf(&Q::GetDaysOfWeek),
                          SlotOf(&Q::AddMonth),
                          SlotOf(&Q::GetMonths),
                          SlotOf(&Q::AddDayOfMonth),
                          SlotOf(&Q::GetDaysOfMonth),
                          SlotOf(&Q::GetScheduleEvent),
                          SlotOf(&Q::ClearScheduleEvent),
                          SlotOf(&Q::AddScheduleVideoOutput),
                          SlotOf(&Q::GetScheduleVideoOutput),
                          SlotOf(&Q::GetNumberOfScheduleVideoOutputs),
                          SlotOf(&Q::ClearScheduleVideoOutputs),
                          SlotOf(&Q::SetSelected),
                          SlotOf(&Q::IsSelected),
                          SlotOf(&Q::SetQueryId),
                          SlotOf(&Q::GetQueryId),
                          SlotOf(&Q::SetNextEntry),
                          SlotOf(&Q::GetNextEntry),
                          SlotOf(&Q::SetMaxEntries),
                          SlotOf(&Q::GetMaxEntries),
                          SlotOf(&Q::SetPageHeader),
                          SlotOf(&Q::GetPageHeader),
                          SlotOf(&Q::ToXML),
                          SlotOf(&Q::FromXML)});
}

// Each block checks one class by itself, with a short alias that is valid for this test alone. The
// same letter stands for other classes in the neighbouring tests, so a block copied between them
// needs its alias checked.
TEST(ScheduleTypesSlotsTest, ScriptTypesKeepTheirOrder) {
  using O = ScriptListObj;
  // Clear comes last here, after the XML operations, whereas the recording types that list a
  // clearing operation for the whole object have it first.
  vttest::ExpectOwnSlots({SlotOf(&O::SetName), SlotOf(&O::GetName), SlotOf(&O::SetDescription),
                          SlotOf(&O::GetDescription), SlotOf(&O::SetScriptId), SlotOf(&O::GetScriptId),
                          SlotOf(&O::SetOwner), SlotOf(&O::GetOwner), SlotOf(&O::AddPid),
                          SlotOf(&O::DeletePid), SlotOf(&O::GetNumberOfPids), SlotOf(&O::GetPid),
                          SlotOf(&O::ToStr), SlotOf(&O::ToXML), SlotOf(&O::FromXML), SlotOf(&O::Clear)});
  using L = ScriptList;
  // GetScript exists twice, by index and by text, and the casts have to repeat the const or they
  // would match neither. For the preset and pattern limits the getter comes before the setter, the
  // reverse of the other pairs, and that order has to stay.
  vttest::ExpectOwnSlots({SlotOf(&L::AddScript),
                          SlotOf(&L::DeleteScript),
                          SlotOf(&L::GetNumberOfScripts),
                          SlotOf(static_cast<ScriptListObj* (L::*)(int) const>(&L::GetScript)),
                          SlotOf(static_cast<ScriptListObj* (L::*)(const char*) const>(&L::GetScript)),
                          SlotOf(&L::AddPid),
                          SlotOf(&L::DeletePid),
                          SlotOf(&L::SetQueryId),
                          SlotOf(&L::GetQueryId),
                          SlotOf(&L::SetNextEntry),
                          SlotOf(&L::GetNextEntry),
                          SlotOf(&L::SetMaxEntries),
                          SlotOf(&L::GetMaxEntries),
                          SlotOf(&L::SetTotalEntries),
                          SlotOf(&L::GetTotalEntries),
                          SlotOf(&L::SetResultURI),
                          SlotOf(&L::GetResultURI),
                          SlotOf(&L::GetSubList),
                          SlotOf(&L::GetMaxPresets),
                          SlotOf(&L::SetMaxPresets),
                          SlotOf(&L::GetMaxPatterns),
                          SlotOf(&L::SetMaxPatterns),
                          SlotOf(&L::ToStr),
                          SlotOf(&L::ToXML),
                          SlotOf(&L::FromXML),
                          SlotOf(&L::Clear),
                          SlotOf(&L::ToFile),
                          SlotOf(&L::FromFile)});
  using Q = ScriptQuery;
  // The text operation is called ToString in this class, while the other script types here list
  // ToStr. The rows run from left to right, so the slots are to be read along each line and not
  // down the columns.
  vttest::ExpectOwnSlots({SlotOf(&Q::SetName),        SlotOf(&Q::GetName),       SlotOf(&Q::SetDescription),
                          SlotOf(&Q::GetDescription), SlotOf(&Q::SetId),         SlotOf(&Q::GetId),
                          SlotOf(&Q::SetOwner),       SlotOf(&Q::GetOwner),      SlotOf(&Q::SetExecuting),
                          SlotOf(&Q::GetExecuting),   SlotOf(&Q::SetSelected),   SlotOf(&Q::IsSelected),
                          SlotOf(&Q::SetQueryId),     SlotOf(&Q::GetQueryId),    SlotOf(&Q::SetNextEntry),
                          SlotOf(&Q::GetNextEntry),   SlotOf(&Q::SetMaxEntries), SlotOf(&Q::GetMaxEntries),
                          SlotOf(&Q::ToString),       SlotOf(&Q::ToXML),         SlotOf(&Q::FromXML)});
  // SlotOf gives -1 for a function that has no slot, so Clear is not virtual. Making it virtual
  // would add an operation to the table and fail both this check and the list above.
  EXPECT_EQ(SlotOf(&Q::Clear), -1);
  using G = ScriptArgument;
  // This is the shortest list among the script types: three setter and getter pairs, followed by
  // the text, XML and clearing operations in the same order as in ScriptListObj.
  vttest::ExpectOwnSlots({SlotOf(&G::SetName), SlotOf(&G::GetName), SlotOf(&G::SetValue),
                          SlotOf(&G::GetValue), SlotOf(&G::SetId), SlotOf(&G::GetId), SlotOf(&G::ToStr),
                          SlotOf(&G::ToXML), SlotOf(&G::FromXML), SlotOf(&G::Clear)});
  using A = ScriptAction;
  // One AddArgument takes three separate values and the other a ready ScriptArgument. Both have
  // slots of their own, so their order counts as much as that of two functions with different
  // names. There is no operation to delete a single argument, only ClearArguments for all.
  vttest::ExpectOwnSlots({SlotOf(&A::SetId), SlotOf(&A::GetId), SlotOf(&A::SetName), SlotOf(&A::GetName),
                          SlotOf(static_cast<void (A::*)(const char*, int, const char*)>(&A::AddArgument)),
                          SlotOf(static_cast<void (A::*)(ScriptArgument*)>(&A::AddArgument)),
                          SlotOf(&A::ClearArguments), SlotOf(&A::isArgumentPresent),
                          SlotOf(&A::GetNumberOfArguments), SlotOf(&A::GetArgument), SlotOf(&A::ToStr),
                          SlotOf(&A::ToXML), SlotOf(&A::FromXML), SlotOf(&A::Clear)});
  using S = ScriptActionList;
  // Looking up by id has its own name, GetActionById, so no cast is needed, unlike the two
  // GetScript overloads of ScriptList. The paging operations from SetQueryId to GetResultURI keep
  // the same order as in that class.
  vttest::ExpectOwnSlots(
      {SlotOf(&S::AddAction),       SlotOf(&S::DeleteAction),  SlotOf(&S::GetNumberOfActions),
       SlotOf(&S::GetAction),       SlotOf(&S::GetActionById), SlotOf(&S::SetQueryId),
       SlotOf(&S::GetQueryId),      SlotOf(&S::SetNextEntry),  SlotOf(&S::GetNextEntry),
       SlotOf(&S::SetMaxEntries),   SlotOf(&S::GetMaxEntries), SlotOf(&S::SetTotalEntries),
       SlotOf(&S::GetTotalEntries), SlotOf(&S::SetResultURI),  SlotOf(&S::GetResultURI),
       SlotOf(&S::GetSubList),      SlotOf(&S::ToStr),         SlotOf(&S::ToXML),
       SlotOf(&S::FromXML),         SlotOf(&S::Clear),         SlotOf(&S::ToFile),
       SlotOf(&S::FromFile)});
}

// These classes share many names with the recording schedule types, but each has its own table. A
// change to one family must not be carried over to the other without comparing the lists.
TEST(ScheduleTypesSlotsTest, ScriptScheduleTypesKeepTheirOrder) {
  using E = ScriptScheduleEntry;
  // Each of the three lists has add, set and get operations, where ScheduleEntry has only add and
  // get. From SetDaysOfWeek on, the slots of the two entry classes therefore drift further apart,
  // even for functions of the same name.
  vttest::ExpectOwnSlots({SlotOf(&E::ClearEntry),
                          SlotOf(&E::SetEntryId),
                          SlotOf(&E::GetEntryId),
                          SlotOf(&E::SetUserId),
                          SlotOf(&E::GetUserId),
                          SlotOf(&E::SetStartDate),
                          SlotOf(&E::GetStartDate),
                          SlotOf(&E::SetEndDate),
                          SlotOf(&E::GetEndDate),
                          SlotOf(&E::SetDailyStartTime),
                          SlotOf(&E::GetDailyStartTime),
                          SlotOf(&E::SetDailyEndTime),
                          SlotOf(&E::GetDailyEndTime),
                          SlotOf(&E::AddDayOfWeek),
                          SlotOf(&E::SetDaysOfWeek),
                          SlotOf(&E::GetDaysOfWeek),
                          SlotOf(&E::AddMonth),
                          SlotOf(&E::SetMonths),
                          SlotOf(&E::GetMonths),
                          SlotOf(&E::AddDayOfMonth),
                          SlotOf(&E::SetDaysOfMonth),
                          SlotOf(&E::GetDaysOfMonth),
                          SlotOf(&E::SetScheduleEvent),
                          SlotOf(&E::GetScheduleEvent),
                          SlotOf(&E::ClearScheduleEvent),
                          SlotOf(&E::SetScriptList),
                          SlotOf(&E::GetScriptList),
                          SlotOf(&E::ClearScriptList),
                          SlotOf(&E::ToStr),
                          SlotOf(&E::ToXML),
                          SlotOf(&E::FromXML)});
  using S = ScriptSchedule;
  // Up to GetResultURI the names and their order equal those of RecordSchedule. After that they
  // part: this class has no operations for a whole page header and none to delete a group, and it
  // adds ToStr before the file operations.
  vttest::ExpectOwnSlots({SlotOf(&S::SetDeviceUDN),
                          SlotOf(&S::GetDeviceUDN),
                          SlotOf(&S::AddEntry),
                          SlotOf(&S::GetEntry),
                          SlotOf(&S::GetNumberOfEntries),
                          SlotOf(&S::SetQueryId),
                          SlotOf(&S::GetQueryId),
                          SlotOf(&S::SetNextEntry),
                          SlotOf(&S::GetNextEntry),
                          SlotOf(&S::SetTotalEntries),
                          SlotOf(&S::GetTotalEntries),
                          SlotOf(&S::SetResultURI),
                          SlotOf(&S::GetResultURI),
                          SlotOf(&S::ClearEntries),
                          SlotOf(&S::DeleteEntry),
                          SlotOf(&S::GetSubCatalog),
                          SlotOf(&S::ToStr),
                          SlotOf(&S::ToFile),
                          SlotOf(&S::FromFile),
                          SlotOf(&S::ToXML),
                          SlotOf(&S::FromXML)});
  using Q = ScriptScheduleQuery;
  // The event can be set here, which ScheduleQuery does not offer, and the script list has the
  // same three operations of set, get and clear. The lists of days and months have only add and
  // get, unlike those of ScriptScheduleEntry.
  vttest::ExpectOwnSlots({SlotOf(&Q::SetUserId),
                          SlotOf(&Q::GetUserId),
                          SlotOf(&Q::SetStartDate),
                          SlotOf(&Q::GetStartDate),
                          SlotOf(&Q::SetEndDate),
                          SlotOf(&Q::GetEndDate),
                          SlotOf(&Q::SetDailyStartTime),
                          SlotOf(&Q::GetDailyStartTime),
                          SlotOf(&Q::SetDailyEndTime),
                          SlotOf(&Q::GetDailyEndTime),
                          SlotOf(&Q::AddDayOfWeek),
                          SlotOf(&Q::GetDaysOfWeek),
                          SlotOf(&Q::AddMonth),
                          SlotOf(&Q::GetMonths),
                          SlotOf(&Q::AddDayOfMonth),
                          SlotOf(&Q::GetDaysOfMonth),
                          SlotOf(&Q::SetScheduleEvent),
                          SlotOf(&Q::GetScheduleEvent),
                          SlotOf(&Q::ClearScheduleEvent),
                          SlotOf(&Q::SetScriptList),
                          SlotOf(&Q::GetScriptList),
                          SlotOf(&Q::ClearScriptList),
                          SlotOf(&Q::SetSelected),
                          SlotOf(&Q::IsSelected),
                          SlotOf(&Q::SetQueryId),
                          SlotOf(&Q::GetQueryId),
                          SlotOf(&Q::SetNextEntry),
                          SlotOf(&Q::GetNextEntry),
                          SlotOf(&Q::SetMaxEntries),
                          SlotOf(&Q::GetMaxEntries),
                          SlotOf(&Q::ToStr),
                          SlotOf(&Q::ToXML),
                          SlotOf(&Q::FromXML)});
  // ClearQuery has no slot here, while the function of the same name in ScheduleQuery is virtual
  // and heads its list. Code that calls through slots can clear the one kind of query but not the
  // other.
  EXPECT_EQ(SlotOf(&Q::ClearQuery), -1);
}

// Several operations below share a name and differ only in their parameters. Their casts must give
// the exact signature, so a changed parameter type stops the build before any slot is compared.
TEST(ScheduleTypesSlotsTest, EngineItemsAndToursKeepTheirOrder) {
  using I = ZtScheduleItem;
  // Just three operations of the item are virtual. Whatever else the class offers has no slot, and
  // making it virtual would lengthen this list.
  vttest::ExpectOwnSlots({SlotOf(&I::Clear), SlotOf(&I::ToXML), SlotOf(&I::FromXML)});
  using C = ZtScheduleItemCatalog;
  // GetSubCatalog takes its range either as two numbers or from a PageHeader, and the numeric form
  // comes first. RemoveEntry and DeleteEntry are separate operations with neighbouring slots, so
  // swapping them would still compile for callers and quietly run the other one.
  vttest::ExpectOwnSlots({SlotOf(&C::AddEntry),
                          SlotOf(&C::GetEntry),
                          SlotOf(&C::RemoveEntry),
                          SlotOf(&C::DeleteEntry),
                          SlotOf(&C::GetNumberOfEntries),
                          SlotOf(&C::SetQueryId),
                          SlotOf(&C::GetQueryId),
                          SlotOf(&C::SetNextEntry),
                          SlotOf(&C::GetNextEntry),
                          SlotOf(&C::SetTotalEntries),
                          SlotOf(&C::GetTotalEntries),
                          SlotOf(&C::SetResultURI),
                          SlotOf(&C::GetResultURI),
                          SlotOf(&C::SetPageHeader),
                          SlotOf(&C::GetPageHeader),
                          SlotOf(&C::ClearEntries),
                          SlotOf(static_cast<void (C::*)(C*, unsigned int, unsigned int)>(&C::GetSubCatalog)),
                          SlotOf(static_cast<void (C::*)(C*, PageHeader*)>(&C::GetSubCatalog)),
                          SlotOf(&C::ToFile),
                          SlotOf(&C::FromFile),
                          SlotOf(&C::ToStr),
                          SlotOf(&C::ToXML),
                          SlotOf(&C::FromXML)});
  using S = OfficerTourStep;
  // The loggable event has two pairs of operations, one of them with names ending in Str. The
  // pairs stand side by side, with the plain one first. Clear closes the list, as it does for the
  // script types that list it.
  vttest::ExpectOwnSlots({SlotOf(&S::SetId),
                          SlotOf(&S::GetId),
                          SlotOf(&S::SetFriendlyName),
                          SlotOf(&S::GetFriendlyName),
                          SlotOf(&S::SetDescription),
                          SlotOf(&S::GetDescription),
                          SlotOf(&S::SetArrivalTime),
                          SlotOf(&S::GetArrivalTime),
                          SlotOf(&S::SetEarlyDelta),
                          SlotOf(&S::GetEarlyDelta),
                          SlotOf(&S::SetLateDelta),
                          SlotOf(&S::GetLateDelta),
                          SlotOf(&S::SetEventURI),
                          SlotOf(&S::GetEventURI),
                          SlotOf(&S::SetLoggableEvent),
                          SlotOf(&S::GetLoggableEvent),
                          SlotOf(&S::SetLoggableEventStr),
                          SlotOf(&S::GetLoggableEventStr),
                          SlotOf(&S::SetComparatorOp),
                          SlotOf(&S::GetComparatorOp),
                          SlotOf(&S::ToStr),
                          SlotOf(&S::ToXML),
                          SlotOf(&S::FromXML),
                          SlotOf(&S::Clear)});
  using T = OfficerTour;
  // DeleteStep and GetStep each come in two forms, with the int form ahead of the text form. The
  // text is passed as std::string by value, and a cast with a reference would not match. Deleting
  // by index returns an int, while deleting by text returns nothing, so only the first can report
  // a result that way.
  vttest::ExpectOwnSlots(
      {SlotOf(&T::SetId), SlotOf(&T::GetId), SlotOf(&T::SetAutoCancelTimeOut),
       SlotOf(&T::GetAutoCancelTimeOut), SlotOf(&T::SetWrapAroundTime), SlotOf(&T::GetWrapAroundTime),
       SlotOf(&T::AddStep), SlotOf(&T::InsertStep), SlotOf(static_cast<int (T::*)(int)>(&T::DeleteStep)),
       SlotOf(static_cast<void (T::*)(std::string)>(&T::DeleteStep)), SlotOf(&T::GetNumberOfSteps),
       SlotOf(static_cast<OfficerTourStep* (T::*)(int) const>(&T::GetStep)),
       SlotOf(static_cast<OfficerTourStep* (T::*)(std::string) const>(&T::GetStep)), SlotOf(&T::ToStr),
       SlotOf(&T::ToXML), SlotOf(&T::FromXML), SlotOf(&T::Clear), SlotOf(&T::ToFile), SlotOf(&T::FromFile)});
}
