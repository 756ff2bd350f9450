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
#include <QTreeWidget>

#include <string>

namespace recordertabs {

// The recorder tabs use these functions to classify devices, to read and write device attributes,
// and to turn message ids and label keys into text. Attribute access goes through DeviceManager,
// whose result may be empty and is tested before use; a CRkException thrown by such an access is
// logged and becomes an empty string or false. Label lookups fall back to the key itself.
// CatalogueText builds the words that LogCatalogue logs and ReportRegistryFailure displays.
bool IsKind(COnlineDeviceObj* device, const char* className) {
  if (device == nullptr) return false;
  if (device->GetClassName() == QLatin1String(className)) return true;
  const QString type = device->GetDeviceType();
  // An empty type counts as no match without asking the data store.
  return !type.isEmpty() && CDataStore::Instance()->IsDeviceObjClass(QLatin1String(className), type);
}

COnlineCameraDeviceObj* AsCamera(COnlineDeviceObj* device) {
  return dynamic_cast<COnlineCameraDeviceObj*>(device);
}

QString HostAddress() { return QString::fromStdString(CUtility::GetHostIpAddress()); }

// The first non-empty source wins: the object's attribute, then its NVR UDN, then the registry. An
// empty result means that no recorder was found or the lookup failed.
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
  // A null plugin stays null through the cast, which is why callers test IsEmpty.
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
    // A failed lookup and an empty translation both end as the key, so a label is not blank for
    // want of a text.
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
  // Missing arguments become empty strings and a sixth or later one is ignored: {"Cam 1"} gives
  // "Cam 1" and four empty strings. The array owns the bytes that the pointers below refer to.
  for (int i = 0; i < 5; ++i) utf8[i] = args.value(i).toUtf8();
  // The message reads as many arguments as its number says; the rest are not looked at.
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id, utf8[0].constData(), utf8[1].constData(),
                                  utf8[2].constData(), utf8[3].constData(), utf8[4].constData());
  // Without a catalogue text the arguments still reach the reader, so {"A", "B"} gives "A B".
  if (text == nullptr) return args.join(QLatin1Char(' '));
  std::string words;
  {
    // The inner scope destroys the evaluator before the text it worked on is released.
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

// False covers a missing device manager, an exception and a refusal by the manager alike.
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

// The camera's own flag can only add to the answer; when it is off, or the device is no camera,
// the common check decides.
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
    // A row without a check box reads as unchecked and is passed over, so it does not gain a box;
    // partially checked rows also stay as they are.
    if (row->checkState(0) == Qt::Checked) row->setCheckState(0, Qt::Unchecked);
  }
}

// The result is 0 without a manager; 1 says only that the calls were made.
RK_BOOL LightOkCancelKeys(HIDManager* hid) {
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(14);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_Enter), 7, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), 2, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
  hid->Apply();
  return 1;
}

}  // namespace recordertabs
