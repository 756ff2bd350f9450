// UserPermDlgTest.cpp: the permissions dialog over its form, an in-process device manager and
// roles tab shared under their names, and the recording key lights and message box: permission
// expressions turned into rows (a table of expressions, malformed operands among them), the
// merging of rows, the name caches and the dialog's runs.
#include "SimpleListViewItem.h"
#include "UserPermDlg.h"
#include "UserPermTestParts.h"

#include "AdminUserNeighbours.h"

#include "System/DMAbstractSlots.h"
#include "System/DmdAttr.h"
#include "System/Factory.h"
#include "System/Utility.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Op = ZT_LOGIC_EXPR::CZtLogicExprOp;

// One entry of the parallel lists that GetUserPermissions fills. It holds no permission id,
// because the fake numbers the entries by their place.
struct Permission {
  int tokenSet;
  int priority;
  DMD_ATTR_EXPR expr;
};

/// The device manager as the dialog calls it, with counted lookups.
class FakeDM : public ZtDMFailClosed<IDMAbstract> {
 public:
  // Reference counting is left to the base's CountRelease, and Clone returns this same object with
  // one more reference. The dialog therefore reaches the very lists and counters that a test sets
  // and reads.
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  // Exactly one id counts as administrator, 1 unless a test changes it. The tests open the dialog
  // for user 40, who is thus an operator until a test sets admin to 40.
  bool UserIsAdmin(int userId) override { return userId == admin; }
  // Adds to the caller's map without clearing it. The counter rises even when there are no users
  // to give, and that is how a test tells a cached lookup from a repeated one.
  bool GetUsers(QMap<int, QString>* out) override {
    ++userFills;
    for (auto it = users.cbegin(); it != users.cend(); ++it) out->insert(it.key(), it.value());
    return true;
  }
  bool GetRoles(QList<int>* ids, QStringList* names, QList<int>* priorities) override {
    ++roleFills;
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
      ids->append(it.key());
      names->append(it.value());
      priorities->append(0);
    }
    return true;
  }
  // Appends one element to each list per permission, so equal places belong together. Ids come
  // from the list's size before the append: starting from an empty list, three permissions get 1,
  // 2 and 3.
  bool GetUserPermissions(int userDbId, QList<int>* permIds, QList<int>* tokenSetIds, QList<int>* priorities,
                          QList<DMD_ATTR_EXPR>* expressions) override {
    asked << userDbId;
    for (const Permission& p : permissions) {
      permIds->append(static_cast<int>(permIds->size()) + 1);
      tokenSetIds->append(p.tokenSet);
      priorities->append(p.priority);
      expressions->append(p.expr);
    }
    // Shortens one list only after all are filled. With a single permission this leaves one id,
    // one token set and one expression but no priority, while the call still reports success.
    if (dropLastPriority && !priorities->isEmpty()) priorities->removeLast();
    return true;
  }
  // The key joins device and attribute, as in "uuid:known|friendlyName". For an unknown key the
  // output keeps the caller's value and the result is still true, so a caller can't detect a miss
  // by the return value.
  bool GetDeviceAttributeValue(const QString& udn, const QString& name, QString* value) override {
    const auto it = deviceAttributes.constFind(udn + QLatin1Char('|') + name);
    if (it != deviceAttributes.cend()) *value = it.value();
    return true;
  }

  int admin = 1;
  QMap<int, QString> users;
  QMap<int, QString> roles;
  std::vector<Permission> permissions;
  bool dropLastPriority = false;
  QMap<QString, QString> deviceAttributes;
  // User ids in the order their permissions were asked for. An empty list proves that the dialog
  // decided without reading any.
  QList<int> asked;
  int userFills = 0;
  int roleFills = 0;
};

// The catalogue is loaded once per process, at the first call that gets past EnsureApp, and the
// static keeps the outcome. After a failed load each later call returns false as well, and SetUp
// then skips the test.
bool Start() {
  if (!GuiTestHost::EnsureApp()) return false;
  static const bool catalogue = CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_USERPERM_CATALOGUE));
  return catalogue;
}

