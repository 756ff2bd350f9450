// ZtDlgBase.h: the base of the console's dialogs built from form files: the form variant for the
// video output format, loading and binding, typed control lookups, showing, operator messages and
// the routing of console keys, focus and jog to the keypad handlers.
#ifndef ZT_GUIENGINE_ZTDLGBASE_H
#define ZT_GUIENGINE_ZTDLGBASE_H

#include "GuiEngineExport.h"
#include "System/LMXDlgBase.h"
#include "System/RkTypes.h"

#include <QObject>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;

enum ZT_DLG_INIT_FLAG {
  ZTDLGINIT_Unknown = 0,
  ZTDLGINIT_Reparent = 2,
  ZTDLGINIT_MapWidgets = 4,
  ZTDLGINIT_RespectRunningFlagInEventFilter = 8,
  ZTDLGINIT_Default = 0xFFFF
};

enum ZT_MSGBOX_FLAG { OkOnly = 0, CancelOnly = 2, OkCancel = 2 };

using RK_BUFFER = unsigned char*;

class GUIENGINE_EXPORT ZtDlgBase : public QObject, public LMXDlgBase {
 public:
  explicit ZtDlgBase(QWidget* parent);
  ~ZtDlgBase() override;
  ZtDlgBase(const ZtDlgBase&) = delete;
  ZtDlgBase& operator=(const ZtDlgBase&) = delete;

  bool eventFilter(QObject* object, QEvent* event) override;

  /// Binds with every option, or without the navigation table when `fMapWidgets` is false.
  virtual RK_BOOL Initialize(RK_BUFFER uiFileName, RK_BUFFER dlgName, QString strBaseTransFileName,
                             QString userLanguage, const RK_BOOL& fMapWidgets);
  /// Loads the form's variant from "Packages/Views/LMX/" and binds it; false when it does not load.
  virtual RK_BOOL Initialize(RK_BUFFER uiFileName, RK_BUFFER dlgName, const ZT_DLG_INIT_FLAG& initFlags,
                             QString strBaseTransFileName, QString userLanguage);
  /// Binds `dialog`. The flags are taken even when the binding fails; true only when the dialog is
  /// bound and the input-device manager was had.
  virtual RK_BOOL Initialize(QDialog* dialog, const ZT_DLG_INIT_FLAG& initFlags);
  /// Modal: the dialog's result; modeless: 1 once shown; 0 without a dialog.
  virtual RK_INT32 Show(bool modal);
  virtual QWidget* GetParent();
  virtual void SetParent(QWidget* parent);
  virtual QDialog* dialogPtr();
  RK_BOOL isSet() override;
  virtual QObject* getItemPtr(const char* name);
  virtual QLabel* getLabelPtr(const char* name);
  virtual QListWidget* getListBoxPtr(const char* name);
  virtual QGroupBox* getGroupBoxPtr(const char* name);
  virtual QTreeWidget* getListViewPtr(const char* name);
  virtual QTreeWidget* getTreeWidgetPtr(const char* name);
  virtual QLineEdit* getEditPtr(const char* name);
  virtual QComboBox* getComboBoxPtr(const char* name);
  virtual QCheckBox* getCheckBoxPtr(const char* name);
  virtual QProgressBar* getProgressBarPtr(const char* name);
  virtual QTextEdit* getTextEditPtr(const char* name);
  virtual QSpinBox* getSpinBoxPtr(const char* name);
  virtual QStackedWidget* getWidgetStackPtr(const char* name);
  /// The form file: `base` ".ui", then its video output variant.
  virtual void initializeUIFileName(RK_BUFFER uiFileNameBase);
  /// Shows `strText` in the console message box; `pWidget` gets the focus back.
  virtual void DisplayTxtMessage(QString strText, QWidget* pWidget);
  virtual void DisplayTxtMessage(QString strText);
  /// Shows the label `resourceID` (the key itself when it has no translation); the flag changes
  /// nothing.
  virtual void MessageBox(const QString& resourceID, const ZT_MSGBOX_FLAG& flag);
  /// "NTSC.ui" for the video output formats 1 and 3, "PAL.ui" for 2 and 4; other formats keep ".ui".
  virtual void initializeLMXUIFileName(RK_BUFFER uiFileNameBase);

  QPushButton* getButtonPtr(const char* name);
  QAbstractButton* getQ3ButtonPtr(const char* name);
  QFrame* getFramePtr(const char* name);

  QString UiFileName() const { return m_strUI; }
  ZT_DLG_INIT_FLAG InitFlags() const { return m_dlgFlags; }

 protected:
  QString m_strUI;
  ZT_DLG_INIT_FLAG m_dlgFlags = ZTDLGINIT_Default;
};

#endif
