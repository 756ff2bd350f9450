// RecorderTabCommon.cpp: the recorder tabs' shared helpers.
#include "RecorderTabCommon.h"

#include "AdminCommon.h"

#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <string>

namespace recordertabs {

bool IsKind(COnlineDeviceObj* device, const char* className) {
  if (device == nullptr) return false;
  if (device->GetClassName() == QLatin1String(className)) return true;
  const QString type = device->GetDeviceType();
  return !type.isEmpty() && CDataStore::Instance()->IsDeviceObjClass(QLatin1String(className), type);
}

COnlineCameraDeviceObj* AsCamera(COnlineDeviceObj* device) {
  return dynamic_cast<COnlineCameraDeviceObj*>(device);
}

QString HostAddress() { return QString::fromStdString(CUtility::GetHostIpAddress()); }

QString RecorderOf(COnlineDeviceObj* camera) {
  if (camera == nullptr) return QString();
  QString nvr = camera->GetAttribute(QStringLiteral("SYS_NvrAssoc"));
  if (nvr.isEmpty()) nvr = camera->GetNVRUdn();
  if (!nvr.isEmpty()) return nvr;
  // The association is the operator's, kept in the registry: the object may not carry it.
  CZtAutoRef<IDMAbstract> dm = DeviceManager();
  if (dm.IsEmpty() != 0) return QString();
  try {
    dm->GetDeviceAttributeValue(camera->GetUDN(), QStringLiteral("SYS_NvrAssoc"), &nvr);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return QString();
  }
  return nvr;
}

CZtAutoRef<IDMAbstract> DeviceManager() {
  IZtPlugin* plugin = AdminGetPlugin("DMAbstract");
  return CZtAutoRef<IDMAbstract>(static_cast<IDMAbstract*>(plugin), 0);
}

QString Label(IZtUIBase* ui, const char* key) {
  const QString text =
      ui->SlotGetResource(QStringLiteral("Labels"), QLatin1String(key), QStringLiteral("text"));
  return text.isEmpty() ? QLatin1String(key) : text;
}

QString TrLabel(const char* key) {
  QString text;
  try {
    if (!CZtTrans::Instance()->GetText(QLatin1String(key), &text) || text.isEmpty())
      text = QLatin1String(key);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    text = QLatin1String(key);
  }
  return text;
}

QString UserName() { return CDataStore::Instance()->GetPreferences()->GetUserName(); }

QString CatalogueText(RK_UINT32 id, const QStringList& args) {
  QByteArray utf8[5];
  for (int i = 0; i < 5; ++i) utf8[i] = args.value(i).toUtf8();
  // The message reads as many arguments as its number says; the rest are not looked at.
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id, utf8[0].constData(), utf8[1].constData(),
                                  utf8[2].constData(), utf8[3].constData(), utf8[4].constData());
  if (text == nullptr) return args.join(QLatin1Char(' '));
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

void LogCatalogue(RK_UINT32 id, const QStringList& args, int flag) {
  CMsgLogger::Instance()->LogText(CatalogueText(id, args), flag);
}

void ReportRegistryFailure(COnlineDeviceObj* device) {
  const QString name = device != nullptr ? device->GetDeviceName() : QString();
  CMsgLogger::Instance()->DisplayMessage(CatalogueText(MSG_ERROR_DEVICE_ATTRIBUTE_1, {name}),
                                         admincommon::Caption());
}

bool SetAttribute(const QString& udn, const QString& name, const QString& value) {
  CZtAutoRef<IDMAbstract> dm = DeviceManager();
  if (dm.IsEmpty() != 0) return false;
  try {
    return dm->SetDeviceAttributeValue(udn, name, value);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

bool CameraDisabled(COnlineDeviceObj* device) {
  if (auto* camera = AsCamera(device); camera != nullptr && camera->GetDisabled()) return true;
  return admincommon::IsDisabled(device);
}

void CheckAllRows(QTreeWidget* list, bool checked) {
  if (list == nullptr) return;
  const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
  for (int i = 0; i < list->topLevelItemCount(); ++i) list->topLevelItem(i)->setCheckState(0, state);
}

void UncheckRows(QTreeWidget* list) {
  if (list == nullptr) return;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    if (row->checkState(0) == Qt::Checked) row->setCheckState(0, Qt::Unchecked);
  }
}

RK_BOOL LightOkCancelKeys(HIDManager* hid) {
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(14);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_Enter), 7, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), 2, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
  hid->Apply();
  return 1;
}