// Members are destroyed in reverse order, so the dialog goes before the roles tab and the device
// manager it may have used. Keep m_dlg declared last.
class UserPermTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (!Start()) GTEST_SKIP() << "the fixture device directory is missing";
    CFactory::Instance()->ShareInstance("DMAbstract", &m_dm);
    CFactory::Instance()->ShareInstance("AdminRolePlugin", &m_roles);
    // The result is dropped on purpose: events recorded before this point must not show up among
    // those a test takes later.
    GuiTestHost::TakeEvents();
    m_dm.users = {{7, QStringLiteral("bob")}, {8, QStringLiteral("carol")}};
    m_dm.roles = {{3, QStringLiteral("Guards")}};
    m_dm.deviceAttributes = {{QStringLiteral("uuid:known|friendlyName"), QStringLiteral("Lobby camera")}};
  }
  // The factory was given the addresses of members, so both must be withdrawn before the fixture
  // dies. GoogleTest also calls this after a SetUp that skipped, when nothing may have been shared
  // yet.
  void TearDown() override {
    CFactory::Instance()->WithdrawInstance(&m_dm);
    CFactory::Instance()->WithdrawInstance(&m_roles);
  }
  // Expected texts are fetched through the dialog's own resource slot, so the tests compare
  // against whatever the resource holds for a key and don't depend on its wording.
  QString Tr(const char* key) {
    return m_dlg.SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
  }

  FakeDM m_dm;
  userpermtest::RolesTab m_roles;
  CUserPermDlg m_dlg;
};

// An operand: a term of the case's list by its place (from 1), or a raw index as stored.
struct Operand {
  // Read together with `term`. As a place it counts within the case's own list, which can differ
  // from the index in the expression because of the sorting there.
  int value;
  bool term;
};
Operand T(int place) { return {place, true}; }
Operand Raw(int index) { return {index, false}; }

struct OpSpec {
  Op::OP_TYPE type;
  std::vector<Operand> operands;
};

// The terms are stored first (the expression sorts them), then each operator gets its operands
// as given, so that a case can name any index, one the expression would never build included.
DMD_ATTR_EXPR Build(const std::vector<std::pair<const char*, const char*>>& terms,
                    const std::vector<OpSpec>& ops) {
  DMD_ATTR_EXPR expr;
  std::vector<CDmdAttr> attrs(terms.size());
  for (size_t i = 0; i < terms.size(); ++i) {
    attrs[i].SetName(terms[i].first);
    attrs[i].SetValue(terms[i].second);
    expr.TermStore(attrs[i]);
  }
  for (const OpSpec& spec : ops) {
    ZT_LOGIC_EXPR::LE_TERM_MAP stack;
    for (const Operand& o : spec.operands) {
      if (!o.term) {
        // Stored unchanged, with no look at the terms. This lets a case use 0, a negative number
        // or an index past the end.
        stack.push_back(o.value);
        continue;
      }
      // Places count from 1, hence the subtraction. A place outside the list, 0 included, makes
      // at() throw, so a mistyped case can't pass unnoticed.
      const CDmdAttr& wanted = attrs.at(static_cast<size_t>(o.value - 1));
      // Finds where the sorting put the wanted term by comparing name and value. Operand indices
      // count from 1 while GetTerm counts from 0, so a term found at n = 0 is stored as 1; this
      // keeps 0 free as the end mark.
      for (unsigned int n = 0; n < expr.GetTermCount(); ++n) {
        const auto* term = expr.GetTerm(n);
        const CDmdAttr* held = term != nullptr ? term->GetTpTerm() : nullptr;
        if (held != nullptr && held->GetName() == wanted.GetName() && held->GetValue() == wanted.GetValue())
          stack.push_back(static_cast<ZT_LOGIC_EXPR::LE_TERM_INDEX>(n + 1));
      }
    }
    // The order matters: a term is pushed, OpStore makes an operator with a count of 1, and
    // AddTerms then gives the newest operator, at GetOpCount() - 1, the operands of the case. The
    // empty attribute covers a case that has operators but no terms, where attrs[0] would not
    // exist.
    expr.Push(attrs.empty() ? CDmdAttr() : attrs[0]);
    expr.OpStore(spec.type, 1);
    expr.GetOp(expr.GetOpCount() - 1)->AddTerms(static_cast<unsigned int>(stack.size()), stack);
  }
  return expr;
}

// The rows below `item`, depth first: "uid=name[priority]", indented by two per level.
QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* line : lines) out << QString::fromUtf8(line);
  return out;
}

