// CameraScriptSelDlg.h: the number dialog of the script control service: the number of a preset,
// pattern or aux output, up to the camera's highest, refusing reserved numbers.
#ifndef ZT_SERVICES_CAMERASCRIPTSELDLG_H
#define ZT_SERVICES_CAMERASCRIPTSELDLG_H

#include "System/LMXEventFilter.h"
#include "System/WidgetMap.h"
#include "System/ZtDlgBase.h"

#include <QList>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QSpinBox;

/// Built on first use under the parent of that use, and reused. GUI thread.
class CCameraScriptSelDlg : public ZtDlgBase, public LMXEventFilter {
  Q_OBJECT

 public:
  static constexpr const char* m_strDlgUI = "fLMXCameraScriptSelDlg.ui";
  static constexpr const char* m_strDlg = "CameraScriptSelDlg";

  CCameraScriptSelDlg() : ZtDlgBase(nullptr) {}
  ~CCameraScriptSelDlg() override;
  CCameraScriptSelDlg(const CCameraScriptSelDlg&) = delete;
  CCameraScriptSelDlg& operator=(const CCameraScriptSelDlg&) = delete;

  using ZtDlgBase::Initialize;
  /// Modal: the number OK confirmed, or -1 (Cancel, or no form). `pInvalidList` (the caller's, may
  /// be null) holds the numbers OK refuses.
  int Initialize(QWidget* pParent, QString strCaption, QString strLabel, int nMax, QList<int>* pInvalidList);

  bool eventFilter(QObject* object, QEvent* event) override;
  RK_BOOL setKeyboardLightsOnEnter() override;

  // What the tests drive.
  QDialog* Dialog() const { return m_pCamScriptSelDlg; }
  QSpinBox* NumberField() const { return m_pScriptNum; }

 public slots:
  void TextChangedSlot();
  void OKButtonSlot();
  void CancelButtonSlot();

 private:
  QDialog* m_pCamScriptSelDlg = nullptr;
  QSpinBox* m_pScriptNum = nullptr;
  QLabel* m_pLabel = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QLabel* m_pReservedLabel = nullptr;
  QLabel* m_pTitleLabel = nullptr;
  QList<int>* m_pInvalidList = nullptr;
  bool m_bExit = false;
  WidgetMap m_Map;
};

#endif
