// PreferencesDialog.cpp: the preferences dialog and the automatic login file.
#include "PreferencesDialog.h"

#include "OptionsCommon.h"
#include "OptionsSystem.h"
#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtAutoRef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Worked out at each use, so a device directory set later through SetPaths counts from the next
// read or save on.
QString AutoLoginPath() {
  return OptionsSystem::DeviceFile(QLatin1String(LMXPreferencesDlg::kAutoLoginFile));
}

// The result may be empty, so callers test IsEmpty before use. An exception from the factory
// passes through; both callers catch and log it.
CZtAutoRef<IDMAbstract> DeviceManager() {
  return CZtAutoRef<IDMAbstract>(static_cast<IDMAbstract*>(CFactory::Instance()->GetPlugin("DMAbstract")), 0);
}

}  // namespace

LMXPreferencesDlg::LMXPreferencesDlg() : ZtDlgBase(nullptr) {}

LMXPreferencesDlg::~LMXPreferencesDlg() = default;

// Builds the form once; later calls return 1 without reading anything, because hideDlg already
// refreshes the fields on closing. The order inside matters: the user list and the timeout's
// minimum must be in place before showStored fills the fields.
RK_BOOL LMXPreferencesDlg::Initialize() {
  if (isSet() != 0) return 1;
  QByteArray form("LMXPreferencesDlg");
  QByteArray name("lmxPreferencesDlg");
  ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                        QStringLiteral("lmx_opts"), QString(), 1);
  if (isSet() == 0) return 0;
  CUtility::ResizeDlg(m_pDlg);
  m_pOkButton = getButtonPtr("okButton");
  m_pCancelButton = getButtonPtr("cancelButton");
  if (m_pOkButton != nullptr) {
    QObject::connect(m_pOkButton, &QPushButton::clicked, this, [this] { handleOkButton(); });
  }
  if (m_pCancelButton != nullptr) {
    QObject::connect(m_pCancelButton, &QPushButton::clicked, this, [this] { handleCancelButton(); });
  }
  int column = 0;
  for (QPushButton* button : {m_pOkButton, m_pCancelButton}) {
    if (button != nullptr) {
      // Keeps Enter in another field from pressing a button that would otherwise become the
      // dialog's default.
      button->setAutoDefault(false);
      button->installEventFilter(this);
      m_pMap.add(button, 2, column);
    }
    // Counted for a missing button too, so Cancel keeps column 1 even without OK.
    ++column;
  }
  // Asked once, when the form loads; handleOkButton relies on this answer later.
  m_mayChange = OptionsCommon::MayChangeSettings();
  m_pEnableAutoLogin = getCheckBoxPtr("cbAutoLogin");
  if (m_pEnableAutoLogin != nullptr) m_pMap.add(m_pEnableAutoLogin, 0, 0);
  m_pComboAutoLoginUser = getComboBoxPtr("comboAutoLoginUser");
  if (m_pComboAutoLoginUser != nullptr) {
    m_pMap.add(m_pComboAutoLoginUser, 0, 1);
    m_pComboAutoLoginUser->setMaxVisibleItems(8);
    // Must come before showStored, which looks the stored user up in this list.
    FillUserComboBox(m_pComboAutoLoginUser);
  }
  m_pAutoLoginTimeout = getSpinBoxPtr("spinboxTimeOut");
  if (m_pAutoLoginTimeout != nullptr) {
    // A spin box raises smaller values to its minimum, so the 0 that showStored passes for a
    // missing file appears as kMinimumTimeout.
    m_pAutoLoginTimeout->setMinimum(kMinimumTimeout);
    m_pMap.add(m_pAutoLoginTimeout, 1, 0, 1, 2);
  }
  showStored();
  for (QWidget* control :
       {static_cast<QWidget*>(m_pEnableAutoLogin), static_cast<QWidget*>(m_pComboAutoLoginUser),
        static_cast<QWidget*>(m_pAutoLoginTimeout)}) {
    // Without the right the stored settings can be seen but not edited.
    if (control != nullptr) control->setEnabled(m_mayChange);
  }
  OptionsCommon::KeepCornersRound(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  addWidgetMap(&m_pMap);
  installMappedWidgets(this);
  m_pDlg->installEventFilter(this);
  return 1;
}