// The attribute names that lead to rows in the device cases. A device goes to one of two groups,
// excluded under NOT and individual otherwise, while locations and camera groups have one group
// each.
constexpr const char* kUdn = "SYS_PERM_DeviceUdn";
constexpr const char* kLoc = "SYS_PERM_Location";
constexpr const char* kGroup = "SYS_PERM_Group";

// Each case runs with token set 12 and priority 4, which is why leaf rows end in [4]. Group rows
// carry no priority and end in []. The all-devices row appears whenever no individual device,
// location or camera group was listed, so a lone exclusion comes with it.
TEST_F(UserPermTest, DeviceExpressionsBecomeGroupsOfRows) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> terms;
    std::vector<OpSpec> ops;
    QStringList rows;  // below the token-set row; "%ALL" the all-devices row
  };
  // Trace of the case where 0 ends the operands: T(1) becomes the index of uuid:a, then 0 stops
  // the reading, so uuid:b is never reached although it follows. In the last case both extreme
  // indices are passed over and the reading goes on to T(1).
  const std::vector<Case> cases = {
      {"no terms", {}, {}, Lines({"ALL=%ALL[4]"})},
      {"terms but no operator", {{kUdn, "uuid:a"}}, {}, Lines({"ALL=%ALL[4]"})},
      {"devices named by OR, a known one by its name",
       {{kUdn, "uuid:b"}, {kUdn, "uuid:known"}},
       {{Op::OT_OR, {T(1), T(2)}}},
       Lines({"IndDevices=%DEV[]", "  uuid:b=uuid:b[4]", "  uuid:known=Lobby camera[4]"})},
      {"a device under NOT only excludes: all devices but it",
       {{kUdn, "uuid:a"}},
       {{Op::OT_NOT, {T(1)}}},
       Lines({"ExludedDevices=%EXDEV[]", "  uuid:a=uuid:a[4]", "ALL=%ALL[4]"})},
      {"a location under NOT is still listed",
       {{kLoc, "Lobby"}},
       {{Op::OT_NOT, {T(1)}}},
       Lines({"Locations=%LOC[]", "  Lobby=Lobby[4]"})},
      {"locations and camera groups",
       {{kLoc, "Lobby"}, {kGroup, "Doors"}},
       {{Op::OT_AND, {T(2), T(1)}}},
       Lines({"CameraGroups=%CG[]", "  Doors=Doors[4]", "Locations=%LOC[]", "  Lobby=Lobby[4]"})},
      {"another attribute grants nothing shown",
       {{"SYS_PERM_Other", "x"}},
       {{Op::OT_OR, {T(1)}}},
       Lines({"ALL=%ALL[4]"})},
      {"one device both excluded and named",
       {{kUdn, "uuid:a"}},
       {{Op::OT_NOT, {T(1)}}, {Op::OT_OR, {T(1)}}},
       Lines({"ExludedDevices=%EXDEV[]", "  uuid:a=uuid:a[4]", "IndDevices=%DEV[]", "  uuid:a=uuid:a[4]"})},
      {"a term named by no operator is not shown",
       {{kUdn, "uuid:a"}, {kUdn, "uuid:b"}},
       {{Op::OT_OR, {T(2)}}},
       Lines({"IndDevices=%DEV[]", "  uuid:b=uuid:b[4]"})},
      // Bounds of the operands: 0 ends the list, negatives name operators, indices past the
      // terms name nothing.
      {"0 ends the operands",
       {{kUdn, "uuid:a"}, {kUdn, "uuid:b"}},
       {{Op::OT_OR, {T(1), Raw(0), T(2)}}},
       Lines({"IndDevices=%DEV[]", "  uuid:a=uuid:a[4]"})},
      {"an operator operand is passed over",
       {{kUdn, "uuid:a"}},
       {{Op::OT_NOT, {Raw(-1), T(1)}}},
       Lines({"ExludedDevices=%EXDEV[]", "  uuid:a=uuid:a[4]", "ALL=%ALL[4]"})},
      {"the last term is index n",
       {{kUdn, "uuid:a"}, {kUdn, "uuid:b"}},
       {{Op::OT_OR, {Raw(2)}}},
       Lines({"IndDevices=%DEV[]", "  uuid:b=uuid:b[4]"})},
      {"index n + 1 names nothing",
       {{kUdn, "uuid:a"}, {kUdn, "uuid:b"}},
       {{Op::OT_OR, {Raw(3)}}},
       Lines({"ALL=%ALL[4]"})},
      {"far past the terms and the lowest index",
       {{kUdn, "uuid:a"}},
       {{Op::OT_OR, {Raw(2147483647), Raw(-2147483647 - 1), T(1)}}},
       Lines({"IndDevices=%DEV[]", "  uuid:a=uuid:a[4]"})},
  };
  // The placeholders stand for resource texts, which can be fetched only through the fixture's
  // dialog. They keep the table readable and are swapped for the real texts before the comparison.
  const QMap<QString, QString> texts = {{QStringLiteral("%ALL"), Tr("ADMIN_USER_PERM_ALL_DEV")},
                                        {QStringLiteral("%DEV"), Tr("ADMIN_USER_PERM_DEV")},
                                        {QStringLiteral("%EXDEV"), Tr("ADMIN_USER_PERM_EXDEV")},
                                        {QStringLiteral("%LOC"), Tr("LOCATIONS")},
                                        {QStringLiteral("%CG"), Tr("ADMIN_USER_PERM_CG")}};
  for (const Case& c : cases) {
    // A new tree for each case, so rows can't merge with those of the case before. It frees the
    // heading and everything below it at the end of the turn.
    QTreeWidget tree;
    auto* heading =
        new QTreeWidgetItem(&tree);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
    const DMD_ATTR_EXPR expr = Build(c.terms, c.ops);
    m_dlg.AddDevExpressionToLV(heading, QStringLiteral("Cameras"), QStringLiteral("12"), 4, &expr);
    // This has to be an ASSERT, because the lines after it use child(0), which is null when no row
    // was added.
    ASSERT_EQ(heading->childCount(), 1) << c.what;
    EXPECT_EQ(heading->child(0)->text(0), QStringLiteral("Cameras")) << c.what;
    EXPECT_TRUE(heading->child(0)->text(1).isEmpty()) << c.what;
    QStringList want = c.rows;
    for (QString& line : want) {
      // The bracket is part of the search, so only a name standing directly before its priority is
      // replaced: "ALL=%ALL[4]" keeps its identifier and its [4]. It also follows that "%DEV["
      // can't match inside "%EXDEV[", where an X comes before DEV.
      for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        line.replace(it.key() + QLatin1Char('['), it.value() + QLatin1Char('['));
    }
    EXPECT_EQ(userpermtest::Dump(heading->child(0)), want) << c.what;
    // The count is compared with that of a second expression built from the same case, so the
    // expected number needs no place in the table.
    EXPECT_EQ(expr.GetTermCount(), Build(c.terms, c.ops).GetTermCount()) << "the expression is only read";
  }
}

