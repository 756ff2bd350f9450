// DmUpnpListTest.cpp: the nine UPnP argument lists: writers, numbers, acceptance, clearing.
#include "System/DmUpnpList.h"

#include "System/DmUpnpAttributes.h"
#include "System/DmUpnpDbIds.h"
#include "System/DmUpnpDeviceUdns.h"
#include "System/DmUpnpRoleSvcPermissions.h"
#include "System/DmUpnpRoleUsers.h"
#include "System/DmUpnpRoles.h"
#include "System/DmUpnpServiceIds.h"
#include "System/DmUpnpUserRoles.h"
#include "System/DmUpnpUserSvcPermissions.h"
#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using vttest::New;

namespace {

// The whole XML text the list writes under "<r>".
template <class L>
std::string Text(L& list) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  EXPECT_EQ(list.ToXML(root), 1);
  std::string text;
  text << root;
  std::string compact;
  // Line breaks of the printed form are dropped so that the expected texts fit on one line. A line
  // break inside a value would vanish as well.
  for (char c : text)
    if (c != '\n' && c != '\r') compact += c;
  return compact;
}

// Counts by asking for rising indexes until Get returns null, which relies on Get accepting an
// index just past the end.
template <class L>
unsigned int Count(L& list) {
  unsigned int n = 0;
  while (list.Get(n) != nullptr) ++n;
  return n;
}

// Gives "dbId,deviceUdn,serviceId,hasPriority,priority", for example "2,uuid:d,svc,1,0". The flag
// comes before the number because an item without a priority still reports 255.
std::string Perm(const CDmUpnpRoleSvcPermissionsItem* i) {
  return std::to_string(i->GetDbId()) + "," + i->GetDeviceUdn() + "," + i->GetServiceId() + "," +
         std::to_string(i->HasPriority()) + "," + std::to_string(i->GetPriority());
}

}  // namespace

TEST(CDmUpnpListTest, EmptyListWritesNothing) {
  New<CDmUpnpRoleSvcPermissions> list;
  EXPECT_EQ(Text(*list), "<r></r>");
  EXPECT_EQ(list->Get(0), nullptr);
  INTERFACE_ZT out = nullptr;
  EXPECT_EQ(list->QueryInterface(220, &out), 1);
  // The cast yields the address of the interface part of the object, which may differ from the
  // address of the list itself.
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(list.p));
  EXPECT_EQ(list->ObjGuid().ToStr(), "7a90d711-ab91-46c7-8097-8096b5adbaf3");
}

// Covers which fields a writer leaves out. An empty friendlyName, attribute value or deviceUdn
// still gets its element, while an empty service id or type gets none, so a service with both
// empty is a bare element.
TEST(CDmUpnpListTest, EachListWritesItsElements) {
  New<CDmUpnpDbIds> dbIds;
  dbIds->Add(5);
  dbIds->Add(-3);
  New<CDmUpnpDeviceUdns> udns;
  udns->Add("uuid:a");
  udns->Add("");
  New<CDmUpnpRoles> roles;
  roles->Add(1, "admin", 7);
  New<CDmUpnpRoleSvcPermissions> perms;
  // The fourth argument says whether a priority is present. With 0 the 9 is dropped and no element
  // is written; with 1 even a priority of 0 is written.
  perms->Add(2, "uuid:d", "svc", 0, 9);
  perms->Add(2, "uuid:d", "svc", 1, 0);
  New<CDmUpnpRoleUsers> users;
  users->Add(3, "bob", "");
  New<CDmUpnpServiceIds> services;
  services->Add("", "urn:t");
  services->Add("", "");
  New<CDmUpnpUserRoles> userRoles;
  userRoles->Add(4, "op");
  New<CDmUpnpUserSvcPermissions> userPerms;
  userPerms->Add(5, "uuid:e", "s", 255, 6);
  New<CDmUpnpAttributes> attributes;
  attributes->Add("k", "");

  const struct {
    std::string text;
    const char* expected;
  } kCases[] = {
      {Text(*dbIds), "<r><dbId>5</dbId><dbId>-3</dbId></r>"},
      {Text(*udns), "<r><deviceUdn>uuid:a</deviceUdn><deviceUdn></deviceUdn></r>"},
      {Text(*roles), "<r><role><dbId>1</dbId><name>admin</name><priority>7</priority></role></r>"},
      {Text(*perms),
       "<r><roleSvcPermission><dbId>2</dbId><deviceUdn>uuid:d</deviceUdn><serviceId>svc</serviceId>"
       "</roleSvcPermission><roleSvcPermission><dbId>2</dbId><deviceUdn>uuid:d</deviceUdn>"
       "<serviceId>svc</serviceId><priority>0</priority></roleSvcPermission></r>"},
      {Text(*users),
       "<r><roleUser><dbId>3</dbId><name>bob</name><friendlyName></friendlyName></roleUser></r>"},
      {Text(*services), "<r><service><type>urn:t</type></service><service></service></r>"},
      {Text(*userRoles), "<r><userRole><dbId>4</dbId><name>op</name></userRole></r>"},
      {Text(*userPerms),
       "<r><userSvcPermission><dbId>5</dbId><deviceUdn>uuid:e</deviceUdn><serviceId>s</serviceId>"
       "<priority>255</priority><roleDbId>6</roleDbId></userSvcPermission></r>"},
      {Text(*attributes), "<r><attribute><name>k</name><value></value></attribute></r>"},
  };
  // The texts were produced while the table was built, so this loop just compares them.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.text, c.expected);
  }
  // Equal items may repeat; the priority flag decides what Get shows.
  EXPECT_EQ(Perm(perms->Get(0)), "2,uuid:d,svc,0,255");
  // Here 0 is a real priority, which the flag tells apart from an absent one.
  EXPECT_EQ(Perm(perms->Get(1)), "2,uuid:d,svc,1,0");
}

