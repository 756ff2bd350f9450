// LMXTabBase.h: the base of the console's own administration tabs. A tab builds its page from its
// form into the administration dialog's tab widget, runs the derived tab's control set-up and first
// load, keeps the change flag behind the dialog's Apply button and its keypad navigation map, and
// draws the keypad focus highlight. GUI thread only.
#ifndef ZT_ADMINVIEW_LMXTABBASE_H
#define ZT_ADMINVIEW_LMXTABBASE_H

#include "System/ZtDlgBase.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QPushButton;
class QTabWidget;
class QWidget;
class WidgetMap;

class LMXTabBase : public ZtDlgBase {
  Q_OBJECT

 public:
  explicit LMXTabBase(QWidget* parent);
  /// The page belongs to the tab widget: destroying the tab leaves it alone.
  ~LMXTabBase() override;
  LMXTabBase(const LMXTabBase&) = delete;
  LMXTabBase& operator=(const LMXTabBase&) = delete;

  /// Every tab loads "<base>.ui", whatever the console's video standard.
  void initializeUIFileName(RK_BUFFER base) override;
  /// A tab has one form: no video-standard variant.
  void initializeLMXUIFileName(RK_BUFFER base) override;
  /// Builds the page into `tabWidget`; the page, or null when the form does not load (then no
  /// control is set up, nothing is loaded and no page is added). Built again (for a new dialog), the
  /// tab lets go of its earlier page, which stays with its tab widget.
  virtual QWidget* InitializeTab(QTabWidget* tabWidget, QString strBaseTransFileName, QString userLanguage);
  /// Records the Apply button, then builds the page as above.
  virtual QWidget* InitializeTab(QTabWidget* tabWidget, QPushButton* applyButton,
                                 QString strBaseTransFileName, QString userLanguage);
  /// The tab's name, which is also its page's object name.
  virtual QString GetTabName();
  virtual void Load();
  virtual bool Save();
  virtual WidgetMap* GetWidgetMap();
  virtual bool InitializeControls();
  /// Highlights the keypad focus; false always, so the event goes on to its target.
  bool handleNavFocusIn(QObject* object) override;
  bool handleNavFocusOut(QObject* object) override;

  bool IsDirty() const { return m_Dirty; }

 public slots:
  /// A control changed: the tab is dirty and the Apply button, once known, is enabled.
  void DirtySlot();

 protected:
  bool m_Dirty = false;
  const char* m_strTabName = nullptr;
  const char* m_strUIFileName = nullptr;
  static const char* m_strUIFileExtension;
  QPushButton* m_ApplyButton = nullptr;
  WidgetMap* m_pMap = nullptr;

 private:
  /// The page last built; null once it went with its tab widget.
  QPointer<QDialog> m_page;
};

#endif