// System sets differ from device sets in two ways. Terms without an operator give no rows here
// instead of the all row, and the operator's type is ignored, so a role under NOT is listed like
// any other. The token-set row itself is added in each case, even for an unknown kind.
TEST_F(UserPermTest, SystemExpressionsListTheirUsersRolesAndScripts) {
  using D = CUserPermDlg;
  struct Case {
    const char* what;
    // Selects which names are looked up and which "all" text is used. The value 9 in the table
    // matches no kind, and its term is dropped.
    int kind;
    std::vector<std::pair<const char*, const char*>> terms;
    std::vector<OpSpec> ops;
    QStringList rows;
  };
  const std::vector<Case> cases = {
      {"no terms, users",
       D::ACTION_USER,
       {},
       {},
       QStringList{QStringLiteral("ALL=") + Tr("ADMIN_USER_PERM_ALL_USERS") + QStringLiteral("[6]")}},
      {"no terms, roles",
       D::ACTION_ROLE,
       {},
       {},
       QStringList{QStringLiteral("ALL=") + Tr("ADMIN_USER_PERM_ALL_ROLES") + QStringLiteral("[6]")}},
      {"no terms, scripts",
       D::ACTION_SCRIPT,
       {},
       {},
       QStringList{QStringLiteral("ALL=") + Tr("ADMIN_USER_PERM_ALL_SCRIPTS") + QStringLiteral("[6]")}},
      {"no terms, no kind", D::ACTION_NONE, {}, {}, {}},
      {"terms but no operator", D::ACTION_USER, {{"SYS_PERM_UserId", "7"}}, {}, {}},
      {"users by name, an unknown one by its id",
       D::ACTION_USER,
       {{"SYS_PERM_UserId", "7"}, {"SYS_PERM_UserId", "9"}},
       {{Op::OT_OR, {T(1), T(2)}}},
       Lines({"7=bob[6]", "9=9[6]"})},
      {"a role; the operator's type plays no part",
       D::ACTION_ROLE,
       {{"SYS_PERM_RoleId", "3"}},
       {{Op::OT_NOT, {T(1)}}},
       Lines({"3=Guards[6]"})},
      {"a script without the script manager keeps its id",
       D::ACTION_SCRIPT,
       {{"SYS_PERM_ScriptId", "5"}},
       {{Op::OT_OR, {T(1)}}},
       Lines({"5=5[6]"})},
      {"an unknown kind adds nothing", 9, {{"SYS_PERM_UserId", "7"}}, {{Op::OT_OR, {T(1)}}}, {}},
      {"an operand past the terms",
       D::ACTION_USER,
       {{"SYS_PERM_UserId", "7"}},
       {{Op::OT_OR, {Raw(2), T(1)}}},
       Lines({"7=bob[6]"})},
  };
  for (const Case& c : cases) {
    QTreeWidget tree;
    auto* heading =
        new QTreeWidgetItem(&tree);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
    const DMD_ATTR_EXPR expr = Build(c.terms, c.ops);
    // Token set 21 and priority 6 are the same for all cases, hence the [6] on each leaf. The
    // dialog is shared by the cases, so its name caches carry over from one to the next.
    m_dlg.AddSysExpressionToLV(heading, QStringLiteral("Users"), QStringLiteral("21"), c.kind, 6, &expr);
    ASSERT_EQ(heading->childCount(), 1) << c.what;
    EXPECT_EQ(userpermtest::Dump(heading->child(0)), c.rows) << c.what;
  }
}

