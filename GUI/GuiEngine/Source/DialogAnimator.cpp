// DialogAnimator.cpp: sliding dialogs.
#include "System/DialogAnimator.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include <atomic>

namespace {
std::atomic<bool> g_animations{true};

QRect AvailableArea(const QWidget* dialog) {
  QScreen* screen = dialog->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}
}  // namespace

DialogAnimator::DialogAnimator(QObject* parent, const char* name) : QObject(parent) {
  if (name != nullptr) setObjectName(QString::fromLatin1(name));
}

DialogAnimator::~DialogAnimator() {
  if (m_animation) m_animation->stop();
}

void DialogAnimator::DoAnimations(bool bOn) { g_animations.store(bOn); }
bool DialogAnimator::AnimationsOn() { return g_animations.load(); }

void DialogAnimator::Dialog(QWidget* dialog) {
  if (m_animation) m_animation->stop();
  m_dialog = dialog;
}

bool DialogAnimator::IsAnimating() const {
  return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

QPoint DialogAnimator::TargetPosition() const {
  if (!m_dialog) return {};
  const QRect area = AvailableArea(m_dialog);
  const QSize size = m_dialog->frameSize();
  const int x = area.left() + (area.width() - size.width()) / 2;
  switch (m_alignment) {
    case Top:
      return {x, area.top()};
    case Bottom:
      return {x, area.bottom() + 1 - size.height()};
    case Center:
      break;
  }
  return {x, area.top() + (area.height() - size.height()) / 2};
}

QPoint DialogAnimator::OffScreenPosition() const {
  const QPoint target = TargetPosition();
  const QRect area = AvailableArea(m_dialog);
  switch (m_alignment) {
    case Top:
      return {target.x(), area.top() - m_dialog->frameSize().height()};
    case Bottom:
      return {target.x(), area.bottom() + 1};
    case Center:
      break;
  }
  // A centred dialog has no edge to come from: it appears in place.
  return target;
}

void DialogAnimator::Run(const QPoint& from, const QPoint& to, bool hideAtEnd) {
  if (m_animation) m_animation->stop();
  auto* animation = new QPropertyAnimation(m_dialog.data(), "pos", this);
  animation->setDuration(kDurationMs);
  animation->setStartValue(from);
  animation->setEndValue(to);
  if (hideAtEnd) {
    QPointer<QWidget> dialog = m_dialog;
    connect(animation, &QPropertyAnimation::finished, this, [dialog] {
      if (dialog) dialog->hide();
    });
  }
  m_animation = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DialogAnimator::Show() {
  if (!m_dialog) return;
  // The layout and the window frame may change the size on showing: the places are worked out
  // again once it shows.
  if (QLayout* layout = m_dialog->layout()) layout->activate();
  if (!AnimationsOn() || m_alignment == Center) {
    if (m_animation) m_animation->stop();
    m_dialog->show();
    m_dialog->move(TargetPosition());
    return;
  }
  m_dialog->move(OffScreenPosition());
  m_dialog->show();
  Run(OffScreenPosition(), TargetPosition(), false);
}

void DialogAnimator::Hide() {
  if (!m_dialog) return;
  if (!AnimationsOn() || m_alignment == Center || m_dialog->isHidden()) {
    if (m_animation) m_animation->stop();
    m_dialog->hide();
    return;
  }
  Run(m_dialog->pos(), OffScreenPosition(), true);
}
