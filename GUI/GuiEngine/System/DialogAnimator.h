// DialogAnimator.h: slides a dialog onto the screen and off again, with one switch for all.
#ifndef ZT_GUIENGINE_DIALOGANIMATOR_H
#define ZT_GUIENGINE_DIALOGANIMATOR_H

#include "GuiEngineExport.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

/// Shows a dialog at its place on its screen (centred, or centred at the top or bottom edge),
/// sliding in from beyond that edge, and hides it by sliding it back. While animations are off
/// (DoAnimations, process-wide) it moves and hides at once. The dialog is borrowed: one that goes
/// away ends the animation. GUI thread, except DoAnimations.
class GUIENGINE_EXPORT DialogAnimator : public QObject {
  Q_OBJECT

 public:
  enum ScreenAlignment { Center = 0, Top = 1, Bottom = 2 };
  static constexpr int kDurationMs = 150;

  explicit DialogAnimator(QObject* parent = nullptr, const char* name = nullptr);
  ~DialogAnimator() override;
  DialogAnimator(const DialogAnimator&) = delete;
  DialogAnimator& operator=(const DialogAnimator&) = delete;

  /// The dialog the next Show and Hide move; a running animation stops.
  void Dialog(QWidget* dialog);
  QWidget* GetDialog() const { return m_dialog.data(); }
  void Alignment(ScreenAlignment alignment) { m_alignment = alignment; }
  ScreenAlignment GetAlignment() const { return m_alignment; }
  void Show();
  void Hide();
  bool IsAnimating() const;
  /// Where Show puts the dialog on its screen's available area.
  QPoint TargetPosition() const;

  static void DoAnimations(bool bOn);
  static bool AnimationsOn();

 private:
  QPoint OffScreenPosition() const;
  void Run(const QPoint& from, const QPoint& to, bool hideAtEnd);

  QPointer<QWidget> m_dialog;
  ScreenAlignment m_alignment = Center;
  QPointer<QPropertyAnimation> m_animation;
};

#endif
