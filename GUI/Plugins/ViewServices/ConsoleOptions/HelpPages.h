// HelpPages.h: the help index page (keyboard help, system information, cancel) and the front-panel
// help, three pictures of the console's keyboard and front panel in the user's language. GUI thread.
#ifndef ZT_CONSOLEOPTIONS_HELPPAGES_H
#define ZT_CONSOLEOPTIONS_HELPPAGES_H

#include "System/LMXEventFilter.h"
#include "System/ZtDlgBase.h"

#include <QPixmap>

class QPushButton;

class DVRHelpHelp : public ZtDlgBase {
 public:
  explicit DVRHelpHelp(QWidget* parent);
  ~DVRHelpHelp() override;
  DVRHelpHelp(const DVRHelpHelp&) = delete;
  DVRHelpHelp& operator=(const DVRHelpHelp&) = delete;
  using ZtDlgBase::Show;

  /// Shows the page (not modal); 0, also when its form does not load.
  int Show();
  RK_BOOL setKeyboardLightsOnEnter() override;
  /// Closes the page and opens what the button named `buttonName` stands for.
  void handleButtonClick(const QString& buttonName);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int m_InternalResult = 0;
  bool m_bound = false;
};

class DVRFpHelp : public ZtDlgBase, public LMXEventFilter {
 public:
  static constexpr const char* m_strHelpDlg = "HelpDlg";
  static constexpr const char* m_strHelpDlgUI = "LMXKBHelp.ui";

  explicit DVRFpHelp(QWidget* parent);
  ~DVRFpHelp() override;
  DVRFpHelp(const DVRFpHelp&) = delete;
  DVRFpHelp& operator=(const DVRFpHelp&) = delete;
  using ZtDlgBase::Show;

  /// Shows the page last chosen (not modal); 0 always.
  int Show();
  RK_BOOL setKeyboardLightsOnEnter() override;
  void ChangeToPage1Slot() { showPage(1); }
  void ChangeToPage2Slot() { showPage(2); }
  void ChangeToPage3Slot() { showPage(3); }
  void CloseBtnSlot();
  bool eventFilter(QObject* watched, QEvent* event) override;

  /// The picture of page `page` in `language`, relative to the device directory.
  static QString PicturePath(int page, const QString& language);
  const QPixmap& CurrentPixmap() const { return m_currentPixmap; }
  int CurrentPage() const { return m_page; }

 private:
  bool initialize();
  void showPage(int page);

  QDialog* m_pHelpDlg = nullptr;
  QPushButton* m_pPage1Btn = nullptr;
  QPushButton* m_pPage2Btn = nullptr;
  QPushButton* m_pPage3Btn = nullptr;
  QPushButton* m_pCloseBtn = nullptr;
  QPixmap m_currentPixmap;
  int m_page = 1;
};

#endif