// Numbers are read from their leading digits, so "12abc" gives 12 while "a1" gives none and
// rejects the item. The priority is kept in one byte: 300 becomes 300 - 256 = 44, and -1 becomes
// 255. Of two dbId elements the last one counts, and an unknown element such as "x" is ignored. An
// item without a dbId, deviceUdn or serviceId is rejected.
TEST(CDmUpnpListTest, RoleSvcPermissionsReadLenientNumbersAndRejectIncompleteItems) {
  const struct {
    const char* item;
    int result;
    const char* read;  // empty: nothing added
  } kCases[] = {
      {"<dbId>12abc</dbId><deviceUdn>u</deviceUdn><serviceId>s</serviceId>", 1, "12,u,s,0,255"},
      {"<dbId>1</dbId><deviceUdn>u</deviceUdn><serviceId>s</serviceId><priority>300</priority>", 1,
       "1,u,s,1,44"},
      {"<dbId>1</dbId><deviceUdn>u</deviceUdn><serviceId>s</serviceId><priority>-1</priority>", 1,
       "1,u,s,1,255"},
      {"<dbId>99999999999</dbId><deviceUdn>u</deviceUdn><serviceId>s</serviceId>", 1, "2147483647,u,s,0,255"},
      // Clamped at the 32-bit limits, from one past each.
      {"<dbId>2147483648</dbId><deviceUdn>u</deviceUdn><serviceId>s</serviceId>", 1, "2147483647,u,s,0,255"},
      {"<dbId>-2147483649</dbId><deviceUdn>u</deviceUdn><serviceId>s</serviceId>", 1,
       "-2147483648,u,s,0,255"},
      {"<dbId>1</dbId><dbId>2</dbId><deviceUdn>u</deviceUdn><serviceId>s</serviceId><x/>", 1, "2,u,s,0,255"},
      {"<dbId>a1</dbId><deviceUdn>u</deviceUdn><serviceId>s</serviceId>", 0, ""},
      {"<deviceUdn>u</deviceUdn><serviceId>s</serviceId>", 0, ""},
      {"<dbId>1</dbId><deviceUdn>u</deviceUdn>", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.item);
    New<CDmUpnpRoleSvcPermissions> list;
    list->Add(8, "old", "old", 0, 0);  // this list clears before reading
    const std::string good =
        "<roleSvcPermission><dbId>7</dbId><deviceUdn>g</deviceUdn><serviceId>g</serviceId>"
        "</roleSvcPermission>";
    // The tested item stands between two good ones, so a rejected item must turn the result to 0
    // without stopping the reader. The "other" element at the end must add nothing, although it
    // holds a dbId.
    EXPECT_EQ(vttest::Read(*list, good + "<roleSvcPermission>" + c.item + "</roleSvcPermission>" + good +
                                      "<other><dbId>1</dbId></other>"),
              c.result);
    const bool added = *c.read != '\0';
    // Two good items plus the tested one make 3. The item "old" is not counted, since the list was
    // cleared.
    ASSERT_EQ(Count(*list), added ? 3u : 2u);
    EXPECT_EQ(Perm(list->Get(0)), "7,g,g,0,255");
    if (added) {
      // Items keep document order, so the tested one lands at index 1, between the two good ones.
      EXPECT_EQ(Perm(list->Get(1)), c.read);
    }
  }
}

