// ScreenStandIn.cpp: the screen-layout and monitor-selection view services as minimal dialogs
// with the show operation their callers use: a caption and a close button. STANDIN_NAME and
// STANDIN_CAPTION name the one this library builds.
#include "System/ShowViewService.h"
#include "System/ZtPlugin.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class CScreenStandIn : public ZtProcessWidePlugin<CScreenStandIn, CZtShowViewService, ZtTearDown::AtZero> {
 public:
  CScreenStandIn() = default;
  ~CScreenStandIn() override { delete m_dialog.data(); }
  CScreenStandIn(const CScreenStandIn&) = delete;
  CScreenStandIn& operator=(const CScreenStandIn&) = delete;

  QString GetPluginName() override { return QStringLiteral(STANDIN_NAME); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {
    if (m_dialog) m_dialog->close();
  }
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}

  void ShowDlg() override {
    if (!m_dialog) {
      m_dialog = new QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
      m_dialog->setObjectName(QStringLiteral(STANDIN_NAME));
      auto* layout = new QVBoxLayout(m_dialog);
      layout->addWidget(new QLabel(QStringLiteral(STANDIN_CAPTION), m_dialog));
      auto* close = new QPushButton(QStringLiteral("Close"), m_dialog);
      close->setObjectName(QStringLiteral("closeBtn"));
      QObject::connect(close, &QPushButton::clicked, m_dialog.data(), &QDialog::hide);
      layout->addWidget(close);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
  }

 private:
  QPointer<QDialog> m_dialog;
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(CScreenStandIn)