namespace {

// Whose width its text decides; an empty label is filled in later and keeps its form's width, and a
// choice box its form's items ("Automatic") decide.
bool SizedByText(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return !label->text().isEmpty();
  if (auto* choice = qobject_cast<QComboBox*>(widget)) return choice->count() > 0;
  return qobject_cast<QCheckBox*>(widget) != nullptr;
}

bool SameRow(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// Fits the widgets of `box`, its inner boxes first; by how much its content outgrew the form.
int FitBox(QGroupBox* box) {
  QList<QWidget*> items;
  QHash<QWidget*, int> formWidth;
  for (QObject* child : box->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) continue;
    formWidth.insert(widget, widget->width());
    if (auto* inner = qobject_cast<QGroupBox*>(widget)) FitBox(inner);
    items.append(widget);
  }
  int formRight = 0;
  for (QWidget* widget : items) formRight = std::max(formRight, widget->x() + formWidth.value(widget));
  // Left to right, so a column moves once by what its widest label needs.
  std::stable_sort(items.begin(), items.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  for (QWidget* widget : items) {
    QWidget* next = nullptr;
    for (QWidget* other : items) {
      if (other == widget || other->x() <= widget->x() || !SameRow(widget->geometry(), other->geometry()))
        continue;
      if (next == nullptr || other->x() < next->x()) next = other;
    }
    int hint = 0;
    if (SizedByText(widget)) {
      widget->ensurePolished();  // the style sheet's font and padding
      hint = widget->sizeHint().width();
    }
    int width = std::max(widget->width(), hint);
    // A form's label reaching under its field is cut back to the field, never below its text.
    if (next != nullptr && hint > 0 && width == widget->width() && widget->x() + width > next->x())
      width = std::max(hint, next->x() - widget->x());
    widget->resize(width, widget->height());
    if (next == nullptr) continue;
    const int gap = std::max(0, next->x() - (widget->x() + formWidth.value(widget)));
    const int shift = widget->x() + width + gap - next->x();
    if (shift <= 0) continue;
    const int column = next->x();
    for (QWidget* other : items) {
      if (other != widget && other->x() >= column) other->move(other->x() + shift, other->y());
    }
  }
  int right = 0;
  for (QWidget* widget : items) right = std::max(right, widget->x() + widget->width());
  const int grow = std::max(0, right - formRight);
  box->resize(box->width() + grow, box->height());
  return grow;
}

template <class T>
T* AncestorBelow(QWidget* widget, QWidget* page) {
  for (QWidget* up = widget->parentWidget(); up != nullptr && up != page; up = up->parentWidget()) {
    if (auto* found = qobject_cast<T*>(up)) return found;
  }
  return nullptr;
}

}  // namespace

void FitGroupBoxesToText(QWidget* page) {
  if (page == nullptr) return;
  QHash<QTabWidget*, int> tabGrowth;
  for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
    if (AncestorBelow<QGroupBox>(box, page) != nullptr) continue;  // fitted with its outer box
    const int grow = FitBox(box);
    QTabWidget* tabs = AncestorBelow<QTabWidget>(box, page);
    if (grow > 0 && tabs != nullptr) tabGrowth[tabs] = std::max(tabGrowth.value(tabs), grow);
  }
  for (auto it = tabGrowth.cbegin(); it != tabGrowth.cend(); ++it)
    it.key()->resize(it.key()->width() + it.value(), it.key()->height());
  // What the page still lacks the window gives, as far as its screen allows.
  int right = 0;
  for (QWidget* widget : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!widget->isWindow()) right = std::max(right, widget->x() + widget->width());
  }
  QWidget* window = page->window();
  const int lack = right - page->width();
  if (lack <= 0 || window == page) return;
  int width = window->width() + lack;
  if (QScreen* screen = window->screen()) width = std::min(width, screen->availableGeometry().width());
  if (width > window->width()) window->resize(width, window->height());
}

}  // namespace recordertabs