TEST_F(UserPermTest, RowsMergeByIdentifierKeepingTheFirstNameAndTheSmallestPriority) {
  const DMD_ATTR_EXPR bob = Build({{"SYS_PERM_UserId", "7"}}, {{Op::OT_OR, {T(1)}}});
  const DMD_ATTR_EXPR carol = Build({{"SYS_PERM_UserId", "8"}}, {{Op::OT_OR, {T(1)}}});
  // The first two numbers are bob's priorities in order of arrival, the third is carol's. Both 5
  // then 2 and 2 then 5 must end as [2], which shows that the smallest wins and not the last or
  // the first.
  for (const std::vector<int>& order : {std::vector<int>{5, 2, 3}, std::vector<int>{2, 5, 3}}) {
    QTreeWidget tree;
    auto* heading =
        new QTreeWidgetItem(&tree);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
    m_dlg.AddSysExpressionToLV(heading, QStringLiteral("Users"), QStringLiteral("21"), 1, order[0], &bob);
    // Same identifier under another name: no second row appears, the row stays "Users", and only
    // bob's priority can change.
    m_dlg.AddSysExpressionToLV(heading, QStringLiteral("Renamed"), QStringLiteral("21"), 1, order[1], &bob);
    m_dlg.AddSysExpressionToLV(heading, QStringLiteral("Users"), QStringLiteral("21"), 1, order[2], &carol);
    // Identifiers are exact: "021" is another token set.
    m_dlg.AddSysExpressionToLV(heading, QStringLiteral("Other"), QStringLiteral("021"), 1, 9, &bob);
    // Four calls leave two rows, since three of them share the identifier "21". Comparing
    // identifiers as numbers would merge "021" into it and leave one.
    ASSERT_EQ(heading->childCount(), 2);
    EXPECT_EQ(heading->child(0)->text(0), QStringLiteral("Users"));
    EXPECT_EQ(userpermtest::Dump(heading),
              Lines({"21=Users[]", "  7=bob[2]", "  8=carol[3]", "021=Other[]", "  7=bob[9]"}))
        << order[0];
  }
  // An empty priority never replaces one and is never replaced.
  QTreeWidget tree;
  auto* heading =
      new QTreeWidgetItem(&tree);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  // The name comes first and the identifier last, and rows are matched by the identifier. Row x
  // gets 5 and then an empty priority, and keeps 5; row y gets an empty one and then 1, and stays
  // empty.
  m_dlg.SetChildItem(heading, QStringLiteral("a"), QStringLiteral("5"), QString(), QStringLiteral("x"));
  m_dlg.SetChildItem(heading, QStringLiteral("a"), QString(), QString(), QStringLiteral("x"));
  m_dlg.SetChildItem(heading, QStringLiteral("b"), QString(), QString(), QStringLiteral("y"));
  m_dlg.SetChildItem(heading, QStringLiteral("b"), QStringLiteral("1"), QString(), QStringLiteral("y"));
  EXPECT_EQ(userpermtest::Dump(heading), Lines({"x=a[5]", "y=b[]"}));
  // The search is case-sensitive: row x exists, yet "X" finds nothing. A heading without children
  // gives null too, so callers must check the result.
  EXPECT_EQ(m_dlg.FindTokenSet(heading, QStringLiteral("X")), nullptr);
  auto* childless =
      new QTreeWidgetItem(&tree);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  EXPECT_EQ(m_dlg.FindTokenSet(childless, QStringLiteral("x")), nullptr);
}