// Each reader packs its result and the final item count into one number, as result * 100 + count:
// result 1 with two items gives 102. This needs counts below 100.
TEST(CDmUpnpListTest, ClearingAndAcceptanceDifferPerList) {
  const struct {
    const char* name;
    std::function<int(const std::string&)> read;  // reads into a list holding one item
    const char* xml;
    int result;
    unsigned int count;
  } kCases[] = {
      {"DbIds clears, adds every dbId",
       [](const std::string& x) {
         // The item 9 is cleared. Both "0" and "x" add an item, so an unreadable number is no
         // reason for rejection here, and "other" is skipped.
         New<CDmUpnpDbIds> l;
         l->Add(9);
         int r = vttest::Read(*l, x);
         return r * 100 + static_cast<int>(Count(*l));
       },
       "<dbId>0</dbId><dbId>x</dbId><other/>", 1, 2},
      {"DeviceUdns appends, also empty texts",
       [](const std::string& x) {
         // The old item stays and the empty element adds a second one.
         New<CDmUpnpDeviceUdns> l;
         l->Add("old");
         int r = vttest::Read(*l, x);
         return r * 100 + static_cast<int>(Count(*l));
       },
       "<deviceUdn/>", 1, 2},
      {"Roles append and take a name alone",
       [](const std::string& x) {
         // The role with just a name is added after "old", and the one with just an id is refused,
         // which gives result 0 with 2 items.
         New<CDmUpnpRoles> l;
         l->Add(1, "old", 1);
         int r = vttest::Read(*l, x);
         // A missing priority reads as 255 and a missing id as 0. If the item itself is missing,
         // the fallback values 0 and -1 fail the comparison instead of dereferencing null.
         EXPECT_EQ(l->Get(1) != nullptr ? l->Get(1)->GetPriority() : 0, 255);
         EXPECT_EQ(l->Get(1) != nullptr ? l->Get(1)->GetDbId() : -1, 0);
         return r * 100 + static_cast<int>(Count(*l));
       },
       "<role><name>n</name></role><role><dbId>3</dbId></role>", 0, 2},
      {"RoleUsers append and need name and id",
       [](const std::string& x) {
         // The second user has no id and is refused, so "old" and the first user remain.
         New<CDmUpnpRoleUsers> l;
         l->Add(1, "old", "");
         int r = vttest::Read(*l, x);
         return r * 100 + static_cast<int>(Count(*l));
       },
       "<roleUser><dbId>2</dbId><name>n</name></roleUser><roleUser><name>n</name></roleUser>", 0, 2},
      {"UserRoles clear and need name and id",
       [](const std::string& x) {
         // The refused role comes first here. The later complete one is still added, and "old" is
         // cleared, which leaves 1.
         New<CDmUpnpUserRoles> l;
         l->Add(1, "old");
         int r = vttest::Read(*l, x);
         return r * 100 + static_cast<int>(Count(*l));
       },
       "<userRole><name>n</name></userRole><userRole><dbId>2</dbId><name>m</name></userRole>", 0, 1},
      {"UserSvcPermissions clear, need a role id, default the priority",
       [](const std::string& x) {
         // The old item has priority 1, so the 255 below can come just from the newly read item.
         // The second permission has no roleDbId and is refused.
         New<CDmUpnpUserSvcPermissions> l;
         l->Add(1, "old", "old", 1, 1);
         int r = vttest::Read(*l, x);
         EXPECT_EQ(l->Get(0) != nullptr ? l->Get(0)->GetPriority() : 0, 255);
         return r * 100 + static_cast<int>(Count(*l));
       },
       "<userSvcPermission><dbId>1</dbId><deviceUdn>u</deviceUdn><serviceId>s</serviceId>"
       "<roleDbId>4</roleDbId></userSvcPermission><userSvcPermission><dbId>1</dbId>"
       "<deviceUdn>u</deviceUdn><serviceId>s</serviceId></userSvcPermission>",
       0, 1},
      {"ServiceIds append, take any child, skip empty services",
       [](const std::string& x) {
         // The bare service is skipped without failing the read. The one whose child is the
         // unknown "x" still counts as a service, so "old" and two new items make 3.
         New<CDmUpnpServiceIds> l;
         l->Add("old", "");
         int r = vttest::Read(*l, x);
         // Index 0 holds "old", so the first service read is at index 1. Its missing id reads as
         // empty text.
         EXPECT_EQ(l->Get(1) != nullptr ? l->Get(1)->GetId() + "|" + l->Get(1)->GetType() : "", "|urn:t");
         return r * 100 + static_cast<int>(Count(*l));
       },
       "<service><type>urn:t</type></service><service/><service><x/></service>", 1, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.read(c.xml), c.result * 100 + static_cast<int>(c.count));
  }
}

