// AdvancedProperties.h: the advanced properties dialog "AdvPropertiesDlg": a device's name, the
// version of its software package and its modules with their versions, as the device reports them.
#ifndef ZT_ADVPROPERTIESDLG_ADVANCEDPROPERTIES_H
#define ZT_ADVPROPERTIESDLG_ADVANCEDPROPERTIES_H

#include "System/AdvPropertiesDlg.h"
#include "System/ZtUIBase.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

class QGroupBox;
class QLabel;
class QTreeWidget;

/// A module row; rows sort by the text of the tree's sort column without regard to case.
class CAdvPropertiesTreeItem : public QTreeWidgetItem {
 public:
  CAdvPropertiesTreeItem(QTreeWidget* tree, const QStringList& columns);
  bool operator<(const QTreeWidgetItem& other) const override;
};

/// The version text of a module: major.minor[.patch].build, the patch only when it has one (-1 is
/// none).
inline QString ModuleVersionText(unsigned int major, unsigned int minor, int patch, unsigned int build) {
  QString text = QString::number(major) + QLatin1Char('.') + QString::number(minor);
  if (patch != -1) text += QLatin1Char('.') + QString::number(patch);
  return text + QLatin1Char('.') + QString::number(build);
}

/// One per process. GUI thread. The dialog is built at the first Initialize and kept; each
/// Initialize refills it for its device, asking the device itself for its versions.
class CAdvancedProperties
    : public ZtProcessWidePlugin<CAdvancedProperties, CAdvPropertiesDlg, ZtTearDown::AtZero>,
      public IZtUIBase {
  Q_OBJECT

 public:
  CAdvancedProperties() = default;
  ~CAdvancedProperties() override;
  CAdvancedProperties(const CAdvancedProperties&) = delete;
  CAdvancedProperties& operator=(const CAdvancedProperties&) = delete;

  QString GetPluginName() override { return QStringLiteral("AdvPropertiesDlg"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void Initialize(QWidget* parent, COnlineDeviceObj* device, bool modal) override;
  void ShowDlg() override;
  bool IsAdvPropertiesDlgBlockingRect(QRect rect) override;

  QDialog* Dialog() const { return m_pAdvPropDlg; }

 private slots:
  void OKButtonSlot();

 private:
  bool BuildDialog(QWidget* parent);
  void InitControls(COnlineDeviceObj* device);
  void SetStorageSpace();
  void SetVersionNum(COnlineDeviceObj* device);

  // Deleted with the parent it was given, or here when it has none left.
  QPointer<QDialog> m_pAdvPropDlg;
  QLabel* m_pNameEdit = nullptr;
  QTreeWidget* m_pSoftVer = nullptr;
  QLabel* m_pSoftVerNo = nullptr;
  QLabel* m_pSpaceLabel = nullptr;
  QGroupBox* m_pSpaceBox = nullptr;
  QLabel* m_pSpace = nullptr;
};

#endif