TEST_F(UserPermTest, NameCachesFillWhenEmptyAndKeyNonNumbersAsZero) {
  EXPECT_EQ(m_dlg.GetUserName(QStringLiteral("7")), QStringLiteral("bob"));
  EXPECT_EQ(m_dlg.GetUserName(QStringLiteral("12")), QStringLiteral("12"));
  // The text reads as the number 0, and no user has that key, so the text comes back as given. The
  // next dialog shows the other side of this rule.
  EXPECT_EQ(m_dlg.GetUserName(QStringLiteral("abc")), QStringLiteral("abc"));
  EXPECT_EQ(m_dlg.GetRoleName(QStringLiteral("3")), QStringLiteral("Guards"));
  EXPECT_EQ(m_dlg.GetRoleName(QStringLiteral("4")), QStringLiteral("4"));
  // Three user lookups, two of them misses, cost one fill. A user added after the fill therefore
  // stays unknown to this dialog while its map is kept.
  EXPECT_EQ(m_dm.userFills, 1) << "a filled map lacking a key is not filled again";
  EXPECT_EQ(m_dm.roleFills, 1);

  // A new dialog is needed, because the map in m_dlg was filled before user 0 existed and would
  // not be read again.
  CUserPermDlg zero;
  m_dm.users.insert(0, QStringLiteral("zero"));
  EXPECT_EQ(zero.GetUserName(QStringLiteral("abc")), QStringLiteral("zero"));

  // A device manager that knows nobody is asked again at every lookup.
  CUserPermDlg empty;
  // The map stays empty after a fill that brings nobody, and an empty map is what triggers a fill,
  // so two lookups make two. The counter is reset because the dialog above has already added to
  // it.
  m_dm.users.clear();
  m_dm.userFills = 0;
  empty.GetUserName(QStringLiteral("7"));
  empty.GetUserName(QStringLiteral("7"));
  EXPECT_EQ(m_dm.userFills, 2);

  // A device neither the store nor the registry knows keeps its outputs as given.
  QString name;
  QString icon;
  m_dlg.GetDeviceInfo(QStringLiteral("uuid:nobody"), name, icon);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_TRUE(icon.isEmpty());
}

// Runs `steps` one after the other while the dialog of `run` is open, then closes it should a step
// have left it open, so that a fault ends the run.
void RunWith(const std::function<void()>& run, CUserPermDlg* dlg, std::vector<std::function<void()>> steps) {
  size_t done = 0;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
    // Asked for anew at each tick and checked for null, since the form may not have been built
    // when the first tick comes.
    QDialog* open = dlg->dialogPtr();
    if (done == steps.size()) {
      timer.stop();
      if (open != nullptr && open->isVisible()) open->reject();
      return;
    }
    // The index moves on before the step is called, so the same step is never started twice.
    steps[done++]();
  });
  timer.start();
  run();
  // Needed when `run` came back before the steps were used up. The callback refers to locals of
  // this function and must not fire after it.
  timer.stop();
}

// Takes the whole record and returns only the matching part, so events with other prefixes are
// lost. A test that needs two prefixes must take the record once and filter it itself.
QStringList Events(const char* prefix) {
  QStringList out;
  for (const QString& event : GuiTestHost::TakeEvents()) {
    if (event.startsWith(QLatin1String(prefix))) out << event;
  }
  return out;
}