// The starting values matter: CurrentAutoLoginInfo leaves them alone when the file cannot be read,
// which shows automatic login as off.
void LMXPreferencesDlg::showStored() {
  bool enabled = false;
  QString userName;
  int timeout = 0;
  CurrentAutoLoginInfo(enabled, userName, timeout);
  if (m_pEnableAutoLogin != nullptr) m_pEnableAutoLogin->setChecked(enabled);
  selectUser(userName);
  if (m_pAutoLoginTimeout != nullptr) m_pAutoLoginTimeout->setValue(timeout);
}

// An empty name leaves the selection as it is. A name that is not found makes findText return -1,
// which clears the selection; case counts in the match.
void LMXPreferencesDlg::selectUser(const QString& userName) {
  if (m_pComboAutoLoginUser == nullptr || userName.isEmpty()) return;
  // A stored user the list no longer has shows no selection: OK must not store another user.
  m_pComboAutoLoginUser->setCurrentIndex(
      m_pComboAutoLoginUser->findText(userName, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// A missing device manager or an exception gives an empty or partial list, never an error to the
// caller.
QStringList LMXPreferencesDlg::GetUserList() {
  QStringList names;
  try {
    CZtAutoRef<IDMAbstract> dm = DeviceManager();
    if (dm.IsEmpty() != 0) return names;
    QMap<int, QString> users;
    dm->GetUsers(&users);
    names = users.values();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // The map yields names in the order of their ids: 1 for "b" and 2 for "a" arrives as b, a and is
  // shown as a, b.
  std::sort(names.begin(), names.end());
  return names;
}

void LMXPreferencesDlg::FillUserComboBox(QComboBox* box) {
  // Without this a second fill would list each user twice.
  box->clear();
  box->insertItems(0, GetUserList());
}

// Writes only those outputs whose element the file has, so callers must set defaults first. False
// means the file did not open or did not parse, and then nothing was written to them.
bool LMXPreferencesDlg::CurrentAutoLoginInfo(bool& enabled, QString& userName, int& timeout) {
  QFile file(AutoLoginPath());
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDomDocument doc(QStringLiteral("autologin"));
  if (!doc.setContent(&file)) return false;
  // Elements with other names, such as the userId that SaveAutoLoginInfo writes, are passed over.
  for (QDomElement child = doc.documentElement().firstChildElement(); !child.isNull();
       child = child.nextSiblingElement()) {
    if (child.tagName() == QLatin1String("enableFlag")) {
      enabled = child.text().toInt() != 0;
    } else if (child.tagName() == QLatin1String("userName")) {
      userName = child.text();
    } else if (child.tagName() == QLatin1String("timeout")) {
      // Text that is not a number reads as 0.
      timeout = child.text().toInt();
    }
  }
  return true;
}

// Changes the existing document instead of writing a new one, so elements it does not know are
// kept. The steps are load, set the texts, fix the file's mode, write; a failure before the write
// leaves the old settings in the file.
void LMXPreferencesDlg::SaveAutoLoginInfo(const QString& userName, bool enabled, int timeout) {
  try {
    CZtAutoRef<IZtXmlParser> parser(static_cast<IZtXmlParser*>(CFactory::Instance()->GetPlugin("XMLParser")),
                                    0);
    if (parser.IsEmpty() != 0) return;
    const QString path = AutoLoginPath();
    QDomDocument doc;
    parser->LoadFile(path, doc);
    QDomElement root = doc.documentElement();
    // No file yet, or one without a root element: start a new document.
    if (root.isNull()) {
      root = doc.createElement(QStringLiteral("autologin"));
      doc.appendChild(root);
    }
    QDomText enableText = parser->ChildText(root, QStringLiteral("enableFlag"));
    QDomText nameText = parser->ChildText(root, QStringLiteral("userName"));
    QDomText idText = parser->ChildText(root, QStringLiteral("userId"));
    QDomText timeoutText = parser->ChildText(root, QStringLiteral("timeout"));
    enableText.setData(enabled ? QStringLiteral("1") : QStringLiteral("0"));
    nameText.setData(userName);
    timeoutText.setData(QString::number(timeout));
    // A try of its own, so that a failing device manager is logged and the remaining settings are
    // still saved.
    try {
      CZtAutoRef<IDMAbstract> dm = DeviceManager();
      if (dm.IsEmpty() == 0) {
        QMap<int, QString> users;
        dm->GetUsers(&users);
        // The name "NULL" is a marker and not looked up; the id gets the same word.
        if (userName == QLatin1String("NULL")) {
          idText.setData(QStringLiteral("NULL"));
        } else {
          // The map leads from id to name, so the id is found by walking it. Ids come in ascending
          // order: if 3 and 7 had the same name, 3 would be taken.
          for (auto it = users.cbegin(); it != users.cend(); ++it) {
            if (it.value() == userName) {
              idText.setData(QString::number(it.key()));
              break;
            }
          }
        }
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    // The file names a user who logs in without a password: only its owner may read it. The parser
    // replaces the file whole through a temporary file that takes the old file's mode, so the mode
    // is set before the text is written.
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail if the path is a symbolic link. Without O_TRUNC the old
    // content stays until the parser replaces it. The mode given here applies only to a file being
    // created, so fchmod sets it on an existing one.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    ::fchmod(fd, 0600);
    ::close(fd);
    // The mode is set once more on the file now under this name, which is the one that replaced
    // the old.
    if (parser->WriteFile(path, doc.toString(1))) ::chmod(name.constData(), 0600);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void LMXPreferencesDlg::handleOkButton() {
  // Without the right to change the settings OK only closes.
  if (m_mayChange) {
    // Empty when no row is chosen, which is how selectUser shows a stored user who is no longer
    // listed.
    const QString name = m_pComboAutoLoginUser != nullptr ? m_pComboAutoLoginUser->currentText() : QString();
    bool enabled = false;
    QString stored;
    int storedTimeout = 0;
    // Read for the stored name alone; the flag and the timeout are taken from the controls.
    CurrentAutoLoginInfo(enabled, stored, storedTimeout);
    // No row chosen (the stored user is not in the list): the stored user stays.
    SaveAutoLoginInfo(name.isEmpty() ? stored : name,
                      m_pEnableAutoLogin != nullptr && m_pEnableAutoLogin->isChecked(),
                      m_pAutoLoginTimeout != nullptr ? m_pAutoLoginTimeout->value() : kMinimumTimeout);
  }
  // Closes whether or not anything was saved; a failed save is not reported to the operator here.
  hideDlg();
}

void LMXPreferencesDlg::handleCancelButton() { hideDlg(); }

// The common end of OK and Cancel. Reading the file again after hiding replaces the edits out of
// sight: after Cancel the tick and the timeout go back to the stored ones, after OK they show what
// was really saved.
void LMXPreferencesDlg::hideDlg() {
  if (m_pDlg == nullptr) return;
  m_pDlg->hide();
  showStored();
}

// Goes through the button, so the save runs from its clicked signal once the animation ends.
bool LMXPreferencesDlg::handleF3Key(QObject* /*object*/) { return OptionsCommon::ClickButton(m_pOkButton); }

bool LMXPreferencesDlg::handleF4Key(QObject* /*object*/) {
  return OptionsCommon::ClickButton(m_pCancelButton);
}

bool LMXPreferencesDlg::eventFilter(QObject* watched, QEvent* event) {
  // Passing the Cancel button makes it take the focus whenever the window is activated, so a stray
  // key does not land on OK.
  return OptionsCommon::FilterOkCancelDialog(*this, *this, m_pDlg, m_pCancelButton, watched, event);
}