// Within one attribute a later name replaces an earlier one until a value completes the pair; what
// follows is ignored. A name without a value is added with an empty value. An attribute without a
// name ends the whole read with 0: pairs added before it stay, and "z" after it is not reached.
TEST(CDmUpnpListTest, AttributesStopAtTheFirstCompletePairAndAtANamelessAttribute) {
  const struct {
    const char* xml;
    int result;
    const char* pairs;
  } kCases[] = {
      {"<attribute><name>a</name><value>b</value><name>c</name></attribute>", 1, "old=;a=b;"},
      {"<attribute><name>c</name><name>a</name><value>b</value></attribute>", 1, "old=;a=b;"},
      {"<attribute><name>a</name></attribute>", 1, "old=;a=;"},
      {"<attribute><name>a</name><value>1</value></attribute><attribute><value>v</value>"
       "</attribute><attribute><name>z</name></attribute>",
       0, "old=;a=1;"},
      {"<attribute/><attribute><name>z</name></attribute>", 0, "old=;"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmUpnpAttributes> list;
    // The old pair shows that this list appends, and that a failed read keeps what was there.
    list->Add("old", "");
    EXPECT_EQ(vttest::Read(*list, c.xml), c.result);
    std::string pairs;
    for (unsigned int i = 0; list->Get(i) != nullptr; ++i)
      pairs += list->Get(i)->GetName() + "=" + list->Get(i)->GetValue() + ";";
    EXPECT_EQ(pairs, c.pairs);
  }
}

TEST(CDmUpnpListTest, ListsReadBackWhatTheyWrite) {
  New<CDmUpnpRoleSvcPermissions> perms;
  // The 9 is given with the flag 0, so it is not written and comes back as 255.
  perms->Add(2, "uuid:d", "svc", 0, 9);
  perms->Add(3, "uuid:e", "svc2", 1, 0);
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  ASSERT_EQ(perms->ToXML(root), 1);
  New<CDmUpnpRoleSvcPermissions> back;
  // Reads from the very element the writer filled, so no printing or parsing takes part in this
  // comparison.
  ASSERT_EQ(back->FromXML(root), 1);
  EXPECT_EQ(Perm(back->Get(0)), "2,uuid:d,svc,0,255");
  EXPECT_EQ(Perm(back->Get(1)), "3,uuid:e,svc2,1,0");
  EXPECT_EQ(back->Get(2), nullptr);

  New<CDmUpnpDbIds> ids;
  // These are the elements the DbIds writer gives for 5 and -3, so the two tests together cover
  // both directions for that list.
  ASSERT_EQ(vttest::Read(*ids, "<dbId>5</dbId><dbId>-3</dbId>"), 1);
  EXPECT_EQ(ids->Get(0)->GetDbId(), 5);
  EXPECT_EQ(ids->Get(1)->GetDbId(), -3);
  ids->Clear();
  EXPECT_EQ(ids->Get(0), nullptr);
}