QStringList TopTexts(QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
  return out;
}

TEST_F(UserPermTest, AnOperatorSeesBothBranchesInArrivalOrderAndF3ClosesThem) {
  // Set 13 is there to be left out because its name begins with an underscore. Its permission
  // comes first in the list, so the run also shows that a skipped entry doesn't stop the ones
  // after it.
  m_roles.deviceSets = {{12, QStringLiteral("Cameras")}, {13, QStringLiteral("_hidden")}};
  m_roles.systemSets = {{21, {QStringLiteral("Users"), CUserPermDlg::ACTION_USER}}};
  m_dm.permissions.push_back({13, 1, Build({}, {})});
  m_dm.permissions.push_back({12, 4, Build({{kUdn, "uuid:known"}}, {{Op::OT_OR, {T(1)}}})});
  m_dm.permissions.push_back({22, 1, Build({}, {})});  // no system set of that id: skipped
  m_dm.permissions.push_back({21, 6, Build({{"SYS_PERM_UserId", "7"}}, {{Op::OT_OR, {T(1)}}})});
  QStringList shown;
  QStringList tops;
  bool visible = false;
  // Written only by the second step. It stays false both when that step finds the dialog hidden
  // and when F3 ended the run before the step had its turn.
  bool stillOpen = false;
  QString label;
  RunWith([&] { m_dlg.Initialize(nullptr, 40, QStringLiteral("dave")); }, &m_dlg,
          {[&] {
             visible = m_dlg.dialogPtr()->isVisible();
             label = m_dlg.NameLabel()->text();
             // Everything is copied while the dialog is open, because the tree is emptied once the
             // showing ends.
             tops = TopTexts(m_dlg.Tree());
             for (int i = 0; i < m_dlg.Tree()->topLevelItemCount(); ++i)
               shown << userpermtest::Dump(m_dlg.Tree()->topLevelItem(i));
             m_dlg.Tree()->expandAll();
             QDir().mkpath(QStringLiteral(ZT_USERPERM_PNG_DIR));
             m_dlg.dialogPtr()->grab().save(QStringLiteral(ZT_USERPERM_PNG_DIR "/user-permissions.png"));
             QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
             // sendEvent delivers the key before it returns. It goes to the tree and not to the
             // dialog, so F3 must work while the tree receives the keys.
             QApplication::sendEvent(m_dlg.Tree(), &f3);
           },
           [&] { stillOpen = m_dlg.dialogPtr()->isVisible(); }});
  EXPECT_FALSE(stillOpen) << "F3 closes the dialog";
  EXPECT_TRUE(visible);
  EXPECT_EQ(label, QStringLiteral("dave"));
  EXPECT_EQ(tops, QStringList({Tr("ADMIN_USER_DEVICE_PERM"), Tr("ADMIN_USER_SYSTEM_PERM")}));
  EXPECT_EQ(shown,
            QStringList({QStringLiteral("12=Cameras[]"),
                         QStringLiteral("  IndDevices=") + Tr("ADMIN_USER_PERM_DEV") + QStringLiteral("[]"),
                         QStringLiteral("    uuid:known=Lobby camera[4]"), QStringLiteral("21=Users[]"),
                         QStringLiteral("  7=bob[6]")}));
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(events.filter(QStringLiteral("lmxbox:")).isEmpty());
  const QStringList lights = events.filter(QStringLiteral("hid:"));
  const QStringList once = {QStringLiteral("hid:ApplyLightTemplate 14"),
                            QStringLiteral("hid:SetLightOn 1000033 0"), QStringLiteral("hid:SetLightOn 2b 7"),
                            QStringLiteral("hid:SetLightOn 2d 7"), QStringLiteral("hid:Apply")};
  // Guards the comparison of the first entries. Only the opening sequence is fixed in content and
  // order; more light events may follow it.
  ASSERT_GE(lights.size(), once.size());
  EXPECT_EQ(lights.mid(0, once.size()), once);
  EXPECT_EQ(m_dlg.Tree()->topLevelItemCount(), 0) << "emptied after the showing";

  // The caches went with the showing: a user renamed meanwhile shows by the new name.
  m_dm.users[7] = QStringLiteral("robert");
  QStringList again;
  // No step closes the dialog here, so RunWith does it on the tick after the single step.
  // Top-level item 1 is the system branch, whose second line is the user's row.
  RunWith([&] { m_dlg.Initialize(nullptr, 40, QStringLiteral("dave")); }, &m_dlg,
          {[&] { again = userpermtest::Dump(m_dlg.Tree()->topLevelItem(1)); }});
  EXPECT_EQ(again.value(1), QStringLiteral("  7=robert[6]"));
}

