// ZtShadowLabel.h: a label whose text carries a dark shadow, so that it reads over moving video.
#ifndef ZT_VIDEOTILE_ZTSHADOWLABEL_H
#define ZT_VIDEOTILE_ZTSHADOWLABEL_H

#include <QLabel>

class QPaintEvent;

/// A label drawing its text twice: in black one pixel down and right, then in its window-text
/// colour. The size follows the text.
class CZtShadowLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CZtShadowLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  void setText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

#endif
