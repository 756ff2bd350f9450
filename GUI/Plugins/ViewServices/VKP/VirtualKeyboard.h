// VirtualKeyboard.h: the on-screen keyboard of a console without letters: the jog, the wheel or a
// click picks characters from a list into a working copy of one field, which is written back only
// when the operator applies it.
#ifndef ZT_VKP_VIRTUALKEYBOARD_H
#define ZT_VKP_VIRTUALKEYBOARD_H

#include "System/ZtDlgBase.h"

#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>

class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTextEdit;
class QTimeEdit;
class QWidget;

namespace VirtualKeyboardDefinitions {
enum Direction { None = 0, Up = 1, Down = 2 };
constexpr const char* Whitespace = " ";
/// How long a chosen character stays pending, replaced by the next choice, before it is typed.
constexpr int kSelectionPauseMs = 2500;
}  // namespace VirtualKeyboardDefinitions

namespace VirtualKeyboardUI {
constexpr const char* FrameBorder = "frameBorder";
constexpr const char* FieldStack = "fieldStack";
constexpr const char* LineEditField = "lineEdit";
constexpr const char* TextEditField = "textEdit";
constexpr const char* DateEditField = "dateEdit";
constexpr const char* TimeEditField = "timeEdit";
constexpr const char* SpaceButton = "spaceButton";
constexpr const char* SpaceButtonLabel = "spaceLabel";
constexpr const char* DeleteButton = "deleteButton";
constexpr const char* DeleteButtonLabel = "deleteLabel";
constexpr const char* PreviousButton = "previousButton";
constexpr const char* PreviousButtonLabel = "previousLabel";
constexpr const char* NextButton = "nextButton";
constexpr const char* NextButtonLabel = "nextLabel";
constexpr const char* OkButton = "okButton";
constexpr const char* CancelButton = "cancelButton";
constexpr const char* JogLabel = "jogLabel";
constexpr const char* ListStack = "listStack";
constexpr const char* CharacterList = "characterList";
constexpr const char* NumberList = "numberList";
constexpr const char* CharacterUp = "characterUp";
constexpr const char* CharacterUp2 = "characterUp2";
constexpr const char* CharacterUp3 = "characterUp3";
constexpr const char* CharacterDown = "characterDown";
constexpr const char* CharacterDown2 = "characterDown2";
constexpr const char* CharacterDown3 = "characterDown3";
}  // namespace VirtualKeyboardUI

/// One keyboard per edited field. GUI thread.
class VirtualKeyboard : public ZtDlgBase {
  Q_OBJECT

 public:
  /// The kind of target, which decides the working editor.
  enum FieldKind { NoKind, LineKind, TextKind, DateKind, TimeKind };

  explicit VirtualKeyboard(QWidget* parent);
  VirtualKeyboard(QWidget* parent, QWidget* field);
  ~VirtualKeyboard() override;
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  bool eventFilter(QObject* object, QEvent* event) override;
  /// The keyboard's own form has no NTSC or PAL variant.
  void initializeUIFileName(RK_BUFFER uiFileNameBase) override;
  RK_BOOL setKeyboardLightsOnEnter() override;
  bool handleF1Key(QObject* object) override;
  bool handleF2Key(QObject* object) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;
  bool handlePlus(QObject* object) override;
  bool handleMinus(QObject* object) override;
  bool handleJogUp(QObject* object) override;
  bool handleJogDown(QObject* object) override;
  bool handleShuttleUp(QObject* object) override;
  bool handleShuttleDown(QObject* object) override;
  bool handleNavFocusIn(QObject* object) override;

  /// The field to edit; 0 for none. Copies it into the working editor once the form is bound.
  virtual RK_INT32 SetField(QWidget* field);
  using ZtDlgBase::Show;
  /// Runs modally: the run's result, 0 when the form does not load.
  virtual RK_INT32 Show();

  /// The kind `field` is edited as; NoKind for any other widget.
  static FieldKind KindOf(const QWidget* field);
  /// The list entry `index` places from the first, wrapping once backwards; empty outside it.
  QString character(int index) const;
  /// One choice: moves the list (or steps a date or time section) and types the pending character.
  void selectCharacter(VirtualKeyboardDefinitions::Direction direction, int count);
  QListWidget* currentList() const { return _list; }
  RK_INT32 pendingChoices();

 public slots:
  void applyChanges();
  void discardChanges();
  void whitespaceCharacter();
  void deleteCharacter();
  void previousCharacter();
  void nextCharacter();
  void selectionTimeOut();

 private:
  bool initializeControls();
  void installEventFiltersOnChildren(QWidget* widget);
  bool initializeField();
  void clearFields();
  void chooseList();
  void updateBreadcrumbs(VirtualKeyboardDefinitions::Direction direction);
  void beginSelection();
  void displayList(bool show);
  /// Moves the working copy's cursor without selecting: `step` characters on a line, one character
  /// in a text, `step` sections in a date or time.
  void stepCharacter(int step);
  /// Focuses the working date or time editor and posts `key` to the focus widget.
  void postSectionKey(int key);
  /// The working date or time editor moves `step` sections; none past the first or the last.
  void moveSection(int step);
  QDateTimeEdit* sectionEditor() const;
  FieldKind kind() const { return KindOf(_field); }

  QWidget* _field = nullptr;
  QStackedWidget* _fieldStack = nullptr;
  QLineEdit* _lineEdit = nullptr;
  QTextEdit* _textEdit = nullptr;
  QDateEdit* _dateEdit = nullptr;
  QTimeEdit* _timeEdit = nullptr;
  QListWidget* _list = nullptr;
  QLabel* _above = nullptr;
  QLabel* _above2 = nullptr;
  QLabel* _above3 = nullptr;
  QLabel* _below = nullptr;
  QLabel* _below2 = nullptr;
  QLabel* _below3 = nullptr;
  QSize _buttonMinimumSize{-1, -1};
  QSize _buttonMaximumSize{-1, -1};
  QMutex _mutex;
  RK_INT32 _counter = 0;
  /// The kind of the field last copied; the lights keep it while the keyboard closes.
  FieldKind _lightsKind = NoKind;
};

#endif