TEST_F(UserPermTest, AnAdministratorGetsTheMessageOnlyThoughTheFormIsBuilt) {
  // The permission below would give a visible row, so the missing tree can come only from user 40
  // being the administrator.
  m_dm.admin = 40;
  m_roles.deviceSets = {{12, QStringLiteral("Cameras")}};
  m_dm.permissions.push_back({12, 4, Build({}, {})});
  RunWith([&] { m_dlg.Initialize(nullptr, 40, QStringLiteral("root")); }, &m_dlg, {});
  EXPECT_NE(m_dlg.dialogPtr(), nullptr);
  EXPECT_FALSE(m_dlg.dialogPtr()->isVisible());
  EXPECT_TRUE(m_dm.asked.isEmpty()) << "no permissions read";
  EXPECT_EQ(Events("lmxbox:"),
            QStringList{QStringLiteral("lmxbox:0|-|RDX2200|%1|400,0,0").arg(Tr("ADMIN_USER_PERM_ADMIN"))});
}

// In contrast to the administrator's run, the permissions are read once in each case, and only
// then does the dialog find nothing to show. An empty set name counts as not showable, just as a
// leading underscore does.
TEST_F(UserPermTest, NothingShowableGivesTheNoPermissionMessage) {
  struct Case {
    const char* what;
    std::function<void(FakeDM&, userpermtest::RolesTab&)> set;
  };
  const std::vector<Case> cases = {
      {"no permission", [](FakeDM&, userpermtest::RolesTab&) {}},
      {"only sets beginning with _",
       [](FakeDM& dm, userpermtest::RolesTab& roles) {
         roles.deviceSets = {{13, QStringLiteral("_hidden")}, {14, QString()}};
         dm.permissions.push_back({13, 1, Build({}, {})});
         dm.permissions.push_back({14, 1, Build({}, {})});
       }},
      {"the lists disagree",
       [](FakeDM& dm, userpermtest::RolesTab& roles) {
         roles.deviceSets = {{12, QStringLiteral("Cameras")}};
         dm.permissions.push_back({12, 4, Build({}, {})});
         dm.dropLastPriority = true;
       }},
      {"no roles tab",
       [](FakeDM& dm, userpermtest::RolesTab& roles) {
         roles.deviceSets = {{12, QStringLiteral("Cameras")}};
         dm.permissions.push_back({12, 4, Build({}, {})});
         CFactory::Instance()->WithdrawInstance(&roles);
       }},
  };
  for (const Case& c : cases) {
    // Each case gets its own fakes under the shared names, so the fixture's pair is withdrawn
    // first. From the second turn on, and again in TearDown, that withdrawal meets instances
    // already withdrawn.
    FakeDM dm;
    userpermtest::RolesTab roles;
    CFactory::Instance()->WithdrawInstance(&m_dm);
    CFactory::Instance()->WithdrawInstance(&m_roles);
    CFactory::Instance()->ShareInstance("DMAbstract", &dm);
    CFactory::Instance()->ShareInstance("AdminRolePlugin", &roles);
    // Runs after the sharing, because one case withdraws the roles tab again and would otherwise
    // have no effect.
    c.set(dm, roles);
    // A dialog per case keeps the name caches and the form of one case out of the next.
    CUserPermDlg dlg;
    GuiTestHost::TakeEvents();
    RunWith([&] { dlg.Initialize(nullptr, 40, QStringLiteral("dave")); }, &dlg, {});
    EXPECT_EQ(dm.asked, QList<int>{40}) << c.what;
    EXPECT_EQ(Events("lmxbox:"),
              QStringList{QStringLiteral("lmxbox:0|-|RDX2200|%1|400,0,0").arg(Tr("ADMIN_USER_PERM_NONE"))})
        << c.what;
    CFactory::Instance()->WithdrawInstance(&dm);
    CFactory::Instance()->WithdrawInstance(&roles);
  }
}

}  // namespace
