// UserPermTreeBench.cpp: the users page's permissions tree for 200 device token sets of 50 members
// each, built by the dialog's own row code from attribute expressions made as its tests make them,
// against the same rows inserted into a plain QTreeWidget with a hash of each parent's children;
// offscreen, interleaved turns (A B A B ...), the ratio's min, median and max and the median time
// of the dialog's build, each against its target.
#include "RatioReporter.h"

#include "SimpleListViewItem.h"
#include "UserPermDlg.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DmdAttr.h"

#include <QHash>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kTokenSets = 200;
constexpr int kMembers = 50;
constexpr int kSamples = 9;
constexpr double kTargetMs = 100;
constexpr double kTargetRatio = 3;

using Clock = std::chrono::steady_clock;
using Op = ZT_LOGIC_EXPR::CZtLogicExprOp;

double MillisecondsOf(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Permission {
  QString name;
  QString uid;
  int priority;
  DMD_ATTR_EXPR expr;
};

// As the dialog's tests build theirs: the terms stored first (the expression sorts them), then one
// OR naming every term through the stored term numbers.
DMD_ATTR_EXPR Build(const std::vector<std::pair<std::string, std::string>>& terms) {
  DMD_ATTR_EXPR expr;
  std::vector<CDmdAttr> attrs(terms.size());
  for (size_t i = 0; i < terms.size(); ++i) {
    attrs[i].SetName(terms[i].first);
    attrs[i].SetValue(terms[i].second);
    expr.TermStore(attrs[i]);
  }
  ZT_LOGIC_EXPR::LE_TERM_MAP stack;
  for (const CDmdAttr& wanted : attrs) {
    for (unsigned int n = 0; n < expr.GetTermCount(); ++n) {
      const auto* term = expr.GetTerm(n);
      const CDmdAttr* held = term != nullptr ? term->GetTpTerm() : nullptr;
      if (held != nullptr && held->GetName() == wanted.GetName() && held->GetValue() == wanted.GetValue())
        stack.push_back(static_cast<ZT_LOGIC_EXPR::LE_TERM_INDEX>(n + 1));
    }
  }
  expr.Push(attrs[0]);
  expr.OpStore(Op::OT_OR, 1);
  expr.GetOp(expr.GetOpCount() - 1)->AddTerms(static_cast<unsigned int>(stack.size()), stack);
  return expr;
}

// Every set's members alternate between locations and camera groups, the kinds whose rows are named
// from the expression alone: a device's name would be asked of the store and the device manager,
// work the baseline does not share.
std::vector<Permission> MakePermissions() {
  std::vector<Permission> out;
  out.reserve(kTokenSets);
  for (int i = 0; i < kTokenSets; ++i) {
    std::vector<std::pair<std::string, std::string>> terms;
    for (int j = 0; j < kMembers; ++j) {
      if (j % 2 == 0) {
        terms.emplace_back("SYS_PERM_Location",
                           "Site " + std::to_string(i % 20) + "/Area " + std::to_string(j));
      } else {
        terms.emplace_back("SYS_PERM_Group", "Group " + std::to_string(i) + "-" + std::to_string(j));
      }
    }
    out.push_back({QStringLiteral("Token set %1").arg(i), QString::number(100 + i), 1 + i % 9, Build(terms)});
  }
  return out;
}

QString Ascii(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

// The baseline: the same walk of each expression and the same rows, every parent's children found
// through a hash of their identifiers.
class HashedTree {
 public:
  HashedTree(QTreeWidget* tree, QString locations, QString groups, QString all)
      : m_tree(tree), m_locations(std::move(locations)), m_groups(std::move(groups)), m_all(std::move(all)) {}

  void Build(const std::vector<Permission>& permissions) {
    m_children.clear();
    auto* heading =
        new QTreeWidgetItem(m_tree);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the tree owns it
    heading->setText(0, QStringLiteral("Devices"));
    for (const Permission& p : permissions) {
      const QString priority = QString::number(p.priority);
      QTreeWidgetItem* set = Child(heading, p.name, QString(), p.uid);
      QTreeWidgetItem* locations = nullptr;
      QTreeWidgetItem* groups = nullptr;
      bool shown = false;
      const DMD_ATTR_EXPR& expr = p.expr;
      for (unsigned int k = 0; k < expr.GetOpCount(); ++k) {
        const Op* op = expr.GetOp(k);
        if (op == nullptr) continue;
        for (unsigned int j = 0; j < op->GetTermCount(); ++j) {
          const ZT_LOGIC_EXPR::LE_TERM_INDEX n = op->GetTermIndex(j);
          if (n == 0) break;
          if (n < 0) continue;
          const auto* term = expr.GetTerm(static_cast<unsigned int>(n - 1));
          if (term == nullptr || term->GetTpTerm() == nullptr) continue;
          const CDmdAttr& attr = *term->GetTpTerm();
          const QString value = Ascii(attr.GetValue());
          if (attr.GetName() == "SYS_PERM_Location") {
            if (locations == nullptr)
              locations = Child(set, m_locations, QString(), QStringLiteral("Locations"));
            Child(locations, value, priority, value);
            shown = true;
          } else if (attr.GetName() == "SYS_PERM_Group") {
            if (groups == nullptr) groups = Child(set, m_groups, QString(), QStringLiteral("CameraGroups"));
            Child(groups, value, priority, value);
            shown = true;
          }
        }
      }
      if (!shown) Child(set, m_all, priority, QStringLiteral("ALL"));
    }
  }

 private:
  QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& name, const QString& priority,
                         const QString& uid) {
    QHash<QString, QTreeWidgetItem*>& children = m_children[parent];
    const auto it = children.constFind(uid);
    if (it != children.cend()) {
      QTreeWidgetItem* row = it.value();
      const QString old = row->text(1);
      if (!old.isEmpty() && !priority.isEmpty() && priority.toInt() < old.toInt()) row->setText(1, priority);
      return row;
    }
    auto* row = new QTreeWidgetItem(parent);
    row->setText(0, name);
    row->setText(1, priority);
    row->setData(0, Qt::UserRole, uid);
    children.insert(uid, row);
    return row;
  }

  QTreeWidget* m_tree;
  QString m_locations;
  QString m_groups;
  QString m_all;
  QHash<QTreeWidgetItem*, QHash<QString, QTreeWidgetItem*>> m_children;
};

// The dialog's way: a heading, then each permission's expression through its row code.
void BuildThroughTheDialog(CUserPermDlg* dlg, QTreeWidget* tree, const std::vector<Permission>& permissions) {
  auto* heading =
      new QTreeWidgetItem(tree);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the tree owns it
  heading->setText(0, QStringLiteral("Devices"));
  for (const Permission& p : permissions)
    dlg->AddDevExpressionToLV(heading, p.name, p.uid, p.priority, &p.expr);
}

// Each row as "depth|name|priority", depth first.
void Dump(QTreeWidgetItem* item, int depth, QStringList* out) {
  for (int i = 0; i < item->childCount(); ++i) {
    QTreeWidgetItem* child = item->child(i);
    *out << QStringLiteral("%1|%2|%3").arg(depth).arg(child->text(0), child->text(1));
    Dump(child, depth + 1, out);
  }
}

QStringList Rows(QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) Dump(tree->topLevelItem(i), 0, &out);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (chdir(ZT_USERPERM_BENCH_DIR) != 0) {
    std::printf("UserPermTreeBench: no directory %s\n", ZT_USERPERM_BENCH_DIR);
    return 1;
  }
  if (!GuiTestHost::EnsureApp()) {
    std::printf("UserPermTreeBench: %s\n", GuiTestHost::SkipReason().toStdString().c_str());
    return 1;
  }
  const std::vector<Permission> permissions = MakePermissions();
  CUserPermDlg dlg;
  const auto label = [&dlg](const char* key) {
    return dlg.SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
  };
  // Both trees as the dialog's form has its own: two columns, never shown while filled.
  QTreeWidget dialogTree;
  dialogTree.setColumnCount(2);
  QTreeWidget hashedTree;
  hashedTree.setColumnCount(2);
  HashedTree hashed(&hashedTree, label(CUserPermDlg::m_strPermLoc), label(CUserPermDlg::m_strPermCG),
                    label(CUserPermDlg::m_strAllDevices));

  // A first turn of each, untimed, fills the dialog's translated texts; then both trees must hold
  // the same rows below the heading.
  BuildThroughTheDialog(&dlg, &dialogTree, permissions);
  hashed.Build(permissions);
  const QStringList rows = Rows(&dialogTree);
  const int want = kTokenSets * (1 + 2 + kMembers);
  if (rows != Rows(&hashedTree) || rows.size() != want) {
    std::printf(
        "UserPermTreeBench: the trees differ (%lld rows through the dialog, %lld hashed, %d wanted)\n",
        static_cast<long long>(rows.size()), static_cast<long long>(Rows(&hashedTree).size()), want);
    return 1;
  }

  std::vector<double> ratios;
  std::vector<double> dialogTimes;
  std::vector<double> hashedTimes;
  for (int s = 0; s < kSamples; ++s) {
    // Emptying a tree is outside the timed turn, on both sides.
    dialogTree.clear();
    auto start = Clock::now();
    BuildThroughTheDialog(&dlg, &dialogTree, permissions);
    const double a = MillisecondsOf(Clock::now() - start);
    hashedTree.clear();
    start = Clock::now();
    hashed.Build(permissions);
    const double b = MillisecondsOf(Clock::now() - start);
    std::printf("sample %d: dialog %.2f ms, hashed %.2f ms\n", s, a, b);
    dialogTimes.push_back(a);
    hashedTimes.push_back(b);
    ratios.push_back(a / b);
  }
  PrintRatioSpread("permissions tree of " + std::to_string(kTokenSets) + " token sets x " +
                       std::to_string(kMembers) + " members, dialog / hashed",
                   ratios, " (target <= 3)");
  const double medianA = MedianOf(dialogTimes);
  const double medianRatio = MedianOf(ratios);
  std::printf("dialog median %.2f ms, hashed median %.2f ms\n", medianA, MedianOf(hashedTimes));
  const bool timeMet = medianA < kTargetMs;
  const bool ratioMet = medianRatio <= kTargetRatio;
  std::printf("dialog below %.0f ms: %s (median %.2f ms)\n", kTargetMs, timeMet ? "met" : "NOT met", medianA);
  std::printf("ratio at most %.0fx: %s (median %.2f)\n", kTargetRatio, ratioMet ? "met" : "NOT met",
              medianRatio);
  return timeMet && ratioMet ? 0 : 1;
}
